// The boost's inputs and the first half of its design: input limits, the
// inductor, the peak switch current and the operating-mode notes.
#include "converters/boost/boost.h"

#include <cmath>
#include <memory>

#include "converters/bf_regulator.h"
#include "converters/family.h"

namespace av {

namespace {

constexpr double kMinOnTime = 1.5e-6;          // s, shortest switch pulse
constexpr double kMinDuty = 0.078;             // below this the regulator skips pulses
constexpr double kSubharmonicSlope = 220000;   // A/s, the current loop's slope compensation
constexpr double kStandardRippleShare = 0.33;  // standard inductor: ripple 0.33 Ilmax at Vinmin

}  // namespace

BoostConverter::BoostConverter(Engineer& engineer_, Catalogue& catalogue_)
    : power_supply(engineer_, catalogue_) {
  topology_name = "Boost";
  inputs->add("Vout", std::make_unique<RealValue>(0, "V", appfunction::af_pos),
              "Nominal output voltage");
  inputs->add("Ilmax", std::make_unique<RealValue>(0, "A", appfunction::af_pos),
              "Maximum load current");
  inputs->add("Ilmin", std::make_unique<RealValue>(0, "A", appfunction::af_ge_zero),
              "Minimum load current");
  add_diode_input(*inputs);
  inputs->add("Vripple", std::make_unique<RealValue>(0, "V", appfunction::af_ge_zero),
              "Maximum voltage ripple at output (defaults to 1% of Vout)");
  chip = VR6650;
  package = PackageT;
  suffix = SuffixADJ;
}

void BoostConverter::edit_inputs() {
  engineer.edit_list(*inputs);
  vinmin = get_real(*inputs, "Vinmin");
  vinmax = get_real(*inputs, "Vinmax");
  vout = get_real(*inputs, "Vout");
  suffix = output_suffix(vout, false);  // there is no 5 V boost chip
  ilmax = get_real(*inputs, "Ilmax");
  ilmin = get_real(*inputs, "Ilmin");
  vripple = get_real(*inputs, "Vripple");
  // Left open: one per cent of Vout, shown in the column before the checks.
  if (default_ripple(*inputs, "Vripple", vripple == 0, vout, vripple_is_default_, vripple))
    engineer.show_list(*inputs);
  fast_diode = fast_diode_chosen(*inputs);
  vf = diode_drop(fast_diode);
  tamax = get_real(*inputs, "Tamax");
  tamin = get_real(*inputs, "Tamin");
  choose_bf_chip(needs_military_part(), chip, package);
}

bool BoostConverter::check_inputs() {
  bool ok = common_input_checks();
  auto refuse = [&](const char* message) {
    engineer.press_any_key(message);
    ok = false;
  };
  if (below(vinmin, 3.5)) refuse("Vinmin must be >= 3.5V");
  if (above(vinmax, 40)) refuse("Vinmax must be <= 40V");
  if (above(vout, 10 * vinmin)) refuse("Vout must be < 10 * Vinmin");
  if (above(vout, 60)) refuse("Vout must be <= 60V");
  if (below(vout, kReference)) refuse("Vout must be greater than 1.235V");
  if (below(vout, vinmax)) refuse("Vout must be >= Vinmax");
  if (above(ilmin, ilmax)) refuse("Ilmax must be >= ilmin");
  if (ilmax == 0) refuse("Ilmax must be > 0");
  // 0.0049 rather than 0.005, so that half a per cent itself passes.
  if (vripple != 0 && above(0.0049 * vout, vripple)) refuse("Vripple must be >= 0.5% of Vout");
  return ok;
}

double BoostConverter::duty_at(double vin) const {
  return (vout + vf - vin) / (vout + vf - kSwitchDrop);
}

bool BoostConverter::design_magnetics() {
  const double f = kSwitchingFrequency;
  dmax = duty_at(vinmin);
  // The E*T rating the inductor needs: the volt-seconds across it during the
  // switch's on-time at Vinmax.
  auto et_at_vinmax = [&] { return vinmax * (vout - vinmax + vf) / (vout * f); };
  const char* zero_inductance = nullptr;  // the refusal when L rounds to nothing
  char relation = '>';

  if (engineer.ask_yes_no(Decision::StandardInductor, "Use standard inductor?")) {
    // Worked at Vinmin with a ripple of a third of the load current.
    inductance = round_to_microhenries(vinmin * (vinmin - vf) * (vout - vinmin + vf) /
                                       (kStandardRippleShare * f * ilmax * vout * vout));
    et = et_at_vinmax();
    ipk = 1.15 * ilmax / (1 - dmax);
    custom_inductor = false;
    zero_inductance = "The inductance rounds to 0 H.  Decrease Ilmax.";
  } else if (engineer.ask_choice(Decision::InductanceOrRipple,
                                 "Please specify inductance(L) or ripple current(I) ",
                                 "LI") == 'L') {
    for (;;) {
      inductance = engineer.read_number(Decision::Inductance, "Input inductance in Henrys: ");
      if (inductance > 0) break;
      engineer.press_any_key("L must be > 0");
    }
    // The current at the top of the ripple at Vinmin.
    ipk = ilmax / (1 - dmax) + vinmin * dmax / (2 * inductance * f);
    // A typed inductor is looked up by its value; no E*T rating is worked out.
    et = 0;
    relation = '=';
    custom_inductor = true;
  } else {
    for (;;) {
      di = engineer.read_number(Decision::RippleCurrent, "Input ripple current in Amps: ");
      if (di <= 0) {
        engineer.press_any_key("Ripple current must be > 0");
      } else if (di > kBfSwitchLimit) {
        engineer.press_any_key("Ripple current must be <= 3.1A");
      } else {
        break;
      }
    }
    // Worked at Vinmax with the engineer's ripple.
    inductance = round_to_microhenries(vinmax * (vinmax - vf) * (vout - vinmax + vf) /
                                       (f * di * vout * vout));
    et = et_at_vinmax();
    ipk = di / 2 + ilmax / (1 - dmax);
    custom_inductor = true;
    zero_inductance = "The inductance rounds to 0 H.  Decrease the ripple.";
  }

  // Below half a microhenry the rounding leaves nothing to divide by in the
  // ripple, the loop and the dissipation.
  if (zero_inductance && inductance == 0) {
    engineer.press_any_key(zero_inductance);
    return false;
  }
  // Inputs far outside any real design (a ripple allowance of 1e300 V, say)
  // carry the limit values beyond any number.
  const CompensationLimits c = compensation_limits();
  if (!std::isfinite(inductance) || !std::isfinite(ipk) || !(c.rc > 0) || !(c.cc > 0) ||
      !std::isfinite(c.esr_max) || !std::isfinite(c.cout) || !std::isfinite(c.cc)) {
    engineer.press_any_key("No limit values can be computed for these inputs.");
    return false;
  }

  Param* l_row = add_inductor_limit(*limits, inductance);
  l_row->relation = relation;
  if (relation == '>') {
    limits->add("E*T", std::make_unique<RealValue>(et, "V*S", appfunction::af_false),
                "Minimum E*T (voltage * time) rating of inductor");
  }
  return true;
}

bool BoostConverter::check_switch() {
  iswmax = kBfSwitchLimit;
  dmin = duty_at(vinmax);
  // The ripple of the inductor now chosen; a typed ripple current gave way
  // to the whole microhenries.
  di = vinmax * (vout - vinmax + vf) / (inductance * vout * kSwitchingFrequency);
  iswpeak = di / 2 + ilmax / (1 - dmax);
  add_peak_switch_current(*misc, iswpeak);
  add_iswpeak_limit(*limits, iswpeak);
  return switch_current_within(engineer, iswpeak, iswmax);
}

bool BoostConverter::check_operation() {
  bool ok = true;
  // Without enough slope compensation the current loop divides the
  // switching frequency.
  if ((vout - 2 * vinmax) / kSubharmonicSlope > inductance) {
    ok = false;
    engineer.press_any_key("Note: possible subharmonic oscillation.");
  }
  // The shortest pulse stores more energy than the lightest load takes, or
  // the duty cycle is below the shortest pulse: the regulator skips pulses.
  const double pulse_energy_rate =
      0.5 * (vinmax * kMinOnTime) * (vinmax * kMinOnTime) * kSwitchingFrequency / inductance;
  if (dmin <= kMinDuty || pulse_energy_rate >= vout * ilmin) {
    engineer.press_any_key("Note: Converter may operate in burst mode.");
    if (engineer.ask_yes_no(Decision::ModifyInputs, "Modify the input parameters?")) ok = false;
  }
  return ok;
}

}  // namespace av
