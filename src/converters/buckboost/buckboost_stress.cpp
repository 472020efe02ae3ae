// The buck-boost's stresses at an operating point: the switch from the
// input to the inductor, the inductor to ground, the rectifier from the
// negative output; the input capacitor carries the switch's pulses, the
// output capacitor the rectifier's.
#include <algorithm>
#include <cmath>

#include "converters/buckboost/buckboost.h"
#include "converters/family.h"
#include "converters/stress_facets.h"

namespace av {

OperatingStress buckboost_stress(const BuckBoostConverter&, const CircuitModel& m, double vin,
                                 double load) {
  const OutputModel& o = m.outputs.front();
  const double f = kSwitchingFrequency;
  const double vd = diode_drop(o.fast);
  const double vo = std::fabs(o.vout);
  const double io = o.ilmax * load;
  const double a = vin - m.switch_drop;  // across L while the switch is on
  const double b = vo + vd;              // across L while the rectifier conducts
  OperatingStress s;
  s.vin = vin;
  s.load = load;
  double d = b / (a + b);
  const double il = io / (1 - d);
  const double swing = a * d / (m.l * f);
  double ipk, isw_avg, il_rms, d2, diode_rms, charge;
  s.continuous = il > swing / 2;
  if (s.continuous) {
    ipk = il + swing / 2;
    d2 = 1 - d;
    s.switch_rms_a = pulsed_rms(il, swing, d);
    isw_avg = il * d;
    il_rms = pulsed_rms(il, swing, 1);
    diode_rms = pulsed_rms(il, swing, d2);
    charge = io * d / f;
  } else {
    d = std::sqrt(2 * m.l * f * b * io) / a;
    ipk = a * d / (m.l * f);
    d2 = a * d / b;
    s.switch_rms_a = ipk * std::sqrt(d / 3);
    isw_avg = ipk * d / 2;
    il_rms = ipk * std::sqrt((d + d2) / 3);
    diode_rms = ipk * std::sqrt(d2 / 3);
    const double over = std::max(0.0, ipk - io);
    charge = ipk > 0 ? over * over * d2 / (2 * ipk * f) : 0;
  }
  s.duty = d;
  s.switch_peak_a = s.inductor_peak_a = ipk;
  s.inductor_rms_a = il_rms;
  // The chip stands on the negative output: its input holds Vin + |Vout|.
  s.switch_off_v = s.switch_peak_v = vin + vo;
  s.rectifiers.push_back({"D1", vin - m.switch_drop + vo, io, ipk, diode_rms});
  s.cin_rms_a = std::sqrt(std::max(0.0, s.switch_rms_a * s.switch_rms_a - isw_avg * isw_avg));
  s.cout_rms_a.push_back(std::sqrt(std::max(0.0, diode_rms * diode_rms - io * io)));
  s.ripple_v.push_back(charge / o.cout + ipk * o.esr);
  return s;
}

SwitchRatings buckboost_switch_ratings(const BuckBoostConverter& design) {
  return {design.iswmax, buck_chip_voltage_rating(design.hv_option != 0), true};
}

}  // namespace av
