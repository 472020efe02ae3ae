#include "batch/explore.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <functional>
#include <limits>
#include <set>
#include <thread>

#include "batch/design_run.h"
#include "batch/efficiency_report.h"
#include "batch/review_report.h"
#include "catalogue/catalogue.h"
#include "catalogue/part_data.h"
#include "converters/registry.h"

namespace av::batch {

namespace {

// The inductances tried around the standard inductor's limit value, as
// factors of it.
constexpr double kInductanceFactors[] = {0.5, 0.75, 1.5, 2};
constexpr char kPackages[] = {'N', 'M', 'T', 'K'};
// The larger catalogue output capacitors tried beside the one the look-up
// took first.
constexpr int kOtherCapacitors = 3;
// The further catalogue inductors tried beside the one the look-up took
// first.
constexpr int kOtherInductors = 3;
// The stronger heat sinks tried beside the weakest cooling the thermal check
// accepts in a T or K package, as fractions of that cooling's resistance.
constexpr double kStrongerSinks[] = {0.5, 0.25};
// The thermal check's smallest heat sink (C/W): below it a design is not
// feasible in the package.
constexpr double kSmallestSink = 0.5;
// The copper area (square inches) beyond which the thermal check's copper
// model (a square pad of at most 3 inches a side) credits no more cooling.
constexpr double kLargestCopper = 9;
// The loads the candidates' efficiency is scored at.
constexpr double kScoredLoads[] = {0.5, 1.0};

std::string without_minus(const std::string& text) {
  return !text.empty() && text[0] == '-' ? text.substr(1) : text;
}

// A number typed as the engineer would: three significant digits and the
// micro prefix ("180u").
std::string microhenries(double h) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%.3gu", h * 1e6);
  return buf;
}

std::string what_magnetics(const DesignRequest& r) {
  std::string edits;
  for (const auto& [item, value] : r.sets) edits += ", " + item + " " + value + "F";
  if (topology_entry(*r.topology).transformer) {
    switch (r.transformer) {
      case TransformerChoice::Continuous:
        return "T1 designed, continuous" + edits;
      case TransformerChoice::Discontinuous:
        return "T1 designed, discontinuous" + edits;
      default:
        return "T1 standard" + edits;
    }
  }
  if (r.inductor == InductorChoice::Standard) return "L standard" + edits;
  return "L " + r.inductor_value + "H" + edits;
}

// Runs `work(i)` for every i below `n` on `jobs` threads; each thread keeps
// its own view of the catalogues read once.
void for_each_index(std::size_t n, int jobs, CatalogueFiles& files,
                    const std::function<void(std::size_t, CatalogueFiles&)>& work) {
  std::atomic<std::size_t> next{0};
  auto worker = [&] {
    CatalogueFiles view(files);
    for (std::size_t i = next.fetch_add(1); i < n; i = next.fetch_add(1)) work(i, view);
  };
  const int threads_wanted = std::clamp(jobs, 1, static_cast<int>(std::max<std::size_t>(n, 1)));
  std::vector<std::thread> threads;
  for (int j = 1; j < threads_wanted; ++j) threads.emplace_back(worker);
  worker();
  for (std::thread& t : threads) t.join();
}

// One design of a set of answers and what it scores; `designed` false for
// answers the program refused.
struct Trial {
  bool designed = false;
  Candidate candidate;
  std::string signature;  // what the design is made of, to spot the same design twice
  std::optional<double> inductance_limit;
  // The first output capacitor, when the look-up found it in a catalogue:
  // its name in the component column and its capacitance (F).
  std::string capacitor;
  double capacitance = 0;
  // The inductor, when the look-up found it in a catalogue for a limit
  // `L >`: its inductance (H) and the current limit it was looked up for
  // (Iswpeak, A).
  std::optional<double> inductance, inductor_current;
  double theta_ja = 0;  // the thermal check's junction to ambient (C/W)
};

// A set of answers around a designed one; `catalogue_inductor` when its
// typed inductance must find a catalogue inductor to be a candidate.
struct Variant {
  DesignRequest answers;
  bool catalogue_inductor = false;
};

std::optional<double> limit_value(const Design& d, std::string_view name, char relation) {
  for (const LimitValue& l : d.limits)
    if (l.name == name && l.relation == relation) return l.value;
  return std::nullopt;
}

std::string signature_of(const Design& d) {
  std::string s =
      std::string(topology_entry(d.topology).option_name) + "|" + d.chip_name + "|" + d.package;
  char buf[48];
  for (const DesignedPart& p : d.parts) {
    std::snprintf(buf, sizeof buf, "=%.9g", p.value.value_or(0));
    s += "|" + p.name + buf;
    for (const PartIdentity& id : p.identities) s += ";" + id.part_number;
  }
  if (d.thermal) {
    std::snprintf(buf, sizeof buf, "|tj=%.9g", d.thermal->junction_c);
    s += buf;
  }
  return s;
}

// The board a package covers: its footprint where its standard gives one,
// else its body's length times width; its body's height.
Outline outline_of(const PackageData& p) {
  const Dimensions& covers = p.footprint ? *p.footprint : p.body;
  return Outline{covers.length_mm * covers.width_mm, p.body.height_mm};
}

// The regulator's package, by its letter, as packages.txt names it: the
// VR6605 comes in the 8-pin DIP and the 14-pin small outline, the others in
// the 16- and 24-pin ones (the thermal check's package list).
const char* regulator_package(char letter, std::string_view family) {
  const bool vr6605 = family.rfind("VR6605", 0) == 0;
  switch (letter) {
    case 'N':
      return vr6605 ? "DIP-8" : "DIP-16";
    case 'M':
      return vr6605 ? "SO-14" : "SO-24";
    case 'T':
      return "TO-220-5";
    case 'K':
      return "TO-3";
    default:
      return "";
  }
}

CandidateScores scores_of(const Design& d, const Review* review, const Efficiency* e,
                          const PartData* parts) {
  CandidateScores s;
  if (e && e->modelled && !e->curves.empty()) {
    const std::size_t last = e->curves.size() - 1;
    auto lower = [&](double load) -> std::optional<double> {
      const LossPoint* a = point_at(*e, 0, load);
      const LossPoint* b = point_at(*e, last, load);
      if (!a || !b) return std::nullopt;
      return std::min(a->efficiency, b->efficiency);
    };
    s.efficiency_full = lower(1.0);
    s.efficiency_half = lower(0.5);
    const LossPoint* a = point_at(*e, 0, 1.0);
    const LossPoint* b = point_at(*e, last, 1.0);
    if (a && b) s.loss_w = std::max(a->loss_w, b->loss_w);
  }
  if (d.thermal && d.thermal->feasible) s.junction_c = d.thermal->junction_c;
  if (review) {
    s.phase_margin_deg = review->lowest_phase_margin_deg;
    s.review_worst = review->worst();
    s.warnings = review->count(Severity::Warning);
    s.serious = review->count(Severity::Serious);
    for (const Finding& f : review->checks)
      if (f.check == "junction" && f.has_value) s.junction_margin_c = f.margin;
  }
  s.parts = static_cast<int>(d.parts.size());
  if (parts)
    for (const DesignedPart& p : d.parts)
      if (const std::optional<Outline> o = part_outline(p, *parts, d.package, d.chip_family)) {
        ++s.sized_parts;
        s.area_mm2 += o->area_mm2;
        if (o->height_mm) s.height_mm = std::max(s.height_mm.value_or(0), *o->height_mm);
      }
  return s;
}

Trial trial_of(const DesignRequest& answers, bool catalogue_inductor, CatalogueFiles& view,
               const PartData* parts, const ReviewSettings& settings) {
  Trial t;
  const DesignRun run = run_design(answers, &view);
  if (run.outcome != DesignRun::Outcome::Designed || !run.value) return t;
  // The thermal check is asked for with the weakest cooling it accepts: a
  // package in which no cooling keeps the junction within its limit is no
  // candidate.
  if (!run.value->thermal || !run.value->thermal->feasible) return t;
  // An output capacitor typed in that no catalogue part meets.
  for (const auto& [item, value] : answers.sets)
    if (const DesignedPart* p = run.value->part(item); !p || p->no_catalogue_part) return t;
  // An inductance typed in that no catalogue inductor meets.
  if (catalogue_inductor)
    if (const DesignedPart* l = run.value->part("L");
        !l || l->no_catalogue_part || l->identities.empty())
      return t;
  const std::optional<Review> review = review_run(run, parts, settings);
  const std::optional<Efficiency> efficiency = efficiency_run(run, parts, kScoredLoads);
  const Design& d = *run.value;
  t.designed = true;
  t.signature = signature_of(d);
  t.inductance_limit = d.inductance_limit;
  t.theta_ja = d.thermal->theta_ja;
  if (const DesignedPart* cout = d.output_capacitor(0);
      cout && cout->value && !cout->no_catalogue_part && !cout->identities.empty()) {
    t.capacitor = cout->name;
    t.capacitance = *cout->value;
  }
  if (const DesignedPart* l = d.part("L");
      l && l->in_component_column && l->value && !l->no_catalogue_part && !l->identities.empty()) {
    const std::optional<double> current = limit_value(d, "Iswpeak", '=');
    if (current && limit_value(d, "L", '>')) t.inductance = *l->value, t.inductor_current = current;
  }
  Candidate& c = t.candidate;
  c.answers = answers;
  c.arguments = design_arguments(answers);
  c.topology = d.topology;
  c.chip = d.chip_name;
  c.package = d.package;
  if (d.thermal) {
    c.heat_sink_c_per_w = d.thermal->heat_sink_c_per_w;
    c.copper_area_sq_in = d.thermal->copper_area_sq_in;
  }
  c.magnetics = what_magnetics(answers);
  if (catalogue_inductor) c.magnetics += " " + d.part("L")->identities.front().part_number;
  c.scores = scores_of(d, review ? &*review : nullptr, efficiency ? &*efficiency : nullptr, parts);
  return t;
}

// The answers around a designed set of standard answers: the inductances
// around the standard inductor's limit value, or the designed transformers.
std::vector<DesignRequest> variants_of(const DesignRequest& standard, const Trial& trial) {
  std::vector<DesignRequest> out;
  if (topology_entry(*standard.topology).transformer) {
    for (TransformerChoice t : {TransformerChoice::Continuous, TransformerChoice::Discontinuous}) {
      DesignRequest r = standard;
      r.transformer = t;
      out.push_back(std::move(r));
    }
    return out;
  }
  if (!trial.inductance_limit || !(*trial.inductance_limit > 0)) return out;
  for (double factor : kInductanceFactors) {
    DesignRequest r = standard;
    r.inductor = InductorChoice::Inductance;
    r.inductor_value = microhenries(*trial.inductance_limit * factor);
    out.push_back(std::move(r));
  }
  return out;
}

// The answers that give the output capacitor of a designed set of answers
// the next larger capacitances of the parts database: typed into the
// component column, each is looked up in the catalogue again (a value with
// no catalogue part that meets the limits gives no candidate).
std::vector<DesignRequest> capacitor_variants(const DesignRequest& answers, const Trial& trial,
                                              const PartData* parts) {
  std::vector<DesignRequest> out;
  if (!parts || trial.capacitor.empty()) return out;
  std::set<double> larger;
  for (const CapacitorData& c : parts->capacitors())
    if (c.capacitance > trial.capacitance * 1.001) larger.insert(c.capacitance);
  for (double value : larger) {
    if (static_cast<int>(out.size()) == kOtherCapacitors) break;
    DesignRequest r = answers;
    char text[32];
    std::snprintf(text, sizeof text, "%gu", value * 1e6);
    r.sets.emplace_back(trial.capacitor, text);
    out.push_back(std::move(r));
  }
  return out;
}

// The answers that give a design with a catalogue inductor for its limit
// `L >` the next larger catalogue inductors that meet the limits: the
// records of ind.cmp, in its order, of a larger inductance and a rating of
// at least the current the first was looked up for, each typed as the
// engineer's inductance (`--inductor L=...`), which the design looks up in
// the same catalogue for exactly that inductance. A larger inductance only
// lowers the peak current, so each still meets the limits.
std::vector<Variant> inductor_variants(const DesignRequest& answers, const Trial& trial,
                                       CatalogueFiles& files) {
  std::vector<Variant> out;
  if (!trial.inductance || !trial.inductor_current) return out;
  const ParsedCatalogue* inductors = files.records("ind.cmp", 2);
  if (!inductors) return out;
  CatalogueQuery q;
  q.n = 2;
  q.tests = {AtLeast, AtLeast};
  q.lower[1] = *trial.inductor_current;
  double above = *trial.inductance;
  while (static_cast<int>(out.size()) < kOtherInductors) {
    // Just past the 0.1 % the look-ups allow, so the same inductance is
    // not found again.
    q.lower[0] = above * 1.0011;
    const CatalogueMatch m = inductors->search(q);
    if (!m.found) break;
    above = m.numbers[0];
    Variant v{answers, true};
    v.answers.inductor = InductorChoice::Inductance;
    char text[32];
    std::snprintf(text, sizeof text, "%.6gu", above * 1e6);
    v.answers.inductor_value = text;
    out.push_back(std::move(v));
  }
  return out;
}

// The answers that give a package the stronger coolings the thermal check
// accepts beside the weakest: in T or K, heat sinks of half and a quarter
// of the weakest one's resistance, or, where the package needs none, of its
// junction-to-ambient resistance in free air (a sink weaker than that the
// check would accept but it makes the junction hotter), none below the
// check's smallest sink; in N or M the copper area beyond which the check
// credits no more cooling, where the least area is smaller. Each is typed
// as the thermal check's figure (`--thermal T:13.7`).
std::vector<DesignRequest> cooling_variants(const DesignRequest& answers, const Trial& trial) {
  std::vector<DesignRequest> out;
  const Candidate& c = trial.candidate;
  if (!answers.thermal || !answers.thermal->figure.empty()) return out;
  auto with = [&](double figure) {
    DesignRequest r = answers;
    char text[32];
    std::snprintf(text, sizeof text, "%g", figure);
    // In the package the check settled on (the VR6630 is made in T only).
    r.thermal->package = c.package;
    r.thermal->figure = text;
    out.push_back(std::move(r));
  };
  if (c.package == 'T' || c.package == 'K') {
    const double weakest = c.heat_sink_c_per_w ? *c.heat_sink_c_per_w : trial.theta_ja;
    for (double fraction : kStrongerSinks) {
      // Down to a tenth of a C/W, as the check rounds the sink it needs.
      const double sink = std::floor(weakest * fraction * 10) / 10;
      if (sink >= kSmallestSink) with(sink);
    }
  } else if (c.copper_area_sq_in && *c.copper_area_sq_in < kLargestCopper) {
    with(kLargestCopper);
  }
  return out;
}

// 0 at the lowest of `values`, 1 at the highest (1 for all when they are
// equal).
struct Span {
  double low = std::numeric_limits<double>::infinity();
  double high = -std::numeric_limits<double>::infinity();
  void add(double x) { low = std::min(low, x), high = std::max(high, x); }
  double where(double x) const { return high > low ? (x - low) / (high - low) : 1; }
};

double share(std::optional<double> x, double full) {
  return x ? std::clamp(*x / full, 0.0, 1.0) : 0.0;
}

// Whether `a` comes before `b` by the objective; equal ones keep their order.
bool better(const Candidate& a, const Candidate& b, RankBy by) {
  const CandidateScores& x = a.scores;
  const CandidateScores& y = b.scores;
  const bool x_serious = x.review_worst == Severity::Serious;
  const bool y_serious = y.review_worst == Severity::Serious;
  if (x_serious != y_serious) return y_serious;
  constexpr double kNone = -std::numeric_limits<double>::infinity();
  auto high_first = [](double p, double q) {
    return p != q ? std::optional<bool>(p > q) : std::nullopt;
  };
  std::vector<std::optional<bool>> keys;
  const double ex = x.efficiency_full.value_or(kNone), ey = y.efficiency_full.value_or(kNone);
  const double hx = -x.height_mm.value_or(-kNone), hy = -y.height_mm.value_or(-kNone);
  switch (by) {
    case RankBy::Balanced:
      keys = {high_first(x.balanced, y.balanced), high_first(ex, ey)};
      break;
    case RankBy::Efficiency:
      keys = {high_first(ex, ey),
              high_first(x.efficiency_half.value_or(kNone), y.efficiency_half.value_or(kNone)),
              high_first(-x.area_mm2, -y.area_mm2)};
      break;
    case RankBy::Area:
      keys = {high_first(-x.area_mm2, -y.area_mm2), high_first(hx, hy), high_first(ex, ey)};
      break;
    case RankBy::Parts:
      keys = {high_first(-x.parts, -y.parts), high_first(-x.area_mm2, -y.area_mm2),
              high_first(ex, ey)};
      break;
    case RankBy::Margin:
      keys = {high_first(x.phase_margin_deg.value_or(kNone), y.phase_margin_deg.value_or(kNone)),
              high_first(x.junction_margin_c.value_or(kNone), y.junction_margin_c.value_or(kNone)),
              high_first(ex, ey)};
      break;
  }
  for (const std::optional<bool>& k : keys)
    if (k) return *k;
  return false;
}

}  // namespace

const char* rank_name(RankBy by) {
  switch (by) {
    case RankBy::Efficiency:
      return "efficiency";
    case RankBy::Area:
      return "area";
    case RankBy::Parts:
      return "parts";
    case RankBy::Margin:
      return "margin";
    case RankBy::Balanced:
      break;
  }
  return "balanced";
}

std::vector<DesignRequest> first_answers(const ExploreCommand& command) {
  const DesignRequest& req = command.requirement;
  WantedOutputs wanted;
  wanted.vinmin = number_value(req.vinmin);
  wanted.vinmax = number_value(req.vinmax);
  for (const OutputRequest& o : req.outputs) wanted.vouts.push_back(number_value(o.vout));
  wanted.isolated = command.isolated;
  std::vector<DesignRequest> out;
  for (const TopologyEntry& entry : topologies()) {
    if (!entry.produces(wanted)) continue;
    for (bool high_voltage : {false, true})
      for (char diode : {'S', 'F'})
        for (char package : kPackages) {
          DesignRequest r;
          r.topology = entry.topology;
          r.vinmin = req.vinmin, r.vinmax = req.vinmax;
          r.tamin = req.tamin, r.tamax = req.tamax;
          r.high_voltage = high_voltage;
          for (OutputRequest o : req.outputs) {
            if (!entry.own_ripple_inputs) o.iout_min.clear(), o.vripple.clear();
            if (entry.transformer) o.vout = without_minus(o.vout);
            o.diode = diode;
            r.outputs.push_back(std::move(o));
          }
          ThermalRequest t;
          t.package = package;
          r.thermal = t;
          out.push_back(std::move(r));
        }
  }
  return out;
}

DesignRequest requirement_request(const Requirements& r) {
  auto text = [](const std::optional<double>& x) {
    if (!x) return std::string();
    char buf[40];
    std::snprintf(buf, sizeof buf, "%.12g", *x);
    return std::string(buf);
  };
  DesignRequest q;
  q.vinmin = text(r.vinmin), q.vinmax = text(r.vinmax);
  q.tamin = text(r.tamin), q.tamax = text(r.tamax);
  const bool own_ripple = topology_entry(r.topology).own_ripple_inputs;
  for (const OutputRequirement& o : r.outputs) {
    OutputRequest out;
    out.vout = text(o.vout);
    out.iout = text(o.iout);
    if (own_ripple) out.iout_min = text(o.iout_min), out.vripple = text(o.vripple);
    q.outputs.push_back(std::move(out));
  }
  return q;
}

std::vector<std::string> design_arguments(const DesignRequest& r) {
  std::vector<std::string> a = {"--topology", topology_option_name(*r.topology),
                                "--vin",      r.vinmin + ":" + r.vinmax,
                                "--ta",       r.tamin + ":" + r.tamax};
  for (const OutputRequest& o : r.outputs) {
    a.insert(a.end(), {"--vout", o.vout, "--iout", o.iout});
    if (!o.iout_min.empty()) a.insert(a.end(), {"--iout-min", o.iout_min});
    if (!o.vripple.empty()) a.insert(a.end(), {"--vripple", o.vripple});
    if (o.diode) a.insert(a.end(), {"--diode", o.diode == 'F' ? "fast" : "schottky"});
  }
  if (r.inductor == InductorChoice::Inductance)
    a.insert(a.end(), {"--inductor", "L=" + r.inductor_value});
  if (r.transformer == TransformerChoice::Continuous)
    a.insert(a.end(), {"--transformer", "continuous"});
  if (r.transformer == TransformerChoice::Discontinuous)
    a.insert(a.end(), {"--transformer", "discontinuous"});
  if (r.high_voltage) a.emplace_back("--high-voltage");
  for (const auto& [item, value] : r.sets) a.insert(a.end(), {"--set", item + "=" + value});
  if (r.thermal)
    a.insert(a.end(),
             {"--thermal", std::string(1, r.thermal->package) +
                               (r.thermal->figure.empty() ? "" : ":" + r.thermal->figure)});
  return a;
}

std::optional<Outline> part_outline(const DesignedPart& part, const PartData& parts, char regulator,
                                    std::string_view family) {
  if (part.name == "U1" && !part.in_component_column) {
    const PackageData* p = parts.package(regulator_package(regulator, family));
    return p ? std::optional<Outline>(outline_of(*p)) : std::nullopt;
  }
  for (const PartIdentity& id : part.identities) {
    std::string size;
    if (const InductorData* l = parts.inductor(id.part_number))
      size = l->size;
    else if (const CapacitorData* c = parts.capacitor(id.part_number))
      size = c->size;
    else if (const GeneralCapacitorData* g = parts.general_capacitor(id.part_number))
      size = g->size;
    else if (const ResistorData* r = parts.resistor(id.part_number))
      size = r->size;
    else if (const TransformerData* t = parts.transformer(id.part_number))
      size = t->size;
    else if (const DiodeData* d = parts.diode(id.part_number)) {
      if (const PackageData* p = parts.package(d->package)) return outline_of(*p);
    }
    if (const std::optional<Dimensions> dim = dimensions_of(size))
      return Outline{dim->length_mm * dim->width_mm, dim->height_mm};
  }
  return std::nullopt;
}

void rank_candidates(std::vector<Candidate>& candidates, RankBy by) {
  Span efficiency, area, parts;
  for (const Candidate& c : candidates) {
    if (c.scores.efficiency_full) efficiency.add(*c.scores.efficiency_full);
    area.add(c.scores.area_mm2);
    parts.add(c.scores.parts);
  }
  for (Candidate& c : candidates) {
    CandidateScores& s = c.scores;
    const double e = s.efficiency_full ? efficiency.where(*s.efficiency_full) : 0;
    const double margin =
        0.5 * share(s.phase_margin_deg, 60) + 0.5 * share(s.junction_margin_c, 50);
    s.balanced = 0.4 * e + 0.25 * (1 - area.where(s.area_mm2)) + 0.15 * (1 - parts.where(s.parts)) +
                 0.2 * margin;
    // On the front: no other candidate is at least as efficient and at most
    // as large, and better in one of the two.
    c.pareto = s.efficiency_full.has_value();
    for (const Candidate& o : candidates) {
      if (!c.pareto) break;
      if (&o == &c || !o.scores.efficiency_full) continue;
      const double oe = *o.scores.efficiency_full, ce = *s.efficiency_full;
      if (oe >= ce && o.scores.area_mm2 <= s.area_mm2 &&
          (oe > ce || o.scores.area_mm2 < s.area_mm2))
        c.pareto = false;
    }
  }
  std::stable_sort(candidates.begin(), candidates.end(),
                   [](const Candidate& a, const Candidate& b) { return a.designed < b.designed; });
  std::stable_sort(candidates.begin(), candidates.end(),
                   [by](const Candidate& a, const Candidate& b) { return better(a, b, by); });
}

Exploration explore(const ExploreCommand& command, int jobs) {
  const auto start = std::chrono::steady_clock::now();
  const DataPath data;
  CatalogueFiles files{data};
  const std::optional<PartData> part_data = find_part_data(data);
  const PartData* parts = part_data ? &*part_data : nullptr;

  // The standard answers first; the inductances around each one's limit
  // value (or its designed transformers) then.
  const std::vector<DesignRequest> standard = first_answers(command);
  std::vector<Trial> first(standard.size());
  for_each_index(standard.size(), jobs, files, [&](std::size_t i, CatalogueFiles& view) {
    first[i] = trial_of(standard[i], false, view, parts, command.review);
  });
  std::vector<Variant> around;
  for (std::size_t i = 0; i < standard.size(); ++i)
    if (first[i].designed) {
      for (DesignRequest& r : variants_of(standard[i], first[i]))
        around.push_back({std::move(r), false});
      for (DesignRequest& r : capacitor_variants(standard[i], first[i], parts))
        around.push_back({std::move(r), false});
      for (Variant& v : inductor_variants(standard[i], first[i], files))
        around.push_back(std::move(v));
      for (DesignRequest& r : cooling_variants(standard[i], first[i]))
        around.push_back({std::move(r), false});
    }
  std::vector<Trial> second(around.size());
  for_each_index(around.size(), jobs, files, [&](std::size_t i, CatalogueFiles& view) {
    second[i] =
        trial_of(around[i].answers, around[i].catalogue_inductor, view, parts, command.review);
  });

  Exploration x;
  x.answers = static_cast<int>(standard.size() + around.size());
  std::set<std::string> seen;
  std::vector<Candidate> listed;
  auto take = [&](std::vector<Trial>& trials) {
    for (Trial& t : trials) {
      if (!t.designed) {
        ++x.refused;
        continue;
      }
      // The same design from other answers (a high-voltage regulator not
      // needed, a standard transformer that is the designed one).
      if (!seen.insert(t.signature).second) continue;
      ++x.designed;
      const CandidateScores& s = t.candidate.scores;
      if ((command.max_height && s.height_mm && *s.height_mm > *command.max_height) ||
          (command.max_area && s.area_mm2 > *command.max_area)) {
        ++x.too_large;
        continue;
      }
      if (s.review_worst == Severity::Serious && !command.all) {
        ++x.serious_hidden;
        continue;
      }
      t.candidate.designed = static_cast<int>(listed.size());
      listed.push_back(std::move(t.candidate));
    }
  };
  take(first);
  take(second);
  rank_candidates(listed, command.rank);
  x.ranked = std::move(listed);
  x.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  return x;
}

}  // namespace av::batch
