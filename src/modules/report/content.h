#pragma once
// What the PDF and the HTML page say alike, beside the tables that arrive
// as text: the title lines, the section names, the tables of the tolerance
// analysis and of the losses, and the sentences around them.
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
inline constexpr const char* kSimulation = "Simulation";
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
std::string histogram_caption(const ToleranceAnalysis& t);

Table loss_table(const ReportData& r);
// "Not included: ..." or empty when the estimate names nothing.
std::string left_out_text(const ReportData& r);

}  // namespace av::report
