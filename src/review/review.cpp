// The design review's checks, in the order the review lists them: the loop
// at the corners of the operating range, the switch's voltage, each
// rectifier, the inductor or transformer, the capacitors, the junction and
// the ripple; then, after a simulation, the circuit's own figures.
#include "review/review.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>

#include "catalogue/part_data.h"
#include "converters/circuit_parts.h"
#include "converters/design.h"
#include "converters/family.h"
#include "converters/power_supply.h"
#include "converters/registry.h"
#include "converters/stability.h"
#include "review/review_text.h"

namespace av {

const char* severity_name(Severity s) {
  switch (s) {
    case Severity::Warning:
      return "warning";
    case Severity::Serious:
      return "serious";
    case Severity::Ok:
      break;
  }
  return "ok";
}

Severity Review::worst() const {
  Severity w = Severity::Ok;
  for (const Finding& f : checks) w = std::max(w, f.severity);
  return w;
}

const Finding* Review::worst_finding() const {
  const Finding* w = nullptr;
  for (const Finding& f : checks) {
    if (f.severity == Severity::Ok) continue;
    if (!w || f.severity > w->severity ||
        (f.severity == w->severity && f.margin_pct < w->margin_pct))
      w = &f;
  }
  return w;
}

std::vector<const Finding*> Review::findings() const {
  std::vector<const Finding*> out;
  for (const Finding& f : checks)
    if (f.severity != Severity::Ok) out.push_back(&f);
  return out;
}

int Review::count(Severity s) const {
  return static_cast<int>(std::count_if(checks.begin(), checks.end(),
                                        [s](const Finding& f) { return f.severity == s; }));
}

namespace {

constexpr double kTwoPi = 6.28318530718;
constexpr double kDegreesPerRadian = 57.2957795131;

double percent_of(double part, double whole) { return whole != 0 ? 100 * part / whole : 0; }

// The advice of a check by its severity.
std::string advice_by(Severity s, const char* ok, const char* warning, const char* serious) {
  return s == Severity::Ok ? ok : s == Severity::Warning ? warning : serious;
}

// A value that must stay below `rating`: serious past it, a warning past
// the derating.
Finding stress_finding(std::string check, std::string part, std::string quantity, double value,
                       double rating, std::string unit, std::string source, double derating_pct) {
  Finding f;
  f.check = std::move(check);
  f.part = std::move(part);
  f.quantity = std::move(quantity);
  f.value = value;
  f.limit = rating;
  f.unit = std::move(unit);
  f.limit_source = std::move(source);
  f.margin = rating - value;
  f.margin_pct = percent_of(f.margin, rating);
  if (value > rating)
    f.severity = Severity::Serious;
  else if (value > rating * derating_pct / 100)
    f.severity = Severity::Warning;
  return f;
}

// A value that must stay above `warning` (serious below `serious`).
Finding minimum_finding(std::string check, std::string part, std::string quantity, double value,
                        double warning, double serious, std::string unit, std::string source) {
  Finding f;
  f.check = std::move(check);
  f.part = std::move(part);
  f.quantity = std::move(quantity);
  f.value = value;
  f.limit = warning;
  f.unit = std::move(unit);
  f.minimum = true;
  f.limit_source = std::move(source);
  f.margin = value - warning;
  f.margin_pct = percent_of(f.margin, warning);
  if (value < serious)
    f.severity = Severity::Serious;
  else if (value < warning)
    f.severity = Severity::Warning;
  return f;
}

std::string load_text(double load) {
  if (load >= 1) return "full load";
  return number_text(100 * load, "%") + " load";
}

std::string corner_text(double vin, double load) {
  return number_text(vin, "V") + ", " + load_text(load);
}

// --- the loop ---

// Where the phase of `gain` first reaches -180 degrees between the
// crossover `from` (rad/s, where the loop's phase is `phase` degrees,
// above -180) and `to`: followed in small steps so that no turn is lost,
// then narrowed by halving.
struct PhaseCrossing {
  bool found = false;
  double omega = 0;
};

template <class Gain>
PhaseCrossing phase_crossing_above(const Gain& gain, double from, double phase, double to) {
  constexpr int kStepsPerDecade = 60;
  const double step = std::pow(10.0, 1.0 / kStepsPerDecade);
  // The phase at w, unwrapped to lie within 180 degrees of `near`.
  const auto phase_at = [&gain](double w, double near) {
    double p = complex_arg(gain(w)) * kDegreesPerRadian;
    while (p - near > 180) p -= 360;
    while (p - near < -180) p += 360;
    return p;
  };
  double w = from, last = phase;
  while (w < to) {
    const double wn = std::min(w * step, to);
    const double next = phase_at(wn, last);
    if (next <= -180) {
      double lo = w, hi = wn, p_lo = last;
      for (int k = 0; k < 40 && hi / lo > 1 + 1e-9; ++k) {
        const double mid = std::sqrt(lo * hi);
        const double p = phase_at(mid, p_lo);
        if (p <= -180) {
          hi = mid;
        } else {
          lo = mid;
          p_lo = p;
        }
      }
      return {true, std::sqrt(lo * hi)};
    }
    last = next;
    w = wn;
  }
  return {};
}

LoopCorner loop_corner(const power_supply& converter, double vin, double load) {
  LoopCorner c;
  c.vin = vin;
  c.load = load;
  const PointLoop p = converter.loop_at(vin, load);
  if (!p.gain) return c;
  const LoopResult r = evaluate_loop(p.gain, p.dc_gain);
  if (r.outcome != CrossoverResult::Found) return c;
  c.found = true;
  c.crossover_hz = r.crossover_hz;
  c.phase_margin_deg = r.phase_margin_deg;
  const double half_switching = kTwoPi * kSwitchingFrequency / 2;
  // The loop's phase at the crossover is its margin above -180 degrees.
  const PhaseCrossing x = phase_crossing_above(p.gain, kTwoPi * c.crossover_hz,
                                               c.phase_margin_deg - 180, half_switching);
  const double at = x.found ? x.omega : half_switching;
  c.phase_crossing = x.found;
  c.phase_crossing_hz = at / kTwoPi;
  c.gain_margin_db = -20 * std::log10(complex_abs(p.gain(at)));
  return c;
}

// The light-load corner: the topology's minimum load when it has one above
// zero, else the settings' percentage of full load.
double light_load(const Design& d, const ReviewSettings& s) {
  double fraction = s.light_load_pct / 100;
  if (!d.requirements.outputs.empty()) {
    const OutputRequirement& o = d.requirements.outputs.front();
    if (o.iout_min && o.iout && *o.iout_min > 0 && *o.iout > 0)
      fraction = std::min(1.0, *o.iout_min / *o.iout);
  }
  return fraction;
}

void review_loop(const Design& d, const power_supply& converter, const ReviewSettings& s,
                 Review& r) {
  const double vinmin = d.requirements.vinmin.value_or(0);
  const double vinmax = d.requirements.vinmax.value_or(0);
  const double light = light_load(d, s);
  for (const double vin : {vinmin, vinmax})
    for (const double load : {light, 1.0})
      r.loop_corners.push_back(loop_corner(converter, vin, load));

  const LoopCorner* worst_pm = nullptr;
  const LoopCorner* worst_gm = nullptr;
  const LoopCorner* missing = nullptr;
  for (const LoopCorner& c : r.loop_corners) {
    if (!c.found) {
      if (!missing) missing = &c;
      continue;
    }
    if (!worst_pm || c.phase_margin_deg < worst_pm->phase_margin_deg) worst_pm = &c;
    if (!worst_gm || c.gain_margin_db < worst_gm->gain_margin_db) worst_gm = &c;
  }
  if (missing) {
    Finding f;
    f.check = "loop_crossover";
    f.has_value = false;
    f.quantity = "Loop crossover at " + corner_text(missing->vin, missing->load);
    f.severity = Severity::Serious;
    f.unit = "Hz";
    f.limit = kSwitchingFrequency;
    f.limit_source = "the family's loop rule: a crossover below the switching frequency";
    f.advice =
        "The loop gain does not fall through 1 below the switching frequency at this corner: "
        "change the compensation or the output capacitor.";
    r.checks.push_back(f);
  } else if (worst_pm) {
    r.lowest_phase_margin_deg = worst_pm->phase_margin_deg;
  }
  if (worst_pm) {
    Finding f = minimum_finding(
        "phase_margin", "", "Phase margin at " + corner_text(worst_pm->vin, worst_pm->load),
        worst_pm->phase_margin_deg, s.margin_warning_deg, s.margin_serious_deg, "deg",
        "review threshold (serious below " + number_text(s.margin_serious_deg, "deg") + ")");
    f.advice = f.severity == Severity::Ok
                   ? "The loop is damped at every corner of the input and load range."
                   : "The load and line responses ring at this corner: raise the output "
                     "capacitance or lower the crossover with the compensation.";
    r.checks.push_back(f);
  }
  if (worst_gm) {
    const std::string where = corner_text(worst_gm->vin, worst_gm->load);
    Finding f = minimum_finding(
        "gain_margin", "",
        worst_gm->phase_crossing
            ? "Gain margin at " + where
            : "Gain margin at " + where + " (loop gain at " +
                  number_text(worst_gm->phase_crossing_hz, "Hz") + "; phase stays above -180 deg)",
        worst_gm->gain_margin_db, s.gain_margin_warning_db, s.gain_margin_serious_db, "dB",
        "review threshold (serious below " + number_text(s.gain_margin_serious_db, "dB") + ")");
    f.advice = f.severity == Severity::Ok
                   ? "The loop gain is well below 1 where its phase turns."
                   : "Little gain spread from the parts' tolerances makes this loop oscillate: "
                     "lower the loop gain or move the crossover down.";
    r.checks.push_back(f);
  }
}

// --- the parts ---

std::string datasheet_of(const PartRow& row) { return row.part + " datasheet"; }

// The worst over the operating points of one figure.
template <class Get>
std::pair<double, double> worst_of(const std::vector<OperatingStress>& points, Get get) {
  double value = -std::numeric_limits<double>::infinity(), vin = 0;
  for (const OperatingStress& p : points) {
    const double v = get(p);
    if (v > value) {
      value = v;
      vin = p.vin;
    }
  }
  return {value, vin};
}

void review_switch(const std::vector<OperatingStress>& points, const SwitchRatings& ratings,
                   const std::string& chip, const ReviewSettings& s, Review& r) {
  const auto [v, vin] = worst_of(points, [](const OperatingStress& p) { return p.switch_peak_v; });
  const bool spike = std::any_of(points.begin(), points.end(), [](const OperatingStress& p) {
    return p.switch_peak_v > p.switch_off_v * 1.0001;
  });
  const bool clamped = !points.empty() && points.front().clamped;
  std::string quantity;
  if (ratings.input_rated)
    quantity = "U1 input voltage to its ground";
  else
    quantity = std::string("Switch voltage") +
               (spike ? (clamped ? " with the clamp's voltage" : " with the leakage ringing") : "");
  Finding f = stress_finding(
      "switch_voltage", "U1", quantity + " at " + number_text(vin, "V"), v, ratings.voltage_v, "V",
      chip + (ratings.input_rated ? " input rating" : " switch rating"), s.derating_pct);
  if (f.severity == Severity::Ok)
    f.advice = "The chip stays well inside its voltage rating.";
  else if (spike && !clamped)
    f.advice =
        "The leakage inductance rings the open switch past its rating: fit an RCD clamp or use "
        "a transformer with less leakage.";
  else if (spike)
    f.advice =
        "The clamp lets the switch rise too far: lower the clamp resistor Rs or the turns "
        "ratio's reflected voltage.";
  else if (ratings.input_rated)
    f.advice =
        "The chip's input runs close to its rating: a spike on the input line can "
        "break it; lower the input range or take the high-voltage version.";
  else
    f.advice = "The open switch holds too much of its rating: lower the output voltage.";
  r.checks.push_back(f);
}

void review_rectifiers(const Design& d, const std::vector<OperatingStress>& points,
                       const SwitchRatings& ratings, const PartData* parts, const ReviewSettings& s,
                       Review& r) {
  if (points.empty()) return;
  for (std::size_t i = 0; i < points.front().rectifiers.size(); ++i) {
    const std::string name = points.front().rectifiers[i].name;
    const DesignedPart* part = d.part(name);
    if (!part) continue;
    const DiodeData* data = datasheet_row(part, parts, &PartData::diode);
    double vrrm = 0, if_av = 0;
    std::string source;
    if (data) {
      vrrm = data->vrrm;
      if_av = data->if_av;
      source = datasheet_of(*data);
    } else if (!part->no_catalogue_part) {
      vrrm = part->property("Vmax").value_or(0);
      if_av = part->value.value_or(0);
      source = "catalogue rating";
    }
    const auto reverse =
        worst_of(points, [i](const OperatingStress& p) { return p.rectifiers[i].reverse_v; });
    const auto average =
        worst_of(points, [i](const OperatingStress& p) { return p.rectifiers[i].average_a; });
    if (vrrm <= 0 || if_av <= 0) {
      r.not_checked.push_back(name + ": no voltage and current rating (no catalogue part); " +
                              "choose one rated above " + number_text(reverse.first, "V") +
                              " and " + number_text(average.first, "A") + ".");
      continue;
    }
    Finding v = stress_finding("rectifier_voltage", name,
                               name + " reverse voltage at " + number_text(reverse.second, "V"),
                               reverse.first, vrrm, "V", source + " (VRRM)", s.derating_pct);
    v.advice = v.severity == Severity::Ok
                   ? "The rectifier blocks its reverse voltage with room to spare."
                   : "Choose a rectifier with a higher reverse voltage rating.";
    r.checks.push_back(v);
    Finding a = stress_finding("rectifier_current", name,
                               name + " average current at " + number_text(average.second, "V"),
                               average.first, if_av, "A", source + " (IF(AV))", s.derating_pct);
    a.advice = a.severity == Severity::Ok
                   ? "The rectifier carries its average current with room to spare."
                   : "Choose a rectifier rated for more average current, or cool it better.";
    r.checks.push_back(a);
    // In an overload the rectifier carries the switch's current limit in
    // each pulse: its surge rating must take it.
    const std::optional<double> ifsm = data ? data->ifsm : std::nullopt;
    if (!ifsm) {
      r.not_checked.push_back(name + ": peak current: the datasheet states no surge rating.");
      continue;
    }
    const double peak_at_limit = ratings.current_limit_a * points.front().rectifiers[i].peak_a /
                                 std::max(points.front().switch_peak_a, 1e-12);
    Finding p =
        stress_finding("rectifier_peak", name, name + " peak current at the switch's current limit",
                       peak_at_limit, *ifsm, "A", source + " (IFSM)", s.derating_pct);
    p.advice = p.severity == Severity::Ok
                   ? "The rectifier's surge rating takes the current limit's pulses."
                   : "Choose a rectifier with a higher surge rating.";
    r.checks.push_back(p);
  }
}

// The saturation current of the transformer's primary: the datasheet's
// figure of one winding times the windings the maker's wiring puts in
// parallel ("wired P2s2p S1 S1": two in parallel).
std::optional<double> primary_saturation(const TransformerData& t, const PartIdentity& id) {
  if (!t.isat) return std::nullopt;
  const std::size_t at = id.maker.find("wired P");
  if (at == std::string::npos) return *t.isat;
  std::size_t i = at + 7;
  while (i < id.maker.size() && id.maker[i] != ' ') {
    // Groups "<count>s" or "<count>p": only parallel ones add current.
    int count = 0;
    while (i < id.maker.size() && std::isdigit(static_cast<unsigned char>(id.maker[i])))
      count = count * 10 + (id.maker[i++] - '0');
    const char kind = i < id.maker.size() ? id.maker[i] : ' ';
    if (kind == 'p' && count > 0) return *t.isat * count;
    if (kind == 's' || kind == 'p') ++i;
    if (count == 0) break;
  }
  return *t.isat;
}

void review_magnetics(const Design& d, const std::vector<OperatingStress>& points,
                      const SwitchRatings& ratings, const PartData* parts, const ReviewSettings& s,
                      Review& r) {
  const bool transformer = d.part("T1") != nullptr;
  const std::string name = transformer ? "T1" : "L";
  const DesignedPart* part = d.part(name);
  if (!part || points.empty()) return;
  std::optional<double> isat, irms;
  std::string source, rms_source;
  if (transformer) {
    for (const PartIdentity& id : part->identities) {
      const TransformerData* t = parts ? parts->transformer(id.part_number) : nullptr;
      if (!t) continue;
      isat = primary_saturation(*t, id);
      source = datasheet_of(*t);
      break;
    }
  } else if (const InductorData* l = datasheet_row(part, parts, &PartData::inductor)) {
    isat = l->isat;
    irms = l->irms;
    source = rms_source = datasheet_of(*l);
    if (!l->isat_drop.empty()) source += " (Isat at " + l->isat_drop + " drop)";
    if (!l->irms_rise.empty()) rms_source += " (Irms at " + l->irms_rise + " rise)";
  }
  const auto peak = worst_of(points, [](const OperatingStress& p) { return p.inductor_peak_a; });
  const std::string what = transformer ? "T1 primary" : "L";
  if (!isat) {
    r.not_checked.push_back(name + ": no saturation current " +
                            (part->no_catalogue_part || part->identities.empty()
                                 ? std::string("(no catalogue part)")
                                 : "in the parts database") +
                            "; choose one that saturates above the switch's current limit, " +
                            number_text(ratings.current_limit_a, "A") + ".");
  } else {
    Finding f = stress_finding("saturation", name,
                               what + " peak current at " + number_text(peak.second, "V"),
                               peak.first, *isat, "A", source, s.derating_pct);
    f.advice = advice_by(f.severity, "The peak current stays well below saturation.",
                         "The peak current comes close to saturation: choose a part with a "
                         "higher saturation current.",
                         "The part saturates in normal running, its inductance collapses and the "
                         "current runs away: choose a part with a higher saturation current.");
    r.checks.push_back(f);
    // At start-up, in a load step or a short circuit the chip runs to its
    // current limit; the part must not saturate there. Warning only.
    Finding l = stress_finding("saturation_at_limit", name, what + " at the switch's current limit",
                               ratings.current_limit_a, *isat, "A", source, 100);
    if (l.severity == Severity::Serious) l.severity = Severity::Warning;
    l.advice = l.severity == Severity::Ok
                   ? "The part stays out of saturation up to the chip's current limit."
                   : "The part saturates whenever the chip reaches its current limit (start-up, "
                     "overload, a short): choose one rated above the limit.";
    r.checks.push_back(l);
  }
  if (irms) {
    const auto rms = worst_of(points, [](const OperatingStress& p) { return p.inductor_rms_a; });
    Finding f = stress_finding("inductor_rms", name,
                               what + " rms current at " + number_text(rms.second, "V"), rms.first,
                               *irms, "A", rms_source, s.derating_pct);
    f.advice = advice_by(f.severity, "The winding's heating stays inside its rating.",
                         "The winding runs close to its rated heating: choose a part with a "
                         "higher rms rating.",
                         "The winding heats past its rating: choose a part with a higher rms "
                         "rating.");
    r.checks.push_back(f);
  }
}

// The capacitor's ESR at `t` (C) over its figure at 20 C: from the
// datasheet's cold figure when it states one (exponential in the
// temperature between the two), else the report's default model (x4 at
// -40 C); ceramic capacitors keep theirs.
double esr_rise(const CapacitorData* data, double t, std::string& source) {
  if (t >= 20) return 1;
  if (data && data->esr_cold && data->esr > 0) {
    double t_cold = -10;
    std::sscanf(data->esr_cold_at.c_str(), "%*[^ ] %lfC", &t_cold);
    if (t_cold < 20) {
      const double ratio = *data->esr_cold / data->esr;
      source = "from its datasheet's figure at " + data->esr_cold_at;
      return std::pow(ratio, (20 - t) / (20 - t_cold));
    }
  }
  source = "by the electrolytic model, x4 at -40 C";
  return std::pow(4.0, (20 - t) / 60);
}

// The capacitor's rms ripple current (the worst and its input voltage)
// against its datasheet's rating.
void ripple_current_check(const char* check, const std::string& name, const CapacitorData* data,
                          std::pair<double, double> rms, const ReviewSettings& s, Review& r) {
  if (!data || !data->ripple) {
    r.not_checked.push_back(name + ": no ripple current rating" +
                            (data ? std::string(" in its datasheet") : " (no catalogue part)") +
                            "; it carries " + number_text(rms.first, "A") + " rms.");
    return;
  }
  Finding f = stress_finding(
      check, name, name + " ripple current at " + number_text(rms.second, "V"), rms.first,
      *data->ripple, "A", datasheet_of(*data) + " (at " + data->ripple_at + ")", s.derating_pct);
  f.advice = advice_by(f.severity, "The capacitor carries its ripple current with room to spare.",
                       "The ripple current comes close to the capacitor's rating: choose one "
                       "rated for more ripple current, or two in parallel.",
                       "The ripple current heats the capacitor past its rating: choose one rated "
                       "for more ripple current, or two in parallel.");
  r.checks.push_back(f);
}

void review_capacitors(const Design& d, const std::vector<OperatingStress>& points,
                       const PartData* parts, const ReviewSettings& s, Review& r) {
  if (points.empty()) return;
  const double tamin = d.requirements.tamin.value_or(20);
  const auto ceramic = [&](const DesignedPart* c) {
    return datasheet_row(c, parts, &PartData::general_capacitor) != nullptr;
  };
  const std::size_t outputs = points.front().cout_rms_a.size();
  for (std::size_t i = 0; i < outputs; ++i) {
    const DesignedPart* c = d.output_capacitor(static_cast<int>(i));
    if (!c) continue;
    const std::string name = c->name;
    const CapacitorData* data = datasheet_row(c, parts, &PartData::capacitor);
    const std::string suffix = outputs > 1 ? std::to_string(i + 1) : "";
    // The ESR at the lowest ambient against the design's own ESRmax.
    std::optional<double> esr_max;
    for (const LimitValue& l : d.limits)
      if (l.name == "ESRmax" + suffix && l.value) esr_max = l.value;
    const std::optional<double> esr = c->property("ESR");
    if (esr_max && esr && *esr > 0 && !ceramic(c)) {
      std::string source;
      const double cold = *esr * esr_rise(data, tamin, source);
      Finding f = stress_finding("esr_cold", name,
                                 name + " ESR at " + number_text(tamin, "C") + ", " + source, cold,
                                 *esr_max, "Ohm", "design limit ESRmax" + suffix, 100);
      f.advice = f.severity == Severity::Ok
                     ? "The capacitor's ESR stays inside ESRmax down to the lowest ambient."
                     : "At the lowest ambient the ESR passes ESRmax (more ripple, a moved ESR "
                       "zero): choose a low-ESR or polymer capacitor, or two in parallel.";
      r.checks.push_back(f);
    }
    const auto rms = worst_of(points, [i](const OperatingStress& p) { return p.cout_rms_a[i]; });
    ripple_current_check("cout_ripple_current", name, data, rms, s, r);
  }
  if (const DesignedPart* cin = d.part("Cin")) {
    const auto rms = worst_of(points, [](const OperatingStress& p) { return p.cin_rms_a; });
    ripple_current_check("cin_ripple_current", "Cin",
                         datasheet_row(cin, parts, &PartData::capacitor), rms, s, r);
  }
}

void review_junction(const Design& d, const ReviewSettings& s, Review& r) {
  if (!d.thermal) {
    r.not_checked.push_back("Junction temperature: no thermal check was made.");
    return;
  }
  if (!d.thermal->feasible) {
    Finding f;
    f.check = "junction";
    f.part = "U1";
    f.quantity = "Junction temperature";
    f.has_value = false;
    f.severity = Severity::Serious;
    f.unit = "C";
    f.limit = d.thermal->package == 'K' ? 150 : 125;
    f.limit_source = "junction limit of the package";
    f.advice = "No cooling keeps the junction within its limit in this package.";
    r.checks.push_back(f);
    return;
  }
  const double limit = d.thermal->package == 'K' ? 150 : 125;
  Finding f;
  f.check = "junction";
  f.part = "U1";
  f.quantity = std::string("Junction temperature in package ") + d.thermal->package;
  f.value = d.thermal->junction_c;
  f.limit = limit;
  f.unit = "C";
  f.limit_source = "junction limit of the package";
  f.margin = limit - f.value;
  f.margin_pct = percent_of(f.margin, limit);
  if (f.margin < 0)
    f.severity = Severity::Serious;
  else if (f.margin < s.tj_warning_c)
    f.severity = Severity::Warning;
  f.advice = f.severity == Severity::Ok
                 ? "The junction runs well below its limit."
                 : "The junction runs close to its limit: take a larger heat sink or copper "
                   "area, or a package with a lower thermal resistance.";
  r.checks.push_back(f);
}

void review_ripple(const Design& d, const std::vector<OperatingStress>& points,
                   const ReviewSettings&, Review& r) {
  if (points.empty()) return;
  const std::size_t outputs = points.front().ripple_v.size();
  for (std::size_t i = 0; i < outputs; ++i) {
    const auto est = worst_of(points, [i](const OperatingStress& p) { return p.ripple_v[i]; });
    const std::string suffix = outputs > 1 ? std::to_string(i + 1) : "";
    std::optional<double> required;
    if (i < d.requirements.outputs.size() && d.requirements.outputs[i].vripple &&
        *d.requirements.outputs[i].vripple > 0)
      required = d.requirements.outputs[i].vripple;
    std::optional<double> bound;
    for (const LimitValue& l : d.limits)
      if (l.name == "Vripple" + suffix && l.value) bound = l.value;
    std::string quantity = "Output" + (suffix.empty() ? "" : " " + suffix) +
                           " ripple, estimated at " + number_text(est.second, "V");
    if (bound)
      quantity += " (the design's Vripple" + suffix + ", " + number_text(*bound, "V") +
                  ", is its rules' bound)";
    Finding f = stress_finding("ripple", "Cout" + suffix, quantity, est.first,
                               required ? *required : (bound ? *bound : est.first), "V",
                               required ? "required ripple" : "the design's ripple bound", 100);
    if (!required) {
      // Without a ripple requirement the estimate is reported beside the
      // design's own figure, not held to it.
      f.severity = Severity::Ok;
      f.advice =
          "The design states no ripple requirement; the estimate is the capacitor's "
          "charge swing plus its ESR times the current step.";
    } else {
      f.advice = f.severity == Severity::Ok
                     ? "The ripple, from the capacitor's charge and its ESR, stays within the "
                       "requirement."
                     : "The ripple passes the requirement: choose an output capacitor with a "
                       "lower ESR or more capacitance.";
    }
    r.checks.push_back(f);
  }
}

void review_simulation(const Design& d, const std::vector<OperatingStress>& points,
                       const SwitchRatings& ratings, const std::string& chip,
                       const SimulatedReview& sim, const ReviewSettings& s, Review& r) {
  // The buck regulators' rating is their input's, which the circuit holds
  // at its source's voltage: only an open switch's voltage is measured.
  for (const SimulatedReview::Point& p : sim.points) {
    if (ratings.input_rated || !(p.switch_peak_v > 0)) continue;
    Finding f = stress_finding(
        "switch_voltage_simulated", "U1",
        "Switch voltage in the simulated circuit at " + number_text(p.vin, "V"), p.switch_peak_v,
        ratings.voltage_v, "V", chip + " switch rating", s.derating_pct);
    const auto formula = std::find_if(points.begin(), points.end(), [&](const OperatingStress& o) {
      return std::fabs(o.vin - p.vin) < 1e-6;
    });
    const bool disagree =
        formula != points.end() && std::fabs(p.switch_peak_v - formula->switch_peak_v) >
                                       s.disagreement_pct / 100 * formula->switch_peak_v;
    if (disagree) {
      f.severity = std::max(f.severity, Severity::Warning);
      f.advice = "The circuit's switch voltage and the formula's (" +
                 number_text(formula->switch_peak_v, "V") + ") differ by more than " +
                 number_text(s.disagreement_pct, "%") +
                 ": trust the circuit's, and check the "
                 "switch on the bench.";
    } else {
      f.advice = f.severity == Severity::Ok ? "The simulated switch stays inside its rating."
                                            : "The simulated switch comes close to its rating.";
    }
    r.checks.push_back(f);
  }
  if (sim.phase_margin_deg) {
    Finding f = minimum_finding(
        "phase_margin_simulated", "",
        "Phase margin in the simulated circuit at " + number_text(sim.loop_vin, "V"),
        *sim.phase_margin_deg, s.margin_warning_deg, s.margin_serious_deg, "deg",
        "review threshold (serious below " + number_text(s.margin_serious_deg, "deg") + ")");
    // The formula's margin at the same input and full load.
    std::optional<double> formula;
    for (const LoopCorner& c : r.loop_corners)
      if (c.found && c.load >= 1 && std::fabs(c.vin - sim.loop_vin) < 1e-6)
        formula = c.phase_margin_deg;
    if (!formula && d.loop.outcome == CrossoverResult::Found) formula = d.loop.phase_margin_deg;
    if (formula && std::fabs(*formula - *sim.phase_margin_deg) > s.disagreement_deg) {
      f.severity = std::max(f.severity, Severity::Warning);
      f.advice = "The formula's margin (" + number_text(*formula, "deg") +
                 ") and the circuit's differ by more than " +
                 number_text(s.disagreement_deg, "deg") +
                 ": trust the circuit's and measure the "
                 "loop on the bench.";
    } else {
      f.advice = f.severity == Severity::Ok ? "The switching circuit's loop is damped."
                                            : "The switching circuit's loop rings: raise the "
                                              "output capacitance or lower the crossover.";
    }
    r.checks.push_back(f);
  }
}

}  // namespace

Review review_design(const Design& d, const power_supply& converter, const PartData* parts,
                     const ReviewSettings& s, const SimulatedReview* simulated) {
  Review r;
  review_loop(d, converter, s, r);

  CircuitModel model;
  std::string why;
  std::vector<OperatingStress> points;
  const TopologyEntry& entry = topology_entry(d.topology);
  const SwitchRatings ratings = entry.switch_ratings(converter);
  const std::string chip = d.chip_family;
  if (design_circuit(converter, model, why)) {
    for (const double vin : {model.vinmin, model.vinmax})
      points.push_back(entry.stress(converter, model, vin, 1));
  } else {
    r.not_checked.push_back("Stresses: " + why);
  }
  if (!points.empty()) {
    review_switch(points, ratings, chip, s, r);
    review_rectifiers(d, points, ratings, parts, s, r);
    review_magnetics(d, points, ratings, parts, s, r);
    review_capacitors(d, points, parts, s, r);
  }
  review_junction(d, s, r);
  if (!points.empty()) review_ripple(d, points, s, r);
  if (simulated) review_simulation(d, points, ratings, chip, *simulated, s, r);
  return r;
}

}  // namespace av
