#include "converters/circuit_parts.h"

#include <cmath>
#include <cstdio>

#include "converters/family.h"
#include "converters/registry.h"

namespace av {

bool positive(double x) { return x > 0 && std::isfinite(x); }

const ComponentParam* find_part(const power_supply& d, const std::string& name) {
  return d.components ? d.components->find_component(name) : nullptr;
}

double value_of(const ComponentParam* cp) {
  const RealValue* r = cp ? cp->real() : nullptr;
  return r ? r->value : 0;
}

std::string part_numbers(const ComponentParam& cp) {
  std::string s;
  for (const TextProperty& t : cp.text_properties) {
    if (!s.empty()) s += ", ";
    s += t.name;
    if (!t.text.empty()) s += " (" + t.text + ")";
  }
  return s;
}

void circuit_divider(const power_supply& d, double vout, CircuitModel& m) {
  if (d.suffix == SuffixADJ) {
    m.r1 = value_of(find_part(d, "R1"));
    m.r2 = value_of(find_part(d, "R2"));
    m.internal_divider = false;
  } else {
    m.r2 = 2000;
    m.r1 = m.r2 * divider_ratio(std::fabs(vout));
    m.internal_divider = true;
  }
}

OutputModel circuit_output(const power_supply& d, const std::string& cout_name,
                           const std::string& diode_name, double vout, double ilmax, bool fast,
                           double esr_fallback) {
  const ComponentParam* c = find_part(d, cout_name);
  OutputModel o{.vout = vout,
                .ilmax = ilmax,
                .cout = value_of(c),
                .esr = c ? property_real(*c, "ESR") : 0,
                .fast = fast,
                .diode_rating = value_of(find_part(d, diode_name)),
                .cout_name = cout_name,
                .diode_name = diode_name};
  if (o.esr == 0) o.esr = esr_fallback;  // as the loop check takes it
  if (!positive(o.diode_rating)) o.diode_rating = 2 * ilmax;
  return o;
}

ProgramFigures regulated_figures(const CircuitModel& m, double vin) {
  ProgramFigures p;
  p.vin = vin;
  p.vout = m.outputs.front().vout;
  return p;
}

double amplifier_pole_hz(double w) {
  constexpr double kPi = 3.14159265358979323846;
  return (w > 0 ? w : 94247.7796077) / (2 * kPi);
}

std::string netlist_number(double x) {
  char b[40];
  std::snprintf(b, sizeof b, "%.6g", x);
  return b;
}

void netlist_line(std::string& t, const std::string& s) {
  t += s;
  t += '\n';
}

void netlist_part_comment(std::string& t, const CircuitModel& m, const std::string& name,
                          const std::string& what) {
  const PartEntry* p = nullptr;
  for (const PartEntry& e : m.parts)
    if (e.name == name) {
      p = &e;
      break;
    }
  std::string s = "* " + name + ": " + what;
  if (p && p->value != 0) s += ", " + netlist_number(p->value) + " " + p->unit;
  if (p && !p->numbers.empty()) s += ", " + p->numbers;
  netlist_line(t, s);
}

void netlist_switch(std::string& t, const CircuitModel& m, const std::string& from,
                    const std::string& control, const std::string& to) {
  netlist_line(t, "S_U1 " + from + " swi " + control + " SW_U1");
  netlist_line(t, "V_SAT swi " + to + " DC " + netlist_number(m.switch_drop));
}

void netlist_inductor(std::string& t, const CircuitModel& m, const std::string& from,
                      const std::string& to, double il) {
  netlist_part_comment(t, m, "L", "inductor");
  netlist_line(t, "V_LS " + from + " lx DC 0");
  netlist_line(t, "L_L lx " + to + " " + netlist_number(m.l) +
                      " IC=" + netlist_number(m.continuous ? il : 0));
}

namespace {

// The diode model of the rated current `netlist_rectifier` gives a rectifier.
std::string diode_model(const std::string& name, const OutputModel& o) {
  const double i = o.diode_rating;
  if (o.fast)
    return ".model D_" + name + " D(IS=" + netlist_number(1e-9 * i) +
           " N=1.5 RS=" + netlist_number(0.05 / i) + " CJO=50p TT=25n BV=1000)";
  return ".model D_" + name + " D(IS=" + netlist_number(1e-6 * i) +
         " N=1.1 RS=" + netlist_number(0.1 / i) + " CJO=300p BV=1000)";
}

}  // namespace

void netlist_rectifier(std::string& t, const CircuitModel& m, const OutputModel& o,
                       const std::string& what, const std::string& anode,
                       const std::string& cathode) {
  const std::string& name = o.diode_name;
  netlist_part_comment(t, m, name, std::string(o.fast ? "fast-recovery" : "Schottky") + " " + what);
  netlist_line(t, "D_" + name + " " + anode + " " + cathode + " D_" + name);
  netlist_line(t, diode_model(name, o));
}

namespace {

void collect_parts(const power_supply& d, CircuitModel& m) {
  for (const auto& item : d.components->items()) {
    const auto* cp = dynamic_cast<const ComponentParam*>(item.get());
    if (!cp) continue;
    const RealValue* r = cp->real();
    m.parts.push_back({cp->name, r ? r->value : 0, r ? r->unit : "", part_numbers(*cp)});
  }
  m.parts.push_back({"U1", 0, "", m.chip_name});
}

}  // namespace

bool design_circuit(const power_supply& d, CircuitModel& m, std::string& why) {
  m = CircuitModel{};
  if (!d.components || !find_part(d, "Cin")) {
    why = "the design has no parts selected yet";
    return false;
  }
  const TopologyEntry& entry = topology_entry(d.topology());
  m.topology = entry.topology;
  m.title = entry.title;
  m.chip_name = d.get_chip_name();
  m.vinmin = d.vinmin;
  m.vinmax = d.vinmax;
  m.cin = value_of(find_part(d, "Cin"));
  m.cin_esr = find_part(d, "Cin") ? property_real(*find_part(d, "Cin"), "ESR") : 0;
  m.crossover_hz = d.crossover_freq;
  m.phase_margin_deg = d.phase_margin;
  m.switch_drop = kSwitchDrop;
  if (!entry.circuit(d, m, why)) return false;
  m.current_limit = entry.switch_ratings(d).current_limit_a;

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
  if (const ComponentParam* t = d.transformer_part()) {
    m.parts.push_back({"T1", m.l, "H", part_numbers(*t)});
  }
  return true;
}

}  // namespace av
