#pragma once
// What a finished design's lists say about it, read the same way for the
// summary, the JSON document and the sweep's rows.
#include <optional>
#include <string>
#include <vector>

#include "batch/design_run.h"

namespace av::batch {

struct StabilityResult {
  std::optional<double> crossover_hz;      // the "Crossover Freq" row
  std::optional<double> phase_margin_deg;  // the "Phase margin" row
  // A crossover found below 17 kHz with a positive phase margin.
  bool stable = false;
};

struct ThermalResult {
  bool checked = false;
  bool feasible = false;  // a junction temperature was worked out
  std::optional<double> junction_c, theta_ja, heat_sink_c_per_w, copper_area_sq_in;
};

// One part: its value, its value properties and its catalogue identities.
struct PartIdentity {
  std::string part_number, maker;
};

StabilityResult stability_of(const DesignRun& run);
ThermalResult thermal_of(const DesignRun& run);
// "K", "T", "N" or "M".
std::string package_letter(int package);
// The regulator's chip number and high-voltage mark alone ("VR6610",
// "VR6650HV"): the chip name up to its package letter.
std::string chip_family(const std::string& chip_name);
// The catalogue identities of a part: part number and maker.
std::vector<PartIdentity> identities(const ComponentParam& part);
// The flyback's transformer "T1", which is not in the component list;
// nullptr for the other topologies.
const ComponentParam* transformer_of(const DesignRun& run);
// A row's value as the screen column shows it ("  240.00 uH", "Continuous").
std::string value_text(const Param& row);
// A row as the screen column shows it: "       L >  240.00 uH".
std::string row_text(const Param& row);

}  // namespace av::batch
