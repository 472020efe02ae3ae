#pragma once
// What an exploration tells: the ranked list as a text table, a JSON
// document and CSV rows, and its plot of efficiency against board area.
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "batch/explore.h"
#include "batch/explore_plot.h"

namespace av::batch {

// The table on standard output, one line per candidate, the first
// candidate's options and what was left out.
std::string explore_text(const Exploration& x, const ExploreCommand& command);

nlohmann::json explore_json(const Exploration& x, const ExploreCommand& command,
                            const char* version);

// The window of alternatives in the interactive program: its heading (the
// candidates ranked by `by`) and a candidate's line under it (74 columns).
std::vector<std::string> alternatives_heading(const Exploration& x, RankBy by);
std::string alternative_line(const Candidate& c, int rank);

// The CSV header and one candidate's row (its rank 1-based).
std::vector<std::string> explore_csv_header();
std::vector<std::string> explore_csv_row(const Candidate& c, int rank);

// The plot of the listed candidates, `chosen` (1-based) labelled.
ExplorePlot explore_plot(const Exploration& x, const ExploreCommand& command, int chosen);

}  // namespace av::batch
