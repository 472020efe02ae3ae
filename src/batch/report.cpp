#include "batch/report.h"

#include <algorithm>
#include <cmath>

#include "base/numbers.h"
#include "batch/results.h"

namespace av::batch {

namespace {

using json = nlohmann::json;
using Kind = TableEngineer::Event::Kind;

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
  switch (run.topology) {
    case Topology::Buck:
      return "Buck converter";
    case Topology::Boost:
      return "Boost converter";
    case Topology::BuckBoost:
      return "Buck-boost converter";
    case Topology::Flyback:
      return std::to_string(run.outputs) + "-output flyback converter";
  }
  return "";
}

std::string package_name(const std::string& letter) {
  if (letter == "K") return "TO-3 (K)";
  if (letter == "T") return "TO-220 (T)";
  if (letter == "N") return "DIP (N)";
  if (letter == "M") return "surface mount (M)";
  return letter;
}

json number_or_null(const std::optional<double>& x) {
  if (!x || !std::isfinite(*x)) return nullptr;
  return *x;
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
    for (const PartIdentity& id : identities(*part))
      parts.push_back({{"part_number", id.part_number}, {"maker", id.maker}});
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

std::string text_report(const DesignRun& run) {
  const power_supply& d = *run.design;
  std::string out;
  const std::string chip = d.get_chip_name();
  out +=
      topology_title(run) + ", " + chip + " in " + package_name(package_letter(d.package)) + "\n\n";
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
  auto part_line = [&out](const ComponentParam& part) {
    const std::vector<PartIdentity> ids = identities(part);
    std::string line = "  " + fit(part.name, 6) + fit(value_text(part), 14);
    if (ids.empty()) line += "(built from the limit values)";
    for (std::size_t i = 0; i < ids.size(); ++i)
      line += (i ? ", " : "") + ids[i].part_number + " (" + ids[i].maker + ")";
    out += trim_end(line) + "\n";
  };
  for (const auto& p : d.components->items())
    if (const auto* part = dynamic_cast<const ComponentParam*>(p.get())) part_line(*part);
  if (const ComponentParam* t = transformer_of(run)) part_line(*t);
  if (d.regulator_part) part_line(*d.regulator_part);

  const StabilityResult s = stability_of(run);
  out += "\nStability  ";
  if (!run.stability_checked)
    out += "not checked";
  else if (!s.crossover_hz)
    out += "no crossover found";
  else
    out += "crossover " + trim_start(eng_text(*s.crossover_hz)) + "Hz, phase margin " +
           (s.phase_margin_deg ? fixed(*s.phase_margin_deg, 1, 2) : std::string("?")) + " degrees" +
           (s.stable ? "" : ": not stable");
  out += "\n";

  const ThermalResult t = thermal_of(run);
  out += "Thermal    ";
  if (!t.checked) {
    out += "not checked";
  } else if (!t.feasible) {
    out += "not feasible in " + package_name(package_letter(d.package));
  } else {
    out += "junction " + fixed(*t.junction_c, 1, 2) + " C, " + fixed(*t.theta_ja, 1, 2) +
           " C/W junction to ambient";
    if (t.heat_sink_c_per_w)
      out += ", heat sink " + fixed(*t.heat_sink_c_per_w, 1, 2) + " C/W";
    else if (t.copper_area_sq_in)
      out += ", copper area " + fixed(*t.copper_area_sq_in, 1, 2) + " square inches";
    else
      out += ", no heat sink";
  }
  out += "\n";

  bool any = false;
  for (const TableEngineer::Event& e : run.engineer->table.events) {
    if ((e.kind != Kind::Notice && e.kind != Kind::Box) || e.text.empty()) continue;
    if (!any) out += "\nNotices\n";
    any = true;
    std::string text = e.text;
    std::size_t start = 0;
    for (;;) {
      const std::size_t nl = text.find('\n', start);
      out += "  " + text.substr(start, nl - start) + "\n";
      if (nl == std::string::npos) break;
      start = nl + 1;
    }
  }
  return out;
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
  const power_supply* d = run.design.get();
  if (d) {
    const std::string chip = d->get_chip_name();
    doc["chip"] = chip;
    doc["chip_family"] = chip_family(chip);
    doc["package"] = package_letter(d->package);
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
  const ComponentParam* transformer = transformer_of(run);
  doc["transformer"] = transformer ? row_json(*transformer) : json(nullptr);

  if (run.stability_checked) {
    const StabilityResult s = stability_of(run);
    doc["stability"] = {{"crossover_hz", number_or_null(s.crossover_hz)},
                        {"phase_margin_deg", number_or_null(s.phase_margin_deg)},
                        {"stable", s.stable}};
  } else {
    doc["stability"] = nullptr;
  }
  const ThermalResult t = thermal_of(run);
  if (t.checked) {
    doc["thermal"] = {{"package", package_letter(d->package)},
                      {"feasible", t.feasible},
                      {"junction_temp_c", number_or_null(t.junction_c)},
                      {"theta_ja_c_per_w", number_or_null(t.theta_ja)},
                      {"heat_sink_c_per_w", number_or_null(t.heat_sink_c_per_w)},
                      {"copper_area_sq_in", number_or_null(t.copper_area_sq_in)}};
  } else {
    doc["thermal"] = nullptr;
  }

  json notices = json::array(), boxes = json::array();
  if (run.engineer)
    for (const TableEngineer::Event& e : run.engineer->table.events) {
      if (e.kind == Kind::Notice && !e.text.empty()) notices.push_back(e.text);
      if (e.kind == Kind::Box) {
        json lines = json::array();
        std::size_t start = 0;
        for (;;) {
          const std::size_t nl = e.text.find('\n', start);
          lines.push_back(e.text.substr(start, nl - start));
          if (nl == std::string::npos) break;
          start = nl + 1;
        }
        boxes.push_back(lines);
      }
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
