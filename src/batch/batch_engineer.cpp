#include "batch/batch_engineer.h"

#include <cstdio>

#include "base/numbers.h"

namespace av::batch {

namespace {

constexpr const char* kSinkPrompt = "Thermal resistance of heat sink (in C/W)? ";
constexpr const char* kAreaPrompt = "What is the copper area in square inches? ";

// A real as a text that reads back as the same real.
std::string exact_text(double x) {
  char buf[40];
  std::snprintf(buf, sizeof buf, "%.17g", x);
  return buf;
}

// The item and, for "PART.PROPERTY", the property value an edit names;
// nullptr with the reason when there is none.
Value* edited_value(ParamList& list, const std::string& name, std::string& reason) {
  const std::size_t dot = name.find('.');
  Param* item = list.find(name.substr(0, dot));
  if (!item) {
    reason = "there is no " + name.substr(0, dot) + " in this design";
    return nullptr;
  }
  if (dot == std::string::npos) {
    if (!item->value) reason = item->name + " has no value to edit";
    return item->value.get();
  }
  auto* part = dynamic_cast<ComponentParam*>(item);
  if (part)
    for (ValueProperty& p : part->value_properties)
      if (p.name == name.substr(dot + 1)) return p.value.get();
  reason = item->name + " has no property " + name.substr(dot + 1);
  return nullptr;
}

// Why the editor would refuse `text` for `value`, or empty when it takes it.
std::string refusal_of(const Value& value, const std::string& text) {
  if (const auto* real = dynamic_cast<const RealValue*>(&value)) {
    if (const char* r = check_refusal(real->check, parse_number(text))) return r;
    return {};
  }
  if (const auto* choice = dynamic_cast<const BooleanValue*>(&value)) {
    const char c = text.empty() ? 0 : static_cast<char>(text[0] & ~0x20);
    if (text.size() != 1 || choice->letters.find(c) == std::string::npos)
      return "takes " + std::string(1, choice->letters[0]) + " or " +
             std::string(1, choice->letters[1]);
  }
  return {};
}

}  // namespace

BatchEngineer::BatchEngineer() = default;

std::vector<std::string> BatchEngineer::shown_since(std::size_t since) const {
  std::vector<std::string> out;
  for (std::size_t i = since; i < table.events.size(); ++i) {
    const TableEngineer::Event& e = table.events[i];
    if (e.kind != TableEngineer::Event::Kind::Notice && e.kind != TableEngineer::Event::Kind::Box)
      continue;
    if (e.text.empty()) continue;
    std::string text = e.text;
    for (char& c : text)
      if (c == '\n') c = ' ';
    out.push_back(text);
  }
  return out;
}

void BatchEngineer::refuse(std::size_t since) {
  DesignRefused r{shown_since(since)};
  if (r.reasons.empty()) r.reasons.push_back("The design went back to its inputs.");
  throw r;
}

bool BatchEngineer::ask_yes_no(std::string_view prompt) {
  if (prompt == "Will a heatsink be used?")
    table.standing_answers[std::string(prompt)] = thermal_figure.empty() ? "N" : "Y";
  return table.ask_yes_no(prompt);
}

char BatchEngineer::ask_choice(std::string_view prompt, std::string_view letters) {
  return table.ask_choice(prompt, letters);
}

void BatchEngineer::number_asked(std::string_view prompt) {
  // A number asked for again was refused: the notice between says why.
  if (numbers_asked_.count(prompt)) {
    std::size_t since = table.events.size();
    while (since > 0 && !(table.events[since - 1].kind == TableEngineer::Event::Kind::Number &&
                          table.events[since - 1].text == prompt))
      --since;
    refuse(since);
  }
  numbers_asked_.emplace(prompt);
}

double BatchEngineer::read_number(std::string_view prompt) {
  number_asked(prompt);
  if ((prompt == kSinkPrompt || prompt == kAreaPrompt) && design_) {
    std::string answer = thermal_figure;
    if (answer.empty())
      answer = exact_text(prompt == kSinkPrompt ? design_->sink_ra : design_->copper_area);
    table.standing_answers[std::string(prompt)] = answer;
  }
  return table.read_number(prompt);
}

double BatchEngineer::read_plain_number(std::string_view prompt) {
  number_asked(prompt);
  return table.read_plain_number(prompt);
}

bool BatchEngineer::edit_list(ParamList& list) {
  const bool inputs = &list == inputs_;
  if (inputs) {
    if (++input_edits_ > 1) refuse(inputs_mark_);
    inputs_mark_ = mark();
  }
  // Every edit is tried on the list first, so that a value the editor
  // refuses is told with the name it was given for.
  if (!table.list_edits.empty()) {
    for (const auto& [name, text] : table.list_edits.front()) {
      std::string reason;
      const Value* value = edited_value(list, name, reason);
      if (value) {
        reason = refusal_of(*value, text);
        if (reason.empty()) continue;
        reason = name + "=" + text + ": " + reason;
      }
      if (inputs) throw InputRefused{name, reason};
      throw DesignRefused{{reason}};
    }
  }
  return table.edit_list(list);
}

}  // namespace av::batch
