// Design files: the exact layout, round trips through save and recall, the
// pick list, the save dialogue, and damaged files.
#include "files/design_files.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "converters/buck_rig.h"
#include "files/file_names.h"
#include "support/text_files.h"

namespace av::test {
namespace {

namespace fs = std::filesystem;

// Each line gets its own CR LF, the last one included, so an empty vector gives a zero-byte file
// and the result can be compared byte for byte with what a LineWriter collected.
std::string crlf(const std::vector<std::string>& lines) {
  std::string s;
  for (auto& l : lines) s += l + "\r\n";
  return s;
}

// Runs each test in a scratch current directory.
class InScratchDir : public ::testing::Test {
 protected:
  // The current directory belongs to the whole process, so the old one is remembered before the
  // change for TearDown() to restore. The tests name their files without a path, which puts them
  // in the scratch directory.
  void SetUp() override {
    old_ = fs::current_path();
    // mkdtemp() writes the unique suffix over the X's in place, so the template has to be a
    // writable array and not a pointer to a literal.
    char tmpl[] = "/tmp/ampervale-files-XXXXXX";
    dir_ = mkdtemp(tmpl);
    fs::current_path(dir_);
  }
  void TearDown() override {
    // Step out of the scratch directory before deleting it, or the process would be left in a
    // directory that no longer exists.
    fs::current_path(old_);
    fs::remove_all(dir_);
  }
  fs::path dir_, old_;
};

// A buck whose lists and fields are set by hand, small enough to write its
// file out line by line.
void make_small_buck(buck& b) {
  // The file carries these numbers twice, so they are set here in the input list and again below
  // as fields of the buck. Vinmax 20, for example, is saved as a seven-line parameter and once
  // more as the second line after the chip line. Diode is not set, so the expected "S" relies on
  // the list's own default.
  set_real(*b.inputs, "Vinmin", 10);
  set_real(*b.inputs, "Vinmax", 20);
  set_real(*b.inputs, "Tamax", 50);
  set_real(*b.inputs, "Tamin", 0);
  set_real(*b.inputs, "Vout", 5);
  set_real(*b.inputs, "Ilmax", 1);
  b.limits->add("L", std::make_unique<RealValue>(2.4e-4, "H", appfunction::af_pos),
                "Minimum inductor value");
  set_relation(*b.limits, "L", '>');
  auto cout = std::make_unique<ComponentParam>(
      "Cout", std::make_unique<RealValue>(3.3e-4, "F", appfunction::af_pos),
      "Output capacitor value");
  add_value_property(*cout, "ESR", std::make_unique<RealValue>(0.1, "Ohm", appfunction::af_pos),
                     "ESR of this capacitor");
  add_text_property(*cout, "EEU-FR1E331", "Panasonic");
  // The edge case of the text properties. In the file the text comes before its name, and an empty
  // line ends the texts, so an empty text has to be written as "none" to keep the block readable.
  add_text_property(*cout, "X", "");
  b.components->append_component(std::move(cout));
  b.misc->add("Mode", std::make_unique<BooleanValue>("CD", "Continuous", "Discontinuous"),
              "Continuous vs. discontinuous mode of operation");
  // Chip, package and suffix are set before make_regulator_part(), because the expected U1 entry
  // carries the name they make up together, VR6610T-5.
  b.chip = VR6610;
  b.package = PackageT;
  b.suffix = Suffix5;
  b.make_regulator_part();
  b.vinmin = 10;
  b.vinmax = 20;
  b.tamax = 50;
  b.tamin = 0;
  b.vout = 5;
  b.ilmax = 1;
  // Shows the number format: 0.0125 is written as " 1.2500000000E-02", with a blank where a minus
  // sign would stand, ten decimals and a two-digit exponent.
  b.vripple = 0.0125;
  b.ripple = 0.3;
  b.iswpeak = 1.15;
  b.inductance = 2.4e-4;
  b.cout_min = 3.3e-4;
  b.esr_max = 0.2;
  b.esr_min = 0.1;
  b.est_vin = 10;
  b.gain_factor = 51;
  b.est_current = 0.4;
  b.iswlimit = 1.3;
  b.duty = 0.25;
  b.user_inductor = 0;
  b.continuous = 1;
  b.vd = 0.5;
}

// Written by hand from the layout of a design file: keyword, the four list
// blocks, the regulator entry, the chip line, then the buck's own lines.
const std::vector<std::string> kSmallBuck = {
    "BUCK",
    "Vinmin", "Real", " 1.0000000000E+01", "V", "af_pos", "=",
    "Minimum input voltage for this supply",
    "Vinmax", "Real", " 2.0000000000E+01", "V", "af_pos", "=",
    "Maximum input voltage for this supply",
    "Tamax", "Real", " 5.0000000000E+01", "C", "af_true", "=",
    "Maximum ambient temperature for operating environment",
    "Tamin", "Real", " 0.0000000000E+00", "C", "af_true", "=",
    "Minimum ambient temperature for operating environment",
    "Vout", "Real", " 5.0000000000E+00", "V", "af_pos", "=", "Nominal output voltage",
    "Ilmax", "Real", " 1.0000000000E+00", "A", "af_pos", "=", "Maximum load current",
    "Diode", "Boolean", "S", "SF", "Schottky", "Fast", "=",
    "Rectifier diode type: Schottky (type S) or Fast (type F)",
    "",
    "L", "Real", " 2.4000000000E-04", "H", "af_pos", ">", "Minimum inductor value",
    "",
    "Cout", "Real", " 3.3000000000E-04", "F", "af_pos", "=", "Output capacitor value",
    "ESR", "Real", " 1.0000000000E-01", "Ohm", "af_pos", "ESR of this capacitor",
    "",
    "Panasonic", "EEU-FR1E331",
    "none", "X",
    "",
    "",
    "Mode", "Boolean", "C", "CD", "Continuous", "Discontinuous", "=",
    "Continuous vs. discontinuous mode of operation",
    "",
    "U1", "Nil", "=", "Regulated output voltage of the switching regulator",
    "",
    "Veltrona Semiconductor", "VR6610T-5",
    "",
    "VR6610T-5",
    " 1.0000000000E+01", " 2.0000000000E+01", "schottky", " 5.0000000000E+01",
    " 0.0000000000E+00", " 5.0000000000E+00", " 1.0000000000E+00", " 1.2500000000E-02",
    " 3.0000000000E-01", " 1.1500000000E+00", " 2.4000000000E-04", " 0.0000000000E+00",
    " 3.3000000000E-04", " 2.0000000000E-01", " 1.0000000000E-01", " 1.0000000000E+01",
    " 5.1000000000E+01", " 0.0000000000E+00", " 4.0000000000E-01", " 1.3000000000E+00",
    " 2.5000000000E-01", "FALSE", "TRUE", " 5.0000000000E-01",
};

// The final CR LF is checked on the raw bytes, before they are split into lines. The sizes must
// agree before the loop starts, since it indexes both vectors with the same i; comparing line by
// line then names the first line that differs.
TEST(DesignFileLayout, SmallBuckMatchesTheHandWrittenFileLineByLine) {
  BuckRig rig;
  make_small_buck(rig.b);
  LineWriter out;
  rig.b.save_design(out);
  EXPECT_EQ(out.data().substr(out.data().size() - 2), "\r\n");
  auto lines = crlf_lines(out.data());
  ASSERT_EQ(lines.size(), kSmallBuck.size());
  for (std::size_t i = 0; i < lines.size(); ++i) EXPECT_EQ(lines[i], kSmallBuck[i]) << "line " << i + 1;
}

TEST(DesignFileLayout, SmallBuckReadsBackAndWritesTheSameBytes) {
  BuckRig rig;
  LineReader f("SMALL.SAV", crlf(kSmallBuck));
  std::string keyword;
  // load_design() starts at the line after the keyword, so the caller has to take "BUCK" off the
  // reader first.
  ASSERT_TRUE(f.next(keyword));
  rig.b.load_design(f);
  ASSERT_FALSE(f.failed()) << f.error();
  EXPECT_EQ(rig.b.get_chip_name(), "VR6610T-5");
  const ComponentParam* cout = rig.b.components->find_component("Cout");
  ASSERT_NE(cout, nullptr);
  ASSERT_EQ(cout->text_properties.size(), 2u);
  EXPECT_EQ(cout->text_properties[1].text, "");  // "none" reads back as empty
  LineWriter again;
  rig.b.save_design(again);
  EXPECT_EQ(again.data(), crlf(kSmallBuck));
}

// A whole buck design: inputs, inductor, limits, parts from the shipped
// catalogues, loop check.
std::string designed_buck_file(const BuckInputs& in) {
  BuckRig rig;
  // EXPECT and not ASSERT, because the fatal assertions return without a value and cannot be used
  // in a function that returns a string.
  EXPECT_TRUE(rig.design_standard(in));
  EXPECT_TRUE(rig.b.check_operation());
  rig.b.choose_comp();
  rig.b.select_components();
  rig.backend.type("kk");  // for a verdict box, should the loop check show one
  rig.b.check_stability();
  LineWriter out;
  rig.b.save_design(out);
  return out.data();
}

struct RoundTrip {
  const char* label;
  BuckInputs in;
  std::size_t own_lines;  // the buck's lines after the chip line
};

class DesignRoundTrip : public ::testing::TestWithParam<RoundTrip> {};

// Two independent rigs are used, so whatever the second file contains can only have come through
// the first one. Equal bytes show that no saved field is lost or changed by reading, without
// naming the fields one by one.
TEST_P(DesignRoundTrip, SavedRecalledAndSavedAgainGivesTheSameBytes) {
  const RoundTrip& c = GetParam();
  std::string first = designed_buck_file(c.in);
  BuckRig rig;
  LineReader f("X.SAV", first);
  std::string keyword;
  ASSERT_TRUE(f.next(keyword));
  EXPECT_EQ(keyword, "BUCK");
  rig.b.load_design(f);
  ASSERT_FALSE(f.failed()) << f.error();
  // A loader that read too few of the buck's own lines would leave some behind without failing,
  // and this catches it.
  EXPECT_TRUE(f.at_end());
  LineWriter second;
  rig.b.save_design(second);
  EXPECT_EQ(second.data(), first);

  auto lines = crlf_lines(first);
  std::string chip = rig.b.get_chip_name();
  // The chip name also occurs earlier, as the part name in the U1 entry, so the search runs from
  // the end to hit the chip line itself. The distance from rbegin() is then the number of lines
  // after it; for kSmallBuck that would be 24.
  auto it = std::find(lines.rbegin(), lines.rend(), chip);
  ASSERT_NE(it, lines.rend());
  EXPECT_EQ(static_cast<std::size_t>(it - lines.rbegin()), c.own_lines);
}

// The adjustable designs save two lines more after the chip line than the fixed ones, 26 against
// 24, so both layouts are covered.
INSTANTIATE_TEST_SUITE_P(
    Bucks, DesignRoundTrip,
    ::testing::Values(RoundTrip{"adjustable 3.3 V", {7, 20, 3.3, 1, false, 50, 0}, 26},
                      RoundTrip{"adjustable 5.5 V", {8, 20, 5.5, 1, false, 50, 0}, 26},
                      RoundTrip{"fixed 12 V", {15, 30, 12, 1, true, 70, 0}, 24},
                      RoundTrip{"fixed 5 V worked example", {7, 20, 5, 1, false, 50, 0}, 24}),
    [](const auto& info) {
      // GoogleTest accepts only letters, digits and underscores in a test name and wants each name
      // once. "adjustable 3.3 V" becomes "adjustable_3_3_V", so labels must still differ after the
      // replacement.
      std::string n = info.param.label;
      for (auto& ch : n)
        if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
      return n;
    });

// The pick list.
class PickList : public InScratchDir {};

TEST_F(PickList, TwentyFilesShowFifteenAndScrollByOne) {
  for (int i = 0; i < 20; ++i) {
    char name[16];
    std::snprintf(name, sizeof name, "D%02d.SAV", i + 1);
    spit(name, "BUCK\r\n");
  }
  TestConsole t;
  // The bar starts on D01, so fifteen steps down reach D16. The window holds fifteen names, which
  // means the last step has to scroll by one.
  for (int i = 0; i < 15; ++i) t.backend.press({key::Down});
  t.backend.press({key::Enter});
  EXPECT_EQ(pick_design_name(t.con), "D16");
  // The last screen before Enter: D02 on the first row of the window (row 7),
  // D16 on the last (row 21), D01 scrolled out.
  const std::string& s = t.backend.last_screen_text;
  EXPECT_EQ(s.find("D01"), std::string::npos);
  std::istringstream rows(s);
  std::string row;
  std::vector<std::string> r;
  while (std::getline(rows, row)) r.push_back(row);
  ASSERT_GE(r.size(), 22u);
  EXPECT_NE(r[6].find("D02"), std::string::npos);
  EXPECT_NE(r[20].find("D16"), std::string::npos);
  // Screen rows count from 1, while r counts from 0, hence r[6] for row 7. The frame lies just
  // outside the names in rows 7 to 21, with its corners in rows 6 and 22.
  EXPECT_EQ(t.con.screen.at(31, 6).ch, 201);
  EXPECT_EQ(t.con.screen.at(49, 22).ch, 188);  // bottom row h + 7 = 22
}

TEST_F(PickList, EndEscapesAndPgUpStopsAtTheFirstName) {
  spit("A.SAV", "BUCK\r\n");
  spit("b.sav", "BUCK\r\n");
  spit("notadesign.txt", "");
  {
    TestConsole t;
    t.backend.press({key::End});
    EXPECT_EQ(pick_design_name(t.con), "");
  }
  {
    TestConsole t;
    // Paging up twice from the first name must stay there and not wrap round to the last.
    t.backend.press({key::PgUp, key::PgUp, key::Enter});
    EXPECT_EQ(pick_design_name(t.con), "A");
  }
  {
    TestConsole t;
    // With two designs listed, three steps down stop at the second. The .txt file is not offered,
    // and the name comes back without its extension but in its own case.
    t.backend.press({key::Down, key::Down, key::Down, key::Enter});
    EXPECT_EQ(pick_design_name(t.con), "b");  // a lower-case .sav counts too
  }
  EXPECT_TRUE(any_saved_designs());
}

TEST_F(PickList, NoDesignFilesSaysSo) {
  TestConsole t;
  // The key answers the "Press any key" prompt, after which the empty name is returned, the same
  // result as leaving the list with End.
  t.backend.press({'x'});
  EXPECT_FALSE(any_saved_designs());
  EXPECT_EQ(pick_design_name(t.con), "");
  EXPECT_NE(t.backend.last_screen_text.find(
                "No .sav files were found in the current directory.  Press any key to continue."),
            std::string::npos);
}

// Saving.
class SaveDialogue : public InScratchDir {};

TEST_F(SaveDialogue, WritesTheDesignAndItsPartListAndOffersToViewIt) {
  BuckRig rig;
  make_small_buck(rig.b);
  // The keys answer the prompts in order: the name, Enter, then Y to the offer to view the part
  // list. The callback stands in for the viewer and only records the path it is given.
  rig.backend.type("Mine\rY");
  std::string viewed;
  EXPECT_TRUE(save_design_file(rig.con, rig.b, [&](const std::string& p) { viewed = p; }));
  EXPECT_EQ(slurp("Mine.SAV"), crlf(kSmallBuck));
  std::string lst = slurp("Mine.LST");
  // rfind() with position 0 can match only at the start of the text, so this checks that the list
  // begins with its title.
  EXPECT_EQ(lst.rfind("        BUCK CONVERTER\r\n", 0), 0u);
  EXPECT_NE(lst.find("         EEU-FR1E331 : Panasonic\r\n"), std::string::npos);
  EXPECT_EQ(fs::path(viewed).filename(), "Mine.LST");
  EXPECT_FALSE(fs::exists("Mine.SAV.new"));
}

// Returning true here means the dialogue is finished, not that a file exists; a refused overwrite
// or a failed write returns false instead.
TEST_F(SaveDialogue, AnEmptyNameSavesNothingAndCountsAsDone) {
  BuckRig rig;
  make_small_buck(rig.b);
  rig.backend.press({key::Enter});
  EXPECT_TRUE(save_design_file(rig.con, rig.b, [](const std::string&) {}));
  EXPECT_TRUE(fs::is_empty("."));
}

TEST_F(SaveDialogue, DecliningToOverwriteWritesNothing) {
  spit("Old.SAV", "precious\r\n");
  BuckRig rig;
  make_small_buck(rig.b);
  rig.backend.type("Old\rN");
  EXPECT_FALSE(save_design_file(rig.con, rig.b, [](const std::string&) {}));
  EXPECT_EQ(slurp("Old.SAV"), "precious\r\n");
  EXPECT_FALSE(fs::exists("Old.LST"));
  EXPECT_NE(std::find(rig.backend.message_lines.begin(), rig.backend.message_lines.end(),
                      "File \"Old.sav\" exists.  Overwrite? (Y/N)"),
            rig.backend.message_lines.end());
}

TEST_F(SaveDialogue, AFailedWriteKeepsTheOldFileAndReportsIt) {
  spit("Old.SAV", "precious\r\n");
  // A directory under the temporary name makes opening it for writing fail with EISDIR, whatever
  // rights the test runs with. The entry inside keeps a plain remove or rename from clearing it
  // out of the way.
  fs::create_directory("Old.SAV.new");  // the new file cannot be created
  fs::create_directory("Old.SAV.new/x");
  BuckRig rig;
  make_small_buck(rig.b);
  // Y agrees to the overwrite, so the old file survives because the write fails and not because
  // the user declined. The k dismisses the error notice.
  rig.backend.type("Old\rYk");
  EXPECT_FALSE(save_design_file(rig.con, rig.b, [](const std::string&) {}));
  EXPECT_EQ(slurp("Old.SAV"), "precious\r\n");
  auto notices = rig.notices();
  ASSERT_FALSE(notices.empty());
  EXPECT_EQ(notices.back().rfind("Error opening file \"Old\" error#: ", 0), 0u) << notices.back();
  EXPECT_EQ(notices.back(), "Error opening file \"Old\" error#: " + std::to_string(EISDIR));
}

// The first call creates the file and the second replaces it, and neither leaves the ".new" file
// behind. When the directory does not exist, the call returns false and hands the errno value back
// through its last argument.
TEST(ReplaceFile, LeavesNoPartialFileBehind) {
  char tmpl[] = "/tmp/ampervale-replace-XXXXXX";
  fs::path dir = mkdtemp(tmpl);
  int error = 0;
  EXPECT_TRUE(replace_file(dir / "A.SAV", "one", error));
  EXPECT_TRUE(replace_file(dir / "A.SAV", "two", error));
  EXPECT_EQ(slurp(dir / "A.SAV"), "two");
  EXPECT_FALSE(fs::exists(dir / "A.SAV.new"));
  EXPECT_FALSE(replace_file(dir / "missing" / "A.SAV", "x", error));
  EXPECT_EQ(error, ENOENT);
  fs::remove_all(dir);
}

// Recalling, including files that are not what they should be.
class Recall : public InScratchDir {
 protected:
  // Built from a rig of its own that is gone before the test creates another, so a recalled design
  // can owe nothing to leftover state.
  std::string good() {
    BuckRig rig;
    make_small_buck(rig.b);
    LineWriter out;
    rig.b.save_design(out);
    return out.data();
  }
};

TEST_F(Recall, LoadsTheDesignFromThePickedFile) {
  spit("Small.SAV", good());
  BuckRig rig;
  std::unique_ptr<power_supply> current;
  // Only one design is in the directory, so Enter alone picks it.
  rig.backend.press({key::Enter});
  ASSERT_TRUE(recall_design(rig.con, rig.catalogue, current));
  ASSERT_NE(current, nullptr);
  EXPECT_EQ(current->topology_name, "Buck");
  EXPECT_EQ(current->get_chip_name(), "VR6610T-5");
  EXPECT_DOUBLE_EQ(get_real(*current->inputs, "Vinmax"), 20);
}

// The spoil step is a std::function because the lambda from cut_at() captures its line count,
// which a plain function pointer could not hold.
struct Broken {
  const char* label;
  // Turns the good file's lines into the broken variant.
  std::function<void(std::vector<std::string>&)> spoil;
  const char* message;  // the start of the notice the engineer sees
};

// Recall is already a test fixture, so only the parameter interface is added; TestWithParam would
// bring in the Test base a second time.
class BrokenFile : public Recall, public ::testing::WithParamInterface<Broken> {};

TEST_P(BrokenFile, IsRefusedWithItsMessageAndNoDesign) {
  auto lines = crlf_lines(good());
  GetParam().spoil(lines);
  spit("Bad.SAV", crlf(lines));
  BuckRig rig;
  std::unique_ptr<power_supply> current;
  // Enter picks the only file and k dismisses the notice. The design pointer must still be null
  // afterwards, so a half-read buck is never handed over.
  rig.backend.press({key::Enter, 'k'});
  EXPECT_FALSE(recall_design(rig.con, rig.catalogue, current));
  EXPECT_EQ(current, nullptr);
  EXPECT_NE(rig.backend.last_screen_text.find(GetParam().message), std::string::npos)
      << rig.backend.last_screen_text;
}

// Keeps the first n lines of the good file. 5 stops inside Vinmin, before its check name; 59 drops
// the empty line that closes the limits; 70 stops after the ESR number; 96 ends with the U1 part
// name; 110 leaves 12 of the 24 lines after the chip line.
auto cut_at(std::size_t n) {
  return [n](std::vector<std::string>& l) { l.resize(n); };
}

INSTANTIATE_TEST_SUITE_P(
    Variants, BrokenFile,
    ::testing::Values(
        Broken{"cut_in_the_inputs", cut_at(5), "The design file Bad.SAV is damaged and cannot be recalled:"},
        Broken{"cut_before_the_components", cut_at(59), "The design file Bad.SAV is damaged and cannot be recalled:"},
        Broken{"cut_in_the_properties", cut_at(70), "The design file Bad.SAV is damaged and cannot be recalled:"},
        Broken{"cut_before_the_chip_line", cut_at(96), "The design file Bad.SAV is damaged and cannot be recalled:"},
        Broken{"cut_in_the_buck_lines", cut_at(110), "The design file Bad.SAV is damaged and cannot be recalled:"},
        Broken{"bad_number", [](auto& l) { l[3] = " ten volts"; },
               "The design file Bad.SAV is damaged and cannot be recalled:"},
        Broken{"bad_number_in_the_buck_lines", [](auto& l) { l[l.size() - 1] = "x"; },
               "The design file Bad.SAV is damaged and cannot be recalled:"},
        Broken{"bad_kind_line", [](auto& l) { l[2] = "Complex"; },
               "The design file Bad.SAV is damaged and cannot be recalled:"},
        Broken{"lower_case_keyword", [](auto& l) { l[0] = "buck"; },
               "Input file does not represent a power supply!"},
        Broken{"empty_file", [](auto& l) { l.clear(); },
               "Input file does not represent a power supply!"},
        // A converter this version does not design yet.
        Broken{"boost_design", [](auto& l) { l[0] = "BOOST"; },
               "This version cannot recall BOOST designs."}),
    [](const auto& info) { return std::string(info.param.label); });

// The count of outputs is the line right after the keyword, and a bad one is refused with its own
// reason although nothing else follows in the file.
TEST_F(Recall, FlybackOutputsOutsideOneToThreeAreRefused) {
  spit("Fly.SAV", "FLYBACK\r\n4\r\n");
  BuckRig rig;
  std::unique_ptr<power_supply> current;
  rig.backend.press({key::Enter, 'k'});
  EXPECT_FALSE(recall_design(rig.con, rig.catalogue, current));
  const std::string& s = rig.backend.last_screen_text;
  EXPECT_NE(s.find("The design file Fly.SAV is damaged and cannot be recalled:"), std::string::npos);
  EXPECT_NE(s.find("Its number of outputs is not 1, 2 or 3."), std::string::npos);
}

// The two faults that end the program after their message: a parameter
// name the input column does not have, and a check name that is none of the
// five.
struct Fatal {
  const char* label;
  std::size_t line;  // 0-based line of the good file to spoil
  const char* text;
  const char* message;  // what the engineer is told before the end
};

class FatalFile : public Recall, public ::testing::WithParamInterface<Fatal> {};

// EXPECT_EXIT runs the block in a child process, so the exit does not end the test run, and
// matches the message as a regular expression against the child's stderr. Code 7 tells a recall
// that returned apart from the expected end with code 0.
TEST_P(FatalFile, EndsTheProgramWithCode0AfterItsMessage) {
  auto lines = crlf_lines(good());
  lines[GetParam().line] = GetParam().text;
  spit("Bad.SAV", crlf(lines));
  EXPECT_EXIT(
      {
        BuckRig rig;
        std::unique_ptr<power_supply> current;
        rig.backend.press({key::Enter, 'k'});
        recall_design(rig.con, rig.catalogue, current);
        std::exit(7);  // not reached when the program ends as it should
      },
      ::testing::ExitedWithCode(0), GetParam().message);
}

INSTANTIATE_TEST_SUITE_P(Variants, FatalFile,
                         ::testing::Values(Fatal{"unknown_parameter_name", 1, "Vbogus",
                                                 "Bad.SAV: Illegal parameter in file: Vbogus"},
                                           Fatal{"unknown_check_name", 5, "af_maybe",
                                                 "Bad.SAV: Illegal appfunction name passed to "
                                                 "name_to_af:af_maybe"}),
                         [](const auto& info) { return std::string(info.param.label); });

}  // namespace
}  // namespace av::test
