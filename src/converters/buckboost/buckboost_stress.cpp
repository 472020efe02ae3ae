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
  const double vd = diode_drop(o.fast);
  const double vo = std::fabs(o.vout);
  const double io = o.ilmax * load;
  // On: the input across L; off: the output and the rectifier.
  const TransferWaveform w = transfer_waveform(vin - m.switch_drop, vo + vd, m.l, io);
  // The input capacitor carries the switch's pulses.
  OperatingStress s = transfer_stress(w, vin, load, true);
  s.switch_transition_v = vin + vo + vd;
  // The chip stands on the negative output: its input holds Vin + |Vout|.
  s.switch_off_v = s.switch_peak_v = vin + vo;
  s.rectifiers.push_back({"D1", vin - m.switch_drop + vo, io, w.peak, w.rectifier_rms});
  s.cout_rms_a.push_back(std::sqrt(std::max(0.0, w.rectifier_rms * w.rectifier_rms - io * io)));
  s.ripple_v.push_back(ripple_pp(rectifier_ramps(w), io, o.cout, o.esr));
  return s;
}

SwitchRatings buckboost_switch_ratings(const BuckBoostConverter& design) {
  return {design.iswmax, buck_chip_voltage_rating(design.hv_option != 0), true};
}

}  // namespace av
