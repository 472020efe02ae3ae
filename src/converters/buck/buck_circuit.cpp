// The buck as a circuit: its output, inductor and divider, the voltage-mode
// regulator of its loop model, the program's figures and the power stage
// of the netlist.
#include <cmath>

#include "converters/buck/buck.h"
#include "converters/circuit_facets.h"
#include "converters/circuit_parts.h"
#include "converters/family.h"

namespace av {

bool buck_circuit(const buck& b, CircuitModel& m, std::string&) {
  m.outputs.push_back(
      circuit_output(b, "Cout", "D1", b.vout, b.ilmax, b.diode_fast != 0, b.esr_max));
  m.l = value_of(find_part(b, "L"));
  m.continuous = b.continuous != 0;
  circuit_divider(b, b.vout, m);
  // The error amplifier: the gain G with its fall-off by duty cycle, as the
  // loop model has it (dc_gain = G k Vin Vref / (0.8 Vout)).
  m.current_mode = false;
  const BuckLoop& loop = b.loop;
  const double k = loop.continuous ? loop.k_cont : loop.k_disc;
  m.ea_gain = b.gain_factor * (k > 0 ? k : 1);
  m.ea_pole_hz = amplifier_pole_hz(loop.w_pole);
  m.loop_vin = b.vinmax;
  return true;
}

ProgramFigures buck_figures(const buck& b, const CircuitModel& m, double vin) {
  ProgramFigures p = regulated_figures(m, vin);
  p.ripple = b.vripple;
  if (m.continuous) {
    p.duty = (b.vout + b.vd) / (vin - kSwitchDrop + b.vd);
    p.ipeak = b.ilmax + (vin - b.vout) * b.vout / (m.l * kSwitchingFrequency * vin) / 2;
  } else {
    p.ipeak = std::sqrt(2 * b.vout * (vin - b.vout) * b.ilmax / (m.l * kSwitchingFrequency * vin));
    p.duty = p.ipeak * m.l * kSwitchingFrequency / (vin - b.vout - kSwitchDrop);
  }
  return p;
}

PowerStage buck_stage(const CircuitModel& m, double vin) {
  PowerStage s;
  const OutputModel& o = m.outputs.front();
  const double vd = diode_drop(o.fast);
  s.duty = (o.vout + vd) / (vin - m.switch_drop + vd);
  s.il = o.ilmax;
  std::string& t = s.text;
  netlist_switch(t, m, "vin", "ctl 0", "sw");
  netlist_rectifier(t, m, o, "catch diode", "0", "sw");
  netlist_inductor(t, m, "sw", "out1", s.il);
  s.on_threshold = (vin - m.switch_drop + std::fabs(m.outputs.front().vout)) / 2;
  s.on_above = true;
  return s;
}

}  // namespace av
