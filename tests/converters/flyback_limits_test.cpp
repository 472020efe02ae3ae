// The flyback's limit values: the peak secondary currents and ESR limits,
// the compensation network, the output capacitance and its shares, the
// divider, the ESR tightening and the primary clamp. Expected values come
// from flyback_expected.py, which works them out from the design rules
// independently of the program.
#include <algorithm>
#include <string>
#include <vector>

#include "converters/flyback_rig.h"

namespace av::test::flyback_tests {
namespace {

struct LimitCase {
  const char* what;
  FlybackInputs in;
  std::vector<std::string> answers;
  std::vector<double> isec_pk, esr_max, cout;
  double rc, cc;
  double r1;  // 0: fixed-voltage chip, no divider
  bool snubber;
  double vsw_off, vclamp, rs, cs, p_rs;
  std::vector<std::string> rows, misc_rows;
};

const std::vector<std::string> kOneOutputRows = {"Rc", "Cc",   "Cout1", "ESRmax1",
                                                 "Lp", "Mode", "N1",    "Lp leakage"};
const std::vector<std::string> kOneOutputMisc = {"Mode", "ESRmax1", "Lp leakage"};

const LimitCase kCases[] = {
    {"the example",
     {},
     kContinuous,
     {1.88081254406},
     {0.0265842548519},
     {0.000697192411223},
     990.24780445,
     3.36903683941e-07,
     6097.1659919,
     false,
     24.9107142857,
     0,
     0,
     0,
     0,
     kOneOutputRows,
     kOneOutputMisc},
    // A leakage of 5 % of 61 uH is 3.05 uH: the clamp follows from it alone.
    {"the example with 5 % leakage",
     {},
     {"Y", "C", "5"},
     {1.88081254406},
     {0.0265842548519},
     {0.000697192411223},
     990.24780445,
     3.36903683941e-07,
     6097.1659919,
     true,
     24.9107142857,
     32.4107142857,
     789.294914115,
     3.94067100176e-08,
     0.441181428419,
     {"Rc", "Cc", "Cout1", "ESRmax1", "Lp", "Mode", "N1", "Lp leakage", "Rs", "Cs"},
     kOneOutputMisc},
    {"the example, discontinuous",
     {},
     {"Y", "D", "0"},
     {3.67024137427},
     {0.0136230822176},
     {0.000888859626155},
     1228.61330004,
     2.2e-07,  // Cc at its floor
     6097.1659919,
     true,
     30.3773584906,
     37.8773584906,
     5283.61836953,
     8.2646678362e-09,
     0.110176282051,
     {"Rc", "Cc", "Cout1", "ESRmax1", "Lp", "Mode", "N1", "Lp leakage", "Rs", "Cs"},
     kOneOutputMisc},
    // The -12 chip: no divider. The switch stands off 42.1 V: a clamp.
    {"two outputs from 18-36 V",
     two_outputs(),
     kContinuous,
     {0.602911303389, 0.529172798702},
     {0.199034251515, 0.0944870940506},
     {0.00011921124424, 9.53689953923e-05},
     770.887431386,
     4.4680963395e-07,
     0,
     true,
     42.1274509804,
     49.6274509804,
     6914.31243685,
     6.2718809621e-09,
     0.112397621638,
     {"Rc", "Cc", "Cout1", "Cout2", "ESRmax1", "ESRmax2", "Lp", "Mode", "N1", "N2", "Lp leakage",
      "Rs", "Cs"},
     {"Mode", "ESRmax1", "ESRmax2", "Lp leakage"}},
    {"three outputs",
     three_outputs(),
     kContinuous,
     {1.11526682064, 0.330280936889, 0.330280936889},
     {0.0448323209069, 0.363327054629, 0.363327054629},
     {0.000502120870149, 4.18434058457e-05, 4.18434058457e-05},
     1393.40915018,
     2.37893326894e-07,
     6097.1659919,
     false,
     24.6218487395,
     0,
     0,
     0,
     0,
     {"Rc", "Cc", "Cout1", "Cout2", "Cout3", "ESRmax1", "ESRmax2", "ESRmax3", "Lp", "Mode", "N1",
      "N2", "N3", "Lp leakage"},
     {"Mode", "ESRmax1", "ESRmax2", "ESRmax3", "Lp leakage"}},
};

TEST(FlybackLimits, ChooseCompGivesTheLimitValues) {
  for (const LimitCase& c : kCases) {
    FlybackRig rig(c.in);
    ASSERT_NO_FATAL_FAILURE(rig.limits(c.in, c.answers)) << c.what;
    const FlybackConverter& f = rig.f;
    for (int i = 0; i < f.outputs; ++i) {
      const std::string k = std::to_string(i + 1);
      EXPECT_NEAR(f.isec_pk[i] / c.isec_pk[i], 1, 1e-10) << c.what << " " << k;
      EXPECT_NEAR(f.esr_max[i] / c.esr_max[i], 1, 1e-10) << c.what << " " << k;
      EXPECT_NEAR(f.cout_min[i] / c.cout[i], 1, 1e-10) << c.what << " " << k;
      EXPECT_DOUBLE_EQ(get_real(*f.limits, "Cout" + k), f.cout_min[i]) << c.what;
      EXPECT_DOUBLE_EQ(get_real(*f.limits, "ESRmax" + k), f.esr_max[i]) << c.what;
      EXPECT_DOUBLE_EQ(get_real(*f.misc, "ESRmax" + k), f.esr_max[i]) << c.what;
      EXPECT_DOUBLE_EQ(get_real(*f.limits, "N" + k), f.n[i]) << c.what;
    }
    EXPECT_NEAR(f.rc / c.rc, 1, 1e-10) << c.what;
    EXPECT_NEAR(f.cc / c.cc, 1, 1e-10) << c.what;
    EXPECT_DOUBLE_EQ(get_real(*f.limits, "Rc"), f.rc) << c.what;
    EXPECT_DOUBLE_EQ(get_real(*f.limits, "Cc"), f.cc) << c.what;
    EXPECT_DOUBLE_EQ(get_real(*f.limits, "Lp"), f.lp) << c.what;
    EXPECT_DOUBLE_EQ(get_real(*f.limits, "Lp leakage"), f.lleak) << c.what;
    EXPECT_DOUBLE_EQ(get_real(*f.misc, "Lp leakage"), f.lleak) << c.what;
    EXPECT_DOUBLE_EQ(f.cin, 47e-6) << c.what;
    EXPECT_DOUBLE_EQ(f.cin2, 1e-6) << c.what;
    if (c.r1 != 0) {
      EXPECT_NEAR(f.r1, c.r1, 1e-6) << c.what;
      EXPECT_DOUBLE_EQ(f.r2, 2000) << c.what;
    } else {
      EXPECT_EQ(f.suffix, Suffix12) << c.what;
    }
    EXPECT_EQ(f.snubber_needed(), c.snubber) << c.what;
    EXPECT_NEAR(f.vsw_off, c.vsw_off, 1e-9) << c.what;
    if (c.snubber) {
      EXPECT_NEAR(f.vclamp, c.vclamp, 1e-9) << c.what;
      EXPECT_NEAR(f.rs / c.rs, 1, 1e-10) << c.what;
      EXPECT_NEAR(f.cs / c.cs, 1, 1e-10) << c.what;
      EXPECT_NEAR(f.p_rs / c.p_rs, 1, 1e-10) << c.what;
      EXPECT_DOUBLE_EQ(get_real(*f.limits, "Rs"), f.rs) << c.what;
      EXPECT_DOUBLE_EQ(get_real(*f.limits, "Cs"), f.cs) << c.what;
    } else {
      EXPECT_EQ(f.rs, 0) << c.what;
      EXPECT_EQ(f.cs, 0) << c.what;
      EXPECT_EQ(f.vclamp, 0) << c.what;
    }
    EXPECT_EQ(names(*f.limits), c.rows) << c.what;
    EXPECT_EQ(names(*f.misc), c.misc_rows) << c.what;
  }
}

TEST(FlybackLimits, RowsCarryTheirUnitsChecksRelationsAndHelp) {
  FlybackRig rig;
  ASSERT_NO_FATAL_FAILURE(rig.limits({}, {"Y", "C", "5"}));
  const RowForm limit_rows[] = {
      {"Rc", "Ohm", appfunction::af_pos, '<', "Nominal compensation resistor value"},
      {"Cc", "F", appfunction::af_pos, '>', "Nominal compensation capacitor value"},
      {"Cout1", "F", appfunction::af_pos, '>', "Minimum output capacitor value"},
      {"ESRmax1", "Ohm", appfunction::af_pos, '<',
       "Maximum equivalent series resistance of output capacitor"},
      {"Lp", "H", appfunction::af_false, '>', "Transformer primary inductance"},
      {"N1", "", appfunction::af_false, '=',
       "Nominal transformer turns ratio for corresponding output"},
      {"Lp leakage", "H", appfunction::af_pos, '=', ""},
      {"Rs", "Ohm", appfunction::af_pos, '<', "Nominal snubber resistor value"},
      {"Cs", "F", appfunction::af_pos, '>', "Nominal snubber capacitor value"},
  };
  for (const RowForm& f : limit_rows) expect_row_form(*rig.f.limits, f);
  expect_row_form(*rig.f.misc, {"ESRmax1", "Ohms", appfunction::af_pos, '=', ""});
  expect_row_form(*rig.f.misc, {"Lp leakage", "H", appfunction::af_pos, '=', ""});
  for (const ParamList* list : {rig.f.limits.get(), rig.f.misc.get()}) {
    const Param* mode = row(*list, "Mode");
    ASSERT_NE(mode->boolean(), nullptr);
    EXPECT_EQ(mode->boolean()->letters, "CD");
    EXPECT_EQ(mode->boolean()->current, 'C');
    EXPECT_EQ(mode->boolean()->text1, "Continuous");
    EXPECT_EQ(mode->boolean()->text2, "Discontinuous");
    EXPECT_EQ(mode->relation, '=');
    EXPECT_EQ(mode->help, "Continuous vs. discontinuous mode of operation");
  }
}

TEST(FlybackLimits, ADiscontinuousDesignShowsModeDAndAnUpperBoundOnLp) {
  FlybackRig rig;
  ASSERT_NO_FATAL_FAILURE(rig.limits({}, {"Y", "D", "0"}));
  EXPECT_EQ(row(*rig.f.limits, "Mode")->boolean()->current, 'D');
  EXPECT_EQ(row(*rig.f.misc, "Mode")->boolean()->current, 'D');
  EXPECT_EQ(row(*rig.f.limits, "Lp")->relation, '<');
}

TEST(FlybackLimits, TheStabilityRuleTightensTheEsrLimitsWhenItIsTheStricter) {
  // With twenty times the example's primary current the output capacitance
  // the loop needs is 27.1 mF referred to the primary; the stability rule
  // then allows 0.515 of the ESR the ripple does.
  FlybackRig rig;
  ASSERT_TRUE(rig.magnetics({}, kContinuous));
  rig.f.ieq *= 20;
  rig.f.choose_comp();
  const FlybackConverter& f = rig.f;
  EXPECT_NEAR(f.esr_max[0] / 0.0136826736335, 1, 1e-10);
  EXPECT_NEAR(f.rc / 1923.96608333, 1, 1e-10);
  EXPECT_NEAR(f.cout_min[0] / 0.0215945953193, 1, 1e-10);
  EXPECT_NEAR(f.cc / 2.76433791951e-06, 1, 1e-10);
  // One Rc and one Cc, with the tightened values.
  const std::vector<std::string> rows = names(*f.limits);
  EXPECT_EQ(std::count(rows.begin(), rows.end(), "Rc"), 1);
  EXPECT_EQ(std::count(rows.begin(), rows.end(), "Cc"), 1);
  EXPECT_DOUBLE_EQ(get_real(*f.limits, "Rc"), f.rc);
  EXPECT_DOUBLE_EQ(get_real(*f.limits, "Cc"), f.cc);
  EXPECT_DOUBLE_EQ(get_real(*f.limits, "ESRmax1"), f.esr_max[0]);
  // Without the extra current the rule allows 8.2 times the ripple's ESR:
  // the limit stays the ripple's (as in the cases above).
  FlybackRig plain;
  ASSERT_NO_FATAL_FAILURE(plain.limits({}));
  EXPECT_NEAR(plain.f.esr_max[0] / (0.05 / 1.88081254406), 1, 1e-10);
}

TEST(FlybackLimits, InputsBeyondAnyRealDesignAreRefusedBeforeTheLimits) {
  // A load of 1e-300 A makes the primary inductance 1e295 H and leaves no
  // compensation capacitor that can be written down.
  FlybackRig rig;
  EXPECT_FALSE(rig.magnetics({10, 20, 50, 0, {{5, 1e-300}}}, kContinuous));
  EXPECT_EQ(rig.notices(),
            std::vector<std::string>{"No limit values can be computed for these inputs."});
  // A typed leakage of 1e308 H leaves no snubber capacitor.
  FlybackRig leaky;
  EXPECT_FALSE(leaky.magnetics({}, {"N", "100u", "0.5", "1e308"}));
  EXPECT_EQ(leaky.notices(),
            std::vector<std::string>{"No limit values can be computed for these inputs."});
}

}  // namespace
}  // namespace av::test::flyback_tests
