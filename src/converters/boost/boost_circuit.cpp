// The boost as a circuit: its output, inductor, divider and compensation,
// the peak-current-mode regulator of its loop model, the program's figures
// and the power stage of the netlist.
#include <algorithm>

#include "converters/boost/boost.h"
#include "converters/circuit_facets.h"
#include "converters/circuit_parts.h"
#include "converters/family.h"

namespace av {

bool boost_circuit(const BoostConverter& bo, CircuitModel& m, std::string&) {
  m.outputs.push_back(
      circuit_output(bo, "Cout", "D1", bo.vout, bo.ilmax, bo.fast_diode, bo.esr_max));
  m.outputs.front().ilmin = bo.ilmin;
  m.l = value_of(find_part(bo, "L"));
  circuit_divider(bo, bo.vout, m);
  m.rc = value_of(find_part(bo, "Rc"));
  m.cc = value_of(find_part(bo, "Cc"));
  m.current_mode = true;
  m.slope = 494000;  // the loop model's M = 1 + 494000 L / Vin
  const double d_ccm = (bo.vout + bo.vf - bo.vinmin) / (bo.vout + bo.vf - kSwitchDrop);
  const double ripple = (bo.vinmin - kSwitchDrop) * d_ccm / (m.l * kSwitchingFrequency);
  m.continuous = bo.ilmax / (1 - d_ccm) > ripple / 2;
  m.loop_vin = bo.vinmax;
  return true;
}

ProgramFigures boost_figures(const BoostConverter& bo, const CircuitModel& m, double vin) {
  ProgramFigures p = regulated_figures(m, vin);
  const ComponentParam* c = find_part(bo, "Cout");
  p.ripple = bo.ipk * (c ? property_real(*c, "ESR") : 0);
  p.duty = (bo.vout + bo.vf - vin) / (bo.vout + bo.vf - kSwitchDrop);
  p.ipeak =
      bo.ilmax / (1 - p.duty) + (vin - kSwitchDrop) * p.duty / (2 * m.l * kSwitchingFrequency);
  return p;
}

PowerStage boost_stage(const CircuitModel& m, double vin) {
  PowerStage s;
  const OutputModel& o = m.outputs.front();
  const double vd = diode_drop(o.fast);
  s.duty = std::max(0.05, (o.vout + vd - vin) / (o.vout + vd - m.switch_drop));
  s.il = o.ilmax / (1 - s.duty);
  std::string& t = s.text;
  netlist_inductor(t, m, "vin", "sw", s.il);
  netlist_switch(t, m, "sw", "ctl 0", "0");
  netlist_rectifier(t, m, o, "rectifier", "sw", "out1");
  s.on_threshold = (m.switch_drop + vin) / 2;
  s.on_above = false;
  return s;
}

}  // namespace av
