// The flyback's limit values with the primary clamp, its parts from the
// catalogues, its loop and dissipation models, the recomputation after
// component edits, and what it hands to the schematic and the part list.
#include <cmath>
#include <memory>

#include "converters/family.h"
#include "converters/flyback/flyback.h"

namespace av {

namespace {

constexpr double kInputCapacitor = 47e-6;       // F, the bulk input capacitor
constexpr double kSecondInputCapacitor = 1e-6;  // F, the tantalum one at the chip
constexpr double kClampMargin = 7.5;            // V, the clamp above the off-state switch voltage
constexpr double kSnubberSwitchVoltage = 25;    // V, from here on the primary is clamped
constexpr double kSnubberLeakage = 3e-6;        // H, ... or from this leakage on
constexpr double kSnubberDiodeRating = 100;     // V, the 1N4148 of the clamp
constexpr double kSwitchVoltageSlope = 18400;   // V per sqrt(A H), the leakage spike's estimate

bool positive_number(double x) { return x > 0 && std::isfinite(x); }

// The clamp of a primary with leakage `lleak` whose switch stands off
// `v_off` below the input `vinmax`, at the peak current `ipk`.
struct Clamp {
  double vclamp = 0, cs = 0, rs = 0, p_rs = 0;
};

Clamp clamp_for(double v_off, double vinmax, double ipk, double lleak) {
  Clamp c;
  c.vclamp = v_off + kClampMargin;
  // Cs takes the leakage energy between the off-state voltage and the clamp.
  c.cs = ipk * ipk * lleak / (c.vclamp * c.vclamp - v_off * v_off);
  const double vr = 0.5 * (c.vclamp + v_off - vinmax);  // mean voltage across Rs
  c.rs = vr * vr * 3.84e-5 / (ipk * ipk * lleak);
  c.p_rs = vr * vr / c.rs;
  return c;
}

}  // namespace

double FlybackConverter::switch_off_voltage() const { return vs1() / n[0] + vinmax; }

bool FlybackConverter::snubber_needed() const {
  return switch_off_voltage() >= kSnubberSwitchVoltage || lleak >= kSnubberLeakage;
}

double FlybackConverter::transformer_lp() const {
  return transformer ? property_real(*transformer, "Lp") : 0;
}

FlybackLimits FlybackConverter::compute_limits() const {
  const double vi = vinmin;
  const double vo1 = vout[0];
  const double n1 = n[0];
  const double f = kSwitchingFrequency;
  FlybackLimits c;
  // The ideal off fraction of the period carries the secondary currents.
  const double doff1 = vi * n1 / (vi * n1 + vo1);
  for (int i = 0; i < outputs; ++i) {
    c.isec_pk[i] = ilmax[i] / doff1 + std::fabs(vout[i]) * doff1 / (n[i] * n[i] * lp * 2 * f);
    c.esr_max[i] = vripple[i] / c.isec_pk[i];
  }
  // For the ESR limits: their parallel value referred to the primary (Ohm),
  // then Rc (at most 3 kOhm), the output capacitance referred to the
  // primary that the loop needs with that Rc, its shares among the outputs
  // by load current over ripple, and Cc for the amplifier's zero (at least
  // 220 nF).
  auto compensation = [&](FlybackLimits& l) {
    double g = 0;
    for (int i = 0; i < outputs; ++i) g += n[i] * n[i] / l.esr_max[i];
    const double esr_eq = 1 / g;
    l.rc = rmin(kMaxCompensationResistor, 3.25 * vo1 * (vi * n1 + vo1) / (esr_eq * n1 * n1 * vi));
    double conductance = 0;
    for (int i = 0; i < outputs; ++i) conductance += ilmax[i] * n[i] * n[i] / std::fabs(vout[i]);
    const double r_load = 1 / conductance;
    const double c1 = 0.46 * n1 * l.rc * lp * ieq / (vi * vo1);
    const double c2 = 0.46 * l.rc * lp / (vi * r_load);
    const double c3 = 2.1e-6 * l.rc * n1 * n1 * n1 * vi * (kModulatorSlope * lp + vi) /
                      ((vi * n1 + vo1) * (vi * n1 + vo1) * vo1);
    l.ctot = rmax(rmax(c1, c2), c3);
    double w = 0;
    for (int j = 0; j < outputs; ++j) w += ilmax[j] * n[j] * n[j] / vripple[j];
    double s = 0;
    for (int i = 0; i < outputs; ++i) {
      l.cout_min[i] = ilmax[i] * l.ctot / (vripple[i] * w);
      s += n[i] * n[i] * l.cout_min[i];
    }
    l.cc = rmax(kMinCompensationCapacitor,
                58.5 * vo1 * (n1 * vi + vo1) * s / ((l.rc * n1) * (l.rc * n1) * vi));
    return esr_eq;
  };
  const double esr_eq = compensation(c);
  // The boost's stability rule seen from the primary: the primary-referred
  // capacitance behind a switch that stands off Vinmin + Vout1 / N1 allows
  // this ESR; where the ESR limits come to more, they shrink in proportion
  // and Rc, the capacitances and Cc follow.
  const double ratio = stable_esr(lp, vi, (n1 * vi + vo1) / n1, c.ctot) / esr_eq;
  if (ratio < 1) {
    for (int i = 0; i < outputs; ++i) c.esr_max[i] *= ratio;
    compensation(c);
  }
  return c;
}

const char* FlybackConverter::unusable_limits() const {
  const char* why = "A limit value is beyond any number.";
  if (!positive_number(lp) || !positive_number(ipk) || !positive_number(ieq) ||
      !positive_number(lleak) || !(dmax > 0 && dmax < 1))
    return why;
  for (int i = 0; i < outputs; ++i)
    if (!positive_number(n[i])) return why;
  const FlybackLimits c = compute_limits();
  for (int i = 0; i < outputs; ++i) {
    if (!positive_number(c.isec_pk[i]) || !positive_number(c.esr_max[i]) ||
        !positive_number(c.cout_min[i]))
      return why;
  }
  if (!positive_number(c.rc) || !positive_number(c.cc)) return why;
  if (snubber_needed()) {
    const Clamp s = clamp_for(switch_off_voltage(), vinmax, ipk, lleak);
    if (!positive_number(s.cs) || !positive_number(s.rs) || !positive_number(s.p_rs)) return why;
  }
  return nullptr;
}

void FlybackConverter::choose_comp() {
  const FlybackLimits c = compute_limits();
  isec_pk = c.isec_pk;
  esr_max = c.esr_max;
  cout_min = c.cout_min;
  rc = c.rc;
  cc = c.cc;
  if (suffix == SuffixADJ) {
    r2 = 2000;
    r1 = divider_ratio(vout[0]) * r2;
  }

  add_compensation_limits(*limits, rc, cc);
  for (int i = 0; i < outputs; ++i) {
    limits
        ->add(row("Cout", i), std::make_unique<RealValue>(cout_min[i], "F", appfunction::af_pos),
              "Minimum output capacitor value")
        ->relation = '>';
  }
  for (int i = 0; i < outputs; ++i) {
    limits
        ->add(row("ESRmax", i), std::make_unique<RealValue>(esr_max[i], "Ohm", appfunction::af_pos),
              "Maximum equivalent series resistance of output capacitor")
        ->relation = '<';
  }
  cin = kInputCapacitor;
  cin2 = kSecondInputCapacitor;

  limits
      ->add("Lp", std::make_unique<RealValue>(lp, "H", appfunction::af_false),
            "Transformer primary inductance")
      ->relation = continuous ? '>' : '<';
  const char* mode_help = "Continuous vs. discontinuous mode of operation";
  limits->add("Mode", mode_value(continuous), mode_help);
  misc->add("Mode", mode_value(continuous), mode_help);
  for (int i = 0; i < outputs; ++i) {
    limits->add(row("N", i), std::make_unique<RealValue>(n[i], "", appfunction::af_false),
                "Nominal transformer turns ratio for corresponding output");
    misc->add(row("ESRmax", i),
              std::make_unique<RealValue>(esr_max[i], "Ohms", appfunction::af_pos), "");
  }
  limits->add("Lp leakage", std::make_unique<RealValue>(lleak, "H", appfunction::af_pos), "");
  misc->add("Lp leakage", std::make_unique<RealValue>(lleak, "H", appfunction::af_pos), "");

  vsw_off = switch_off_voltage();
  if (snubber_needed()) {
    const Clamp s = clamp_for(vsw_off, vinmax, ipk, lleak);
    vclamp = s.vclamp;
    cs = s.cs;
    rs = s.rs;
    p_rs = s.p_rs;
    limits
        ->add("Rs", std::make_unique<RealValue>(rs, "Ohm", appfunction::af_pos),
              "Nominal snubber resistor value")
        ->relation = '<';
    limits
        ->add("Cs", std::make_unique<RealValue>(cs, "F", appfunction::af_pos),
              "Nominal snubber capacitor value")
        ->relation = '>';
  } else {
    // No clamp: none of its values stands from an earlier pass.
    vclamp = cs = rs = p_rs = 0;
  }
}

std::unique_ptr<ComponentParam> FlybackConverter::find_output_capacitor(int i, double c) {
  return catalogue.find_capacitor(row("Cout", i), output_cap_voltage(std::fabs(vout[i])), c,
                                  isec_pk[i], esr_max[i], "Output capacitor value");
}

double FlybackConverter::actual_ripple(int i) const {
  const ComponentParam* cout_part = components->find_component(row("Cout", i));
  return isec_pk[i] * (cout_part ? property_real(*cout_part, "ESR") : 0);
}

void FlybackConverter::select_components() {
  // Picking afresh replaces whatever an earlier selection left.
  components->clear();
  limits->remove_named("Iswpeak");
  misc->remove_named("Peak switch current");
  for (int i = 0; i < outputs; ++i) {
    limits->remove_named(row("Vripple", i));
    misc->remove_named(row("Actual Vripple", i));
  }

  for (int i = 0; i < outputs; ++i) {
    components->append_component(find_output_capacitor(i, cout_min[i]));
    // The rectifier stands off the output and the input reflected to its
    // winding, with the clamp's margin.
    const double reverse = 1.2 * ((vinmax + kClampMargin) * n[i] + std::fabs(vout[i]));
    components->append_component(find_output_diode(catalogue, fast_diode[i], reverse, 2 * ilmax[i],
                                                   row("Diode", i).c_str()));
  }
  components->append_component(find_input_capacitor(catalogue, cin, vinmax));
  components->append_component(find_input_capacitor(
      catalogue, cin2, vinmax, "Cin2", "Second input filter capacitor value (tantalum)"));
  components->append_component(find_compensation_capacitor(catalogue, cc));
  if (suffix == SuffixADJ) append_divider_parts(catalogue, *components, r1, r2);
  components->append_component(find_compensation_resistor(catalogue, rc));
  if (snubber_needed()) {
    auto ds = std::make_unique<ComponentParam>(
        "Ds", std::make_unique<RealValue>(kSnubberDiodeRating, "V", appfunction::af_false),
        "Max reverse voltage of snubber diode");
    add_text_property(*ds, "1N4148", "");
    components->append_component(std::move(ds));
    components->append_component(catalogue.find_comp_resistor("Rs", rs, "Snubber resistor value"));
    components->append_component(
        catalogue.find_general_capacitor("Cs", cs, "Snubber capacitor value"));
  }

  make_regulator_part();

  add_peak_switch_current(*misc, ipk);
  add_iswpeak_limit(*limits, ipk);
  for (int i = 0; i < outputs; ++i) {
    const double ripple = actual_ripple(i);
    limits->add(row("Vripple", i), std::make_unique<RealValue>(ripple, "V", appfunction::af_true),
                "");
    misc->add(row("Actual Vripple", i),
              std::make_unique<RealValue>(ripple, "V", appfunction::af_true), "");
  }
}

const char* flyback_loop_unusable(const FlybackLoopBasis& b, const LoopParts& p) {
  for (const double v : {p.rc, p.cc})
    if (!positive_number(v)) return "Its Rc, Cc and output capacitors must all be > 0.";
  for (int i = 0; i < b.outputs; ++i)
    if (!positive_number(p.cout[static_cast<std::size_t>(i)]))
      return "Its Rc, Cc and output capacitors must all be > 0.";
  if (!positive_number(p.l)) return "Its transformer has no primary inductance.";
  // The duty cycle, the turns ratios, the loads and the voltages must be
  // numbers the models can divide by.
  bool usable = b.vinmin > kFlybackSwitchDrop && std::isfinite(b.vinmin) &&
                positive_number(b.vinmax) && positive_number(b.vout[0]) && b.dmax > 0 &&
                b.dmax < 1 && positive_number(b.ieq);
  for (std::size_t i = 0; i < static_cast<std::size_t>(b.outputs); ++i) {
    usable = usable && positive_number(b.n[i]) && positive_number(b.ilmax[i]) &&
             positive_number(std::fabs(b.vout[i])) && positive_number(b.esr_max[i]) &&
             std::isfinite(b.isec_pk[i]);
  }
  return usable ? nullptr
                : "Its Vinmin, Vinmax, outputs, turns ratios or duty cycle are out of range.";
}

std::optional<FlybackLoop> flyback_loop(const FlybackLoopBasis& b, const LoopParts& p) {
  if (flyback_loop_unusable(b, p)) return std::nullopt;
  const double lpt = p.l;
  const double dmax = b.dmax;
  FlybackLoop m;
  m.rc = p.rc;
  m.cc = p.cc;
  m.doff = 1 - dmax;
  double g = 0;
  for (std::size_t i = 0; i < static_cast<std::size_t>(b.outputs); ++i) {
    g += b.n[i] * b.n[i] / (std::fabs(b.vout[i]) / b.ilmax[i]);
    const double c = p.cout[i];
    double esr = p.esr[i];
    if (esr == 0) esr = b.esr_max[i];
    m.cp += b.n[i] * b.n[i] * c;
    m.tau_esr = rmax(m.tau_esr, c * esr);
  }
  m.rp = 1 / g;
  m.m = kModulatorSlope * lpt / b.vinmin + 1;
  m.k = 2 * lpt * kSwitchingFrequency / m.rp;
  m.dx = (m.doff * m.doff * m.m * m.doff / (m.k * dmax) + 1) * dmax;
  m.w_esr = 1 / m.tau_esr;
  m.w_rhp = m.doff * m.doff * m.rp / (dmax * lpt);
  m.w_p1 = (1 + m.dx) / (m.cp * m.rp);
  m.w_p2 = kCurrentLoopPole / (m.m * m.doff);
  m.dc_gain = 0.006175 * m.rc * m.rp * m.doff * b.n[0] / (b.vout[0] * 0.08 * (1 + m.dx));
  // Parts at the ends of the number range (a capacitor of 1e300 F, say)
  // can still carry the model beyond any number.
  for (const double x : {m.w_esr, m.w_rhp, m.w_p1, m.w_p2, m.dc_gain, m.rc * m.cc})
    if (!positive_number(x)) return std::nullopt;
  return m;
}

FlybackLoopBasis FlybackConverter::loop_basis() const {
  FlybackLoopBasis b;
  b.outputs = outputs;
  b.vout = vout;
  b.ilmax = ilmax;
  b.n = n;
  b.esr_max = esr_max;
  b.isec_pk = isec_pk;
  b.vinmin = vinmin;
  b.vinmax = vinmax;
  b.dmax = dmax;
  b.ieq = ieq;
  return b;
}

LoopParts FlybackConverter::loop_parts() const {
  LoopParts p;
  for (int i = 0; i < outputs; ++i) {
    const ComponentParam* cout_part = components->find_component(row("Cout", i));
    p.cout[static_cast<std::size_t>(i)] = get_real(*components, row("Cout", i));
    p.esr[static_cast<std::size_t>(i)] = cout_part ? property_real(*cout_part, "ESR") : 0;
  }
  p.l = transformer_lp();
  p.rc = get_real(*components, "Rc");
  p.cc = get_real(*components, "Cc");
  return p;
}

const char* FlybackConverter::unusable_model() const {
  return flyback_loop_unusable(loop_basis(), loop_parts());
}

LoopEvaluator FlybackConverter::loop_evaluator() const {
  return [b = loop_basis()](const LoopParts& p) {
    const std::optional<FlybackLoop> m = flyback_loop(b, p);
    if (!m) return unmodelled_loop();
    return evaluate_loop([&m](double w) { return compensated_loop_gain(*m, w); }, m->dc_gain);
  };
}

PointLoop FlybackConverter::loop_at(double vin, double load) const {
  // The duty cycle at this input, by the rule the design took it with.
  FlybackLoopBasis b = loop_basis();
  b.vinmin = vin;
  b.dmax = continuous ? continuous_duty(vin) : discontinuous_duty(vin);
  for (int i = 0; i < outputs; ++i) b.ilmax[static_cast<std::size_t>(i)] *= load;
  const std::optional<FlybackLoop> m = flyback_loop(b, loop_parts());
  if (!m) return {};
  return {[m = *m](double w) { return compensated_loop_gain(m, w); }, m->dc_gain};
}

void FlybackConverter::check_stability() {
  const std::optional<FlybackLoop> m = flyback_loop(loop_basis(), loop_parts());
  if (!m) {
    loop_not_checkable();
    return;
  }
  loop = *m;
  loop_dc_gain = m->dc_gain;
  check_loop();
}

Complex FlybackConverter::loop_gain(double omega) const {
  return compensated_loop_gain(loop, omega);
}

void FlybackConverter::power_loss() { tj = full_load_loss(vinmin).junction_c; }

FullLoadLoss FlybackConverter::full_load_loss(double vin) const {
  const double lpt = transformer_lp();
  const double d = continuous_duty(vin);
  const double iav = ieq / (1 - d);  // mean primary current while the switch is on
  // The switch stands off the input, the reflected output and the leakage
  // spike.
  const double vsw = kSwitchVoltageSlope * std::sqrt(0.01 * iav * lpt) + vinmax + vout[0] / n[0];
  const double p_switching = (0.001 * vsw + (vsw - 35) * (vsw - 35) * 2.34e-5) * iav;
  FullLoadLoss loss;
  loss.junction_c =
      bf_junction_temperature(tamax, theta_ja, vin, d, iav, p_switching, &loss.switch_w);
  // Each rectifier carries its output's load current on average.
  for (int i = 0; i < outputs; ++i) {
    loss.output_w += std::fabs(vout[i]) * ilmax[i];
    loss.diode_w += vf[i] * ilmax[i];
  }
  if (snubber_needed()) loss.clamp_w = p_rs;
  return loss;
}

void FlybackConverter::edit_components() {
  if (suffix == SuffixADJ) follow_divider_edit(*components, vout[0], engineer);

  // A typed value is looked up again unless the engineer also edited the
  // part's properties: then it is the engineer's own part.
  for (int i = 0; i < outputs; ++i) {
    look_up_typed_part(*components, row("Cout", i),
                       [&](double c) { return find_output_capacitor(i, c); });
  }
  for (int i = 0; i < outputs; ++i) {
    const double ripple = actual_ripple(i);
    set_real(*limits, row("Vripple", i), ripple);
    set_real(*misc, row("Actual Vripple", i), ripple);
  }

  if (!snubber_needed()) return;
  auto warn = [&](const char* first_line) {
    engineer.text_box(
        {first_line, "a circuit that destroys the converter's output", "transistor."});
    engineer.press_any_key("");
  };
  const ComponentParam* rs_part = components->find_component("Rs");
  if (rs_part && rs_part->changed && get_real(*components, "Rs") > rs)
    warn("Making the snubber resistor larger can yield");
  const ComponentParam* cs_part = components->find_component("Cs");
  if (cs_part && cs_part->changed && get_real(*components, "Cs") < cs)
    warn("Making the snubber capacitor smaller can yield");
}

SchematicRequest FlybackConverter::schematic_request() const {
  SchematicRequest r;
  r.layout = SchematicRequest::Layout::Flyback;
  r.vinmin = vinmin;
  r.vinmax = vinmax;
  r.cin = get_real(*components, "Cin");
  r.cin2 = get_real(*components, "Cin2");
  r.rc = get_real(*components, "Rc");
  r.cc = get_real(*components, "Cc");
  r.lp = transformer_lp();
  if (suffix == SuffixADJ) {
    r.r1 = get_real(*components, "R1");
    r.r2 = get_real(*components, "R2");
  }
  if (snubber_needed()) {
    r.rs = get_real(*components, "Rs");
    r.cs = get_real(*components, "Cs");
  }
  r.outputs = outputs;
  for (int i = 0; i < outputs; ++i) {
    r.cout[i] = get_real(*components, row("Cout", i));
    r.fast_diode[i] = fast_diode[i];
    r.vout[i] = vout[i];
    r.ilmax[i] = ilmax[i];
    r.n[i] = n[i];
  }
  r.chip_name = get_chip_name();
  r.package = package;
  return r;
}

void FlybackConverter::print_part_list(TextSink& out) {
  engineer.show_message("Printing part list...");
  out.line("        " + std::to_string(outputs) + " OUTPUT FLYBACK CONVERTER");
  out.line();
  print_part_list_body(out);
  // The transformer is not one of the components: it follows them.
  if (transformer) transformer->print(out);
  out.write("\f");
  out.flush();
  engineer.show_message("");
}

}  // namespace av
