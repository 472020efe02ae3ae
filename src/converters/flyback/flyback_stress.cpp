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
// clamp holds it: the regulator's output capacitance, as its circuit model
// in the netlist takes it.
constexpr double kSwitchCapacitance = 220e-12;  // F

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
  const double a = vin - m.switch_drop;
  OperatingStress s;
  s.vin = vin;
  s.load = load;
  double d = vor / (a + vor);
  const double i_mid = pout / (vor * (1 - d));  // the primary-referred current's centre
  const double swing = a * d / (m.l * f);
  double ipk, isw_avg, d2;
  s.continuous = i_mid > swing / 2;
  if (s.continuous) {
    ipk = i_mid + swing / 2;
    d2 = 1 - d;
    s.switch_rms_a = pulsed_rms(i_mid, swing, d);
    isw_avg = i_mid * d;
  } else {
    // Each period's stored energy carries the output power.
    ipk = std::sqrt(2 * pout / (m.l * f));
    d = ipk * m.l * f / a;
    d2 = ipk * m.l * f / vor;
    s.switch_rms_a = ipk * std::sqrt(d / 3);
    isw_avg = ipk * d / 2;
  }
  s.duty = d;
  s.switch_peak_a = s.inductor_peak_a = ipk;
  s.inductor_rms_a = s.switch_rms_a;
  s.switch_off_v = vin + vor;
  s.clamped = m.clamp;
  if (m.clamp && m.rs > 0) {
    // The clamp capacitor settles where its resistor takes the leakage
    // energy it receives: Vc^2 / Rs = Llk Ipk^2 f Vc / (2 (Vc - Vor)).
    const double e = 0.5 * m.rs * m.leakage * ipk * ipk * f;
    const double vc = vor / 2 + std::sqrt(vor * vor / 4 + e);
    s.switch_peak_v = vin + vc;
  } else {
    // The leakage energy rings into the switch's capacitance.
    s.switch_peak_v = s.switch_off_v + ipk * std::sqrt(m.leakage / kSwitchCapacitance);
  }
  s.cin_rms_a = std::sqrt(std::max(0.0, s.switch_rms_a * s.switch_rms_a - isw_avg * isw_avg));
  for (std::size_t i = 0; i < m.outputs.size(); ++i) {
    const OutputModel& o = m.outputs[i];
    const double io = o.ilmax * load;
    // The secondary's current per ampere of the primary-referred current.
    const double g = pout > 0 ? vor * io / pout : 0;
    const double peak = ipk * g;
    const double rms =
        s.continuous ? pulsed_rms(i_mid * g, swing * g, d2) : peak * std::sqrt(d2 / 3);
    const double reverse = a * o.n + std::fabs(o.vout);
    s.rectifiers.push_back({"Diode" + std::to_string(i + 1), reverse, io, peak, rms});
    s.cout_rms_a.push_back(std::sqrt(std::max(0.0, rms * rms - io * io)));
    double charge;
    if (s.continuous) {
      charge = io * d / f;
    } else {
      const double over = std::max(0.0, peak - io);
      charge = peak > 0 ? over * over * d2 / (2 * peak * f) : 0;
    }
    s.ripple_v.push_back(charge / o.cout + peak * o.esr);
  }
  return s;
}

SwitchRatings flyback_switch_ratings(const FlybackConverter&) {
  return {kBfSwitchLimit, kBfSwitchRating, false};
}

}  // namespace av
