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
  const double vd = diode_drop(o.fast);
  const double io = o.ilmax * load;
  // On: the input across L; off: the output and the rectifier above the input.
  const TransferWaveform w = transfer_waveform(vin - m.switch_drop, o.vout + vd - vin, m.l, io);
  OperatingStress s;
  s.vin = vin;
  s.load = load;
  s.continuous = w.continuous;
  s.duty = w.d;
  s.switch_peak_a = s.inductor_peak_a = w.peak;
  s.switch_rms_a = w.switch_rms;
  s.switch_average_a = w.switch_average;
  s.switch_on_a = w.continuous ? w.centre - w.swing / 2 : 0;
  s.switch_transition_v = o.vout + vd;
  s.inductor_rms_a = w.inductor_rms;
  s.switch_off_v = s.switch_peak_v = o.vout + vd;
  s.rectifiers.push_back({"D1", o.vout - m.switch_drop, io, w.peak, w.rectifier_rms});
  // The input capacitor carries the inductor's ripple, the output capacitor
  // the rectifier's pulses less the load.
  s.cin_rms_a = std::sqrt(
      std::max(0.0, w.inductor_rms * w.inductor_rms - w.inductor_average * w.inductor_average));
  s.cout_rms_a.push_back(std::sqrt(std::max(0.0, w.rectifier_rms * w.rectifier_rms - io * io)));
  s.ripple_v.push_back(ripple_pp(rectifier_ramps(w), io, o.cout, o.esr));
  return s;
}

SwitchRatings boost_switch_ratings(const BoostConverter&) {
  return {kBfSwitchLimit, kBfSwitchRating, false};
}

}  // namespace av
