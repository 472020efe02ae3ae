#include "batch/design_run.h"

#include "files/design_file.h"
#include "files/file_names.h"

namespace av::batch {

namespace {

// The answers to the questions of the design sequence, by their prompts.
void answer_questions(const DesignRequest& r, TableEngineer& t) {
  auto& a = t.standing_answers;
  const bool standard = r.inductor == InductorChoice::Standard;
  a["Use standard inductor?"] = standard ? "Y" : "N";
  a["Please specify inductance(L) or ripple current(I) "] =
      r.inductor == InductorChoice::Ripple ? "I" : "L";
  for (const char* prompt : {"Input inductance in Henrys: ", "Input inductor value in Henries:  ",
                             "Input ripple current in Amps: "})
    a[prompt] = r.inductor_value;
  // An operating-mode note is taken as a note: the design goes on.
  a["Modify the input parameters?"] = "N";

  // The flyback's transformer.
  const TransformerChoice tc = r.transformer;
  a["A standard transformer is available.  Design custom anyway?"] =
      tc == TransformerChoice::Standard ? "N" : "Y";
  a["Automatically calculate transformer parameters?"] = tc == TransformerChoice::Own ? "N" : "Y";
  a["Continuous or Discontinuous?"] = tc == TransformerChoice::Discontinuous ? "D" : "C";
  const std::string leakage = r.leakage.empty() ? "0" : r.leakage;
  a["Input leakage inductance in percent of Lp (default = 2% of Lp): "] = leakage;
  a["Input leakage inductance in Henries (default = 2% of Lp): "] = leakage;
  a["Input Lp in Henrys: "] = r.lp;
  a["Input N1 (ratio of primary over main secondary): "] = r.n1;

  if (r.thermal) {
    const std::string package(1, r.thermal->package);
    a["Will you use an N(N-08), M(SO-14), T(TO-220), or a K(TO-3) package?"] = package;
    a["Will you use an N(N-16), M(SO-24), T(TO-220), or a K(TO-3) package?"] = package;
    a["Copper trace thickness on PCB? (1=1/2 oz, 2=1 oz, 3=2 oz)"] =
        std::string(1, r.thermal->copper_weight);
    a["Do you wish to try another package?"] = "N";
  }
}

// The edit of the input column: the inputs the request gives, by name.
TableEngineer::ListEdit input_edit(const DesignRequest& r, Topology t) {
  TableEngineer::ListEdit e;
  auto put = [&e](const std::string& name, const std::string& text) {
    if (!text.empty()) e.emplace_back(name, text);
  };
  put("Vinmin", r.vinmin);
  put("Vinmax", r.vinmax);
  put("Tamax", r.tamax);
  put("Tamin", r.tamin);
  const bool numbered = t == Topology::Flyback;
  for (std::size_t i = 0; i < r.outputs.size(); ++i) {
    const OutputRequest& o = r.outputs[i];
    const std::string n = numbered ? std::to_string(i + 1) : "";
    put("Vout" + n, o.vout);
    put("Ilmax" + n, o.iout);
    put("Ilmin" + n, o.iout_min);
    if (o.diode) put("Diode" + n, std::string(1, o.diode));
    put("Vripple" + n, o.vripple);
  }
  return e;
}

int flyback_outputs(const power_supply& d) {
  int n = 0;
  while (n < 3 && d.inputs->find("Vout" + std::to_string(n + 1))) ++n;
  return n > 0 ? n : 1;
}

Topology topology_of(const power_supply& d) {
  if (d.topology_name == "Boost") return Topology::Boost;
  if (d.topology_name == "Flyback") return Topology::Flyback;
  if (d.topology_name == "Buck Boost") return Topology::BuckBoost;
  return Topology::Buck;
}

// Component review of the main loop: the parts afresh when they must be
// picked, the engineer's edits with what follows from them, the loop check,
// the thermal check.
void review(DesignRun& run, const DesignRequest& r, bool select_needed) {
  power_supply& d = *run.design;
  BatchEngineer& e = *run.engineer;
  if (select_needed) {
    e.show_message("Please wait while components are selected.");
    d.select_components();
  }
  if (!r.sets.empty()) {
    e.table.list_edits.push_back(TableEngineer::ListEdit(r.sets.begin(), r.sets.end()));
    if (e.edit_list(*d.components)) d.edit_components();
  }
  d.check_stability();
  run.stability_checked = true;
  if (r.thermal) {
    d.thermal_dialog();
    run.thermal_checked = true;
  }
}

// A new design of the request's inputs, or the recalled one designed anew.
void design_inputs(DesignRun& run, const DesignRequest& r) {
  BatchEngineer& e = *run.engineer;
  e.expect_inputs(run.design->inputs.get());
  e.table.list_edits.push_back(input_edit(r, run.topology));
  run.design->design();
}

}  // namespace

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
  run.engineer = std::make_unique<BatchEngineer>();
  BatchEngineer& e = *run.engineer;
  e.table.high_voltage = r.high_voltage;
  if (r.thermal) e.thermal_figure = r.thermal->figure;
  answer_questions(r, e.table);
  run.catalogue =
      kept ? std::make_unique<Catalogue>(*kept, e) : std::make_unique<Catalogue>(DataPath(), e);
  try {
    if (r.recall.empty()) {
      run.topology = *r.topology;
      run.outputs = static_cast<int>(r.outputs.size());
      run.design = make_converter(run.topology, run.outputs, e, *run.catalogue);
      if (!run.design) {
        run.reasons.push_back(std::string("The ") + topology_option_name(run.topology) +
                              " converter cannot be made with these outputs.");
        return run;
      }
      e.attach(run.design.get());
      run.design->show_header();
      design_inputs(run, r);
      review(run, r, true);
    } else {
      auto path = find_named_file(".", r.recall, ".SAV");
      std::unique_ptr<LineReader> f = path ? LineReader::open(path->string()) : nullptr;
      if (!f) {
        run.outcome = DesignRun::Outcome::BadInput;
        run.bad_option = "--recall";
        run.reasons.push_back("there is no design file " + r.recall + ".SAV here");
        return run;
      }
      RecalledDesign rd = read_design(*f, e, *run.catalogue);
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
      run.design = std::move(rd.design);
      run.recalled = true;
      run.topology = topology_of(*run.design);
      run.outputs = run.topology == Topology::Flyback ? flyback_outputs(*run.design) : 1;
      e.attach(run.design.get());
      // "Change this design?": yes when anything is asked of it; "Change
      // input parameters?": yes when an input is given.
      if (r.changes_inputs()) {
        design_inputs(run, r);
        review(run, r, true);
      } else if (!r.sets.empty() || r.thermal) {
        review(run, r, false);
      }
    }
  } catch (const DesignRefused& refused) {
    run.outcome = DesignRun::Outcome::Refused;
    run.reasons = refused.reasons;
    return run;
  } catch (const InputRefused& bad) {
    run.outcome = DesignRun::Outcome::BadInput;
    run.bad_option = option_of_input(bad.input);
    run.reasons.push_back(bad.reason);
    return run;
  }
  run.outcome = DesignRun::Outcome::Designed;
  return run;
}

}  // namespace av::batch
