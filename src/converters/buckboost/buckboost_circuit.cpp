// The buck-boost as a circuit: its negative output, inductor and divider,
// the voltage-mode regulator of its loop model on the output node, the
// program's figures and the power stage of the netlist.
#include <cmath>

#include "converters/buckboost/buckboost.h"
#include "converters/circuit_facets.h"
#include "converters/circuit_parts.h"
#include "converters/family.h"

namespace av {

bool buckboost_circuit(const BuckBoostConverter& bb, CircuitModel& m, std::string&) {
  m.outputs.push_back(
      circuit_output(bb, "Cout", "D1", bb.vout, bb.ilmax, bb.fast_diode, bb.esr_max));
  m.l = value_of(find_part(bb, "L"));
  m.continuous = bb.continuous_mode;
  circuit_divider(bb, bb.vout, m);
  m.chip_on_output = true;
  m.current_mode = false;
  // The loop model's dc_gain = Vref G F / (0.8 D (1 - D)) when continuous,
  // Vref G F sqrt(Rl) (Vinmin - Vsw) / (0.8 (Vf - Vout) sqrt(2 L f)) when not.
  const BuckBoostLoop& loop = bb.loop;
  double gf = 0;
  if (loop.dc_gain > 0 && loop.continuous)
    gf = loop.dc_gain * m.ramp * loop.duty * (1 - loop.duty) / kReference;
  else if (loop.dc_gain > 0)
    gf = loop.dc_gain * m.ramp * (bb.vf - bb.vout) * std::sqrt(2 * loop.l * kSwitchingFrequency) /
         (kReference * std::sqrt(loop.rl) * (bb.vinmin - kSwitchDrop));
  m.ea_gain = positive(gf) ? gf : bb.gain_factor;
  m.ea_pole_hz = amplifier_pole_hz(loop.w_p2);
  m.max_duty = 0.91;
  m.loop_vin = bb.vinmin;
  return true;
}

ProgramFigures buckboost_figures(const BuckBoostConverter& bb, const CircuitModel& m, double vin) {
  ProgramFigures p = regulated_figures(m, vin);
  p.ripple = bb.vripple;
  const double vo = -bb.vout;
  if (m.continuous) {
    p.duty = (bb.vf - bb.vout) / (vin - kSwitchDrop - bb.vout + bb.vf);
    p.ipeak = bb.ilmax / (1 - p.duty) + vo * (1 - p.duty) / (2 * m.l * kSwitchingFrequency);
  } else {
    p.duty = std::sqrt(2 * m.l * bb.ilmax * (bb.vf - bb.vout) * kSwitchingFrequency) /
             (vin - kSwitchDrop);
    p.ipeak = std::sqrt(2 * bb.ilmax * vo / (kSwitchingFrequency * m.l));
  }
  return p;
}

PowerStage buckboost_stage(const CircuitModel& m, double vin) {
  PowerStage s;
  const OutputModel& o = m.outputs.front();
  const double vd = diode_drop(o.fast);
  const double vo = std::fabs(o.vout);
  s.duty = (vo + vd) / (vin - m.switch_drop + vo + vd);
  s.il = o.ilmax / (1 - s.duty);
  std::string& t = s.text;
  netlist_switch(t, m, "vin", "ctl out1", "sw");
  netlist_inductor(t, m, "sw", "0", s.il);
  netlist_rectifier(t, m, o, "rectifier", "out1", "sw");
  s.on_threshold = (vin - m.switch_drop) / 2;
  s.on_above = true;
  return s;
}

}  // namespace av
