#include "main/main_loop.h"

#include <string>

#include "console/list_editor.h"
#include "converters/factory.h"
#include "screens/design_files.h"
#include "screens/screens.h"

namespace av {

MainLoop::MainLoop(Console& con, Engineer& engineer, Catalogue& catalogue, Schematics& schematics)
    : con_(con), engineer_(engineer), catalogue_(catalogue), schematics_(schematics) {}

void MainLoop::run() {
  while (one_pass()) {
  }
}

int MainLoop::first_question_key(const char* question) {
  for (;;) {
    con_.show_message(question);
    const int k = con_.get_key();
    if (k != key::F1) return k;
    show_readme(con_);
    topology_help(con_);
  }
}

char MainLoop::choose_source() {
  topology_help(con_);
  if (!any_saved_designs()) return 'N';
  for (;;) {
    const int answer = key::upper(first_question_key("Create new or recall old design? (N/O)"));
    if (answer == 'N') return 'N';
    if (answer == 'O') {
      if (recall_design(con_, engineer_, catalogue_, current_design_)) return 'O';
      // The pick list and its messages are gone from view with the help
      // screen drawn again under the question.
      topology_help(con_);
    }
  }
}

void MainLoop::choose_topology() {
  for (;;) {
    const int k = first_question_key(
        "Design boost(1), flyback(2), buck(3) or buckboost(4) converter? (1/2/3/4)");
    if (k < '1' || k > '4') continue;
    const Topology topology = static_cast<Topology>(k - '0');
    int outputs = 1;
    if (topology == Topology::Flyback) {
      for (;;) {
        con_.show_message("How many outputs will the power supply have (1 to 3)? ");
        outputs = con_.get_key() - '0';
        if (outputs >= 1 && outputs <= 3) break;
        con_.press_any_key("Only 1, 2, or three outputs are allowed.");
      }
    }
    // Every topology is designed, with 1 to 3 flyback outputs.
    current_design_ = make_converter(topology, outputs, engineer_, catalogue_);
    if (current_design_) break;
  }
  current_design_->show_header();
  current_design_->design();
}

bool MainLoop::change_inputs() {
  if (!con_.ask_yes_no("Change input parameters?")) return false;
  current_design_->design();
  show_list(con_, *current_design_->limits);
  return true;
}

void MainLoop::component_review(bool select_needed) {
  power_supply& design = *current_design_;
  if (select_needed) {
    con_.show_message("Please wait while components are selected.");
    // Shown now: the look-ups read the catalogues before the next key.
    con_.backend.present(con_.screen);
    design.select_components();
  }
  show_list(con_, *design.limits);
  show_list(con_, *design.components);
  if (con_.ask_yes_no("Change any component values?")) {
    con_.text_box({"Please note that editing actual component values",
                   "may impair circuit performace if the chosen",
                   "component values violate the limit values.  Also,",
                   "the only part property that can be edited is", "capacitor ESR."});
    con_.press_any_key("");
    design.show_lists();
    if (edit_list(con_, *design.components)) {
      design.edit_components();
      show_list(con_, *design.inputs);
      show_list(con_, *design.components);
      show_list(con_, *design.limits);
    }
  }
  design.check_stability();
  if (con_.ask_yes_no("Perform thermal check?")) design.thermal_dialog();
}

void MainLoop::modify_and_save() {
  while (con_.ask_yes_no("Modify this design?")) {
    current_design_->show_lists();
    const bool select_needed = change_inputs();
    component_review(select_needed);
  }
  while (con_.ask_yes_no("Would you like to save this design?")) {
    const bool saved = save_design_file(con_, *current_design_, [this](const std::string& path) {
      view_document(con_, path, path);
    });
    if (saved) break;
  }
}

void MainLoop::finish_print_job(bool already_reported) {
  if (!con_.printer.end_job() && !already_reported) con_.press_any_key("Unable to access printer.");
}

bool MainLoop::one_pass() {
  con_.clear_screen();
  current_design_.reset();

  if (choose_source() == 'N') {
    choose_topology();
    component_review(true);
    modify_and_save();
  } else {
    current_design_->show_header();
    current_design_->show_lists();
    if (con_.ask_yes_no("Change this design?")) {
      const bool select_needed = change_inputs();
      component_review(select_needed);
      modify_and_save();
    }
  }

  schematics_.show(current_design_->schematic_request());
  current_design_->show_header();
  current_design_->show_lists();
  if (con_.ask_yes_no("Print circuit on Epson or HP compatible printer?") && con_.printer_ready()) {
    // A failure the printing dialogue has reported is not reported twice.
    const bool sent = schematics_.print(con_.printer);
    finish_print_job(!sent);
  }
  if (con_.ask_yes_no("Print part list?") && con_.printer_ready()) {
    current_design_->print_part_list(con_.printer);
    finish_print_job(false);
  }
  return con_.ask_yes_no("Do another circuit?");
}

}  // namespace av
