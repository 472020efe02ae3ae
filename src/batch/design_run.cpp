#include "batch/design_run.h"

#include "converters/registry.h"
#include "converters/table_engineer.h"
#include "files/design_file.h"
#include "files/file_names.h"

namespace av::batch {

namespace {

std::optional<double> number_of(const std::string& text) {
  if (text.empty()) return std::nullopt;
  return number_value(text);
}

DesignChoices choices_of(const DesignRequest& r) {
  DesignChoices c;
  c.inductor = r.inductor;
  c.inductor_value = number_value(r.inductor_value);
  c.transformer = r.transformer;
  c.lp = number_value(r.lp);
  c.n1 = number_value(r.n1);
  const std::string leakage = r.leakage.empty() ? "0" : r.leakage;
  c.leakage_percent = plain_number_value(leakage);
  c.leakage_h = number_value(leakage);
  // An operating-mode note is taken as a note: the design goes on.
  c.modify_inputs = false;
  for (const auto& [item, text] : r.sets) c.part_edits.push_back({item, text});
  if (r.thermal) {
    ThermalChoice t;
    t.package = r.thermal->package;
    t.copper_weight = r.thermal->copper_weight;
    t.cooling = number_of(r.thermal->figure);
    c.thermal = t;
  }
  return c;
}

// The text the command line gave for an input row ("Ilmax2").
std::string typed_text(const DesignRequest& r, Topology t, const std::string& row) {
  if (row == "Vinmin") return r.vinmin;
  if (row == "Vinmax") return r.vinmax;
  if (row == "Tamin") return r.tamin;
  if (row == "Tamax") return r.tamax;
  const bool numbered = topology_entry(t).numbered_outputs;
  for (std::size_t i = 0; i < r.outputs.size(); ++i) {
    const OutputRequest& o = r.outputs[i];
    const std::string n = numbered ? std::to_string(i + 1) : "";
    if (row == "Vout" + n) return o.vout;
    if (row == "Ilmax" + n) return o.iout;
    if (row == "Ilmin" + n) return o.iout_min;
    if (row == "Vripple" + n) return o.vripple;
    if (row == "Diode" + n) return std::string(1, o.diode);
  }
  return {};
}

// The run's outcome from the design call's.
void take(DesignRun& run, DesignOutcome made, const DesignRequest& r) {
  run.made = std::move(made);
  if (run.made.work) {
    run.stability_checked = run.made.work->stability_checked;
    run.thermal_checked = run.made.work->thermal_checked;
  }
  if (const std::optional<Refusal>& refusal = run.made.refusal) {
    if (!refusal->input.empty()) {
      run.outcome = DesignRun::Outcome::BadInput;
      run.bad_option = option_of_input(refusal->input);
      const std::string& why = refusal->reasons.front();
      run.reasons.push_back(refusal->input_value_refused
                                ? refusal->input + "=" +
                                      typed_text(r, run.topology, refusal->input) + ": " + why
                                : why);
    } else {
      run.outcome = DesignRun::Outcome::Refused;
      run.reasons = refusal->reasons;
    }
  } else {
    run.outcome = DesignRun::Outcome::Designed;
  }
  if (run.made.design) {
    run.value = std::move(run.made.design);
    run.made.design.reset();
  } else if (const power_supply* d = run.converter())
    run.value = design_value(*d, run.thermal_checked, run.made.work->shown());
}

}  // namespace

Requirements requirements_of(const DesignRequest& r, Topology t) {
  Requirements q;
  q.topology = t;
  q.high_voltage = r.high_voltage || r.no_high_voltage_marker;
  q.vinmin = number_of(r.vinmin);
  q.vinmax = number_of(r.vinmax);
  q.tamin = number_of(r.tamin);
  q.tamax = number_of(r.tamax);
  q.outputs.reserve(r.outputs.size());
  for (const OutputRequest& o : r.outputs) {
    OutputRequirement out;
    out.vout = number_of(o.vout);
    out.iout = number_of(o.iout);
    out.iout_min = number_of(o.iout_min);
    out.vripple = number_of(o.vripple);
    if (o.diode) out.fast_diode = o.diode == 'F';
    q.outputs.push_back(out);
  }
  return q;
}

std::vector<Shown> DesignRun::shown() const {
  return made.work ? made.work->shown() : std::vector<Shown>{};
}

std::string option_of_input(const std::string& input) {
  std::string base = input;
  while (!base.empty() && base.back() >= '0' && base.back() <= '9') base.pop_back();
  if (base == "Vinmin" || base == "Vinmax") return "--vin";
  if (base == "Tamin" || base == "Tamax") return "--ta";
  if (base == "Vout") return "--vout";
  if (base == "Ilmax") return "--iout";
  if (base == "Ilmin") return "--iout-min";
  if (base == "Diode") return "--diode";
  if (base == "Vripple") return "--vripple";
  return "--set " + input;
}

DesignRun run_design(const DesignRequest& r, CatalogueFiles* kept) {
  DesignRun run;
  const PartSource parts{kept};
  if (r.recall.empty()) {
    run.topology = *r.topology;
    run.outputs = static_cast<int>(r.outputs.size());
    take(run, design_supply(requirements_of(r, run.topology), choices_of(r), parts), r);
    return run;
  }
  auto work = std::make_unique<DesignWork>(parts, r.high_voltage || r.no_high_voltage_marker);
  auto path = find_named_file(".", r.recall, ".SAV");
  std::string contents;
  FileRead read = path ? read_regular_file(path->string(), contents) : FileRead::Missing;
  // The name is there but as something else than a file.
  std::error_code ec;
  if (!path && std::filesystem::exists(r.recall + ".SAV", ec)) read = FileRead::NotRegular;
  if (read != FileRead::Ok) {
    run.made.work = std::move(work);
    run.outcome = DesignRun::Outcome::BadInput;
    run.bad_option = "--recall";
    const std::string name = path ? path->filename().string() : r.recall + ".SAV";
    switch (read) {
      case FileRead::NotRegular:
        run.reasons.push_back(name + " is not a design file but a directory, a FIFO or a device");
        break;
      case FileRead::TooLarge:
        run.reasons.push_back(name + " is larger than a design file can be (16 MB)");
        break;
      case FileRead::Unreadable:
        run.reasons.push_back(name + " cannot be read (no permission to read it?)");
        break;
      default:
        run.reasons.push_back("there is no design file " + r.recall + ".SAV here");
        break;
    }
    return run;
  }
  auto f = std::make_unique<LineReader>(path->string(), std::move(contents));
  RecalledDesign rd = read_design(*f, work->engineer(), work->catalogue());
  if (rd.outcome != RecalledDesign::Outcome::Recalled) run.made.work = std::move(work);
  switch (rd.outcome) {
    case RecalledDesign::Outcome::Recalled:
      break;
    case RecalledDesign::Outcome::NotAPowerSupply:
      run.reasons.push_back("Input file does not represent a power supply!");
      return run;
    default:
      run.reasons.push_back("The design file " + path->filename().string() +
                            " is damaged and cannot be recalled: " + rd.reason);
      return run;
  }
  run.recalled = true;
  run.topology = rd.design->topology();
  run.outputs = rd.design->output_count();
  take(run,
       review_recalled(std::move(work), std::move(rd.design), requirements_of(r, run.topology),
                       r.changes_inputs(), choices_of(r)),
       r);
  return run;
}

}  // namespace av::batch
