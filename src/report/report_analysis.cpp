#include "report/report_analysis.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <memory>
#include <optional>
#include <random>
#include <string_view>
#include <thread>

#include "base/data_path.h"
#include "base/numbers.h"
#include "catalogue/part_data.h"
#include "converters/design.h"
#include "converters/family.h"
#include "converters/registry.h"
#include "converters/table_engineer.h"
#include "efficiency/efficiency.h"
#include "report/report_units.h"
#include "schematic/layouts.h"

namespace av::report {

namespace {

// The constants of the stability check (stability.cpp), so that a point of
// the plot at the crossover is the very frequency the check found.
constexpr double kTwoPi = 6.28318530718;
constexpr double kDegreesPerRadian = 57.2957795131;
constexpr double kLowestHz = 10;
constexpr double kRefineDegrees = 20;  // most phase change between two points
constexpr int kRefineDepth = 10;

const Param* misc_row(const power_supply& design, std::string_view name) {
  return design.misc ? design.misc->find(name) : nullptr;
}

// A value as the screen column shows it, in the report's units ("240.00 µH",
// "Continuous").
std::string value_text(const Value* v) {
  if (const auto* r = dynamic_cast<const RealValue*>(v))
    return report_value(eng_text(r->value), r->unit);
  if (const auto* b = dynamic_cast<const BooleanValue*>(v)) return b->text();
  return {};
}

std::string percent_text(double pct) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%g", pct);
  return std::string("±") + buf + " %";
}

std::string ratio_text(double r) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "×%.3g", r);
  return buf;
}

// --- the loop ---

BodePoint bode_point(const std::function<Complex(double)>& gain, double hz) {
  const Complex g = gain(hz * kTwoPi);
  BodePoint p;
  p.hz = hz;
  p.magnitude_db = 20 * std::log10(complex_abs(g));
  p.phase_deg = complex_arg(g) * kDegreesPerRadian;
  return p;
}

// --- random numbers: the same figures for the same seed on every library ---

class Random {
 public:
  explicit Random(unsigned long long seed) : engine_(seed) {}
  // Uniform in [0, 1), 53 bits.
  double uniform() { return static_cast<double>(engine_() >> 11) * 0x1.0p-53; }
  // Standard normal cut at three standard deviations (Box-Muller, the
  // cosine branch; a value beyond the cut is drawn again).
  double normal3() {
    for (;;) {
      const double u1 = 1 - uniform();  // (0, 1]
      const double u2 = uniform();
      const double z = std::sqrt(-2 * std::log(u1)) * std::cos(6.283185307179586 * u2);
      if (std::fabs(z) <= 3) return z;
    }
  }

 private:
  std::mt19937_64 engine_;
};

// The ESR of an aluminium electrolytic at ambient `t` (C) over its catalogue
// value at 20 C: exponential in the temperature, `cold` at -40 C and `hot`
// at 105 C.
double esr_ratio(double t, double cold, double hot) {
  if (t <= 20) return std::exp(std::log(cold) * (20 - t) / 60);
  return std::exp(std::log(hot) * (t - 20) / 85);
}

// One perturbed number of the design: one of the part values its loop
// model is built from, or a divider resistor.
struct Perturbation {
  enum class Kind { Tolerance, Esr };
  // Which of the loop's part values it is (None: a divider resistor).
  enum class Field { Cout, Esr, L, Rc, Cc, None };
  Kind kind = Kind::Tolerance;
  Field field = Field::None;
  std::size_t output = 0;  // Cout and Esr: of which output
  double nominal = 0;
  double fraction = 0;  // the tolerance band, ±fraction of the nominal
};

double& loop_value(LoopParts& parts, const Perturbation& p) {
  switch (p.field) {
    case Perturbation::Field::Cout:
      return parts.cout[p.output];
    case Perturbation::Field::Esr:
      return parts.esr[p.output];
    case Perturbation::Field::Rc:
      return parts.rc;
    case Perturbation::Field::Cc:
      return parts.cc;
    default:
      return parts.l;
  }
}

// The "Tolerance" property of a resistor in per cent, or `fallback`.
double resistor_tolerance(const DesignedPart& part, std::optional<double> forced, double fallback,
                          std::string& source) {
  if (forced) {
    source = "option";
    return *forced;
  }
  if (const std::optional<double> tolerance = part.property("Tolerance")) {
    source = "part's tolerance";
    return *tolerance;
  }
  source = "default";
  return fallback;
}

// A part's value as the screen column shows it, in the report's units
// ("470.00 µF").
std::string value_text(const DesignedPart& part) {
  return part.value ? report_value(eng_text(*part.value), part.unit) : std::string();
}

// The loop of one sample: the perturbed part values, then the design's own
// stability check on them.
ToleranceSample evaluate(const Design& design, LoopParts& parts,
                         const std::vector<Perturbation>& perturb, std::size_t in_loop,
                         const double* factors, bool& unstable) {
  for (std::size_t k = 0; k < in_loop; ++k)
    loop_value(parts, perturb[k]) = perturb[k].nominal * factors[k];
  const LoopResult loop = design.loop_with(parts);
  ToleranceSample s;
  s.crossover = loop.outcome == CrossoverResult::Found;
  if (s.crossover) {
    s.crossover_hz = loop.crossover_hz;
    s.phase_margin_deg = loop.phase_margin_deg;
  }
  unstable = !loop.stable();
  return s;
}

// Equal bins of a width of 1, 2 or 5 times a power of ten, at most 24 of
// them, over the values; edges on multiples of the width.
void fill_histogram(const std::vector<double>& values, ToleranceAnalysis& t) {
  t.histogram.clear();
  if (values.empty()) return;
  const auto [lo_it, hi_it] = std::minmax_element(values.begin(), values.end());
  const double lo = *lo_it, hi = *hi_it;
  double width = 1;
  for (double decade = 1;; decade *= 10) {
    bool found = false;
    for (double step : {1.0, 2.0, 5.0}) {
      width = step * decade;
      if ((std::ceil(hi / width) - std::floor(lo / width)) <= 24) {
        found = true;
        break;
      }
    }
    if (found) break;
  }
  t.histogram_low = std::floor(lo / width) * width;
  t.histogram_high = std::ceil(hi / width) * width;
  if (t.histogram_high <= t.histogram_low) t.histogram_high = t.histogram_low + width;
  const int bins = static_cast<int>(std::lround((t.histogram_high - t.histogram_low) / width));
  t.histogram.assign(static_cast<std::size_t>(bins), 0);
  for (double v : values) {
    int bin = static_cast<int>(std::floor((v - t.histogram_low) / width));
    bin = std::clamp(bin, 0, bins - 1);
    ++t.histogram[static_cast<std::size_t>(bin)];
  }
}

// The emptiest bin between two peaks, when it holds under nine tenths of
// the lower of the highest bins on either side (each at least 5 % of the
// samples, so that the noise of a sparse tail makes no peak): its index
// and the peaks', else false.
bool histogram_dip(const std::vector<int>& h, std::size_t& dip, std::size_t& lower,
                   std::size_t& upper) {
  long total = 0;
  for (int c : h) total += c;
  double best = 0.9;
  bool found = false;
  for (std::size_t j = 1; j + 1 < h.size(); ++j) {
    const auto l = std::max_element(h.begin(), h.begin() + static_cast<std::ptrdiff_t>(j));
    const auto u = std::max_element(h.begin() + static_cast<std::ptrdiff_t>(j) + 1, h.end());
    const int peak = std::min(*l, *u);
    if (peak <= 0 || peak < 0.05 * static_cast<double>(total)) continue;
    const double depth = static_cast<double>(h[j]) / peak;
    if (depth < best) {
      best = depth;
      found = true;
      dip = j;
      lower = static_cast<std::size_t>(l - h.begin());
      upper = static_cast<std::size_t>(u - h.begin());
    }
  }
  return found;
}

// What splits a bimodal histogram: the quantity, of `quantities` (each a
// value of a sample by its index, with its name and how its median is
// written), whose medians over the samples with a crossover below and above
// the split margin lie furthest apart in the quantity's own spread (1st to
// 99th percentile). Nothing is kept per quantity: the histogram of a run
// of millions of samples needs no copies of its draws unless it has two
// peaks.
struct SampledQuantity {
  std::string name;
  std::function<double(std::size_t)> value;  // of the sample of that index
  std::function<std::string(double)> text;
  bool ambient = false;
};
void explain_modes(ToleranceAnalysis& t, const std::vector<ToleranceSample>& samples,
                   const std::vector<SampledQuantity>& quantities) {
  std::size_t dip = 0, lower = 0, upper = 0;
  if (!histogram_dip(t.histogram, dip, lower, upper)) return;
  const double bin = (t.histogram_high - t.histogram_low) / static_cast<double>(t.histogram.size());
  const auto centre = [&](std::size_t i) {
    return t.histogram_low + (static_cast<double>(i) + 0.5) * bin;
  };
  t.bimodal = true;
  t.split_deg = centre(dip);
  t.lower_peak_deg = centre(lower);
  t.upper_peak_deg = centre(upper);
  double best = 0;
  for (const SampledQuantity& q : quantities) {
    std::vector<double> below, above;
    for (std::size_t s = 0; s < samples.size(); ++s)
      if (samples[s].crossover)
        (samples[s].phase_margin_deg < t.split_deg ? below : above).push_back(q.value(s));
    if (below.empty() || above.empty()) continue;
    const double lo = spread_of(below).median, hi = spread_of(above).median;
    below.insert(below.end(), above.begin(), above.end());
    const Spread all = spread_of(std::move(below));
    if (!(all.p99 > all.p1)) continue;
    const double score = std::fabs(hi - lo) / (all.p99 - all.p1);
    if (score > best) {
      best = score;
      t.split_quantity = q.name;
      t.split_lower = q.text(lo);
      t.split_upper = q.text(hi);
      t.split_by_ambient = q.ambient;
    }
  }
}

std::string package_name(int chip, int package) {
  const bool small = chip == VR6605;
  switch (package) {
    case PackageK:
      return "TO-3";
    case PackageT:
      return "TO-220";
    case PackageN:
      return small ? "N-08" : "N-16";
    case PackageM:
      return small ? "SO-14" : "SO-24";
  }
  return "?";
}

std::string title_of(const Design& design) {
  const std::string t = std::string(topology_entry(design.topology).title) + " converter";
  return design.outputs == 1 ? t : t + ", " + std::to_string(design.outputs) + " outputs";
}

Table list_table(const ParamList& list, const char* heading, bool relations) {
  Table t;
  t.header = {heading, "Value", "Meaning"};
  for (const auto& p : list.items()) {
    std::string value = value_text(p->value.get());
    if (relations && p->relation != '=') value = std::string(1, p->relation) + " " + value;
    t.rows.push_back({p->name, value, p->help.str()});
  }
  return t;
}

// `value`: the value column's text when the part's own value is not one
// (the regulator's package, nothing for the transformer's output count).
void add_part_rows(Table& t, const ComponentParam& part,
                   const std::optional<std::string>& value_instead = std::nullopt) {
  std::string ratings;
  for (const ValueProperty& vp : part.value_properties) {
    if (!ratings.empty()) ratings += ", ";
    ratings += vp.name + " " + value_text(vp.value.get());
  }
  const std::string value = value_instead ? *value_instead : value_text(part.value.get());
  if (part.text_properties.empty()) {
    // Built from the limit values or typed by the engineer: nothing to order.
    t.rows.push_back(
        {part.name, value, ratings, part.no_catalogue_part ? "no catalogue part" : "", ""});
    return;
  }
  // Second sources follow on rows of their own.
  bool first = true;
  for (const TextProperty& id : part.text_properties) {
    if (first)
      t.rows.push_back({part.name, value, ratings, id.name, id.text});
    else
      t.rows.push_back({"", "", "", id.name, id.text});
    first = false;
  }
}

const char* const kStabilityNotices[] = {"This supply has a unity gain < 1Hz!",
                                         "Warning!  This circuit is unstable!",
                                         "The loop cannot be checked with these parts."};

}  // namespace

// --- the loop ---

bool stability_rows(const power_supply& design, double& crossover_hz, double& phase_margin_deg) {
  const LoopResult loop = loop_result_of(design);
  if (loop.outcome != CrossoverResult::Found) return false;
  crossover_hz = loop.crossover_hz;
  phase_margin_deg = loop.phase_margin_deg;
  return true;
}

std::vector<BodePoint> bode_points(const power_supply& design, int points_per_decade, double low_hz,
                                   double high_hz, double extra_hz) {
  return bode_points([&design](double w) { return design.loop_gain(w); }, points_per_decade, low_hz,
                     high_hz, extra_hz);
}

std::vector<BodePoint> bode_points(const std::function<Complex(double)>& gain,
                                   int points_per_decade, double low_hz, double high_hz,
                                   double extra_hz) {
  std::vector<BodePoint> out;
  if (points_per_decade < 1 || !(low_hz > 0) || !(high_hz > low_hz)) return out;
  const double decades = std::log10(high_hz / low_hz);
  const int steps = std::max(1, static_cast<int>(std::ceil(decades * points_per_decade - 1e-9)));
  std::vector<double> freqs;
  freqs.reserve(static_cast<std::size_t>(steps) + 2);
  for (int k = 0; k < steps; ++k) freqs.push_back(low_hz * std::pow(10.0, decades * k / steps));
  freqs.push_back(high_hz);
  if (extra_hz > 0 && std::isfinite(extra_hz)) {
    const auto at = std::lower_bound(freqs.begin(), freqs.end(), extra_hz);
    if (at == freqs.end() || *at != extra_hz) freqs.insert(at, extra_hz);
  }
  // Unwrapped: the whole turns that keep the phase within half a turn of
  // the point before.
  auto unwrap = [](BodePoint p, const BodePoint& before) {
    if (std::isfinite(p.phase_deg) && std::isfinite(before.phase_deg))
      p.phase_deg -= 360 * std::round((p.phase_deg - before.phase_deg) / 360);
    return p;
  };
  // Where the phase turns fast (a resonance of high Q), points in between,
  // halving the interval in log frequency, so that the unwrapping follows
  // the phase and the curve shows the resonance.
  std::function<void(const BodePoint&, const BodePoint&, int)> refine =
      [&](const BodePoint& a, const BodePoint& b, int depth) {
        if (depth == 0 || !(std::fabs(b.phase_deg - a.phase_deg) > kRefineDegrees)) return;
        const BodePoint mid = unwrap(bode_point(gain, std::sqrt(a.hz * b.hz)), a);
        refine(a, mid, depth - 1);
        out.push_back(mid);
        refine(mid, unwrap(b, mid), depth - 1);
      };
  out.reserve(freqs.size());
  for (double hz : freqs) {
    BodePoint p = bode_point(gain, hz);
    if (!out.empty()) {
      const BodePoint before = out.back();
      p = unwrap(p, before);
      refine(before, p, kRefineDepth);
      p = unwrap(p, out.back());
    }
    out.push_back(p);
  }
  return out;
}

std::vector<BodePoint> bode_points(const power_supply& design, int points_per_decade) {
  double fc = 0, pm = 0;
  const bool marked = stability_rows(design, fc, pm) && fc > 0;
  double low = kLowestHz, high = kSwitchingFrequency / 2;
  if (marked) {
    low = std::min(low, fc);
    high = std::max(high, fc);
  }
  return bode_points(design, points_per_decade, low, high, marked ? fc : 0);
}

std::vector<BodeCurve> bode_curves(const power_supply& design, const Review& review,
                                   int points_per_decade, double check_hz, double check_pm) {
  std::vector<BodeCurve> out;
  for (const double vin : {design.vinmin, design.vinmax}) {
    if (!out.empty() && vin == out.front().vin) break;
    const PointLoop loop = design.loop_at(vin, 1);
    if (!loop.gain) continue;
    BodeCurve c;
    c.vin = vin;
    for (const LoopCorner& corner : review.loop_corners)
      if (corner.vin == vin && corner.load >= 1) c.corner = corner;
    const double fc = c.corner.found ? c.corner.crossover_hz : 0;
    c.checked = c.corner.found && check_hz > 0 && std::fabs(fc - check_hz) <= 0.005 * check_hz &&
                std::fabs(c.corner.phase_margin_deg - check_pm) <= 0.1;
    const double low = fc > 0 ? std::min(kLowestHz, fc) : kLowestHz;
    const double high = std::max(kSwitchingFrequency / 2, fc);
    c.points = bode_points(loop.gain, points_per_decade, low, high, fc);
    out.push_back(std::move(c));
  }
  return out;
}

// --- the tolerance analysis ---

Spread spread_of(std::vector<double> values) {
  Spread s;
  if (values.empty()) return s;
  std::sort(values.begin(), values.end());
  auto quantile = [&](double q) {
    const double pos = q * static_cast<double>(values.size() - 1);
    const auto i = static_cast<std::size_t>(std::floor(pos));
    if (i + 1 >= values.size()) return values.back();
    const double frac = pos - static_cast<double>(i);
    return values[i] + frac * (values[i + 1] - values[i]);
  };
  s.median = quantile(0.5);
  s.p1 = quantile(0.01);
  s.p99 = quantile(0.99);
  return s;
}

ToleranceAnalysis tolerance_analysis(const power_supply& design, const ToleranceOptions& options,
                                     std::vector<ToleranceSample>* samples_out) {
  ToleranceAnalysis t;
  t.samples = std::max(options.samples, 0);
  t.seed = options.seed;
  const Design value = design_value(design, false, {});
  if (value.loop.outcome != CrossoverResult::Found) {
    t.why_not = "The stability check found no crossover to analyse.";
    return t;
  }
  if (t.samples == 0) {
    t.why_not = "No samples were asked for.";
    return t;
  }

  // The perturbed numbers, with the rows of the tolerance table.
  using Field = Perturbation::Field;
  using Kind = Perturbation::Kind;
  std::vector<Perturbation> perturb;
  t.tolerances.header = {"Part", "Quantity", "Nominal", "Range", "Source"};
  auto source = [](bool given) { return given ? std::string("option") : std::string("default"); };
  const ToleranceOptions defaults;
  const double tamin = design.tamin, tamax = design.tamax;
  const bool esr_varies = options.esr_cold_ratio != 1 || options.esr_hot_ratio != 1;
  for (int i = 0; i < value.outputs; ++i) {
    const DesignedPart* cout = value.output_capacitor(i);
    if (!cout) continue;
    const std::string& name = cout->name;
    const auto output = static_cast<std::size_t>(i);
    perturb.push_back(
        {Kind::Tolerance, Field::Cout, output, cout->value.value_or(0), options.cout_pct / 100});
    t.tolerances.rows.push_back({name, "Capacitance", value_text(*cout),
                                 percent_text(options.cout_pct),
                                 source(options.cout_pct != defaults.cout_pct)});
    const double esr = cout->property("ESR").value_or(0);
    if (esr > 0) {
      perturb.push_back({Kind::Esr, Field::Esr, output, esr, 0});
      const double at_cold = esr_ratio(tamin, options.esr_cold_ratio, options.esr_hot_ratio);
      const double at_hot = esr_ratio(tamax, options.esr_cold_ratio, options.esr_hot_ratio);
      char quantity[64];
      std::snprintf(quantity, sizeof quantity, "ESR from %g \u00b0C to %g \u00b0C", tamin, tamax);
      t.tolerances.rows.push_back(
          {name, quantity, report_value(eng_text(esr), "Ohm"),
           esr_varies ? ratio_text(at_cold) + " to " + ratio_text(at_hot) : "×1",
           (options.esr_cold_ratio != defaults.esr_cold_ratio ||
                    options.esr_hot_ratio != defaults.esr_hot_ratio
                ? std::string("option: ")
                : std::string("default: ")) +
               ratio_text(options.esr_cold_ratio) + " at -40 \u00b0C, " +
               ratio_text(options.esr_hot_ratio) + " at 105 \u00b0C"});
    }
  }
  if (topology_entry(value.topology).transformer) {
    if (const DesignedPart* transformer = value.part("T1")) {
      const double lp = transformer->property("Lp").value_or(0);
      perturb.push_back({Kind::Tolerance, Field::L, 0, lp, options.inductance_pct / 100});
      t.tolerances.rows.push_back({"T1", "Primary inductance Lp", report_value(eng_text(lp), "H"),
                                   percent_text(options.inductance_pct),
                                   source(options.inductance_pct != defaults.inductance_pct)});
    }
  } else if (const DesignedPart* l = value.part("L")) {
    perturb.push_back(
        {Kind::Tolerance, Field::L, 0, l->value.value_or(0), options.inductance_pct / 100});
    t.tolerances.rows.push_back({"L", "Inductance", value_text(*l),
                                 percent_text(options.inductance_pct),
                                 source(options.inductance_pct != defaults.inductance_pct)});
  }
  if (const DesignedPart* cc = value.part("Cc")) {
    perturb.push_back({Kind::Tolerance, Field::Cc, 0, cc->value.value_or(0), options.cc_pct / 100});
    t.tolerances.rows.push_back({"Cc", "Capacitance", value_text(*cc), percent_text(options.cc_pct),
                                 source(options.cc_pct != defaults.cc_pct)});
  }
  if (const DesignedPart* rc = value.part("Rc")) {
    std::string why;
    const double pct = resistor_tolerance(*rc, options.rc_pct, options.rc_default_pct, why);
    perturb.push_back({Kind::Tolerance, Field::Rc, 0, rc->value.value_or(0), pct / 100});
    t.tolerances.rows.push_back({"Rc", "Resistance", value_text(*rc), percent_text(pct), why});
  }
  // The divider sets the output only; it is not part of the loop model.
  const DesignedPart* r1 = value.part("R1");
  const DesignedPart* r2 = value.part("R2");
  const bool divider = value.adjustable && r1 && r2 && r1->value && r2->value;
  std::size_t divider_at = perturb.size();
  if (divider) {
    for (const DesignedPart* r : {r1, r2}) {
      std::string why;
      const double pct =
          resistor_tolerance(*r, options.resistor_pct, options.resistor_default_pct, why);
      perturb.push_back({Kind::Tolerance, Field::None, 0, *r->value, pct / 100});
      t.tolerances.rows.push_back({r->name, "Resistance", value_text(*r), percent_text(pct), why});
    }
    t.tolerances.rows.push_back({"U1", "Feedback reference",
                                 report_value(eng_text(kReference), "V"),
                                 percent_text(options.reference_pct),
                                 source(options.reference_pct != defaults.reference_pct)});
  }
  t.tolerances.rows.push_back({"", "Ambient temperature", "",
                               fixed(tamin, 1, 0) + " to " + fixed(tamax, 1, 0) + " \u00b0C",
                               "uniform over Tamin..Tamax"});

  // The draws, one sample after the other from one generator: the figures
  // do not depend on how the samples are shared among the threads.
  const std::size_t n = static_cast<std::size_t>(t.samples);
  const std::size_t k_count = perturb.size() + 1;  // and the reference
  std::vector<double> factors(n * k_count, 1.0);
  std::vector<double> ambients(n, 0.0);
  {
    Random random(options.seed);
    for (std::size_t s = 0; s < n; ++s) {
      const double ambient = tamin + (tamax - tamin) * random.uniform();
      ambients[s] = ambient;
      const double esr_factor = esr_ratio(ambient, options.esr_cold_ratio, options.esr_hot_ratio);
      double* f = &factors[s * k_count];
      for (std::size_t k = 0; k < perturb.size(); ++k) {
        if (perturb[k].kind == Perturbation::Kind::Esr)
          f[k] = esr_factor;
        else
          f[k] = 1 + perturb[k].fraction * random.normal3() / 3;
      }
      f[perturb.size()] = 1 + options.reference_pct / 100 * random.normal3() / 3;
    }
  }

  // The loop of every sample, on private copies of the design.
  std::vector<ToleranceSample> samples(n);
  std::vector<char> unstable(n, 0);
  unsigned threads = options.threads > 0 ? static_cast<unsigned>(options.threads)
                                         : std::max(1u, std::thread::hardware_concurrency());
  threads = std::min<unsigned>(threads, 16);
  threads = static_cast<unsigned>(std::min<std::size_t>(threads, (n + 499) / 500));
  threads = std::max(threads, 1u);
  auto work = [&](unsigned index) {
    // Each thread its own copy of the loop's part values, perturbed in turn.
    LoopParts parts = value.loop_parts;
    const std::size_t begin = n * index / threads, end = n * (index + 1) / threads;
    for (std::size_t s = begin; s < end; ++s) {
      bool bad = false;
      samples[s] = evaluate(value, parts, perturb, divider_at, &factors[s * k_count], bad);
      unstable[s] = bad ? 1 : 0;
    }
  };
  if (threads == 1) {
    work(0);
  } else {
    std::vector<std::thread> pool;
    for (unsigned i = 0; i < threads; ++i) pool.emplace_back(work, i);
    for (std::thread& th : pool) th.join();
  }

  // The output voltage the divider gives.
  if (divider) {
    t.has_vout = true;
    const double sign = value.requirements.outputs.front().vout.value_or(0) < 0 ? -1 : 1;
    const double r1n = perturb[divider_at].nominal, r2n = perturb[divider_at + 1].nominal;
    t.vout_nominal = sign * kReference * (1 + r1n / r2n);
    std::vector<double> vouts(n);
    for (std::size_t s = 0; s < n; ++s) {
      const double* f = &factors[s * k_count];
      vouts[s] = sign * kReference * f[perturb.size()] *
                 (1 + r1n * f[divider_at] / (r2n * f[divider_at + 1]));
      samples[s].vout = vouts[s];
    }
    t.vout = spread_of(vouts);
  }

  std::vector<double> crossovers, margins;
  int below_30 = 0, below_0 = 0, bad = 0;
  for (std::size_t s = 0; s < n; ++s) {
    const ToleranceSample& x = samples[s];
    bad += unstable[s];
    if (!x.crossover) {
      ++below_30;
      ++below_0;
      continue;
    }
    crossovers.push_back(x.crossover_hz);
    margins.push_back(x.phase_margin_deg);
    if (x.phase_margin_deg < 30) ++below_30;
    if (x.phase_margin_deg < 0) ++below_0;
  }
  t.run = true;
  t.valid = static_cast<int>(crossovers.size());
  t.crossover_hz = spread_of(crossovers);
  t.phase_margin_deg = spread_of(margins);
  t.share_below_30 = static_cast<double>(below_30) / static_cast<double>(n);
  t.share_below_0 = static_cast<double>(below_0) / static_cast<double>(n);
  t.share_unstable = static_cast<double>(bad) / static_cast<double>(n);
  fill_histogram(margins, t);
  // The loop's perturbed quantities: the ambient temperature (which sets
  // the ESR) and each part's deviation from its nominal value.
  std::vector<SampledQuantity> quantities;
  if (tamax > tamin)
    quantities.push_back({"the ambient temperature", [&](std::size_t s) { return ambients[s]; },
                          [](double c) { return fixed(c, 1, 1) + " \u00b0C"; }, true});
  for (std::size_t k = 0; k < divider_at; ++k) {
    if (perturb[k].kind == Perturbation::Kind::Esr || !(perturb[k].fraction > 0)) continue;
    const std::vector<std::string>& row = t.tolerances.rows[k];
    std::string quantity = row[1];
    if (!quantity.empty()) quantity[0] = static_cast<char>(std::tolower(quantity[0]));
    quantities.push_back({"the " + row[0] + " " + quantity,
                          [&, k](std::size_t s) { return factors[s * k_count + k]; },
                          [](double f) {
                            char b[32];
                            std::snprintf(b, sizeof b, "%+.1f %%", 100 * (f - 1));
                            return std::string(b);
                          }});
  }
  explain_modes(t, samples, quantities);
  // The ESR's exponential slopes per degree: to the cold ratio over the 60
  // degrees from 20 C to -40 C, to the hot one over the 85 up to 105 C.
  t.esr_bend_in_range = esr_varies && tamin < 20 && tamax > 20 &&
                        std::fabs(std::log(options.esr_cold_ratio)) / 60 >
                            std::fabs(std::log(options.esr_hot_ratio)) / 85;
  if (samples_out) *samples_out = std::move(samples);
  return t;
}

// --- the losses ---

std::vector<LossPoint> full_load_losses(const power_supply& design) {
  std::vector<LossPoint> out;
  for (double vin : {design.vinmin, design.vinmax}) {
    const FullLoadLoss l = design.full_load_loss(vin);
    LossPoint p;
    p.vin = vin;
    p.output_w = l.output_w;
    p.switch_w = l.switch_w;
    p.diode_w = l.diode_w;
    p.clamp_w = l.clamp_w;
    p.junction_c = l.junction_c;
    const double input = l.output_w + l.switch_w + l.diode_w + l.clamp_w;
    p.efficiency = input > 0 && std::isfinite(input) ? l.output_w / input : 0;
    out.push_back(p);
  }
  return out;
}

std::vector<std::string> losses_left_out(const power_supply& design) {
  std::vector<std::string> out;
  if (topology_entry(design.topology()).transformer) {
    out.push_back("Transformer winding (copper) and core losses");
    out.push_back("The clamp's capacitor Cs and diode Ds, and leakage energy beyond the clamp");
  } else {
    out.push_back("Inductor winding (copper) and core losses");
  }
  out.push_back("Ripple-current losses in the ESR of the input and output capacitors");
  out.push_back(
      "The rectifiers' own reverse-recovery and capacitance losses (the regulator's switching "
      "terms count only their effect on the switch)");
  if (design.suffix == SuffixADJ) out.push_back("The feedback divider's current");
  out.push_back("Resistance of the wiring, the board's copper and the connectors");
  return out;
}

// --- the report ---

ReportData build_report_data(power_supply& design, const std::vector<std::string>& notices,
                             const ReportOptions& options) {
  ReportData r;
  const Design value = design_value(design, options.thermal_checked, {});
  r.title = title_of(value);
  r.chip = design.get_chip_name();
  r.package = package_name(design.chip, design.package);
  r.date = options.date;
  r.program = options.program;

  r.inputs = list_table(*design.inputs, "Input", false);
  r.limits = list_table(*design.limits, "Limit", true);
  r.parts.header = {"Part", "Value", "Ratings", "Part number", "Maker"};
  for (const auto& item : design.components->items())
    if (const auto* part = dynamic_cast<const ComponentParam*>(item.get()))
      add_part_rows(r.parts, *part);
  if (const ComponentParam* transformer = design.transformer_part())
    add_part_rows(r.parts, *transformer, std::string());
  if (!design.regulator_part) design.make_regulator_part();
  if (design.regulator_part) add_part_rows(r.parts, *design.regulator_part, r.package);

  r.notices = notices;
  draw_schematic(
      r.schematic, [&r](std::string_view text) { r.notices.emplace_back(text); },
      design.schematic_request());

  // The loop, when its model was built by a stability check: the rows when
  // it found a crossover, else the check's last word on it.
  r.has_crossover = value.loop.outcome == CrossoverResult::Found;
  std::string last_word;
  for (const std::string& n : notices)
    for (const char* s : kStabilityNotices)
      if (n == s) last_word = n;
  if (r.has_crossover) {
    r.loop_checked = true;
    r.crossover_hz = value.loop.crossover_hz;
    r.phase_margin_deg = value.loop.phase_margin_deg;
    const Param* c = misc_row(design, "Crossover Freq");
    const Param* m = misc_row(design, "Phase margin");
    r.loop_text = "Crossover Freq = " + value_text(c->value.get()) +
                  ", Phase margin = " + value_text(m->value.get());
  } else if (!last_word.empty() && last_word != kStabilityNotices[2]) {
    r.loop_checked = true;
    r.loop_text = last_word;
  } else {
    r.loop_text = last_word.empty() ? "The stability check was not made." : last_word;
  }
  if (r.loop_checked) r.bode = bode_points(design, options.bode_points_per_decade);

  if (options.tolerance_analysis) {
    r.tolerance = tolerance_analysis(design, options.tolerance);
  } else {
    r.tolerance.why_not = "The tolerance analysis was not asked for.";
  }

  r.losses = full_load_losses(design);
  r.tamax = design.tamax;
  r.losses_left_out = losses_left_out(design);

  // The parts database for the efficiency and the report's own review:
  // the caller's, else the data path's, read once for both.
  std::optional<PartData> read_parts;
  if (!options.parts) read_parts = find_part_data(DataPath());
  const PartData* parts = options.parts ? options.parts : read_parts ? &*read_parts : nullptr;
  r.efficiency = efficiency_of(value, design, parts);
  for (int k = 0; k < kLossKinds; ++k)
    r.loss_names.emplace_back(loss_name(static_cast<LossKind>(k)));

  if (options.review)
    r.review = *options.review;
  else
    r.review = review_design(value, design, parts);
  if (r.loop_checked)
    r.bode_curves = bode_curves(design, r.review, options.bode_points_per_decade,
                                r.has_crossover ? r.crossover_hz : 0, r.phase_margin_deg);

  // The thermal check's rows as the screen shows them, also those a
  // recalled design's file carries.
  const Param* junction = misc_row(design, "Junction Temp");
  if (junction && junction->real()) {
    r.junction_checked = true;
    r.thermal.push_back("Package: " + r.package);
    char tamax[32];
    std::snprintf(tamax, sizeof tamax, "%g", design.tamax);
    r.thermal.push_back("Junction Temp = " + value_text(junction->value.get()) + " at Tamax " +
                        tamax + " \u00b0C");
    r.thermal.push_back("Junction to ambient thermal resistance = " +
                        report_value(eng_text(design.theta_ja), "C/W"));
    for (const char* name : {"Sink to ambient", "Copper area"})
      if (const Param* p = misc_row(design, name))
        r.thermal.push_back(std::string(name) + " = " + value_text(p->value.get()));
  } else if (options.thermal_checked) {
    r.thermal.push_back("The design is not feasible in the " + r.package + " package.");
  }
  r.thermal_checked = options.thermal_checked || r.junction_checked;
  return r;
}

}  // namespace av::report
