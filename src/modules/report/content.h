#pragma once
// What the PDF and the HTML page say alike, beside the tables that arrive
// as text: the title lines, the section names, the tables of the tolerance
// analysis, of the losses and of the design review, and the sentences
// around them.
#include <string>

#include "report/report.h"

namespace av::report {

namespace section {
inline constexpr const char* kInputs = "Inputs";
inline constexpr const char* kLimits = "Limit values";
inline constexpr const char* kParts = "Parts";
inline constexpr const char* kSchematic = "Schematic";
inline constexpr const char* kLoop = "Loop gain";
inline constexpr const char* kTolerance = "Tolerance analysis";
inline constexpr const char* kLosses = "Losses at full load";
inline constexpr const char* kEfficiency = "Efficiency";
inline constexpr const char* kReview = "Design review";
inline constexpr const char* kSimulation = "Simulation";
inline constexpr const char* kTransients = "Transient responses";
inline constexpr const char* kThermal = "Thermal check";
inline constexpr const char* kNotices = "Notices";
}  // namespace section

inline constexpr const char* kReportKind = "Design report";

// "Regulator VR6610T-5, TO-220 package"
std::string chip_line(const ReportData& r);
// "2026-12-21 · AMPERVALE 1.0.0"
std::string date_line(const ReportData& r);
// The footer's and the page title's "Buck converter, VR6610T-5".
std::string short_title(const ReportData& r);

// Why the loop has no plot, or empty when it has one.
std::string loop_missing(const ReportData& r);
// The plot's marks in words, under the figure.
std::string loop_caption(const ReportData& r);

// The run in one sentence: samples, seed, how many had a crossover.
std::string tolerance_summary(const ToleranceAnalysis& t);
// Median and percentiles of crossover, phase margin and Vout.
Table spread_table(const ToleranceAnalysis& t);
// The shares of the samples below 30 and below 0 degrees.
Table share_table(const ToleranceAnalysis& t);
// The histogram's range and the markers it holds (or where they lie).
std::string histogram_caption(const ToleranceAnalysis& t);
// When the histogram has two peaks: where they lie and what separates
// them; else empty.
std::string histogram_note(const ToleranceAnalysis& t);

// The Junction column reads "not checked" without a thermal check and "not
// feasible" when the check found no cooling in the package.
Table loss_table(const ReportData& r);
// Without a thermal check: where the switch loss takes its junction
// temperature from, and why a thermal check gives another; else empty.
std::string junction_note(const ReportData& r);
// "Not included: ..." or empty when the estimate names nothing.
std::string left_out_text(const ReportData& r);

// Why the efficiency has no figures ("The efficiency was not modelled:
// ..."), or empty when it has them.
std::string efficiency_missing(const ReportData& r);
// A curve's and a bar's name: "Vin = 7 V".
std::string vin_label(double vin);
// The full-load point of each curve, in the curves' order.
std::vector<const av::LossPoint*> full_load_points(const Efficiency& e);
// The terms the bars stack, from the bottom: those of more than 0 W at
// some input voltage, in the order of LossKind.
std::vector<LossKind> stacked_terms(const Efficiency& e);
// A term's name as the report's texts give it ("switch conduction").
std::string term_name(const ReportData& r, LossKind k);
// The figures' descriptions for readers that cannot see them, naming the
// curves and the terms, and their captions.
std::string efficiency_plot_label(const ReportData& r);
std::string efficiency_plot_caption(const ReportData& r);
std::string loss_bars_label(const ReportData& r);
std::string loss_bars_caption(const ReportData& r);
// Every term at full load, a column per input voltage, with its source
// ("not known: ..." where the part's figure is not known), then the
// total, the output and the efficiency.
Table efficiency_table(const ReportData& r);
// The regulator's junction at full load at each input voltage, and where
// its thermal resistance comes from.
std::string efficiency_junction_text(const Efficiency& e);

// The simulated waveforms' caption: what the plots show, at which input.
std::string waves_caption(const Simulation& s, std::size_t column);

// The review's counts in one sentence: "17 checks: 1 serious, 2 warnings,
// 14 passed."
std::string review_summary(const Review& review);
// "Serious", "Warning", "OK".
const char* severity_label(Severity s);
// Every check, one row each in the review's order: severity, quantity,
// value, limit, margin, the limit's source. The margin of a value that must
// stay above its limit is in its unit; a stress's is in per cent of its
// rating, a temperature's in degrees.
Table review_table(const Review& review);
// Each finding that is not ok with its advice, "Quantity: advice".
std::vector<std::string> review_advice(const Review& review);
// The loop at each corner: Vin, load, crossover, phase margin, gain margin.
// A gain margin that is the loop's attenuation at half the switching
// frequency (the phase never reaches -180 degrees) carries a mark, which
// corner_note explains; the note is empty when no corner has one.
Table corner_table(const Review& review);
std::string corner_note(const Review& review);

}  // namespace av::report
