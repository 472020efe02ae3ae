// The record tests, the identity text and the scan of a catalogue in memory.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "catalogue/catalogue.h"

namespace av {
namespace {

struct LimitCase {
  double lower, upper;
  int test;
  double x;
  bool expected;
};

// Edges of the 0.1 % allowance: 1.001 * 99.91 = 100.00991 passes a limit of
// 100, 1.001 * 99.89 = 99.98889 does not; 1.001 * 100 = 100.1 lets 100.09 pass
// an upper limit of 100 but not 100.11.
TEST(WithinLimit, AllowanceAtTheEdgesOfEveryTest) {
  const LimitCase cases[] = {
      {100, -1, AtLeast, 100, true},        {100, -1, AtLeast, 99.91, true},
      {100, -1, AtLeast, 99.89, false},     {100, -1, AtLeast, 1e9, true},
      {100, -1, AtMost, 100.09, true},      {100, -1, AtMost, 100.11, false},
      {100, -1, AtMost, 0, true},           {10, 20, Between, 15, true},
      {10, 20, Between, 9.991, true},       {10, 20, Between, 9.989, false},
      {10, 20, Between, 20.019, true},      {10, 20, Between, 20.021, false},
      {100, -1, Equal, 100, true},          {100, -1, Equal, 99.91, true},
      {100, -1, Equal, 100.09, true},       {100, -1, Equal, 99.89, false},
      {100, -1, Equal, 100.11, false},      {100e-6, 0, Equal, 100.05e-6, true},
      {100e-6, 0, Equal, 101e-6, false},    {100e-6, 0, AtLeast, 99.95e-6, true},
      {100e-6, 0, AtLeast, 99.8e-6, false}, {0, 0, Between, 0, true},
  };
  for (const auto& c : cases)
    EXPECT_EQ(within_limit(c.lower, c.upper, c.test, c.x), c.expected)
        << "lower " << c.lower << " upper " << c.upper << " test " << c.test << " x " << c.x;
}

TEST(WithinLimit, UnknownTestPassesNothing) {
  EXPECT_FALSE(within_limit(0, 0, 4, 0));
  EXPECT_FALSE(within_limit(0, 0, -1, 0));
}

TEST(SplitIdentity, TextBeforeTheFirstBackslashNameAfter) {
  struct Case {
    std::string rest;
    bool ok;
    std::string text, name;
  };
  const Case cases[] = {
      {"Panasonic\\EEU-FR1C471", true, "Panasonic", "EEU-FR1C471"},
      {" \t  Panasonic\\EEU-FR1C471", true, "Panasonic", "EEU-FR1C471"},
      {"Wurth Elektronik\\7447709331 \r", true, "Wurth Elektronik", "7447709331"},
      {"Eaton, wired P1 S2s\\VP5-1200", true, "Eaton, wired P1 S2s", "VP5-1200"},
      {"A\\B\\C", true, "A", "B\\C"},
      {"\\PART", true, "", "PART"},
      {"Maker\\", true, "Maker", ""},
      {"Maker PART", false, "", ""},
      {"", false, "", ""},
      {" \t ", false, "", ""},
  };
  for (const auto& c : cases) {
    std::string text = "old", name = "old";
    EXPECT_EQ(split_identity(c.rest, text, name), c.ok) << c.rest;
    EXPECT_EQ(text, c.text) << c.rest;
    EXPECT_EQ(name, c.name) << c.rest;
  }
}

CatalogueQuery cap_query(double v, double c, double i, double esr) {
  CatalogueQuery q;
  q.n = 4;
  q.lower = {v, c, i, esr};
  q.tests = {AtLeast, AtLeast, AtLeast, AtMost};
  return q;
}

CatalogueQuery one_number_at_least(double x) {
  CatalogueQuery q;
  q.n = 1;
  q.lower[0] = x;
  q.tests[0] = AtLeast;
  return q;
}

// How one record line reads: its number, or unreadable.
TEST(SearchBuffer, NumberSyntaxOfARecordLine) {
  struct Case {
    std::string line;
    bool readable;
    double x;
  };
  const Case cases[] = {
      {" 100E-6 Maker\\P", true, 100e-6},
      {" 100e-6 Maker\\P", true, 100e-6},
      {" 4.7 Maker\\P", true, 4.7},
      {" +4.7 Maker\\P", true, 4.7},
      {" .5 Maker\\P", true, 0.5},
      {"\t\t22\tMaker\\P", true, 22},
      {" 22", true, 22},
      {"X22 Maker\\P", true, 22},  // the first character is never data
      {" 47uF Maker\\P", false, 0},
      {" 1.5.3 Maker\\P", false, 0},
      {" +-3 Maker\\P", false, 0},
      {" nan Maker\\P", false, 0},
      {" inf Maker\\P", false, 0},
      {" 1E999 Maker\\P", false, 0},
      {" Maker\\P", false, 0},
      {"X", false, 0},
  };
  for (const auto& c : cases) {
    std::vector<int> bad;
    CatalogueMatch m = search_buffer(c.line + "\r\n", one_number_at_least(-1e300), &bad);
    EXPECT_EQ(m.found, c.readable) << c.line;
    EXPECT_EQ(bad.size(), c.readable ? 0u : 1u) << c.line;
    if (c.readable) {
      EXPECT_DOUBLE_EQ(m.numbers[0], c.x) << c.line;
    }
  }
}

// The numbers after one that already failed its limit are only checked, not
// converted; a line must be unreadable (or not) whichever limit it fails.
TEST(SearchBuffer, ReadableOrNotWhateverTheLimits) {
  const std::string tokens[] = {
      "5",
      "5.",
      ".5",
      "-.5",
      "-5.",
      "1E-6",
      "1e+06",
      "2.2e3",
      "+5",
      "+.5",
      "00012",
      "1e308",
      "1e-300",
      "1e400",
      "1e-400",
      "2e308",
      "1e",
      "1e+",
      "e5",
      ".",
      "-",
      "+",
      "+-5",
      "++5",
      "--5",
      "1.5.3",
      "1e5.5",
      "12a",
      "1,5",
      "0x10",
      "nan",
      "inf",
      "1E0005",
      "1E0400",
      std::string(300, '1'),
      "0." + std::string(300, '0') + "1",
  };
  for (const auto& t : tokens) {
    const std::string file = " 1 " + t + " Maker\\P\n";
    CatalogueQuery converted;  // both numbers pass: both are converted
    converted.n = 2;
    converted.lower = {-1e300, -1e300};
    CatalogueQuery checked = converted;  // the first fails: the second is only checked
    checked.lower[0] = 1e300;
    std::vector<int> bad_converted, bad_checked;
    search_buffer(file, converted, &bad_converted);
    search_buffer(file, checked, &bad_checked);
    EXPECT_EQ(bad_converted.size(), bad_checked.size()) << t;
  }
  // A few of them by name, so the comparison above cannot pass vacuously.
  for (const std::string t : {"1e", "1.5.3", "2e308", "nan"}) {
    std::vector<int> bad;
    CatalogueQuery q;
    q.n = 2;
    q.lower = {1e300, 0};
    search_buffer(" 1 " + t + "\n", q, &bad);
    EXPECT_EQ(bad.size(), 1u) << t;
  }
  for (const std::string t : {"5.", "-.5", "1e+06", "1e-300"}) {
    std::vector<int> bad;
    CatalogueQuery q;
    q.n = 2;
    q.lower = {1e300, 0};
    search_buffer(" 1 " + t + "\n", q, &bad);
    EXPECT_TRUE(bad.empty()) << t;
  }
}

TEST(SearchBuffer, CommentsAndBlankLinesAreNotRecords) {
  std::vector<int> bad;
  const std::string file = "# Farad\r\n\r\n   \r\n#  9 Maker\\COMMENTED\r\n 5 Maker\\FIVE";
  CatalogueMatch m = search_buffer(file, one_number_at_least(1), &bad);
  EXPECT_TRUE(bad.empty());
  ASSERT_TRUE(m.found);
  EXPECT_EQ(m.numbers[0], 5);
  ASSERT_EQ(m.names.size(), 1u);
  EXPECT_EQ(m.names[0], "FIVE");  // last line without a line end
}

TEST(SearchBuffer, NothingFitsGivesTheLowerLimits) {
  const std::string file = " 16 100E-6 1 0.1 M\\A\n 25 220E-6 2 0.05 M\\B\n";
  CatalogueMatch m = search_buffer(file, cap_query(35, 100e-6, 1, 0.1));
  EXPECT_FALSE(m.found);
  EXPECT_EQ(m.numbers[0], 35);
  EXPECT_EQ(m.numbers[1], 100e-6);
  EXPECT_EQ(m.numbers[2], 1);
  EXPECT_EQ(m.numbers[3], 0.1);
  EXPECT_TRUE(m.texts.empty());
  EXPECT_TRUE(m.names.empty());
}

TEST(SearchBuffer, EmptyCatalogueFindsNothing) {
  std::vector<int> bad;
  EXPECT_FALSE(search_buffer("", one_number_at_least(0), &bad).found);
  EXPECT_TRUE(bad.empty());
}

TEST(SearchBuffer, RecordsWithTheSameNumbersAddIdentitiesUpToTen) {
  std::string file = "# twelve names for one part, then another part\n";
  for (int i = 1; i <= 12; ++i)
    file += " 7 Maker" + std::to_string(i) + "\\P" + std::to_string(i) + "\n";
  file += " 8 Other\\Q\n";
  CatalogueMatch m = search_buffer(file, one_number_at_least(7));
  ASSERT_TRUE(m.found);
  ASSERT_EQ(m.names.size(), 10u);
  ASSERT_EQ(m.texts.size(), 10u);
  EXPECT_EQ(m.names[0], "P1");
  EXPECT_EQ(m.texts[9], "Maker10");
}

TEST(SearchBuffer, IdentitiesStopAtTheFirstDifferentRecord) {
  // 0.0341 differs from 0.034 in the last place only: a different part.
  const std::string file =
      " 16 470E-6 1.43 0.034 A\\ONE\n"
      " 16 470E-6 1.43 0.0341 B\\TWO\n"
      " 16 470E-6 1.43 0.034 C\\THREE\n";
  CatalogueMatch m = search_buffer(file, cap_query(16, 470e-6, 1, 0.1));
  ASSERT_TRUE(m.found);
  ASSERT_EQ(m.names.size(), 1u);
  EXPECT_EQ(m.names[0], "ONE");
}

TEST(SearchBuffer, RecordWithoutBackslashIsCountedButHasNoName) {
  const std::string file = " 7 plain text only\n 7 Maker\\P\n";
  CatalogueMatch m = search_buffer(file, one_number_at_least(7));
  ASSERT_TRUE(m.found);
  ASSERT_EQ(m.names.size(), 2u);
  EXPECT_EQ(m.names[0], "");
  EXPECT_EQ(m.names[1], "P");
}

TEST(SearchBuffer, UnreadableLinesAreReportedAndSkipped) {
  const std::string file =
      "# Volts Farad Amp Ohm\r\n"     // 1
      " 16 47uF 1 0.1 M\\BAD\r\n"     // 2
      " 16 470E-6 1 0.1 M\\FITS\r\n"  // 3
      " 16 470E-6 1 M\\SHORT\r\n"     // 4: read while looking for more names
      " 16 oops 1 0.1 M\\NOT-READ\r\n";
  std::vector<int> bad;
  CatalogueMatch m = search_buffer(file, cap_query(16, 100e-6, 1, 0.1), &bad);
  ASSERT_TRUE(m.found);
  EXPECT_EQ(m.names, std::vector<std::string>{"FITS"});
  EXPECT_EQ(bad, (std::vector<int>{2, 4}));
}

// A damaged record with a zero or negative number is no part, even where
// every limit lets it through (an upper limit passes 0 Ohm and -5 Ohm): the
// part picked is the next record that fits, in a scan of the text and of the
// records kept for a batch run alike.
TEST(SearchBuffer, RecordsWithNumbersNotAboveZeroNeverFit) {
  CatalogueQuery most;  // rc.cmp: at most 2.4 kOhm, at most 5 %
  most.n = 2;
  most.lower = {2400, 5};
  most.tests = {AtMost, AtMost};
  CatalogueQuery least = most;  // res.cmp: at least 0 Ohm, at most 5 %
  least.lower = {0, 5};
  least.tests = {AtLeast, AtMost};
  for (const char* damaged :
       {" 0 1 M\\ZERO", " -5 1 M\\NEG", " 2200 0 M\\NOTOL", " 2200 -1 M\\NEGTOL",
        " -0 1 M\\MINUSZERO", " 0.0E+00 1 M\\ZEROEXP"}) {
    const std::string file = std::string(damaged) + "\r\n 2200 5 M\\GOOD\r\n";
    for (const CatalogueQuery& q : {most, least}) {
      std::vector<int> bad;
      const CatalogueMatch scanned = search_buffer(file, q, &bad);
      ASSERT_TRUE(scanned.found) << damaged;
      EXPECT_EQ(scanned.names, std::vector<std::string>{"GOOD"}) << damaged;
      EXPECT_EQ(scanned.numbers[0], 2200) << damaged;
      EXPECT_TRUE(bad.empty()) << damaged;
      const CatalogueMatch kept = ParsedCatalogue(file, 2).search(q);
      ASSERT_TRUE(kept.found) << damaged;
      EXPECT_EQ(kept.names, std::vector<std::string>{"GOOD"}) << damaged;
    }
  }
}

TEST(UnreadableLinesMessage, NamesTheFileAndTheLines) {
  EXPECT_EQ(unreadable_lines_message("cap.cmp", {17}),
            "Unreadable numbers in cap.cmp line 17; part skipped.");
  EXPECT_EQ(unreadable_lines_message("res.cmp", {2, 4, 6}),
            "Unreadable numbers in res.cmp lines 2, 4, 6; parts skipped.");
  EXPECT_EQ(unreadable_lines_message("ind.cmp", {2, 4, 6, 8, 9}),
            "Unreadable numbers in ind.cmp lines 2, 4, 6 and 2 more; parts skipped.");
}

}  // namespace
}  // namespace av
