#pragma once
// What the waves painter of the map module (ampervale-map.so) draws: for each
// simulated input voltage a column of three plots over the last periods
// (the switch node's voltage, the inductor's or primary's current, the
// output voltage), and the module's entry point for it.
#include <string>
#include <vector>

namespace av::spice {

struct WavesTrace {
  std::string label;  // "Vin = 7.00 V"
  // A plot for each waveform that has samples: a transient response has
  // no switch node's.
  std::vector<double> time_us, v_sw, i_l, v_out;
  std::vector<double> marks;  // times marked on every plot (a step's edges)
};

struct WavesPicture {
  std::string title;
  std::string current_label;                  // "Inductor current (A)" or the primary's
  std::string time_label = "Time (\u00b5s)";  // the time axis's, in the unit of time_us
  std::vector<WavesTrace> columns;
};

// The module file: the feasibility map's painter carries the waves painter.
inline constexpr const char* kWavesModuleFile = "ampervale-map.so";
inline constexpr int kWavesModuleVersion = 2;
inline constexpr const char* kWavesModuleEntry = "ampervale_waves_module";
struct WavesModule {
  // Writes a .png or .svg file (by the ending); false with the reason.
  bool (*write)(const WavesPicture& picture, const std::string& path, std::string& error);
};
using WavesModuleEntry = const WavesModule* (*)(int version);

}  // namespace av::spice
