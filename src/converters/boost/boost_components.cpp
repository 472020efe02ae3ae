// The boost's limit values, its parts from the catalogues, its loop and
// dissipation models, the recomputation after component edits, and what it
// hands to the schematic and the part list.
#include <cmath>
#include <initializer_list>
#include <memory>

#include "converters/bf_regulator.h"
#include "converters/boost/boost.h"
#include "converters/family.h"

namespace av {

namespace {

constexpr double kInputCapacitor = 1e-5;  // F
constexpr double kSlopeFactor = 494000;   // A/s: M = 1 + 494000 L / Vinmax

}  // namespace

CompensationLimits BoostConverter::compensation_limits() const {
  const double L = inductance;
  // For an ESR limit: Rc (at most 3 kOhm), the output capacitance the loop
  // needs with that Rc, and Cc for the amplifier's zero (at least 220 nF).
  auto for_esr = [&](double esr) {
    CompensationLimits c;
    c.esr_max = esr;
    c.rc = rmin(kMaxCompensationResistor, 6.48 * vout * vout / (vinmax * esr));
    c.cout = rmax(0.19 * L * c.rc * ilmax / (vinmin * vout),
                  2.05e-6 * vinmax * c.rc * (480000 * L + vinmin) / (vout * vout * vout));
    c.cc = rmax(kMinCompensationCapacitor, 58.5 * vout * vout * c.cout / (c.rc * c.rc * vinmin));
    return c;
  };
  // The ripple allowance over the capacitor's ripple current.
  CompensationLimits c = for_esr(vripple / ipk);
  // The stability rule's ESR limit, worked out with that output capacitance;
  // where it is the stricter, Rc, Cout and Cc follow from it instead.
  const double esr_stable = stable_esr(L, vinmin, vout, c.cout);
  if (esr_stable < c.esr_max) c = for_esr(esr_stable);
  return c;
}

void BoostConverter::choose_comp() {
  if (suffix == SuffixADJ) add_divider_limits(*limits, vout, r1, r2);
  const CompensationLimits c = compensation_limits();
  esr_max = c.esr_max;
  rc = c.rc;
  cout_min = c.cout;
  cc = c.cc;
  cin = kInputCapacitor;

  limits
      ->add("Cout", std::make_unique<RealValue>(cout_min, "F", appfunction::af_pos),
            "Minimum output capacitor value")
      ->relation = '>';
  limits->add("Icap pk", std::make_unique<RealValue>(ipk, "A", appfunction::af_false),
              "Minimum output capacitor ripple current rating");
  limits
      ->add("ESRmax", std::make_unique<RealValue>(esr_max, "Ohm", appfunction::af_pos),
            "Maximum equivalent series resistance of output capacitor")
      ->relation = '<';
  add_compensation_limits(*limits, rc, cc);
  limits
      ->add("Cin", std::make_unique<RealValue>(cin, "F", appfunction::af_pos),
            "Input decoupling capacitor -- put close to inductor")
      ->relation = '>';
  misc->add("ESRmax", std::make_unique<RealValue>(esr_max, "Ohms", appfunction::af_pos), "");
}

std::unique_ptr<ComponentParam> BoostConverter::find_output_capacitor(double c) {
  return catalogue.find_capacitor("Cout", output_cap_voltage(vout), c, ipk, esr_max,
                                  "Output capacitor value");
}

double BoostConverter::actual_ripple() const {
  const ComponentParam* cout_part = components->find_component("Cout");
  return ipk * (cout_part ? property_real(*cout_part, "ESR") : 0);
}

void BoostConverter::select_components() {
  // Picking afresh replaces whatever an earlier selection left.
  components->clear();
  limits->remove_named("Vripple");
  misc->remove_named("Actual Vripple");

  components->append_component(find_output_capacitor(cout_min));
  components->append_component(find_input_capacitor(catalogue, cin, vinmax));
  components->append_component(find_compensation_capacitor(catalogue, cc));
  // A typed inductance (or one worked out from a typed ripple) is looked up
  // as that value, the standard one as a minimum.
  components->append_component(
      custom_inductor ? catalogue.find_inductor_exact("L", inductance, iswpeak, "Inductor value")
                      : catalogue.find_inductor("L", inductance, iswpeak, "Inductor value"));
  if (suffix == SuffixADJ) append_divider_parts(catalogue, *components, r1, r2);
  components->append_component(find_compensation_resistor(catalogue, rc));
  components->append_component(find_output_diode(catalogue, fast_diode, 1.2 * vout, 2 * ilmax));

  make_regulator_part();

  const double ripple = actual_ripple();
  limits->add("Vripple", std::make_unique<RealValue>(ripple, "V", appfunction::af_false), "");
  misc->add("Actual Vripple", std::make_unique<RealValue>(ripple, "V", appfunction::af_false), "");
}

const char* boost_loop_unusable(const BoostLoopBasis& b, const LoopParts& p) {
  for (const double v : {p.l, p.cout[0], p.rc, p.cc})
    if (!(v > 0) || !std::isfinite(v)) return "Its L, Cout, Rc and Cc must all be > 0.";
  // The load resistance, the duty cycles at both ends of the input range
  // and the slope factor must be numbers the models can divide by.
  const bool usable = b.ilmax > 0 && b.vout > 0 && b.vinmax > 0 && b.vinmin > kSwitchDrop &&
                      b.vout + b.vf > kSwitchDrop && b.dmin < 1 &&
                      std::isfinite(b.vout / b.ilmax) && std::isfinite(b.vinmin) &&
                      std::isfinite(b.vinmax) && std::isfinite(b.dmin);
  return usable ? nullptr : "Its Vinmin, Vinmax, Vout, Ilmax or duty cycle is out of range.";
}

BoostLoopBasis BoostConverter::loop_basis() const {
  return {vout, ilmax, vinmin, vinmax, vf, dmin, esr_max};
}

const char* BoostConverter::unusable_model() const {
  return boost_loop_unusable(loop_basis(), loop_parts());
}

std::optional<BoostLoop> boost_loop(const BoostLoopBasis& b, const LoopParts& p) {
  if (boost_loop_unusable(b, p)) return std::nullopt;
  double esr = p.esr[0];
  if (esr == 0) esr = b.esr_max;
  const double L = p.l;
  const double c_out = p.cout[0];

  BoostLoop m;
  m.rc = p.rc;
  m.cc = p.cc;
  m.rl = b.vout / b.ilmax;
  m.d_prime = 1 - b.dmin;
  m.m = 1 + kSlopeFactor * L / b.vinmax;
  m.q = 2 * L * kSwitchingFrequency / m.rl;
  m.x = 1 + m.d_prime * m.d_prime * m.d_prime * m.m / m.q;
  m.w_esr = 1 / (c_out * esr);
  m.w_rhp = m.d_prime * m.d_prime * m.rl / L;
  m.w_p1 = (1 + m.x) / (m.rl * c_out);
  m.w_p2 = kCurrentLoopPole / (m.m * m.d_prime);
  m.dc_gain = 0.005 * b.vinmax * kReference * m.rc * m.rl / (0.08 * b.vout * b.vout * (1 + m.x));
  return m;
}

LoopParts BoostConverter::loop_parts() const { return one_output_loop_parts(); }

LoopEvaluator BoostConverter::loop_evaluator() const {
  return [b = loop_basis()](const LoopParts& p) {
    const std::optional<BoostLoop> m = boost_loop(b, p);
    if (!m) return unmodelled_loop();
    return evaluate_loop([&m](double w) { return compensated_loop_gain(*m, w); }, m->dc_gain);
  };
}

PointLoop BoostConverter::loop_at(double vin, double load) const {
  // The right-half-plane zero and the slope factor follow the duty cycle
  // at this input.
  BoostLoopBasis b = loop_basis();
  b.vinmin = b.vinmax = vin;
  b.dmin = duty_at(vin);
  b.ilmax = ilmax * load;
  const std::optional<BoostLoop> m = boost_loop(b, loop_parts());
  if (!m) return {};
  return {[m = *m](double w) { return compensated_loop_gain(m, w); }, m->dc_gain};
}

void BoostConverter::check_stability() {
  const std::optional<BoostLoop> m = boost_loop(loop_basis(), loop_parts());
  if (!m) {
    loop_not_checkable();
    return;
  }
  loop = *m;
  loop_dc_gain = m->dc_gain;
  check_loop();
}

Complex BoostConverter::loop_gain(double omega) const { return compensated_loop_gain(loop, omega); }

void BoostConverter::power_loss() { tj = full_load_loss(vinmin).junction_c; }

FullLoadLoss BoostConverter::full_load_loss(double vin) const {
  const double L = get_real(*components, "L");
  const double V = vin;
  const double d = duty_at(V);
  const double ripple = (V - kSwitchDrop) * d / (L * kSwitchingFrequency);
  const double il = ilmax / (1 - d);      // mean inductor current
  const double i_low = il - ripple / 2;   // at turn-on
  const double i_high = il + ripple / 2;  // at turn-off
  double k1, k2;
  if (fast_diode) {
    k1 = 0.00227;
    k2 = 0.00068;
  } else {
    k1 = 0.002;
    k2 = 0.000455;
  }
  const double p_switching = vout * i_high * k1 + vout * i_low * k2;

  FullLoadLoss loss;
  loss.junction_c = bf_junction_temperature(tamax, theta_ja, V, d, il, p_switching, &loss.switch_w);
  loss.output_w = vout * ilmax;
  // The rectifier carries the load current on average.
  loss.diode_w = vf * ilmax;
  return loss;
}

void BoostConverter::edit_components() {
  if (suffix == SuffixADJ) follow_divider_edit(*components, vout, engineer);

  // A typed value is looked up again unless the engineer also edited the
  // part's properties: then it is the engineer's own part.
  look_up_typed_part(*components, "Cout", [&](double c) { return find_output_capacitor(c); });
  look_up_typed_part(*components, "L", [&](double l) {
    return catalogue.find_inductor("L", l, iswpeak, "Inductor value");
  });

  const double ripple = actual_ripple();
  set_real(*limits, "Vripple", ripple);
  set_real(*misc, "Actual Vripple", ripple);
}

SchematicRequest BoostConverter::schematic_request() const {
  SchematicRequest r =
      one_output_schematic(SchematicRequest::Layout::Boost, fast_diode, vout, ilmax);
  r.rc = get_real(*components, "Rc");
  r.cc = get_real(*components, "Cc");
  return r;
}

void BoostConverter::print_part_list(TextSink& out) {
  engineer.show_message("Printing part list...");
  out.line("        BOOST CONVERTER");
  out.line();
  print_part_list_body(out);
  out.write("\f");
  out.flush();
}

}  // namespace av
