// Values: their checks, the names of the checks, the value blocks of design
// files, the printer form, and the two-letter choice.
#include "params/value.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "support/check_cases.h"

namespace av {
namespace {

// --- checks ---

TEST(AppFunction, AcceptsOrRefusesWithItsMessage) {
  for (const test::CheckCase& c : test::kCheckCases) {
    SCOPED_TRACE(af_to_name(c.check) + " " + std::to_string(c.v));
    const char* refusal = check_refusal(c.check, c.v);
    EXPECT_EQ(refusal == nullptr, c.accepted);
    if (c.message) {
      ASSERT_NE(refusal, nullptr);
      EXPECT_STREQ(refusal, c.message);
    }
  }
}

TEST(AppFunction, NamesRoundTripAndAreCaseSensitive) {
  const std::pair<appfunction, const char*> names[] = {
      {appfunction::af_true, "af_true"},       {appfunction::af_pos, "af_pos"},
      {appfunction::af_ge_zero, "af_ge_zero"}, {appfunction::af_neg, "af_neg"},
      {appfunction::af_false, "af_false"},
  };
  for (auto [af, name] : names) {
    EXPECT_EQ(af_to_name(af), name);
    EXPECT_EQ(name_to_af(name), af);
  }
  for (const char* bad : {"AF_TRUE", "af_pos ", "", "af_zero", "Af_neg"})
    EXPECT_FALSE(name_to_af(bad).has_value()) << bad;
}

TEST(AppFunction, AMemberOutsideTheFiveActsAsAcceptingNothing) {
  const auto odd = static_cast<appfunction>(17);
  EXPECT_EQ(af_to_name(odd), "af_false");
  const char* refusal = check_refusal(odd, 1);
  ASSERT_NE(refusal, nullptr);
  EXPECT_STREQ(refusal, "This value may not be changed here.");
}

// --- blocks ---

std::string block_of(const Value* v) {
  LineWriter w;
  write_value(w, v);
  return w.data();
}

TEST(ValueBlock, WrittenLineByLine) {
  RealValue ten(10, "V", appfunction::af_pos);
  EXPECT_EQ(block_of(&ten), "Real\r\n 1.0000000000E+01\r\nV\r\naf_pos\r\n");
  RealValue neg(-0.001, "A", appfunction::af_neg);
  EXPECT_EQ(block_of(&neg), "Real\r\n-1.0000000000E-03\r\nA\r\naf_neg\r\n");
  BooleanValue diode("SF", "Schottky", "Fast");
  diode.current = 'F';
  EXPECT_EQ(block_of(&diode), "Boolean\r\nF\r\nSF\r\nSchottky\r\nFast\r\n");
  EXPECT_EQ(block_of(nullptr), "Nil\r\n");
}

TEST(ValueBlock, RealsReadBackToTheSameValueUnitAndCheck) {
  const RealValue cases[] = {
      {10, "V", appfunction::af_pos},
      {4.7e-6, "F", appfunction::af_true},
      {-5e-3, "A", appfunction::af_neg},
      {0, "", appfunction::af_ge_zero},
      {1.23456789012345e-7, "Ohm", appfunction::af_false},
      {52000, "Hz", appfunction::af_pos},
      {-2.5e12, "C/W", appfunction::af_true},
  };
  for (const RealValue& original : cases) {
    SCOPED_TRACE(original.value);
    LineReader f("t.SAV", block_of(&original));
    std::unique_ptr<Value> back = read_value(f);
    ASSERT_FALSE(f.failed()) << f.error();
    auto* r = dynamic_cast<RealValue*>(back.get());
    ASSERT_NE(r, nullptr);
    // The file holds 11 significant digits.
    EXPECT_NEAR(r->value, original.value, std::fabs(original.value) * 1e-10);
    EXPECT_EQ(r->unit, original.unit);
    EXPECT_EQ(r->check, original.check);
    EXPECT_TRUE(f.at_end());
  }
}

TEST(ValueBlock, BooleansReadBackInEitherState) {
  for (char state : {'C', 'D'}) {
    BooleanValue mode("CD", "Continuous", "Discontinuous");
    mode.current = state;
    LineReader f("t.SAV", block_of(&mode));
    std::unique_ptr<Value> back = read_value(f);
    ASSERT_FALSE(f.failed()) << f.error();
    auto* b = dynamic_cast<BooleanValue*>(back.get());
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(b->current, state);
    EXPECT_EQ(b->letters, "CD");
    EXPECT_EQ(b->text1, "Continuous");
    EXPECT_EQ(b->text2, "Discontinuous");
    EXPECT_EQ(b->text(), state == 'C' ? "Continuous" : "Discontinuous");
  }
}

TEST(ValueBlock, NilIsNoValueAndNoFailure) {
  LineReader f("t.SAV", "Nil\r\nnext\r\n");
  EXPECT_EQ(read_value(f), nullptr);
  EXPECT_FALSE(f.failed());
  EXPECT_EQ(f.line_number(), 1);
}

TEST(ValueBlock, ReadsOnlyWhatTheFieldsHold) {
  // The number's line may carry more after the number; texts are cut to 20.
  LineReader f("t.SAV",
               "Real\r\n 4.7000000000E-06 and more\r\nFaradsFaradsFaradsFarads\r\naf_true\r\n"
               "Boolean\r\nFx\r\nSFQ\r\nSchottky diode types!\r\nFast recovery diodes!!\r\n");
  auto r = read_value(f);
  auto b = read_value(f);
  ASSERT_FALSE(f.failed()) << f.error();
  auto* rv = dynamic_cast<RealValue*>(r.get());
  ASSERT_NE(rv, nullptr);
  EXPECT_DOUBLE_EQ(rv->value, 4.7e-6);
  EXPECT_EQ(rv->unit, "FaradsFaradsFaradsFa");
  auto* bv = dynamic_cast<BooleanValue*>(b.get());
  ASSERT_NE(bv, nullptr);
  EXPECT_EQ(bv->current, 'F');
  EXPECT_EQ(bv->letters, "SF");
  EXPECT_EQ(bv->text1, "Schottky diode types");
  EXPECT_EQ(bv->text2, "Fast recovery diodes");
}

struct BadBlock {
  const char* what;
  const char* contents;
  const char* error;
  bool fatal;
};

TEST(ValueBlock, AMalformedBlockFailsTheReaderAndGivesNoValue) {
  const BadBlock cases[] = {
      {"unknown kind", "Reel\r\n 1.0E+01\r\nV\r\naf_pos\r\n",
       "Unknown value kind \"Reel\" in t.SAV line 1", false},
      {"kind in lower case", "real\r\n", "Unknown value kind \"real\" in t.SAV line 1", false},
      {"empty file", "", "Value kind missing in t.SAV line 1", false},
      {"cut after the kind", "Real\r\n", "Value missing in t.SAV line 2", false},
      {"cut before the check", "Real\r\n 1.0E+01\r\nV\r\n", "Check name missing in t.SAV line 4",
       false},
      {"not a number", "Real\r\nten\r\nV\r\naf_pos\r\n",
       "Unreadable number \"ten\" in t.SAV line 2", false},
      {"unknown check", "Real\r\n 1.0E+01\r\nV\r\nAF_POS\r\n",
       "Illegal appfunction name passed to name_to_af:AF_POS", true},
      {"empty Boolean state", "Boolean\r\n\r\nSF\r\nS\r\nF\r\n",
       "Empty Boolean state in t.SAV line 2", false},
      {"one Boolean letter", "Boolean\r\nS\r\nS\r\nS\r\nF\r\n",
       "Boolean letters \"S\" in t.SAV line 3", false},
      {"cut Boolean", "Boolean\r\nS\r\nSF\r\nSchottky\r\n", "Boolean text missing in t.SAV line 5",
       false},
  };
  for (const BadBlock& c : cases) {
    SCOPED_TRACE(c.what);
    LineReader f("t.SAV", c.contents);
    EXPECT_EQ(read_value(f), nullptr);
    EXPECT_TRUE(f.failed());
    EXPECT_EQ(f.error(), c.error);
    EXPECT_EQ(f.fatal(), c.fatal);
  }
}

// A line of thousands of characters is quoted in the message only as far
// as a message line can show it.
TEST(ValueBlock, AnEndlessLineIsQuotedInPart) {
  const std::string endless(5000, 'x');
  const std::pair<std::string, std::string> cases[] = {
      {"Real\r\n" + endless + "\r\nV\r\naf_pos\r\n",
       "Unreadable number \"" + std::string(40, 'x') + "\" in t.SAV line 2"},
      {"Real\r\n 1.0E+01\r\nV\r\n" + endless + "\r\n",
       "Illegal appfunction name passed to name_to_af:" + std::string(40, 'x')},
  };
  for (const auto& [contents, error] : cases) {
    LineReader f("t.SAV", contents);
    EXPECT_EQ(read_value(f), nullptr);
    EXPECT_EQ(f.error(), error);
  }
}

TEST(ValueBlock, AFailedReadLeavesTheValueAsItWas) {
  RealValue v(3, "V", appfunction::af_pos);
  LineReader f("t.SAV", " 9.0000000000E+00\r\nA\r\nno_such_check\r\n");
  v.read(f);
  EXPECT_TRUE(f.fatal());
  EXPECT_EQ(v.value, 3);
  EXPECT_EQ(v.unit, "V");
  EXPECT_EQ(v.check, appfunction::af_pos);

  BooleanValue b("SF", "Schottky", "Fast");
  LineReader g("t.SAV", "F\r\nSF\r\nSchottky\r\n");  // cut before text2
  b.read(g);
  EXPECT_TRUE(g.failed());
  EXPECT_EQ(b.current, 'S');
}

// --- the printer form ---

TEST(ValueForms, PrintedWithTheUnit) {
  struct Case {
    double v;
    const char* unit;
    const char* printed;
  };
  const Case cases[] = {
      {12, "V", "  12.00 V"},      {1e-4, "F", " 100.00 uF"},    {4.7e-6, "F", "   4.70 uF"},
      {0.1, "Ohm", "   0.10 Ohm"}, {52000, "Hz", "  52.00 kHz"}, {-5, "V", "  -5.00 V"},
  };
  for (const Case& c : cases) {
    RealValue v(c.v, c.unit, appfunction::af_true);
    StringSink out;
    v.print(out);
    EXPECT_EQ(out.data, std::string(c.printed) + "\r\n");
  }
  BooleanValue d("SF", "Schottky", "Fast");
  StringSink out;
  d.print(out);
  d.current = 'F';
  d.print(out);
  EXPECT_EQ(out.data, "Schottky\r\nFast\r\n");
}

TEST(BooleanValue, TakesOnlyItsTwoLettersInEitherCase) {
  struct Case {
    int key;
    bool taken;
    char after;
  };
  // Up is an extended key: its scan code 72 + 128.
  const Case cases[] = {
      {'f', true, 'F'},  {'F', true, 'F'},  {'s', true, 'S'},
      {'S', true, 'S'},  {'x', false, 'S'}, {'5', false, 'S'},
      {200, false, 'S'}, {' ', false, 'S'}, {'F' + 128, false, 'S'},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.key);
    BooleanValue d("SF", "Schottky", "Fast");
    EXPECT_EQ(d.choose(c.key), c.taken);
    EXPECT_EQ(d.current, c.after);
  }
  // From the second state back to the first.
  BooleanValue d("SF", "Schottky", "Fast");
  d.current = 'F';
  EXPECT_TRUE(d.choose('s'));
  EXPECT_EQ(d.text(), "Schottky");
}

}  // namespace
}  // namespace av
