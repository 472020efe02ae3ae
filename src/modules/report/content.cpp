#include "modules/report/content.h"

#include <algorithm>
#include <cctype>

#include "modules/report/numbers.h"
#include "report/report_units.h"

namespace av::report {

namespace {

std::string volts_text(double v, int decimals) { return fixed_text(v, decimals) + " V"; }

// `decimals` decimals, the fraction's trailing zeros dropped.
std::string trimmed_fixed(double v, int decimals) {
  std::string s = fixed_text(v, decimals);
  if (s.find('.') == std::string::npos) return s;
  while (s.back() == '0') s.pop_back();
  if (s.back() == '.') s.pop_back();
  return s;
}

std::string input_volts(double v) { return trimmed_fixed(v, 2) + " V"; }

std::string degrees(double v) { return fixed_text(v, 1) + "\u00b0"; }

std::string counted(int n, const char* one, const char* many) {
  return std::to_string(n) + " " + (n == 1 ? one : many);
}

// A finding made without a figure (no crossover at a corner, no cooling
// that keeps the junction in its package) has neither value nor margin
// beside its limit.
bool has_figures(const Finding& f) { return f.has_value; }

// The mark of a gain margin taken at half the switching frequency.
constexpr const char* kAttenuationMark = "*";

}  // namespace

std::string chip_line(const ReportData& r) {
  std::string s = "Regulator " + (r.chip.empty() ? std::string("not chosen") : r.chip);
  if (!r.package.empty()) s += ", " + r.package + " package";
  return s;
}

std::string date_line(const ReportData& r) {
  if (r.date.empty()) return r.program;
  if (r.program.empty()) return r.date;
  return r.date + " \u00b7 " + r.program;
}

std::string short_title(const ReportData& r) {
  return r.chip.empty() ? r.title : r.title + ", " + r.chip;
}

std::string loop_missing(const ReportData& r) {
  if (!r.loop_checked) return "The loop was not checked.";
  std::size_t usable = 0;
  for (const BodePoint& p : r.bode)
    if (p.hz > 0) ++usable;
  if (usable < 2) return "There is no loop data to plot.";
  return {};
}

std::string loop_caption(const ReportData& r) {
  std::string s =
      "Loop gain from " + hz_text(r.bode.front().hz) + " to " + hz_text(r.bode.back().hz);
  const BodeCurve* checked = nullptr;
  std::string inputs;
  for (std::size_t i = 0; i < r.bode_curves.size(); ++i) {
    const BodeCurve& c = r.bode_curves[i];
    if (c.checked) checked = &c;
    inputs += (i == 0 ? "" : " and ") + vin_label(c.vin);
  }
  if (!inputs.empty()) s += " at full load at " + inputs;
  s += ". ";
  if (checked)
    s += "The stability check takes the loop at " + vin_label(checked->vin) + ". ";
  else if (!r.bode_curves.empty())
    s += "The stability check's own model is drawn beside them. ";
  bool attenuation = false;
  for (const BodeCurve& c : r.bode_curves)
    attenuation = attenuation || (c.corner.found && !c.corner.phase_crossing);
  if (!r.bode_curves.empty())
    s += std::string("GM marks each curve's gain margin where its phase reaches -180\u00b0") +
         (attenuation ? " (\"at fs/2\": the phase stays above it up to half the switching "
                        "frequency, and the margin is the loop's attenuation there)"
                      : "") +
         ". ";
  if (r.has_crossover)
    s += "Crossover fc = " + hz_text(r.crossover_hz) +
         ", phase margin PM = " + degrees(r.phase_margin_deg) +
         ", as the stability check found them.";
  else
    s += "The loop gain has no crossover: the stability check found none.";
  return s;
}

std::string tolerance_summary(const ToleranceAnalysis& t) {
  std::string s = std::to_string(t.samples) +
                  " samples of the parts within their tolerances (seed " + std::to_string(t.seed) +
                  "); " + std::to_string(t.valid) + " had a crossover.";
  if (t.valid < t.samples)
    s += " The other " + std::to_string(t.samples - t.valid) +
         " are unstable or cross below 1 Hz and count as a phase margin below 0\u00b0.";
  return s;
}

Table spread_table(const ToleranceAnalysis& t) {
  Table table{{"Figure", "Median", "1st percentile", "99th percentile"}, {}};
  const Spread& fc = t.crossover_hz;
  table.rows.push_back(
      {"Crossover frequency", hz_text(fc.median), hz_text(fc.p1), hz_text(fc.p99)});
  const Spread& pm = t.phase_margin_deg;
  table.rows.push_back({"Phase margin", degrees(pm.median), degrees(pm.p1), degrees(pm.p99)});
  if (t.has_vout)
    table.rows.push_back({"Output voltage (nominal " + volts_text(t.vout_nominal, 3) + ")",
                          volts_text(t.vout.median, 3), volts_text(t.vout.p1, 3),
                          volts_text(t.vout.p99, 3)});
  return table;
}

Table share_table(const ToleranceAnalysis& t) {
  return {{"Phase margin", "Share of the samples"},
          {{"below 30\u00b0", percent_text(t.share_below_30)},
           {"below 0\u00b0", percent_text(t.share_below_0)},
           {"unstable by the design's own check", percent_text(t.share_unstable)}}};
}

std::string histogram_caption(const ToleranceAnalysis& t) {
  std::string s = "Phase margin of the samples with a crossover, in " +
                  std::to_string(t.histogram.size()) + " bins from " + degrees(t.histogram_low) +
                  " to " + degrees(t.histogram_high) + "; ";
  // The markers the axis holds, and where the others lie.
  std::vector<std::string> marked, left, right;
  for (const double m : {30.0, 0.0}) {
    const std::string name = fixed_text(m, 0) + "\u00b0";
    (m < t.histogram_low ? left : m > t.histogram_high ? right : marked).push_back(name);
  }
  const auto joined = [](const std::vector<std::string>& v) {
    return v.size() == 2 ? v[0] + " and " + v[1] : v.front();
  };
  if (!marked.empty())
    s += std::string(marked.size() == 2 ? "the dashed lines mark " : "the dashed line marks ") +
         joined(marked);
  if (!left.empty())
    s += std::string(marked.empty() ? "" : "; ") + "every sample lies above " + joined(left);
  if (!right.empty())
    s += std::string(marked.empty() && left.empty() ? "" : "; ") + "every sample lies below " +
         joined(right);
  return s + ".";
}

std::string histogram_note(const ToleranceAnalysis& t) {
  if (!t.bimodal) return {};
  std::string s = "The margins fall into two groups, around " + degrees(t.lower_peak_deg) +
                  " and " + degrees(t.upper_peak_deg) + ", split at " + degrees(t.split_deg) + ".";
  if (t.split_quantity.empty()) return s;
  s += " What separates them most is " + t.split_quantity + ": its median is " + t.split_lower +
       " in the lower group and " + t.split_upper + " in the upper.";
  if (t.split_by_ambient && t.esr_bend_in_range)
    s += " The ambient sets the output capacitor's ESR, which rises steeply below 20\u00a0\u00b0C "
         "(toward its cold figure at -40\u00a0\u00b0C) and falls slowly above it; with the "
         "ambient uniform over Tamin..Tamax, the samples on the steep side spread over a wide "
         "range of margins and those on the flat side pile up in a narrow one.";
  return s;
}

Table loss_table(const ReportData& r) {
  // The clamp and the junction only where the design has them.
  bool clamp = false, junction = false;
  for (const LossPoint& p : r.losses) {
    clamp = clamp || p.clamp_w != 0;
    junction = junction || p.junction_c != 0;
  }
  // Without a check the column says so rather than show Tamax as a result.
  junction = junction || (!r.losses.empty() && !r.junction_checked);
  Table table{{"Vin", "Output", "Switch", "Diode(s)"}, {}};
  if (clamp) table.header.push_back("Clamp");
  table.header.push_back("Efficiency");
  if (junction) table.header.push_back("Junction");
  for (const LossPoint& p : r.losses) {
    std::vector<std::string> row{input_volts(p.vin), watt_text(p.output_w), watt_text(p.switch_w),
                                 watt_text(p.diode_w)};
    if (clamp) row.push_back(watt_text(p.clamp_w));
    row.push_back(percent_text(p.efficiency));
    if (junction)
      row.push_back(r.junction_checked  ? fixed_text(p.junction_c, 0) + " \u00b0C"
                    : r.thermal_checked ? "not feasible"
                                        : "not checked");
    table.rows.push_back(std::move(row));
  }
  return table;
}

std::string junction_note(const ReportData& r) {
  if (r.losses.empty() || r.junction_checked) return {};
  // The saturation drop, and with it the switch loss, follows the junction.
  if (r.thermal_checked)
    return "The thermal check found the design not feasible in its package, so its junction is "
           "no result: the switch's saturation drop, and with it the switch loss, is worked out "
           "behind the thermal resistance the check last tried.";
  return "No thermal check was made, so no package's thermal resistance heats the junction: the "
         "switch's saturation drop, and with it the switch loss, is taken at a junction of Tamax "
         "(" +
         trimmed_fixed(r.tamax, 1) +
         "\u00a0\u00b0C). A thermal check works the drop out at the junction temperature its "
         "package settles at, so the switch loss it gives differs from this one.";
}

std::string left_out_text(const ReportData& r) {
  if (r.losses_left_out.empty()) return {};
  std::string s = "Not included: ";
  for (std::size_t i = 0; i < r.losses_left_out.size(); ++i)
    s += (i ? "; " : "") + r.losses_left_out[i];
  return s + ".";
}

std::string efficiency_missing(const ReportData& r) {
  const Efficiency& e = r.efficiency;
  if (!e.modelled)
    return "The efficiency was not modelled" + (e.why.empty() ? std::string(".") : ": " + e.why);
  if (full_load_points(e).empty()) return "The efficiency model has no operating points.";
  return {};
}

std::string vin_label(double vin) { return "Vin = " + input_volts(vin); }

std::vector<const av::LossPoint*> full_load_points(const Efficiency& e) {
  std::vector<const av::LossPoint*> out;
  for (const EfficiencyCurve& c : e.curves)
    if (!c.points.empty() && c.points.back().terms.size() == static_cast<std::size_t>(kLossKinds))
      out.push_back(&c.points.back());
  return out;
}

std::vector<LossKind> stacked_terms(const Efficiency& e) {
  const std::vector<const av::LossPoint*> points = full_load_points(e);
  std::vector<LossKind> out;
  for (int k = 0; k < kLossKinds; ++k) {
    const auto kind = static_cast<LossKind>(k);
    for (const av::LossPoint* p : points)
      if (p->term(kind).watts > 0) {
        out.push_back(kind);
        break;
      }
  }
  return out;
}

std::string term_name(const ReportData& r, LossKind k) {
  const auto i = static_cast<std::size_t>(k);
  return i < r.loss_names.size() ? r.loss_names[i] : "loss " + std::to_string(i + 1);
}

std::string efficiency_plot_label(const ReportData& r) {
  std::string s = "Efficiency against the load at ";
  const std::vector<EfficiencyCurve>& curves = r.efficiency.curves;
  for (std::size_t i = 0; i < curves.size(); ++i)
    s += (i == 0 ? "" : i + 1 == curves.size() ? " and " : ", ") + vin_label(curves[i].vin);
  return s;
}

std::string efficiency_plot_caption(const ReportData& r) {
  double lightest = 1;
  for (const EfficiencyCurve& c : r.efficiency.curves)
    if (!c.points.empty()) lightest = std::min(lightest, c.points.front().load);
  return "Efficiency from " + trimmed_fixed(100 * lightest, 1) +
         " % of Ilmax to full load at each input voltage, every output at the same share of its "
         "Ilmax, from the loss model of every part; the dots mark full load.";
}

std::string loss_bars_label(const ReportData& r) {
  std::string s = "Loss terms at full load at each input voltage: ";
  const std::vector<LossKind> terms = stacked_terms(r.efficiency);
  for (std::size_t i = 0; i < terms.size(); ++i) s += (i ? ", " : "") + term_name(r, terms[i]);
  return s;
}

std::string loss_bars_caption(const ReportData&) {
  return "The losses at full load term by term, stacked as the legend lists them (its last "
         "entry at the bottom), the total loss above each bar; terms of 0 W at every input "
         "voltage are left out.";
}

Table efficiency_table(const ReportData& r) {
  const std::vector<const av::LossPoint*> points = full_load_points(r.efficiency);
  Table table{{"Loss at full load"}, {}};
  for (const av::LossPoint* p : points) table.header.push_back(vin_label(p->vin));
  table.header.push_back("Source");
  for (int k = 0; k < kLossKinds; ++k) {
    const auto kind = static_cast<LossKind>(k);
    std::vector<std::string> row{term_name(r, kind)};
    // The sources as the points name them, each once; a term the model
    // could not work out anywhere is marked as not known.
    std::vector<std::string> sources;
    bool unknown = false;
    for (const av::LossPoint* p : points) {
      const LossTerm& t = p->term(kind);
      row.push_back(t.known ? watt_text(t.watts) : "-");
      unknown = unknown || !t.known;
      if (std::find(sources.begin(), sources.end(), t.source) == sources.end() && !t.source.empty())
        sources.push_back(t.source);
    }
    std::string source;
    for (const std::string& each : sources) source += (source.empty() ? "" : "; ") + each;
    if (unknown && !source.starts_with("not known")) source = "not known: " + source;
    row.push_back(spelled(source));
    table.rows.push_back(std::move(row));
  }
  std::vector<std::string> total{"Total loss"}, output{"Output"}, efficiency{"Efficiency"};
  for (const av::LossPoint* p : points) {
    total.push_back(watt_text(p->loss_w));
    output.push_back(watt_text(p->output_w));
    efficiency.push_back(percent_text(p->efficiency));
  }
  for (std::vector<std::string>* row : {&total, &output, &efficiency}) {
    row->push_back("");
    table.rows.push_back(std::move(*row));
  }
  return table;
}

std::string efficiency_junction_text(const Efficiency& e) {
  const std::vector<const av::LossPoint*> points = full_load_points(e);
  if (points.empty()) return {};
  // A number and its unit kept on one line (a no-break space).
  const std::string nbsp = "\u00a0";
  std::string s = "At full load and Tamax the regulator's junction settles at ";
  for (std::size_t i = 0; i < points.size(); ++i) {
    if (i > 0) s += i + 1 == points.size() ? " and " : ", ";
    s += fixed_text(points[i]->junction_c, 0) + nbsp + "\u00b0C at " +
         trimmed_fixed(points[i]->vin, 2) + nbsp + "V";
  }
  s += ", from the regulator's share of the losses through \u03b8ja = " +
       trimmed_fixed(e.theta_ja, 1) + nbsp + "\u00b0C/W (" +
       (e.theta_source.empty() ? std::string("no source stated") : e.theta_source) + ").";
  return s;
}

std::string waves_caption(const Simulation& s, std::size_t column) {
  // The plot's title in the sentence: "Inductor current (A)" as "inductor
  // current".
  std::string current = s.current_label.substr(0, s.current_label.find(" ("));
  if (!current.empty()) current[0] = static_cast<char>(std::tolower(current[0]));
  return "Switch node, " + current + " and output voltage over the last periods (ngspice), " +
         s.waves.at(column).label + ".";
}

const char* severity_label(Severity s) {
  switch (s) {
    case Severity::Serious:
      return "Serious";
    case Severity::Warning:
      return "Warning";
    case Severity::Ok:
      break;
  }
  return "OK";
}

std::string review_summary(const Review& review) {
  if (review.checks.empty()) return "The design was not reviewed.";
  int serious = 0, warnings = 0, passed = 0;
  for (const Finding& f : review.checks)
    (f.severity == Severity::Serious   ? serious
     : f.severity == Severity::Warning ? warnings
                                       : passed)++;
  return counted(static_cast<int>(review.checks.size()), "check", "checks") + ": " +
         std::to_string(serious) + " serious, " + counted(warnings, "warning", "warnings") + ", " +
         std::to_string(passed) + " passed.";
}

Table review_table(const Review& review) {
  Table table{{"Severity", "Check", "Value", "Limit", "Margin", "Limit from"}, {}};
  for (const Finding& f : review.checks) {
    const bool figures = has_figures(f);
    const std::string limit = (f.minimum ? "\u2265 " : "\u2264 ") + unit_text(f.limit, f.unit);
    // A temperature's margin in degrees: a per cent of degrees Celsius says
    // nothing.
    std::string margin = "-";
    if (figures)
      margin = f.minimum || f.unit == "C" ? unit_text(f.margin, f.unit)
                                          : fixed_text(f.margin_pct, 1) + " %";
    table.rows.push_back({severity_label(f.severity), spelled(f.quantity),
                          figures ? unit_text(f.value, f.unit) : "-", limit, margin,
                          spelled(f.limit_source)});
  }
  return table;
}

std::vector<std::string> review_advice(const Review& review) {
  std::vector<std::string> out;
  for (const Finding& f : review.checks)
    if (f.severity != Severity::Ok) out.push_back(spelled(f.quantity + ": " + f.advice));
  return out;
}

Table corner_table(const Review& review) {
  Table table{{"Vin", "Load (of Ilmax)", "Crossover", "Phase margin", "Gain margin"}, {}};
  for (const LoopCorner& c : review.loop_corners) {
    const std::string load = c.load >= 1 ? "full" : trimmed_fixed(100 * c.load, 1) + " %";
    if (!c.found) {
      table.rows.push_back({input_volts(c.vin), load, "none", "-", "-"});
      continue;
    }
    std::string gain = fixed_text(c.gain_margin_db, 1) + " dB";
    if (!c.phase_crossing) gain += std::string(" ") + kAttenuationMark;
    table.rows.push_back(
        {input_volts(c.vin), load, hz_text(c.crossover_hz), degrees(c.phase_margin_deg), gain});
  }
  return table;
}

std::string corner_note(const Review& review) {
  for (const LoopCorner& c : review.loop_corners)
    if (c.found && !c.phase_crossing)
      return std::string(kAttenuationMark) + " The phase stays above -180\u00b0 up to " +
             hz_text(c.phase_crossing_hz) +
             ", half the switching frequency: the gain margin is the loop's attenuation there.";
  return {};
}

}  // namespace av::report
