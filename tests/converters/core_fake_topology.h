#pragma once
// A stand-in topology for testing the converter core: every step's result,
// the loop gain and the dissipation are set by the test, and the design steps
// leave a trace. Also a console rig that records the screen at every key read.
#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "catalogue/catalogue.h"
#include "converters/power_supply.h"
#include "support/fake_backend.h"

namespace av::test::core {

// Records the message line and the whole screen each time a key is read, so
// a test sees every press_any_key text and every box that was waited on.
class ScreenRecordingBackend : public FakeBackend {
 public:
  using FakeBackend::FakeBackend;
  int read_key(const TextScreen& screen) override {
    message_lines.push_back(screen.row_utf8(1));
    const int k = FakeBackend::read_key(screen);
    screens.push_back(last_screen_text);
    return k;
  }
  std::vector<std::string> message_lines;
  std::vector<std::string> screens;
};

class FakeTopology : public power_supply {
 public:
  FakeTopology(Console& con, Catalogue& catalogue) : power_supply(con, catalogue) {
    topology_name = "Fake";
  }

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
  void power_loss() override {
    ++power_loss_calls;
    tj = tamax + watts * theta_ja;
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

// A console over a recording back end, a catalogue and one fake design.
struct CoreRig {
  explicit CoreRig(int rows = 25)
      : backend(rows),
        printer(""),
        con(backend, ColourTable::colour(), printer),
        catalogue(con),
        ps(con, catalogue) {}
  ScreenRecordingBackend backend;
  PrinterChannel printer;
  Console con;
  Catalogue catalogue;
  FakeTopology ps;

  // Characters of the screen from (x, y) on, `n` of them (plain ASCII cells).
  std::string text_at(int x, int y, int n) const {
    std::string s;
    for (int i = 0; i < n; ++i) s += static_cast<char>(con.screen.at(x + i, y).ch);
    return s;
  }
  bool screen_has(const std::string& text) const {
    for (int r = 1; r <= con.rows; ++r)
      if (con.screen.row_utf8(r).find(text) != std::string::npos) return true;
    return false;
  }
};

}  // namespace av::test::core
