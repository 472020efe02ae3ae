// The buck's inputs, input limits, inductor design, operating mode and the
// switch check with its chip choice. Expected values are worked out by hand
// from the converter formulas (f = 52 kHz, switch drop 1.1 V).
#include "converters/buck_rig.h"

namespace av::test {
namespace {

TEST(BuckInputs, ConstructorAddsTheBuckInputsAfterTheCommonOnes) {
  BuckRig rig;
  buck& b = rig.b;
  EXPECT_EQ(b.topology_name, "Buck");
  EXPECT_EQ(b.chip, VR6610);
  EXPECT_EQ(b.package, PackageT);
  EXPECT_EQ(b.suffix, SuffixADJ);
  EXPECT_EQ(names(*b.inputs), (std::vector<std::string>{"Vinmin", "Vinmax", "Tamax", "Tamin",
                                                        "Vout", "Ilmax", "Diode"}));
  Param* vout = row(*b.inputs, "Vout");
  EXPECT_EQ(vout->real()->unit, "V");
  EXPECT_EQ(vout->real()->check, appfunction::af_pos);
  EXPECT_EQ(vout->help, "Nominal output voltage");
  Param* ilmax = row(*b.inputs, "Ilmax");
  EXPECT_EQ(ilmax->real()->unit, "A");
  EXPECT_EQ(ilmax->real()->check, appfunction::af_pos);
  EXPECT_EQ(ilmax->help, "Maximum load current");
  Param* diode = row(*b.inputs, "Diode");
  ASSERT_NE(diode->boolean(), nullptr);
  EXPECT_EQ(diode->boolean()->letters, "SF");
  EXPECT_EQ(diode->boolean()->current, 'S');
  EXPECT_EQ(diode->boolean()->text1, "Schottky");
  EXPECT_EQ(diode->boolean()->text2, "Fast");
  EXPECT_EQ(diode->help, "Rectifier diode type: Schottky (type S) or Fast (type F)");
  // The cursor walks on from Tamin into the buck's own inputs.
  Param* tamin = row(*b.inputs, "Tamin");
  EXPECT_EQ(tamin->down, vout);
  EXPECT_EQ(vout->up, tamin);
  EXPECT_EQ(vout->down, ilmax);
  EXPECT_EQ(ilmax->down, diode);
  EXPECT_EQ(vout->x, tamin->x);
  EXPECT_EQ(vout->y, tamin->y + 1);
}

TEST(BuckInputs, OutputVoltagePicksTheChipSuffix) {
  struct Case {
    double vout;
    int suffix;
  } cases[] = {{5, Suffix5},   {5.000000001, Suffix5},  {5.0000001, SuffixADJ}, {12, Suffix12},
               {15, Suffix15}, {14.9999999, SuffixADJ}, {3.3, SuffixADJ},       {1.235, SuffixADJ}};
  for (const Case& c : cases) {
    BuckRig rig;
    rig.enter({.vinmin = 18, .vinmax = 30, .vout = c.vout});
    EXPECT_EQ(rig.b.suffix, c.suffix) << c.vout;
    EXPECT_DOUBLE_EQ(rig.b.vout, c.vout);
  }
}

TEST(BuckInputs, CopiesTheInputsAndTheDiodeDrop) {
  BuckRig rig;
  rig.enter({.vinmin = 8,
             .vinmax = 24,
             .vout = 3.3,
             .ilmax = 2,
             .fast = true,
             .tamax = 85,
             .tamin = -20});
  buck& b = rig.b;
  EXPECT_DOUBLE_EQ(b.vinmin, 8);
  EXPECT_DOUBLE_EQ(b.vinmax, 24);
  EXPECT_DOUBLE_EQ(b.vout, 3.3);
  EXPECT_DOUBLE_EQ(b.ilmax, 2);
  EXPECT_DOUBLE_EQ(b.tamax, 85);
  EXPECT_DOUBLE_EQ(b.tamin, -20);
  EXPECT_EQ(b.diode_fast, 1);
  EXPECT_DOUBLE_EQ(b.vd, 0.8);
  rig.enter({});
  EXPECT_EQ(b.diode_fast, 0);
  EXPECT_DOUBLE_EQ(b.vd, 0.5);
}

TEST(BuckInputs, TemperatureRangePicksTheChipAgainOnEveryPass) {
  struct Case {
    double tamin, tamax;
    int chip, package;
  } cases[] = {{-40, 125, VR6610, PackageT},
               {-40.5, 25, VR4410, PackageK},
               {0, 125.5, VR4410, PackageK},
               {-55, 150, VR4410, PackageK}};
  for (const Case& c : cases) {
    BuckRig rig;
    // A chip moved by an earlier switch check does not survive.
    rig.b.chip = VR6630;
    rig.b.package = PackageN;
    rig.enter({.tamax = c.tamax, .tamin = c.tamin});
    EXPECT_EQ(rig.b.chip, c.chip) << c.tamin << " " << c.tamax;
    EXPECT_EQ(rig.b.package, c.package) << c.tamin << " " << c.tamax;
  }
}

// --- input limits ---

struct LimitCase {
  const char* what;
  BuckInputs in;
  bool high_voltage;
  bool ok;
  std::vector<std::string> messages;
};

TEST(BuckInputLimits, EachFailingCheckShowsItsMessageInOrder) {
  // clang-format off
  const LimitCase cases[] = {
      {"worked example", {}, false, true, {}},
      {"Vinmin below 7 V", {.vinmin = 6.9, .vinmax = 20, .vout = 3.3}, false, false,
       {"Vinmin must be >= 7V"}},
      {"Vinmin of 7 V", {.vinmin = 7, .vinmax = 20, .vout = 3.3}, false, true, {}},
      {"40 V without the option", {.vinmin = 10, .vinmax = 40}, false, true, {}},
      {"40.1 V without the option", {.vinmin = 10, .vinmax = 40.1}, false, false,
       {"Vinmax must be <= 40V"}},
      {"60 V with the option", {.vinmin = 10, .vinmax = 60}, true, true, {}},
      {"60.1 V with the option", {.vinmin = 10, .vinmax = 60.1, .vout = 6}, true, false,
       {"Vinmax must be <= 60V"}},
      {"Ilmax above 3.5 A", {.ilmax = 3.51}, false, false, {"Ilmax must be <= 3.5A"}},
      {"Ilmax of 3.5 A", {.ilmax = 3.5}, false, true, {}},
      {"Ilmax of 0", {.ilmax = 0}, false, false, {"Ilmax must be > 0"}},
      {"Vout too close to Vinmin", {.vinmin = 7, .vinmax = 20, .vout = 5.01}, false, false,
       {"Vout must be <= Vinmin - 2V"}},
      // 24 - 1 > 11 * (1.5 + 0.5) = 22
      {"step-down ratio too large", {.vinmin = 10, .vinmax = 24, .vout = 1.5}, false, false,
       {"Vinmax - 1 MUST BE <= 11*(Vout + Vd)"}},
      // 23 - 1 = 11 * (1.5 + 0.5): the limit itself passes
      {"step-down ratio at its limit", {.vinmin = 10, .vinmax = 23, .vout = 1.5}, false, true, {}},
      // the fast diode's 0.8 V widens the ratio: 24 - 1 <= 11 * 2.3
      {"fast diode widens the ratio", {.vinmin = 10, .vinmax = 24, .vout = 1.5, .fast = true},
       false, true, {}},
      {"Vout below the reference", {.vinmin = 8, .vinmax = 12, .vout = 1.2}, false, false,
       {"Vout must be >= 1.235v"}},
      {"several failures",
       {.vinmin = 6, .vinmax = 20, .vout = 5, .ilmax = 0},
       false,
       false,
       {"Vinmin must be >= 7V", "Ilmax must be > 0", "Vout must be <= Vinmin - 2V"}},
      {"the common checks come first",
       {.vinmin = 20, .vinmax = 20, .vout = 5, .ilmax = 4},
       false,
       false,
       {"Vinmin must be < Vinmax", "Ilmax must be <= 3.5A"}},
  };
  // clang-format on
  for (const LimitCase& c : cases) {
    BuckRig rig;
    rig.engineer.high_voltage = c.high_voltage;
    rig.enter(c.in);
    rig.notices();
    EXPECT_EQ(rig.b.check_inputs(), c.ok) << c.what;
    EXPECT_EQ(rig.notices(), c.messages) << c.what;
  }
}

TEST(BuckInputLimits, HighVoltagePartAboveFortyVoltsOnlyWithTheOption) {
  struct Case {
    bool option;
    double vinmax;
    int hv_before, hv_after;
  } cases[] = {
      {true, 40, 1, 0},  // the option decides afresh on every check
      {true, 40.1, 0, 1}, {true, 60, 0, 1},
      {false, 50, 1, 1},  // without the option the field is left alone
      {false, 30, 0, 0},
  };
  for (const Case& c : cases) {
    BuckRig rig;
    rig.engineer.high_voltage = c.option;
    rig.enter({.vinmin = 10, .vinmax = c.vinmax});
    rig.b.hv_option = c.hv_before;
    rig.b.check_inputs();
    EXPECT_EQ(rig.b.hv_option, c.hv_after) << c.option << " " << c.vinmax;
  }
}

// --- inductor, mode and switch ---

struct SwitchCase {
  const char* what;
  BuckInputs in;
  double inductance;  // H, rounded to whole microhenries
  double duty;
  int continuous;
  double peak;  // A
  int chip, package;
  double iswlimit;
  bool ok;
};

TEST(BuckSwitch, StandardInductorWorkedExampleAndItsNeighbours) {
  // clang-format off
  const SwitchCase cases[] = {
      // ripple 0.3 A; L = 15 * 5 / (0.3 * 52000 * 20) = 240.38 uH -> 240 uH;
      // D = 5.5 / 19.4; ripple from 240 uH 0.30048 A; peak 1 + 0.15024
      {"worked example", {}, 240e-6, 0.28350515, 1, 1.15024038, VR6610, PackageT, 1.3, true},
      // ripple 0.36 A, L 200.32 -> 200 uH, ripple 0.36058, peak 1.38029 > 1.3
      {"1.2 A moves to the VR6630", {.ilmax = 1.2}, 200e-6, 0.28350515, 1, 1.38028846, VR6630,
       PackageT, 3.5, true},
      // ripple 0.24 A, L 300.48 -> 300 uH, ripple 0.24038, peak 0.52019 < 0.65
      {"0.4 A moves to the VR6605 in N", {.ilmax = 0.4}, 300e-6, 0.28350515, 1, 0.52019231, VR6605,
       PackageN, 1.3, true},
      // ripple 1.05 A, L 68.68 -> 69 uH, ripple 1.04515, peak 4.02258 > 3.5
      {"3.5 A exceeds the VR6630", {.ilmax = 3.5}, 69e-6, 0.28350515, 1, 4.02257525, VR6630,
       PackageT, 3.5, false},
      // military part: ripple 0.36 A, peak 1.38029 > 1.3 and the chip stays
      {"VR4410 is never moved", {.ilmax = 1.2, .tamin = -55}, 200e-6, 0.28350515, 1, 1.38028846,
       VR4410, PackageK, 1.3, false},
      // fast diode: D = 5.8 / 19.7; L 240 uH as above
      {"fast diode", {.fast = true}, 240e-6, 0.29441624, 1, 1.15024038, VR6610, PackageT, 1.3,
       true},
  };
  // clang-format on
  for (const SwitchCase& c : cases) {
    BuckRig rig;
    rig.enter(c.in);
    rig.b.check_inputs();
    rig.notices();
    rig.engineer.answers = {"Y"};
    ASSERT_TRUE(rig.b.design_magnetics()) << c.what;
    const bool ok = rig.b.check_switch();
    const buck& b = rig.b;
    EXPECT_EQ(ok, c.ok) << c.what;
    EXPECT_NEAR(b.inductance, c.inductance, 1e-12) << c.what;
    EXPECT_NEAR(b.duty, c.duty, 1e-8) << c.what;
    EXPECT_EQ(b.continuous, c.continuous) << c.what;
    EXPECT_NEAR(get_real(*b.misc, "Peak switch current"), c.peak, 1e-7) << c.what;
    EXPECT_NEAR(b.iswpeak, c.peak, 1e-7) << c.what;
    EXPECT_EQ(b.chip, c.chip) << c.what;
    EXPECT_EQ(b.package, c.package) << c.what;
    EXPECT_DOUBLE_EQ(b.iswlimit, c.iswlimit) << c.what;
    EXPECT_EQ(b.user_inductor, 0) << c.what;
    std::vector<std::string> expected;
    if (!c.ok)
      expected.push_back(c.iswlimit == 1.3 ? "Maximum switch current of 1.3A exceeded."
                                           : "Maximum switch current of 3.5A exceeded.");
    EXPECT_EQ(rig.notices(), expected) << c.what;
  }
}

TEST(BuckSwitch, WorkedExampleRows) {
  BuckRig rig;
  ASSERT_TRUE(rig.design_standard({}));
  const buck& b = rig.b;
  EXPECT_EQ(names(*b.limits), (std::vector<std::string>{"L", "Mode", "Iswpeak"}));
  EXPECT_EQ(names(*b.misc), (std::vector<std::string>{"Mode", "Peak switch current"}));
  Param* l = row(*b.limits, "L");
  EXPECT_EQ(l->relation, '>');
  EXPECT_EQ(l->real()->unit, "H");
  EXPECT_EQ(l->real()->check, appfunction::af_pos);
  EXPECT_EQ(l->help, "Minimum inductor value");
  EXPECT_NEAR(l->real()->value, 240e-6, 1e-12);
  Param* mode = row(*b.limits, "Mode");
  ASSERT_NE(mode->boolean(), nullptr);
  EXPECT_EQ(mode->boolean()->letters, "CD");
  EXPECT_EQ(mode->boolean()->current, 'C');
  EXPECT_EQ(mode->boolean()->text1, "Continuous");
  EXPECT_EQ(mode->boolean()->text2, "Discontinuous");
  EXPECT_EQ(mode->help, "");
  Param* misc_mode = row(*b.misc, "Mode");
  EXPECT_EQ(misc_mode->help, "Continuous vs. discontinuous mode of operation");
  EXPECT_EQ(misc_mode->boolean()->current, 'C');
  Param* iswpeak = row(*b.limits, "Iswpeak");
  EXPECT_EQ(iswpeak->real()->unit, "A");
  EXPECT_EQ(iswpeak->real()->check, appfunction::af_true);
  EXPECT_NEAR(iswpeak->real()->value, 1.15024038, 1e-7);
  Param* peak = row(*b.misc, "Peak switch current");
  EXPECT_EQ(peak->real()->unit, "A");
  EXPECT_EQ(peak->real()->check, appfunction::af_true);
  EXPECT_EQ(peak->help, "");
}

TEST(BuckSwitch, StandardRippleFollowsTheLoadCurrentThresholds) {
  // L = 15 * 5 / (ripple * 52000 * 20), in whole microhenries.
  // clang-format off
  struct Case {
    double ilmax, ripple, inductance;
  } cases[] = {
      {1, 0.3, 240e-6},                // 0.3 * Ilmax above 0.5 A
      {0.5000001, 0.15000003, 481e-6}, // just above 0.5 A: 480.77 uH
      {0.5, 0.25, 288e-6},             // (1 - 0.5) * 0.5: 288.46 uH
      {0.1, 0.09, 801e-6},             // (1 - 0.1) * 0.1: 801.28 uH
      {0.0999, 0.08991, 802e-6},       // 0.9 * Ilmax below 0.1 A: 802.08 uH
  };
  // clang-format on
  for (const Case& c : cases) {
    BuckRig rig;
    rig.enter({.ilmax = c.ilmax});
    rig.engineer.answers = {"y"};
    ASSERT_TRUE(rig.b.design_magnetics());
    EXPECT_NEAR(rig.b.ripple, c.ripple, 1e-12) << c.ilmax;
    EXPECT_NEAR(rig.b.inductance, c.inductance, 1e-12) << c.ilmax;
  }
}

TEST(BuckSwitch, TypedInductanceIsKeptAsTyped) {
  BuckRig rig;
  rig.enter({});
  // 100.4 uH is not rounded; ripple 75 / (100.4e-6 * 1.04e6) = 0.71829 A is
  // below 2 * Ilmax, so the continuous duty 5.5 / 19.4 applies.
  rig.engineer.answers = {"N", "L", "100.4u"};
  ASSERT_TRUE(rig.b.design_magnetics());
  const buck& b = rig.b;
  EXPECT_NEAR(b.inductance, 100.4e-6, 1e-15);
  EXPECT_NEAR(row(*b.limits, "L")->real()->value, 100.4e-6, 1e-15);
  EXPECT_NEAR(b.ripple, 0.71828072, 1e-7);
  EXPECT_NEAR(b.duty, 0.28350515, 1e-8);
  EXPECT_EQ(b.continuous, 1);
  EXPECT_EQ(b.user_inductor, 1);
  EXPECT_EQ(row(*b.limits, "L")->relation, '>');
}

TEST(BuckSwitch, TypedInductanceMustBePositive) {
  BuckRig rig;
  rig.enter({});
  rig.notices();
  rig.engineer.answers = {"n", "l", "-5u", "0", "47u"};
  ASSERT_TRUE(rig.b.design_magnetics());
  EXPECT_EQ(rig.notices(),
            (std::vector<std::string>{"Inductance must be > 0", "Inductance must be > 0"}));
  EXPECT_NEAR(rig.b.inductance, 47e-6, 1e-15);
}

TEST(BuckSwitch, TypedSmallInductanceIsDiscontinuous) {
  BuckRig rig;
  rig.enter({.ilmax = 0.2});
  // ripple 75 / (10e-6 * 1.04e6) = 7.2115 A > 2 * 0.2 A: discontinuous duty
  // 7.2115 * 10e-6 * 52000 / (20 - 5 - 1.1) = 0.26978
  rig.engineer.answers = {"N", "L", "10u"};
  ASSERT_TRUE(rig.b.design_magnetics());
  EXPECT_NEAR(rig.b.ripple, 7.21153846, 1e-7);
  EXPECT_NEAR(rig.b.duty, 0.26978417, 1e-8);
  // 10e-6 * 52000 * 0.2 / 5 = 0.0208 < (1 - 0.26978) / 2
  EXPECT_EQ(rig.b.continuous, 0);
  EXPECT_EQ(row(*rig.b.limits, "L")->relation, '<');
}

TEST(BuckSwitch, TypedRippleCurrentIsAskedUntilInRange) {
  BuckRig rig;
  rig.enter({.ilmax = 0.2});
  rig.notices();
  rig.engineer.answers = {"n", "i", "4", "0", "-1", "1"};
  ASSERT_TRUE(rig.b.design_magnetics());
  EXPECT_EQ(rig.notices(),
            (std::vector<std::string>{"Ripple current must be <= 3.5A",
                                      "Ripple current must be > 0", "Ripple current must be > 0"}));
  const buck& b = rig.b;
  // 1 A > 2 * 0.2 A: L = 2 * 0.2 * 5 * 15 / (1 * 52000 * 20) = 28.85 uH -> 29 uH,
  // D = 1 * 29e-6 * 52000 / 13.9
  EXPECT_DOUBLE_EQ(b.ripple, 1);
  EXPECT_NEAR(b.inductance, 29e-6, 1e-12);
  EXPECT_NEAR(b.duty, 0.10848921, 1e-8);
  EXPECT_EQ(b.continuous, 0);
  EXPECT_EQ(b.user_inductor, 1);
  EXPECT_EQ(row(*b.limits, "L")->relation, '<');
  EXPECT_EQ(row(*b.limits, "Mode")->boolean()->current, 'D');
  EXPECT_EQ(row(*b.misc, "Mode")->boolean()->current, 'D');

  // The switch check: peak sqrt(2 * 5 * 15 * 0.2 / (29e-6 * 52000 * 20)),
  // no Iswpeak row, the continuous duty written over the discontinuous one.
  ASSERT_TRUE(rig.b.check_switch());
  EXPECT_NEAR(b.ripple, 0.99734395, 1e-7);
  EXPECT_NEAR(get_real(*b.misc, "Peak switch current"), 0.99734395, 1e-7);
  EXPECT_EQ(b.limits->find("Iswpeak"), nullptr);
  EXPECT_NEAR(b.duty, 0.28350515, 1e-8);
  EXPECT_EQ(b.chip, VR6610);
}

TEST(BuckSwitch, TypedRippleCurrentContinuous) {
  BuckRig rig;
  rig.enter({});
  // 0.5 A <= 2 * 1 A: L = 75 / (0.5 * 1.04e6) = 144.23 uH -> 144 uH
  rig.engineer.answers = {"N", "I", "500m"};
  ASSERT_TRUE(rig.b.design_magnetics());
  EXPECT_NEAR(rig.b.inductance, 144e-6, 1e-12);
  EXPECT_NEAR(rig.b.duty, 0.28350515, 1e-8);
  EXPECT_EQ(rig.b.continuous, 1);
  EXPECT_EQ(rig.b.user_inductor, 1);
}

}  // namespace
}  // namespace av::test
