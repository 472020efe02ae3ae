#pragma once
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "catalogue/catalogue.h"
#include "catalogue/part_data.h"
#include "console/console.h"
#include "console/console_engineer.h"
#include "converters/engineer.h"
#include "converters/power_supply.h"
#include "display/schematics.h"
#include "efficiency/efficiency.h"
#include "report/report_settings.h"
#include "review/review.h"
#include "screens/screens.h"
#include "spice/sim/simulator.h"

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
  // with what `shown_by` showed during its pass and the design's review;
  // `program` names the program and its version on the page.
  void write_reports(const report::ReportSettings& settings, ConsoleEngineer& shown_by,
                     std::string program);

  // The netlist of every design to `netlist_out` (when not empty) once it
  // is complete; with `simulate`, ngspice's figures beside the program's in
  // a box after the stability result, the waveforms to `waves_out` (when
  // not empty).
  void spice_outputs(std::string netlist_out, bool simulate, std::string waves_out,
                     spice::TransientChoice transients = {});

  // The design review of every design once its results are final (after
  // the stability and the thermal check), with the makers' figures of
  // `parts` (nullptr: the catalogues' only) and the thresholds of
  // `settings`. The review is made with the default thresholds and no
  // parts database until this is called.
  void review_designs(const PartData* parts, const ReviewSettings& settings);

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
  // The efficiency and the design review of the design as it stands, each
  // in its box on the design screen; F2 at the questions that follow shows
  // all of both.
  void show_review();
  // The review and the efficiency of the design as it stands into review_
  // and efficiency_, shown nowhere.
  void review_design_now();
  // The efficiency's table of the last review (or why the design has no
  // loss model); none before the first review.
  std::vector<std::string> efficiency_table() const;
  // A yes/no question; while the boxes are on the screen, F2 shows the
  // efficiency and the whole review, then the screen as it was and the
  // question again.
  bool ask_yes_no(std::string_view prompt);
  // The same question with F3 offered on the status line too: 'Y', 'N' or
  // key::F3 (the status line as it was once it is answered).
  int ask_yes_no_or_alternatives(std::string_view prompt);
  // F3 after the inputs: the ranked alternatives for the inputs of the
  // design as it stands, in a window; true when the engineer took one, which
  // is then the current design, drawn on the screen as a recalled one.
  bool take_alternative();
  // F2 at a question: the efficiency and the whole review in the viewer.
  void show_whole_review();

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
  spice::TransientChoice transients_;
  // What the last simulation measured, for the review (none: no simulation
  // ran in this pass, or it failed).
  std::optional<SimulatedReview> simulated_review_;
  const PartData* parts_ = nullptr;
  ReviewSettings review_settings_;
  std::optional<Review> review_;  // the pass's last review
  // The losses of the design the last review was made of, with the same
  // part data.
  std::optional<Efficiency> efficiency_;
  // The screen as the efficiency's and the review's boxes left it, and
  // where the boxes stand: they are in view while those cells are unchanged.
  std::optional<TextScreen> review_screen_;
  ScreenArea review_area_;
};

}  // namespace av
