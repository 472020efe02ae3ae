#pragma once
// The design review of a batch design: made once the design is complete,
// and told as the summary's "Review" block, the JSON document's "review"
// array and "review_summary" object, and a sweep row's figures.
#include <nlohmann/json.hpp>
#include <optional>
#include <string>

#include "batch/design_run.h"
#include "review/review.h"

namespace av::batch {

// The review of a designed run, with the parts database `parts` (nullptr:
// none was found) and what a simulation measured (nullptr: none ran);
// nullopt when the run was not designed.
std::optional<Review> review_run(const DesignRun& run, const PartData* parts,
                                 const ReviewSettings& settings,
                                 const SimulatedReview* simulated = nullptr);

// The summary's block: "Review" and the review's lines, indented.
std::string review_text(const Review& review);

// Every check, one object each.
nlohmann::json review_json(const Review& review);
// The counts, the worst check, the lowest phase margin, what was not
// checked and the loop's corners.
nlohmann::json review_summary_json(const Review& review);

}  // namespace av::batch
