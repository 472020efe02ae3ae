// The buck-boost's inputs and the first half of its design: input limits,
// the inductor and operating mode, the peak switch current and the chip.
#include "converters/buckboost/buckboost.h"

#include <cmath>
#include <memory>

#include "converters/family.h"

namespace av {

namespace {

constexpr double kMaxDuty = 0.91;
// Angular frequency the right-half-plane zero must stay above in continuous
// mode: 2 pi 30 kHz.
constexpr double kRhpZeroBound = 188495.559215;

}  // namespace

BuckBoostConverter::BuckBoostConverter(Engineer& engineer_, Catalogue& catalogue_)
    : power_supply(engineer_, catalogue_) {
  topology_name = "Buck Boost";
  inputs->add("Vout", std::make_unique<RealValue>(0, "V", appfunction::af_neg),
              "Nominal output voltage");
  inputs->add("Ilmax", std::make_unique<RealValue>(0, "A", appfunction::af_pos),
              "Maximum load current");
  add_diode_input(*inputs);
  chip = VR6610;
  package = PackageT;
  suffix = SuffixADJ;
}

void BuckBoostConverter::edit_inputs() {
  engineer.edit_list(*inputs);
  vinmin = get_real(*inputs, "Vinmin");
  vinmax = get_real(*inputs, "Vinmax");
  vout = get_real(*inputs, "Vout");
  suffix = output_suffix(-vout, true);  // the chip's option is the output's magnitude
  ilmax = get_real(*inputs, "Ilmax");
  fast_diode = fast_diode_chosen(*inputs);
  vf = diode_drop(fast_diode);
  tamax = get_real(*inputs, "Tamax");
  tamin = get_real(*inputs, "Tamin");
  if (needs_military_part()) {
    chip = VR4410;
    package = PackageK;
  } else {
    chip = VR6610;
    package = PackageT;
  }
}

bool BuckBoostConverter::check_inputs() {
  bool ok = common_input_checks();
  const double span = vinmax + vout_magnitude();  // what the switch must stand off
  if (below(vinmin, 4)) {
    engineer.press_any_key("Vinmin must be >= 4V");
    ok = false;
  }
  if (above(vout, -1.235)) {
    engineer.press_any_key("Vout must be <= -1.235V");
    ok = false;
  }
  if (engineer.high_voltage_enabled()) {
    hv_option = span > 40 ? 1 : 0;
    if (above(span, 60)) {
      engineer.press_any_key("Vinmax + abs(Vout) must be <= 60V");
      ok = false;
    }
  } else if (above(span, 40)) {
    engineer.press_any_key("Vinmax + abs(Vout) must be <= 40V");
    ok = false;
  }
  if (below(vinmin + vout_magnitude(), 7)) {
    engineer.press_any_key("Vinmin + abs(Vout) must be >= 7V");
    ok = false;
  }
  if (ilmax == 0) {
    engineer.press_any_key("Ilmax must be > 0");
    ok = false;
  }
  return ok;
}

double buckboost_continuous_duty(const BuckBoostLoopBasis& b) {
  return (b.vf - b.vout) / (b.vinmin - kSwitchDrop - b.vout + b.vf);
}

double buckboost_current_swing(const BuckBoostLoopBasis& b, double l, double duty) {
  return (b.vinmin - kSwitchDrop) * duty / (l * kSwitchingFrequency);
}

BuckBoostLoopBasis BuckBoostConverter::loop_basis() const {
  return {vout, ilmax, vinmin, vf, gain_factor, esr_max};
}

double BuckBoostConverter::continuous_duty() const {
  return buckboost_continuous_duty(loop_basis());
}

double BuckBoostConverter::current_swing(double l, double duty) const {
  return buckboost_current_swing(loop_basis(), l, duty);
}

bool BuckBoostConverter::design_magnetics() {
  const double f = kSwitchingFrequency;
  dmax = continuous_duty();
  if (dmax >= kMaxDuty) {
    engineer.text_box({"Maximum duty cycle exceeded.", "Try increasing min input voltage."});
    engineer.press_any_key("");
    show_lists();
    return false;
  }
  rl = vout_magnitude() / ilmax;

  if (engineer.ask_yes_no(Decision::StandardInductor, "Use standard inductor?")) {
    custom_inductor = false;
    if (dmax <= 0.7) {
      inductance = 1e-4;
      iswpeak = ilmax / (1 - dmax) + vout_magnitude() * (1 - dmax) / (2 * inductance * f);
      if (iswpeak > 1.3 || (dmax > 0.6 && iswpeak > 1.1)) inductance = 6.8e-5;
    } else {
      // The inductance at the edge of continuous conduction at full load.
      inductance = round_to_microhenries((1 - dmax) * (1 - dmax) * rl / (2 * f));
    }
  } else {
    custom_inductor = true;
    for (;;) {
      inductance = engineer.read_number(Decision::Inductance, "Input inductor value in Henries:  ");
      if (inductance > 0) break;
      engineer.press_any_key("L must be > 0");
    }
  }

  const double swing = current_swing(inductance, dmax);
  continuous_mode = !((1 - dmax) * swing / 2 > 1.01 * ilmax);
  if (continuous_mode) {
    // The right-half-plane zero must stay above 30 kHz.
    inductance = round_to_microhenries(
        rmax(inductance, (1 - dmax) * (1 - dmax) * rl / (kRhpZeroBound * dmax)));
    add_inductor_limit(*limits, inductance)->relation = '>';
  } else {
    add_inductor_limit(*limits, inductance)->relation = '<';
    dmax = std::sqrt(2 * inductance * ilmax * (vf - vout) * f) / (vinmin - kSwitchDrop);
  }
  limits->add("Mode", mode_value(continuous_mode), "");
  misc->add("Mode", mode_value(continuous_mode), "Continuous vs. discontinuous mode of operation");
  // With a heavy load and a high duty cycle the computed inductance comes
  // out below half a microhenry and rounds to nothing; no part, current or
  // loop can be worked out from that.
  if (!(inductance > 0)) {
    engineer.press_any_key("The inductance rounds to 0 H.  Decrease Ilmax.");
    return false;
  }
  return true;
}

bool BuckBoostConverter::check_switch() {
  const double f = kSwitchingFrequency;
  iswmax = 1.3;
  if (continuous_mode) {
    iswpeak = ilmax / (1 - dmax) + vout_magnitude() * (1 - dmax) / (2 * inductance * f);
  } else {
    iswpeak = std::sqrt(2 * ilmax * vout_magnitude() / (f * inductance));
  }
  add_peak_switch_current(*misc, iswpeak);
  add_iswpeak_limit(*limits, iswpeak);
  choose_buck_chip(iswpeak, chip, package, iswmax);
  return switch_current_within(engineer, iswpeak, iswmax);
}

bool BuckBoostConverter::check_operation() { return true; }

}  // namespace av
