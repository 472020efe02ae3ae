#pragma once
// `ampervale design --simulate`: the simulation of the design beside the
// program's figures, as text, as the JSON document's "simulation" object,
// and its waveforms as a picture (painted by the module ampervale-waves.so).
#include <nlohmann/json.hpp>
#include <string>

#include "spice/sim/simulator.h"

namespace av::batch {

// The text after the summary.
std::string simulation_text(const spice::Simulation& s);
nlohmann::json simulation_json(const spice::Simulation& s);

// The transient responses (load steps, line step, start-up,
// cross-regulation), the document's "transients" object.
nlohmann::json transients_json(const spice::Simulation& s);

// Why the simulation does not count as agreement (not available, a run
// failed), or empty.
std::string simulation_failure(const spice::Simulation& s);

}  // namespace av::batch
