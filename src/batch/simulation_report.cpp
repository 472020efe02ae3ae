#include "batch/simulation_report.h"

#include <string>

namespace av::batch {

std::string simulation_text(const spice::Simulation& s) {
  std::string t = "\nSimulation\n----------\n";
  for (const std::string& l : spice::simulation_lines(s)) t += l + "\n";
  for (const std::string& l : spice::transient_lines(s)) t += l + "\n";
  return t;
}

std::string simulation_failure(const spice::Simulation& s) {
  if (!s.available) return s.error;
  for (const spice::TransientResult& t : s.transients)
    if (!t.ok) return "the simulation at Vin = " + std::to_string(t.vin) + " V failed: " + t.error;
  return "";
}

namespace {

nlohmann::json figure(double simulated, double program) {
  return {{"simulated", simulated},
          {"program", program},
          {"difference_percent", spice::percent_difference(simulated, program)}};
}

// A load step: the output's dip (its undershoot) when the load rises, its
// rise (overshoot) when it falls back, in volts and in per cent of the
// output.
nlohmann::json load_step_json(const spice::LoadStepResult& l) {
  nlohmann::json r{{"vin", l.vin}, {"from", l.from}, {"to", l.to}, {"ok", l.ok}};
  if (!l.ok) {
    r["error"] = l.error;
    return r;
  }
  r["vout_v"] = l.vout;
  r["dip_v"] = l.dip_v;
  r["dip_percent"] = l.vout != 0 ? 100 * l.dip_v / l.vout : 0.0;
  r["rise_v"] = l.rise_v;
  r["rise_percent"] = l.vout != 0 ? 100 * l.rise_v / l.vout : 0.0;
  r["ring_back_v"] = l.ring_back_v;
  r["settle_up_s"] = l.settle_up_s;
  r["settle_down_s"] = l.settle_down_s;
  r["peak_current_a"] = l.ipeak_a;
  return r;
}

nlohmann::json line_step_json(const spice::LineStepResult& l) {
  nlohmann::json r{{"vin_low", l.vin_low}, {"vin_high", l.vin_high}, {"ok", l.ok}};
  if (!l.ok) {
    r["error"] = l.error;
    return r;
  }
  r["vout_v"] = l.vout;
  r["up_v"] = l.up_v;
  r["down_v"] = l.down_v;
  r["settle_up_s"] = l.settle_up_s;
  r["settle_down_s"] = l.settle_down_s;
  return r;
}

}  // namespace

nlohmann::json simulation_json(const spice::Simulation& s) {
  nlohmann::json j;
  j["available"] = s.available;
  j["error"] = s.available ? nlohmann::json(nullptr) : nlohmann::json(s.error);
  j["transients"] = nlohmann::json::array();
  for (const spice::TransientResult& t : s.transients) {
    nlohmann::json r;
    r["vin"] = t.vin;
    r["ok"] = t.ok;
    if (!t.ok) {
      r["error"] = t.error;
    } else {
      r["settled"] = t.settled;
      r["vout_avg_v"] = figure(t.vout_avg, t.program.vout);
      r["ripple_pp_v"] = figure(t.ripple_pp, t.program.ripple);
      r["peak_switch_current_a"] = figure(t.ipeak, t.program.ipeak);
      r["duty_cycle"] = figure(t.duty, t.program.duty);
      r["efficiency"] = figure(t.efficiency, t.program_efficiency);
    }
    j["transients"].push_back(r);
  }
  // The same circuit at light load, for its efficiency.
  j["light_load"] = nlohmann::json::array();
  for (const spice::TransientResult& t : s.light) {
    nlohmann::json r;
    r["vin"] = t.vin;
    r["load"] = t.load;
    r["ok"] = t.ok;
    if (!t.ok) {
      r["error"] = t.error;
    } else {
      r["settled"] = t.settled;
      r["efficiency"] = figure(t.efficiency, t.program_efficiency);
    }
    j["light_load"].push_back(r);
  }
  j["load_steps"] = nlohmann::json::array();
  for (const spice::LoadStepResult& l : s.load_steps) j["load_steps"].push_back(load_step_json(l));
  j["line_step"] = s.line_step ? line_step_json(*s.line_step) : nlohmann::json(nullptr);
  if (s.available) {
    nlohmann::json l;
    l["vin"] = s.loop.vin;
    l["measured"] = s.loop.measured;
    if (s.loop.measured) {
      l["crossover_hz"] = figure(s.loop.crossover_hz, s.program_crossover_hz);
      l["phase_margin_deg"] = figure(s.loop.phase_margin_deg, s.program_phase_margin_deg);
      // The same loop measured with half the tones' amplitude: a
      // small-signal margin does not move with it.
      l["injection_amplitude_v"] = s.loop.amplitude_v;
      l["half_amplitude_phase_margin_deg"] = s.loop.half_measured
                                                 ? nlohmann::json(s.loop.half_amplitude_margin_deg)
                                                 : nlohmann::json(nullptr);
    } else {
      l["error"] = s.loop.error;
    }
    const spice::StepEstimate& e = s.step_estimate;
    l["step_estimate"] =
        e.measured ? nlohmann::json{{"vin", e.vin},     {"from", spice::kSmallStepFrom},
                                    {"dip_v", e.dip_v}, {"ring_back_v", e.ring_back_v},
                                    {"zeta", e.zeta},   {"phase_margin_deg", e.phase_margin_deg}}
                   : nlohmann::json(nullptr);
    l["points"] = nlohmann::json::array();
    for (const auto& p : s.loop.points)
      l["points"].push_back({{"f_hz", p.f}, {"gain_db", p.gain_db}, {"phase_deg", p.phase_deg}});
    j["loop"] = l;
  } else {
    j["loop"] = nullptr;
  }
  return j;
}

nlohmann::json transients_json(const spice::Simulation& s) {
  nlohmann::json j;
  j["load_steps"] = nlohmann::json::array();
  for (const spice::LoadStepResult& l : s.load_steps) j["load_steps"].push_back(load_step_json(l));
  j["line_step"] = s.line_step ? line_step_json(*s.line_step) : nlohmann::json(nullptr);
  j["start_up"] = nlohmann::json::array();
  for (const spice::StartUpResult& u : s.start_ups) {
    nlohmann::json r{{"vin", u.vin}, {"rise_s", u.rise_s}, {"ok", u.ok}};
    if (!u.ok) {
      r["error"] = u.error;
    } else {
      r["watch_s"] = u.watch_s;
      r["vout_v"] = u.vout;
      r["overshoot_v"] = u.overshoot_v;
      r["overshoot_percent"] = u.vout != 0 ? 100 * u.overshoot_v / u.vout : 0.0;
      r["regulated"] = u.regulated;
      r["regulation_s"] = u.regulated ? nlohmann::json(u.regulation_s) : nlohmann::json(nullptr);
      r["inrush_a"] = u.inrush_a;
      r["peak_current_a"] = u.ipeak_a;
      r["current_limit_a"] = u.current_limit_a;
      r["reaches_limit"] = u.reaches_limit;
    }
    j["start_up"].push_back(r);
  }
  j["cross_regulation"] = nlohmann::json::array();
  for (const spice::CrossRegulationResult& c : s.cross_regulation) {
    nlohmann::json r{{"vin", c.vin}, {"ok", c.ok}, {"load_a", c.load_a}, {"nominal_v", c.nominal}};
    if (!c.ok)
      r["error"] = c.error;
    else
      r["vout_v"] = c.vout_v;
    j["cross_regulation"].push_back(r);
  }
  return j;
}

}  // namespace av::batch
