#pragma once
// The design report as the command lines ask for it: the file, the paper,
// and the tolerance analysis's samples, seed and tolerances. The same
// options for the interactive program and for `ampervale design`.
#include <string>
#include <string_view>
#include <vector>

#include "converters/power_supply.h"
#include "report/report.h"
#include "report/report_analysis.h"

namespace av::report {

struct ReportSettings {
  std::string out;  // the report file (.pdf or .html); empty: no report
  Paper paper = Paper::A4;
  ToleranceOptions tolerance;
};

// True when `arg` is one of the report's options; each takes a value.
bool is_report_option(std::string_view arg);
// Takes the option `arg` with `value` into `settings`; false, with the
// reason (without the option's name), when the value is not one it takes.
bool apply_report_option(std::string_view arg, const std::string& value, ReportSettings& settings,
                         std::string& error);
// The options' lines of a --help text.
std::string report_usage();

// Works out the report of the finished `design` and writes it to
// settings.out; `shown` is what the design told the engineer, `program`
// the program's name and version; `simulation` the circuit's simulation
// when one was made; `review` the design's review when the caller made one
// (nullptr: the report reviews the design with the default thresholds);
// `parts` the parts database the caller read (nullptr: the data path's).
// False with the reason.
bool make_report(power_supply& design, const std::vector<std::string>& shown,
                 const ReportSettings& settings, bool thermal_checked, const std::string& program,
                 std::string& error, const Simulation* simulation = nullptr,
                 const Review* review = nullptr, const PartData* parts = nullptr);

}  // namespace av::report
