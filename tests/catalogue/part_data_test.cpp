// Reading the parts database: quantities with their units, the tables'
// columns, the rows' sources, and the rules that turn datasheet figures into
// catalogue numbers.
#include "catalogue/part_data.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "catalogue/catalogue_rules.h"
#include "support/text_files.h"

namespace av {
namespace {

TEST(PartQuantity, NumbersCarryTheirUnitAndPrefix) {
  struct Case {
    const char* cell;
    const char* unit;
    bool ok;
    Figure value;
  };
  const Case cases[] = {
      {"10uH", "H", true, 10e-6},
      {"24.3mOhm", "Ohm", true, 24.3e-3},
      {"0.0243Ohm", "Ohm", true, 0.0243},
      {"260mA", "A", true, 0.26},
      {"1.5kOhm", "Ohm", true, 1500},
      {"2.2MOhm", "Ohm", true, 2.2e6},
      {"100pF", "F", true, 100e-12},
      {"3.3nC", "C", true, 3.3e-9},
      {"35ns", "s", true, 35e-9},
      {"20%", "%", true, 20},
      {"-", "A", true, std::nullopt},
      {"6", "", true, 6},
      // A wrong unit, a prefix on a unit that takes none, no number at all.
      {"10uF", "H", false, {}},
      {"10mm%", "%", false, {}},
      {"5m%", "%", false, {}},
      {"uH", "H", false, {}},
      {"10 uH", "H", false, {}},
      {"10xH", "H", false, {}},
      {"", "A", false, {}},
      {"7k", "", false, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.cell);
    Figure f;
    ASSERT_EQ(parse_quantity(c.cell, c.unit, f), c.ok);
    if (!c.ok) continue;
    ASSERT_EQ(f.has_value(), c.value.has_value());
    if (f) {
      EXPECT_NEAR(*f, *c.value, 1e-12 * std::abs(*c.value));
    }
  }
}

TEST(PartDimensions, SizesGiveFootprintAndHeight) {
  struct Case {
    const char* size;
    bool ok;
    double l, w;
    std::optional<double> h;
  };
  const Case cases[] = {
      {"12.3x12.3x8.0mm", true, 12.3, 12.3, 8.0},
      {"D10x12.5mm", true, 10, 10, 12.5},  // a radial can stands on the board
      {"7.3x4.3mm", true, 7.3, 4.3, std::nullopt},
      {"0603 (1608M)", true, 1.6, 0.8, std::nullopt},
      {"1206 (3216M)", true, 3.2, 1.6, std::nullopt},
      {"SMA (DO-214AC)", false, 0, 0, std::nullopt},
      {"D10mm", false, 0, 0, std::nullopt},
      {"12x-3x4mm", false, 0, 0, std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.size);
    const auto d = dimensions_of(c.size);
    ASSERT_EQ(d.has_value(), c.ok);
    if (!d) continue;
    EXPECT_DOUBLE_EQ(d->length_mm, c.l);
    EXPECT_DOUBLE_EQ(d->width_mm, c.w);
    EXPECT_EQ(d->height_mm, c.h);
  }
}

const char* const sources_text =
    "# a comment\n"
    "source | maker | title | revision | found at\n"
    "ds-1 | Maker | Power inductors A | rev 2 | https://example.com/a\n";

const char* const inductor_header =
    "part | maker | series | L | tolerance | DCR typ | DCR max | Isat | Isat drop | Irms | "
    "Irms rise | size | mounting | source\n";

TEST(PartTables, RowsThatCannotBeReadAreNamedByFileAndLine) {
  struct Case {
    const char* row;
    const char* error;  // "" when the row reads
  };
  const Case cases[] = {
      {"A-100 | Maker | A | 10uH | 20% | 20mOhm | 25mOhm | 3A | 30% | 2A | 40C | 5x5x3mm | SMD "
       "| ds-1",
       ""},
      {"A-101 | Maker | A | 10uF | 20% | - | - | 3A | 30% | 2A | 40C | - | SMD | ds-1",
       "inductors.txt:3: L \"10uF\" is not a number in H"},
      {"A-102 | Maker | A | 10uH | 20% | - | - | 3A | 30% | 2A | 40C | - | SMD",
       "inductors.txt:3: 13 cells where the header has 14"},
      {"A-103 | Maker | A | - | 20% | - | - | 3A | 30% | 2A | 40C | - | SMD | ds-1",
       "inductors.txt:3: L must be given"},
      {"A-104 | Maker | A | 10uH | 20% | - | - | 3A | - | 2A | 40C | - | SMD | ds-1",
       "inductors.txt:3: Isat drop must be given"},
      {"A-105 | Maker | A | 10uH | 20% | - | - | 3A | 30% | 2A | 40C | - | wired | ds-1",
       "inductors.txt:3: mounting is SMD or THT"},
      {"A-106 | Maker | A | 10uH | 20% | - | - | 3A | 30% | 2A | 40C | - | SMD | ds-9",
       "inductors.txt:3: source ds-9 is not in sources.txt"},
      {"A-108 | Maker | A | 10uH | 20% | - | - | 3A | 30% | 2A | 40C | - | SMD | ds-1 + ds-9",
       "inductors.txt:3: source ds-9 is not in sources.txt"},
      {"A-109 | Maker | A | 10uH | 20% | - | - | 3A | 30% | 2A | 40C | - | SMD | ds-1 +",
       "inductors.txt:3: source \"ds-1 +\" has an empty id"},
      {"A\\107 | Maker | A | 10uH | 20% | - | - | 3A | 30% | 2A | 40C | - | SMD | ds-1",
       "inductors.txt:3: a part or maker must not hold '\\'"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.row);
    PartData data;
    std::vector<std::string> errors;
    data.add_text("sources.txt", sources_text, errors);
    data.add_text("inductors.txt", std::string("# inductors\n") + inductor_header + c.row + "\n",
                  errors);
    data.check_sources(errors);
    if (*c.error == 0) {
      EXPECT_TRUE(errors.empty()) << errors.front();
      ASSERT_EQ(data.inductors().size(), 1u);
      EXPECT_EQ(data.inductor("A-100")->dcr_max, 25e-3);
      EXPECT_EQ(data.part("A-100")->source, "ds-1");
      EXPECT_EQ(data.inductor("A-999"), nullptr);
    } else {
      ASSERT_EQ(errors.size(), 1u);
      EXPECT_EQ(errors.front(), c.error);
    }
  }
}

TEST(PartTables, PackageRowsGiveTheirOutlineUnderEachSpelling) {
  const char* const header = "package | standard | also | body | footprint | source\n";
  struct Case {
    const char* row;
    const char* error;  // "" for a row that is read
  };
  const Case cases[] = {
      {"SMA (DO-214AC) | JEDEC DO-214AC | SMA, DO-214AC | 4.3x2.6x2.2mm | 5.1x2.6mm | ds-1", ""},
      {"SMA (DO-214AC) | JEDEC DO-214AC | - | 4.3x2.6mm | - | ds-1",
       "packages.txt:2: body \"4.3x2.6mm\" is not a length x width x height in mm"},
      {"SMA (DO-214AC) | JEDEC DO-214AC | - | 4.3x2.6x2.2mm | 5.1x2.6x1mm | ds-1",
       "packages.txt:2: footprint \"5.1x2.6x1mm\" is not a length x width in mm"},
      {"SMA (DO-214AC) | JEDEC DO-214AC | SMA, | 4.3x2.6x2.2mm | - | ds-1",
       "packages.txt:2: also \"SMA,\" has an empty name"},
      {"SMA (DO-214AC) | JEDEC DO-214AC | - | 4.3x2.6x2.2mm | - | ds-9",
       "packages.txt:2: source ds-9 is not in sources.txt"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.row);
    PartData data;
    std::vector<std::string> errors;
    data.add_text("sources.txt", sources_text, errors);
    data.add_text("packages.txt", std::string(header) + c.row + "\n", errors);
    data.check_sources(errors);
    if (*c.error != 0) {
      EXPECT_EQ(errors, std::vector<std::string>{c.error});
      continue;
    }
    EXPECT_TRUE(errors.empty()) << errors.front();
    for (const char* name : {"SMA (DO-214AC)", "SMA", "DO-214AC"}) {
      const PackageData* p = data.package(name);
      ASSERT_NE(p, nullptr) << name;
      EXPECT_EQ(p->body.length_mm, 4.3);
      EXPECT_EQ(p->body.height_mm, 2.2);
      ASSERT_TRUE(p->footprint.has_value());
      EXPECT_EQ(p->footprint->length_mm, 5.1);
    }
    EXPECT_EQ(data.package("SMB"), nullptr);
    EXPECT_EQ(data.package("SMA (DO-214"), nullptr);  // a name is matched whole
  }
}

TEST(PartTables, AHeaderWithOtherColumnsIsRefused) {
  PartData data;
  std::vector<std::string> errors;
  data.add_text("inductors.txt", "part | maker | L\nA | B | 10uH\n", errors);
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_EQ(errors.front().rfind("inductors.txt:1: the columns must be: part | maker", 0), 0u);
  EXPECT_TRUE(data.inductors().empty());
  errors.clear();
  data.add_text("sources.txt", std::string(sources_text) + "ds-1 | M | T | R | U\n", errors);
  EXPECT_EQ(errors, std::vector<std::string>{"sources.txt:4: source ds-1 is given twice"});
}

TEST(CatalogueRules, AnInductorIsRatedByTheLowerOfItsTwoCurrents) {
  InductorData d;
  d.isat = 3.0;
  d.irms = 2.5;
  EXPECT_EQ(inductor_rating(d), 2.5);
  d.irms = 4.0;
  EXPECT_EQ(inductor_rating(d), 3.0);
  d.irms.reset();  // a part without a heating rating is not rated at all
  EXPECT_EQ(inductor_rating(d), std::nullopt);
}

TEST(CatalogueRules, SixWindingsWireToThreeRatiosFromTheLowestInductance) {
  TransformerData d;
  d.windings = 6;
  d.winding_inductance = 100e-6;
  d.tolerance_pct = 20;
  const auto w = wirings_of(d);
  ASSERT_EQ(w.size(), 3u);
  EXPECT_EQ(w[0].text, "wired P1 S2s S2s");
  EXPECT_DOUBLE_EQ(w[0].turns_ratio, 2);
  EXPECT_DOUBLE_EQ(w[0].primary_inductance, 80e-6);
  EXPECT_DOUBLE_EQ(w[1].turns_ratio, 1);
  EXPECT_DOUBLE_EQ(w[1].primary_inductance, 320e-6);  // two in series: 2^2 x 80 uH
  EXPECT_DOUBLE_EQ(w[2].turns_ratio, 0.5);
  EXPECT_DOUBLE_EQ(w[2].primary_inductance, 320e-6);  // pairs in parallel keep a pair's
  d.windings = 2;
  EXPECT_TRUE(wirings_of(d).empty());
}

TEST(CatalogueRules, InductorCataloguesOrderAndLeaveOutUnratedParts) {
  PartData data;
  std::vector<std::string> errors;
  data.add_text("sources.txt", sources_text, errors);
  data.add_text(
      "inductors.txt",
      std::string(inductor_header) +
          "B-22 | Maker | A | 22uH | 20% | - | - | 3A | 30% | 2.5A | 40C | - | SMD | ds-1\n"
          "B-10 | Maker | A | 10uH | 20% | - | - | 5A | 30% | 6A | 40C | - | SMD | ds-1\n"
          "C-10 | Maker | A | 10uH | 20% | - | - | 4A | 30% | 4.5A | 40C | - | SMD | ds-1\n"
          "D-10 | Maker | A | 10uH | 20% | - | - | 4A | 30% | - | - | - | SMD | ds-1\n",
      errors);
  ASSERT_TRUE(errors.empty()) << errors.front();
  auto records = [](const std::string& text) {
    std::vector<std::string> lines = test::crlf_lines(text);
    std::erase_if(lines, [](const std::string& line) { return line.front() != ' '; });
    return lines;
  };

  EXPECT_EQ(
      records(catalogue_text(data, "ind.cmp")),
      (std::vector<std::string>{" 10E-6     4      Maker\\C-10", " 10E-6     5      Maker\\B-10",
                                " 22E-6     2.5    Maker\\B-22"}));
  EXPECT_EQ(
      records(catalogue_text(data, "discind.cmp")),
      (std::vector<std::string>{" 22E-6     2.5    Maker\\B-22", " 10E-6     4      Maker\\C-10",
                                " 10E-6     5      Maker\\B-10"}));
  const std::string text = catalogue_text(data, "ind.cmp");
  EXPECT_NE(text.find("#   Maker A: Power inductors A, rev 2\r\n"), std::string::npos);
  EXPECT_EQ(catalogue_text(data, "nothing.cmp"), "");
}

}  // namespace
}  // namespace av
