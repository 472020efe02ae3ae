#include "batch/efficiency_report.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <vector>

#include "batch/report.h"
#include "efficiency/efficiency_text.h"

namespace av::batch {

namespace {

using json = nlohmann::json;

// A point's figures; `ilmax` the first output's full load (A), nullopt when
// the design has none.
json point_json(const LossPoint& p, const std::optional<double>& ilmax) {
  json terms = json::object();
  for (const LossTerm& t : p.terms)
    terms[loss_key(t.kind)] = {
        {"watts", number_or_null(t.watts)}, {"source", t.source}, {"known", t.known}};
  return {{"load", number_or_null(p.load)},
          {"iout", ilmax ? number_or_null(*ilmax * p.load) : json(nullptr)},
          {"efficiency", number_or_null(p.efficiency)},
          {"output_w", number_or_null(p.output_w)},
          {"input_w", number_or_null(p.input_w)},
          {"loss_w", number_or_null(p.loss_w)},
          {"chip_w", number_or_null(p.chip_w)},
          {"junction_c", number_or_null(p.junction_c)},
          {"continuous", p.continuous},
          {"terms", terms}};
}

// `text` in lines of at most `width` columns, broken at spaces, the lines
// after the first indented by two more, as the review's "Not checked" lines
// are.
std::vector<std::string> wrapped(const std::string& text, std::size_t width) {
  std::vector<std::string> out;
  std::string line, indent;
  std::size_t at = 0;
  while (at < text.size()) {
    const std::size_t end = std::min(text.find(' ', at), text.size());
    const std::string word = text.substr(at, end - at);
    at = end + 1;
    if (!line.empty() && line.size() + 1 + word.size() > width) {
      out.push_back(line);
      line.clear();
      indent = "  ";
    }
    line += line.empty() ? indent + word : " " + word;
  }
  if (!line.empty()) out.push_back(line);
  return out;
}

}  // namespace

std::optional<Efficiency> efficiency_run(const DesignRun& run, const PartData* parts,
                                         std::span<const double> loads) {
  if (run.outcome != DesignRun::Outcome::Designed || !run.value || !run.converter())
    return std::nullopt;
  return efficiency_of(*run.value, *run.converter(), parts, loads);
}

std::string efficiency_text(const Efficiency& e) {
  std::string out = "\nEfficiency\n";
  auto line = [&out](std::string l) {
    l.insert(0, "  ");
    while (!l.empty() && l.back() == ' ') l.pop_back();
    out += l + "\n";
  };
  // The summary's 80 columns, less the block's indent.
  constexpr std::size_t kWidth = 78;
  if (!e.modelled) {
    for (const std::string& l : wrapped("No loss model: " + e.why, kWidth)) line(l);
    return out;
  }
  for (const std::string& l : efficiency_lines(e)) line(l);
  for (const std::string& item : e.left_out)
    for (const std::string& l : wrapped("Not modelled: " + item, kWidth)) line(l);
  char theta[32];
  std::snprintf(theta, sizeof theta, "%.1f", e.theta_ja);
  for (const std::string& l : wrapped(
           std::string("Junction at Tamax behind ") + theta + " C/W: " + e.theta_source, kWidth))
    line(l);
  return out;
}

const LossPoint* point_at(const Efficiency& e, std::size_t curve, double load) {
  if (curve >= e.curves.size()) return nullptr;
  // The curves hold the loads of the table (10 %, 50 %, full) to within
  // rounding when they reach them.
  for (const LossPoint& p : e.curves[curve].points)
    if (std::fabs(p.load / load - 1) < 1e-6) return &p;
  return nullptr;
}

json efficiency_json(const DesignRun& run, const Efficiency* e) {
  if (!e || !e->modelled || !run.value) return nullptr;
  const std::vector<OutputRequirement>& outputs = run.value->requirements.outputs;
  const std::optional<double> ilmax = outputs.empty() ? std::nullopt : outputs.front().iout;
  json terms = json::array();
  for (int k = 0; k < kLossKinds; ++k) {
    const LossKind kind = static_cast<LossKind>(k);
    terms.push_back({{"key", loss_key(kind)}, {"name", loss_name(kind)}});
  }
  json curves = json::array(), full = json::array();
  for (const EfficiencyCurve& c : e->curves) {
    json points = json::array();
    for (const LossPoint& p : c.points) points.push_back(point_json(p, ilmax));
    curves.push_back({{"vin", number_or_null(c.vin)}, {"points", points}});
    if (c.points.empty()) continue;
    json f = point_json(c.points.back(), ilmax);
    f["vin"] = number_or_null(c.vin);
    full.push_back(f);
  }
  return {{"theta_ja", number_or_null(e->theta_ja)},
          {"theta_source", e->theta_source},
          {"left_out", e->left_out},
          {"terms", terms},
          {"curves", curves},
          {"full_load", full}};
}

json efficiency_why_json(const DesignRun& run, const Efficiency* e) {
  if (run.outcome != DesignRun::Outcome::Designed) return "the design was refused";
  if (!e) return "no design to model";
  if (!e->modelled) return e->why;
  return nullptr;
}

}  // namespace av::batch
