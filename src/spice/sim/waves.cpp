#include "spice/sim/waves.h"

#include <cstdio>

#include "base/module_loader.h"
#include "base/output_path.h"

namespace av::spice {

WavesPicture waves_picture(const Simulation& s, const std::string& title, bool primary) {
  WavesPicture p;
  p.title = title;
  p.current_label = primary ? "Primary current (A)" : "Inductor current (A)";
  for (const TransientResult& t : s.transients) {
    if (!t.ok) continue;
    WavesTrace c;
    char b[64];
    std::snprintf(b, sizeof b, "Vin = %.2f V", t.vin);
    c.label = b;
    for (double x : t.waves.time) c.time_us.push_back(x * 1e6);
    c.v_sw = t.waves.v_sw;
    c.i_l = t.waves.i_l;
    c.v_out = t.waves.v_out;
    p.columns.push_back(std::move(c));
  }
  return p;
}

report::Simulation report_simulation(const Simulation& s) {
  report::Simulation r;
  r.run = true;
  r.lines = simulation_lines(s);
  const WavesPicture p = waves_picture(s, s.title, s.primary_current);
  r.current_label = p.current_label;
  for (const WavesTrace& c : p.columns)
    r.waves.push_back({c.label, c.time_us, c.v_sw, c.i_l, c.v_out});
  return r;
}

bool write_waves(const Simulation& s, const std::string& path, std::string& error) {
  const WavesPicture picture = waves_picture(s, s.title, s.primary_current);
  if (picture.columns.empty()) {
    error = "no simulation completed";
    return false;
  }
  OutputPath output;
  if (!output.ready(path, error)) return false;
  // The map module carries the waves painter too; kept loaded.
  const WavesModule* module = load_module<WavesModule, WavesModuleEntry>(
      kWavesModuleFile, AV_WAVES_LIBDIR, kWavesModuleEntry, kWavesModuleVersion, "no waves painter",
      error);
  return module && module->write(picture, path, error);
}

}  // namespace av::spice
