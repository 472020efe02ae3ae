#pragma once
// The design dialogue of a batch run: every question answered from the
// command line, every notice and box kept. A design that would send the
// engineer back to its inputs, or a number that the program asks for again
// because it refused the answer, ends the design as refused.
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

#include "converters/power_supply.h"
#include "converters/table_engineer.h"

namespace av::batch {

// Thrown out of the design when it cannot go on with the answers given: the
// design was refused, for the reasons the program gave.
struct DesignRefused {
  std::vector<std::string> reasons;
};

// Thrown when a value of the command line is one the input column refuses
// (a negative input voltage, a letter where a number goes).
struct InputRefused {
  std::string input;   // the input's name in the column ("Ilmax")
  std::string reason;  // "Ilmax=-1: This value must be > 0"
};

class BatchEngineer final : public Engineer {
 public:
  BatchEngineer();

  // The answers, in the dialogue's terms: list edits by item name, and the
  // answers by the exact prompt of each question.
  TableEngineer table;

  // The design whose thermal dialogue asks for a heat sink or copper area:
  // without a figure of the engineer's, the answer is the weakest cooling
  // the design needs, which the dialogue has just worked out.
  void attach(const power_supply* design) { design_ = design; }
  // The design's input list: a second edit of it means the design went back
  // to its inputs.
  void expect_inputs(const ParamList* inputs) {
    inputs_ = inputs;
    input_edits_ = 0;
  }
  // The heat sink (C/W) or copper area (square inches) as typed; empty for
  // the default.
  std::string thermal_figure;

  // Texts of the notices (press_any_key with a text) and of the boxes, each
  // box's lines joined by a blank, in order since `mark`.
  std::vector<std::string> shown_since(std::size_t mark) const;
  std::size_t mark() const { return table.events.size(); }

  void press_any_key(std::string_view text) override { table.press_any_key(text); }
  void show_message(std::string_view text) override { table.show_message(text); }
  bool ask_yes_no(std::string_view prompt) override;
  char ask_choice(std::string_view prompt, std::string_view letters) override;
  double read_number(std::string_view prompt) override;
  double read_plain_number(std::string_view prompt) override;
  void text_box(const std::vector<std::string>& lines) override { table.text_box(lines); }
  bool edit_list(ParamList& list) override;
  void show_list(const ParamList&) override {}
  void show_header(std::string_view) override {}
  void show_results(ResultBox box, const ResultLine& top, const ResultLine& bottom) override {
    table.show_results(box, top, bottom);
  }
  bool cancel_requested() override { return false; }
  bool high_voltage_enabled() const override { return table.high_voltage; }
  ColumnLayout column_layout() const override { return table.column_layout(); }

 private:
  [[noreturn]] void refuse(std::size_t since);
  // Before a number is read: a second time means the first answer was
  // refused.
  void number_asked(std::string_view prompt);

  const power_supply* design_ = nullptr;
  const ParamList* inputs_ = nullptr;
  int input_edits_ = 0;
  std::size_t inputs_mark_ = 0;
  std::set<std::string, std::less<>> numbers_asked_;
};

}  // namespace av::batch
