// Complex arithmetic of the loop models, the crossover search and the
// stability verdict.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "converters/core_fake_topology.h"
#include "converters/stability.h"

namespace av::test::core {
namespace {

constexpr double kPi = 3.14159265358979323846;

// k / (j w): magnitude k / w, phase -90 degrees; crosses unity at w = k.
Complex integrator(double k, double w) { return {0, -k / w}; }

// Magnitude k / w at a fixed phase angle (radians).
Complex at_phase(double k, double w, double phase) {
  return {k / w * std::cos(phase), k / w * std::sin(phase)};
}

TEST(CoreComplex, ArithmeticOnKnownValues) {
  const Complex p = complex_mul(complex_new(1, 2), complex_new(3, 4));
  EXPECT_DOUBLE_EQ(p.re, -5);
  EXPECT_DOUBLE_EQ(p.im, 10);
  const Complex q = complex_div(complex_new(1, 2), complex_new(3, 4));  // (11 + 2j) / 25
  EXPECT_DOUBLE_EQ(q.re, 0.44);
  EXPECT_DOUBLE_EQ(q.im, 0.08);
  const Complex j = complex_div(complex_new(1, 0), complex_new(0, 1));  // 1/j = -j
  EXPECT_DOUBLE_EQ(j.re, 0);
  EXPECT_DOUBLE_EQ(j.im, -1);
  EXPECT_DOUBLE_EQ(complex_abs(complex_new(3, -4)), 5);
  EXPECT_DOUBLE_EQ(complex_abs(complex_new(0, 0)), 0);
}

TEST(CoreComplex, ArgumentInEveryQuadrantAndOnTheAxes) {
  struct Case {
    double re, im, arg;
  };
  const Case cases[] = {
      {1, 1, kPi / 4},
      {-1, 1, 3 * kPi / 4},
      {-1, -1, -3 * kPi / 4},
      {1, -1, -kPi / 4},
      {2, 0, 0},
      {-2, 0, kPi},
      {0, 3, kPi / 2},
      {0, -3, -kPi / 2},
      {0, 0, kPi / 2},  // the origin counts as +90
      {-1, -1e-12, -kPi + 1e-12},
  };
  for (const Case& c : cases)
    EXPECT_NEAR(complex_arg(complex_new(c.re, c.im)), c.arg, 1e-12) << c.re << " " << c.im;
}

// ---------------------------------------------------------------------------
// find_crossover

TEST(CoreCrossover, FindsTheUnityGainFrequencyOfKnownLoops) {
  // Integrators k/(jw) cross at w = k; the last one lies between the last two
  // doublings of the sweep, past 52 kHz, and is still found.
  for (double k : {3.0, 1000.0, 2 * kPi * 10000, 123456.789, 400000.0}) {
    double omega_c = 0;
    int evaluations = 0;
    EXPECT_EQ(find_crossover([k](double w) { return integrator(k, w); }, omega_c, &evaluations),
              CrossoverResult::Found);
    EXPECT_NEAR(omega_c, k, 0.001) << k;
    EXPECT_LT(evaluations, 100) << k;
  }
  // A second-order roll-off 1e8 / (jw)^2 crosses at 1e4 rad/s.
  double omega_c = 0;
  EXPECT_EQ(find_crossover([](double w) { return complex_new(-1e8 / (w * w), 0); }, omega_c),
            CrossoverResult::Found);
  EXPECT_NEAR(omega_c, 1e4, 0.001);
}

TEST(CoreCrossover, UnityGainAtOneRadianPerSecondPassesAndStopsTheSweepAtOnce) {
  double omega_c = 0;
  int evaluations = 0;
  EXPECT_EQ(find_crossover([](double w) { return integrator(1, w); }, omega_c, &evaluations),
            CrossoverResult::Found);
  EXPECT_NEAR(omega_c, 1, 0.001);
  // g(1), g(2), then ten halvings of [1, 2] down to under 0.001.
  EXPECT_EQ(evaluations, 12);
}

TEST(CoreCrossover, GainBelowOneAtOneRadianPerSecond) {
  double omega_c = -7;
  EXPECT_EQ(find_crossover([](double w) { return integrator(0.999, w); }, omega_c),
            CrossoverResult::BelowOneHz);
  EXPECT_EQ(omega_c, -7);
}

TEST(CoreCrossover, GainStillAboveOnePastTheSwitchingFrequencyIsUnstable) {
  // 2^19 rad/s is the first doubling past 52 kHz (2^18 rad/s is 41.7 kHz).
  for (double k : {2.0 * 524288 * 1.0001, 1e9}) {
    double omega_c = 0;
    int evaluations = 0;
    EXPECT_EQ(find_crossover([k](double w) { return integrator(k, w); }, omega_c, &evaluations),
              CrossoverResult::Unstable);
    EXPECT_LT(evaluations, 100);
  }
  double omega_c = 0;
  int evaluations = 0;
  EXPECT_EQ(find_crossover([](double) { return complex_new(2, 0); }, omega_c, &evaluations),
            CrossoverResult::Unstable);
  EXPECT_EQ(evaluations, 20);  // g(1) and the nineteen doublings up to 2^19 rad/s
}

TEST(CoreCrossover, LoopModelWithoutANumberIsUnstableInsteadOfHanging) {
  struct Band {
    double from, to;  // no number for w in (from, to)
  };
  // At 1 rad/s, during the sweep, and only between the sweep's points.
  for (Band b : {Band{0, 1e9}, Band{100, 1e9}, Band{1030, 2040}}) {
    double omega_c = -7;
    int evaluations = 0;
    auto gain = [b](double w) {
      return w > b.from && w < b.to ? complex_new(std::numeric_limits<double>::quiet_NaN(), 0)
                                    : integrator(2000, w);
    };
    EXPECT_EQ(find_crossover(gain, omega_c, &evaluations), CrossoverResult::Unstable) << b.from;
    EXPECT_LT(evaluations, 100);
    EXPECT_EQ(omega_c, -7);
  }
}

TEST(CoreCrossover, ExactUnityAtAMidpointClosesTheInterval) {
  // Magnitude exactly 1 on [1.4, 1.6]: the first midpoint 1.5 is taken as
  // the crossover itself.
  double omega_c = 0;
  int evaluations = 0;
  auto plateau = [](double w) { return complex_new(w < 1.4 ? 2 : w <= 1.6 ? 1 : 0.5, 0); };
  EXPECT_EQ(find_crossover(plateau, omega_c, &evaluations), CrossoverResult::Found);
  EXPECT_EQ(omega_c, 1.5);
  EXPECT_EQ(evaluations, 3);
}

// ---------------------------------------------------------------------------
// check_loop

using Kind = TableEngineer::Event::Kind;

const Param* row(const ParamList& list, const char* name) { return list.find(name); }

// The result boxes requested, in order.
std::vector<std::string> results(const CoreRig& rig) {
  std::vector<std::string> out;
  for (const TableEngineer::Event& e : rig.of_kind(Kind::Results)) out.push_back(e.text);
  return out;
}

TEST(CoreCheckLoop, StableLoopAddsTheRowsAndShowsTheResultBox) {
  CoreRig rig;
  // Crossover at 1000 rad/s (159.155 Hz) with the phase at -120 degrees.
  const double phase = -120 * kPi / 180;
  rig.ps.gain = [phase](double w) { return at_phase(1000, w, phase); };
  rig.ps.check_stability();

  EXPECT_TRUE(rig.engineer.notices().empty());  // nothing is waited on
  EXPECT_TRUE(rig.boxes().empty());
  EXPECT_NEAR(rig.ps.crossover_freq, 1000 / (2 * kPi), 1e-3);
  EXPECT_NEAR(rig.ps.phase_margin, 60, 1e-6);
  EXPECT_LT(rig.ps.gain_calls, 100);

  const Param* f = row(*rig.ps.misc, "Crossover Freq");
  const Param* m = row(*rig.ps.misc, "Phase margin");
  ASSERT_NE(f, nullptr);
  ASSERT_NE(m, nullptr);
  EXPECT_EQ(f->real()->unit, "Hz");
  EXPECT_EQ(f->real()->check, appfunction::af_pos);
  EXPECT_EQ(f->help, "");
  EXPECT_DOUBLE_EQ(f->real()->value, rig.ps.crossover_freq);
  EXPECT_EQ(m->real()->unit, "Deg");
  EXPECT_EQ(m->real()->check, appfunction::af_pos);
  EXPECT_DOUBLE_EQ(m->real()->value, rig.ps.phase_margin);

  // The box's two lines: label, the number in engineering notation, unit.
  EXPECT_EQ(results(rig), std::vector<std::string>{"Crossover  159.15 Hz   \n"
                                                   "Phase margin   60.00 Deg  "});
}

TEST(CoreCheckLoop, RepeatedChecksKeepOneRowOfEach) {
  CoreRig rig;
  rig.ps.gain = [](double w) { return integrator(5000, w); };
  rig.ps.check_stability();
  rig.ps.gain = [](double w) { return integrator(8000, w); };
  rig.ps.check_stability();
  ASSERT_EQ(rig.ps.misc->count(), 2u);
  EXPECT_NEAR(get_real(*rig.ps.misc, "Crossover Freq"), 8000 / (2 * kPi), 1e-3);
  EXPECT_NEAR(get_real(*rig.ps.misc, "Phase margin"), 90, 1e-6);
}

TEST(CoreCheckLoop, NegativeRealGainAtCrossoverWrapsToZeroMarginWithTheWarning) {
  CoreRig rig;
  rig.ps.gain = [](double w) { return complex_new(-1000 / w, 0); };
  rig.ps.check_stability();

  // The warning box, waited on with an empty notice, then the result box.
  const auto& events = rig.engineer.events;
  ASSERT_EQ(events.size(), 3u);
  EXPECT_EQ(events[0].kind, Kind::Box);
  EXPECT_EQ(events[0].text,
            "Your power supply is not stable with\n"
            "the selected components.  You should\n"
            "try to increase the value of the\n"
            "output capacitor(s).");
  EXPECT_EQ(events[1].kind, Kind::Notice);
  EXPECT_EQ(events[1].text, "");
  EXPECT_EQ(events[2].kind, Kind::Results);
  EXPECT_NE(events[2].text.find("\nPhase margin "), std::string::npos) << events[2].text;
  EXPECT_NEAR(rig.ps.phase_margin, 0, 1e-6);
  EXPECT_NEAR(get_real(*rig.ps.misc, "Phase margin"), 0, 1e-6);
  EXPECT_EQ(row(*rig.ps.misc, "Crossover Freq")->real()->unit, "Hz");
}

TEST(CoreCheckLoop, MarginsEitherSideOfTheWrap) {
  struct Case {
    double phase_degrees, margin;
    bool warning;
  };
  for (Case c :
       {Case{-179, 1, false}, Case{-181, -1, true}, Case{-90, 90, false}, Case{-270, -90, true}}) {
    SCOPED_TRACE(c.phase_degrees);
    CoreRig rig;
    const double phase = c.phase_degrees * kPi / 180;
    rig.ps.gain = [phase](double w) { return at_phase(2000, w, phase); };
    rig.ps.check_stability();
    EXPECT_NEAR(rig.ps.phase_margin, c.margin, 1e-6);
    EXPECT_EQ(rig.engineer.notices().size(), c.warning ? 1u : 0u);
    EXPECT_EQ(rig.boxes().size(), c.warning ? 1u : 0u);
    EXPECT_EQ(results(rig).size(), 1u);
    EXPECT_NEAR(get_real(*rig.ps.misc, "Phase margin"), c.margin, 1e-6);
  }
}

TEST(CoreCheckLoop, CrossoverAtOrAbove17kHzIsReportedUnstable) {
  struct Case {
    double hz;
    bool unstable;
  };
  // The search finds the crossover to within 0.0005 rad/s (under 1e-4 Hz).
  for (Case c : {Case{16999.999, false}, Case{17000.001, true}, Case{30000, true}}) {
    SCOPED_TRACE(c.hz);
    CoreRig rig;
    const double k = c.hz * 6.28318530718;
    const double phase = -100 * kPi / 180;
    rig.ps.gain = [k, phase](double w) { return at_phase(k, w, phase); };
    rig.ps.check_stability();

    EXPECT_EQ(get_real(*rig.ps.misc, "Crossover Freq") >= 17000, c.unstable);
    EXPECT_EQ(row(*rig.ps.misc, "Crossover Freq")->real()->unit,
              c.unstable ? "Hz <- Unstable!" : "Hz");
    // The margin row always describes this crossover.
    EXPECT_NEAR(get_real(*rig.ps.misc, "Phase margin"), 80, 1e-6);
    if (c.unstable) {
      EXPECT_EQ(rig.boxes(), std::vector<std::string>{"Your power supply is not stable with\n"
                                                      "the selected components.  Make sure\n"
                                                      "the component values don't violate\n"
                                                      "the limit values."});
      EXPECT_EQ(rig.engineer.notices(), std::vector<std::string>{""});
      EXPECT_TRUE(results(rig).empty());  // no result box
    } else {
      EXPECT_TRUE(rig.engineer.notices().empty());
      ASSERT_EQ(results(rig).size(), 1u);
      EXPECT_EQ(results(rig)[0].rfind("Crossover ", 0), 0u) << results(rig)[0];
    }
  }
}

TEST(CoreCheckLoop, NoCrossoverLeavesNoRowsAndKeepsTheLastResults) {
  struct Case {
    double k;
    const char* message;
  };
  for (Case c : {Case{0.5, "This supply has a unity gain < 1Hz!"},
                 Case{1e7, "Warning!  This circuit is unstable!"}}) {
    SCOPED_TRACE(c.message);
    CoreRig rig;
    rig.ps.gain = [](double w) { return integrator(500, w); };
    rig.ps.check_stability();
    ASSERT_EQ(rig.ps.misc->count(), 2u);
    const double f = rig.ps.crossover_freq, m = rig.ps.phase_margin;

    const double k = c.k;
    rig.ps.gain = [k](double w) { return integrator(k, w); };
    rig.engineer.clear_record();
    rig.ps.check_stability();
    EXPECT_EQ(rig.engineer.notices(), std::vector<std::string>{c.message});
    EXPECT_TRUE(results(rig).empty());
    EXPECT_EQ(rig.ps.misc->find("Crossover Freq"), nullptr);
    EXPECT_EQ(rig.ps.misc->find("Phase margin"), nullptr);
    EXPECT_EQ(rig.ps.crossover_freq, f);
    EXPECT_EQ(rig.ps.phase_margin, m);
    EXPECT_LT(rig.ps.gain_calls, 200);  // under a hundred per check
  }
}

}  // namespace
}  // namespace av::test::core
