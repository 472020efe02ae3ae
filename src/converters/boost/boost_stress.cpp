// The boost's stresses at an operating point: the inductor from the input,
// the switch to ground, the rectifier to the output; the input capacitor
// carries the inductor's ripple, the output capacitor the rectifier's
// pulses.
#include <algorithm>
#include <cmath>

#include "converters/bf_regulator.h"
#include "converters/boost/boost.h"
#include "converters/family.h"
#include "converters/stress_facets.h"

namespace av {

OperatingStress boost_stress(const BoostConverter&, const CircuitModel& m, double vin,
                             double load) {
  const OutputModel& o = m.outputs.front();
  const double f = kSwitchingFrequency;
  const double vd = diode_drop(o.fast);
  const double io = o.ilmax * load;
  const double a = vin - m.switch_drop;  // across L while the switch is on
  const double b = o.vout + vd - vin;    // across L while the rectifier conducts
  OperatingStress s;
  s.vin = vin;
  s.load = load;
  double d = b / (a + b);
  const double il = io / (1 - d);
  double swing = a * d / (m.l * f);
  double ipk, il_rms, il_avg, d2, diode_rms, charge;
  s.continuous = il > swing / 2;
  if (s.continuous) {
    ipk = il + swing / 2;
    d2 = 1 - d;
    s.switch_rms_a = pulsed_rms(il, swing, d);
    il_rms = pulsed_rms(il, swing, 1);
    il_avg = il;
    diode_rms = pulsed_rms(il, swing, d2);
    charge = io * d / f;  // the capacitor alone feeds the load while the switch is on
  } else {
    d = std::sqrt(2 * m.l * f * b * io) / a;
    ipk = a * d / (m.l * f);
    d2 = a * d / b;
    s.switch_rms_a = ipk * std::sqrt(d / 3);
    il_rms = ipk * std::sqrt((d + d2) / 3);
    il_avg = ipk * (d + d2) / 2;
    diode_rms = ipk * std::sqrt(d2 / 3);
    const double over = std::max(0.0, ipk - io);
    charge = ipk > 0 ? over * over * d2 / (2 * ipk * f) : 0;
  }
  s.duty = d;
  s.switch_peak_a = s.inductor_peak_a = ipk;
  s.inductor_rms_a = il_rms;
  s.switch_off_v = s.switch_peak_v = o.vout + vd;
  s.rectifiers.push_back({"D1", o.vout - m.switch_drop, io, ipk, diode_rms});
  s.cin_rms_a = std::sqrt(std::max(0.0, il_rms * il_rms - il_avg * il_avg));
  s.cout_rms_a.push_back(std::sqrt(std::max(0.0, diode_rms * diode_rms - io * io)));
  s.ripple_v.push_back(charge / o.cout + ipk * o.esr);
  return s;
}

SwitchRatings boost_switch_ratings(const BoostConverter&) {
  return {kBfSwitchLimit, kBfSwitchRating, false};
}

}  // namespace av
