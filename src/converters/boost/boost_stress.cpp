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
  // The input capacitor carries the inductor's ripple.
  OperatingStress s = transfer_stress(w, vin, load, false);
  s.switch_transition_v = o.vout + vd;
  s.switch_off_v = s.switch_peak_v = o.vout + vd;
  s.rectifiers.push_back({"D1", o.vout - m.switch_drop, io, w.peak, w.rectifier_rms});
  // The output capacitor takes the rectifier's pulses less the load.
  s.cout_rms_a.push_back(std::sqrt(std::max(0.0, w.rectifier_rms * w.rectifier_rms - io * io)));
  s.ripple_v.push_back(ripple_pp(rectifier_ramps(w), io, o.cout, o.esr));
  return s;
}

SwitchRatings boost_switch_ratings(const BoostConverter&) {
  return {kBfSwitchLimit, kBfSwitchRating, false};
}

}  // namespace av
