#include "converters/bf_regulator.h"

#include <cmath>

#include "base/numbers.h"
#include "converters/power_supply.h"

namespace av {

void choose_bf_chip(bool military, int& chip, int& package) {
  if (military) {
    chip = VR4430;
    package = PackageK;
  } else {
    chip = VR6650;
    package = PackageT;
  }
}

double stable_esr(double l, double vinmin, double v_off, double c) {
  return 5.6e-5 * (kModulatorSlope * l + vinmin) / (v_off * c);
}

void add_compensation_limits(ParamList& limits, double rc, double cc) {
  limits
      .add("Rc", std::make_unique<RealValue>(rc, "Ohm", appfunction::af_pos),
           "Nominal compensation resistor value")
      ->relation = '<';
  limits
      .add("Cc", std::make_unique<RealValue>(cc, "F", appfunction::af_pos),
           "Nominal compensation capacitor value")
      ->relation = '>';
}

std::unique_ptr<ComponentParam> find_compensation_capacitor(Catalogue& catalogue, double cc) {
  return catalogue.find_general_capacitor("Cc", cc, "Compensation capacitor value");
}

std::unique_ptr<ComponentParam> find_compensation_resistor(Catalogue& catalogue, double rc) {
  return catalogue.find_comp_resistor("Rc", rc, "Compensation resistor value");
}

Complex compensated_loop_gain(const CompensatedLoop& m, double omega) {
  const double w_rc_cc = omega * m.rc * m.cc;
  const Complex esr_zero = complex_new(1, omega / m.w_esr);
  // The right-half-plane zero lags the phase while it raises the gain.
  const Complex rhp_zero = complex_new(1, -omega / m.w_rhp);
  const Complex amplifier_zero = complex_new(1, w_rc_cc);
  const Complex output_pole = complex_new(1, omega / m.w_p1);
  const Complex current_loop_pole = complex_new(1, omega / m.w_p2);
  const Complex integrator = complex_new(0, w_rc_cc);
  const Complex numerator = complex_mul(complex_mul(esr_zero, rhp_zero), amplifier_zero);
  const Complex denominator = complex_mul(complex_mul(output_pole, current_loop_pole), integrator);
  return complex_mul(complex_new(m.dc_gain, 0), complex_div(numerator, denominator));
}

BfSwitchFigures bf_switch_figures(double t, double current) {
  // The driver's current per ampere switched, at 27 C.
  const double drive_base = rmax(0.0111 * (1 + 0.125 * current), 0.0125);
  const double above_27 = t - 27;
  return {rmax(0.169, 0.18 * (1 + 0.002114 * above_27)),
          rmin(0.091, 0.08 * (1 + 0.004141 * above_27)),
          rmax(0.0111, drive_base * (1 + 0.00437 * above_27)), 0.0075 * (1 + 0.00147 * above_27)};
}

double bf_junction_temperature(double tamax, double theta_ja, double vin, double duty,
                               double current, double p_switching, double* dissipation) {
  const double V = vin;
  const double d = duty;
  const double il = current;
  double t = tamax;
  double t_new;
  for (;;) {
    const auto [resistance, drop, drive, quiescent] = bf_switch_figures(t, il);
    const double p =
        quiescent * V + il * drive * V * d + il * drop * d + il * il * resistance * d + p_switching;
    t_new = p * theta_ja + tamax;
    if (dissipation) *dissipation = p;
    // A temperature that cannot be computed ends the iteration like one
    // beyond 300 C instead of running on for ever.
    if (std::fabs(t_new - t) < 0.25 || t_new > 300 || !std::isfinite(t_new)) break;
    t = t_new;
  }
  return t_new;
}

}  // namespace av
