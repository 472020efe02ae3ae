#include "modules/report/content.h"

#include "modules/report/numbers.h"

namespace av::report {

namespace {

std::string volts_text(double v, int decimals) { return fixed_text(v, decimals) + " V"; }

std::string input_volts(double v) {
  std::string s = fixed_text(v, 2);
  while (s.back() == '0') s.pop_back();
  if (s.back() == '.') s.pop_back();
  return s + " V";
}

std::string degrees(double v) { return fixed_text(v, 1) + "\u00b0"; }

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
      "Loop gain from " + hz_text(r.bode.front().hz) + " to " + hz_text(r.bode.back().hz) + ". ";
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
  return "Phase margin of the samples with a crossover, in " + std::to_string(t.histogram.size()) +
         " bins from " + degrees(t.histogram_low) + " to " + degrees(t.histogram_high) +
         "; the dashed lines mark 30\u00b0 and 0\u00b0.";
}

Table loss_table(const ReportData& r) {
  // The clamp and the junction only where the design has them.
  bool clamp = false, junction = false;
  for (const LossPoint& p : r.losses) {
    clamp = clamp || p.clamp_w != 0;
    junction = junction || p.junction_c != 0;
  }
  Table table{{"Vin", "Output", "Switch", "Diode(s)"}, {}};
  if (clamp) table.header.push_back("Clamp");
  table.header.push_back("Efficiency");
  if (junction) table.header.push_back("Junction");
  for (const LossPoint& p : r.losses) {
    std::vector<std::string> row{input_volts(p.vin), watt_text(p.output_w), watt_text(p.switch_w),
                                 watt_text(p.diode_w)};
    if (clamp) row.push_back(watt_text(p.clamp_w));
    row.push_back(percent_text(p.efficiency));
    if (junction) row.push_back(fixed_text(p.junction_c, 0) + " \u00b0C");
    table.rows.push_back(std::move(row));
  }
  return table;
}

std::string left_out_text(const ReportData& r) {
  if (r.losses_left_out.empty()) return {};
  std::string s = "Not included: ";
  for (std::size_t i = 0; i < r.losses_left_out.size(); ++i)
    s += (i ? "; " : "") + r.losses_left_out[i];
  return s + ".";
}

}  // namespace av::report
