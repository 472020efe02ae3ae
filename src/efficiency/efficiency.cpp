// The loss model: each part's loss at an operating point from the ideal
// converter's waveforms there (the topology's stress facet) and the
// part's own figures, the regulator's losses at the junction temperature
// they heat it to.
#include "efficiency/efficiency.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <optional>
#include <sstream>

#include "catalogue/part_data.h"
#include "converters/bf_regulator.h"
#include "converters/circuit_parts.h"
#include "converters/design.h"
#include "converters/family.h"
#include "converters/power_supply.h"
#include "converters/registry.h"
#include "converters/stress.h"

namespace av {

const char* loss_name(LossKind k) {
  switch (k) {
    case LossKind::SwitchConduction:
      return "switch conduction";
    case LossKind::Switching:
      return "switching";
    case LossKind::ChipSupply:
      return "regulator supply";
    case LossKind::RectifierConduction:
      return "rectifier conduction";
    case LossKind::RectifierRecovery:
      return "rectifier recovery";
    case LossKind::Winding:
      return "winding";
    case LossKind::InputCapacitor:
      return "input capacitor";
    case LossKind::OutputCapacitor:
      return "output capacitors";
    case LossKind::Clamp:
      return "clamp";
    case LossKind::Divider:
      return "divider";
  }
  return "";
}

const char* loss_key(LossKind k) {
  switch (k) {
    case LossKind::SwitchConduction:
      return "switch_conduction";
    case LossKind::Switching:
      return "switching";
    case LossKind::ChipSupply:
      return "regulator_supply";
    case LossKind::RectifierConduction:
      return "rectifier_conduction";
    case LossKind::RectifierRecovery:
      return "rectifier_recovery";
    case LossKind::Winding:
      return "winding";
    case LossKind::InputCapacitor:
      return "input_capacitor";
    case LossKind::OutputCapacitor:
      return "output_capacitors";
    case LossKind::Clamp:
      return "clamp";
    case LossKind::Divider:
      return "divider";
  }
  return "";
}

const LossPoint* Efficiency::at(std::size_t curve, double load) const {
  if (curve >= curves.size() || curves[curve].points.empty()) return nullptr;
  const std::vector<LossPoint>& p = curves[curve].points;
  return &*std::min_element(p.begin(), p.end(), [load](const LossPoint& a, const LossPoint& b) {
    return std::fabs(std::log(a.load / load)) < std::fabs(std::log(b.load / load));
  });
}

namespace {

constexpr double kFrequency = kSwitchingFrequency;

// The switch's transition times, from the switching-loss figures the
// family's thermal check takes with a Schottky rectifier: a loss of k V I
// per transition is V I t f / 2, so t = 2 k / f. The buck regulators:
// 0.00308 at turn-on, 0.00276 at turn-off; the boost/flyback regulator:
// 0.000455 and 0.002.
constexpr double kBuckTurnOn = 2 * 0.00308 / kFrequency;   // s, 118 ns
constexpr double kBuckTurnOff = 2 * 0.00276 / kFrequency;  // s, 106 ns
constexpr double kBfTurnOn = 2 * 0.000455 / kFrequency;    // s, 17.5 ns
constexpr double kBfTurnOff = 2 * 0.002 / kFrequency;      // s, 76.9 ns

// A fast-recovery rectifier whose datasheet states no trr: the netlist's
// fast model's 25 ns transit time.
constexpr double kAssumedRecovery = 25e-9;  // s

// The family's rectifier drops rise with the current by these slopes
// (Schottky 0.1 V/A from 0.3 V, fast 0.096 V/A from 0.658 V).
struct DiodeLaw {
  double v0 = 0, slope = 0;  // V, Ohm
  double trr = 0;            // s, 0 for a Schottky
  std::string source, trr_source;
};

struct Winding {
  double ohms = 0;
  bool known = false;
  std::string source;
};

// The parts' own figures the model takes, with where each comes from.
struct PartFigures {
  Winding primary;                 // L, or T1's primary
  std::vector<Winding> secondary;  // T1's secondaries, per output
  std::vector<DiodeLaw> rectifiers;
  double cin_esr = 0;
  bool cin_known = false;
  std::string cin_source;
  std::vector<double> cout_esr;
  std::string cout_source;
};

// The current a datasheet's forward voltage is stated at ("1A 25C").
std::optional<double> stated_current(const std::string& at) {
  std::istringstream in(at);
  std::string first;
  in >> first;
  Figure f;
  if (!parse_quantity(first, "A", f) || !f || *f <= 0) return std::nullopt;
  return f;
}

DiodeLaw diode_law(const DesignedPart* part, bool fast, const PartData* parts) {
  DiodeLaw law;
  law.slope = fast ? 0.096 : 0.1;
  law.v0 = fast ? 0.658 : 0.3;
  law.source = "the family's rectifier drop";
  const DiodeData* data = datasheet_row(part, parts, &PartData::diode);
  if (data && data->vf) {
    if (const std::optional<double> i = stated_current(data->vf_at)) {
      // Through the datasheet's point with the family's slope.
      law.v0 = std::max(0.0, *data->vf - law.slope * *i);
      law.source = data->part + " datasheet (VF at " + data->vf_at + ")";
    }
  }
  if (fast) {
    if (data && data->recovery_time) {
      law.trr = *data->recovery_time;
      law.trr_source = data->part + " datasheet (trr)";
    } else {
      law.trr = kAssumedRecovery;
      law.trr_source = "assumed: trr 25 ns";
    }
  }
  return law;
}

// A VERSA-PAC group's windings in series and in parallel ("P2s2p": two in
// series, two such in parallel; "S1": one).
std::pair<int, int> group_of(const std::string& token) {
  int series = 1, parallel = 1;
  std::size_t i = 1;
  int n = 0;
  while (i < token.size() && std::isdigit(static_cast<unsigned char>(token[i])))
    n = n * 10 + (token[i++] - '0');
  if (n > 0) series = n;
  if (i < token.size() && token[i] == 'p') {
    parallel = series;
    series = 1;
  } else if (i < token.size() && token[i] == 's') {
    ++i;
    int m = 0;
    while (i < token.size() && std::isdigit(static_cast<unsigned char>(token[i])))
      m = m * 10 + (token[i++] - '0');
    if (m > 0 && i < token.size() && token[i] == 'p') parallel = m;
  }
  return {series, parallel};
}

PartFigures part_figures(const Design& d, const CircuitModel& m, const PartData* parts) {
  PartFigures f;
  if (const DesignedPart* l = d.part("L")) {
    const InductorData* data = datasheet_row(l, parts, &PartData::inductor);
    const Figure dcr = data ? (data->dcr_typ ? data->dcr_typ : data->dcr_max) : std::nullopt;
    if (dcr) {
      f.primary = {*dcr, true,
                   data->part + " datasheet (DCR " + (data->dcr_typ ? "typ" : "max") + ")"};
    } else {
      f.primary.source = data ? data->part + ": no DCR in its datasheet" : "no catalogue part";
    }
  } else if (const DesignedPart* t = d.part("T1")) {
    f.secondary.resize(m.outputs.size());
    for (const PartIdentity& id : t->identities) {
      const TransformerData* data = parts ? parts->transformer(id.part_number) : nullptr;
      if (!data) continue;
      if (!data->dcr_winding) {
        f.primary.source = data->part + ": no winding resistance in its datasheet copy";
        break;
      }
      // The maker's wiring: the primary's group, then each secondary's.
      std::vector<std::string> groups;
      const std::size_t at = id.maker.find("wired ");
      if (at != std::string::npos) {
        std::istringstream in(id.maker.substr(at + 6));
        for (std::string g; in >> g;) groups.push_back(g);
      }
      const auto ohms = [&](std::size_t g) {
        const auto [series, parallel] = g < groups.size() ? group_of(groups[g]) : std::pair{1, 1};
        return *data->dcr_winding * series / parallel;
      };
      const std::string source = data->part + " datasheet (DCR per winding, as wired)";
      f.primary = {ohms(0), true, source};
      for (std::size_t i = 0; i < f.secondary.size(); ++i)
        f.secondary[i] = {ohms(i + 1), true, source};
      break;
    }
    if (!f.primary.known && f.primary.source.empty()) f.primary.source = "no catalogue part";
  }
  for (std::size_t i = 0; i < m.outputs.size(); ++i) {
    const OutputModel& o = m.outputs[i];
    f.rectifiers.push_back(diode_law(d.part(o.diode_name), o.fast, parts));
    f.cout_esr.push_back(o.esr);
  }
  f.cout_source = "the capacitors' ESR";
  if (const DesignedPart* cin = d.part("Cin")) {
    const CapacitorData* data = datasheet_row(cin, parts, &PartData::capacitor);
    if (data) {
      f.cin_esr = data->esr;
      f.cin_known = true;
      f.cin_source = data->part + " datasheet (ESR at " + data->esr_at + ")";
    } else if (m.cin_esr > 0) {
      f.cin_esr = m.cin_esr;
      f.cin_known = true;
      f.cin_source = "Cin's ESR";
    } else {
      f.cin_source = cin->no_catalogue_part ? "no catalogue part" : "no ESR in its datasheet";
    }
  }
  return f;
}

// The junction-to-ambient resistance the junction figures are worked out
// behind: the thermal check's, else the package without a heat sink (the
// TO-3 and TO-220), or on one square inch of copper (the package list's
// typical figures).
double package_theta(const Design& d, int chip, std::string& source) {
  if (d.thermal && d.thermal->feasible) {
    source = std::string("the thermal check's, package ") + d.thermal->package;
    return d.thermal->theta_ja;
  }
  const bool small = chip == VR6605;
  switch (d.package) {
    case 'K':
      source = "TO-3 without a heat sink";
      return 35;
    case 'N':
      source = "DIP on 1 square inch of copper (typical)";
      return small ? 120 : 90;
    case 'M':
      source = "surface mount on 1 square inch of copper (typical)";
      return small ? 130 : 100;
    default:
      source = "TO-220 without a heat sink";
      return 55;
  }
}

// The clamp resistor holds its capacitor at clamp_v above the input;
// without a clamp the leakage inductance's energy rings out in the switch's
// damped capacitance each period.
double clamp_loss(const CircuitModel& m, const OperatingStress& s) {
  if (m.clamp) return m.rs > 0 ? s.clamp_v * s.clamp_v / m.rs : 0;
  return 0.5 * m.leakage * s.switch_peak_a * s.switch_peak_a * kFrequency;
}

LossPoint loss_point(const power_supply& converter, const CircuitModel& m,
                     const TopologyEntry& entry, const PartFigures& f, double vin, double load,
                     double theta, double tamax) {
  const OperatingStress s = entry.stress(converter, m, vin, load);
  LossPoint p;
  p.vin = vin;
  p.load = load;
  p.continuous = s.continuous;
  for (const OutputModel& o : m.outputs) p.output_w += std::fabs(o.vout) * o.ilmax * load;
  p.terms.resize(kLossKinds);
  for (int k = 0; k < kLossKinds; ++k)
    p.terms[static_cast<std::size_t>(k)].kind = static_cast<LossKind>(k);
  auto term = [&p](LossKind k) -> LossTerm& { return p.terms[static_cast<std::size_t>(k)]; };

  // The regulator, at the junction temperature its own losses settle at.
  const int chip = converter.chip;
  const bool bf = chip == VR6650 || chip == VR4430;
  const double t_on = bf ? kBfTurnOn : kBuckTurnOn, t_off = bf ? kBfTurnOff : kBuckTurnOff;
  const double switching =
      0.5 * s.switch_transition_v * (s.switch_on_a * t_on + s.switch_peak_a * t_off) * kFrequency;
  double tj = tamax, conduction = 0, supply = 0;
  for (int pass = 0; pass < 50; ++pass) {
    if (bf) {
      const double on_current = s.duty > 0 ? s.switch_average_a / s.duty : 0;
      const BfSwitchFigures c = bf_switch_figures(tj, on_current);
      conduction = c.resistance * s.switch_rms_a * s.switch_rms_a + c.drop * s.switch_average_a;
      supply = c.quiescent * vin + c.drive * vin * s.switch_average_a;
    } else {
      const SwitchSaturation sat = buck_chip_saturation(chip, tj);
      conduction = sat.a * s.switch_rms_a * s.switch_rms_a + sat.b * s.switch_average_a;
      supply = vin * buck_chip_supply_current(chip, s.duty);
    }
    const double next = tamax + theta * (conduction + switching + supply);
    const bool settled = std::fabs(next - tj) < 0.05;
    tj = std::min(next, 300.0);
    if (settled || !std::isfinite(tj)) break;
  }
  term(LossKind::SwitchConduction) = {LossKind::SwitchConduction, conduction,
                                      "regulator figure (saturation at the junction temperature)",
                                      true};
  term(LossKind::Switching) = {LossKind::Switching, switching,
                               "regulator figure (transition times from its switching loss)", true};
  term(LossKind::ChipSupply) = {LossKind::ChipSupply, supply,
                                "regulator figure (quiescent and drive currents)", true};
  p.chip_w = conduction + switching + supply;
  p.junction_c = tj;

  // The rectifiers: their drop at their current, and the fast ones'
  // reverse recovery when the switch turns on while they conduct.
  double rect = 0, recovery = 0;
  std::string rect_source, recovery_source;
  for (std::size_t i = 0; i < s.rectifiers.size() && i < f.rectifiers.size(); ++i) {
    const RectifierStress& r = s.rectifiers[i];
    const DiodeLaw& law = f.rectifiers[i];
    rect += law.v0 * r.average_a + law.slope * r.rms_a * r.rms_a;
    rect_source = law.source;
    if (law.trr > 0 && s.switch_peak_a > 0) {
      const double on_current = s.switch_on_a * r.peak_a / s.switch_peak_a;
      recovery += 0.5 * r.reverse_v * on_current * law.trr * kFrequency;
      recovery_source = law.trr_source;
    }
  }
  term(LossKind::RectifierConduction) = {LossKind::RectifierConduction, rect, rect_source, true};
  term(LossKind::RectifierRecovery) = {
      LossKind::RectifierRecovery, recovery,
      recovery_source.empty() ? "Schottky rectifiers: no recovery" : recovery_source, true};

  // The copper of the inductor or the transformer.
  double winding = f.primary.known ? f.primary.ohms * s.inductor_rms_a * s.inductor_rms_a : 0;
  bool winding_known = f.primary.known;
  for (std::size_t i = 0; i < f.secondary.size() && i < s.rectifiers.size(); ++i) {
    winding_known = winding_known && f.secondary[i].known;
    if (f.secondary[i].known)
      winding += f.secondary[i].ohms * s.rectifiers[i].rms_a * s.rectifiers[i].rms_a;
  }
  term(LossKind::Winding) = {LossKind::Winding, winding, f.primary.source, winding_known};

  term(LossKind::InputCapacitor) = {LossKind::InputCapacitor,
                                    f.cin_known ? f.cin_esr * s.cin_rms_a * s.cin_rms_a : 0,
                                    f.cin_source, f.cin_known};
  double cout = 0;
  for (std::size_t i = 0; i < s.cout_rms_a.size() && i < f.cout_esr.size(); ++i)
    cout += f.cout_esr[i] * s.cout_rms_a[i] * s.cout_rms_a[i];
  term(LossKind::OutputCapacitor) = {LossKind::OutputCapacitor, cout, f.cout_source, true};

  term(LossKind::Clamp) = {LossKind::Clamp, clamp_loss(m, s),
                           m.clamp ? "the clamp's Rs at its capacitor's voltage"
                           : m.leakage > 0
                               ? "the leakage's energy, rung out in the switch (no clamp)"
                               : "no clamp",
                           true};
  const double divider = m.r1 + m.r2;
  const double vout = std::fabs(m.outputs.front().vout);
  term(LossKind::Divider) = {
      LossKind::Divider, !m.internal_divider && divider > 0 ? vout * vout / divider : 0,
      m.internal_divider ? "inside the regulator (its supply current)" : "R1 + R2", true};

  for (const LossTerm& t : p.terms) p.loss_w += t.watts;
  p.input_w = p.output_w + p.loss_w;
  p.efficiency = p.input_w > 0 ? p.output_w / p.input_w : 0;
  return p;
}

}  // namespace

double circuit_efficiency(const power_supply& converter, const CircuitModel& m, double vin,
                          double load) {
  const OperatingStress s = topology_entry(m.topology).stress(converter, m, vin, load);
  double out = 0;
  for (const OutputModel& o : m.outputs) out += std::fabs(o.vout) * o.ilmax * load;
  double loss = m.switch_drop * s.switch_average_a;
  for (std::size_t i = 0; i < s.rectifiers.size() && i < m.outputs.size(); ++i)
    loss += diode_drop(m.outputs[i].fast) * s.rectifiers[i].average_a;
  loss += m.cin_esr * s.cin_rms_a * s.cin_rms_a;
  for (std::size_t i = 0; i < s.cout_rms_a.size() && i < m.outputs.size(); ++i)
    loss += m.outputs[i].esr * s.cout_rms_a[i] * s.cout_rms_a[i];
  loss += clamp_loss(m, s);
  if (!m.internal_divider && m.r1 + m.r2 > 0) {
    const double v = std::fabs(m.outputs.front().vout);
    loss += v * v / (m.r1 + m.r2);
  }
  return out + loss > 0 ? out / (out + loss) : 0;
}

Efficiency efficiency_of(const Design& d, const power_supply& converter, const PartData* parts,
                         std::span<const double> only) {
  Efficiency e;
  CircuitModel m;
  if (!design_circuit(converter, m, e.why)) return e;
  e.modelled = true;
  const TopologyEntry& entry = topology_entry(d.topology);
  const PartFigures f = part_figures(d, m, parts);
  e.theta_ja = package_theta(d, converter.chip, e.theta_source);
  e.left_out = {
      "core losses: no maker in the parts database states core-loss figures for its parts",
      "the wiring, the board's copper and the connectors"};
  // From the minimum load (or 1 %) to full load, evenly on a log scale.
  double lightest = 0.01;
  if (!d.requirements.outputs.empty()) {
    const OutputRequirement& o = d.requirements.outputs.front();
    if (o.iout_min && o.iout && *o.iout > 0 && *o.iout_min > 0)
      lightest = std::clamp(*o.iout_min / *o.iout, 0.01, 1.0);
  }
  const double tamax = d.requirements.tamax.value_or(25);
  // The curves' loads, with the table's 10 % and 50 % among them exactly.
  std::vector<double> loads;
  if (!only.empty()) {
    for (const double load : only)
      if (load >= lightest * (1 - 1e-9) && load <= 1) loads.push_back(load);
  } else {
    for (int k = 0; k < kCurvePoints - 1; ++k)
      loads.push_back(lightest *
                      std::pow(1 / lightest, static_cast<double>(k) / (kCurvePoints - 1)));
    for (const double table : {0.1, 0.5})
      if (table > lightest) loads.push_back(table);
    loads.push_back(1);
  }
  std::sort(loads.begin(), loads.end());
  loads.erase(std::unique(loads.begin(), loads.end(),
                          [](double a, double b) { return std::fabs(a / b - 1) < 1e-9; }),
              loads.end());
  for (const double vin : {m.vinmin, (m.vinmin + m.vinmax) / 2, m.vinmax}) {
    EfficiencyCurve c;
    c.vin = vin;
    for (const double load : loads)
      c.points.push_back(loss_point(converter, m, entry, f, vin, load, e.theta_ja, tamax));
    e.curves.push_back(std::move(c));
  }
  return e;
}

}  // namespace av
