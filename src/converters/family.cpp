#include "converters/family.h"

#include <cmath>

#include "converters/power_supply.h"

namespace av {

double round_to_microhenries(double l) { return std::trunc(l * 1000000 + 0.5) * 0.000001; }

int output_suffix(double vout, bool five_volt_chip) {
  if (five_volt_chip && nearly_equal(vout, 5)) return Suffix5;
  if (nearly_equal(vout, 12)) return Suffix12;
  if (nearly_equal(vout, 15)) return Suffix15;
  return SuffixADJ;
}

bool default_ripple(ParamList& inputs, std::string_view row, bool left_open, double vout,
                    bool& is_default, double& vripple) {
  const Param* ripple_row = inputs.find(row);
  if (ripple_row && ripple_row->changed) is_default = false;
  if (!left_open && !is_default) return false;
  vripple = 0.01 * std::fabs(vout);
  is_default = true;
  set_real(inputs, row, vripple);
  return true;
}

void add_diode_input(ParamList& inputs) {
  inputs.add("Diode", std::make_unique<BooleanValue>("SF", "Schottky", "Fast"),
             "Rectifier diode type: Schottky (type S) or Fast (type F)");
}

bool fast_diode_chosen(const ParamList& inputs, std::string_view row) {
  const Param* diode = inputs.find(row);
  const BooleanValue* kind = diode ? diode->boolean() : nullptr;
  return kind && kind->current == 'F';
}

double diode_drop(bool fast) { return fast ? 0.8 : 0.5; }

SwitchSaturation buck_chip_saturation(int chip, double tj) {
  if (chip == VR6605) return {rmax(0.477 + 0.0011 * (tj - 25), 0.155), 0.747 - 0.0019 * (tj - 25)};
  return {rmax(0.19 + 0.0004 * (tj - 25), 0.155), 0.87 - 0.0032 * (tj - 25)};
}

double buck_chip_supply_current(int chip, double d) {
  return chip == VR6605 ? 0.013 * d + 0.0051 : 0.01285 * d + 0.0053;
}

double buck_chip_voltage_rating(bool high_voltage) { return high_voltage ? 60 : 40; }

double divider_ratio(double vout) { return vout / kReference - 1; }

void add_divider_limits(ParamList& limits, double vout, double& r1, double& r2) {
  r2 = 2000;
  limits.add("R2", std::make_unique<RealValue>(r2, "Ohm", appfunction::af_pos),
             "Lower resistor of the feedback resistive divider");
  r1 = divider_ratio(vout) * r2;
  limits.add("R1", std::make_unique<RealValue>(r1, "Ohm", appfunction::af_false),
             "Upper resistor of the feedback resistive divider");
}

void append_divider_parts(Catalogue& catalogue, ComponentList& components, double r1, double r2) {
  components.append_component(catalogue.find_resistor(
      "R1", r1, 1, "Resistor value for high leg of output voltage divider"));
  components.append_component(
      catalogue.find_resistor("R2", r2, 1, "Resistor value for low leg of output voltage divider"));
}

void follow_divider_edit(ComponentList& components, double vout, Notices& notices) {
  ComponentParam* upper = components.find_component("R1");
  ComponentParam* lower = components.find_component("R2");
  RealValue* upper_value = upper ? upper->real() : nullptr;
  RealValue* lower_value = lower ? lower->real() : nullptr;
  if (!upper_value || !lower_value) return;
  const double ratio = divider_ratio(vout);
  if (lower->changed) {
    if (!std::isfinite(ratio * lower_value->value)) {
      notices.press_any_key("R1 would be too large for this R2; R2 is set to match R1 again.");
      lower_value->value = upper_value->value / ratio;
      return;
    }
    upper_value->value = ratio * lower_value->value;
    upper->changed = true;
    clear_text_properties(*upper);
  } else if (upper->changed && ratio > 0) {
    // With Vout at the reference voltage R1 is zero and R2 is free.
    if (!std::isfinite(upper_value->value / ratio)) {
      notices.press_any_key("R2 would be too large for this R1; R1 is set to match R2 again.");
      upper_value->value = ratio * lower_value->value;
      return;
    }
    lower_value->value = upper_value->value / ratio;
    lower->changed = true;
    clear_text_properties(*lower);
  }
}

double output_cap_voltage(double vout) { return std::trunc(1.2 * vout + 1); }

std::unique_ptr<ComponentParam> find_input_capacitor(Catalogue& catalogue, double cmin,
                                                     double vinmax, const char* name,
                                                     const char* help) {
  auto cin = catalogue.find_general_capacitor(name, cmin, help);
  add_value_property(
      *cin, "Vmax",
      std::make_unique<RealValue>(std::trunc(1.4 * vinmax + 1), "V", appfunction::af_pos),
      "Rated continuous voltage for this capacitor");
  return cin;
}

std::unique_ptr<ComponentParam> find_output_diode(Catalogue& catalogue, bool fast, double vmin,
                                                  double imin, const char* name) {
  const char* help = "Max continuous forward current of output diode";
  return fast ? catalogue.find_fast_diode(name, vmin, imin, help)
              : catalogue.find_schottky_diode(name, vmin, imin, help);
}

std::unique_ptr<BooleanValue> mode_value(bool continuous) {
  auto v = std::make_unique<BooleanValue>("CD", "Continuous", "Discontinuous");
  if (!continuous) v->current = 'D';
  return v;
}

double amplifier_gain(int suffix) { return (suffix == Suffix5 || suffix == SuffixADJ) ? 51 : 74; }

void choose_buck_chip(double peak, int& chip, int& package, double& limit) {
  constexpr double kSmallChipCurrent = 0.65;  // A, below this the VR6605 suffices
  if (chip != VR6610) return;
  if (peak < kSmallChipCurrent) {
    chip = VR6605;
    package = PackageN;
  } else if (peak > limit) {
    chip = VR6630;
    limit = 3.5;
  }
}

double buck_chip_input_capacitance(int chip) {
  switch (chip) {
    case VR4410:
    case VR6610:
      return 0.000047;
    case VR6630:
      return 0.0001;
    case VR6605:
      return 0.000022;
    default:
      return 0;
  }
}

Param* add_inductor_limit(ParamList& limits, double l) {
  return limits.add("L", std::make_unique<RealValue>(l, "H", appfunction::af_pos),
                    "Minimum inductor value");
}

void add_peak_switch_current(ParamList& misc, double peak) {
  misc.add("Peak switch current", std::make_unique<RealValue>(peak, "A", appfunction::af_true), "");
}

void add_iswpeak_limit(ParamList& limits, double peak) {
  limits.add("Iswpeak", std::make_unique<RealValue>(peak, "A", appfunction::af_true), "");
}

void tell_switch_current_exceeded(Engineer& engineer, double limit) {
  engineer.press_any_key("Maximum switch current of " + fixed(limit, 3, 1) + "A exceeded.");
}

bool switch_current_within(Engineer& engineer, double peak, double limit) {
  if (peak <= limit) return true;
  tell_switch_current_exceeded(engineer, limit);
  return false;
}

}  // namespace av
