#pragma once
// A stand-in topology for testing the converter core: every step's result,
// the loop gain and the dissipation are set by the test, and the design steps
// leave a trace. Also a rig that answers its questions from a table, and
// helpers that read the record the table keeps.
#include <gtest/gtest.h>

#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "catalogue/catalogue.h"
#include "converters/power_supply.h"
#include "converters/table_engineer.h"

namespace av::test::core {

class FakeTopology : public power_supply {
 public:
  FakeTopology(Engineer& engineer_, Catalogue& catalogue_) : power_supply(engineer_, catalogue_) {
    topology_name = "Fake";
  }
  // Stands in the buck's place wherever a topology is asked.
  Topology topology() const override { return Topology::Buck; }

  // Results of the design steps, taken from the front; true once used up.
  std::deque<bool> inputs_ok, magnetics_ok, switch_ok, operation_ok;
  std::vector<std::string> trace;
  struct Counts {
    std::size_t limits, components, misc;
  };
  std::vector<Counts> lists_at_edit_inputs;
  std::function<void()> on_edit_inputs;

  // The loop gain at s = j*omega.
  std::function<Complex(double)> gain = [](double) { return Complex{}; };
  mutable int gain_calls = 0;

  // Regulator dissipation in W; the junction sits theta_ja above ambient.
  double watts = 0;
  int power_loss_calls = 0;

  void load_design(LineReader& f) override { load_common(f); }
  void save_design(LineWriter& f) const override {
    f.line("FAKE");
    save_common(f);
  }
  void edit_inputs() override {
    trace.push_back("edit_inputs");
    lists_at_edit_inputs.push_back({limits->count(), components->count(), misc->count()});
    if (on_edit_inputs) on_edit_inputs();
  }
  bool check_inputs() override { return step("check_inputs", inputs_ok); }
  bool design_magnetics() override {
    // Like a real topology, the step leaves rows behind even when it fails.
    limits->add("L", std::make_unique<RealValue>(1e-4, "H", appfunction::af_pos), "");
    misc->add("Mode", std::make_unique<BooleanValue>("CD", "Continuous", "Discontinuous"), "");
    return step("design_magnetics", magnetics_ok);
  }
  bool check_switch() override { return step("check_switch", switch_ok); }
  bool check_operation() override { return step("check_operation", operation_ok); }
  void choose_comp() override {
    trace.push_back("choose_comp");
    limits->add("Cout", std::make_unique<RealValue>(1e-4, "F", appfunction::af_pos), "");
  }
  void select_components() override { make_regulator_part(); }
  SchematicRequest schematic_request() const override { return {}; }
  void print_part_list(TextSink& out) override { print_part_list_body(out); }
  Complex loop_gain(double omega) const override {
    ++gain_calls;
    return gain(omega);
  }
  void check_stability() override { check_loop(); }
  // Its loop has no parts: every evaluation is of `gain` as it stands.
  LoopParts loop_parts() const override { return {}; }
  LoopEvaluator loop_evaluator() const override {
    return [g = gain](const LoopParts&) { return evaluate_loop(g, 0); };
  }
  PointLoop loop_at(double, double) const override { return {gain, 0}; }
  void power_loss() override {
    ++power_loss_calls;
    tj = tamax + watts * theta_ja;
  }
  FullLoadLoss full_load_loss(double) const override {
    FullLoadLoss loss;
    loss.switch_w = watts;
    loss.junction_c = tamax + watts * theta_ja;
    return loss;
  }
  void edit_components() override {}

 private:
  bool step(const char* name, std::deque<bool>& results) {
    trace.push_back(name);
    if (results.empty()) return true;
    const bool r = results.front();
    results.pop_front();
    return r;
  }
};

// Distinct colours for the three columns, so a test can tell which column a
// list was laid out for.
inline ColumnLayout test_layout(int rows) {
  return {rows, {Yellow, Blue}, {White, Red}, {LightCyan, Green}};
}

// A table of answers, a catalogue and one fake design; no console.
struct CoreRig {
  explicit CoreRig(int rows = 25)
      : engineer(test_layout(rows)), catalogue(DataPath(), engineer), ps(engineer, catalogue) {}
  TableEngineer engineer;
  Catalogue catalogue;
  FakeTopology ps;

  // The events of one kind, in order.
  std::vector<TableEngineer::Event> of_kind(TableEngineer::Event::Kind kind) const {
    std::vector<TableEngineer::Event> out;
    for (const TableEngineer::Event& e : engineer.events)
      if (e.kind == kind) out.push_back(e);
    return out;
  }
  // The text of every box shown, in order.
  std::vector<std::string> boxes() const {
    std::vector<std::string> out;
    for (const TableEngineer::Event& e : of_kind(TableEngineer::Event::Kind::Box))
      out.push_back(e.text);
    return out;
  }
  // Whether a box that was shown holds `text`.
  bool box_has(std::string_view text) const {
    for (const std::string& box : boxes())
      if (box.find(text) != std::string::npos) return true;
    return false;
  }
  // Every answer was used and no question went without one.
  void expect_answers_used() const {
    EXPECT_TRUE(engineer.answers.empty()) << engineer.answers.size() << " answers left";
    EXPECT_TRUE(engineer.unanswered.empty())
        << "unanswered: " << (engineer.unanswered.empty() ? "" : engineer.unanswered.front());
  }
};

}  // namespace av::test::core
