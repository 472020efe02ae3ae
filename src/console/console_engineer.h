#pragma once
#include <string>
#include <vector>

#include "console/console.h"
#include "converters/engineer.h"

namespace av {

// The interactive program's side of the design dialogue: every question,
// notice, box and list of a design on the console's text screen.
class ConsoleEngineer final : public Engineer {
 public:
  explicit ConsoleEngineer(Console& con) : con_(con) {}

  void press_any_key(std::string_view text) override {
    if (!text.empty()) shown_.emplace_back(text);
    con_.press_any_key(text);
  }
  void show_message(std::string_view text) override { con_.show_message(text); }
  // The console asks every decision by its question.
  bool ask_yes_no(Decision, std::string_view prompt) override { return con_.ask_yes_no(prompt); }
  char ask_choice(Decision, std::string_view prompt, std::string_view letters) override {
    return con_.ask_choice(prompt, letters);
  }
  double read_number(Decision, std::string_view prompt) override {
    return con_.read_number(prompt);
  }
  double read_plain_number(Decision, std::string_view prompt) override {
    return con_.read_plain_number(prompt);
  }
  void text_box(const std::vector<std::string>& lines) override;
  bool edit_list(ParamList& list) override;
  void show_list(const ParamList& list) override;
  void show_header(std::string_view topology_name) override;
  void show_results(ResultBox box, const ResultLine& top, const ResultLine& bottom) override;
  bool cancel_requested() override;
  bool high_voltage_enabled() const override { return con_.high_voltage_enabled; }
  ColumnLayout column_layout() const override;

  // What the design told the engineer since the last forget_shown(): the
  // notices with a text and the boxes, each box's lines joined by a blank
  // (as the design report lists them).
  const std::vector<std::string>& shown() const { return shown_; }
  void forget_shown() { shown_.clear(); }

 private:
  Console& con_;
  std::vector<std::string> shown_;
};

}  // namespace av
