#pragma once
#include <memory>

#include "catalogue/catalogue.h"
#include "console/console.h"
#include "converters/engineer.h"
#include "converters/power_supply.h"
#include "display/schematics.h"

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

  Console& con_;
  Engineer& engineer_;
  Catalogue& catalogue_;
  Schematics& schematics_;
  std::unique_ptr<power_supply> current_design_;
};

}  // namespace av
