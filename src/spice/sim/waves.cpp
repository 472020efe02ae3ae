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

namespace {

// A figure and its unit with four significant figures, as the report writes
// them ("4.965 V", "0.8528", "83.0 %").
std::string figure_text(double v, const char* unit) {
  char b[48];
  std::snprintf(b, sizeof b, "%.4g", v);
  std::string s = b;
  // An angle's sign follows its number without a blank.
  if (*unit) s += (std::string(unit) == "\u00b0" ? "" : " ") + std::string(unit);
  return s;
}

std::string difference_text(double simulated, double program) {
  char b[32];
  std::snprintf(b, sizeof b, "%+.1f %%", percent_difference(simulated, program));
  return b;
}

// The figures of simulation_lines as a table, a row for each.
report::Table simulation_table(const Simulation& s) {
  report::Table t{{"Operating point", "Figure", "Simulated", "Program", "Difference"}, {}};
  char at[64];
  const auto row = [&t](const std::string& point, const char* name, double sim, double prog,
                        const char* unit) {
    t.rows.push_back(
        {point, name, figure_text(sim, unit), figure_text(prog, unit), difference_text(sim, prog)});
  };
  const auto failed = [&t](const std::string& point, const std::string& why) {
    t.rows.push_back({point, "failed: " + why, "-", "-", "-"});
  };
  for (const TransientResult& r : s.transients) {
    std::snprintf(at, sizeof at, "Vin = %.2f V", r.vin);
    if (!r.ok) {
      failed(at, r.error);
      continue;
    }
    row(at, "Vout average", r.vout_avg, r.program.vout, "V");
    row(at, "Vout ripple p-p", r.ripple_pp, r.program.ripple, "V");
    row(at, "Peak switch current", r.ipeak, r.program.ipeak, "A");
    row(at, "Duty cycle", r.duty, r.program.duty, "");
    row(at, "Efficiency", 100 * r.efficiency, 100 * r.program_efficiency, "%");
    if (!r.settled)
      t.rows.push_back({at, "the output was still moving at the end of the run", "", "", ""});
  }
  for (const TransientResult& r : s.light) {
    std::snprintf(at, sizeof at, "Vin = %.2f V, %.0f %% load", r.vin, 100 * r.load);
    if (!r.ok)
      failed(at, r.error);
    else
      row(at, "Efficiency", 100 * r.efficiency, 100 * r.program_efficiency, "%");
  }
  std::snprintf(at, sizeof at, "Loop at Vin = %.2f V", s.loop.vin);
  if (s.loop.measured) {
    row(at, "Crossover", s.loop.crossover_hz, s.program_crossover_hz, "Hz");
    t.rows.push_back({at, "Phase margin", figure_text(s.loop.phase_margin_deg, "\u00b0"),
                      figure_text(s.program_phase_margin_deg, "\u00b0"), ""});
  } else {
    t.rows.push_back({at, "not measured: " + s.loop.error, "-", "-", "-"});
  }
  // Each operating point named on its first row only.
  for (std::size_t i = t.rows.size(); i-- > 1;)
    if (t.rows[i][0] == t.rows[i - 1][0]) t.rows[i][0].clear();
  return t;
}

}  // namespace

report::Simulation report_simulation(const Simulation& s) {
  report::Simulation r;
  r.run = true;
  r.lines = simulation_lines(s);
  if (s.available) r.figures = simulation_table(s);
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
