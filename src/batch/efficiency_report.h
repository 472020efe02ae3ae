#pragma once
// The efficiency of a batch design: worked out once the design is complete,
// with the parts database the review reads, and told as the summary's
// "Efficiency" block, the JSON document's "efficiency" object and a sweep
// row's figures.
#include <nlohmann/json.hpp>
#include <optional>
#include <string>

#include "batch/design_run.h"
#include "efficiency/efficiency.h"

namespace av::batch {

// The efficiency of a designed run, with the parts database `parts`
// (nullptr: none was found); nullopt when the run was not designed.
std::optional<Efficiency> efficiency_run(const DesignRun& run, const PartData* parts,
                                         std::span<const double> loads = {});
// The loads of a sweep's columns.
inline constexpr double kSweepLoads[] = {0.1, 0.5, 1.0};

// The summary's block: "Efficiency", the table, what the model leaves out
// and what the junction figures stand behind, indented.
std::string efficiency_text(const Efficiency& e);

// The JSON document's "efficiency": the curves point by point and their
// full-load points; null when the run was not designed (`e` nullptr) or its
// design has no model.
nlohmann::json efficiency_json(const DesignRun& run, const Efficiency* e);
// Why "efficiency" is null, or null when it is not.
nlohmann::json efficiency_why_json(const DesignRun& run, const Efficiency* e);

// The point of `e`'s curve `curve` at `load` exactly (within rounding), or
// nullptr where the curve does not reach that load (a minimum load above it).
const LossPoint* point_at(const Efficiency& e, std::size_t curve, double load);

}  // namespace av::batch
