// The buck-boost's limit values, its parts from the catalogues, its loop and
// dissipation models, the recomputation after component edits, and what it
// hands to the schematic and the part list.
#include <cmath>
#include <memory>

#include "converters/buckboost/buckboost.h"
#include "converters/family.h"

namespace av {

namespace {

constexpr double kModulatorPoleContinuous = 75398.2236861;     // rad/s, 2 pi 12 kHz
constexpr double kModulatorPoleDiscontinuous = 62831.8530718;  // rad/s, 2 pi 10 kHz

// The error amplifier's gain falls off below a duty cycle of 0.4
// (continuous) or 0.28 (discontinuous).
double continuous_falloff(double d) { return d < 0.4 ? std::exp(2.3026 * (d - 0.4)) : 1; }
double discontinuous_falloff(double d) {
  return d < 0.28 ? std::exp(2.3026 * 3.75 * (d - 0.28)) : 1;
}

}  // namespace

void BuckBoostConverter::esr_window(double f_factor) {
  const double G = gain_factor;
  const double a =
      (vinmin - vout) * std::sqrt(G * f_factor * kReference / (0.8 * vout_magnitude() * vinmin));
  const double e0 = std::sqrt(inductance / cout_min) / ((1 - dmax) * a);
  const char* help = "Maximum equivalent series resistance of output capacitor";
  esr_max = 1.7 * e0;
  limits->add("ESRmax", std::make_unique<RealValue>(esr_max, "Ohm", appfunction::af_pos), help);
  set_relation(*limits, "ESRmax", '<');
  esr_min = 0.9 * e0;
  limits->add("ESRmin", std::make_unique<RealValue>(esr_min, "Ohm", appfunction::af_false), help);
  set_relation(*limits, "ESRmin", '>');
}

void BuckBoostConverter::choose_comp() {
  const double f = kSwitchingFrequency;
  const double L = inductance;
  const double D = dmax;
  gain_factor = amplifier_gain(suffix);
  const double G = gain_factor;
  rl = vout_magnitude() / ilmax;
  const double vsw_in = vinmin - kSwitchDrop;  // input less the switch drop

  if (continuous_mode) {
    const double F = continuous_falloff(D);
    const double span = vsw_in + vf - vout;
    cout_min = rmax(15 * L * (vf - vout) * span * span * G * F * kReference /
                        (0.8 * rl * rl * vsw_in * vsw_in * vsw_in),
                    1e-9 * vinmax * G * kReference * F / (0.8 * vout_magnitude() * L));
    esr_window(F);
    ipk = ilmax / (1 - D) + (vf - vout) * (1 - D) / (2 * L * f);
  } else {
    const double F = discontinuous_falloff(D);
    cout_min = F * G * kReference * (vinmax - kSwitchDrop) /
               (0.8 * 9424.8 * (vf - vout) * std::sqrt(2 * L * f * rl));
    esr_window(F);
    ipk = std::sqrt(2 * vout_magnitude() * ilmax / (f * L));
  }
  vripple = ipk * esr_max;
  limits->add("Cout", std::make_unique<RealValue>(cout_min, "F", appfunction::af_pos),
              "Minimum output capacitor value");
  set_relation(*limits, "Cout", '>');
  misc->add("ESRmax", std::make_unique<RealValue>(esr_max, "Ohms", appfunction::af_pos), "");
  misc->add("ESRmin", std::make_unique<RealValue>(esr_min, "Ohms", appfunction::af_pos), "");

  if (suffix == SuffixADJ) add_divider_limits(*limits, vout_magnitude(), r1, r2);

  if (const double c = buck_chip_input_capacitance(chip); c > 0)
    cin_min = c;
  else
    engineer.press_any_key("Illegal chip type in choose_comp.");
  limits->add("Cin", std::make_unique<RealValue>(cin_min, "F", appfunction::af_pos),
              "Input decoupling capacitor -- put close to inductor");
  set_relation(*limits, "Cin", '>');
}

std::unique_ptr<ComponentParam> BuckBoostConverter::find_output_capacitor(double c) {
  const double vmin = output_cap_voltage(vout_magnitude());
  if (continuous_mode)
    return catalogue.find_esr_capacitor("Cout", vmin, c, ipk, esr_min, esr_max,
                                        "Output capacitor value");
  return catalogue.find_capacitor("Cout", vmin, c, ipk, esr_max, "Output capacitor value");
}

void BuckBoostConverter::select_components() {
  // Picking afresh replaces whatever an earlier selection left.
  components->clear();
  limits->remove_named("Vripple");
  misc->remove_named("Vripple");

  ComponentParam* cout = components->append_component(find_output_capacitor(cout_min));

  components->append_component(find_input_capacitor(catalogue, cin_min, vinmax));

  if (custom_inductor) {
    components->append_component(
        catalogue.find_inductor_exact("L", inductance, iswpeak, "Inductor value"));
  } else if (continuous_mode) {
    components->append_component(
        catalogue.find_inductor("L", inductance, iswpeak, "Inductor value"));
  } else {
    components->append_component(
        catalogue.find_disc_inductor("L", inductance, iswpeak, "Inductor value"));
  }

  if (suffix == SuffixADJ) append_divider_parts(catalogue, *components, r1, r2);

  // The rectifier stands off the input and the output together.
  components->append_component(
      find_output_diode(catalogue, fast_diode, 1.2 * (vinmax + vout_magnitude()), 2 * ilmax));

  make_regulator_part();

  vripple = ipk * property_real(*cout, "ESR");
  limits->add("Vripple", std::make_unique<RealValue>(vripple, "V", appfunction::af_false), "");
  misc->add("Vripple", std::make_unique<RealValue>(vripple, "V", appfunction::af_pos), "");
}

BuckBoostLoop buckboost_loop(const BuckBoostLoopBasis& b, const LoopParts& p) {
  const double f = kSwitchingFrequency;
  double esr = p.esr[0];
  if (esr == 0) esr = b.esr_max;
  BuckBoostLoop m;
  m.l = p.l;
  m.c_out = p.cout[0];

  // The chosen inductor decides the mode now, not the limit value.
  double D = buckboost_continuous_duty(b);
  const double swing = buckboost_current_swing(b, m.l, D);
  m.continuous = (1 - D) * swing / 2 <= b.ilmax;
  if (!m.continuous)
    D = std::sqrt(2 * m.l * b.ilmax * (b.vf - b.vout) * f) / (b.vinmin - kSwitchDrop);
  const double rl = -b.vout / b.ilmax;

  m.duty = D;
  m.rl = rl;
  m.w_esr = 1 / (esr * m.c_out);
  const double G = b.gain_factor;
  if (m.continuous) {
    const double F2 = continuous_falloff(D);
    m.dc_gain = kReference * G * F2 / (0.8 * D * (1 - D));
    m.w0 = (1 - D) / std::sqrt(m.l * m.c_out);
    m.w_rhp = (1 - D) * (1 - D) * rl / (m.l * D);
    m.w_p2 = kModulatorPoleContinuous;
  } else {
    const double F3 = discontinuous_falloff(D);
    m.dc_gain = kReference * G * std::sqrt(rl) * (b.vinmin - kSwitchDrop) * F3 /
                (0.8 * (b.vf - b.vout) * std::sqrt(2 * m.l * f));
    m.w_p1 = 2 / (rl * m.c_out);
    m.w_p2 = kModulatorPoleDiscontinuous;
  }
  return m;
}

LoopParts BuckBoostConverter::loop_parts() const { return one_output_loop_parts(); }

LoopEvaluator BuckBoostConverter::loop_evaluator() const {
  return [b = loop_basis()](const LoopParts& p) {
    const BuckBoostLoop m = buckboost_loop(b, p);
    return evaluate_loop([&m](double w) { return buckboost_loop_gain(m, w); }, m.dc_gain);
  };
}

PointLoop BuckBoostConverter::loop_at(double vin, double load) const {
  BuckBoostLoopBasis b = loop_basis();
  b.vinmin = vin;
  b.ilmax = ilmax * load;
  const BuckBoostLoop m = buckboost_loop(b, loop_parts());
  return {[m](double w) { return buckboost_loop_gain(m, w); }, m.dc_gain};
}

void BuckBoostConverter::check_stability() {
  const BuckBoostLoop m = buckboost_loop(loop_basis(), loop_parts());
  continuous_mode = m.continuous;
  dmax = m.duty;
  rl = m.rl;
  loop = m;
  loop_dc_gain = m.dc_gain;
  check_loop();
}

Complex buckboost_loop_gain(const BuckBoostLoop& m, double omega) {
  const Complex esr_zero = complex_new(1, omega / m.w_esr);
  const Complex modulator_pole = complex_new(1, omega / m.w_p2);
  Complex numerator, denominator;
  if (m.continuous) {
    // The right-half-plane zero lags like a pole while the magnitude rises.
    const Complex rhp_zero = complex_new(1, -omega / m.w_rhp);
    const double ratio = omega / m.w0;
    const Complex filter =
        complex_new(1 - ratio * ratio, omega * m.l / ((1 - m.duty) * (1 - m.duty) * m.rl));
    numerator = complex_mul(rhp_zero, esr_zero);
    denominator = complex_mul(filter, modulator_pole);
  } else {
    numerator = esr_zero;
    denominator = complex_mul(complex_new(1, omega / m.w_p1), modulator_pole);
  }
  return complex_mul(complex_new(m.dc_gain, 0), complex_div(numerator, denominator));
}

Complex BuckBoostConverter::loop_gain(double omega) const {
  return buckboost_loop_gain(loop, omega);
}

void BuckBoostConverter::power_loss() { tj = full_load_loss(vinmin).junction_c; }

FullLoadLoss BuckBoostConverter::full_load_loss(double vin) const {
  const double f = kSwitchingFrequency;
  const double L = get_real(*components, "L");
  const double vt = vin - vout;  // what the switch stands off
  double k1, k2, k3;
  if (fast_diode) {
    k1 = 0.00807;
    k2 = 6.66e-5;
    k3 = 0.00462;
  } else {
    k1 = 0.00308;
    k2 = 4.45e-6;
    k3 = 0.00276;
  }
  double t = tamax;
  double vsw = kSwitchDrop;
  double vd = vf;
  double t_new = t;
  double p = 0, d = 0;
  for (;;) {
    const auto [a, b] = buck_chip_saturation(chip, t);
    // The switch and diode drops depend on the switch current they set:
    // iterate until the switch drop settles. A drop that cannot be computed
    // ends the iteration.
    double isw = 0;
    for (int pass = 0; pass < 1000; ++pass) {
      if (continuous_mode) {
        d = (vd - vout) / (vin - vsw - vout + vd);
        isw = ilmax / (1 - d);
      } else {
        d = std::sqrt(2 * L * ilmax * (vd - vout) * f) / (vin - vsw);
        isw = (vin - vsw) * d / (f * L) / 2;
      }
      vd = fast_diode ? 0.096 * isw + 0.658 : 0.1 * isw + 0.3;
      const double v_old = vsw;
      vsw = a * isw + b;
      if (!(std::fabs(vsw / v_old - 1) >= 0.0001)) break;
    }
    double i_high, i_low;
    if (continuous_mode) {
      const double di = (vd - vout) * (1 - d) / (L * f);
      i_high = isw + di / 2;
      i_low = isw - di / 2;
    } else {
      i_high = (vin - vsw) * d / (f * L);
      i_low = 0;
    }
    const double p_switching =
        k1 * vt * i_low + k2 * ((vt - 10) * i_low) * ((vt - 10) * i_low) + k3 * vt * i_high;
    p = isw * b * d + isw * isw * a * d + p_switching + vin * buck_chip_supply_current(chip, d);
    t_new = p * theta_ja + tamax;
    // A temperature that cannot be computed ends the iteration like one
    // beyond 300 C instead of running on for ever.
    if (std::fabs(t_new - t) <= 0.25 || t_new > 300 || !std::isfinite(t_new)) break;
    t = t_new;
  }
  FullLoadLoss loss;
  loss.junction_c = t_new;
  loss.switch_w = p;
  loss.output_w = vout_magnitude() * ilmax;
  // The rectifier carries the load current on average, at the drop of the
  // inductor current it last took.
  loss.diode_w = vd * ilmax;
  return loss;
}

void BuckBoostConverter::edit_components() {
  if (suffix == SuffixADJ) follow_divider_edit(*components, vout_magnitude(), engineer);

  const ComponentParam* cout_part = components->find_component("Cout");
  const double esr = cout_part ? property_real(*cout_part, "ESR") : 0;
  const double L = get_real(*components, "L");
  const double D = continuous_duty();
  continuous_mode = !((1 - D) * current_swing(L, D) / 2 > 1.01 * ilmax);
  Param* mode = limits->find("Mode");
  if (BooleanValue* shown = mode ? mode->boolean() : nullptr)
    shown->current = continuous_mode ? 'C' : 'D';

  vripple = ipk * esr;
  if (look_up_typed_part(*components, "Cout", [&](double c) { return find_output_capacitor(c); })) {
    // The ripple belongs to the capacitor now in the design, with its ESR.
    vripple = ipk * property_real(*components->find_component("Cout"), "ESR");
  }
  set_real(*limits, "Vripple", vripple);
  set_real(*misc, "Vripple", vripple);
}

SchematicRequest BuckBoostConverter::schematic_request() const {
  return one_output_schematic(SchematicRequest::Layout::BuckBoost, fast_diode, vout, ilmax);
}

void BuckBoostConverter::print_part_list(TextSink& out) {
  engineer.show_message("Printing part list...");
  out.line("         BUCKBOOST CONVERTER");
  out.line();
  print_part_list_body(out);
  out.write("\f");
  out.flush();
}

}  // namespace av
