#include "batch/review_report.h"

#include <cmath>

#include "batch/report.h"

namespace av::batch {

using json = nlohmann::json;

std::optional<Review> review_run(const DesignRun& run, const PartData* parts,
                                 const ReviewSettings& settings, const SimulatedReview* simulated) {
  if (run.outcome != DesignRun::Outcome::Designed || !run.value || !run.converter())
    return std::nullopt;
  return review_design(*run.value, *run.converter(), parts, settings, simulated);
}

std::string review_text(const Review& review) {
  std::string out = "\nReview\n";
  for (const std::string& line : review_lines(review)) {
    std::string l = "  " + line;
    while (!l.empty() && l.back() == ' ') l.pop_back();
    out += l + "\n";
  }
  return out;
}

json review_json(const Review& review) {
  json checks = json::array();
  // A check without a figure (no crossover at a corner) has no value or
  // margin: null.
  const auto figure = [](const Finding& f, double x) {
    return f.has_value ? number_or_null(x) : json(nullptr);
  };
  for (const Finding& f : review.checks)
    checks.push_back({{"check", f.check},
                      {"part", f.part},
                      {"quantity", f.quantity},
                      {"severity", severity_name(f.severity)},
                      {"value", figure(f, f.value)},
                      {"limit", number_or_null(f.limit)},
                      {"unit", f.unit},
                      {"minimum", f.minimum},
                      {"margin", figure(f, f.margin)},
                      {"margin_pct", figure(f, f.margin_pct)},
                      {"limit_source", f.limit_source},
                      {"advice", f.advice}});
  return checks;
}

json review_summary_json(const Review& review) {
  const Finding* worst = review.worst_finding();
  json corners = json::array();
  for (const LoopCorner& c : review.loop_corners)
    corners.push_back(
        {{"vin", c.vin},
         {"load", c.load},
         {"found", c.found},
         {"crossover_hz", c.found ? number_or_null(c.crossover_hz) : json(nullptr)},
         {"phase_margin_deg", c.found ? number_or_null(c.phase_margin_deg) : json(nullptr)},
         {"gain_margin_db", c.found ? number_or_null(c.gain_margin_db) : json(nullptr)},
         {"phase_crossing", c.phase_crossing},
         {"phase_crossing_hz", c.found ? number_or_null(c.phase_crossing_hz) : json(nullptr)}});
  return {{"worst", severity_name(review.worst())},
          {"serious", review.count(Severity::Serious)},
          {"warnings", review.count(Severity::Warning)},
          {"passed", review.count(Severity::Ok)},
          {"lowest_phase_margin_deg", review.lowest_phase_margin_deg
                                          ? number_or_null(*review.lowest_phase_margin_deg)
                                          : json(nullptr)},
          {"worst_check", worst ? json(worst->check) : json(nullptr)},
          {"not_checked", review.not_checked},
          {"loop_corners", corners}};
}

}  // namespace av::batch
