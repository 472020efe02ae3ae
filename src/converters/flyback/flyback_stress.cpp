// The flyback's stresses at an operating point: the primary and the switch
// while the switch is on, each secondary and its rectifier while it is off,
// the share of each secondary in proportion to the power its output takes;
// the leakage inductance's spike on the open switch, held by the clamp or
// ringing into the switch's own capacitance.
#include <algorithm>
#include <cmath>

#include "converters/bf_regulator.h"
#include "converters/family.h"
#include "converters/flyback/flyback.h"
#include "converters/stress_facets.h"

namespace av {

namespace {

// The open switch's capacitance the leakage inductance rings into when no
// clamp holds it, and the resistance that damps it: the regulator's output
// capacitance as its circuit model in the netlist takes it (C_U1_OSS,
// R_U1_OSS).
constexpr double kSwitchCapacitance = 220e-12;  // F
constexpr double kSwitchDamping = 47;           // Ohm

// The highest voltage above its settled level that the leakage inductance
// `l` (H), opening at `current` (A), rings the switch to: the series loop
// of the leakage, the damping resistor and the capacitance, whose voltage
// is v(t) = l I e^(-at) (2a c(t) + (w0^2 - 2a^2) s(t)) with a = R / 2l, c
// and s the cosine and sine over w (hyperbolic when overdamped), sampled
// over the first period of the ring.
double ringing_peak(double l, double current) {
  const double r = kSwitchDamping, c = kSwitchCapacitance;
  if (!(l > 0) || !(current > 0)) return 0;
  const double a = r / (2 * l), w0_2 = 1 / (l * c);
  const double w2 = w0_2 - a * a;
  const double w = std::sqrt(std::fabs(w2));
  const double span = w2 > 0 ? 6.28318530718 / w : 5 / a;
  constexpr int kSamples = 400;
  double peak = r * current;
  for (int k = 1; k <= kSamples; ++k) {
    const double t = span * k / kSamples;
    const double co = w2 > 0 ? std::cos(w * t) : std::cosh(w * t);
    const double si = w == 0 ? t : (w2 > 0 ? std::sin(w * t) / w : std::sinh(w * t) / w);
    peak = std::max(peak, l * current * std::exp(-a * t) * (2 * a * co + (w0_2 - 2 * a * a) * si));
  }
  return peak;
}

}  // namespace

OperatingStress flyback_stress(const FlybackConverter&, const CircuitModel& m, double vin,
                               double load) {
  const double f = kSwitchingFrequency;
  const OutputModel& first = m.outputs.front();
  // The regulated secondary's voltage, reflected to the primary.
  const double vor = (std::fabs(first.vout) + diode_drop(first.fast)) / first.n;
  double pout = 0;
  for (const OutputModel& o : m.outputs)
    pout += (std::fabs(o.vout) + diode_drop(o.fast)) * o.ilmax * load;
  // The primary-referred current: charged from the input, discharged at
  // the reflected voltage, delivering the output power.
  const TransferWaveform w = transfer_waveform(vin - m.switch_drop, vor, m.l, pout / vor);
  // The input capacitor carries the switch's pulses; the primary carries
  // only the switch's current.
  OperatingStress s = transfer_stress(w, vin, load, true);
  s.inductor_rms_a = w.switch_rms;
  s.switch_transition_v = vin + vor;
  s.switch_off_v = vin + vor;
  s.clamped = m.clamp;
  if (m.clamp && m.rs > 0) {
    // The clamp capacitor settles where its resistor takes the leakage
    // energy it receives: Vc^2 / Rs = Llk Ipk^2 f Vc / (2 (Vc - Vor)).
    const double e = 0.5 * m.rs * m.leakage * w.peak * w.peak * f;
    s.clamp_v = vor / 2 + std::sqrt(vor * vor / 4 + e);
    s.switch_peak_v = vin + s.clamp_v;
  } else {
    // The leakage energy rings into the switch's capacitance.
    s.switch_peak_v = s.switch_off_v + ringing_peak(m.leakage, w.peak);
  }
  for (std::size_t i = 0; i < m.outputs.size(); ++i) {
    const OutputModel& o = m.outputs[i];
    const double io = o.ilmax * load;
    // Each secondary carries its share of the primary-referred current, in
    // proportion to the power its output takes.
    const double g = pout > 0 ? vor * io / pout : 0;
    const double peak = w.peak * g, rms = w.rectifier_rms * g;
    s.rectifiers.push_back({"Diode" + std::to_string(i + 1),
                            (vin - m.switch_drop) * o.n + std::fabs(o.vout), io, peak, rms});
    s.cout_rms_a.push_back(std::sqrt(std::max(0.0, rms * rms - io * io)));
    s.ripple_v.push_back(ripple_pp(rectifier_ramps(w, g), io, o.cout, o.esr));
  }
  return s;
}

SwitchRatings flyback_switch_ratings(const FlybackConverter&) {
  return {kBfSwitchLimit, kBfSwitchRating, false};
}

}  // namespace av
