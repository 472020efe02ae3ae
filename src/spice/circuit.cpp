// The design's circuit for a SPICE simulator, as the converters build it
// (design_circuit), and its netlist text.
#include "spice/circuit.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "converters/circuit_parts.h"
#include "converters/family.h"
#include "converters/registry.h"

namespace av::spice {

namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr double kPeriod = 1 / kSwitchingFrequency;
constexpr double kBlanking = 150e-9;  // s, the current sense's blanking after turn-on

// The netlist's numbers and lines, as the topologies' power stages write them.
std::string num(double x) { return netlist_number(x); }
void line(std::string& t, const std::string& s) { netlist_line(t, s); }

}  // namespace

bool circuit_model(const power_supply& d, CircuitModel& m, std::string& why) {
  return design_circuit(d, m, why);
}

Probes probes(const CircuitModel& m) {
  Probes p;
  p.out = "out1";
  p.outputs = m.outputs.size();
  if (m.chip_on_output) p.ground = "out1";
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
// mean current and the duty cycle from the topology's power stage, within
// the duty cycle's limits, and the Comp pin's voltage.
struct StartPoint {
  double il = 0, duty = 0, comp = 0;
};

StartPoint start_point(const CircuitModel& m, const PowerStage& stage, double vin) {
  StartPoint s;
  const double f = kSwitchingFrequency;
  s.il = stage.il;
  s.duty = std::min(std::max(stage.duty, 0.02), m.max_duty);
  if (m.current_mode) {
    const double swing = (vin - m.switch_drop) * s.duty / (m.l * f);
    s.comp = m.sense * (s.il + swing / 2 + m.slope * s.duty / f);
  } else {
    s.comp = s.duty * m.ramp;
  }
  return s;
}

// The undervoltage lockout: uvd, 1 V from the chip's ground once its
// supply has reached kLockoutV, 0 V below, through 1 us of RC (a step on
// the switch's control would stall the simulator). Returns the control's
// term that holds the switch off while locked out.
std::string lockout(std::string& t, const std::string& g, bool from_rest) {
  line(t, "B_UV uv " + g + " V=u(V(vin," + g + ")-" + num(kLockoutV) + ")");
  line(t, "R_UV uv uvd 1k");
  line(t, "C_UV uvd " + g + " 1n IC=" + std::string(from_rest ? "0" : "1"));
  return "2*(1-V(uvd," + g + "))";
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
  const PowerStage stage = topology_entry(m.topology).netlist_stage(m, vin);
  const StartPoint sp = start_point(m, stage, vin);
  const std::string gnd_chip = m.chip_on_output ? "out1" : "0";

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
  if (m.current_limit > 0) {
    line(t, "*   The chip's current limit ends the on-time once the switch current reaches");
    line(t, "*   " + num(m.current_limit) + " A (cycle by cycle, after the 150 ns blanking" +
                (m.current_mode ? "), and the Comp pin is clamped" : ");"));
    if (m.current_mode)
      line(t, "*   where its command reaches the limit at the maximum duty cycle;");
  }
  line(t, "*   the regulator switches once its supply reaches " + num(kLockoutV) + " V.");
  if (m.chip_on_output) line(t, "*   The chip's ground is the negative output node out1.");
  line(t, "* V_INJ between the divider tap fb and the amplifier's input fbx carries a loop");
  line(t, "* measurement's sines (0 V otherwise); the loop gain is -V(fb)/V(fbx).");
  if (opt.start_up)
    line(t, "* The transient starts from rest, the input ramped from 0 V over " +
                num(opt.start_up->rise) + " s.");
  else
    line(t, "* The transient starts from the design's operating point (UIC).");
  line(t, "* The node scope is the output through two RC poles of " + num(kScopeTau) +
              " s: the ripple");
  line(t, "* measured there leaves out the ideal switch's nanosecond spikes.");
  line(t, "*");
  line(t, ".param vin=" + num(vin));
  line(t, "");

  // --- input ---
  if (opt.line_step) {
    const LineStep& step = *opt.line_step;
    line(t, "* the input stepped to " + num(step.to) + " V and back");
    line(t, "V_IN vin 0 PWL(0 {vin} " + num(step.at) + " {vin} " + num(step.at + step.rise) + " " +
                num(step.to) + " " + num(step.back) + " " + num(step.to) + " " +
                num(step.back + step.rise) + " {vin})");
  } else if (opt.start_up) {
    line(t, "* the input ramped from 0 V, as a bench supply turned on");
    line(t, "V_IN vin 0 PWL(0 0 " + num(opt.start_up->rise) + " {vin})");
  } else {
    line(t, "V_IN vin 0 DC {vin}");
  }
  netlist_part_comment(t, m, "Cin", "input capacitor");
  capacitor(t, "Cin", "vin", "0", m.cin, m.cin_esr, vin);
  if (m.cin2 > 0) {
    netlist_part_comment(t, m, "Cin2", "second input capacitor");
    capacitor(t, "Cin2", "vin", "0", m.cin2, 0, vin);
  }

  // --- power stage ---
  line(t, "* The switch current flows through V_SAT; the inductor's through V_LS.");
  t += stage.text;

  // --- outputs ---
  for (std::size_t i = 0; i < m.outputs.size(); ++i) {
    const OutputModel& o = m.outputs[i];
    const std::string k_s = std::to_string(i + 1);
    netlist_part_comment(t, m, o.cout_name, "output capacitor with its ESR");
    capacitor(t, o.cout_name, "out" + k_s, "0", o.cout, o.esr, o.vout);
    if (i == 0 && opt.load_step) {
      // The regulated output's load steps: a resistor for the lower load
      // and a current source for the difference, drawing from the output.
      const LoadStep& step = *opt.load_step;
      const double extra = (step.to - step.from) * o.ilmax;
      line(t, "* the load at " + num(100 * step.from) + " % of Ilmax, stepped to " +
                  num(100 * step.to) + " %");
      line(t,
           "R_LOAD" + k_s + " out" + k_s + " 0 " + num(std::fabs(o.vout) / (step.from * o.ilmax)));
      line(t, std::string("I_STEP ") + (o.vout > 0 ? "out1 0" : "0 out1") + " PWL(0 0 " +
                  num(step.at) + " 0 " + num(step.at + step.rise) + " " + num(extra) + " " +
                  num(step.back) + " " + num(extra) + " " + num(step.back + step.rise) + " 0)");
      continue;
    }
    line(t, "* the load at Ilmax");
    line(t, "R_LOAD" + k_s + " out" + k_s + " 0 " + num(std::fabs(o.vout) / o.ilmax));
  }

  // --- feedback divider and injection ---
  // The divider's top sits at the regulated voltage measured from the
  // chip's ground (a chip on the negative output has it at circuit ground).
  const std::string top = m.chip_on_output ? "0" : "out1";
  if (m.internal_divider) {
    line(t, "* U1's internal divider of the fixed-output chip");
    line(t, "R_U1_R1 " + top + " fb " + num(m.r1));
    line(t, "R_U1_R2 fb " + gnd_chip + " " + num(m.r2));
  } else {
    netlist_part_comment(t, m, "R1", "divider, output to FB");
    line(t, "R_R1 " + top + " fb " + num(m.r1));
    netlist_part_comment(t, m, "R2", "divider, FB to ground");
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
  netlist_part_comment(t, m, "U1", "the regulator's behavioural model");
  line(t, ".model SW_U1 SW(VT=0 VH=0.05 RON=0.01 ROFF=10Meg)");
  const std::string fb_sense = "(V(fbx)-V(" + gnd_chip + "))";
  if (m.current_mode) {
    line(t, "B_EA 0 comp I=" + num(m.gm) + "*min(0.2,max(-0.2," + num(kReference) + "-" + fb_sense +
                "))");
    netlist_part_comment(t, m, "Rc", "compensation resistor");
    line(t, "R_Rc comp ncc " + num(m.rc));
    netlist_part_comment(t, m, "Cc", "compensation capacitor");
    line(t, "C_Cc ncc 0 " + num(m.cc) + " IC=" + num(sp.comp));
    line(t, "R_U1_EAO comp 0 100Meg");
    line(t, "V_CLK clk 0 PULSE(0 1 15n 5n 5n 20n " + num(T) + ")");
    line(t, "V_SLOPE slope 0 PULSE(0 " + num(m.slope * T) + " 0 " + num(T - 20e-9) + " 10n 10n " +
                num(T) + ")");
    // The current comparator, blanked for the first 150 ns of the period,
    // and the maximum duty cycle reset the latch; 5 ns of delay (R_RST,
    // C_RST) keep the switch from deciding on its own current within one
    // time step.
    const std::string blanked = "*u(V(slope)-" + num(m.slope * kBlanking) + ")";
    std::string off = "u(I(V_SAT)+V(slope)-V(comp)/" + num(m.sense) + ")" + blanked;
    if (m.current_limit > 0)
      off = "max(" + off + ",u(I(V_SAT)-" + num(m.current_limit) + ")" + blanked + ")";
    line(t, "B_RST rstr 0 V=max(" + off + ",u(V(slope)-" + num(m.max_duty * m.slope * T) + "))");
    line(t, "R_RST rstr rst 1k");
    line(t, "C_RST rst 0 5p");
    const std::string locked = lockout(t, "0", opt.start_up.has_value());
    line(t, "B_CTL ctl 0 V=V(clk)-V(rst)-" + locked);
    if (m.current_limit > 0) {
      // The Comp pin held between 0 V and the command of the limit at the
      // maximum duty cycle: its integrator does not wind up while the
      // current limit holds the output down.
      const double clamp = m.sense * (m.current_limit + m.slope * m.max_duty * T);
      line(t, "B_U1_CLAMP comp 0 I=max(0,V(comp)-" + num(clamp) + ")+min(0,V(comp))");
    }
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
    // The switch turns on as the ramp falls. The current limit sets the
    // latch lim, which holds the switch off until V_CLK clears it just
    // before the next period; the limit is blanked from the ramp's fall
    // for 150 ns (V_BLANK), while the switch charges the rectifier's
    // capacitance.
    const std::string g = gnd_chip;
    std::string ctl = "B_CTL ctl " + g + " V=V(comp," + g + ")-V(ramp," + g + ")";
    if (m.current_limit > 0) ctl += "-2*V(lim," + g + ")";
    const std::string locked = lockout(t, g, opt.start_up.has_value());
    line(t, ctl + "-" + locked);
    if (m.current_limit > 0) {
      line(t, "V_CLK clk " + g + " PULSE(0 1 " + num(T - 45e-9) + " 5n 5n 10n " + num(T) + ")");
      line(t, "V_BLANK blank " + g + " PULSE(0 1 " + num(T - 30e-9) + " 1n 1n " +
                  num(kBlanking + 30e-9) + " " + num(T) + ")");
      line(t, "B_LIM " + g + " lim I=1m*(max(u(I(V_SAT)-" + num(m.current_limit) + ")*(1-V(blank," +
                  g + ")),u(V(lim," + g + ")-0.5))*(1-V(clk," + g + "))*(1-V(lim," + g +
                  "))-V(clk," + g + ")*V(lim," + g + "))");
      line(t, "C_LIM lim " + g + " 1p");
      line(t, "R_LIM lim " + g + " 1G");
    }
  }
  // The ripple's node: the output through two buffered RC poles.
  const double vout1 = m.outputs.front().vout;
  const double ic = opt.start_up ? 0 : vout1;
  line(t, "B_SCOPE_IN scope_in 0 V=V(out1)");
  line(t, "R_SCOPE1 scope_in scope1 100");
  line(t, "C_SCOPE1 scope1 0 " + num(kScopeTau / 100) + " IC=" + num(ic));
  line(t, "B_SCOPE2 scope_mid 0 V=V(scope1)");
  line(t, "R_SCOPE2 scope_mid scope 100");
  line(t, "C_SCOPE2 scope 0 " + num(kScopeTau / 100) + " IC=" + num(ic));
  line(t, "");
  line(t, std::string(".options method=") + (opt.trapezoidal ? "trap" : "gear") +
              " reltol=1e-3 abstol=1e-9 vntol=1e-5 itl4=100");
  if (opt.tstop > 0) {
    line(t, ".tran " + num(opt.tmax) + " " + num(opt.tstop) + " 0 " + num(opt.tmax) +
                (opt.start_up ? "" : " uic"));
    // The figures over the last 20 periods, as the program measures them:
    // the output's mean; its ripple, the mean of each period's peak to
    // peak at the scope node; the switch's peak current, which while it is
    // on is the inductor's (the primary's), free of the switch's spikes.
    const int periods = 20;
    const double from = opt.tstop - periods * T;
    const std::string window = " FROM=" + num(from) + " TO=" + num(opt.tstop);
    line(t, ".meas tran vout_avg AVG v(out1)" + window);
    std::string sum;
    for (int k = 0; k < periods; ++k) {
      const std::string name = "pp" + std::to_string(k + 1);
      line(t, ".meas tran " + name + " PP v(scope) FROM=" + num(from + k * T) +
                  " TO=" + num(from + (k + 1) * T));
      sum += (k ? "+" : "") + name;
    }
    line(t, ".meas tran vout_pp param='(" + sum + ")/" + std::to_string(periods) + "'");
    line(t, ".meas tran iswitch_peak MAX i(V_LS)" + window);
  }
  line(t, ".end");
  return t;
}

ProgramFigures program_figures(const power_supply& d, const CircuitModel& m, double vin) {
  return topology_entry(d.topology()).figures(d, m, vin);
}

}  // namespace av::spice
