#include <cstdio>
#include <map>

#include "base/numbers.h"
#include "converters/design_work.h"
#include "converters/registry.h"
#include "converters/table_engineer.h"

namespace av {

namespace {

// The design cannot go on with the choices given; thrown out of the
// converter's dialogue by ChoiceEngineer and caught by the design call, so
// that a converter's loop that would ask again ends instead.
struct Stop {
  Refusal refusal;
};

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

// One requirement as the input column takes it: a number, or the letter of
// a choice.
struct InputValue {
  std::string row;
  double number = 0;
  char letter = 0;
};

// The requirements as values of the input column, by row, in the column's
// order of typing.
std::vector<InputValue> input_values(const Requirements& r) {
  std::vector<InputValue> e;
  e.reserve(4 + 5 * r.outputs.size());
  auto put = [&e](const std::string& name, const std::optional<double>& v) {
    if (v) e.push_back({name, *v, 0});
  };
  put("Vinmin", r.vinmin);
  put("Vinmax", r.vinmax);
  put("Tamax", r.tamax);
  put("Tamin", r.tamin);
  const bool numbered = topology_entry(r.topology).numbered_outputs;
  for (std::size_t i = 0; i < r.outputs.size(); ++i) {
    const OutputRequirement& o = r.outputs[i];
    const std::string n = numbered ? std::to_string(i + 1) : "";
    put("Vout" + n, o.vout);
    put("Ilmax" + n, o.iout);
    put("Ilmin" + n, o.iout_min);
    if (o.fast_diode) e.push_back({"Diode" + n, 0, *o.fast_diode ? 'F' : 'S'});
    put("Vripple" + n, o.vripple);
  }
  return e;
}

}  // namespace

// The engineer of a design call: every decision answered from the choices
// by its identifier, every notice and box kept in order. A design that goes
// back to its inputs, or a number asked for again because the answer was
// refused, stops the design as refused.
class ChoiceEngineer final : public Engineer {
 public:
  explicit ChoiceEngineer(bool high_voltage) : high_voltage_(high_voltage) {}

  // Applies the engineer's part edits; made only for a design that has some.
  std::unique_ptr<TableEngineer> table;
  DesignChoices choices;
  const power_supply* design = nullptr;

  // The inputs' edit that the requirements make (the design never goes
  // back to its inputs: back_to_inputs says no).
  void expect_inputs(const ParamList* inputs, std::vector<InputValue> edit) {
    inputs_ = inputs;
    input_edit_ = std::move(edit);
  }
  // The engineer's edit of the component column.
  void expect_parts(TableEngineer::ListEdit edit) { part_edit_ = std::move(edit); }

  // What the design showed from position `since` of the record on.
  std::vector<Shown> shown_since(std::size_t since) const {
    return std::vector<Shown>(shown_.begin() + static_cast<std::ptrdiff_t>(since), shown_.end());
  }

  // Only the notices and boxes are kept: the answers are the choices', and
  // the results are the design's values.
  void press_any_key(std::string_view text) override {
    if (!text.empty()) shown_.push_back({false, {std::string(text)}});
  }
  void show_message(std::string_view) override {}
  void text_box(const std::vector<std::string>& lines) override { shown_.push_back({true, lines}); }
  void show_list(const ParamList&) override {}
  void show_header(std::string_view) override {}
  void show_results(ResultBox, const ResultLine&, const ResultLine&) override {}
  bool cancel_requested() override { return false; }
  bool high_voltage_enabled() const override { return high_voltage_; }
  // A refused design ends, for the reasons shown since its inputs were
  // typed.
  bool back_to_inputs() override { return false; }
  Refusal refusal_at(DesignStep step) const { return refusal_since(inputs_mark_, step); }
  ColumnLayout column_layout() const override { return {}; }

  bool ask_yes_no(Decision d, std::string_view) override {
    bool yes = false;
    switch (d) {
      case Decision::StandardInductor:
        yes = choices.inductor == InductorChoice::Standard;
        break;
      case Decision::ModifyInputs:
        yes = choices.modify_inputs;
        break;
      case Decision::CustomTransformer:
        yes = choices.transformer != TransformerChoice::Standard;
        break;
      case Decision::AutoTransformer:
        yes = choices.transformer != TransformerChoice::Own;
        break;
      case Decision::HeatSinkUsed:
        yes = choices.thermal && choices.thermal->cooling;
        break;
      default:  // another package after an infeasible one: no
        break;
    }
    return yes;
  }

  char ask_choice(Decision d, std::string_view, std::string_view letters) override {
    char c = letters.empty() ? 0 : letters[0];
    switch (d) {
      case Decision::InductanceOrRipple:
        c = choices.inductor == InductorChoice::Ripple ? 'I' : 'L';
        break;
      case Decision::TransformerMode:
        c = choices.transformer == TransformerChoice::Discontinuous ? 'D' : 'C';
        break;
      case Decision::Package:
        if (choices.thermal) c = choices.thermal->package;
        break;
      case Decision::CopperWeight:
        if (choices.thermal) c = choices.thermal->copper_weight;
        break;
      default:
        break;
    }
    if (letters.find(c) == std::string_view::npos) c = letters.empty() ? 0 : letters[0];
    return c;
  }

  double read_number(Decision d, std::string_view) override {
    asked(d);
    double x = 0;
    switch (d) {
      case Decision::Inductance:
      case Decision::RippleCurrent:
        x = choices.inductor_value;
        break;
      case Decision::PrimaryInductance:
        x = choices.lp;
        break;
      case Decision::TurnsRatio:
        x = choices.n1;
        break;
      case Decision::LeakageInductance:
        x = choices.leakage_h;
        break;
      case Decision::HeatSinkResistance:
      case Decision::CopperArea:
        // Without a figure of the engineer's, the weakest cooling the
        // design needs, which the thermal check has just worked out.
        if (choices.thermal && choices.thermal->cooling)
          x = *choices.thermal->cooling;
        else if (design)
          x = d == Decision::HeatSinkResistance ? design->sink_ra : design->copper_area;
        break;
      default:
        break;
    }
    return x;
  }

  double read_plain_number(Decision d, std::string_view) override {
    asked(d);
    const double x = d == Decision::LeakagePercent ? choices.leakage_percent : 0;
    return x;
  }

  bool edit_list(ParamList& list) override {
    if (&list == inputs_) {
      inputs_mark_ = shown_.size();
      return set_inputs(list);
    }
    // Every edit is tried on the list first, so that a value the editor
    // refuses is told with the name it was given for.
    for (const auto& [name, text] : part_edit_) {
      std::string reason;
      const Value* value = edited_value(list, name, reason);
      if (value) {
        reason = refusal_of(*value, text);
        if (reason.empty()) continue;
        reason = name + "=" + text + ": " + reason;
      }
      Refusal r;
      r.step = DesignStep::Components;
      r.reasons.push_back(reason);
      throw Stop{std::move(r)};
    }
    if (!table) table = std::make_unique<TableEngineer>();
    table->list_edits.push_back(part_edit_);
    return table->edit_list(list);
  }

 private:
  // The refusal for what was shown from position `since` of the record on.
  Refusal refusal_since(std::size_t since, DesignStep step) const {
    Refusal r;
    r.step = step;
    r.reasons = shown_texts(shown_since(since));
    if (r.reasons.empty()) r.reasons.push_back("The design went back to its inputs.");
    return r;
  }
  [[noreturn]] void refuse(std::size_t since, DesignStep step) {
    throw Stop{refusal_since(since, step)};
  }
  // Before a number is read: a second time means the first answer was
  // refused, and the notice between says why.
  void asked(Decision d) {
    if (const auto it = numbers_asked_.find(d); it != numbers_asked_.end())
      refuse(it->second, design ? design->step : DesignStep::Inputs);
    numbers_asked_.emplace(d, shown_.size());
  }

  // The requirements typed into the input column; a value the column
  // refuses stops the design.
  bool set_inputs(ParamList& list) {
    for (const auto& p : list.items()) p->changed = false;
    for (const InputValue& v : input_edit_) {
      std::string reason;
      Value* value = edited_value(list, v.row, reason);
      auto* real = dynamic_cast<RealValue*>(value);
      auto* choice = dynamic_cast<BooleanValue*>(value);
      bool value_refused = false;
      if (real && !v.letter) {
        if (const char* why = check_refusal(real->check, v.number)) {
          reason = why;
          value_refused = true;
        }
      } else if (choice && v.letter) {
        if (choice->letters.find(v.letter) == std::string::npos) {
          reason = "takes " + std::string(1, choice->letters[0]) + " or " +
                   std::string(1, choice->letters[1]);
          value_refused = true;
        }
      } else if (value) {
        reason = v.row + " does not take this kind of value";
      }
      if (!reason.empty()) {
        Refusal r;
        r.step = DesignStep::Inputs;
        r.input = v.row;
        r.input_value_refused = value_refused;
        r.reasons.push_back(reason);
        throw Stop{std::move(r)};
      }
    }
    bool accepted = false;
    for (const InputValue& v : input_edit_) {
      Param* item = list.find(v.row);
      if (v.letter)
        static_cast<BooleanValue*>(item->value.get())->choose(static_cast<unsigned char>(v.letter));
      else
        static_cast<RealValue*>(item->value.get())->value = v.number;
      item->changed = true;
      accepted = true;
    }
    return accepted;
  }

  const ParamList* inputs_ = nullptr;
  std::size_t inputs_mark_ = 0;
  std::vector<InputValue> input_edit_;
  TableEngineer::ListEdit part_edit_;
  // Where the record stood when each number was asked.
  std::map<Decision, std::size_t> numbers_asked_;
  std::vector<Shown> shown_;
  bool high_voltage_;
};

DesignWork::DesignWork(PartSource parts, bool high_voltage)
    : engineer_(std::make_unique<ChoiceEngineer>(high_voltage)) {
  catalogue_ = parts.kept ? std::make_unique<Catalogue>(*parts.kept, *engineer_)
                          : std::make_unique<Catalogue>(DataPath(), *engineer_);
}

DesignWork::~DesignWork() = default;

Engineer& DesignWork::engineer() { return *engineer_; }

std::vector<Shown> DesignWork::shown() const { return engineer_->shown_since(0); }

std::vector<std::string> shown_texts(const std::vector<Shown>& shown) {
  std::vector<std::string> out;
  for (const Shown& s : shown) {
    std::string text;
    for (std::size_t i = 0; i < s.lines.size(); ++i) text += (i ? " " : "") + s.lines[i];
    if (!text.empty()) out.push_back(text);
  }
  return out;
}

DesignOutcome::DesignOutcome() = default;
DesignOutcome::DesignOutcome(DesignOutcome&&) noexcept = default;
DesignOutcome& DesignOutcome::operator=(DesignOutcome&&) noexcept = default;
DesignOutcome::~DesignOutcome() = default;
const power_supply* DesignOutcome::converter() const { return work ? work->converter() : nullptr; }
power_supply* DesignOutcome::converter() { return work ? work->converter() : nullptr; }

namespace {

// The component review of the main loop: the parts afresh when they must be
// picked, the engineer's edits with what follows from them, the loop check,
// the thermal check.
void review(DesignWork& work, ChoiceEngineer& e, const DesignChoices& c, bool select_needed) {
  power_supply& d = *work.converter();
  d.step = DesignStep::Components;
  if (select_needed) {
    e.show_message("Please wait while components are selected.");
    d.select_components();
  }
  if (!c.part_edits.empty()) {
    TableEngineer::ListEdit edit;
    for (const PartEdit& p : c.part_edits) edit.emplace_back(p.item, p.text);
    e.expect_parts(std::move(edit));
    if (e.edit_list(*d.components)) d.edit_components();
  }
  d.step = DesignStep::Stability;
  d.check_stability();
  work.stability_checked = true;
  if (c.thermal) {
    d.step = DesignStep::Thermal;
    d.thermal_dialog();
    work.thermal_checked = true;
  }
}

// The outcome of a design that ran, or stopped with `refusal`.
DesignOutcome finish(std::unique_ptr<DesignWork> work, std::optional<Refusal> refusal) {
  DesignOutcome o;
  if (refusal)
    o.refusal = std::move(refusal);
  else
    o.design = design_value(*work->converter(), work->thermal_checked, work->shown());
  o.work = std::move(work);
  return o;
}

}  // namespace

DesignOutcome design_supply(const Requirements& r, const DesignChoices& c, PartSource parts) {
  auto work = std::make_unique<DesignWork>(parts, r.high_voltage);
  ChoiceEngineer& e = *work->engineer_;
  e.choices = c;
  const int outputs = static_cast<int>(r.outputs.size());
  work->adopt(make_converter(r.topology, outputs, e, *work->catalogue_));
  if (!work->converter()) {
    Refusal refusal;
    refusal.reasons.push_back(std::string("The ") + topology_entry(r.topology).option_name +
                              " converter cannot be made with these outputs.");
    return finish(std::move(work), std::move(refusal));
  }
  power_supply& d = *work->converter();
  e.design = &d;
  try {
    d.show_header();
    e.expect_inputs(d.inputs.get(), input_values(r));
    if (!d.design()) return finish(std::move(work), e.refusal_at(d.step));
    review(*work, e, c, true);
  } catch (Stop& stop) {
    return finish(std::move(work), std::move(stop.refusal));
  }
  return finish(std::move(work), std::nullopt);
}

DesignOutcome review_recalled(std::unique_ptr<DesignWork> work,
                              std::unique_ptr<power_supply> recalled, const Requirements& r,
                              bool redesign, const DesignChoices& c) {
  ChoiceEngineer& e = *work->engineer_;
  e.choices = c;
  work->adopt(std::move(recalled));
  work->recalled = true;
  power_supply& d = *work->converter();
  e.design = &d;
  try {
    // "Change this design?": yes when anything is asked of it; "Change
    // input parameters?": yes when an input is given.
    if (redesign) {
      e.expect_inputs(d.inputs.get(), input_values(r));
      if (!d.design()) return finish(std::move(work), e.refusal_at(d.step));
      review(*work, e, c, true);
    } else if (!c.part_edits.empty() || c.thermal) {
      review(*work, e, c, false);
    }
  } catch (Stop& stop) {
    return finish(std::move(work), std::move(stop.refusal));
  }
  return finish(std::move(work), std::nullopt);
}

}  // namespace av
