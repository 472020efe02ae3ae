// The design's circuit for a SPICE simulator: the parts from the design's
// lists, the regulator's behavioural model from its loop model, and the
// netlist text.
#include "spice/circuit.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>

#include "converters/boost/boost.h"
#include "converters/buck/buck.h"
#include "converters/buckboost/buckboost.h"
#include "converters/family.h"
#include "converters/flyback/flyback.h"

namespace av::spice {

namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr double kPeriod = 1 / kSwitchingFrequency;

// A number as SPICE reads it.
std::string num(double x) {
  char b[40];
  std::snprintf(b, sizeof b, "%.6g", x);
  return b;
}

bool positive(double x) { return x > 0 && std::isfinite(x); }

std::string part_numbers(const ComponentParam& cp) {
  std::string s;
  for (const TextProperty& t : cp.text_properties) {
    if (!s.empty()) s += ", ";
    s += t.name;
    if (!t.text.empty()) s += " (" + t.text + ")";
  }
  return s;
}

const ComponentParam* part(const power_supply& d, const std::string& name) {
  return d.components ? d.components->find_component(name) : nullptr;
}

double value_of(const ComponentParam* cp) {
  const RealValue* r = cp ? cp->real() : nullptr;
  return r ? r->value : 0;
}

// The divider of the adjustable chip from the part list, or the chip's own
// for the fixed outputs (R2 = 2 kOhm as the design's limit rows take it).
void divider(const power_supply& d, double vout, CircuitModel& m) {
  if (d.suffix == SuffixADJ) {
    m.r1 = value_of(part(d, "R1"));
    m.r2 = value_of(part(d, "R2"));
    m.internal_divider = false;
  } else {
    m.r2 = 2000;
    m.r1 = m.r2 * divider_ratio(std::fabs(vout));
    m.internal_divider = true;
  }
}

OutputModel output(const power_supply& d, const std::string& cout_name,
                   const std::string& diode_name, double vout, double ilmax, bool fast,
                   double esr_fallback) {
  OutputModel o;
  o.vout = vout;
  o.ilmax = ilmax;
  o.fast = fast;
  o.cout_name = cout_name;
  o.diode_name = diode_name;
  const ComponentParam* c = part(d, cout_name);
  o.cout = value_of(c);
  o.esr = c ? property_real(*c, "ESR") : 0;
  if (o.esr == 0) o.esr = esr_fallback;  // as the loop check takes it
  o.diode_rating = value_of(part(d, diode_name));
  if (!positive(o.diode_rating)) o.diode_rating = 2 * ilmax;
  return o;
}

void collect_parts(const power_supply& d, CircuitModel& m) {
  for (const auto& item : d.components->items()) {
    const auto* cp = dynamic_cast<const ComponentParam*>(item.get());
    if (!cp) continue;
    const RealValue* r = cp->real();
    m.parts.push_back({cp->name, r ? r->value : 0, r ? r->unit : "", part_numbers(*cp)});
  }
  m.parts.push_back({"U1", 0, "", m.chip_name});
}

// The buck regulators' error amplifier: the gain G with its fall-off by
// duty cycle, as the loop model has it (dc_gain = G k Vin Vref / (0.8 Vout)).
void buck_regulator(const buck& b, CircuitModel& m) {
  m.current_mode = false;
  const BuckLoop& loop = b.loop;
  const double k = loop.continuous ? loop.k_cont : loop.k_disc;
  m.ea_gain = b.gain_factor * (k > 0 ? k : 1);
  m.ea_pole_hz = (loop.w_pole > 0 ? loop.w_pole : 94247.7796077) / (2 * kPi);
  m.loop_vin = b.vinmax;
}

}  // namespace

bool circuit_model(const power_supply& d, CircuitModel& m, std::string& why) {
  m = CircuitModel{};
  if (!d.components || !part(d, "Cin")) {
    why = "the design has no parts selected yet";
    return false;
  }
  m.chip_name = d.get_chip_name();
  m.vinmin = d.vinmin;
  m.vinmax = d.vinmax;
  m.cin = value_of(part(d, "Cin"));
  m.cin_esr = part(d, "Cin") ? property_real(*part(d, "Cin"), "ESR") : 0;
  m.crossover_hz = d.crossover_freq;
  m.phase_margin_deg = d.phase_margin;
  m.switch_drop = kSwitchDrop;

  if (const auto* b = dynamic_cast<const buck*>(&d)) {
    m.topology = Topology::Buck;
    m.title = "Buck";
    m.outputs.push_back(output(d, "Cout", "D1", b->vout, b->ilmax, b->diode_fast != 0, b->esr_max));
    m.l = value_of(part(d, "L"));
    m.continuous = b->continuous != 0;
    divider(d, b->vout, m);
    buck_regulator(*b, m);
  } else if (const auto* bb = dynamic_cast<const BuckBoostConverter*>(&d)) {
    m.topology = Topology::BuckBoost;
    m.title = "Buck-boost";
    m.outputs.push_back(output(d, "Cout", "D1", bb->vout, bb->ilmax, bb->fast_diode, bb->esr_max));
    m.l = value_of(part(d, "L"));
    m.continuous = bb->continuous_mode;
    divider(d, bb->vout, m);
    m.current_mode = false;
    // The loop model's dc_gain = Vref G F / (0.8 D (1 - D)) when continuous,
    // Vref G F sqrt(Rl) (Vinmin - Vsw) / (0.8 (Vf - Vout) sqrt(2 L f)) when not.
    const BuckBoostLoop& loop = bb->loop;
    double gf = 0;
    if (loop.dc_gain > 0 && loop.continuous)
      gf = loop.dc_gain * m.ramp * loop.duty * (1 - loop.duty) / kReference;
    else if (loop.dc_gain > 0)
      gf = loop.dc_gain * m.ramp * (bb->vf - bb->vout) *
           std::sqrt(2 * loop.l * kSwitchingFrequency) /
           (kReference * std::sqrt(loop.rl) * (bb->vinmin - kSwitchDrop));
    m.ea_gain = positive(gf) ? gf : bb->gain_factor;
    m.ea_pole_hz = (loop.w_p2 > 0 ? loop.w_p2 : 94247.7796077) / (2 * kPi);
    m.max_duty = 0.91;
    m.loop_vin = bb->vinmin;
  } else if (const auto* bo = dynamic_cast<const BoostConverter*>(&d)) {
    m.topology = Topology::Boost;
    m.title = "Boost";
    m.outputs.push_back(output(d, "Cout", "D1", bo->vout, bo->ilmax, bo->fast_diode, bo->esr_max));
    m.l = value_of(part(d, "L"));
    divider(d, bo->vout, m);
    m.rc = value_of(part(d, "Rc"));
    m.cc = value_of(part(d, "Cc"));
    m.current_mode = true;
    m.slope = 494000;  // the loop model's M = 1 + 494000 L / Vin
    const double d_ccm = (bo->vout + bo->vf - bo->vinmin) / (bo->vout + bo->vf - kSwitchDrop);
    const double ripple = (bo->vinmin - kSwitchDrop) * d_ccm / (m.l * kSwitchingFrequency);
    m.continuous = bo->ilmax / (1 - d_ccm) > ripple / 2;
    m.loop_vin = bo->vinmax;
  } else if (const auto* fb = dynamic_cast<const FlybackConverter*>(&d)) {
    m.topology = Topology::Flyback;
    m.title = "Flyback";
    m.switch_drop = kFlybackSwitchDrop;
    for (int i = 0; i < fb->outputs; ++i) {
      const std::string k = std::to_string(i + 1);
      OutputModel o = output(d, "Cout" + k, "Diode" + k, fb->vout[i], fb->ilmax[i],
                             fb->fast_diode[i], fb->esr_max[i]);
      o.n = fb->n[i];
      if (fb->transformer) {
        const double tn = property_real(*fb->transformer, "N" + k);
        if (positive(tn)) o.n = tn;
      }
      m.outputs.push_back(o);
    }
    m.l = fb->transformer ? property_real(*fb->transformer, "Lp") : 0;
    m.leakage = fb->lleak;
    m.continuous = fb->continuous;
    divider(d, fb->vout[0], m);
    m.rc = value_of(part(d, "Rc"));
    m.cc = value_of(part(d, "Cc"));
    m.cin2 = value_of(part(d, "Cin2"));
    if (part(d, "Rs") && part(d, "Cs")) {
      m.clamp = true;
      m.rs = value_of(part(d, "Rs"));
      m.cs = value_of(part(d, "Cs"));
    }
    m.current_mode = true;
    m.slope = kModulatorSlope;  // the loop model's M = 480000 Lp / Vinmin + 1
    m.loop_vin = fb->vinmin;
  } else {
    why = "the design is of no topology the circuit knows";
    return false;
  }

  if (!positive(m.l)) {
    why = "its inductance is not a positive number";
    return false;
  }
  if (!positive(m.r1) || !positive(m.r2)) {
    why = "its feedback divider R1, R2 is not two positive resistances";
    return false;
  }
  if (m.current_mode && (!positive(m.rc) || !positive(m.cc))) {
    why = "its compensation Rc, Cc is not two positive values";
    return false;
  }
  for (const OutputModel& o : m.outputs) {
    if (!positive(o.cout) || !positive(o.ilmax) || !positive(std::fabs(o.vout)) || !positive(o.n)) {
      why = "an output's Cout, Ilmax, Vout or turns ratio is not a positive number";
      return false;
    }
  }
  if (!positive(m.vinmin) || !(m.vinmax >= m.vinmin)) {
    why = "its input range is not usable";
    return false;
  }
  collect_parts(d, m);
  if (const auto* fb = dynamic_cast<const FlybackConverter*>(&d); fb && fb->transformer) {
    m.parts.push_back({"T1", m.l, "H", part_numbers(*fb->transformer)});
  }
  return true;
}

Probes probes(const CircuitModel& m) {
  Probes p;
  p.out = "out1";
  if (m.topology == Topology::BuckBoost) p.ground = "out1";
  return p;
}

NetlistOptions transient_options(const CircuitModel& m, double vin) {
  NetlistOptions o;
  o.vin = vin;
  // The voltage-mode loops settle within a millisecond from the operating
  // point; the current-mode loops' integrator needs a few.
  const double periods = m.current_mode ? 260 : 160;
  o.tstop = periods * kPeriod;
  o.tmax = kPeriod / 250;
  return o;
}

namespace {

// The steady state the transient starts from: the inductor's (primary's)
// mean current, the duty cycle and the Comp pin's voltage.
struct StartPoint {
  double il = 0, duty = 0, comp = 0;
};

StartPoint start_point(const CircuitModel& m, double vin) {
  StartPoint s;
  const OutputModel& o = m.outputs.front();
  const double f = kSwitchingFrequency;
  const double vd = o.fast ? 0.8 : 0.5;
  switch (m.topology) {
    case Topology::Buck:
      s.duty = (o.vout + vd) / (vin - m.switch_drop + vd);
      s.il = o.ilmax;
      break;
    case Topology::BuckBoost: {
      const double vo = std::fabs(o.vout);
      s.duty = (vo + vd) / (vin - m.switch_drop + vo + vd);
      s.il = o.ilmax / (1 - s.duty);
      break;
    }
    case Topology::Boost:
      s.duty = std::max(0.05, (o.vout + vd - vin) / (o.vout + vd - m.switch_drop));
      s.il = o.ilmax / (1 - s.duty);
      break;
    case Topology::Flyback: {
      double pout = 0, vr = 0;
      for (const OutputModel& x : m.outputs)
        pout += (std::fabs(x.vout) + (x.fast ? 0.8 : 0.5)) * x.ilmax;
      vr = (std::fabs(o.vout) + vd) / o.n;
      s.duty = vr / (vin - m.switch_drop + vr);
      s.il = pout / (vin * s.duty);  // the primary's mean current while on
      break;
    }
  }
  s.duty = std::min(std::max(s.duty, 0.02), m.max_duty);
  if (m.current_mode) {
    const double swing = (vin - m.switch_drop) * s.duty / (m.l * f);
    s.comp = m.sense * (s.il + swing / 2 + m.slope * s.duty / f);
  } else {
    s.comp = s.duty * m.ramp;
  }
  return s;
}

void line(std::string& t, const std::string& s) {
  t += s;
  t += '\n';
}

// A diode model of the rated current: Schottky about 0.5 V, fast recovery
// about 0.8 V at the rating, as the design's drops take them.
std::string diode_model(const std::string& name, const OutputModel& o) {
  const double i = o.diode_rating;
  if (o.fast)
    return ".model D_" + name + " D(IS=" + num(1e-9 * i) + " N=1.5 RS=" + num(0.05 / i) +
           " CJO=50p TT=25n BV=1000)";
  return ".model D_" + name + " D(IS=" + num(1e-6 * i) + " N=1.1 RS=" + num(0.1 / i) +
         " CJO=300p BV=1000)";
}

const PartEntry* entry(const CircuitModel& m, const std::string& name) {
  for (const PartEntry& p : m.parts)
    if (p.name == name) return &p;
  return nullptr;
}

// The comment line before a part's elements: its name, value and part numbers.
void part_comment(std::string& t, const CircuitModel& m, const std::string& name,
                  const std::string& what) {
  const PartEntry* p = entry(m, name);
  std::string s = "* " + name + ": " + what;
  if (p && p->value != 0) s += ", " + num(p->value) + " " + p->unit;
  if (p && !p->numbers.empty()) s += ", " + p->numbers;
  line(t, s);
}

// A capacitor from `a` to `b` with its ESR, starting at `ic` volts.
void capacitor(std::string& t, const std::string& name, const std::string& a, const std::string& b,
               double c, double esr, double ic) {
  if (esr > 0) {
    const std::string mid = "n_" + name;
    line(t, "C_" + name + " " + a + " " + mid + " " + num(c) + " IC=" + num(ic));
    line(t, "R_" + name + "_ESR " + mid + " " + b + " " + num(esr));
  } else {
    line(t, "C_" + name + " " + a + " " + b + " " + num(c) + " IC=" + num(ic));
  }
}

std::string sources(const Injection& inj) {
  if (inj.tones_hz.empty()) return "DC 0";
  // One SIN source cannot carry several tones: the netlist sums them with
  // a behavioural source instead (see below).
  return "DC 0";
}

}  // namespace

std::string netlist(const CircuitModel& m, const NetlistOptions& opt) {
  std::string t;
  const double vin = opt.vin;
  const double T = kPeriod;
  const StartPoint sp = start_point(m, vin);
  const OutputModel& o1 = m.outputs.front();
  const bool bb = m.topology == Topology::BuckBoost;
  const std::string gnd_chip = bb ? "out1" : "0";

  line(t, "* AMPERVALE " + m.title + " converter, " + m.chip_name);
  line(t, "*");
  line(t, "* Input " + num(m.vinmin) + " V to " + num(m.vinmax) +
              " V; this netlist at Vin = " + num(vin) + " V (the .param vin line).");
  for (std::size_t i = 0; i < m.outputs.size(); ++i) {
    const OutputModel& o = m.outputs[i];
    line(t, "* Output " + std::to_string(i + 1) + ": " + num(o.vout) + " V at Ilmax " +
                num(o.ilmax) + " A (the load R_LOAD" + std::to_string(i + 1) + ")");
  }
  line(t, "*");
  line(t, "* The regulator U1 is a behavioural model of the control law the");
  line(t, "* program's loop analysis assumes:");
  line(t, "*   the switch S_U1 switches at " + num(kSwitchingFrequency) +
              " Hz with its saturation drop V_SAT (" + num(m.switch_drop) + " V);");
  if (m.current_mode) {
    line(t, "*   peak current mode: the clock V_CLK turns the switch on; it turns off when");
    line(t, "*   the switch current plus the slope compensation ramp V_SLOPE (" + num(m.slope) +
                " A/s)");
    line(t, "*   reaches V(comp) / " + num(m.sense) + " Ohm, or at the maximum duty cycle " +
                num(m.max_duty) + ";");
    line(t, "*   the error amplifier is a transconductance of " + num(m.gm) +
                " A/V from the reference");
    line(t, "*   " + num(kReference) + " V into the compensation network Rc, Cc on the Comp pin.");
  } else {
    line(t, "*   voltage mode: the switch is on while the Comp pin's voltage is above the");
    line(t, "*   sawtooth V_RAMP (0 to " + num(m.ramp) + " V over the period);");
    line(t, "*   the error amplifier is a gain of " + num(m.ea_gain) + " from the reference " +
                num(kReference) + " V,");
    line(t, "*   resting at mid-ramp with no error, its output limited to the ramp,");
    line(t, "*   with one pole at " + num(m.ea_pole_hz) + " Hz.");
  }
  if (bb) line(t, "*   The chip's ground is the negative output node out1.");
  line(t, "* V_INJ between the divider tap fb and the amplifier's input fbx carries a loop");
  line(t, "* measurement's sines (0 V otherwise); the loop gain is -V(fb)/V(fbx).");
  line(t, "* The transient starts from the design's operating point (UIC).");
  line(t, "*");
  line(t, ".param vin=" + num(vin));
  line(t, "");

  // --- input ---
  line(t, "V_IN vin 0 DC {vin}");
  part_comment(t, m, "Cin", "input capacitor");
  capacitor(t, "Cin", "vin", "0", m.cin, m.cin_esr, vin);
  if (m.cin2 > 0) {
    part_comment(t, m, "Cin2", "second input capacitor");
    capacitor(t, "Cin2", "vin", "0", m.cin2, 0, vin);
  }

  // --- power stage ---
  line(t, "* The switch current flows through V_SAT; the inductor's through V_LS.");
  switch (m.topology) {
    case Topology::Buck: {
      line(t, "S_U1 vin swi comp ramp SW_U1");
      line(t, "V_SAT swi sw DC " + num(m.switch_drop));
      part_comment(t, m, "D1",
                   std::string(o1.fast ? "fast-recovery" : "Schottky") + " catch diode");
      line(t, "D_D1 0 sw D_D1");
      line(t, diode_model("D1", o1));
      part_comment(t, m, "L", "inductor");
      line(t, "V_LS sw lx DC 0");
      line(t, "L_L lx out1 " + num(m.l) + " IC=" + num(m.continuous ? sp.il : 0));
      break;
    }
    case Topology::BuckBoost: {
      line(t, "S_U1 vin swi comp ramp SW_U1");
      line(t, "V_SAT swi sw DC " + num(m.switch_drop));
      part_comment(t, m, "L", "inductor");
      line(t, "V_LS sw lx DC 0");
      line(t, "L_L lx 0 " + num(m.l) + " IC=" + num(m.continuous ? sp.il : 0));
      part_comment(t, m, "D1", std::string(o1.fast ? "fast-recovery" : "Schottky") + " rectifier");
      line(t, "D_D1 out1 sw D_D1");
      line(t, diode_model("D1", o1));
      break;
    }
    case Topology::Boost: {
      part_comment(t, m, "L", "inductor");
      line(t, "V_LS vin lx DC 0");
      line(t, "L_L lx sw " + num(m.l) + " IC=" + num(m.continuous ? sp.il : 0));
      line(t, "S_U1 sw swi ctl 0 SW_U1");
      line(t, "V_SAT swi 0 DC " + num(m.switch_drop));
      part_comment(t, m, "D1", std::string(o1.fast ? "fast-recovery" : "Schottky") + " rectifier");
      line(t, "D_D1 sw out1 D_D1");
      line(t, diode_model("D1", o1));
      break;
    }
    case Topology::Flyback: {
      // Leakage referred to the primary is (1 - k^2) Lp.
      double k = m.leakage > 0 && m.leakage < m.l ? std::sqrt(1 - m.leakage / m.l) : 0.999;
      if (k > 0.9999) k = 0.9999;
      part_comment(t, m, "T1", "transformer, primary Lp");
      line(t, "* T1's leakage " + num(m.leakage) +
                  " H referred to the primary: coupling k = " + num(k));
      line(t, "V_LS vin p1 DC 0");
      line(t, "L_P p1 sw " + num(m.l) + " IC=" + num(m.continuous ? sp.il * 0.8 : 0));
      std::vector<std::string> windings{"L_P"};
      for (std::size_t i = 0; i < m.outputs.size(); ++i) {
        const OutputModel& o = m.outputs[i];
        const std::string k_s = std::to_string(i + 1);
        const double ls = m.l * o.n * o.n;
        line(t, "* T1 secondary " + k_s + ": turns ratio 1:" + num(o.n));
        // The dot of the secondary faces away from the primary's, so the
        // rectifier conducts while the switch is off.
        if (o.vout > 0)
          line(t, "L_S" + k_s + " 0 s" + k_s + " " + num(ls) + " IC=0");
        else
          line(t, "L_S" + k_s + " s" + k_s + " 0 " + num(ls) + " IC=0");
        windings.push_back("L_S" + k_s);
        part_comment(
            t, m, o.diode_name,
            std::string(o.fast ? "fast-recovery" : "Schottky") + " rectifier of output " + k_s);
        if (o.vout > 0)
          line(t, "D_" + o.diode_name + " s" + k_s + " out" + k_s + " D_" + o.diode_name);
        else
          line(t, "D_" + o.diode_name + " out" + k_s + " s" + k_s + " D_" + o.diode_name);
        line(t, diode_model(o.diode_name, o));
      }
      // A K element couples two windings: each pair of them gets one, all
      // with the same k (a positive definite coupling for any number of
      // windings), the primary and the first secondary's named K_T1.
      for (std::size_t a = 0; a < windings.size(); ++a)
        for (std::size_t b = a + 1; b < windings.size(); ++b)
          line(t, (a == 0 && b == 1 ? std::string("K_T1")
                                    : "K_T1_" + windings[a].substr(2) + windings[b].substr(2)) +
                      " " + windings[a] + " " + windings[b] + " " + num(k));
      line(t, "S_U1 sw swi ctl 0 SW_U1");
      line(t, "V_SAT swi 0 DC " + num(m.switch_drop));
      line(t, "* U1's switch output capacitance, damped (part of the regulator's model)");
      line(t, "C_U1_OSS sw n_oss 220p");
      line(t, "R_U1_OSS n_oss 0 47");
      if (m.clamp) {
        const double vr = (std::fabs(o1.vout) + 0.5) / o1.n;
        part_comment(t, m, "Ds", "clamp diode");
        line(t, "D_Ds sw clamp D_Ds");
        line(t, ".model D_Ds D(IS=2.5n N=1.8 RS=0.6 CJO=4p TT=6n BV=100)");
        part_comment(t, m, "Rs", "clamp resistor");
        line(t, "R_Rs clamp vin " + num(m.rs));
        part_comment(t, m, "Cs", "clamp capacitor");
        line(t, "C_Cs clamp vin " + num(m.cs) + " IC=" + num(1.5 * vr));
      }
      break;
    }
  }

  // --- outputs ---
  for (std::size_t i = 0; i < m.outputs.size(); ++i) {
    const OutputModel& o = m.outputs[i];
    const std::string k_s = std::to_string(i + 1);
    part_comment(t, m, o.cout_name, "output capacitor with its ESR");
    capacitor(t, o.cout_name, "out" + k_s, "0", o.cout, o.esr, o.vout);
    line(t, "* the load at Ilmax");
    line(t, "R_LOAD" + k_s + " out" + k_s + " 0 " + num(std::fabs(o.vout) / o.ilmax));
  }

  // --- feedback divider and injection ---
  // The divider's top sits at the regulated voltage measured from the
  // chip's ground (the buck-boost's chip sits on the negative output).
  const std::string top = bb ? "0" : "out1";
  if (m.internal_divider) {
    line(t, "* U1's internal divider of the fixed-output chip");
    line(t, "R_U1_R1 " + top + " fb " + num(m.r1));
    line(t, "R_U1_R2 fb " + gnd_chip + " " + num(m.r2));
  } else {
    part_comment(t, m, "R1", "divider, output to FB");
    line(t, "R_R1 " + top + " fb " + num(m.r1));
    part_comment(t, m, "R2", "divider, FB to ground");
    line(t, "R_R2 fb " + gnd_chip + " " + num(m.r2));
  }
  if (opt.injection.tones_hz.empty()) {
    line(t, "V_INJ fbx fb " + sources(opt.injection));
  } else {
    std::string expr;
    for (double f : opt.injection.tones_hz) {
      if (!expr.empty()) expr += "+";
      expr += "sin(" + num(2 * kPi * f) + "*time)";
    }
    line(t, "B_INJ fbx fb V=" + num(opt.injection.amplitude) + "*(" + expr + ")");
  }

  // --- regulator ---
  part_comment(t, m, "U1", "the regulator's behavioural model");
  line(t, ".model SW_U1 SW(VT=0 VH=0.05 RON=0.01 ROFF=10Meg)");
  const std::string fb_sense = "(V(fbx)-V(" + gnd_chip + "))";
  if (m.current_mode) {
    line(t, "B_EA 0 comp I=" + num(m.gm) + "*min(0.2,max(-0.2," + num(kReference) + "-" + fb_sense +
                "))");
    part_comment(t, m, "Rc", "compensation resistor");
    line(t, "R_Rc comp ncc " + num(m.rc));
    part_comment(t, m, "Cc", "compensation capacitor");
    line(t, "C_Cc ncc 0 " + num(m.cc) + " IC=" + num(sp.comp));
    line(t, "R_U1_EAO comp 0 100Meg");
    line(t, "V_CLK clk 0 PULSE(0 1 15n 5n 5n 20n " + num(T) + ")");
    line(t, "V_SLOPE slope 0 PULSE(0 " + num(m.slope * T) + " 0 " + num(T - 20e-9) + " 10n 10n " +
                num(T) + ")");
    // The current comparator, blanked for the first 150 ns of the period,
    // and the maximum duty cycle reset the latch; 5 ns of delay (R_RST,
    // C_RST) keep the switch from deciding on its own current within one
    // time step.
    line(t, "B_RST rstr 0 V=max(u(I(V_SAT)+V(slope)-V(comp)/" + num(m.sense) + ")*u(V(slope)-" +
                num(m.slope * 150e-9) + "),u(V(slope)-" + num(m.max_duty * m.slope * T) + "))");
    line(t, "R_RST rstr rst 1k");
    line(t, "C_RST rst 0 5p");
    line(t, "B_CTL ctl 0 V=V(clk)-V(rst)");
  } else {
    const std::string lim = num(m.ramp * m.max_duty);
    // With no error at its input the amplifier rests at the middle of the
    // ramp.
    line(t, "B_EA ea " + gnd_chip + " V=min(" + lim + ",max(0," + num(m.ramp / 2) + "+" +
                num(m.ea_gain) + "*(" + num(kReference) + "-" + fb_sense + ")))");
    const double r = 1000;
    line(t, "R_U1_EA ea comp " + num(r));
    line(t, "C_U1_EA comp " + gnd_chip + " " + num(1 / (2 * kPi * m.ea_pole_hz * r)) +
                " IC=" + num(sp.comp));
    line(t, "V_RAMP ramp " + gnd_chip + " PULSE(0 " + num(m.ramp) + " 0 " + num(T - 20e-9) +
                " 10n 10n " + num(T) + ")");
  }
  line(t, "");
  line(t, ".options method=gear reltol=1e-3 abstol=1e-9 vntol=1e-5 itl4=100");
  if (opt.tstop > 0) {
    line(t, ".tran " + num(opt.tmax) + " " + num(opt.tstop) + " 0 " + num(opt.tmax) + " uic");
    // The figures over the last 20 periods, as the program measures them.
    const std::string window = " FROM=" + num(opt.tstop - 20 * T) + " TO=" + num(opt.tstop);
    line(t, ".meas tran vout_avg AVG v(out1)" + window);
    line(t, ".meas tran vout_pp PP v(out1)" + window);
    line(t, ".meas tran iswitch_max MAX i(V_SAT)" + window);
  }
  line(t, ".end");
  return t;
}

ProgramFigures program_figures(const power_supply& d, const CircuitModel& m, double vin) {
  ProgramFigures p;
  p.vin = vin;
  const double f = kSwitchingFrequency;
  const OutputModel& o = m.outputs.front();
  p.vout = o.vout;
  const double L = m.l;
  if (const auto* b = dynamic_cast<const buck*>(&d)) {
    p.ripple = b->vripple;
    if (m.continuous) {
      p.duty = (b->vout + b->vd) / (vin - kSwitchDrop + b->vd);
      p.ipeak = b->ilmax + (vin - b->vout) * b->vout / (L * f * vin) / 2;
    } else {
      p.ipeak = std::sqrt(2 * b->vout * (vin - b->vout) * b->ilmax / (L * f * vin));
      p.duty = p.ipeak * L * f / (vin - b->vout - kSwitchDrop);
    }
  } else if (const auto* bb = dynamic_cast<const BuckBoostConverter*>(&d)) {
    p.ripple = bb->vripple;
    const double vo = -bb->vout;
    if (m.continuous) {
      p.duty = (bb->vf - bb->vout) / (vin - kSwitchDrop - bb->vout + bb->vf);
      p.ipeak = bb->ilmax / (1 - p.duty) + vo * (1 - p.duty) / (2 * L * f);
    } else {
      p.duty = std::sqrt(2 * L * bb->ilmax * (bb->vf - bb->vout) * f) / (vin - kSwitchDrop);
      p.ipeak = std::sqrt(2 * bb->ilmax * vo / (f * L));
    }
  } else if (const auto* bo = dynamic_cast<const BoostConverter*>(&d)) {
    const ComponentParam* c = d.components->find_component("Cout");
    p.ripple = bo->ipk * (c ? property_real(*c, "ESR") : 0);
    p.duty = (bo->vout + bo->vf - vin) / (bo->vout + bo->vf - kSwitchDrop);
    p.ipeak = bo->ilmax / (1 - p.duty) + (vin - kSwitchDrop) * p.duty / (2 * L * f);
  } else if (const auto* fb = dynamic_cast<const FlybackConverter*>(&d)) {
    const ComponentParam* c = d.components->find_component("Cout1");
    const double esr = c ? property_real(*c, "ESR") : 0;
    p.ripple = fb->isec_pk[0] * esr;
    if (m.continuous) {
      p.duty = fb->continuous_duty(vin);
      p.ipeak = fb->ieq / ((1 - p.duty) * 0.95) + p.duty * vin / (2 * L * f);
    } else {
      p.ipeak = std::sqrt(2 * fb->pout / (L * f));
      p.duty = p.ipeak * L * f / (vin - kFlybackSwitchDrop);
    }
  }
  return p;
}

}  // namespace av::spice
