#include "batch/report.h"

#include <algorithm>
#include <cmath>

#include "base/numbers.h"
#include "batch/efficiency_report.h"
#include "batch/results.h"
#include "batch/review_report.h"

namespace av::batch {

namespace {

using json = nlohmann::json;

// Columns 2-27, 28-53 and 54-79 of the screen.
constexpr std::size_t kColumn = 26;

std::string fit(std::string s, std::size_t width) {
  if (s.size() > width) s.resize(width);
  s.append(width - s.size(), ' ');
  return s;
}

std::string trim_end(std::string s) {
  while (!s.empty() && s.back() == ' ') s.pop_back();
  return s;
}

std::string trim_start(const std::string& s) {
  return s.substr(std::min(s.size(), s.find_first_not_of(' ')));
}

std::string topology_title(const DesignRun& run) {
  const TopologyEntry& e = topology_entry(run.topology);
  if (e.max_outputs > 1)
    return std::to_string(run.outputs) + "-output " + e.prose_name + " converter";
  return std::string(e.title) + " converter";
}

std::string package_name(const std::string& letter) {
  if (letter == "K") return "TO-3 (K)";
  if (letter == "T") return "TO-220 (T)";
  if (letter == "N") return "DIP (N)";
  if (letter == "M") return "surface mount (M)";
  return letter;
}

json row_json(const Param& p) {
  json row;
  row["name"] = p.name;
  row["relation"] = std::string(1, p.relation);
  if (const RealValue* r = p.real()) {
    row["value"] = number_or_null(r->value);
    row["unit"] = r->unit;
  } else if (const BooleanValue* b = p.boolean()) {
    row["value"] = b->text();
    row["letter"] = std::string(1, b->current);
    row["unit"] = "";
  } else {
    row["value"] = nullptr;
    row["unit"] = "";
  }
  row["text"] = value_text(p);
  if (const auto* part = dynamic_cast<const ComponentParam*>(&p)) {
    json props = json::array();
    for (const ValueProperty& v : part->value_properties) {
      json prop;
      prop["name"] = v.name;
      if (const auto* r = dynamic_cast<const RealValue*>(v.value.get())) {
        prop["value"] = number_or_null(r->value);
        prop["unit"] = r->unit;
      } else {
        prop["value"] = nullptr;
        prop["unit"] = "";
      }
      props.push_back(prop);
    }
    row["properties"] = props;
    json parts = json::array();
    for (const TextProperty& id : part->text_properties)
      parts.push_back({{"part_number", id.name}, {"maker", id.text}});
    row["parts"] = parts;
  }
  return row;
}

json list_json(const ParamList* list) {
  json rows = json::array();
  if (list)
    for (const auto& p : list->items()) rows.push_back(row_json(*p));
  return rows;
}

}  // namespace

std::string text_report(const DesignRun& run, const Review* review, const Efficiency* efficiency) {
  const power_supply& d = *run.converter();
  std::string out;
  const std::string chip = d.get_chip_name();
  out += topology_title(run) + ", " + chip + " in " +
         package_name(std::string(1, run.value->package)) + "\n\n";
  out += "      Input Parameters            Limit Values            Component Values\n";
  const ParamList* columns[] = {d.inputs.get(), d.limits.get(), d.components.get()};
  std::size_t rows = 0;
  for (const ParamList* l : columns) rows = std::max(rows, l->count());
  for (std::size_t i = 0; i < rows; ++i) {
    std::string line = " ";
    for (const ParamList* l : columns)
      line += fit(i < l->count() ? row_text(*l->items()[i]) : "", kColumn);
    out += trim_end(line) + "\n";
  }

  out += "\nParts\n";
  const Design& v = *run.value;
  for (const DesignedPart& part : v.parts) {
    std::string line = "  " + fit(part.name, 6) + fit(value_text(part), 14);
    if (part.no_catalogue_part) line += "(no catalogue part)";
    for (std::size_t i = 0; i < part.identities.size(); ++i)
      line +=
          (i ? ", " : "") + part.identities[i].part_number + " (" + part.identities[i].maker + ")";
    out += trim_end(line) + "\n";
  }

  const LoopResult& s = v.loop;
  out += "\nStability  ";
  if (!run.stability_checked)
    out += "not checked";
  else if (s.outcome != CrossoverResult::Found)
    out += "no crossover found";
  else
    out += "crossover " + trim_start(eng_text(s.crossover_hz)) + "Hz, phase margin " +
           fixed(s.phase_margin_deg, 1, 2) + " degrees" + (s.stable() ? "" : ": not stable");
  out += "\n";

  out += "Thermal    ";
  if (!v.thermal) {
    out += "not checked";
  } else if (!v.thermal->feasible) {
    out += "not feasible in " + package_name(std::string(1, run.value->package));
  } else {
    const ThermalResult& t = *v.thermal;
    out += "junction " + fixed(t.junction_c, 1, 2) + " C, " + fixed(t.theta_ja, 1, 2) +
           " C/W junction to ambient";
    if (t.heat_sink_c_per_w)
      out += ", heat sink " + fixed(*t.heat_sink_c_per_w, 1, 2) + " C/W";
    else if (t.copper_area_sq_in)
      out += ", copper area " + fixed(*t.copper_area_sq_in, 1, 2) + " square inches";
    else
      out += ", no heat sink";
  }
  out += "\n";
  if (review) out += review_text(*review);
  if (efficiency) out += efficiency_text(*efficiency);

  bool any = false;
  for (const Shown& shown : run.shown()) {
    if (shown.box && shown.lines.size() == 1 && shown.lines[0].empty()) continue;
    if (!any) out += "\nNotices\n";
    any = true;
    for (const std::string& line : shown.lines) out += "  " + line + "\n";
  }
  return out;
}

json number_or_null(const std::optional<double>& x) {
  if (!x || !std::isfinite(*x)) return nullptr;
  return *x;
}

json json_report(const DesignRun& run, const RunFiles& files, const char* version) {
  json doc;
  doc["program"] = "ampervale";
  doc["version"] = version;
  doc["topology"] = topology_option_name(run.topology);
  doc["outputs"] = run.outputs;
  doc["recalled"] = run.recalled;
  doc["designed"] = run.outcome == DesignRun::Outcome::Designed;
  doc["refused"] = run.outcome == DesignRun::Outcome::Designed ? json::array() : json(run.reasons);
  const power_supply* d = run.converter();
  if (d) {
    doc["chip"] = run.value->chip_name;
    doc["chip_family"] = run.value->chip_family;
    doc["package"] = std::string(1, run.value->package);
    doc["high_voltage"] = d->hv_option == 1;
  } else {
    doc["chip"] = nullptr;
    doc["chip_family"] = nullptr;
    doc["package"] = nullptr;
    doc["high_voltage"] = false;
  }
  doc["inputs"] = list_json(d ? d->inputs.get() : nullptr);
  doc["limits"] = list_json(d ? d->limits.get() : nullptr);
  doc["components"] = list_json(d ? d->components.get() : nullptr);
  doc["misc"] = list_json(d ? d->misc.get() : nullptr);
  doc["regulator"] = d && d->regulator_part ? row_json(*d->regulator_part) : json(nullptr);
  const ComponentParam* transformer = d ? d->transformer_part() : nullptr;
  doc["transformer"] = transformer ? row_json(*transformer) : json(nullptr);

  if (run.stability_checked) {
    const LoopResult& s = run.value->loop;
    const bool found = s.outcome == CrossoverResult::Found;
    doc["stability"] = {
        {"crossover_hz",
         number_or_null(found ? std::optional<double>(s.crossover_hz) : std::nullopt)},
        {"phase_margin_deg",
         number_or_null(found ? std::optional<double>(s.phase_margin_deg) : std::nullopt)},
        {"stable", s.stable()}};
  } else {
    doc["stability"] = nullptr;
  }
  if (run.value && run.value->thermal) {
    const ThermalResult& t = *run.value->thermal;
    doc["thermal"] = {
        {"package", std::string(1, run.value->package)},
        {"feasible", t.feasible},
        {"junction_temp_c",
         number_or_null(t.feasible ? std::optional<double>(t.junction_c) : std::nullopt)},
        {"theta_ja_c_per_w",
         number_or_null(t.feasible ? std::optional<double>(t.theta_ja) : std::nullopt)},
        {"heat_sink_c_per_w", number_or_null(t.heat_sink_c_per_w)},
        {"copper_area_sq_in", number_or_null(t.copper_area_sq_in)}};
  } else {
    doc["thermal"] = nullptr;
  }

  json notices = json::array(), boxes = json::array();
  for (const Shown& shown : run.shown()) {
    if (!shown.box) notices.push_back(shown.lines.front());
    if (shown.box) boxes.push_back(shown.lines);
  }
  doc["notices"] = notices;
  doc["boxes"] = boxes;
  json out_files = json::object();
  if (!files.design_file.empty()) out_files["design"] = files.design_file;
  if (!files.part_list_file.empty()) out_files["part_list"] = files.part_list_file;
  if (!files.schematic_file.empty()) out_files["schematic"] = files.schematic_file;
  if (!files.report_file.empty()) out_files["report"] = files.report_file;
  doc["files"] = out_files;
  return doc;
}

}  // namespace av::batch
