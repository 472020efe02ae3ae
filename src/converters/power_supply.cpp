#include "converters/power_supply.h"

#include <array>
#include <string_view>

namespace av {

namespace {

// The pieces of a chip name, indexed by the chip, package and suffix codes;
// writing a name and reading one back use the same tables.
constexpr std::array<const char*, 6> kChipNumbers = {"VR6605", "VR4410", "VR6610",
                                                     "VR6630", "VR4430", "VR6650"};
constexpr std::array<const char*, 4> kPackageLetters = {"K", "T", "N", "M"};
constexpr std::array<const char*, 4> kSuffixes = {"-5", "-12", "-15", "-ADJ"};

// Whether `code` names a piece of `table`.
template <std::size_t N>
bool has_code(const std::array<const char*, N>& table, int code) {
  return code >= 0 && static_cast<std::size_t>(code) < table.size();
}

// The code whose piece is `text`, or -1.
template <std::size_t N>
int code_of(const std::array<const char*, N>& table, std::string_view text) {
  for (std::size_t i = 0; i < N; ++i)
    if (text == table[i]) return static_cast<int>(i);
  return -1;
}

}  // namespace

power_supply::power_supply(Engineer& engineer_, Catalogue& catalogue_)
    : engineer(engineer_), catalogue(catalogue_) {
  const ColumnLayout layout = engineer.column_layout();
  inputs = std::make_unique<ParamList>(2, 27, 5, layout.rows - 2, layout.inputs, kInputPrompt);
  Param* vinmin_param =
      inputs->add("Vinmin", std::make_unique<RealValue>(0, "V", appfunction::af_pos),
                  "Minimum input voltage for this supply");
  Param* vinmax_param =
      inputs->add("Vinmax", std::make_unique<RealValue>(0, "V", appfunction::af_pos),
                  "Maximum input voltage for this supply");
  Param* tamax_param =
      inputs->add("Tamax", std::make_unique<RealValue>(0, "C", appfunction::af_true),
                  "Maximum ambient temperature for operating environment");
  Param* tamin_param =
      inputs->add("Tamin", std::make_unique<RealValue>(0, "C", appfunction::af_true),
                  "Minimum ambient temperature for operating environment");
  // The cursor walks the common inputs in this order; the topology's own
  // inputs are added after Tamin and continue the chain.
  vinmin_param->down = vinmax_param;
  vinmax_param->down = tamax_param;
  tamax_param->down = tamin_param;
  tamin_param->up = tamax_param;
  tamax_param->up = vinmax_param;
  vinmax_param->up = vinmin_param;

  new_result_lists();
  regulator_part.reset();
  hv_option = 0;
}

void power_supply::new_result_lists() {
  const ColumnLayout layout = engineer.column_layout();
  const int bottom = layout.rows - 2;
  components =
      std::make_unique<ComponentList>(54, 79, 5, bottom, layout.components, kComponentPrompt);
  limits = std::make_unique<ParamList>(28, 53, 5, bottom, layout.limits, kInputPrompt);
  misc = std::make_unique<ParamList>(28, 53, 5, bottom, layout.limits, kInputPrompt);
}

bool power_supply::design() {
  for (;;) {
    // Every pass starts from empty result columns; the inputs keep what the
    // engineer typed so a rejected design can be corrected.
    new_result_lists();
    engineer.show_list(*limits);
    engineer.show_list(*components);
    step = DesignStep::Inputs;
    for (;;) {
      edit_inputs();
      if (check_inputs()) break;
      if (!engineer.back_to_inputs()) return false;
    }
    // Each rejecting step has shown its own message.
    step = DesignStep::Magnetics;
    bool passed = design_magnetics();
    if (passed) {
      step = DesignStep::Switch;
      passed = check_switch();
    }
    if (passed) {
      step = DesignStep::Operation;
      passed = check_operation();
    }
    if (passed) break;
    if (!engineer.back_to_inputs()) {
      // The result columns as the dialogue shows them back at the inputs.
      new_result_lists();
      return false;
    }
  }
  step = DesignStep::Components;
  choose_comp();
  return true;
}

bool power_supply::common_input_checks() {
  bool ok = true;
  if (at_least(vinmin, vinmax)) {
    engineer.press_any_key("Vinmin must be < Vinmax");
    ok = false;
  }
  if (above(tamin, tamax)) {
    engineer.press_any_key("Tamin must be <= Tamax");
    ok = false;
  }
  if (below(tamin, -55)) {
    engineer.press_any_key("Tamin must be > -55C");
    ok = false;
  }
  if (above(tamax, 150)) {
    engineer.press_any_key("Tamax must be < 150 C");
    ok = false;
  }
  // Notices only: below -40 C or above 125 C only the military chips are
  // rated, and below 0 C capacitor ESR rises.
  if ((tamin >= -55 && tamin < -40) || (tamax > 125 && tamax <= 150))
    engineer.press_any_key("Note that the military temp range part is required.");
  if (tamin >= -55 && tamin < 0) {
    engineer.text_box({"WARNING: At ambient temperatures below 0degC, the ESR of some",
                       "capacitor types may increase substantially, reducing the",
                       "stability of the regulator.  Please consult the capacitor",
                       "manufacturer's datasheet to ensure the Limit Values will be",
                       "met over the full temperature range.  More information is",
                       "available in the file README.DOC, section 4.4.1."});
    engineer.press_any_key("");
    show_lists();
  }
  return ok;
}

std::string power_supply::get_chip_name() const {
  std::string name;
  if (has_code(kChipNumbers, chip))
    name += kChipNumbers[chip];
  else
    engineer.press_any_key("Illegal chip type in function get_chip_name.");
  if (hv_option == 1)
    name += "HV";
  else if (hv_option != 0)
    engineer.press_any_key("Illegal chip voltage option in function get_chip_name.");
  if (has_code(kPackageLetters, package))
    name += kPackageLetters[package];
  else
    engineer.press_any_key("Illegal package type in function get_chip_name.");
  if (has_code(kSuffixes, suffix))
    name += kSuffixes[suffix];
  else
    engineer.press_any_key("Illegal suffix type in function get_chip_name.");
  return name;
}

void power_supply::load_chip_name(const std::string& line) {
  // Chip number (6 characters), optional "HV", package letter, suffix; a
  // piece that is not known leaves its field as it was.
  if (const int c = code_of(kChipNumbers, line.substr(0, 6)); c >= 0)
    chip = c;
  else
    engineer.press_any_key("Illegal chip kind in load_chip_name.");

  std::string rest;
  if (line.size() >= 8 && line.compare(6, 2, "HV") == 0) {
    hv_option = 1;
    rest = line.substr(8);
  } else {
    hv_option = 0;
    if (line.size() > 6) rest = line.substr(6);
  }

  if (const int p = rest.empty() ? -1 : code_of(kPackageLetters, rest.substr(0, 1)); p >= 0)
    package = p;
  else
    engineer.press_any_key("Illegal package type in load_chip_name.");

  if (const int o = code_of(kSuffixes, rest.size() > 1 ? rest.substr(1) : std::string()); o >= 0)
    suffix = o;
  else
    engineer.press_any_key("Illegal suffix in load_chip_name.");
}

void power_supply::save_common(LineWriter& f) const {
  store_list(f, *inputs);
  store_list(f, *limits);
  store_list(f, *components);
  store_list(f, *misc);
  if (regulator_part) {
    regulator_part->write(f);
  } else {
    // Saved before components were ever selected: write the entry the chip
    // would have, so the file still reads back.
    new_regulator_part()->write(f);
  }
  f.line(get_chip_name());
}

void power_supply::load_common(LineReader& f) {
  load_values(f, *inputs);
  if (f.failed()) return;
  load_list(f, *limits);
  if (f.failed()) return;
  load_components(f, *components);
  if (f.failed()) return;
  load_list(f, *misc);
  if (f.failed()) return;
  regulator_part = load_component(f);
  if (f.failed()) return;
  std::string line;
  if (!f.expect(line)) return;
  load_chip_name(line);
}

void power_supply::show_lists() const {
  engineer.show_list(*inputs);
  engineer.show_list(*limits);
  engineer.show_list(*components);
}

std::unique_ptr<ComponentParam> power_supply::new_regulator_part() const {
  auto part = std::make_unique<ComponentParam>(
      "U1", nullptr, "Regulated output voltage of the switching regulator");
  add_text_property(*part, get_chip_name(), "Veltrona Semiconductor");
  return part;
}

SchematicRequest power_supply::one_output_schematic(SchematicRequest::Layout layout,
                                                    bool fast_diode, double vout,
                                                    double ilmax) const {
  SchematicRequest r;
  r.layout = layout;
  r.vinmin = vinmin;
  r.vinmax = vinmax;
  r.cin = get_real(*components, "Cin");
  if (suffix == SuffixADJ) {
    r.r1 = get_real(*components, "R1");
    r.r2 = get_real(*components, "R2");
  }
  r.l = get_real(*components, "L");
  r.cout[0] = get_real(*components, "Cout");
  r.fast_diode[0] = fast_diode;
  r.vout[0] = vout;
  r.ilmax[0] = ilmax;
  r.chip_name = get_chip_name();
  r.package = package;
  return r;
}

void power_supply::make_regulator_part() { regulator_part = new_regulator_part(); }

}  // namespace av
