// The buck's inputs and the first half of its design: input limits, the
// inductor and operating mode, the peak switch current and the chip choice.
#include "converters/buck/buck.h"

#include <cmath>
#include <memory>

#include "converters/family.h"

namespace av {

buck::buck(Engineer& engineer_, Catalogue& catalogue_) : power_supply(engineer_, catalogue_) {
  topology_name = "Buck";
  inputs->add("Vout", std::make_unique<RealValue>(0, "V", appfunction::af_pos),
              "Nominal output voltage");
  inputs->add("Ilmax", std::make_unique<RealValue>(0, "A", appfunction::af_pos),
              "Maximum load current");
  add_diode_input(*inputs);
  chip = VR6610;
  package = PackageT;
  suffix = SuffixADJ;
}

void buck::edit_inputs() {
  engineer.edit_list(*inputs);
  vinmin = get_real(*inputs, "Vinmin");
  vinmax = get_real(*inputs, "Vinmax");
  vout = get_real(*inputs, "Vout");
  suffix = output_suffix(vout, true);
  ilmax = get_real(*inputs, "Ilmax");
  const bool fast = fast_diode_chosen(*inputs);
  vd = diode_drop(fast);
  diode_fast = fast ? 1 : 0;
  tamax = get_real(*inputs, "Tamax");
  tamin = get_real(*inputs, "Tamin");
  // A chip moved by an earlier switch check never survives a change of inputs.
  if (needs_military_part()) {
    chip = VR4410;
    package = PackageK;
  } else {
    chip = VR6610;
    package = PackageT;
  }
}

bool buck::check_inputs() {
  bool ok = common_input_checks();
  if (below(vinmin, 7)) {
    engineer.press_any_key("Vinmin must be >= 7V");
    ok = false;
  }
  if (engineer.high_voltage_enabled()) {
    hv_option = vinmax > 40 ? 1 : 0;
    if (above(vinmax, 60)) {
      engineer.press_any_key("Vinmax must be <= 60V");
      ok = false;
    }
  } else if (above(vinmax, 40)) {
    engineer.press_any_key("Vinmax must be <= 40V");
    ok = false;
  }
  if (above(ilmax, 3.5)) {
    engineer.press_any_key("Ilmax must be <= 3.5A");
    ok = false;
  }
  if (ilmax == 0) {
    engineer.press_any_key("Ilmax must be > 0");
    ok = false;
  }
  if (above(vout, vinmin - 2)) {
    engineer.press_any_key("Vout must be <= Vinmin - 2V");
    ok = false;
  }
  if (above(vinmax - 1, 11 * (vout + vd))) {
    engineer.press_any_key("Vinmax - 1 MUST BE <= 11*(Vout + Vd)");
    ok = false;
  }
  if (below(vout, 1.235)) {
    engineer.press_any_key("Vout must be >= 1.235v");
    ok = false;
  }
  return ok;
}

double buck::continuous_duty() const { return (vout + vd) / (vinmax - kSwitchDrop + vd); }

double buck::ripple_current(double l) const {
  return (vinmax - vout) * vout / (l * kSwitchingFrequency * vinmax);
}

double buck::discontinuous_duty(double l) const {
  return ripple * l * kSwitchingFrequency / (vinmax - vout - kSwitchDrop);
}

bool buck::design_magnetics() {
  const double f = kSwitchingFrequency;
  auto add_inductor_row = [this] { add_inductor_limit(*limits, inductance); };

  if (engineer.ask_yes_no(Decision::StandardInductor, "Use standard inductor?")) {
    user_inductor = 0;
    if (ilmax > 0.5) {
      ripple = 0.3 * ilmax;
    } else if (ilmax >= 0.1) {
      ripple = (1 - ilmax) * ilmax;
    } else {
      ripple = 0.9 * ilmax;
    }
    inductance = round_to_microhenries((vinmax - vout) * vout / (ripple * f * vinmax));
    duty = continuous_duty();
    add_inductor_row();
  } else {
    if (engineer.ask_choice(Decision::InductanceOrRipple,
                            "Please specify inductance(L) or ripple current(I) ", "LI") == 'L') {
      // A typed inductance of zero or less has no physical meaning and would
      // carry a NaN peak current past the switch check: ask again.
      for (;;) {
        inductance = engineer.read_number(Decision::Inductance, "Input inductance in Henrys: ");
        if (inductance > 0) break;
        engineer.press_any_key("Inductance must be > 0");
      }
      add_inductor_row();
      ripple = ripple_current(inductance);
      if (2 * ilmax < ripple) {
        duty = discontinuous_duty(inductance);
      } else {
        duty = continuous_duty();
      }
    } else {
      for (;;) {
        ripple = engineer.read_number(Decision::RippleCurrent, "Input ripple current in Amps: ");
        if (ripple > 3.5) {
          engineer.press_any_key("Ripple current must be <= 3.5A");
        } else if (ripple <= 0) {
          engineer.press_any_key("Ripple current must be > 0");
        } else {
          break;
        }
      }
      if (2 * ilmax < ripple) {
        // The inductor current falls to zero within the period at full load.
        inductance = round_to_microhenries(2 * ilmax * vout * (vinmax - vout) /
                                           (ripple * ripple * f * vinmax));
        duty = discontinuous_duty(inductance);
      } else {
        inductance = round_to_microhenries((vinmax - vout) * vout / (ripple * f * vinmax));
        duty = continuous_duty();
      }
      add_inductor_row();
    }
    user_inductor = 1;
  }

  // Critical inductance at full load: L*f*I/Vout against (1 - D)/2.
  continuous = inductance * f * ilmax / vout > (1 - duty) / 2 ? 1 : 0;
  set_relation(*limits, "L", continuous ? '>' : '<');
  limits->add("Mode", mode_value(continuous), "");
  misc->add("Mode", mode_value(continuous), "Continuous vs. discontinuous mode of operation");
  return true;
}

bool buck::check_switch() {
  const double f = kSwitchingFrequency;
  iswlimit = 1.3;
  duty = continuous_duty();
  double peak;
  if (continuous) {
    ripple = ripple_current(inductance);
    peak = iswpeak = ilmax + ripple / 2;
    add_peak_switch_current(*misc, peak);
    add_iswpeak_limit(*limits, peak);
  } else {
    // Triangular current pulses: the peak that delivers Ilmax on average.
    peak = ripple = std::sqrt(2 * vout * (vinmax - vout) * ilmax / (inductance * f * vinmax));
    add_peak_switch_current(*misc, peak);
  }
  choose_buck_chip(peak, chip, package, iswlimit);
  return switch_current_within(engineer, peak, iswlimit);
}

bool buck::check_operation() { return true; }

}  // namespace av
