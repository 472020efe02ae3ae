#include "batch/simulation_report.h"

#include <string>

namespace av::batch {

std::string simulation_text(const spice::Simulation& s) {
  std::string t = "\nSimulation\n----------\n";
  for (const std::string& l : spice::simulation_lines(s)) t += l + "\n";
  for (const std::string& l : spice::load_step_lines(s)) t += l + "\n";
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
  for (const spice::LoadStepResult& l : s.load_steps) {
    nlohmann::json r;
    r["vin"] = l.vin;
    r["from"] = l.from;
    r["to"] = l.to;
    r["ok"] = l.ok;
    if (!l.ok) {
      r["error"] = l.error;
    } else {
      r["vout_v"] = l.vout;
      r["dip_v"] = l.dip_v;
      r["rise_v"] = l.rise_v;
      r["ring_back_v"] = l.ring_back_v;
      r["settle_up_s"] = l.settle_up_s;
      r["settle_down_s"] = l.settle_down_s;
      r["peak_current_a"] = l.ipeak_a;
    }
    j["load_steps"].push_back(r);
  }
  j["line_step"] = nullptr;
  if (s.line_step) {
    const spice::LineStepResult& l = *s.line_step;
    nlohmann::json r;
    r["vin_low"] = l.vin_low;
    r["vin_high"] = l.vin_high;
    r["ok"] = l.ok;
    if (!l.ok) {
      r["error"] = l.error;
    } else {
      r["vout_v"] = l.vout;
      r["up_v"] = l.up_v;
      r["down_v"] = l.down_v;
      r["settle_up_s"] = l.settle_up_s;
      r["settle_down_s"] = l.settle_down_s;
    }
    j["line_step"] = r;
  }
  if (s.available) {
    nlohmann::json l;
    l["vin"] = s.loop.vin;
    l["measured"] = s.loop.measured;
    if (s.loop.measured) {
      l["crossover_hz"] = figure(s.loop.crossover_hz, s.program_crossover_hz);
      l["phase_margin_deg"] = figure(s.loop.phase_margin_deg, s.program_phase_margin_deg);
    } else {
      l["error"] = s.loop.error;
    }
    l["points"] = nlohmann::json::array();
    for (const auto& p : s.loop.points)
      l["points"].push_back({{"f_hz", p.f}, {"gain_db", p.gain_db}, {"phase_deg", p.phase_deg}});
    j["loop"] = l;
  } else {
    j["loop"] = nullptr;
  }
  return j;
}

}  // namespace av::batch
