#pragma once
// The design dialogue without a screen: answers come from a table, and
// every question, notice and box is kept in a record. Tests use it to drive
// a design step by step; batch runs take their answers from the command line.
#include <deque>
#include <map>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "converters/engineer.h"

namespace av {

// A number typed where the console takes a plain number: only digits, one
// point and a leading minus reach the number ("2%" is 2).
double plain_number_value(std::string_view text);

class TableEngineer final : public Engineer {
 public:
  // What happened, in order. `text` is the prompt, the notice or the box's
  // lines joined by '\n'; `answer` the answer given ("Y", "N", a letter, the
  // number's text, or "" for a notice), for a result box which one it was
  // ("Stability" or "Thermal").
  struct Event {
    enum class Kind { Notice, Message, YesNo, Choice, Number, Box, ListEdit, Results };
    Kind kind;
    std::string text;
    std::string answer;
  };
  // One edit of a list: item names with their new value as typed ("100u",
  // "F"); "Cout.ESR" names a value property of the part Cout.
  using ListEdit = std::vector<std::pair<std::string, std::string>>;

  explicit TableEngineer(ColumnLayout layout = {}) : layout_(layout) {}

  // Answers in the order the questions come: "Y"/"N" for yes/no questions,
  // a letter for a choice, a number (with an engineering prefix) for a
  // number entry.
  std::deque<std::string> answers;
  // Answers by exact prompt, used when `answers` is empty: the same answer
  // every time that question comes.
  std::map<std::string, std::string, std::less<>> standing_answers;
  // Answers by decision, used when `answers` is empty: the same answer every
  // time that decision comes, whatever its question's wording.
  std::map<Decision, std::string> decisions;
  // Edits of lists, one per edit_list call; a call with none left changes
  // nothing.
  std::deque<ListEdit> list_edits;
  // Answers to "stop printing?", one per item printed; none left: go on.
  std::deque<bool> cancels;
  bool high_voltage = false;

  std::vector<Event> events;
  // Questions that found no answer, or an answer they do not take (and got
  // N, the first letter, or 0).
  std::vector<std::string> unanswered;

  // The texts of every notice (press_any_key) so far, in order.
  std::vector<std::string> notices() const;
  // Removes what the record holds so far.
  void clear_record() {
    events.clear();
    unanswered.clear();
  }

  void press_any_key(std::string_view text) override;
  void show_message(std::string_view text) override;
  bool ask_yes_no(Decision decision, std::string_view prompt) override;
  char ask_choice(Decision decision, std::string_view prompt, std::string_view letters) override;
  double read_number(Decision decision, std::string_view prompt) override;
  // As the console takes it: the letters of an answer are not typed.
  double read_plain_number(Decision decision, std::string_view prompt) override;
  void text_box(const std::vector<std::string>& lines) override;
  bool edit_list(ParamList& list) override;
  void show_list(const ParamList&) override {}
  void show_header(std::string_view) override {}
  void show_results(ResultBox box, const ResultLine& top, const ResultLine& bottom) override;
  bool cancel_requested() override;
  bool high_voltage_enabled() const override { return high_voltage; }
  ColumnLayout column_layout() const override { return layout_; }

 private:
  // The next answer to `prompt`, or false when there is none.
  bool next_answer(Decision decision, std::string_view prompt, std::string& answer);
  // A typed value for one item; false when the item refused it.
  bool set_item(ParamList& list, const std::string& name, const std::string& text);

  ColumnLayout layout_;
};

}  // namespace av
