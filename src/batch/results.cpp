#include "batch/results.h"

#include "base/numbers.h"
#include "converters/flyback/flyback.h"

namespace av::batch {

namespace {

std::optional<double> row_value(const ParamList& list, std::string_view name) {
  const Param* p = list.find(name);
  if (!p || !p->real()) return std::nullopt;
  return p->real()->value;
}

}  // namespace

StabilityResult stability_of(const DesignRun& run) {
  StabilityResult s;
  if (!run.design) return s;
  const ParamList& misc = *run.design->misc;
  s.crossover_hz = row_value(misc, "Crossover Freq");
  s.phase_margin_deg = row_value(misc, "Phase margin");
  // The loop check writes its verdict into the crossover row's unit.
  const Param* crossover = misc.find("Crossover Freq");
  const bool below_limit = crossover && crossover->real() && crossover->real()->unit == "Hz";
  s.stable = below_limit && s.phase_margin_deg && *s.phase_margin_deg > 0;
  return s;
}

ThermalResult thermal_of(const DesignRun& run) {
  ThermalResult t;
  t.checked = run.thermal_checked;
  if (!run.design || !t.checked) return t;
  const ParamList& misc = *run.design->misc;
  t.junction_c = row_value(misc, "Junction Temp");
  t.feasible = t.junction_c.has_value();
  if (t.feasible) t.theta_ja = run.design->theta_ja;
  t.heat_sink_c_per_w = row_value(misc, "Sink to ambient");
  t.copper_area_sq_in = row_value(misc, "Copper area");
  return t;
}

std::string package_letter(int package) {
  switch (package) {
    case PackageK:
      return "K";
    case PackageT:
      return "T";
    case PackageN:
      return "N";
    case PackageM:
      return "M";
  }
  return "?";
}

std::string chip_family(const std::string& chip_name) {
  // "VR6610T-ADJ" -> "VR6610", "VR6650HVN-12" -> "VR6650HV".
  std::string family = chip_name.substr(0, 6);
  if (chip_name.size() >= 8 && chip_name.compare(6, 2, "HV") == 0) family += "HV";
  return family;
}

std::vector<PartIdentity> identities(const ComponentParam& part) {
  std::vector<PartIdentity> out;
  for (const TextProperty& t : part.text_properties) out.push_back({t.name, t.text});
  return out;
}

const ComponentParam* transformer_of(const DesignRun& run) {
  const auto* flyback = dynamic_cast<const FlybackConverter*>(run.design.get());
  return flyback ? flyback->transformer.get() : nullptr;
}

std::string value_text(const Param& row) {
  if (const RealValue* r = row.real()) return eng_text(r->value) + r->unit;
  if (const BooleanValue* b = row.boolean()) return b->text();
  return {};
}

std::string row_text(const Param& row) {
  std::string name = row.name.substr(0, 20);
  if (name.size() < 8) name.insert(0, 8 - name.size(), ' ');
  return name + ' ' + row.relation + ' ' + value_text(row);
}

}  // namespace av::batch
