// The loop's Bode data and the tolerance analysis of finished designs.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

#include "converters/boost/boost.h"
#include "converters/buck/buck.h"
#include "files/design_file.h"
#include "report/report_analysis.h"
#include "report/report_rig.h"

namespace av::test::report {

using av::report::bode_points;
using av::report::stability_rows;
using av::report::tolerance_analysis;
using av::report::ToleranceOptions;
using av::report::ToleranceSample;

namespace {

constexpr double kPi = 3.14159265358979323846;

// No part varies: every sample must be the nominal design.
ToleranceOptions no_tolerances() {
  ToleranceOptions o;
  o.cout_pct = 0;
  o.esr_cold_ratio = 1;
  o.esr_hot_ratio = 1;
  o.inductance_pct = 0;
  o.cc_pct = 0;
  o.resistor_pct = 0;
  o.rc_pct = 0;
  o.reference_pct = 0;
  return o;
}

// The phase of the loop is continuous: neighbouring points never differ by
// half a turn.
void expect_continuous_phase(const std::vector<BodePoint>& bode, const char* name) {
  for (std::size_t i = 1; i < bode.size(); ++i) {
    ASSERT_GT(bode[i].hz, bode[i - 1].hz) << name << " point " << i;
    EXPECT_LT(std::fabs(bode[i].phase_deg - bode[i - 1].phase_deg), 90)
        << name << " at " << bode[i].hz << " Hz";
  }
}

}  // namespace

// The buck's loop written out from its parts as a product of first- and
// second-order factors, with the phase summed from their angles (so it is
// unwrapped by construction): K (1 + s C ESR) / ((1 + s (C ESR + L/R) +
// s^2 L C) (1 + s/wp)), wp = 2 pi 15 kHz in continuous mode.
TEST(BodeData, BuckLoopAgreesWithItsClosedForm) {
  Designed d(design_named("buck 5 V"));
  ASSERT_TRUE(d.design);
  const auto& b = dynamic_cast<const buck&>(*d.design);
  ASSERT_TRUE(b.continuous);
  const double L = get_real(*b.components, "L");
  const double C = get_real(*b.components, "Cout");
  const double esr = property_real(*b.components->find_component("Cout"), "ESR");
  const double R = b.vout / b.ilmax;
  const double K = b.loop_dc_gain;
  const double wp = 2 * kPi * 15000;

  const std::vector<BodePoint> bode = bode_points(b, 20);
  ASSERT_GT(bode.size(), 60u);
  EXPECT_DOUBLE_EQ(bode.front().hz, 10);
  EXPECT_DOUBLE_EQ(bode.back().hz, 26000);
  for (const BodePoint& p : bode) {
    const double w = 2 * kPi * p.hz;
    const double re2 = 1 - w * w * L * C, im2 = w * (C * esr + L / R);
    const double mag =
        K * std::hypot(1, w * C * esr) / (std::hypot(re2, im2) * std::hypot(1, w / wp));
    const double phase = std::atan(w * C * esr) - std::atan2(im2, re2) - std::atan(w / wp);
    EXPECT_NEAR(p.magnitude_db, 20 * std::log10(mag), 1e-6) << p.hz << " Hz";
    EXPECT_NEAR(p.phase_deg, phase * 180 / kPi, 1e-6) << p.hz << " Hz";
  }
  expect_continuous_phase(bode, "buck");
}

// The boost's loop as its factors: an integrator and the amplifier zero
// 1/(Rc Cc), the ESR zero, the right-half-plane zero (a zero that lags), the
// output pole and the current loop's pole.
TEST(BodeData, BoostLoopAgreesWithItsFactors) {
  Designed d(design_named("boost 12 V"));
  ASSERT_TRUE(d.design);
  const auto& b = dynamic_cast<const BoostConverter&>(*d.design);
  const BoostLoop& m = b.loop;
  EXPECT_DOUBLE_EQ(m.rc, get_real(*b.components, "Rc"));
  EXPECT_DOUBLE_EQ(m.cc, get_real(*b.components, "Cc"));
  const double wz = 1 / (m.rc * m.cc);

  const std::vector<BodePoint> bode = bode_points(b, 10, 10, 26000, 0);
  ASSERT_EQ(bode.size(), 36u);  // ceil(3.415 decades x 10) steps and the end
  for (const BodePoint& p : bode) {
    const double w = 2 * kPi * p.hz;
    const double mag = m.dc_gain * std::hypot(1, w / m.w_esr) * std::hypot(1, w / m.w_rhp) *
                       std::hypot(1, w / wz) /
                       ((w / wz) * std::hypot(1, w / m.w_p1) * std::hypot(1, w / m.w_p2));
    const double phase = -kPi / 2 + std::atan(w / m.w_esr) - std::atan(w / m.w_rhp) +
                         std::atan(w / wz) - std::atan(w / m.w_p1) - std::atan(w / m.w_p2);
    EXPECT_NEAR(p.magnitude_db, 20 * std::log10(mag), 1e-6) << p.hz << " Hz";
    EXPECT_NEAR(p.phase_deg, phase * 180 / kPi, 1e-6) << p.hz << " Hz";
  }
}

// The marks are the design's stability rows, and the curve passes through
// them: one point at the crossover, at 0 dB, whose phase is the margin less
// half a turn.
TEST(BodeData, CrossoverPointIsTheDesignsRowsOnTheCurve) {
  for (const DesignCase& wanted : every_topology()) {
    SCOPED_TRACE(wanted.name);
    Designed d(wanted);
    ASSERT_TRUE(d.design);
    double fc = 0, pm = 0;
    ASSERT_TRUE(stability_rows(*d.design, fc, pm));
    EXPECT_EQ(fc, get_real(*d.design->misc, "Crossover Freq"));
    EXPECT_EQ(pm, get_real(*d.design->misc, "Phase margin"));

    const std::vector<BodePoint> bode = bode_points(*d.design, 40);
    ASSERT_FALSE(bode.empty());
    EXPECT_DOUBLE_EQ(bode.front().hz, 10);
    EXPECT_DOUBLE_EQ(bode.back().hz, 26000);
    expect_continuous_phase(bode, wanted.name);
    int at_crossover = 0;
    for (const BodePoint& p : bode) {
      if (p.hz != fc) continue;
      ++at_crossover;
      EXPECT_NEAR(p.magnitude_db, 0, 1e-4);
      EXPECT_NEAR(p.phase_deg + 180, pm, 1e-9);
    }
    EXPECT_EQ(at_crossover, 1);
  }
}

TEST(BodeData, RangeReachesOutToACrossoverBeyondIt) {
  Designed d(design_named("buck 5 V"));
  ASSERT_TRUE(d.design);
  // A crossover row past half the switching frequency, as the check writes
  // it for a loop that crosses too late.
  set_real(*d.design->misc, "Crossover Freq", 30000);
  const std::vector<BodePoint> bode = bode_points(*d.design, 10);
  ASSERT_FALSE(bode.empty());
  EXPECT_DOUBLE_EQ(bode.back().hz, 30000);
  EXPECT_DOUBLE_EQ(bode.front().hz, 10);
}

// With nothing varying, every sample is the nominal design: its stability
// rows (the copy goes through the design file, whose numbers hold eleven
// digits) and the divider's output.
TEST(ToleranceAnalysis, NoTolerancesGiveTheNominalDesignInEverySample) {
  for (const DesignCase& wanted : every_topology()) {
    SCOPED_TRACE(wanted.name);
    Designed d(wanted);
    ASSERT_TRUE(d.design);
    double fc = 0, pm = 0;
    ASSERT_TRUE(stability_rows(*d.design, fc, pm));
    ToleranceOptions o = no_tolerances();
    o.samples = 2000;
    std::vector<ToleranceSample> samples;
    const ToleranceAnalysis t = tolerance_analysis(*d.design, o, &samples);
    ASSERT_TRUE(t.run) << t.why_not;
    ASSERT_EQ(samples.size(), 2000u);
    EXPECT_EQ(t.valid, 2000);
    for (const ToleranceSample& s : samples) {
      ASSERT_TRUE(s.crossover);
      ASSERT_NEAR(s.crossover_hz, fc, fc * 1e-9);
      ASSERT_NEAR(s.phase_margin_deg, pm, 1e-6);
      if (t.has_vout) {
        ASSERT_EQ(s.vout, t.vout_nominal);
      }
    }
    EXPECT_EQ(t.phase_margin_deg.p1, t.phase_margin_deg.p99);
    EXPECT_EQ(t.share_below_30, pm < 30 ? 1.0 : 0.0);
    EXPECT_EQ(t.share_below_0, 0.0);
    int counted = 0;
    for (int n : t.histogram) counted += n;
    EXPECT_EQ(counted, 2000);
  }
}

// The divider's nominal output is the reference times 1 + R1/R2 of the
// resistors chosen, with the output's sign.
TEST(ToleranceAnalysis, DividerOutputOfTheAdjustableChips) {
  struct Case {
    const char* design;
    bool adjustable;
  };
  for (const Case& c : {Case{"buck 3.3 V adjustable", true}, Case{"buck 5 V", false},
                        Case{"flyback 5 V", true}, Case{"flyback 12 V, -5 V", false}}) {
    SCOPED_TRACE(c.design);
    Designed d(design_named(c.design));
    ASSERT_TRUE(d.design);
    ToleranceOptions o;
    o.samples = 4000;
    const ToleranceAnalysis t = tolerance_analysis(*d.design, o);
    ASSERT_TRUE(t.run);
    EXPECT_EQ(t.has_vout, c.adjustable);
    if (!c.adjustable) continue;
    const double r1 = get_real(*d.design->components, "R1");
    const double r2 = get_real(*d.design->components, "R2");
    EXPECT_DOUBLE_EQ(t.vout_nominal, 1.235 * (1 + r1 / r2));
    // Two 1 % resistors: the ratio spreads by about 1.4 % at 3 sigma, the
    // 1st and 99th percentile at 2.33 sigma.
    const double sigma = t.vout_nominal * (r1 / (r1 + r2)) * std::sqrt(2.0) * 0.01 / 3;
    EXPECT_NEAR(t.vout.median, t.vout_nominal, 0.1 * sigma);
    EXPECT_NEAR(t.vout.p99 - t.vout.median, 2.326 * sigma, 0.1 * sigma);
    EXPECT_NEAR(t.vout.median - t.vout.p1, 2.326 * sigma, 0.1 * sigma);
  }
}

TEST(ToleranceAnalysis, SameSeedSameFiguresWhateverTheThreads) {
  Designed d(design_named("flyback 12 V, -5 V"));
  ASSERT_TRUE(d.design);
  ToleranceOptions o;
  o.samples = 3000;
  o.seed = 7;
  o.threads = 1;
  std::vector<ToleranceSample> one, four, other;
  const ToleranceAnalysis a = tolerance_analysis(*d.design, o, &one);
  o.threads = 4;
  const ToleranceAnalysis b = tolerance_analysis(*d.design, o, &four);
  ASSERT_EQ(one.size(), four.size());
  for (std::size_t i = 0; i < one.size(); ++i) {
    ASSERT_EQ(one[i].crossover_hz, four[i].crossover_hz) << i;
    ASSERT_EQ(one[i].phase_margin_deg, four[i].phase_margin_deg) << i;
  }
  EXPECT_EQ(a.phase_margin_deg.median, b.phase_margin_deg.median);
  EXPECT_EQ(a.crossover_hz.p1, b.crossover_hz.p1);
  EXPECT_EQ(a.histogram, b.histogram);
  EXPECT_EQ(a.seed, 7u);

  o.seed = 8;
  const ToleranceAnalysis c = tolerance_analysis(*d.design, o, &other);
  EXPECT_NE(a.phase_margin_deg.median, c.phase_margin_deg.median);
  EXPECT_NE(a.crossover_hz.p99, c.crossover_hz.p99);
  // The spread itself is a property of the design, not of the seed.
  EXPECT_NEAR(a.phase_margin_deg.median, c.phase_margin_deg.median, 0.5);
}

// A buck whose margin sits near 30 degrees, with only its output
// capacitance varying. The share below 30 degrees follows from the
// capacitance at which the margin crosses 30 degrees, found by bisection on
// a copy of the design, and the distribution of the capacitance (normal,
// sigma a third of the tolerance, cut at three sigma).
TEST(ToleranceAnalysis, ThinMarginShareBelowThirtyDegreesAgreesWithItsThreshold) {
  Designed d(design_named("buck 5 V"));
  ASSERT_TRUE(d.design);
  double fc = 0, pm = 0;
  ASSERT_TRUE(stability_rows(*d.design, fc, pm));
  ASSERT_GT(pm, 20);
  ASSERT_LT(pm, 40);

  // The margin of the copy with its output capacitance scaled by `k`.
  TableEngineer quiet;
  Catalogue none(DataPath(std::vector<std::filesystem::path>{}), quiet);
  LineWriter w;
  d.design->save_design(w);
  LineReader r("copy", w.data());
  RecalledDesign copy = read_design(r, quiet, none);
  ASSERT_EQ(copy.outcome, RecalledDesign::Outcome::Recalled);
  const double c0 = get_real(*d.design->components, "Cout");
  auto margin = [&](double k) {
    set_real(*copy.design->components, "Cout", c0 * k);
    copy.design->check_stability();
    return copy.design->phase_margin;
  };
  const double lo_margin = margin(0.8), hi_margin = margin(1.2);
  ASSERT_NE(lo_margin < 30, hi_margin < 30) << "30 degrees lies outside the band";
  double lo = 0.8, hi = 1.2;
  for (int i = 0; i < 60; ++i) {
    const double mid = (lo + hi) / 2;
    if ((margin(mid) < 30) == (lo_margin < 30))
      lo = mid;
    else
      hi = mid;
  }
  const double threshold = (lo + hi) / 2;
  auto phi = [](double z) { return 0.5 * std::erfc(-z / std::sqrt(2.0)); };
  const double z = (threshold - 1) / (0.2 / 3);
  const double below_threshold = (phi(z) - phi(-3)) / (phi(3) - phi(-3));
  const double expected = lo_margin < 30 ? below_threshold : 1 - below_threshold;

  ToleranceOptions o = no_tolerances();
  o.cout_pct = 20;
  o.samples = 20000;
  const ToleranceAnalysis t = tolerance_analysis(*d.design, o);
  ASSERT_TRUE(t.run);
  // Four binomial standard deviations.
  const double slack = 4 * std::sqrt(expected * (1 - expected) / o.samples) + 1e-4;
  EXPECT_NEAR(t.share_below_30, expected, slack) << "threshold Cout x" << threshold;
  EXPECT_GT(t.share_below_30, 0.05);
  EXPECT_LT(t.share_below_30, 0.95);
}

// Cold makes the ESR of the output capacitor rise: with the ambient range
// of the design below 20 C and only the ESR varying, the ESR zero moves
// down and the crossover up in every sample.
TEST(ToleranceAnalysis, ColdAmbientRaisesTheEsrAndTheCrossover) {
  Designed d(design_named("buck 3.3 V adjustable"));
  ASSERT_TRUE(d.design);
  ASSERT_LE(d.design->tamin, -20);
  double fc = 0, pm = 0;
  ASSERT_TRUE(stability_rows(*d.design, fc, pm));
  d.design->tamax = 10;  // the analysis reads the range only
  ToleranceOptions o = no_tolerances();
  o.esr_cold_ratio = 4;
  o.samples = 1000;
  std::vector<ToleranceSample> samples;
  const ToleranceAnalysis t = tolerance_analysis(*d.design, o, &samples);
  ASSERT_TRUE(t.run);
  for (const ToleranceSample& s : samples)
    if (s.crossover) {
      ASSERT_GT(s.crossover_hz, fc);
    }
  EXPECT_GT(t.crossover_hz.p1, fc);
}

TEST(ToleranceAnalysis, NotRunWithoutACrossover) {
  Designed d(design_named("buck 5 V"));
  ASSERT_TRUE(d.design);
  d.design->misc->remove_named("Crossover Freq");
  d.design->misc->remove_named("Phase margin");
  const ToleranceAnalysis t = tolerance_analysis(*d.design, ToleranceOptions{});
  EXPECT_FALSE(t.run);
  EXPECT_FALSE(t.why_not.empty());
  EXPECT_TRUE(t.histogram.empty());
}

}  // namespace av::test::report
