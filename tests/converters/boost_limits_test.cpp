// The boost's limit values: ESR limit, compensation network, output and
// input capacitance and feedback divider. Expected values come from
// boost_expected.py, which works them out from the design rules
// independently of the program.
#include <string>
#include <vector>

#include "converters/boost_rig.h"

namespace av::test::boost_tests {
namespace {

const std::vector<std::string> kStandardRows = {"L",      "E*T", "Iswpeak", "Cout", "Icap pk",
                                                "ESRmax", "Rc",  "Cc",      "Cin"};
const std::vector<std::string> kTypedAdjustableRows = {"L",       "Iswpeak", "R2", "R1", "Cout",
                                                       "Icap pk", "ESRmax",  "Rc", "Cc", "Cin"};

TEST(BoostLimits, ChooseCompGivesTheLimitValues) {
  const struct {
    const char* what;
    BoostInputs in;
    std::vector<std::string> inductor;
    double ipk, esr_max, rc, cout, cc;
    double r1;  // 0: fixed-voltage chip, no divider
    std::vector<std::string> rows;
  } cases[] = {
      {"worked example",
       {},
       {"Y"},
       1.68076923077,
       0.0713958810069,
       2178.27692308,
       0.00109714060385,
       3.89569063056e-07,
       0,
       kStandardRows},
      {"9 V adjustable, typed 100 uH",
       {.vout = 9, .ilmin = 0.2},
       {"N", "L", "100u"},
       1.33447802198,
       0.0674420998456,
       1297.11263736,
       0.0011599282967,
       6.53351124327e-07,
       12574.8987854,
       kTypedAdjustableRows},
      {"15 V from a typed ripple current, fast diode",
       {.vinmin = 8, .vinmax = 10, .vout = 15, .ilmax = 0.3, .ilmin = 0.1, .fast = true},
       {"N", "I", "0.5"},
       0.889130434783,
       0.168704156479,
       864.234782609,
       0.000271290340174,
       5.97611911015e-07,
       0,
       kStandardRows},
      {"24 V adjustable, a 2 V ripple allowance",
       {.vinmin = 10, .vinmax = 12, .vout = 24, .ilmax = 0.4, .ilmin = 0.1, .vripple = 2},
       {"Y"},
       1.20943820225,
       1.65366034931,
       188.091829213,
       5.92574164584e-05,
       5.6439245896e-06,
       36866.3967611,
       {"L", "E*T", "Iswpeak", "R2", "R1", "Cout", "Icap pk", "ESRmax", "Rc", "Cc", "Cin"}},
      // A ripple allowance of 0.5 % of Vout: Rc would be 4.36 kOhm.
      {"Rc at its ceiling",
       {.vripple = 0.06},
       {"Y"},
       1.68076923077,
       0.0356979405034,
       3000,
       0.00151102083333,
       2.828631e-07,
       0,
       kStandardRows},
      // 58.5 Vout^2 Cout / (Rc^2 Vinmin) = 0.165 uF.
      {"Cc at its floor",
       {.vinmin = 5, .vinmax = 9, .vout = 15, .ilmax = 0.4, .ilmin = 0.1},
       {"N", "L", "47u"},
       2.22279732679,
       0.0674825357186,
       2400.62111293,
       0.000361680777702,
       2.2e-07,
       0,
       {"L", "Iswpeak", "Cout", "Icap pk", "ESRmax", "Rc", "Cc", "Cin"}},
      // The ripple allowance gives 1.946 Ohm; the stability rule 1.749 Ohm,
      // and Rc, Cout and Cc follow from that.
      {"ESR limit from the stability rule",
       {.vinmin = 6, .vinmax = 6.1, .vout = 60, .ilmax = 0.25, .ilmin = 0.1, .vripple = 6},
       {"N", "L", "1m"},
       3.08354542283,
       1.7491826683,
       2186.31385069,
       0.00028847196641,
       2.11829147885e-06,
       95165.9919028,
       kTypedAdjustableRows},
  };
  for (const auto& c : cases) {
    BoostRig rig;
    ASSERT_NO_FATAL_FAILURE(rig.limits(c.in, c.inductor)) << c.what;
    const BoostConverter& b = rig.b;
    EXPECT_NEAR(b.ipk / c.ipk, 1, 1e-10) << c.what;
    EXPECT_NEAR(b.esr_max / c.esr_max, 1, 1e-10) << c.what;
    EXPECT_NEAR(b.rc / c.rc, 1, 1e-10) << c.what;
    EXPECT_NEAR(b.cout_min / c.cout, 1, 1e-10) << c.what;
    EXPECT_NEAR(b.cc / c.cc, 1, 1e-10) << c.what;
    EXPECT_DOUBLE_EQ(b.cin, 1e-5) << c.what;
    EXPECT_EQ(names(*b.limits), c.rows) << c.what;
    EXPECT_EQ(names(*b.misc), (std::vector<std::string>{"Peak switch current", "ESRmax"}))
        << c.what;
    // The rows hold the same numbers.
    EXPECT_DOUBLE_EQ(get_real(*b.limits, "Cout"), b.cout_min) << c.what;
    EXPECT_DOUBLE_EQ(get_real(*b.limits, "Icap pk"), b.ipk) << c.what;
    EXPECT_DOUBLE_EQ(get_real(*b.limits, "ESRmax"), b.esr_max) << c.what;
    EXPECT_DOUBLE_EQ(get_real(*b.misc, "ESRmax"), b.esr_max) << c.what;
    EXPECT_DOUBLE_EQ(get_real(*b.limits, "Rc"), b.rc) << c.what;
    EXPECT_DOUBLE_EQ(get_real(*b.limits, "Cc"), b.cc) << c.what;
    EXPECT_DOUBLE_EQ(get_real(*b.limits, "Cin"), 1e-5) << c.what;
    if (c.r1 != 0) {
      EXPECT_NEAR(b.r1, c.r1, 1e-6) << c.what;
      EXPECT_DOUBLE_EQ(b.r2, 2000) << c.what;
      EXPECT_NEAR(get_real(*b.limits, "R1"), c.r1, 1e-6) << c.what;
      EXPECT_DOUBLE_EQ(get_real(*b.limits, "R2"), 2000) << c.what;
    }
  }
}

TEST(BoostLimits, RowsCarryTheirUnitsChecksRelationsAndHelp) {
  BoostRig rig;
  ASSERT_NO_FATAL_FAILURE(rig.limits({.vout = 9, .ilmin = 0.2}, {"N", "L", "100u"}));
  const RowForm limit_rows[] = {
      {"R2", "Ohm", appfunction::af_pos, '=', "Lower resistor of the feedback resistive divider"},
      {"R1", "Ohm", appfunction::af_false, '=', "Upper resistor of the feedback resistive divider"},
      {"Cout", "F", appfunction::af_pos, '>', "Minimum output capacitor value"},
      {"Icap pk", "A", appfunction::af_false, '=',
       "Minimum output capacitor ripple current rating"},
      {"ESRmax", "Ohm", appfunction::af_pos, '<',
       "Maximum equivalent series resistance of output capacitor"},
      {"Rc", "Ohm", appfunction::af_pos, '<', "Nominal compensation resistor value"},
      {"Cc", "F", appfunction::af_pos, '>', "Nominal compensation capacitor value"},
      {"Cin", "F", appfunction::af_pos, '>', "Input decoupling capacitor -- put close to inductor"},
  };
  for (const RowForm& f : limit_rows) expect_row_form(*rig.b.limits, f);
  expect_row_form(*rig.b.misc, {"ESRmax", "Ohms", appfunction::af_pos, '=', ""});
}

}  // namespace
}  // namespace av::test::boost_tests
