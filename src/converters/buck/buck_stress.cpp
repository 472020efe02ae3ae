// The buck's stresses at an operating point: the switch from the input to
// the inductor, the catch diode from ground, the output capacitor carrying
// the inductor's ripple and the input capacitor the switch's pulses.
#include <cmath>

#include "converters/buck/buck.h"
#include "converters/family.h"
#include "converters/stress_facets.h"

namespace av {

OperatingStress buck_stress(const buck&, const CircuitModel& m, double vin, double load) {
  const OutputModel& o = m.outputs.front();
  const double f = kSwitchingFrequency;
  const double vd = diode_drop(o.fast);
  const double io = o.ilmax * load;
  const double a = vin - m.switch_drop - o.vout;  // across L while the switch is on
  const double b = o.vout + vd;                   // across L while the diode conducts
  OperatingStress s;
  s.vin = vin;
  s.load = load;
  double d = b / (a + b);
  double swing = a * d / (m.l * f);
  double ipk, isw_avg, il_rms, d2;
  s.continuous = io > swing / 2;
  if (s.continuous) {
    ipk = io + swing / 2;
    s.switch_rms_a = pulsed_rms(io, swing, d);
    isw_avg = d * io;
    il_rms = pulsed_rms(io, swing, 1);
    d2 = 1 - d;
    s.rectifiers.push_back(
        {"D1", vin - m.switch_drop, io * (1 - d), ipk, pulsed_rms(io, swing, d2)});
  } else {
    // Triangular pulses: the current rises for d, falls for d2 and rests.
    d = std::sqrt(2 * m.l * f * io / (a * (1 + a / b)));
    ipk = a * d / (m.l * f);
    d2 = a * d / b;
    s.switch_rms_a = ipk * std::sqrt(d / 3);
    isw_avg = ipk * d / 2;
    il_rms = ipk * std::sqrt((d + d2) / 3);
    s.rectifiers.push_back({"D1", vin - m.switch_drop, ipk * d2 / 2, ipk, ipk * std::sqrt(d2 / 3)});
  }
  s.duty = d;
  s.switch_average_a = isw_avg;
  s.switch_on_a = s.continuous ? io - swing / 2 : 0;
  s.switch_transition_v = vin + vd;
  s.switch_peak_a = s.inductor_peak_a = ipk;
  s.inductor_rms_a = il_rms;
  // The chip's rating is its input's.
  s.switch_off_v = s.switch_peak_v = vin;
  s.cin_rms_a = std::sqrt(std::max(0.0, s.switch_rms_a * s.switch_rms_a - isw_avg * isw_avg));
  s.cout_rms_a.push_back(std::sqrt(std::max(0.0, il_rms * il_rms - io * io)));
  // The output capacitor takes the inductor's current less the load.
  std::vector<CurrentRamp> inductor;
  if (s.continuous)
    inductor = {{d, io - swing / 2, io + swing / 2}, {1 - d, io + swing / 2, io - swing / 2}};
  else
    inductor = {{d, 0, ipk}, {d2, ipk, 0}, {1 - d - d2, 0, 0}};
  s.ripple_v.push_back(ripple_pp(inductor, io, o.cout, o.esr));
  return s;
}

SwitchRatings buck_switch_ratings(const buck& design) {
  return {design.iswlimit, buck_chip_voltage_rating(design.hv_option != 0), true};
}

}  // namespace av
