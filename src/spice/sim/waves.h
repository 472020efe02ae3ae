#pragma once
// The simulated waveforms as a picture, painted by the map module
// (ampervale-map.so, cairo), loaded on first use.
#include <string>

#include "report/report.h"
#include "spice/sim/simulator.h"
#include "spice/sim/waves_picture.h"

namespace av::spice {

// The picture of a simulation's transients that completed.
WavesPicture waves_picture(const Simulation& s, const std::string& title, bool primary);

// The simulation as the design report shows it: its figures beside the
// program's, and the waveforms of the transients that completed.
report::Simulation report_simulation(const Simulation& s);

// Writes the picture of `s` through the module; false with the reason.
bool write_waves(const Simulation& s, const std::string& path, std::string& error);

}  // namespace av::spice
