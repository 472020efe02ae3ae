#include "spice/sim/waves.h"

#include <dlfcn.h>

#include <cstdio>
#include <filesystem>
#include <system_error>

namespace av::spice {

namespace {

// The map module carries the waves painter too; loaded once, kept loaded.
const WavesModule* load_module(std::string& error) {
  std::error_code ec;
  const std::filesystem::path program = std::filesystem::read_symlink("/proc/self/exe", ec);
  if (ec) {
    error = "cannot find the program's own directory";
    return nullptr;
  }
  const std::filesystem::path dir = program.parent_path();
  for (const std::filesystem::path& place :
       {dir / kWavesModuleFile, (dir / AV_WAVES_LIBDIR / kWavesModuleFile).lexically_normal()}) {
    if (!std::filesystem::exists(place, ec)) continue;
    void* handle = ::dlopen(place.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!handle) {
      error = std::string(kWavesModuleFile) + ": " + ::dlerror();
      return nullptr;
    }
    auto entry = reinterpret_cast<WavesModuleEntry>(::dlsym(handle, kWavesModuleEntry));
    const WavesModule* module = entry ? entry(kWavesModuleVersion) : nullptr;
    if (!module)
      error = std::string(kWavesModuleFile) + (entry ? ": other version" : ": no waves painter");
    return module;
  }
  error = std::string(kWavesModuleFile) + " not found";
  return nullptr;
}

}  // namespace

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
  const WavesModule* module = load_module(error);
  return module && module->write(picture, path, error);
}

}  // namespace av::spice
