#include "base/numbers.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <string>

namespace av {
namespace {

struct ParseCase {
  const char* text;
  double value;
};

TEST(ParseNumber, TypedTextsWithPrefixes) {
  const ParseCase cases[] = {
      {"47n", 4.7e-8},   {"12x", 12},     {"4.7u", 4.7e-6},   {"10M", 1e7},    {"10m", 0.01},
      {"2.2kOhm", 2200}, {"-5", -5},      {"10K", 1e4},       {"3P", 3e-12},   {"5N", 5e-9},
      {"2U", 2e-6},      {"22p", 22e-12}, {"4.7uF", 4.7e-6},  {"100kHz", 1e5}, {"  3.5", 3.5},
      {".5", 0.5},       {"1.", 1},       {"-.25m", -2.5e-4}, {"", 0},         {"k", 0},
      {"-", 0},          {"1.5.2", 1.5},  {"1.5.2k", 1.5},    {"15", 15},
  };
  for (const auto& c : cases) {
    EXPECT_DOUBLE_EQ(parse_number(c.text), c.value) << '"' << c.text << '"';
  }
}

TEST(ParseNumber, APrefixWithinTheFirstEightyCharactersCounts) {
  // 79 digits then 'k': 80 characters, the prefix is the last one kept.
  std::string digits(79, '0');
  digits[78] = '1';
  EXPECT_DOUBLE_EQ(parse_number(digits + "k"), 1000);
  EXPECT_DOUBLE_EQ(parse_number(digits + "kHz"), 1000);
}

struct FormatCase {
  double x;
  const char* text;
};

TEST(EngText, SevenColumnFieldTwoDecimalsAndPrefix) {
  const FormatCase cases[] = {
      {0, "   0.00 "},
      {1e-4, " 100.00 u"},
      {2e6, "   2.00 M"},
      {4.7e-6, "   4.70 u"},
      {12, "  12.00 "},
      {-12, " -12.00 "},
      {999.98, " 999.98 "},
      {999.99, "   1.00 k"},
      {999989, " 999.99 k"},
      {999990, "   1.00 M"},
      {-999990, "  -1.00 M"},
      {0.1, "   0.10 "},
      {0.09999, "   0.10 "},
      {0.05, "  50.00 m"},
      {2.2e-9, "   2.20 n"},
      {1e-12, "   1.00 p"},
      {1e9, "1000.00 M"},
      {-0.0, "   0.00 "},
      {0.125, "   0.13 "},  // a tie is rounded away from zero
      // Too large for the field: exponent form in its nine columns.
      {9999.99e6, "9999.99 M"},
      {9999.996e6, "1.00E+10 "},
      {1e12, "1.00E+12 "},
      {-2e10, "-2.0E+10 "},
      {DBL_MAX, "1.8E+308 "},
      {-DBL_MAX, " -2E+308 "},
      {HUGE_VAL, "    inf "},
      {-HUGE_VAL, "   -inf "},
  };
  for (const auto& c : cases) EXPECT_EQ(eng_text(c.x), c.text) << c.x;
}

TEST(FormatEng, ShortSchematicLabels) {
  const FormatCase cases[] = {
      {4.7e-6, " 4.70u"},
      {100, "  100 "},
      {2200, " 2.20k"},
      {-12, "-12.00 "},
      {0, "0.000 "},
      {1e6, " 1.00M"},
      {47e-9, " 47.0n"},
      {330, "  330 "},
      {0.5, "0.500 "},
      {15, " 15.0 "},
      {1e5, "  100k"},
      {123456, "  123k"},
      {-4.7e-6, "-4.700u"},
      {999, "0.999k"},
      {1e-12, " 1.00p"},
      {0.001, " 1.00m"},
      {0.0015, " 1.50m"},
      {0.5e-3, "  500u"},
      // Beyond the label's digits: exponent form, never cut digits.
      {99999e6, "99999M"},
      {1e12, "1.0E+12"},
      {-1e12, " -1E+12"},
      {DBL_MAX, " 2E+308"},
  };
  for (const auto& c : cases) EXPECT_EQ(format_eng(c.x), c.text) << c.x;
}

TEST(FormatReal17, DesignFileForm) {
  const FormatCase cases[] = {
      {10, " 1.0000000000E+01"},
      {-5, "-5.0000000000E+00"},
      {4.7e-6, " 4.7000000000E-06"},
      {0, " 0.0000000000E+00"},
      {-0.0, " 0.0000000000E+00"},
      {-0.001, "-1.0000000000E-03"},
      {1e100, " 1.0000000000E+100"},
      {1e-100, " 1.0000000000E-100"},
      {-2.5e-300, "-2.5000000000E-300"},
      {9.99999999999e5, " 1.0000000000E+06"},  // rounding carries into the exponent
      {1.234567890149, " 1.2345678901E+00"},
      {1.23456789016, " 1.2345678902E+00"},
      {123456789012.5, " 1.2345678901E+11"},
      {52000, " 5.2000000000E+04"},
  };
  for (const auto& c : cases) {
    const std::string s = format_real17(c.x);
    EXPECT_EQ(s, c.text) << c.x;
    if (std::fabs(c.x) < 1e100 && std::fabs(c.x) > 1e-100) {
      EXPECT_EQ(s.size(), 17u);
    }
  }
}

TEST(FormatReal17, EveryFormReadsBack) {
  const double values[] = {
      0,       -0.0,     10,      -5,     4.7e-6,  1e100,   1e-100,          1e-300, -1e300,
      DBL_MAX, -DBL_MAX, DBL_MIN, 5e-324, 1.0 / 3, 2.0 / 3, 9.99999999999e5, 1.5e-7, 0.1};
  for (double x : values) {
    const std::string written = format_real17(x);
    double back = 12345;
    ASSERT_TRUE(read_real(written, back)) << written;
    EXPECT_TRUE(std::isfinite(back)) << written;
    // Eleven significant digits are kept.
    EXPECT_LE(std::fabs(back - x), 5.000001e-11 * std::fabs(x)) << written;
    // Writing what was read gives the same line again.
    EXPECT_EQ(format_real17(back), written);
  }
}

TEST(FormatReal17, InfinitiesAndNanReadBack) {
  for (double x : {HUGE_VAL, -HUGE_VAL}) {
    double back = 0;
    ASSERT_TRUE(read_real(format_real17(x), back)) << format_real17(x);
    EXPECT_EQ(back, x);
  }
  double back = 0;
  ASSERT_TRUE(read_real(format_real17(std::nan("")), back));
  EXPECT_TRUE(std::isnan(back));
}

TEST(ReadReal, FromTheStartOfTheLine) {
  struct Case {
    const char* line;
    bool ok;
    double value;
  };
  const Case cases[] = {
      {" 1.5000000000E+01", true, 15},
      {"  -2 volts", true, -2},
      {"+3", true, 3},
      {"1.0000000000E+100", true, 1e100},
      {"7e", true, 7},
      {"4.7E-06junk", true, 4.7e-6},
      {"\t0.25", true, 0.25},
      {".5", true, 0.5},
      {"", false, 0},
      {"   ", false, 0},
      {"abc", false, 0},
      {"-", false, 0},
      {"E+01", false, 0},
      {"1E+400", true, DBL_MAX},
      {"-1E+400", true, -DBL_MAX},
      {"1E-400", true, 0},
  };
  for (const auto& c : cases) {
    double v = -999;
    EXPECT_EQ(read_real(c.line, v), c.ok) << '"' << c.line << '"';
    if (c.ok) {
      EXPECT_DOUBLE_EQ(v, c.value) << c.line;
    }
  }
}

TEST(Fixed, RightJustifiedAndRounded) {
  struct Case {
    double value;
    int width, decimals;
    const char* text;
  };
  const Case cases[] = {
      {3.14159, 8, 2, "    3.14"}, {-2.5, 6, 1, "  -2.5"},   {2.5, 1, 0, "3"},
      {-2.5, 1, 0, "-3"},          {0.125, 5, 2, " 0.13"},   {-0.125, 6, 2, " -0.13"},
      {1234.5678, 4, 1, "1234.6"}, {0, 5, 2, " 0.00"},       {-0.0, 5, 2, " 0.00"},
      {62.4999, 5, 0, "   62"},    {99.996, 6, 2, "100.00"}, {7, 0, 0, "7"},
  };
  for (const auto& c : cases) EXPECT_EQ(fixed(c.value, c.width, c.decimals), c.text) << c.value;
}

TEST(Helpers, NearlyEqualAndMinMax) {
  EXPECT_TRUE(nearly_equal(1.0, 1.0 + 0.9e-8));
  EXPECT_FALSE(nearly_equal(1.0, 1.0 + 1.1e-8));
  EXPECT_FALSE(nearly_equal(1.0 + 1.1e-8, 1.0));
  EXPECT_EQ(rmax(-1, 2), 2);
  EXPECT_EQ(rmin(-1, 2), -1);
  EXPECT_EQ(imax(3, -4), 3);
  EXPECT_EQ(imin(3, -4), -4);
}

}  // namespace
}  // namespace av
