// The buck's limit values, its parts from the catalogues, its loop and
// dissipation models, the recomputation after component edits, and what it
// hands to the schematic and the part list.
#include <cmath>
#include <memory>

#include "converters/buck/buck.h"
#include "converters/family.h"

namespace av {

namespace {

constexpr double kPoleContinuous = 94247.7796077;     // rad/s, 2*pi*15 kHz
constexpr double kPoleDiscontinuous = 62831.8530718;  // rad/s, 2*pi*10 kHz

// The error amplifier's gain falls off below a duty cycle of 0.55.
double amplifier_gain_falloff(double duty) {
  return duty >= 0.55 ? 1 : std::exp(-2.302 * (0.55 - duty));
}

// The input voltage at which the output ripple is estimated: twice Vout,
// where the inductor ripple is largest, or Vinmax when that is lower.
double ripple_estimate_vin(double vout, double vinmax) {
  return 2 * vout <= vinmax ? 2 * vout : vinmax;
}

// Ripple current through the output capacitor (A) with inductance l (H):
// continuous mode at the estimate voltage, and discontinuous mode.
double continuous_cap_ripple(double est_vin, double vout, double l) {
  return (est_vin - vout) * est_vin / (l * kSwitchingFrequency * vout);
}
double discontinuous_cap_ripple(double vout, double ilmax, double l) {
  return std::sqrt(2 * vout * ilmax / (41600 * l));
}

}  // namespace

void buck::choose_comp() {
  const double f = kSwitchingFrequency;
  const double L = inductance;
  const double D = duty;
  gain_factor = amplifier_gain(suffix);
  const double G = gain_factor;

  if (continuous) {
    const double k = amplifier_gain_falloff(D);
    cout_min = rmax(1.976 * vinmax * G * k / (0.8 * vout * 8882600000.0 * L), 0.00033);
    // Crossover of the LC double pole; the ESR zero must sit within a factor
    // of two above it.
    const double w = std::sqrt(G * kReference * vinmax * k / (0.8 * vout * L * cout_min));
    esr_max = 2 / (w * cout_min);
    esr_min = 1 / (w * cout_min);
    est_vin = ripple_estimate_vin(vout, vinmax);
    est_current = continuous_cap_ripple(est_vin, vout, L);
    vripple = est_current * esr_max;
  } else {
    const double q = vout / vinmax;
    const double Rl = vout / ilmax;
    const double r = (vinmax - vout) / vout;
    const double m = std::sqrt(2 * L * f / (Rl * r * (r + 1)));
    const double k = m >= 0.28 ? 1 : std::exp(-2.302 * 3.75 * (0.28 - m));
    const double v = std::sqrt((1 - q) / (2 * L * f * Rl));
    cout_min = v * k * (3 * G * vinmax * 2 * kReference) / (94248 * vout * 0.8);
    esr_max = 0.8 * vout / (1.5 * vinmax * 2 * kReference * k * G * v);
    esr_min = 0;
    est_current = discontinuous_cap_ripple(vout, ilmax, L);
    vripple = esr_max * est_current;
  }
  const char* esr_help = "Maximum equivalent series resistance of output capacitor";
  limits->add("Cout", std::make_unique<RealValue>(cout_min, "F", appfunction::af_pos),
              "Minimum output capacitor value");
  set_relation(*limits, "Cout", '>');
  limits->add("ESRmax", std::make_unique<RealValue>(esr_max, "Ohm", appfunction::af_pos), esr_help);
  set_relation(*limits, "ESRmax", '<');
  if (continuous) {  // a discontinuous design has no lower ESR bound
    limits->add("ESRmin", std::make_unique<RealValue>(esr_min, "Ohm", appfunction::af_pos),
                esr_help);
    set_relation(*limits, "ESRmin", '>');
  }
  misc->add("ESRmax", std::make_unique<RealValue>(esr_max, "Ohms", appfunction::af_pos), "");
  misc->add("ESRmin", std::make_unique<RealValue>(esr_min, "Ohms", appfunction::af_pos), "");

  if (suffix == SuffixADJ) add_divider_limits(*limits, vout, r1, r2);

  if (const double c = buck_chip_input_capacitance(chip); c > 0)
    cin_min = c;
  else
    engineer.press_any_key("Illegal chip type in choose_comp.");
  limits->add("Cin", std::make_unique<RealValue>(cin_min, "F", appfunction::af_pos),
              "Input decoupling capacitor -- put close to inductor");
  set_relation(*limits, "Cin", '>');
}

std::unique_ptr<ComponentParam> buck::find_output_capacitor(double c) {
  if (continuous) {
    return catalogue.find_esr_capacitor("Cout", output_cap_voltage(vout), c, est_current, esr_min,
                                        esr_max, "Output capacitor value");
  }
  return catalogue.find_capacitor("Cout", output_cap_voltage(vout), c, est_current, esr_max,
                                  "Output capacitor value");
}

void buck::select_components() {
  // Picking afresh replaces whatever an earlier selection left.
  components->clear();
  limits->remove_named("Vripple");
  misc->remove_named("Vripple");

  ComponentParam* cout = components->append_component(find_output_capacitor(cout_min));

  components->append_component(find_input_capacitor(catalogue, cin_min, vinmax));

  if (continuous) {
    components->append_component(
        user_inductor ? catalogue.find_inductor_exact("L", inductance, iswpeak, "Inductor value")
                      : catalogue.find_inductor("L", inductance, iswpeak, "Inductor value"));
  } else {
    // In discontinuous mode `ripple` is the peak switch current.
    components->append_component(
        user_inductor ? catalogue.find_inductor_exact("L", inductance, ripple, "Inductor value")
                      : catalogue.find_disc_inductor("L", inductance, ripple, "Inductor value"));
  }

  if (suffix == SuffixADJ) append_divider_parts(catalogue, *components, r1, r2);

  components->append_component(
      find_output_diode(catalogue, diode_fast != 0, 1.2 * vinmax, 2 * ilmax));

  make_regulator_part();

  vripple = property_real(*cout, "ESR") * est_current;
  limits->add("Vripple", std::make_unique<RealValue>(vripple, "V", appfunction::af_false), "");
  misc->add("Vripple", std::make_unique<RealValue>(vripple, "V", appfunction::af_pos), "");
}

BuckLoop buck_loop(const BuckLoopBasis& b, const LoopParts& p) {
  double esr = p.esr[0];
  if (esr == 0) esr = b.esr_max;
  BuckLoop m;
  m.l = p.l;
  m.c_out = p.cout[0];
  m.rl = b.vout / b.ilmax;
  // The chosen inductor decides the mode now, not the limit value.
  m.continuous = m.l * kSwitchingFrequency / m.rl > (1 - b.duty) / 2;
  m.w_esr = 1 / (m.c_out * esr);
  m.q_ratio = b.vout / b.vinmax;
  const double G = b.gain_factor;
  if (m.continuous) {
    m.w_pole = kPoleContinuous;
    m.k_cont = amplifier_gain_falloff(b.duty);
    m.dc_gain = G * b.vinmax * kReference * m.k_cont / (0.8 * b.vout);
  } else {
    m.w_pole = kPoleDiscontinuous;
    const double r = (b.vinmax - b.vout) / b.vout;
    const double slope = std::sqrt(2 * m.l * kSwitchingFrequency / (r * (r + 1) * m.rl));
    m.k_disc = slope >= 0.28 ? 1 : std::exp(-2.302 * 3.75 * (0.28 - slope));
    const double q = m.q_ratio;
    m.dc_gain = b.vinmax * 2 * kReference * G * (1 - q) *
                std::sqrt((1 - q) * m.rl / (2 * m.l * kSwitchingFrequency)) * m.k_disc /
                (0.8 * b.vout * (2 - q));
  }
  return m;
}

LoopParts buck::loop_parts() const { return one_output_loop_parts(); }

BuckLoopBasis buck::loop_basis() const { return {vout, ilmax, vinmax, duty, gain_factor, esr_max}; }

LoopEvaluator buck::loop_evaluator() const {
  return [b = loop_basis()](const LoopParts& p) {
    const BuckLoop m = buck_loop(b, p);
    return evaluate_loop([&m](double w) { return buck_loop_gain(m, w); }, m.dc_gain);
  };
}

PointLoop buck::loop_at(double vin, double load) const {
  // The modulator's gain follows the input, the duty cycle with it, and the
  // load sets the filter's damping and the mode.
  BuckLoopBasis b = loop_basis();
  b.vinmax = vin;
  b.duty = (vout + vd) / (vin - kSwitchDrop + vd);
  b.ilmax = ilmax * load;
  const BuckLoop m = buck_loop(b, loop_parts());
  return {[m](double w) { return buck_loop_gain(m, w); }, m.dc_gain};
}

void buck::check_stability() {
  const BuckLoop m = buck_loop(loop_basis(), loop_parts());
  continuous = m.continuous ? 1 : 0;
  loop = m;
  loop_dc_gain = m.dc_gain;
  check_loop();
}

Complex buck_loop_gain(const BuckLoop& m, double omega) {
  const Complex esr_zero = complex_new(1, omega / m.w_esr);
  const Complex modulator_pole = complex_new(1, omega / m.w_pole);
  Complex output_filter;
  if (m.continuous) {
    // The LC filter loaded by Rl, with the capacitor's ESR.
    output_filter =
        complex_new(1 - omega * omega * m.l * m.c_out, omega * (1 / m.w_esr + m.l / m.rl));
  } else {
    // Discontinuous: a single pole set by the load and Cout.
    output_filter = complex_new(1, omega * m.rl * m.c_out * (1 - m.q_ratio) / (2 - m.q_ratio));
  }
  const Complex h = complex_div(esr_zero, complex_mul(output_filter, modulator_pole));
  return complex_mul(complex_new(m.dc_gain, 0), h);
}

Complex buck::loop_gain(double omega) const { return buck_loop_gain(loop, omega); }

void buck::power_loss() { tj = full_load_loss(vinmin).junction_c; }

FullLoadLoss buck::full_load_loss(double vin) const {
  const double L = get_real(*components, "L");
  const double I = ilmax;
  const double V = vin;
  const double vd_loss = diode_fast ? 0.096 * I + 0.658 : 0.1 * I + 0.3;
  double ipk, ival;  // switch current at turn-off and at turn-on
  if (continuous) {
    ipk = I + ripple / 2;
    ival = I - ripple / 2;
  } else {
    ipk = ripple;
    ival = 0;
  }
  double k1, k2, k3;
  if (diode_fast) {
    k1 = 0.00807;
    k2 = 6.66e-05;
    k3 = 0.00462;
  } else {
    k1 = 0.00308;
    k2 = 4.45e-06;
    k3 = 0.00276;
  }
  const double p_switching =
      k1 * V * ival + k2 * ((V - 10) * ival) * ((V - 10) * ival) + k3 * V * ipk;

  // The saturation drop depends on the junction temperature it heats:
  // iterate until the temperature settles.
  double t = tamax;
  double t_new;
  double p = 0, d = 0;
  for (;;) {
    const double t_j = t;
    const auto [a, b] = buck_chip_saturation(chip, t_j);
    const double vsat = I * a + b;
    d = continuous ? (vout + vd_loss) / (V - vsat + vd_loss)
                   : ripple * L * kSwitchingFrequency / (V - vout - vsat);
    const double p_quiescent = V * buck_chip_supply_current(chip, d);
    p = I * I * a * d + I * b * d + p_switching + p_quiescent;
    t_new = p * theta_ja + tamax;
    // A temperature that cannot be computed ends the iteration like one
    // beyond 300 C instead of running on for ever.
    if (t_new - t_j <= 0.25 || t_new > 300 || !std::isfinite(t_new)) break;
    t = t_new;
  }
  FullLoadLoss loss;
  loss.junction_c = t_new;
  loss.switch_w = p;
  loss.output_w = vout * I;
  // The catch diode carries the load current while the switch is off; when
  // discontinuous, what the switch's triangle of current leaves of it.
  const double i_diode = continuous ? I * (1 - d) : rmax(I - ripple * d / 2, 0.0);
  loss.diode_w = vd_loss * i_diode;
  return loss;
}

void buck::edit_components() {
  if (suffix == SuffixADJ) follow_divider_edit(*components, vout, engineer);

  const ComponentParam* cout_part = components->find_component("Cout");
  const double esr = cout_part ? property_real(*cout_part, "ESR") : 0;
  const double L = get_real(*components, "L");

  duty = continuous_duty();
  continuous = L * kSwitchingFrequency / (vout / ilmax) > (1 - duty) / 2 ? 1 : 0;
  Param* mode = limits->find("Mode");
  BooleanValue* mode_value = mode ? mode->boolean() : nullptr;
  if (continuous) {
    // A design that started discontinuous never had its estimate voltage.
    if (est_vin <= 0) est_vin = ripple_estimate_vin(vout, vinmax);
    est_current = continuous_cap_ripple(est_vin, vout, L);
    if (mode_value) mode_value->current = 'C';
  } else {
    ripple = ripple_current(L);
    duty = discontinuous_duty(L);
    est_current = discontinuous_cap_ripple(vout, ilmax, L);
    if (mode_value) mode_value->current = 'D';
  }
  vripple = esr * est_current;

  if (look_up_typed_part(*components, "Cout", [&](double c) { return find_output_capacitor(c); })) {
    // The ripple belongs to the capacitor now in the design, with its ESR.
    vripple = property_real(*components->find_component("Cout"), "ESR") * est_current;
  }
  set_real(*limits, "Vripple", vripple);
  set_real(*misc, "Vripple", vripple);
}

SchematicRequest buck::schematic_request() const {
  return one_output_schematic(SchematicRequest::Layout::Buck, diode_fast != 0, vout, ilmax);
}

void buck::print_part_list(TextSink& out) {
  engineer.show_message("Printing part list...");
  out.line("        BUCK CONVERTER");
  out.line();
  print_part_list_body(out);
  out.write("\f");
  out.flush();
}

}  // namespace av
