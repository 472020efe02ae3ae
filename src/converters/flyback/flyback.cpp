// The flyback's inputs and the first half of its design: input limits, the
// transformer (a catalogue part for a symmetric pair, an automatic
// continuous or discontinuous design, or the engineer's own data) with its
// switch limits, and the operating-mode notes.
#include "converters/flyback/flyback.h"

#include <cmath>
#include <memory>

#include "converters/family.h"

namespace av {

namespace {

constexpr double kEfficiency = 0.95;         // primary current from the reflected load
constexpr double kFirstCurrentLimit = 3.0;   // A, ramp-centre current of the feasibility test
constexpr double kDesignCurrentLimit = 2.8;  // A, ramp-centre current of the automatic design
constexpr double kMaxSwitchVoltage = 50;     // V
constexpr double kMaxContinuousDuty = 0.85;
constexpr double kMaxDiscontinuousDuty = 0.8;
constexpr double kDefaultLeakage = 0.02;  // of Lp

}  // namespace

FlybackConverter::FlybackConverter(int outputs_, Engineer& engineer_, Catalogue& catalogue_)
    : power_supply(engineer_, catalogue_), outputs(outputs_) {
  topology_name = "Flyback";
  for (int i = 0; i < outputs; ++i) {
    inputs->add(row("Vout", i), std::make_unique<RealValue>(0, "V", appfunction::af_true),
                "Nominal output voltage for this output");
    inputs->add(row("Ilmax", i), std::make_unique<RealValue>(0, "A", appfunction::af_pos),
                "Maximum load current for this output");
    inputs->add(row("Ilmin", i), std::make_unique<RealValue>(0, "A", appfunction::af_ge_zero),
                "Min minimum load current for this output (can be zero)");
    inputs->add(row("Diode", i), std::make_unique<BooleanValue>("SF", "Schottky", "Fast"),
                "Diode: Fast recovery (F) Schottky (S)");
    inputs->add(row("Vripple", i), std::make_unique<RealValue>(0, "V", appfunction::af_ge_zero),
                "Maximum peak to peak ripple voltage at this output");
  }
  rs = 0;
  transformer.reset();
  chip = VR6650;
  package = PackageT;
  suffix = SuffixADJ;
}

void FlybackConverter::edit_inputs() {
  engineer.edit_list(*inputs);
  vinmin = get_real(*inputs, "Vinmin");
  vinmax = get_real(*inputs, "Vinmax");
  tamax = get_real(*inputs, "Tamax");
  tamin = get_real(*inputs, "Tamin");
  for (int i = 0; i < outputs; ++i) {
    vout[i] = get_real(*inputs, row("Vout", i));
    ilmax[i] = get_real(*inputs, row("Ilmax", i));
    ilmin[i] = get_real(*inputs, row("Ilmin", i));
    vripple[i] = get_real(*inputs, row("Vripple", i));
    // Left open: one per cent of |Vout|, shown in the column before the
    // checks.
    default_ripple(*inputs, row("Vripple", i), vripple[i] < 1e-8, vout[i], vripple_is_default_[i],
                   vripple[i]);
    fast_diode[i] = fast_diode_chosen(*inputs, row("Diode", i));
    vf[i] = diode_drop(fast_diode[i]);
  }
  engineer.show_list(*inputs);
  suffix = output_suffix(vout[0], false);  // there is no 5 V flyback chip
  choose_bf_chip(needs_military_part(), chip, package);
}

bool FlybackConverter::check_inputs() {
  bool ok = common_input_checks();
  auto refuse = [&](const std::string& message) {
    engineer.press_any_key(message);
    ok = false;
  };
  if (below(vinmin, 3.5)) refuse("Vinmin must be >= 3.5V");
  if (above(vinmax, 40)) refuse("Vinmax must be <= 40V");
  if (below(vout[0], kReference)) refuse("Vout1 must be >= 1.235V");
  for (int i = 0; i < outputs; ++i) {
    const std::string k = std::to_string(i + 1);
    if (ilmax[i] < 0) refuse("Output currents must be positive.");
    if (below(ilmax[i], ilmin[i])) refuse("Ilmax" + k + " must be >= ilmin" + k);
    if (ilmax[i] == 0) refuse("Ilmax" + k + " must be > 0");
    if (std::fabs(vout[i]) < 1e-7) refuse("Vout" + k + " must be > 0 in absolute value.");
    // 0.0049 rather than 0.005, so that half a per cent itself passes.
    if (vripple[i] != 0 && below(vripple[i], 0.0049 * std::fabs(vout[i])))
      refuse("Vripple" + k + " must be >= 0.5% of Vout" + k);
  }
  return ok;
}

// --- the output power and the reflected quantities ---

double FlybackConverter::output_power() const {
  double p = 0;
  for (int i = 0; i < outputs; ++i) p += (std::fabs(vout[i]) + vf[i]) * ilmax[i];
  return p;
}

void FlybackConverter::secondary_ratios() {
  for (int i = 1; i < outputs; ++i) n[i] = (std::fabs(vout[i]) + vf[i]) * n[0] / vs1();
}

void FlybackConverter::reflect() {
  ieq = 0;
  for (int i = 0; i < outputs; ++i) ieq += ilmax[i] * n[i];
  vrefl = vs1() / n[0];
}

double FlybackConverter::continuous_duty(double vin) const {
  return vs1() / ((vin - kFlybackSwitchDrop) * n[0] + vs1());
}

double FlybackConverter::discontinuous_duty() const { return discontinuous_duty(vinmin); }

double FlybackConverter::discontinuous_duty(double vin) const {
  const double reflected = kEfficiency * (vs1() / n[0]);
  return reflected / (reflected + vin);
}

// --- the transformer ---

bool FlybackConverter::continuous_design(double ilim) {
  const double Vs1 = vs1();
  const double vin_on = vinmin - kFlybackSwitchDrop;
  // At most: a ramp-centre primary current of ilim and a duty cycle of 0.1
  // at Vinmax. At least: a switch voltage of 50 V and a duty cycle of 0.85
  // at Vinmin.
  const double upper =
      rmin(kEfficiency * ilim * Vs1 / pout - Vs1 / vin_on, 9 * Vs1 / (vinmax - kFlybackSwitchDrop));
  const double lower =
      rmax(Vs1 / (kMaxSwitchVoltage - vinmax), 0.15 * Vs1 / (kMaxContinuousDuty * vin_on));
  nmin = lower;
  nmax = upper;
  // A range that cannot be computed is as empty as one upside down.
  if (!(lower <= upper)) return false;
  n[0] = std::trunc(((lower + upper) / 2) * 100 + 0.5) / 100;
  secondary_ratios();
  reflect();
  dmax = continuous_duty();
  const double ipav = ieq / ((1 - dmax) * kEfficiency);  // ramp-centre primary current
  // The ripple shrinks from the whole current at light load towards 20 % at
  // 2.8 A.
  const double dip = rmin(ipav, ipav * ((2.8 - ipav) * 0.364 + 0.2));
  lp = round_to_microhenries((vinmin - 0.7) * dmax / (dip * kSwitchingFrequency));
  ipk = dmax * vinmin / (2 * lp * kSwitchingFrequency) + ipav;
  return true;
}

bool FlybackConverter::standard_transformer_search() {
  if (!continuous_design(kDesignCurrentLimit)) return false;
  // The catalogue holds transformers for a symmetric pair only.
  if (outputs != 2 || vout[1] != -vout[0]) return false;
  transformer =
      catalogue.find_transformer("T1", nmin, nmax, lp, "Primary-to-regulated output turns ratio");
  if (!transformer) return false;
  lp = property_real(*transformer, "Lp");
  n[0] = property_real(*transformer, "N1");
  n[1] = n[0];
  lleak = kDefaultLeakage * lp;
  reflect();
  dmax = continuous_duty();
  ipk = ieq / ((1 - dmax) * kEfficiency) + dmax * vinmin / (2 * lp * kSwitchingFrequency);
  if (ipk > kBfSwitchLimit) {
    transformer.reset();
    return false;
  }
  return true;
}

bool FlybackConverter::discontinuous_design() {
  const double Vs1 = vs1();
  const double vin_on = vinmin - kFlybackSwitchDrop;
  const double lower = rmax(1.01 * Vs1 / (kMaxSwitchVoltage - vinmax),
                            0.234567901235 * Vs1 / vin_on);  // 19/81
  const double upper =
      rmin(1.4725 * Vs1 / pout - Vs1 / vin_on, 9 * Vs1 / (vinmax - kFlybackSwitchDrop));
  // No test of the range: the check that follows refuses a ratio it cannot
  // use.
  n[0] = std::trunc((upper + lower) * 100 / 2 + 0.5) / 100;
  secondary_ratios();
  dmax = discontinuous_duty();
  lp =
      round_to_microhenries((dmax * vinmin) * (dmax * vinmin) / (1.7 * pout * kSwitchingFrequency));
  return check_discontinuous(false);
}

bool FlybackConverter::check_discontinuous(bool with_messages) {
  bool ok = true;
  dmax = discontinuous_duty();
  // A ratio of 0 or less leaves no duty cycle to speak of: as exceeded.
  if (!(dmax < kMaxDiscontinuousDuty) || !(n[0] > 0)) {
    engineer.press_any_key("Maximum duty cycle exceeded.");
    ok = false;
  }
  reflect();
  ipk = std::sqrt(2 * pout / (lp * kSwitchingFrequency));
  iswmax = kBfSwitchLimit;
  // The energy the primary holds at the switch limit must carry the output
  // power with a fifth to spare.
  if (!(0.5 * iswmax * iswmax * lp * kSwitchingFrequency >= 1.2 * pout)) {
    if (with_messages) tell_switch_current_exceeded(engineer, iswmax);
    ok = false;
  }
  if (!(vinmax + vrefl <= kMaxSwitchVoltage)) {
    if (with_messages) engineer.press_any_key("Maximum switch voltage exceeded.");
    ok = false;
  }
  return ok;
}

bool FlybackConverter::check_continuous() {
  bool ok = true;
  dmax = continuous_duty();
  iswmax = kBfSwitchLimit;
  ipk = ieq / ((1 - dmax) * kEfficiency) +
        (vinmin - kFlybackSwitchDrop) * dmax / (2 * lp * kSwitchingFrequency);
  if (!switch_current_within(engineer, ipk, iswmax)) ok = false;
  if (!(dmax <= kMaxContinuousDuty)) {
    engineer.press_any_key("Maximum duty cycle exceeded.");
    ok = false;
  }
  if (!(vinmax + vrefl <= kMaxSwitchVoltage)) {
    engineer.press_any_key("Maximum switch voltage exceeded.");
    ok = false;
  }
  return ok;
}

void FlybackConverter::ask_leakage_percent() {
  double percent;
  for (;;) {
    percent = engineer.read_plain_number(
        Decision::LeakagePercent,
        "Input leakage inductance in percent of Lp (default = 2% of Lp): ");
    if (percent >= 0) break;
    engineer.press_any_key("Leakage inductance must be positive.");
  }
  if (percent == 0) percent = 100 * kDefaultLeakage;
  lleak = 0.01 * percent * lp;
}

bool FlybackConverter::own_transformer() {
  for (;;) {
    lp = engineer.read_number(Decision::PrimaryInductance, "Input Lp in Henrys: ");
    if (lp > 0) break;
    engineer.press_any_key("Lp must be > 0");
  }
  for (;;) {
    // The question speaks of primary over secondary; the number is taken
    // as Ns/Np like every turns ratio of the design.
    n[0] = engineer.read_number(Decision::TurnsRatio,
                                "Input N1 (ratio of primary over main secondary): ");
    if (n[0] > 0) break;
    engineer.press_any_key("N1 must be > 0");
  }
  for (;;) {
    lleak = engineer.read_number(Decision::LeakageInductance,
                                 "Input leakage inductance in Henries (default = 2% of Lp): ");
    if (lleak >= 0) break;
    engineer.press_any_key("Leakage inductance must be positive.");
  }
  if (lleak == 0) lleak = kDefaultLeakage * lp;
  secondary_ratios();
  reflect();
  dmax = continuous_duty();
  // Below the critical inductance the primary current falls to zero in
  // every period.
  const double l_critical = (dmax * vinmin) * (dmax * vinmin) / (1.7 * pout * kSwitchingFrequency);
  continuous = l_critical < lp;
  return continuous ? check_continuous() : check_discontinuous(true);
}

std::unique_ptr<ComponentParam> FlybackConverter::designed_transformer() const {
  auto t = std::make_unique<ComponentParam>(
      "T1", std::make_unique<RealValue>(outputs, "Outputs", appfunction::af_false),
      "Primary-to-regulated output turns ratio");
  add_value_property(*t, "Lp", std::make_unique<RealValue>(lp, "H", appfunction::af_pos),
                     "Rated minimum inductance of this transformer");
  for (int i = 0; i < outputs; ++i)
    add_value_property(*t, row("N", i), std::make_unique<RealValue>(n[i], "", appfunction::af_pos),
                       "Turns ratio in the form 1:N from primary to this winding");
  add_value_property(*t, "Ipeak_primary",
                     std::make_unique<RealValue>(1.2 * ipk, "A", appfunction::af_pos),
                     "Rated minimum inductance of this transformer");
  return t;
}

bool FlybackConverter::design_magnetics() {
  pout = output_power();
  if (!continuous_design(kFirstCurrentLimit)) {
    engineer.text_box({"This power supply is not feasible with",
                       "an VR4430.  To make if feasible, try",
                       "decreasing output current, decreasing",
                       "max input voltage, or increasing min", "input voltage."});
    engineer.press_any_key("");
    return false;
  }
  if (standard_transformer_search() &&
      !engineer.ask_yes_no(Decision::CustomTransformer,
                           "A standard transformer is available.  Design custom anyway?")) {
    // The catalogue part is the transformer.
    continuous = true;
  } else if (!custom_transformer()) {
    return false;
  }
  // Answers far outside any real design (a load of 1e-300 A, a leakage of
  // 1e300 H) carry the limit values beyond any number.
  if (unusable_limits()) {
    engineer.press_any_key("No limit values can be computed for these inputs.");
    return false;
  }
  return true;
}

bool FlybackConverter::custom_transformer() {
  bool ok;
  if (engineer.ask_yes_no(Decision::AutoTransformer,
                          "Automatically calculate transformer parameters?")) {
    bool designed = false;
    if (engineer.ask_choice(Decision::TransformerMode, "Continuous or Discontinuous?", "CD") !=
        'C') {
      designed = discontinuous_design();
      if (designed)
        continuous = false;
      else
        engineer.press_any_key("Discontinuous not feasible; trying continuous...");
    }
    if (!designed) {
      continuous = true;
      designed = continuous_design(kDesignCurrentLimit);
      if (!designed) {
        engineer.text_box({"This power supply is not feasible with an VR4430",
                           "using our design procedure.  To make it feasible,",
                           "try decreasing output current decreasing output",
                           "current, decreasing max input voltage, increasing",
                           "min input voltage, or try a full custom",
                           "transformer with a large primary inductance."});
        engineer.press_any_key("");
      }
    }
    if (designed) ask_leakage_percent();
    ok = designed;
  } else {
    ok = own_transformer();
  }
  // Whatever the outcome, the transformer part is the one just designed.
  transformer = designed_transformer();
  return ok;
}

bool FlybackConverter::check_switch() { return true; }  // checked with the transformer

bool FlybackConverter::check_operation() {
  pmin = 0;
  for (int i = 0; i < outputs; ++i) pmin += std::fabs(vout[i]) * ilmin[i];
  // The output whose shorted rectifier the test looks at.
  n_sc = 0;
  vf_sc = 0;
  for (int i = 0; i < outputs; ++i) {
    if (vf[i] / n[i] > n_sc * vf_sc) {
      n_sc = n[i];
      vf_sc = vf[i];
    }
  }
  vf_sc += 0.2;

  bool noted = false;
  // The shortest pulse stores more energy than the lightest load takes.
  if (1.15 * kSwitchingFrequency * (vinmax * 1e-6) * (vinmax * 1e-6) / (2 * lp) >= pmin) {
    engineer.press_any_key("Note: Converter may operate in burst mode.");
    noted = true;
  }
  // With the output shorted the reflected diode drop cannot reset the
  // primary current within the shortest off-time.
  if ((vinmax - 1) * 8e-7 >= vf_sc / (n_sc * kSwitchingFrequency)) {
    engineer.press_any_key("Note: possible short circuit runaway.");
    noted = true;
  }
  return !(noted && engineer.ask_yes_no(Decision::ModifyInputs, "Modify the input parameters?"));
}

}  // namespace av
