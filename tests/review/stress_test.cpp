// Each topology's stresses at an operating point, for circuits whose parts
// are set here, against figures worked out by hand from the ideal
// converter's waveforms (the working is beside each case).
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>

#include "catalogue/catalogue.h"
#include "converters/power_supply.h"
#include "converters/registry.h"
#include "converters/table_engineer.h"

namespace av {
namespace {

OutputModel output(double vout, double ilmax, double cout, double esr, double n = 1) {
  OutputModel o;
  o.vout = vout;
  o.ilmax = ilmax;
  o.cout = cout;
  o.esr = esr;
  o.n = n;
  return o;
}

CircuitModel circuit(Topology t, double l, double switch_drop, std::vector<OutputModel> outputs) {
  CircuitModel m;
  m.topology = t;
  m.l = l;
  m.switch_drop = switch_drop;
  m.outputs = std::move(outputs);
  return m;
}

// The stresses of `m` at `vin` and `load` through the topology's facet.
OperatingStress stress(const CircuitModel& m, double vin, double load = 1) {
  TableEngineer engineer;
  Catalogue catalogue{DataPath({"."}), engineer};
  const std::unique_ptr<power_supply> converter =
      make_converter(m.topology, static_cast<int>(m.outputs.size()), engineer, catalogue);
  return topology_entry(m.topology).stress(*converter, m, vin, load);
}

constexpr double kTight = 1e-4;  // relative: the hand figures carry six digits

void expect_near_rel(double actual, double expected, const char* what) {
  EXPECT_NEAR(actual, expected, kTight * std::fabs(expected)) << what;
}

TEST(Stress, BuckContinuousMatchesTheHandFigures) {
  // 20 V to 5 V at 1 A, L = 100 uH, Schottky 0.5 V, switch 1.1 V:
  // D = 5.5 / (20 - 1.1 + 0.5) = 0.283505; dI = 13.9 D / (L f) = 0.757831 A;
  // Ipk = 1 + dI / 2; IL rms = sqrt(1 + dI^2 / 12) = 1.023650;
  // switch rms = sqrt(D (1 + dI^2 / 12)) = 0.545044; Cin rms =
  // sqrt(0.297073 - D^2) = 0.465509; Cout rms = dI / sqrt(12) = 0.218767;
  // D1 carries 1 - D on average and blocks 20 - 1.1.
  const CircuitModel m = circuit(Topology::Buck, 100e-6, 1.1, {output(5, 1, 330e-6, 0.1)});
  const OperatingStress s = stress(m, 20);
  EXPECT_TRUE(s.continuous);
  expect_near_rel(s.duty, 0.283505, "duty");
  expect_near_rel(s.switch_peak_a, 1.378916, "peak");
  expect_near_rel(s.inductor_rms_a, 1.023650, "inductor rms");
  expect_near_rel(s.switch_rms_a, 0.545044, "switch rms");
  expect_near_rel(s.cin_rms_a, 0.465509, "Cin rms");
  expect_near_rel(s.cout_rms_a.at(0), 0.218767, "Cout rms");
  ASSERT_EQ(s.rectifiers.size(), 1u);
  expect_near_rel(s.rectifiers[0].average_a, 0.716495, "D1 average");
  expect_near_rel(s.rectifiers[0].reverse_v, 18.9, "D1 reverse");
  // The chip's input rating is held against the input.
  EXPECT_DOUBLE_EQ(s.switch_peak_v, 20);
  // The ripple: the ESR's drop follows the triangle (ESR x dI = 75.7831
  // mV) and the charge added between the triangle's corners is nil, so
  // the swing is the ESR's alone (a separate integration of the waveform
  // over 400000 steps gives 75.7831 mV).
  EXPECT_NEAR(s.ripple_v.at(0), 0.0757831, kTight * 0.0757831);
}

TEST(Stress, BuckAtLightLoadRunsInTriangles) {
  // 0.1 A: below dI / 2, so discontinuous. D = sqrt(2 L f Io / (a (1 +
  // a / b))) with a = 13.9, b = 5.5: 0.145643; Ipk = a D / (L f) =
  // 0.389315 A; the diode conducts for a D / b = 0.368080 and carries
  // Ipk x 0.368080 / 2 = 0.071649 A; the load is Ipk (D + D2) / 2 = 0.1 A.
  const CircuitModel m = circuit(Topology::Buck, 100e-6, 1.1, {output(5, 1, 330e-6, 0.1)});
  const OperatingStress s = stress(m, 20, 0.1);
  EXPECT_FALSE(s.continuous);
  expect_near_rel(s.duty, 0.145643, "duty");
  expect_near_rel(s.switch_peak_a, 0.389315, "peak");
  expect_near_rel(s.rectifiers.at(0).average_a, 0.071649, "D1 average");
}

TEST(Stress, BoostAndBuckBoostMatchTheHandFigures) {
  // Boost 5 V to 15 V at 0.4 A, L = 180 uH: D = 10.5 / 14.4 = 0.729167;
  // IL = 0.4 / (1 - D) = 1.476923; dI = 3.9 D / (L f) = 0.303819;
  // Ipk = 1.628833; D1 rms = sqrt((1 - D)(IL^2 + dI^2 / 12)) = 0.769969;
  // Cout rms = sqrt(0.769969^2 - 0.4^2) = 0.657915; Cin rms = dI /
  // sqrt(12) = 0.087705; the open switch holds 15 + 0.5 V.
  {
    const CircuitModel m = circuit(Topology::Boost, 180e-6, 1.1, {output(15, 0.4, 820e-6, 0.04)});
    const OperatingStress s = stress(m, 5);
    EXPECT_TRUE(s.continuous);
    expect_near_rel(s.duty, 0.729167, "boost duty");
    expect_near_rel(s.switch_peak_a, 1.628833, "boost peak");
    expect_near_rel(s.rectifiers.at(0).rms_a, 0.769969, "boost D1 rms");
    expect_near_rel(s.cout_rms_a.at(0), 0.657915, "boost Cout rms");
    expect_near_rel(s.cin_rms_a, 0.087705, "boost Cin rms");
    EXPECT_DOUBLE_EQ(s.switch_peak_v, 15.5);
    EXPECT_DOUBLE_EQ(s.rectifiers.at(0).average_a, 0.4);
    // The ripple: the capacitor alone feeds the load through the on-time
    // (0.4 A x D / f / C = 6.84 mV of charge) and takes the rectifier's
    // step at turn-off; both extremes fall at the step, so the swing is
    // ESR x Ipk = 65.1533 mV (a separate integration over 400000 steps:
    // 65.1533 mV).
    EXPECT_NEAR(s.ripple_v.at(0), 0.0651533, kTight * 0.0651533);
  }
  // Buck-boost 8 V to -5 V at 0.5 A, L = 100 uH: D = 5.5 / 12.4 =
  // 0.443548; IL = 0.5 / (1 - D) = 0.898551; dI = 6.9 D / (L f) =
  // 0.588555; Ipk = 1.192828; the chip on the output holds 8 + 5 V and
  // D1 blocks 8 - 1.1 + 5.
  {
    const CircuitModel m =
        circuit(Topology::BuckBoost, 100e-6, 1.1, {output(-5, 0.5, 3300e-6, 0.018)});
    const OperatingStress s = stress(m, 8);
    EXPECT_TRUE(s.continuous);
    expect_near_rel(s.duty, 0.443548, "buck-boost duty");
    expect_near_rel(s.switch_peak_a, 1.192828, "buck-boost peak");
    EXPECT_DOUBLE_EQ(s.switch_peak_v, 13);
    expect_near_rel(s.rectifiers.at(0).reverse_v, 11.9, "buck-boost D1 reverse");
  }
}

TEST(Stress, FlybackSwitchVoltageWithAndWithoutTheClamp) {
  // 36 V to 12 V at 0.4 A, Lp = 100 uH, Ns/Np = 0.5, Schottky: Vor =
  // 12.5 / 0.5 = 25 V, 5 W. Continuous would need the current's centre
  // 0.2 / (1 - D) = 0.342 A above half its swing (1.41 A): discontinuous.
  // Ipk = sqrt(2 P / (Lp f)) = 1.386750 A. With Rs = 1.8 kOhm and a 2 uH
  // leakage the clamp settles at Vc = Vor / 2 + sqrt(Vor^2 / 4 + Rs Llk
  // Ipk^2 f / 2) = 12.5 + sqrt(156.25 + 180) = 30.837121 V above the input.
  CircuitModel m = circuit(Topology::Flyback, 100e-6, 0.8, {output(12, 0.4, 150e-6, 0.04, 0.5)});
  m.leakage = 2e-6;
  m.clamp = true;
  m.rs = 1800;
  m.cs = 33e-9;
  const OperatingStress clamped = stress(m, 36);
  EXPECT_FALSE(clamped.continuous);
  expect_near_rel(clamped.switch_peak_a, 1.386750, "primary peak");
  EXPECT_DOUBLE_EQ(clamped.switch_off_v, 61);
  expect_near_rel(clamped.switch_peak_v, 66.837121, "clamped switch");
  // The secondary: Ipk / n; its rectifier blocks (36 - 0.8) n + 12.
  expect_near_rel(clamped.rectifiers.at(0).peak_a, 2.773501, "secondary peak");
  expect_near_rel(clamped.rectifiers.at(0).reverse_v, 29.6, "rectifier reverse");

  // Without the clamp the leakage rings into the switch's 220 pF through
  // its 47 Ohm: between the resistor's own lift, Ipk x 47 = 65.2 V, and
  // the undamped ring, Ipk sqrt(Llk / C) = 132.2 V. A separate Runge-Kutta
  // integration of the loop (20000 steps over a period) peaks at 107.233 V.
  m.clamp = false;
  const OperatingStress ringing = stress(m, 36);
  EXPECT_NEAR(ringing.switch_peak_v - ringing.switch_off_v, 107.233, 0.002 * 107.233);
}

TEST(Stress, TwoSecondariesShareThePrimaryByTheirPower) {
  // +12 V 0.4 A and -5 V 0.2 A: 5 W and 1.1 W. The regulated output's
  // winding reflects Vor = 12.5 / 0.5; each secondary carries Vor x Io /
  // P of the primary-referred current, its rectifier Io on average.
  CircuitModel m =
      circuit(Topology::Flyback, 100e-6, 0.8,
              {output(12, 0.4, 150e-6, 0.04, 0.5), output(-5, 0.2, 150e-6, 0.04, 0.22)});
  const OperatingStress s = stress(m, 24);
  ASSERT_EQ(s.rectifiers.size(), 2u);
  const double p = 12.5 * 0.4 + 5.5 * 0.2;
  expect_near_rel(s.rectifiers[0].peak_a, s.switch_peak_a * 25 * 0.4 / p, "first");
  expect_near_rel(s.rectifiers[1].peak_a, s.switch_peak_a * 25 * 0.2 / p, "second");
  EXPECT_DOUBLE_EQ(s.rectifiers[1].average_a, 0.2);
  EXPECT_DOUBLE_EQ(s.rectifiers[1].reverse_v, 23.2 * 0.22 + 5);
}

}  // namespace
}  // namespace av
