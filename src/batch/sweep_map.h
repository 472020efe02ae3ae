#pragma once
// The feasibility map of a sweep put together from its points as they come:
// each point's cell by what --map-by colours it by, the legend's entries in
// a fixed order (those that occur), the axes and the title.
#include <cstddef>
#include <map>
#include <optional>
#include <string>

#include "batch/command_line.h"
#include "batch/feasibility_map.h"
#include "batch/sweep.h"

namespace av::batch {

// The classes of the map coloured by the lowest phase margin, in legend
// order: below the serious threshold, between the thresholds, at or above
// the warning threshold (as the review grades the margin), and no crossover
// at some corner of the loop.
enum class MarginClass { Serious, Warning, Ok, NoCrossover };
MarginClass margin_class(const std::optional<double>& lowest_phase_margin_deg,
                         const ReviewSettings& settings);

// A swept input's name on the map: "Vinmax (V)", "Ilmax2 (A)".
std::string axis_label(const Axis& axis);

class SweepMap {
 public:
  // For a command with two axes.
  explicit SweepMap(const SweepCommand& command);
  // The outcome of point `index` (the second axis changing fastest).
  void add(std::size_t index, const PointOutcome& outcome);
  // The map of every point added, its title saying what colours it and how
  // many points were designed and refused.
  FeasibilityMap finish();

 private:
  const SweepCommand& command_;
  FeasibilityMap map_;
  std::size_t nx_ = 1, ny_ = 1, refused_ = 0;
  std::map<std::string, int> chip_index_;  // by chip, in the order first met
  // For the maps by classes: which of the mode's classes occur.
  std::map<int, bool> used_;
};

}  // namespace av::batch
