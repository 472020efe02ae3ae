// The buck-boost's inputs and the first half of its design: input limits,
// the inductor and operating mode, the peak switch current and the chip.
#include "converters/buckboost/buckboost.h"

#include <cmath>
#include <memory>

namespace av {

namespace {

constexpr double kSwitchingFrequency = 52000;  // Hz
constexpr double kSwitchDrop = 1.1;            // V, saturated switch
constexpr double kMaxDuty = 0.91;
constexpr double kSmallChipCurrent = 0.65;  // A, below this the VR6605 suffices
// Angular frequency the right-half-plane zero must stay above in continuous
// mode: 2 pi 30 kHz.
constexpr double kRhpZeroBound = 188495.559215;

// Inductances are kept in whole microhenries (the fraction is dropped after
// adding one half).
double round_to_microhenries(double l) { return std::trunc(l * 1000000 + 0.5) * 0.000001; }

std::unique_ptr<BooleanValue> mode_value(bool continuous) {
  auto v = std::make_unique<BooleanValue>("CD", "Continuous", "Discontinuous");
  if (!continuous) v->current = 'D';
  return v;
}

}  // namespace

BuckBoostConverter::BuckBoostConverter(Engineer& engineer_, Catalogue& catalogue_)
    : power_supply(engineer_, catalogue_) {
  topology_name = "Buck Boost";
  inputs->add("Vout", std::make_unique<RealValue>(0, "V", appfunction::af_neg),
              "Nominal output voltage");
  inputs->add("Ilmax", std::make_unique<RealValue>(0, "A", appfunction::af_pos),
              "Maximum load current");
  inputs->add("Diode", std::make_unique<BooleanValue>("SF", "Schottky", "Fast"),
              "Rectifier diode type: Schottky (type S) or Fast (type F)");
  chip = VR6610;
  package = PackageT;
  suffix = SuffixADJ;
}

void BuckBoostConverter::edit_inputs() {
  engineer.edit_list(*inputs);
  vinmin = get_real(*inputs, "Vinmin");
  vinmax = get_real(*inputs, "Vinmax");
  vout = get_real(*inputs, "Vout");
  if (nearly_equal(vout, -5)) {
    suffix = Suffix5;
  } else if (nearly_equal(vout, -12)) {
    suffix = Suffix12;
  } else if (nearly_equal(vout, -15)) {
    suffix = Suffix15;
  } else {
    suffix = SuffixADJ;
  }
  ilmax = get_real(*inputs, "Ilmax");
  const Param* diode = inputs->find("Diode");
  const BooleanValue* kind = diode ? diode->boolean() : nullptr;
  fast_diode = kind && kind->current == 'F';
  vf = fast_diode ? 0.8 : 0.5;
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
  if (vinmin < 4) {
    engineer.press_any_key("Vinmin must be >= 4V");
    ok = false;
  }
  if (vout > -1.235) {
    engineer.press_any_key("Vout must be <= -1.235V");
    ok = false;
  }
  if (engineer.high_voltage_enabled()) {
    hv_option = span > 40 ? 1 : 0;
    if (span > 60) {
      engineer.press_any_key("Vinmax + abs(Vout) must be <= 60V");
      ok = false;
    }
  } else if (span > 40) {
    engineer.press_any_key("Vinmax + abs(Vout) must be <= 40V");
    ok = false;
  }
  if (vinmin + vout_magnitude() < 7) {
    engineer.press_any_key("Vinmin + abs(Vout) must be >= 7V");
    ok = false;
  }
  if (ilmax == 0) {
    engineer.press_any_key("Ilmax must be > 0");
    ok = false;
  }
  return ok;
}

double BuckBoostConverter::continuous_duty() const {
  return (vf - vout) / (vinmin - kSwitchDrop - vout + vf);
}

double BuckBoostConverter::current_swing(double l, double duty) const {
  return (vinmin - kSwitchDrop) * duty / (l * kSwitchingFrequency);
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

  if (engineer.ask_yes_no("Use standard inductor?")) {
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
      inductance = engineer.read_number("Input inductor value in Henries:  ");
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
    limits->add("L", std::make_unique<RealValue>(inductance, "H", appfunction::af_pos),
                "Minimum inductor value");
    set_relation(*limits, "L", '>');
  } else {
    limits->add("L", std::make_unique<RealValue>(inductance, "H", appfunction::af_pos),
                "Minimum inductor value");
    set_relation(*limits, "L", '<');
    dmax = std::sqrt(2 * inductance * ilmax * (vf - vout) * f) / (vinmin - kSwitchDrop);
  }
  limits->add("Mode", mode_value(continuous_mode), "");
  misc->add("Mode", mode_value(continuous_mode), "Continuous vs. discontinuous mode of operation");
  // With a heavy load and a high duty cycle the computed inductance comes
  // out below half a microhenry and rounds to nothing; no part, current or
  // loop can be worked out from that.
  if (!(inductance > 0)) {
    engineer.press_any_key("The inductance rounds to 0 H.  Decrease Ilmax or increase Vinmin.");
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
  misc->add("Peak switch current", std::make_unique<RealValue>(iswpeak, "A", appfunction::af_true),
            "");
  limits->add("Iswpeak", std::make_unique<RealValue>(iswpeak, "A", appfunction::af_true), "");
  // Only the standard VR6610 moves; the military VR4410 never does.
  if (iswpeak < kSmallChipCurrent && chip == VR6610) {
    chip = VR6605;
    package = PackageN;
  }
  if (iswpeak > iswmax && chip == VR6610) {
    chip = VR6630;
    iswmax = 3.5;
  }
  if (!(iswpeak <= iswmax)) {  // a peak that cannot be computed is refused too
    engineer.press_any_key("Maximum switch current of " + fixed(iswmax, 3, 1) + "A exceeded.");
    return false;
  }
  return true;
}

bool BuckBoostConverter::check_operation() { return true; }

}  // namespace av
