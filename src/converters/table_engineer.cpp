#include "converters/table_engineer.h"

#include <cstdio>
#include <cstdlib>

#include "base/numbers.h"

namespace av {

namespace {

// A dialogue that keeps asking once its answers have run out is looping on
// a default that it refuses; past this many unanswered questions the run
// cannot be meaningful.
constexpr std::size_t kMaxUnanswered = 1000;

char upper(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

}  // namespace

std::vector<std::string> TableEngineer::notices() const {
  std::vector<std::string> out;
  for (const Event& e : events)
    if (e.kind == Event::Kind::Notice) out.push_back(e.text);
  return out;
}

bool TableEngineer::next_answer(Decision decision, std::string_view prompt, std::string& answer) {
  if (!answers.empty()) {
    answer = answers.front();
    answers.pop_front();
    return true;
  }
  if (auto it = decisions.find(decision); it != decisions.end()) {
    answer = it->second;
    return true;
  }
  if (auto it = standing_answers.find(prompt); it != standing_answers.end()) {
    answer = it->second;
    return true;
  }
  unanswered.emplace_back(prompt);
  if (unanswered.size() > kMaxUnanswered) {
    std::fprintf(stderr, "ampervale: no answer to \"%.*s\", asked again and again\n",
                 static_cast<int>(prompt.size()), prompt.data());
    std::abort();
  }
  return false;
}

void TableEngineer::press_any_key(std::string_view text) {
  events.push_back({Event::Kind::Notice, std::string(text), ""});
}

void TableEngineer::show_message(std::string_view text) {
  events.push_back({Event::Kind::Message, std::string(text), ""});
}

bool TableEngineer::ask_yes_no(Decision decision, std::string_view prompt) {
  std::string answer;
  bool yes = false;
  if (next_answer(decision, prompt, answer)) {
    const char a = answer.empty() ? 0 : upper(answer[0]);
    yes = a == 'Y';
    if (a != 'Y' && a != 'N') unanswered.push_back(std::string(prompt) + " <- " + answer);
  }
  events.push_back({Event::Kind::YesNo, std::string(prompt), yes ? "Y" : "N"});
  return yes;
}

char TableEngineer::ask_choice(Decision decision, std::string_view prompt,
                               std::string_view letters) {
  std::string answer;
  char choice = letters.empty() ? 0 : letters[0];
  if (next_answer(decision, prompt, answer)) {
    if (!answer.empty() && letters.find(upper(answer[0])) != std::string_view::npos)
      choice = upper(answer[0]);
    else
      unanswered.push_back(std::string(prompt) + " <- " + answer);
  }
  events.push_back({Event::Kind::Choice, std::string(prompt), std::string(1, choice)});
  return choice;
}

double TableEngineer::read_number(Decision decision, std::string_view prompt) {
  std::string answer;
  if (!next_answer(decision, prompt, answer)) answer = "0";
  events.push_back({Event::Kind::Number, std::string(prompt), answer});
  return parse_number(answer);
}

double TableEngineer::read_plain_number(Decision decision, std::string_view prompt) {
  std::string answer;
  if (!next_answer(decision, prompt, answer)) answer = "0";
  events.push_back({Event::Kind::Number, std::string(prompt), answer});
  return plain_number_value(answer);
}

double plain_number_value(std::string_view text) {
  std::string typed;
  for (const char c : text) {
    const bool digit = c >= '0' && c <= '9';
    const bool point = c == '.' && typed.find('.') == std::string::npos;
    const bool minus = c == '-' && typed.empty();
    if (digit || point || minus) typed += c;
  }
  return parse_number(typed);
}

void TableEngineer::text_box(const std::vector<std::string>& lines) {
  std::string text;
  for (const std::string& line : lines) {
    if (!text.empty()) text += '\n';
    text += line;
  }
  events.push_back({Event::Kind::Box, text, ""});
}

bool TableEngineer::set_item(ParamList& list, const std::string& name, const std::string& text) {
  // "Part.Property" names a value property of a part.
  const std::size_t dot = name.find('.');
  Param* item = list.find(name.substr(0, dot));
  if (!item) {
    unanswered.push_back("no item " + name);
    return false;
  }
  Value* value = item->value.get();
  auto* part = dynamic_cast<ComponentParam*>(item);
  if (dot != std::string::npos) {
    value = nullptr;
    if (part)
      for (ValueProperty& p : part->value_properties)
        if (p.name == name.substr(dot + 1)) value = p.value.get();
  }
  bool accepted = false;
  if (auto* real = dynamic_cast<RealValue*>(value)) {
    const double v = parse_number(text);
    if (const char* refusal = check_refusal(real->check, v)) {
      press_any_key(refusal);
    } else {
      real->value = v;
      accepted = true;
    }
  } else if (auto* choice = dynamic_cast<BooleanValue*>(value)) {
    accepted = !text.empty() && choice->choose(static_cast<unsigned char>(text[0]));
  }
  if (!accepted) return false;
  if (dot == std::string::npos)
    item->changed = true;
  else
    part->props_changed = true;
  return true;
}

bool TableEngineer::edit_list(ParamList& list) {
  const bool parts = dynamic_cast<ComponentList*>(&list) != nullptr;
  for (const auto& p : list.items()) {
    p->changed = false;
    if (auto* cp = dynamic_cast<ComponentParam*>(p.get())) cp->props_changed = false;
  }
  if (list_edits.empty()) {
    events.push_back({Event::Kind::ListEdit, list.prompt.str(), ""});
    return false;
  }
  const ListEdit edit = list_edits.front();
  list_edits.pop_front();
  bool result = false;
  std::string record;
  for (const auto& [name, text] : edit) {
    if (set_item(list, name, text)) result = true;
    if (!record.empty()) record += ' ';
    record += name + "=" + text;
  }
  events.push_back({Event::Kind::ListEdit, list.prompt.str(), record});
  if (parts && result) {
    // A part edited by hand is no longer the catalogue part it was.
    for (const auto& p : list.items()) {
      auto* cp = dynamic_cast<ComponentParam*>(p.get());
      if (cp && (cp->changed || cp->props_changed)) clear_text_properties(*cp);
    }
  }
  return result;
}

void TableEngineer::show_results(ResultBox box, const ResultLine& top, const ResultLine& bottom) {
  events.push_back({Event::Kind::Results,
                    std::string(top.label) + " " + eng_text(top.value) + top.unit + "\n" +
                        bottom.label + " " + eng_text(bottom.value) + bottom.unit,
                    box == ResultBox::Stability ? "Stability" : "Thermal"});
}

bool TableEngineer::cancel_requested() {
  if (cancels.empty()) return false;
  const bool stop = cancels.front();
  cancels.pop_front();
  return stop;
}

}  // namespace av
