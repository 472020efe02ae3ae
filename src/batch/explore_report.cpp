#include "batch/explore_report.h"

#include <cstdio>

#include "base/module_loader.h"
#include "base/output_path.h"
#include "converters/registry.h"

namespace av::batch {

namespace {

std::string fixed(const std::optional<double>& x, const char* format, double scale = 1) {
  if (!x) return "-";
  char buf[32];
  std::snprintf(buf, sizeof buf, format, *x * scale);
  return buf;
}

std::string review_cell(const CandidateScores& s) {
  if (s.serious) return std::to_string(s.serious) + " serious";
  if (s.warnings) return std::to_string(s.warnings) + (s.warnings == 1 ? " warning" : " warnings");
  return "ok";
}

// The thermal check's cooling: "27.5C/W" (a heat sink), "9.0in2" (copper),
// "none" (free air).
std::string cooling_cell(const Candidate& c) {
  if (c.heat_sink_c_per_w) return fixed(c.heat_sink_c_per_w, "%.1fC/W");
  if (c.copper_area_sq_in) return fixed(c.copper_area_sq_in, "%.1fin2");
  return "none";
}

std::string joined(const std::vector<std::string>& words) {
  std::string s;
  for (const std::string& w : words) s += (s.empty() ? "" : " ") + w;
  return s;
}

nlohmann::json or_null(const std::optional<double>& x) {
  return x ? nlohmann::json(*x) : nlohmann::json(nullptr);
}

std::string left_out(const Exploration& x, const ExploreCommand& command) {
  std::string s = std::to_string(x.answers) + " sets of answers, " + std::to_string(x.designed) +
                  " distinct designs, " + std::to_string(x.refused) + " refused";
  if (x.too_large)
    s += ", " + std::to_string(x.too_large) + " over " +
         (command.max_height && command.max_area ? "--max-height or --max-area"
          : command.max_height                   ? "--max-height"
                                                 : "--max-area");
  if (x.serious_hidden)
    s += ", " + std::to_string(x.serious_hidden) +
         " with a serious review finding left out (--all lists them)";
  return s;
}

}  // namespace

std::string explore_text(const Exploration& x, const ExploreCommand& command) {
  std::string s = std::to_string(x.ranked.size()) + " candidates ranked by " +
                  rank_name(command.rank) + " (" + left_out(x, command) + ")\n\n";
  if (x.ranked.empty()) return s + "No candidate meets the requirement.\n";
  char line[256];
  std::snprintf(
      line, sizeof line,
      "%3s %-10s %-12s %-3s %-7s %-8s %-26s %5s %5s %6s %6s %6s %-10s %8s %6s %5s %5s %s\n", "#",
      "topology", "chip", "pkg", "cooling", "diode", "magnetics", "eff%", "half%", "loss W",
      "Tj mrg", "PM deg", "review", "area mm2", "height", "parts", "score", "front");
  s += line;
  int rank = 0;
  for (const Candidate& c : x.ranked) {
    const CandidateScores& v = c.scores;
    const char diode = c.answers.outputs.empty() ? 'S' : c.answers.outputs[0].diode;
    std::snprintf(
        line, sizeof line,
        "%3d %-10s %-12s %-3c %-7s %-8s %-26s %5s %5s %6s %6s %6s %-10s %8.0f %6s %5d %5.2f %s\n",
        ++rank, topology_option_name(c.topology), c.chip.c_str(), c.package,
        cooling_cell(c).c_str(), diode == 'F' ? "fast" : "schottky", c.magnetics.c_str(),
        fixed(v.efficiency_full, "%.1f", 100).c_str(),
        fixed(v.efficiency_half, "%.1f", 100).c_str(), fixed(v.loss_w, "%.2f").c_str(),
        fixed(v.junction_margin_c, "%.1f").c_str(), fixed(v.phase_margin_deg, "%.1f").c_str(),
        review_cell(v).c_str(), v.area_mm2, fixed(v.height_mm, "%.1f").c_str(), v.parts, v.balanced,
        c.pareto ? "*" : "");
    s += line;
  }
  s += "\n* on the front of efficiency against board area. Board area and height: the parts\n"
       "whose datasheet rows or packages give an outline (heat sinks and copper not counted).\n";
  s += "Candidate 1: ampervale design " + joined(x.ranked.front().arguments) + "\n";
  s += "Save one with --pick N --save NAME.\n";
  return s;
}

std::vector<std::string> alternatives_heading(const Exploration& x, RankBy by) {
  char line[96];
  std::snprintf(line, sizeof line, "%2s %-9s %-11s %c %-7s %-4s %-11s %5s %5s %-9s", "#",
                "Topology", "Chip", 'P', "Cooling", "Rect", "Magnetics", "Eff%", "PM", "Review");
  return {std::to_string(x.ranked.size()) + " designs of " + std::to_string(x.answers) +
              " sets of answers, best first by " +
              (by == RankBy::Balanced ? std::string("the balanced score") : rank_name(by)),
          line};
}

std::string alternative_line(const Candidate& c, int rank) {
  const CandidateScores& v = c.scores;
  const char diode = c.answers.outputs.empty() ? 'S' : c.answers.outputs[0].diode;
  char line[128];
  std::snprintf(line, sizeof line, "%2d %-9.9s %-11.11s %c %-7.7s %-4s %-11.11s %5s %5s %-9.9s",
                rank, topology_entry(c.topology).title, c.chip.c_str(), c.package,
                cooling_cell(c).c_str(), diode == 'F' ? "fast" : "Sch", c.magnetics.c_str(),
                fixed(v.efficiency_full, "%.1f", 100).c_str(),
                fixed(v.phase_margin_deg, "%.1f").c_str(), review_cell(v).c_str());
  return line;
}

nlohmann::json explore_json(const Exploration& x, const ExploreCommand& command,
                            const char* version) {
  nlohmann::json doc;
  doc["program"] = "AMPERVALE";
  doc["version"] = version;
  doc["rank"] = rank_name(command.rank);
  doc["answers"] = x.answers;
  doc["designed"] = x.designed;
  doc["refused"] = x.refused;
  doc["serious_hidden"] = x.serious_hidden;
  doc["too_large"] = x.too_large;
  doc["candidates"] = nlohmann::json::array();
  int rank = 0;
  for (const Candidate& c : x.ranked) {
    const CandidateScores& v = c.scores;
    nlohmann::json j;
    j["rank"] = ++rank;
    j["topology"] = topology_option_name(c.topology);
    j["chip"] = c.chip;
    j["package"] = std::string(1, c.package);
    j["heat_sink_c_per_w"] = or_null(c.heat_sink_c_per_w);
    j["copper_area_sq_in"] = or_null(c.copper_area_sq_in);
    j["high_voltage"] = c.answers.high_voltage;
    j["diode"] =
        !c.answers.outputs.empty() && c.answers.outputs[0].diode == 'F' ? "fast" : "schottky";
    j["magnetics"] = c.magnetics;
    j["arguments"] = c.arguments;
    j["efficiency_full"] = or_null(v.efficiency_full);
    j["efficiency_half"] = or_null(v.efficiency_half);
    j["loss_full_w"] = or_null(v.loss_w);
    j["junction_c"] = or_null(v.junction_c);
    j["junction_margin_c"] = or_null(v.junction_margin_c);
    j["phase_margin_deg"] = or_null(v.phase_margin_deg);
    j["review_worst"] = severity_name(v.review_worst);
    j["warnings"] = v.warnings;
    j["serious"] = v.serious;
    j["area_mm2"] = v.area_mm2;
    j["height_mm"] = or_null(v.height_mm);
    j["sized_parts"] = v.sized_parts;
    j["parts"] = v.parts;
    j["balanced_score"] = v.balanced;
    j["pareto"] = c.pareto;
    doc["candidates"].push_back(std::move(j));
  }
  return doc;
}

std::vector<std::string> explore_csv_header() {
  return {"rank",
          "topology",
          "chip",
          "package",
          "heat_sink_c_per_w",
          "copper_area_sq_in",
          "high_voltage",
          "diode",
          "magnetics",
          "eff_full",
          "eff_half",
          "loss_full_w",
          "tj_c",
          "tj_margin_c",
          "phase_margin_deg",
          "review_worst",
          "warnings",
          "serious",
          "area_mm2",
          "height_mm",
          "sized_parts",
          "parts",
          "balanced_score",
          "pareto",
          "arguments"};
}

std::vector<std::string> explore_csv_row(const Candidate& c, int rank) {
  const CandidateScores& v = c.scores;
  auto number = [](const std::optional<double>& x) {
    return fixed(x, "%.6g") == "-" ? "" : fixed(x, "%.6g");
  };
  return {std::to_string(rank),
          topology_option_name(c.topology),
          c.chip,
          std::string(1, c.package),
          number(c.heat_sink_c_per_w),
          number(c.copper_area_sq_in),
          c.answers.high_voltage ? "yes" : "no",
          !c.answers.outputs.empty() && c.answers.outputs[0].diode == 'F' ? "fast" : "schottky",
          c.magnetics,
          number(v.efficiency_full),
          number(v.efficiency_half),
          number(v.loss_w),
          number(v.junction_c),
          number(v.junction_margin_c),
          number(v.phase_margin_deg),
          severity_name(v.review_worst),
          std::to_string(v.warnings),
          std::to_string(v.serious),
          number(v.area_mm2),
          number(v.height_mm),
          std::to_string(v.sized_parts),
          std::to_string(v.parts),
          number(v.balanced),
          c.pareto ? "yes" : "no",
          joined(c.arguments)};
}

ExplorePlot explore_plot(const Exploration& x, const ExploreCommand& command, int chosen) {
  ExplorePlot p;
  p.title = "Efficiency against board area: " + std::to_string(x.ranked.size()) +
            " candidates, ranked by " + rank_name(command.rank);
  for (const TopologyEntry& e : topologies()) p.series.emplace_back(e.title);
  int rank = 0;
  for (const Candidate& c : x.ranked) {
    ++rank;
    if (!c.scores.efficiency_full) continue;
    ExplorePlot::Point point;
    point.area_mm2 = c.scores.area_mm2;
    point.efficiency_pct = *c.scores.efficiency_full * 100;
    for (std::size_t i = 0; i < topologies().size(); ++i)
      if (topologies()[i].topology == c.topology) point.series = static_cast<int>(i);
    point.pareto = c.pareto;
    if (rank == chosen) {
      p.chosen = static_cast<int>(p.points.size());
      p.chosen_label = "#" + std::to_string(rank) + " " + topology_entry(c.topology).title + " " +
                       c.chip + " " + c.magnetics;
    }
    p.points.push_back(point);
  }
  return p;
}

bool write_explore_plot(const ExplorePlot& plot, const std::string& path, std::string& error) {
  OutputPath output;
  if (!output.ready(path, error)) return false;
  // Loaded once, kept loaded: cairo does not support being unloaded.
  const PlotModule* module =
      load_module<PlotModule, PlotModuleEntry>(kPlotModuleFile, AV_BATCH_LIBDIR, kPlotModuleEntry,
                                               kPlotModuleVersion, "not a module", error);
  return module && module->write(plot, path, error);
}

}  // namespace av::batch
