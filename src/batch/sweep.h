#pragma once
// A sweep: every combination of the swept inputs designed, on all cores,
// one CSV row per design in a fixed order.
#include <cstdio>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "batch/command_line.h"
#include "batch/design_run.h"
#include "efficiency/efficiency.h"
#include "files/file_names.h"
#include "review/review.h"

namespace av::batch {

// The CSV columns of a sweep of one topology: the inputs, what the design
// gave, and one value and part-number column for every part it can have.
struct SweepColumns {
  std::vector<std::string> inputs;  // the inputs' names, in column order
  std::vector<std::string> parts;   // the parts' names
  std::vector<std::string> header() const;
};

SweepColumns sweep_columns(const SweepCommand& command);

// The point `index` of the grid: the base request with every axis at its
// value (the last axis changes fastest).
DesignRequest sweep_point(const SweepCommand& command, std::size_t index,
                          std::vector<std::size_t>* axis_index = nullptr);
std::size_t sweep_size(const SweepCommand& command);

// The CSV fields of one designed (or refused) point; the review's columns
// from `review`, the efficiency's from `efficiency` (empty without them).
std::vector<std::string> sweep_row(const SweepColumns& columns, const DesignRequest& point,
                                   const DesignRun& run, const Review* review = nullptr,
                                   const Efficiency* efficiency = nullptr);

// One line of CSV: fields quoted where they hold a comma, a quote or a line
// end.
std::string csv_line(const std::vector<std::string>& fields);

// What the feasibility map needs of each point: which chip, or refused,
// and the figures it can be coloured by.
struct PointOutcome {
  bool designed = false;
  std::string chip_family;  // "VR6610", "VR6650HV" ...
  Severity review_worst = Severity::Ok;
  // The review's lowest phase margin over the loop's corners (deg); nullopt
  // where a corner had no crossover.
  std::optional<double> lowest_phase_margin_deg;
  std::optional<double> junction_c;  // the thermal check's, when it was feasible
  // The full-load efficiency, the lower of Vinmin's and Vinmax's (a
  // fraction); nullopt where the design has no loss model.
  std::optional<double> full_load_efficiency;
};

struct SweepProgress {
  std::size_t done = 0, total = 0;
  double seconds = 0;
};

// Designs and reviews every point with `jobs` threads, each catalogue and
// the parts database read once, and hands the rows to `row` in the order of the points (one call
// per point, from the calling thread). `progress` is called from the calling thread now and then,
// and once at the end.
void run_sweep(const SweepCommand& command, int jobs,
               const std::function<void(std::size_t index, const std::string& line,
                                        const PointOutcome& outcome)>& row,
               const std::function<void(const SweepProgress&)>& progress);

// Where the rows of a sweep go: standard output, or FILE through a
// FileReplacement (files/file_names.h), moved into place when the rows are
// complete, so that an older FILE stays as it was until then and of two
// sweeps writing one FILE at once the last to finish leaves its rows whole.
// While the rows go into their new file, SIGINT, SIGTERM and SIGHUP (where
// they are not ignored) remove it and then end the program as they would
// have: a stopped sweep leaves no partial file.
class SweepOutput {
 public:
  SweepOutput() = default;
  ~SweepOutput();
  SweepOutput(const SweepOutput&) = delete;
  SweepOutput& operator=(const SweepOutput&) = delete;

  // Standard output for an empty path; false when FILE cannot be written.
  bool open(const std::string& path);
  std::FILE* stream() const { return stream_; }
  // Every row handed over: true when all of them reached their place.
  bool finish();

 private:
  void unguard();

  FileReplacement file_;
  std::FILE* stream_ = nullptr;
  bool to_file_ = false, guarded_ = false;
};

// The progress bar's line for a terminal `columns` wide: the share done,
// the bar, the points done and in all, and the rate and the time left (at
// the end the time taken), fitted into the width less its last column.
std::string progress_line(const SweepProgress& p, bool final, int columns);

}  // namespace av::batch
