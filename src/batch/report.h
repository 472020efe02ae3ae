#pragma once
// A batch design told to the engineer: the summary on the screen's terms,
// and the JSON document of the whole design.
#include <nlohmann/json.hpp>
#include <optional>
#include <string>

#include "batch/design_run.h"
#include "efficiency/efficiency.h"
#include "review/review.h"

namespace av::batch {

// What else the run did with the design, for the report.
struct RunFiles {
  std::string design_file, part_list_file, schematic_file, report_file;
};

// The three columns as the screen shows them, the parts with their makers'
// part numbers, the loop and thermal results, the design review when one
// was made, the efficiency when it was worked out, and every notice.
std::string text_report(const DesignRun& run, const Review* review = nullptr,
                        const Efficiency* efficiency = nullptr);

// The whole design as one JSON document (its shape is in the README).
// A figure for the JSON documents: null when it is missing or no finite
// number.
nlohmann::json number_or_null(const std::optional<double>& x);

nlohmann::json json_report(const DesignRun& run, const RunFiles& files, const char* version);

}  // namespace av::batch
