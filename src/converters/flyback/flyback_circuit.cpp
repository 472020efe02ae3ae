// The flyback as a circuit: its outputs with their windings' turns ratios,
// the transformer's primary and leakage, the clamp, divider and
// compensation, the peak-current-mode regulator of its loop model, the
// program's figures and the power stage of the netlist.
#include <cmath>
#include <vector>

#include "converters/circuit_facets.h"
#include "converters/circuit_parts.h"
#include "converters/family.h"
#include "converters/flyback/flyback.h"

namespace av {

bool flyback_circuit(const FlybackConverter& fb, CircuitModel& m, std::string&) {
  m.switch_drop = kFlybackSwitchDrop;
  for (int i = 0; i < fb.outputs; ++i) {
    const std::string k = std::to_string(i + 1);
    OutputModel o = circuit_output(fb, "Cout" + k, "Diode" + k, fb.vout[i], fb.ilmax[i],
                                   fb.fast_diode[i], fb.esr_max[i]);
    o.n = fb.n[i];
    o.ilmin = fb.ilmin[i];
    if (fb.transformer) {
      const double tn = property_real(*fb.transformer, "N" + k);
      if (positive(tn)) o.n = tn;
    }
    m.outputs.push_back(o);
  }
  m.l = fb.transformer ? property_real(*fb.transformer, "Lp") : 0;
  m.leakage = fb.lleak;
  m.continuous = fb.continuous;
  circuit_divider(fb, fb.vout[0], m);
  m.rc = value_of(find_part(fb, "Rc"));
  m.cc = value_of(find_part(fb, "Cc"));
  m.cin2 = value_of(find_part(fb, "Cin2"));
  if (find_part(fb, "Rs") && find_part(fb, "Cs")) {
    m.clamp = true;
    m.rs = value_of(find_part(fb, "Rs"));
    m.cs = value_of(find_part(fb, "Cs"));
  }
  m.current_mode = true;
  m.slope = kModulatorSlope;  // the loop model's M = 480000 Lp / Vinmin + 1
  m.loop_vin = fb.vinmin;
  return true;
}

ProgramFigures flyback_figures(const FlybackConverter& fb, const CircuitModel& m, double vin) {
  ProgramFigures p = regulated_figures(m, vin);
  const ComponentParam* c = find_part(fb, "Cout1");
  const double esr = c ? property_real(*c, "ESR") : 0;
  p.ripple = fb.isec_pk[0] * esr;
  if (m.continuous) {
    p.duty = fb.continuous_duty(vin);
    p.ipeak = fb.ieq / ((1 - p.duty) * 0.95) + p.duty * vin / (2 * m.l * kSwitchingFrequency);
  } else {
    p.ipeak = std::sqrt(2 * fb.pout / (m.l * kSwitchingFrequency));
    p.duty = p.ipeak * m.l * kSwitchingFrequency / (vin - kFlybackSwitchDrop);
  }
  return p;
}

namespace {

// The transformer: the primary Lp in series with V_LS, each secondary with
// its turns ratio and rectifier, and the coupling of every pair of windings.
void transformer_lines(std::string& t, const CircuitModel& m, double il) {
  // Leakage referred to the primary is (1 - k^2) Lp.
  double k = m.leakage > 0 && m.leakage < m.l ? std::sqrt(1 - m.leakage / m.l) : 0.999;
  if (k > 0.9999) k = 0.9999;
  netlist_part_comment(t, m, "T1", "transformer, primary Lp");
  netlist_line(t, "* T1's leakage " + netlist_number(m.leakage) +
                      " H referred to the primary: coupling k = " + netlist_number(k));
  netlist_line(t, "V_LS vin p1 DC 0");
  netlist_line(
      t, "L_P p1 sw " + netlist_number(m.l) + " IC=" + netlist_number(m.continuous ? il * 0.8 : 0));
  std::vector<std::string> windings{"L_P"};
  for (std::size_t i = 0; i < m.outputs.size(); ++i) {
    const OutputModel& o = m.outputs[i];
    const std::string k_s = std::to_string(i + 1);
    const double ls = m.l * o.n * o.n;
    netlist_line(t, "* T1 secondary " + k_s + ": turns ratio 1:" + netlist_number(o.n));
    // The dot of the secondary faces away from the primary's, so the
    // rectifier conducts while the switch is off.
    if (o.vout > 0)
      netlist_line(t, "L_S" + k_s + " 0 s" + k_s + " " + netlist_number(ls) + " IC=0");
    else
      netlist_line(t, "L_S" + k_s + " s" + k_s + " 0 " + netlist_number(ls) + " IC=0");
    windings.push_back("L_S" + k_s);
    const std::string what = "rectifier of output " + k_s;
    if (o.vout > 0)
      netlist_rectifier(t, m, o, what, "s" + k_s, "out" + k_s);
    else
      netlist_rectifier(t, m, o, what, "out" + k_s, "s" + k_s);
  }
  // A K element couples two windings: each pair of them gets one, all
  // with the same k (a positive definite coupling for any number of
  // windings), the primary and the first secondary's named K_T1.
  for (std::size_t a = 0; a < windings.size(); ++a)
    for (std::size_t b = a + 1; b < windings.size(); ++b)
      netlist_line(t, (a == 0 && b == 1 ? std::string("K_T1")
                                        : "K_T1_" + windings[a].substr(2) + windings[b].substr(2)) +
                          " " + windings[a] + " " + windings[b] + " " + netlist_number(k));
}

}  // namespace

PowerStage flyback_stage(const CircuitModel& m, double vin) {
  PowerStage s;
  const OutputModel& o = m.outputs.front();
  double pout = 0;
  for (const OutputModel& x : m.outputs) pout += (std::fabs(x.vout) + diode_drop(x.fast)) * x.ilmax;
  const double vr = (std::fabs(o.vout) + diode_drop(o.fast)) / o.n;
  s.duty = vr / (vin - m.switch_drop + vr);
  s.il = pout / (vin * s.duty);  // the primary's mean current while on
  std::string& t = s.text;
  transformer_lines(t, m, s.il);
  netlist_switch(t, m, "sw", "ctl 0", "0");
  netlist_line(t, "* U1's switch output capacitance, damped (part of the regulator's model)");
  netlist_line(t, "C_U1_OSS sw n_oss 220p");
  netlist_line(t, "R_U1_OSS n_oss 0 47");
  if (m.clamp) {
    const double vc = (std::fabs(o.vout) + 0.5) / o.n;
    netlist_part_comment(t, m, "Ds", "clamp diode");
    netlist_line(t, "D_Ds sw clamp D_Ds");
    netlist_line(t, ".model D_Ds D(IS=2.5n N=1.8 RS=0.6 CJO=4p TT=6n BV=100)");
    netlist_part_comment(t, m, "Rs", "clamp resistor");
    netlist_line(t, "R_Rs clamp vin " + netlist_number(m.rs));
    netlist_part_comment(t, m, "Cs", "clamp capacitor");
    netlist_line(t, "C_Cs clamp vin " + netlist_number(m.cs) + " IC=" + netlist_number(1.5 * vc));
  }
  s.on_threshold = (m.switch_drop + vin) / 2;
  s.on_above = false;
  return s;
}

}  // namespace av
