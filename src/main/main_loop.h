#pragma once
#include <memory>
#include <optional>
#include <string>

#include "catalogue/catalogue.h"
#include "console/console.h"
#include "console/console_engineer.h"
#include "converters/engineer.h"
#include "converters/power_supply.h"
#include "display/schematics.h"
#include "report/report_settings.h"

namespace av {

// One design pass after another: new or recalled design, the topology, the
// design steps of the converter in their fixed order, the questions that
// decide which steps run again, saving, the schematic, printing, and "Do
// another circuit?". It drives the converter only through its operations.
class MainLoop {
 public:
  MainLoop(Console& con, Engineer& engineer, Catalogue& catalogue, Schematics& schematics);

  // Runs passes until the engineer answers N to "Do another circuit?".
  void run();

  // A design report of every design to `settings.out` once it is complete,
  // with what `shown_by` showed during its pass; `program` names the
  // program and its version on the page.
  void write_reports(const report::ReportSettings& settings, ConsoleEngineer& shown_by,
                     std::string program);

  // The netlist of every design to `netlist_out` (when not empty) once it
  // is complete; with `simulate`, ngspice's figures beside the program's in
  // a box after the stability result, the waveforms to `waves_out` (when
  // not empty).
  void spice_outputs(std::string netlist_out, bool simulate, std::string waves_out);

 private:
  // One pass; false when the engineer wants no other circuit.
  bool one_pass();
  // Shows one of the first two questions and returns the first key that is
  // not F1; F1 shows the readme, then the help screen under the question.
  int first_question_key(const char* question);
  // 'N' for a new design, 'O' once a design was recalled into current_design_.
  char choose_source();
  void choose_topology();
  bool change_inputs();
  void component_review(bool select_needed);
  void modify_and_save();
  // Closes a print job; a failure that shows only at the end (a printer
  // command that failed) is reported like a printer that was never there,
  // unless the job has already said so.
  void finish_print_job(bool already_reported);
  // The design report of the finished design, when one was asked for.
  void write_report();
  // The netlist of the finished design, when one was asked for.
  void write_netlist();
  // The simulation's box, when one was asked for; the design is not
  // changed by it, whatever its outcome.
  void show_simulation();

  Console& con_;
  Engineer& engineer_;
  Catalogue& catalogue_;
  Schematics& schematics_;
  std::unique_ptr<power_supply> current_design_;
  // The checks this pass made (a recalled design kept as it is made none).
  bool loop_checked_ = false, thermal_checked_ = false;
  std::optional<report::Simulation> simulated_;  // the pass's simulation, for the report
  const report::ReportSettings* report_ = nullptr;
  ConsoleEngineer* shown_by_ = nullptr;
  std::string program_;
  std::string netlist_out_, waves_out_;
  bool simulate_ = false;
};

}  // namespace av
