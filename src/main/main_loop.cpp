#include "main/main_loop.h"

#include <algorithm>
#include <string>
#include <string_view>
#include <thread>
#include <utility>

#include "base/numbers.h"
#include "batch/design_run.h"
#include "batch/explore.h"
#include "batch/explore_report.h"
#include "console/list_editor.h"
#include "converters/design.h"
#include "converters/registry.h"
#include "efficiency/efficiency.h"
#include "efficiency/efficiency_text.h"
#include "files/design_file.h"
#include "review/review.h"
#include "screens/design_files.h"
#include "screens/screens.h"
#include "spice/sim/netlist_file.h"
#include "spice/sim/simulator.h"
#include "spice/sim/waves.h"

namespace av {

namespace {

// `text` as lines of at most `width` columns, broken at blanks, the lines
// after the first indented by two blanks, each ending in a line feed.
std::string wrapped(std::string_view text, std::size_t width) {
  std::string out, line;
  std::size_t at = 0;
  while (at < text.size()) {
    const std::size_t end = std::min(text.find(' ', at), text.size());
    const std::string_view word = text.substr(at, end - at);
    if (!line.empty() && line.size() + 1 + word.size() > width) {
      out += line + "\n";
      line = "  ";
    } else if (!line.empty()) {
      line += ' ';
    }
    line += word;
    at = end + 1;
  }
  return out + line + "\n";
}

}  // namespace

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
    // The keys are the topologies' numbers.
    const TopologyEntry* entry = nullptr;
    for (const TopologyEntry& e : topologies())
      if (k == '0' + static_cast<int>(e.topology)) entry = &e;
    if (!entry) continue;
    int outputs = 1;
    if (entry->max_outputs > 1) {
      for (;;) {
        con_.show_message("How many outputs will the power supply have (1 to 3)? ");
        outputs = con_.get_key() - '0';
        if (outputs >= 1 && outputs <= entry->max_outputs) break;
        con_.press_any_key("Only 1, 2, or three outputs are allowed.");
      }
    }
    // Every topology is designed, with 1 to 3 flyback outputs.
    current_design_ = make_converter(entry->topology, outputs, engineer_, catalogue_);
    if (current_design_) break;
  }
  current_design_->show_header();
  current_design_->design();
}

bool MainLoop::change_inputs() {
  if (!ask_yes_no("Change input parameters?")) return false;
  current_design_->design();
  show_list(con_, *current_design_->limits);
  return true;
}

void MainLoop::component_review(bool select_needed) {
  if (select_needed) {
    con_.show_message("Please wait while components are selected.");
    // Shown now: the look-ups read the catalogues before the next key.
    con_.backend.present(con_.screen);
    current_design_->select_components();
  }
  show_list(con_, *current_design_->limits);
  show_list(con_, *current_design_->components);
  // The inputs are entered: F3 offers the other ways to meet them, and one
  // taken goes on from here as the design.
  int answer = ask_yes_no_or_alternatives("Change any component values?");
  while (answer == key::F3) {
    take_alternative();
    answer = ask_yes_no_or_alternatives("Change any component values?");
  }
  power_supply& design = *current_design_;
  if (answer == 'Y') {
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
  loop_checked_ = true;
  show_simulation();
  if (ask_yes_no("Perform thermal check?")) {
    design.thermal_dialog();
    thermal_checked_ = true;
  }
  show_review();
}

void MainLoop::modify_and_save() {
  while (ask_yes_no("Modify this design?")) {
    current_design_->show_lists();
    const bool select_needed = change_inputs();
    component_review(select_needed);
  }
  while (ask_yes_no("Would you like to save this design?")) {
    const bool saved = save_design_file(con_, *current_design_, [this](const std::string& path) {
      view_document(con_, path, path);
    });
    if (saved) break;
  }
}

void MainLoop::finish_print_job(bool already_reported) {
  if (!con_.printer.end_job() && !already_reported) con_.press_any_key("Unable to access printer.");
}

void MainLoop::write_reports(const report::ReportSettings& settings, ConsoleEngineer& shown_by,
                             std::string program) {
  report_ = &settings;
  shown_by_ = &shown_by;
  program_ = std::move(program);
}

void MainLoop::write_report() {
  if (!report_ || report_->out.empty()) return;
  power_supply& design = *current_design_;
  // A recalled design kept as it was has had no stability check in this
  // pass: its loop is checked now, for the report's Bode plot.
  if (!loop_checked_) {
    design.check_stability();
    loop_checked_ = true;
  }
  // ... and it has had no review either: the report's is made now, with
  // this program's thresholds and part data.
  if (!review_) review_design_now();
  con_.show_message("Writing the design report...");
  con_.backend.present(con_.screen);
  std::string error;
  if (!report::make_report(design, shown_by_ ? shown_by_->shown() : std::vector<std::string>{},
                           *report_, thermal_checked_, program_, error,
                           simulated_ ? &*simulated_ : nullptr, &*review_, parts_)) {
    // A path may be long: the notice gets a box of its own.
    con_.text_box({"The design report could not be written to", report_->out.substr(0, 76),
                   error.substr(0, 76)});
    con_.press_any_key("");
  }
  con_.show_message("");
}

void MainLoop::spice_outputs(std::string netlist_out, bool simulate, std::string waves_out,
                             spice::TransientChoice transients) {
  netlist_out_ = std::move(netlist_out);
  transients_ = transients;
  simulate_ = simulate || !waves_out.empty();
  waves_out_ = std::move(waves_out);
}

void MainLoop::write_netlist() {
  if (netlist_out_.empty()) return;
  std::string error;
  if (!spice::write_netlist_file(*current_design_, netlist_out_, error)) {
    con_.text_box(
        {"The netlist could not be written to", netlist_out_.substr(0, 76), error.substr(0, 76)});
    con_.press_any_key("");
  }
}

void MainLoop::show_simulation() {
  if (!simulate_) return;
  power_supply& design = *current_design_;
  con_.show_message("Please wait while the design is simulated.");
  con_.backend.present(con_.screen);
  const spice::Simulation s = spice::simulate_design(design, "", transients_);
  // The last simulation of the pass goes into the design report.
  simulated_.reset();
  simulated_review_.reset();
  if (s.available) {
    simulated_ = spice::report_simulation(s);
    simulated_review_ = spice::simulated_review(s);
  }
  std::vector<std::string> lines = spice::simulation_lines(s);
  if (!waves_out_.empty() && s.available) {
    std::string error;
    if (!spice::write_waves(s, waves_out_, error))
      lines.push_back(("Waveforms not written: " + error).substr(0, 76));
  }
  const TextScreen under = con_.screen;
  con_.text_box(lines);
  con_.press_any_key("");
  // The transient responses in a box of their own after it, over the
  // screen as it was.
  if (const std::vector<std::string> transients = spice::transient_lines(s); !transients.empty()) {
    con_.screen = under;
    con_.text_box(transients);
    con_.press_any_key("");
  }
  // The box is gone from the lists under the next question.
  design.show_lists();
}

void MainLoop::review_designs(const PartData* parts, const ReviewSettings& settings) {
  parts_ = parts;
  review_settings_ = settings;
}

void MainLoop::review_design_now() {
  const power_supply& design = *current_design_;
  const Design value = design_value(design, thermal_checked_, {});
  review_ = review_design(value, design, parts_, review_settings_,
                          simulated_review_ ? &*simulated_review_ : nullptr);
  efficiency_ = efficiency_of(value, design, parts_);
}

std::vector<std::string> MainLoop::efficiency_table() const {
  if (!efficiency_) return {};
  if (efficiency_->modelled) return efficiency_lines(*efficiency_);
  return {"No loss model of this design: " + efficiency_->why};
}

void MainLoop::show_review() {
  review_design_now();
  const ScreenArea losses = show_efficiency_box(con_, efficiency_table());
  const bool losses_shown = losses.y2 >= losses.y1;
  const ScreenArea review = show_review_box(con_, review_lines(*review_, kReviewBoxWidth),
                                            losses_shown ? losses.y2 + 1 : 4);
  // The two boxes are one in view: F2 shows what both hold.
  review_area_ = review;
  if (losses_shown && review.y2 >= review.y1) review_area_.y1 = losses.y1;
  review_screen_ = con_.screen;
}

bool MainLoop::ask_yes_no(std::string_view prompt) {
  for (;;) {
    const bool review_in_view =
        review_ && review_screen_ && area_unchanged(con_.screen, *review_screen_, review_area_);
    if (!review_in_view) return con_.ask_yes_no(prompt);
    const int answer = con_.ask_yes_no_or(prompt, key::F2);
    if (answer != key::F2) return answer == 'Y';
    show_whole_review();
  }
}

int MainLoop::ask_yes_no_or_alternatives(std::string_view prompt) {
  for (;;) {
    const bool review_in_view =
        review_ && review_screen_ && area_unchanged(con_.screen, *review_screen_, review_area_);
    const TextScreen before = con_.screen;
    con_.show_status("F3: ranked alternatives for these inputs");
    const int answer = con_.ask_yes_no_or(prompt, key::F3, review_in_view ? key::F2 : key::F3);
    con_.restore_status(before);
    if (answer != key::F2) return answer;
    show_whole_review();
  }
}

bool MainLoop::take_alternative() {
  batch::ExploreCommand command;
  command.requirement =
      batch::requirement_request(design_value(*current_design_, false, {}).requirements);
  // Every way is listed, those with a serious finding last.
  command.all = true;
  command.review = review_settings_;
  con_.show_message("Please wait while the alternatives are designed.");
  con_.backend.present(con_.screen);
  batch::Exploration x =
      batch::explore(command, static_cast<int>(std::max(1u, std::thread::hardware_concurrency())));
  if (x.ranked.empty()) {
    con_.press_any_key("No other way meets these inputs.");
    return false;
  }
  // The objectives of `ampervale explore --rank`, each by its key.
  constexpr std::pair<char, batch::RankBy> kObjectives[] = {{'B', batch::RankBy::Balanced},
                                                            {'E', batch::RankBy::Efficiency},
                                                            {'A', batch::RankBy::Area},
                                                            {'P', batch::RankBy::Parts},
                                                            {'M', batch::RankBy::Margin}};
  batch::RankBy by = batch::RankBy::Balanced;
  const TextScreen under = con_.screen;
  int chosen = -1;
  for (;;) {
    std::vector<std::string> lines;
    for (std::size_t i = 0; i < x.ranked.size(); ++i)
      lines.push_back(batch::alternative_line(x.ranked[i], static_cast<int>(i + 1)));
    const AlternativePick pick =
        pick_alternative(con_, batch::alternatives_heading(x, by), lines, "BEAPM",
                         "Rank by B balanced, E efficiency, A area, P parts, M margin");
    con_.screen = under;
    if (!pick.key) {
      chosen = pick.line;
      break;
    }
    for (const auto& [key, objective] : kObjectives)
      if (key == pick.key) by = objective;
    batch::rank_candidates(x.ranked, by);
  }
  if (chosen < 0) return false;
  // The candidate designed from its answers, as `ampervale explore --pick`
  // designs it, and taken into this dialogue through its design file, as a
  // recalled design is.
  batch::DesignRun run =
      batch::run_design(x.ranked[static_cast<std::size_t>(chosen)].answers, nullptr);
  if (run.outcome != batch::DesignRun::Outcome::Designed) {
    con_.press_any_key("This alternative could not be designed again.");
    return false;
  }
  LineWriter file;
  run.converter()->save_design(file);
  LineReader reader("alternative", file.data());
  RecalledDesign taken = read_design(reader, engineer_, catalogue_);
  if (taken.outcome != RecalledDesign::Outcome::Recalled) {
    con_.press_any_key("This alternative could not be taken: " + taken.reason);
    return false;
  }
  current_design_ = std::move(taken.design);
  current_design_->show_header();
  current_design_->show_lists();
  return true;
}

void MainLoop::show_whole_review() {
  // The efficiency and the whole review in the viewer, then the screen as
  // it was under the question, the boxes in it.
  std::string text;
  if (const std::vector<std::string> table = efficiency_table(); !table.empty()) {
    text = "Efficiency\n\n";
    for (const std::string& line : table) text += line + "\n";
    if (efficiency_->modelled) {
      text += wrapped("Junction at Tamax behind " + fixed(efficiency_->theta_ja, 0, 1) +
                          " C/W: " + efficiency_->theta_source + ".",
                      76);
      for (const std::string& what : efficiency_->left_out)
        text += wrapped("Not in the model: " + what + ".", 76);
    }
    text += "\n";
  }
  text += "Design review\n\n";
  for (const std::string& line : review_lines(*review_, 76, true)) text += line + "\n";
  const TextScreen under = con_.screen;
  view_text(con_, std::move(text));
  con_.screen = under;
}

bool MainLoop::one_pass() {
  con_.clear_screen();
  current_design_.reset();
  loop_checked_ = thermal_checked_ = false;
  simulated_.reset();
  simulated_review_.reset();
  review_.reset();
  efficiency_.reset();
  review_screen_.reset();
  if (shown_by_) shown_by_->forget_shown();

  if (choose_source() == 'N') {
    choose_topology();
    component_review(true);
    modify_and_save();
  } else {
    current_design_->show_header();
    current_design_->show_lists();
    if (ask_yes_no("Change this design?")) {
      const bool select_needed = change_inputs();
      component_review(select_needed);
      modify_and_save();
    }
  }

  schematics_.show(current_design_->schematic_request(),
                   [this](std::string_view question) { return ask_yes_no(question); });
  write_report();
  write_netlist();
  current_design_->show_header();
  current_design_->show_lists();
  if (ask_yes_no("Print circuit on Epson or HP compatible printer?") && con_.printer_ready()) {
    // A failure the printing dialogue has reported is not reported twice.
    const bool sent = schematics_.print(con_.printer);
    finish_print_job(!sent);
  }
  if (ask_yes_no("Print part list?") && con_.printer_ready()) {
    current_design_->print_part_list(con_.printer);
    finish_print_job(false);
  }
  return ask_yes_no("Do another circuit?");
}

}  // namespace av
