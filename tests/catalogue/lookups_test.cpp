// The look-ups against small catalogues: the record each one takes, the
// component it makes, and what happens when a file is missing or unreadable.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "catalogue/catalogue.h"
#include "support/recorded_notices.h"
#include "support/scratch_dir.h"

namespace av {
namespace {

namespace fs = std::filesystem;

// A catalogue whose data path is one directory, with the notices it gave.
struct CatalogueFixture {
  explicit CatalogueFixture(const fs::path& dir) : catalogue(DataPath({dir}), notices) {}
  test::RecordedNotices notices;
  Catalogue catalogue;
};

fs::path fixture(const std::string& name) { return fs::path(AV_TEST_DIR) / "fixtures" / name; }

std::vector<std::string> part_numbers(const ComponentParam& cp) {
  std::vector<std::string> names;
  for (const auto& t : cp.text_properties) names.push_back(t.name);
  return names;
}

double real_of(const ComponentParam& cp) { return cp.real() ? cp.real()->value : -1; }

TEST(FindCapacitor, RecordsFailingTwoLimitsBeforeTheFittingOne) {
  CatalogueFixture f(fixture("two_limits"));
  auto c = f.catalogue.find_capacitor("Cout", 10, 220e-6, 1, 0.1, "Output capacitor value");
  ASSERT_TRUE(c);
  EXPECT_EQ(part_numbers(*c), std::vector<std::string>{"FITS-FIRST"});
  EXPECT_EQ(real_of(*c), 330e-6);
  EXPECT_TRUE(f.notices.texts.empty());
}

TEST(FindCapacitor, CapacitanceWithinTheAllowance) {
  struct Case {
    double cmin;
    std::string part;
    double c;
  };
  const Case cases[] = {
      {100e-6, "C-99.95U", 99.95e-6},  // 99.8 uF is 0.2 % short, 99.95 uF passes
      {99.8e-6, "C-99.8U", 99.8e-6},   // both pass; the first one is taken
  };
  for (const auto& k : cases) {
    CatalogueFixture f(fixture("allowance"));
    auto c = f.catalogue.find_capacitor("Cout", 16, k.cmin, 1, 0.1, "");
    EXPECT_EQ(part_numbers(*c), std::vector<std::string>{k.part}) << k.cmin;
    EXPECT_EQ(real_of(*c), k.c);
  }
}

TEST(FindInductor, ExactMatchWithinTheAllowance) {
  CatalogueFixture f(fixture("exact"));
  auto exact = f.catalogue.find_inductor_exact("L", 100e-6, 1, "Inductor value");
  EXPECT_EQ(part_numbers(*exact), std::vector<std::string>{"L-100.05U"});
  EXPECT_EQ(real_of(*exact), 100.05e-6);
  // The at-least look-up of the same file takes the first record, 101 uH.
  auto at_least = f.catalogue.find_inductor("L", 100e-6, 1, "Inductor value");
  EXPECT_EQ(part_numbers(*at_least), std::vector<std::string>{"L-101U"});
  // Nothing within 0.1 % of 103 uH: the part is the limit itself.
  auto none = f.catalogue.find_inductor_exact("L", 103e-6, 1, "Inductor value");
  EXPECT_EQ(real_of(*none), 103e-6);
  EXPECT_TRUE(none->text_properties.empty());
}

TEST(FindCapacitor, ThreeRecordsWithTheSameNumbersGiveThreeTextProperties) {
  CatalogueFixture f(fixture("identities"));
  auto c = f.catalogue.find_capacitor("Cout", 16, 470e-6, 1, 0.05, "Output capacitor value");
  ASSERT_EQ(c->text_properties.size(), 3u);
  EXPECT_EQ(c->text_properties[0].name, "EEU-FR1C471");
  EXPECT_EQ(c->text_properties[0].text, "Panasonic");
  EXPECT_EQ(c->text_properties[1].name, "UHE1C471MPD");
  EXPECT_EQ(c->text_properties[1].text, "Nichicon");
  EXPECT_EQ(c->text_properties[2].name, "16ZLH470MEFC10X16");
  EXPECT_EQ(c->text_properties[2].text, "Rubycon");
}

TEST(SearchCatalogue, UnreadableLinesAreReportedOnceAndSkipped) {
  CatalogueFixture f(fixture("malformed"));
  auto c = f.catalogue.find_capacitor("Cout", 16, 470e-6, 1, 0.1, "Output capacitor value");
  EXPECT_EQ(part_numbers(*c), std::vector<std::string>{"FITS"});
  ASSERT_EQ(f.notices.texts.size(), 1u);
  EXPECT_EQ(f.notices.texts[0], "Unreadable numbers in cap.cmp lines 2, 4, 6; parts skipped.");
}

// A value property as the look-ups make it.
struct PropertyExpectation {
  std::string name;
  double value;
  std::string unit;
  appfunction check;
  std::string help;
};

struct LookupCase {
  std::string label;
  std::function<std::unique_ptr<ComponentParam>(Catalogue&)> look_up;
  std::string help;
  double value;
  std::string unit;
  appfunction check;
  std::vector<PropertyExpectation> properties;
  std::vector<std::pair<std::string, std::string>> parts;  // name, text
};

void expect_component(const ComponentParam& cp, const LookupCase& k, const std::string& name) {
  SCOPED_TRACE(k.label);
  EXPECT_EQ(cp.name, name);
  EXPECT_EQ(cp.help, k.help);
  ASSERT_TRUE(cp.real());
  EXPECT_DOUBLE_EQ(cp.real()->value, k.value);
  EXPECT_EQ(cp.real()->unit, k.unit);
  EXPECT_EQ(cp.real()->check, k.check);
  ASSERT_EQ(cp.value_properties.size(), k.properties.size());
  for (std::size_t i = 0; i < k.properties.size(); ++i) {
    const auto& p = cp.value_properties[i];
    const auto& e = k.properties[i];
    EXPECT_EQ(p.name, e.name);
    EXPECT_EQ(p.help, e.help);
    auto* r = dynamic_cast<RealValue*>(p.value.get());
    ASSERT_TRUE(r) << e.name;
    EXPECT_DOUBLE_EQ(r->value, e.value) << e.name;
    EXPECT_EQ(r->unit, e.unit) << e.name;
    EXPECT_EQ(r->check, e.check) << e.name;
  }
  ASSERT_EQ(cp.text_properties.size(), k.parts.size());
  for (std::size_t i = 0; i < k.parts.size(); ++i) {
    EXPECT_EQ(cp.text_properties[i].name, k.parts[i].first);
    EXPECT_EQ(cp.text_properties[i].text, k.parts[i].second);
  }
}

constexpr auto pos = appfunction::af_pos;
constexpr auto no = appfunction::af_false;
const char* esr_help = "ESR of this capacitor";
const char* vcap_help = "Rated continuous voltage for this capacitor";
const char* tol_help = "Resistor tolerance: the data base has both 1% and 5%";
const char* vdiode_help = "Rated forward continuous current through this diode";
const char* ratio_help = "Turns ratio in the form 1:N from primary to this winding";

TEST(Lookups, EveryLookUpMakesItsComponentFromTheRecord) {
  const LookupCase cases[] = {
      {"find_capacitor",
       [](Catalogue& c) { return c.find_capacitor("X", 10, 220e-6, 1, 0.1, "help C"); },
       "help C",
       330e-6,
       "F",
       pos,
       {{"ESR", 0.05, "Ohm", pos, esr_help}, {"Vmax", 16, "V", no, vcap_help}},
       {{"EEU-FR1C331", "Panasonic"}}},
      {"find_esr_capacitor",
       [](Catalogue& c) {
         return c.find_esr_capacitor("X", 7, 330e-6, 0.8013, 0.06531, 0.1306, "help E");
       },
       "help E",
       330e-6,
       "F",
       pos,
       {{"ESR", 0.087, "Ohm", pos, esr_help}, {"Vmax", 35, "V", no, vcap_help}},
       {{"EEU-FC1V331", "Panasonic"}}},
      // A general capacitor carries its capacitance only.
      {"find_general_capacitor",
       [](Catalogue& c) { return c.find_general_capacitor("X", 47e-6, "help G"); },
       "help G",
       47e-6,
       "F",
       pos,
       {},
       {}},
      {"find_inductor",
       [](Catalogue& c) { return c.find_inductor("X", 240e-6, 1.15, "help L"); },
       "help L",
       270e-6,
       "H",
       no,
       {},
       {{"MSS1278-274MLB", "Coilcraft"}}},
      {"find_inductor_exact",
       [](Catalogue& c) { return c.find_inductor_exact("X", 270e-6, 1, "help L"); },
       "help L",
       270e-6,
       "H",
       no,
       {},
       {{"MSS1278-274MLB", "Coilcraft"}}},
      {"find_disc_inductor",
       [](Catalogue& c) { return c.find_disc_inductor("X", 240e-6, 1.15, "help D"); },
       "help D",
       100e-6,
       "H",
       no,
       {},
       {{"MSS1278-104MLB", "Coilcraft"}}},
      {"find_transformer",
       [](Catalogue& c) { return c.find_transformer("X", 0.5, 2, 100e-6, "help T"); },
       "help T",
       2,
       "Outputs",
       no,
       {{"Lp", 133e-6, "H", no, "Rated minimum inductance of this transformer"},
        {"N1", 1, "", no, ratio_help},
        {"N2", 1, "", no, ratio_help}},
       {{"VP5-1200", "Eaton"}}},
      {"find_resistor",
       [](Catalogue& c) { return c.find_resistor("X", 6097, 1, "help R"); },
       "help R",
       6190,
       "Ohm",
       pos,
       {{"Tolerance", 1, "%", no, tol_help}},
       {{"RC0603FR-076K19L", "Yageo"}}},
      // The compensation resistor: at most the limit and at most 5 %; its
      // help is its own whatever the caller passes.
      {"find_comp_resistor",
       [](Catalogue& c) { return c.find_comp_resistor("X", 2300, "ignored"); },
       "Compensation resistor value",
       2200,
       "Ohm",
       pos,
       {{"Tolerance", 5, "%", no, tol_help}},
       {{"RC1206JR-072K2L", "Yageo"}}},
      {"find_fast_diode",
       [](Catalogue& c) { return c.find_fast_diode("X", 120, 0.5, "help F"); },
       "help F",
       1,
       "A",
       pos,
       {{"Vmax", 200, "V", no, vdiode_help}},
       {{"UF4003", "Vishay"}}},
      {"find_schottky_diode",
       [](Catalogue& c) { return c.find_schottky_diode("X", 24, 2, "help S"); },
       "help S",
       2,
       "A",
       pos,
       {{"Vmax", 30, "V", no, vdiode_help}},
       {{"SS23", "Vishay"}}},
  };
  for (const auto& k : cases) {
    CatalogueFixture f(fixture("every"));
    auto cp = k.look_up(f.catalogue);
    ASSERT_TRUE(cp) << k.label;
    expect_component(*cp, k, "X");
    EXPECT_TRUE(f.notices.texts.empty()) << k.label;
  }
}

TEST(Lookups, MissingFileBuildsThePartFromTheLimits) {
  const test::ScratchDir empty;
  struct Missing {
    std::string file;
    LookupCase expected;
  };
  const Missing cases[] = {
      {"cap.cmp",
       {"find_capacitor",
        [](Catalogue& c) { return c.find_capacitor("X", 10, 220e-6, 1, 0.1, "h"); },
        "h",
        220e-6,
        "F",
        pos,
        {{"ESR", 0.1, "Ohm", pos, esr_help}, {"Vmax", 10, "V", no, vcap_help}},
        {}}},
      // The window's lower ESR limit stands in for the part's ESR.
      {"esrcap.cmp",
       {"find_esr_capacitor",
        [](Catalogue& c) { return c.find_esr_capacitor("X", 7, 330e-6, 0.8, 0.065, 0.13, "h"); },
        "h",
        330e-6,
        "F",
        pos,
        {{"ESR", 0.065, "Ohm", pos, esr_help}, {"Vmax", 7, "V", no, vcap_help}},
        {}}},
      {"capgen.cmp",
       {"find_general_capacitor",
        [](Catalogue& c) { return c.find_general_capacitor("X", 47e-6, "h"); },
        "h",
        47e-6,
        "F",
        pos,
        {},
        {}}},
      {"ind.cmp",
       {"find_inductor",
        [](Catalogue& c) { return c.find_inductor("X", 240e-6, 1.15, "h"); },
        "h",
        240e-6,
        "H",
        no,
        {},
        {}}},
      {"discind.cmp",
       {"find_disc_inductor",
        [](Catalogue& c) { return c.find_disc_inductor("X", 240e-6, 1.15, "h"); },
        "h",
        240e-6,
        "H",
        no,
        {},
        {}}},
      {"res.cmp",
       {"find_resistor",
        [](Catalogue& c) { return c.find_resistor("X", 6097.17, 1, "h"); },
        "h",
        6097.17,
        "Ohm",
        pos,
        {{"Tolerance", 1, "%", no, tol_help}},
        {}}},
      {"rc.cmp",
       {"find_comp_resistor",
        [](Catalogue& c) { return c.find_comp_resistor("X", 2178, "h"); },
        "Compensation resistor value",
        2178,
        "Ohm",
        pos,
        {{"Tolerance", 5, "%", no, tol_help}},
        {}}},
      {"fast.cmp",
       {"find_fast_diode",
        [](Catalogue& c) { return c.find_fast_diode("X", 108.4, 0.4, "h"); },
        "h",
        0.4,
        "A",
        pos,
        {{"Vmax", 108.4, "V", no, vdiode_help}},
        {}}},
      {"schottky.cmp",
       {"find_schottky_diode",
        [](Catalogue& c) { return c.find_schottky_diode("X", 24, 2, "h"); },
        "h",
        2,
        "A",
        pos,
        {{"Vmax", 24, "V", no, vdiode_help}},
        {}}},
  };
  for (const auto& k : cases) {
    CatalogueFixture f(empty.path);
    auto cp = k.expected.look_up(f.catalogue);
    ASSERT_TRUE(cp) << k.file;
    expect_component(*cp, k.expected, "X");
    ASSERT_EQ(f.notices.texts.size(), 1u) << k.file;
    EXPECT_EQ(f.notices.texts[0], "Could not open file \"" + k.file);
  }
  // A FIFO (which would wait for a writer for ever) or a folder in the
  // catalogue's place is no catalogue: the part is built from the limits
  // and the notice says what is there.
  for (const bool fifo : {true, false}) {
    const test::ScratchDir odd;
    for (const auto& k : cases) {
      const std::filesystem::path place = odd.path / k.file;
      if (fifo)
        ASSERT_EQ(mkfifo(place.c_str(), 0600), 0);
      else
        std::filesystem::create_directory(place);
    }
    CatalogueFixture f(odd.path);
    CatalogueFiles kept{DataPath({odd.path})};
    test::RecordedNotices batch_notices;
    Catalogue batch(kept, batch_notices);
    for (const auto& k : cases) {
      for (Catalogue* c : {&f.catalogue, &batch}) {
        auto cp = k.expected.look_up(*c);
        ASSERT_TRUE(cp) << k.file;
        expect_component(*cp, k.expected, "X");
      }
      const std::string notice = "Could not open file \"" + k.file + " (not a regular file)";
      EXPECT_EQ(f.notices.texts.back(), notice);
      EXPECT_EQ(batch_notices.texts.back(), notice);
    }
  }
}

TEST(FindTransformer, NoneWhenNothingFitsOrTheFileIsMissing) {
  {
    CatalogueFixture f(fixture("nothing_fits"));
    EXPECT_EQ(f.catalogue.find_transformer("T1", 0.5, 2, 100e-6, "h"), nullptr);
    EXPECT_TRUE(f.notices.texts.empty());
  }
  {
    CatalogueFixture f(fixture("two_limits"));  // holds no trans.cmp
    EXPECT_EQ(f.catalogue.find_transformer("T1", 0.5, 2, 100e-6, "h"), nullptr);
    ASSERT_EQ(f.notices.texts.size(), 1u);
    EXPECT_EQ(f.notices.texts[0], "Could not open file \"trans.cmp");
  }
}

// A file without a single part (empty, blank, or comments alone) builds the
// part from the limits like a missing file, and says so; read once for a
// batch run or at every look-up alike.
TEST(SearchCatalogue, AFileWithoutPartsIsReported) {
  const test::ScratchDir dir;
  const std::string notice = "Catalogue file \"capgen.cmp\" holds no parts.";
  for (const char* text : {"", "\r\n  \r\n", "# nothing here yet\r\n#\r\n"}) {
    std::FILE* out = std::fopen((dir.path / "capgen.cmp").c_str(), "wb");
    ASSERT_TRUE(out);
    std::fputs(text, out);
    std::fclose(out);
    CatalogueFixture f(dir.path);
    auto part = f.catalogue.find_general_capacitor("Cin", 47e-6, "");
    ASSERT_TRUE(part);
    EXPECT_EQ(real_of(*part), 47e-6);
    EXPECT_TRUE(part->text_properties.empty());
    EXPECT_EQ(f.notices.texts, std::vector<std::string>{notice}) << '"' << text << '"';

    test::RecordedNotices notices;
    CatalogueFiles kept{DataPath({dir.path})};
    Catalogue batch(kept, notices);
    EXPECT_EQ(real_of(*batch.find_general_capacitor("Cin", 47e-6, "")), 47e-6);
    EXPECT_EQ(notices.texts, std::vector<std::string>{notice}) << '"' << text << '"';
  }
  // One part is enough.
  std::FILE* out = std::fopen((dir.path / "capgen.cmp").c_str(), "wb");
  ASSERT_TRUE(out);
  std::fputs("# one part\r\n 10E-6 A\\TEN\r\n", out);
  std::fclose(out);
  CatalogueFixture f(dir.path);
  f.catalogue.find_general_capacitor("Cin", 47e-6, "");
  EXPECT_TRUE(f.notices.texts.empty());
}

// A line of other control characters is a record whose numbers cannot be
// read, not an empty line: the file holds a part, unreadable, and says that
// alone, at every look-up and in a batch run alike.
TEST(SearchCatalogue, ALineOfControlCharactersIsAnUnreadablePartNotAnEmptyFile) {
  const test::ScratchDir dir;
  for (const char* text : {"\f\r\n", "\v\n", " \r\r\n", "\r\r\n# a comment\r\n"}) {
    std::FILE* out = std::fopen((dir.path / "capgen.cmp").c_str(), "wb");
    ASSERT_TRUE(out);
    std::fputs(text, out);
    std::fclose(out);
    const std::vector<std::string> expected{
        "Unreadable numbers in capgen.cmp line 1; part skipped."};
    CatalogueFixture f(dir.path);
    EXPECT_EQ(real_of(*f.catalogue.find_general_capacitor("Cin", 47e-6, "")), 47e-6);
    EXPECT_EQ(f.notices.texts, expected) << '"' << text << '"';

    test::RecordedNotices notices;
    CatalogueFiles kept{DataPath({dir.path})};
    Catalogue batch(kept, notices);
    EXPECT_EQ(real_of(*batch.find_general_capacitor("Cin", 47e-6, "")), 47e-6);
    EXPECT_EQ(notices.texts, expected) << '"' << text << '"';
  }
}

TEST(SearchCatalogue, EditedFileIsReadAgainAtTheNextLookUp) {
  const test::ScratchDir dir;
  auto write = [&](const std::string& text) {
    std::FILE* out = std::fopen((dir.path / "capgen.cmp").c_str(), "wb");
    ASSERT_TRUE(out);
    std::fputs(text.c_str(), out);
    std::fclose(out);
  };
  CatalogueFixture f(dir.path);
  write(" 10E-6 A\\TEN\r\n");
  EXPECT_EQ(real_of(*f.catalogue.find_general_capacitor("Cin", 1e-6, "")), 10e-6);
  write(" 2.2E-6 A\\TWO-TWO\r\n");
  EXPECT_EQ(real_of(*f.catalogue.find_general_capacitor("Cin", 1e-6, "")), 2.2e-6);
}

}  // namespace
}  // namespace av
