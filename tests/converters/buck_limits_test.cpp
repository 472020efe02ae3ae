// The buck's limit values: output capacitance, ESR window, ripple estimate,
// feedback divider and input capacitance. Expected values come from a short
// script evaluating the design formulas independently of the program.
#include <deque>
#include <string>
#include <vector>

#include "converters/buck_rig.h"

namespace av::test {
namespace {

struct LimitsCase {
  const char* what;
  BuckInputs in;
  std::deque<std::string> inductor_answers;  // answers to the inductor questions
  int chip;
  int continuous;
  double gain;
  double cout, esr_max, esr_min, est_vin, est_current, vripple;
  double r1;  // 0: fixed-voltage chip, no divider
  double cin;
  std::vector<std::string> limit_rows;
};

const std::vector<std::string> kContinuousFixed = {"L",      "Mode",   "Iswpeak", "Cout",
                                                   "ESRmax", "ESRmin", "Cin"};
const std::vector<std::string> kContinuousAdj = {"L",      "Mode", "Iswpeak", "Cout", "ESRmax",
                                                 "ESRmin", "R2",   "R1",      "Cin"};

// clang-format off
const LimitsCase kCases[] = {
    // k = exp(-2.302 (0.55 - 0.28351)) = 0.54147; Cout from the formula
    // 128.0 uF is raised to the 330 uF floor; w = 46401 rad/s.
    {"worked example", {}, {"Y"}, VR6610, 1, 51, 330e-6, 0.13061367, 0.06530684, 10, 0.80128205,
     0.10465839, 0, 47e-6, kContinuousFixed},
    {"1.2 A on the VR6630", {.ilmax = 1.2}, {"Y"}, VR6630, 1, 51, 330e-6, 0.11923342, 0.05961671,
     10, 0.96153846, 0.11464752, 0, 100e-6, kContinuousFixed},
    {"0.4 A on the VR6605", {.ilmax = 0.4}, {"Y"}, VR6605, 1, 51, 330e-6, 0.14603053, 0.07301526,
     10, 0.64102564, 0.09360931, 0, 22e-6, kContinuousFixed},
    // -ADJ: R1 = (3.3 / 1.235 - 1) * 2000
    {"3.3 V adjustable", {.vout = 3.3}, {"Y"}, VR6610, 1, 51, 330e-6, 0.10079638, 0.05039819, 6.6,
     0.71707953, 0.07227902, 3344.12955466, 47e-6, kContinuousAdj},
    // -12: G = 74, est_vin = 2 * 12 = 24 <= 30
    {"12 V fixed", {.vinmin = 15, .vinmax = 30, .vout = 12}, {"Y"}, VR6610, 1, 74, 330e-6,
     0.16166603, 0.08083301, 24, 0.99900100, 0.16150452, 0, 47e-6, kContinuousFixed},
    // A typed 30 uH: the formula gives 1268 uF, above the floor.
    {"small typed inductor", {.vout = 3.3}, {"N", "L", "30u"}, VR6630, 1, 51, 1.26790904e-3, 0.0211705352,
     0.0105852676, 6.6, 4.23076923, 0.08956765, 3344.12955466, 100e-6, kContinuousAdj},
    // D = 8.5 / 11.4 >= 0.55 gives k = 1; est_vin = Vinmax as 2 * 8 > 12.
    {"high duty cycle", {.vinmin = 10, .vinmax = 12, .vout = 8}, {"N", "L", "20u"}, VR6630, 1, 51,
     1.06362439e-3, 0.0252366466, 0.0126183233, 12, 5.76923077, 0.14559604, 10955.46558704, 100e-6,
     kContinuousAdj},
    // Discontinuous: 29 uH at 0.2 A; m = 0.10027, k = 0.21192, v = 0.099734.
    {"discontinuous", {.ilmax = 0.2}, {"N", "I", "1"}, VR6610, 0, 51, 4.23741637e-4, 0.05007912, 0, 0,
     1.28756551, 0.06448015, 0, 47e-6, {"L", "Mode", "Cout", "ESRmax", "Cin"}},
};
// clang-format on

TEST(BuckLimits, ChooseCompGivesTheLimitValues) {
  for (const LimitsCase& c : kCases) {
    BuckRig rig;
    rig.enter(c.in);
    ASSERT_TRUE(rig.b.check_inputs()) << c.what;
    rig.engineer.answers = c.inductor_answers;
    ASSERT_TRUE(rig.b.design_magnetics()) << c.what;
    ASSERT_TRUE(rig.b.check_switch()) << c.what;
    rig.b.choose_comp();
    const buck& b = rig.b;
    EXPECT_EQ(b.chip, c.chip) << c.what;
    EXPECT_EQ(b.continuous, c.continuous) << c.what;
    EXPECT_DOUBLE_EQ(b.gain_factor, c.gain) << c.what;
    EXPECT_NEAR(b.cout_min / c.cout, 1, 1e-7) << c.what;
    EXPECT_NEAR(b.esr_max / c.esr_max, 1, 1e-7) << c.what;
    EXPECT_NEAR(b.esr_min, c.esr_min, 1e-8) << c.what;
    EXPECT_NEAR(b.est_vin, c.est_vin, 1e-12) << c.what;
    EXPECT_NEAR(b.est_current / c.est_current, 1, 1e-7) << c.what;
    EXPECT_NEAR(b.vripple / c.vripple, 1, 1e-6) << c.what;
    EXPECT_NEAR(b.cin_min, c.cin, 1e-15) << c.what;
    EXPECT_EQ(names(*b.limits), c.limit_rows) << c.what;
    EXPECT_EQ(names(*b.misc),
              (std::vector<std::string>{"Mode", "Peak switch current", "ESRmax", "ESRmin"}))
        << c.what;

    // The rows hold the same numbers, with their units, checks and relations.
    EXPECT_NEAR(get_real(*b.limits, "Cout"), b.cout_min, 1e-15) << c.what;
    EXPECT_NEAR(get_real(*b.limits, "ESRmax"), b.esr_max, 1e-12) << c.what;
    EXPECT_NEAR(get_real(*b.misc, "ESRmax"), b.esr_max, 1e-12) << c.what;
    EXPECT_NEAR(get_real(*b.misc, "ESRmin"), b.esr_min, 1e-12) << c.what;
    EXPECT_NEAR(get_real(*b.limits, "Cin"), c.cin, 1e-15) << c.what;
    if (c.continuous) {
      Param* esr_min = row(*b.limits, "ESRmin");
      EXPECT_NEAR(esr_min->real()->value, b.esr_min, 1e-12) << c.what;
      EXPECT_EQ(esr_min->relation, '>') << c.what;
      EXPECT_EQ(esr_min->real()->unit, "Ohm") << c.what;
      EXPECT_EQ(esr_min->help, "Maximum equivalent series resistance of output capacitor");
    }
    if (c.r1 != 0) {
      EXPECT_NEAR(b.r1, c.r1, 1e-6) << c.what;
      EXPECT_DOUBLE_EQ(b.r2, 2000) << c.what;
      Param* r1 = row(*b.limits, "R1");
      Param* r2 = row(*b.limits, "R2");
      EXPECT_NEAR(r1->real()->value, c.r1, 1e-6) << c.what;
      EXPECT_EQ(r1->real()->check, appfunction::af_false) << c.what;
      EXPECT_EQ(r1->help, "Upper resistor of the feedback resistive divider");
      EXPECT_DOUBLE_EQ(r2->real()->value, 2000) << c.what;
      EXPECT_EQ(r2->real()->check, appfunction::af_pos) << c.what;
      EXPECT_EQ(r2->help, "Lower resistor of the feedback resistive divider");
      EXPECT_EQ(r1->relation, '=');
      EXPECT_EQ(r2->relation, '=');
    }
  }
}

TEST(BuckLimits, RowsCarryTheirUnitsChecksRelationsAndHelp) {
  BuckRig rig;
  ASSERT_TRUE(rig.design_standard({}));
  rig.b.choose_comp();
  struct Row {
    const ParamList* list;
    const char* name;
    const char* unit;
    appfunction check;
    char relation;
    const char* help;
  };
  const buck& b = rig.b;
  const Row rows[] = {
      {b.limits.get(), "Cout", "F", appfunction::af_pos, '>', "Minimum output capacitor value"},
      {b.limits.get(), "ESRmax", "Ohm", appfunction::af_pos, '<',
       "Maximum equivalent series resistance of output capacitor"},
      {b.limits.get(), "ESRmin", "Ohm", appfunction::af_pos, '>',
       "Maximum equivalent series resistance of output capacitor"},
      {b.limits.get(), "Cin", "F", appfunction::af_pos, '>',
       "Input decoupling capacitor -- put close to inductor"},
      {b.misc.get(), "ESRmax", "Ohms", appfunction::af_pos, '=', ""},
      {b.misc.get(), "ESRmin", "Ohms", appfunction::af_pos, '=', ""},
  };
  for (const Row& r : rows) {
    Param* p = row(*r.list, r.name);
    ASSERT_NE(p->real(), nullptr) << r.name;
    EXPECT_EQ(p->real()->unit, r.unit) << r.name;
    EXPECT_EQ(p->real()->check, r.check) << r.name;
    EXPECT_EQ(p->relation, r.relation) << r.name;
    EXPECT_EQ(p->help, r.help) << r.name;
  }
}

TEST(BuckLimits, DiscontinuousShowsZeroMinimumEsrOnlyInMisc) {
  BuckRig rig;
  rig.enter({.ilmax = 0.2});
  rig.engineer.answers = {"N", "I", "1"};
  ASSERT_TRUE(rig.b.design_magnetics());
  ASSERT_TRUE(rig.b.check_switch());
  rig.b.choose_comp();
  EXPECT_EQ(rig.b.limits->find("ESRmin"), nullptr);
  EXPECT_EQ(get_real(*rig.b.misc, "ESRmin"), 0);
}

TEST(BuckLimits, ImpossibleChipIsReportedAndLeavesCinAlone) {
  BuckRig rig;
  ASSERT_TRUE(rig.design_standard({}));
  rig.b.chip = VR6650;  // not a buck regulator
  rig.b.cin_min = 33e-6;
  rig.notices();
  rig.b.choose_comp();
  EXPECT_EQ(rig.notices(), std::vector<std::string>{"Illegal chip type in choose_comp."});
  EXPECT_DOUBLE_EQ(rig.b.cin_min, 33e-6);
  EXPECT_DOUBLE_EQ(get_real(*rig.b.limits, "Cin"), 33e-6);
}

}  // namespace
}  // namespace av::test
