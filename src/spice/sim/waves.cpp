#include "spice/sim/waves.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "base/module_loader.h"
#include "base/output_path.h"
#include "converters/family.h"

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

// A transient response's output and current, in ms from the start of its
// waveforms, at most about 1500 samples (each bin's extremes kept, so the
// ripple's band stays as wide as it is), its edges marked.
report::SimulatedWaves response(const std::string& label, const Waveforms& w,
                                const std::vector<double>& marks_s) {
  report::SimulatedWaves r;
  r.label = label;
  const std::size_t n = w.time.size();
  const std::size_t bins = 750;
  const std::size_t per = std::max<std::size_t>(1, n / bins);
  for (std::size_t a = 0; a < n; a += per) {
    const std::size_t b = std::min(n, a + per);
    std::size_t lo = a, hi = a;
    for (std::size_t i = a; i < b; ++i) {
      if (w.v_out[i] < w.v_out[lo]) lo = i;
      if (w.v_out[i] > w.v_out[hi]) hi = i;
    }
    for (const std::size_t i : {std::min(lo, hi), std::max(lo, hi)}) {
      r.time_us.push_back(1e3 * w.time[i]);
      r.i_l.push_back(w.i_l[i]);
      r.v_out.push_back(w.v_out[i]);
    }
  }
  for (double m : marks_s) r.marks.push_back(1e3 * m);
  return r;
}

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

std::string fixed_text(const char* format, double v) {
  char b[48];
  std::snprintf(b, sizeof b, format, v);
  return b;
}

// The transient responses as the report's tables, a failed run a row that
// says so.
std::vector<std::pair<std::string, report::Table>> transient_tables(const Simulation& s) {
  std::vector<std::pair<std::string, report::Table>> out;
  const auto vin_text = [](double v) { return fixed_text("%.2f V", v); };
  const auto mv = [](double v) { return fixed_text("%.3g mV", 1e3 * v); };
  const auto ms = [](double v) { return fixed_text("%.2f ms", 1e3 * v); };
  const auto amps = [](double v) { return fixed_text("%.3g A", v); };
  const auto percent = [](double part, double whole) {
    return fixed_text("%.2f %%", whole != 0 ? 100 * part / whole : 0);
  };
  if (!s.load_steps.empty()) {
    report::Table t{{"Vin", "Load", "Dip", "Rise", "Settles (up, down)", "Peak current"}, {}};
    for (const LoadStepResult& l : s.load_steps) {
      const std::string load =
          fixed_text("%.0f %%", 100 * l.from) + " \u2192 " + fixed_text("%.0f %%", 100 * l.to);
      if (!l.ok) {
        t.rows.push_back({vin_text(l.vin), load, "failed: " + l.error, "", "", ""});
        continue;
      }
      t.rows.push_back({vin_text(l.vin), load, mv(l.dip_v) + " (" + percent(l.dip_v, l.vout) + ")",
                        mv(l.rise_v) + " (" + percent(l.rise_v, l.vout) + ")",
                        ms(l.settle_up_s) + ", " + ms(l.settle_down_s), amps(l.ipeak_a)});
    }
    out.push_back({"Load steps and back", t});
  }
  if (s.line_step) {
    const LineStepResult& l = *s.line_step;
    report::Table t{{"Input", "Output moves (up, down)", "Settles (up, down)"}, {}};
    const std::string input =
        vin_text(l.vin_low) + " \u2192 " + vin_text(l.vin_high) + " \u2192 " + vin_text(l.vin_low);
    if (!l.ok)
      t.rows.push_back({input, "failed: " + l.error, ""});
    else
      t.rows.push_back(
          {input,
           fixed_text("%+.3g mV", 1e3 * l.up_v) + ", " + fixed_text("%+.3g mV", 1e3 * l.down_v),
           ms(l.settle_up_s) + ", " + ms(l.settle_down_s)});
    out.push_back({"Line step at full load", t});
  }
  if (!s.start_ups.empty()) {
    report::Table t{
        {"Vin", "Overshoot", "Regulated after", "Inrush", "Peak current", "Current limit"}, {}};
    for (const StartUpResult& u : s.start_ups) {
      if (!u.ok) {
        t.rows.push_back({vin_text(u.vin), "failed: " + u.error, "", "", "", ""});
        continue;
      }
      t.rows.push_back(
          {vin_text(u.vin), mv(u.overshoot_v) + " (" + percent(u.overshoot_v, u.vout) + ")",
           u.regulated ? ms(u.regulation_s) : "not in " + ms(u.watch_s), amps(u.inrush_a),
           amps(u.ipeak_a),
           u.current_limit_a > 0
               ? amps(u.current_limit_a) + (u.reaches_limit ? ", reached" : ", not reached")
               : "none"});
    }
    out.push_back({"Start-up from rest, the input ramped in 1 ms", t});
  }
  if (s.step_estimate.measured) {
    const StepEstimate& e = s.step_estimate;
    report::Table t{{"Vin", "Dip", "Ring-back", "Damping", "Second-order margin", "Loop's margin"},
                    {}};
    t.rows.push_back({vin_text(e.vin), mv(e.dip_v), mv(e.ring_back_v), fixed_text("%.3f", e.zeta),
                      fixed_text("%.3g\u00b0", e.phase_margin_deg),
                      s.loop.measured ? fixed_text("%.3g\u00b0", s.loop.phase_margin_deg) : "-"});
    out.push_back({fixed_text("Small load step, %.0f %% \u2192 100 %%", 100 * kSmallStepFrom), t});
  }
  if (!s.cross_regulation.empty()) {
    report::Table t{{"Vin"}, {}};
    const std::size_t n = s.cross_regulation.front().load_a.size();
    for (std::size_t k = 0; k < n; ++k) t.header.push_back("Out" + std::to_string(k + 1) + " load");
    for (std::size_t k = 0; k < n; ++k) t.header.push_back("Out" + std::to_string(k + 1));
    for (const CrossRegulationResult& c : s.cross_regulation) {
      std::vector<std::string> row{vin_text(c.vin)};
      for (double a : c.load_a) row.push_back(amps(a));
      for (std::size_t k = 0; k < n; ++k)
        row.push_back(!c.ok ? (k ? "" : "failed: " + c.error)
                            : fixed_text("%+.3f V", c.vout_v[k]) + " (" +
                                  fixed_text("%+.2f %%", 100 * (c.vout_v[k] - c.nominal[k]) /
                                                             std::fabs(c.nominal[k])) +
                                  ")");
      t.rows.push_back(row);
    }
    out.push_back({"Cross-regulation at Vinmin", t});
  }
  return out;
}

}  // namespace

report::Simulation report_simulation(const Simulation& s) {
  // A step's first edge in its waveforms' time.
  constexpr double kLead = kStepLeadPeriods / kSwitchingFrequency;
  report::Simulation r;
  r.run = true;
  r.lines = simulation_lines(s);
  r.transient_lines = transient_lines(s);
  r.transient_tables = transient_tables(s);
  char b[120];
  for (const LoadStepResult& l : s.load_steps) {
    if (!l.ok || l.waves.time.empty()) continue;
    std::snprintf(b, sizeof b, "Load %.0f %% to %.0f %% and back at Vin = %.2f V", 100 * l.from,
                  100 * l.to, l.vin);
    r.transients.push_back(response(b, l.waves, {kLead, kLead + l.watch_s}));
  }
  if (s.line_step && s.line_step->ok && !s.line_step->waves.time.empty()) {
    const LineStepResult& l = *s.line_step;
    std::snprintf(b, sizeof b, "Input %.2f V to %.2f V and back at full load", l.vin_low,
                  l.vin_high);
    r.transients.push_back(response(b, l.waves, {kLead, kLead + l.watch_s}));
  }
  for (const StartUpResult& u : s.start_ups) {
    if (!u.ok || u.waves.time.empty()) continue;
    std::snprintf(b, sizeof b, "Start-up: input 0 V to %.2f V in %.0f ms", u.vin, 1e3 * u.rise_s);
    std::vector<double> marks{u.rise_s};
    if (u.regulated) marks.push_back(u.regulation_s);
    r.transients.push_back(response(b, u.waves, marks));
  }
  if (s.available) r.figures = simulation_table(s);
  const WavesPicture p = waves_picture(s, s.title, s.primary_current);
  r.current_label = p.current_label;
  for (const WavesTrace& c : p.columns)
    r.waves.push_back({c.label, c.time_us, c.v_sw, c.i_l, c.v_out, {}});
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
