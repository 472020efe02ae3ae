#include "converters/stability.h"

#include <cmath>

#include "converters/power_supply.h"

namespace av {

using loop_constants::kPi;

double complex_arg(Complex a) {
  if (a.re > 0) return std::atan(a.im / a.re);
  if (a.re < 0) return std::atan(a.im / a.re) + (a.im >= 0 ? kPi : -kPi);
  // On the imaginary axis; the origin counts as +90 degrees.
  return a.im >= 0 ? kPi / 2 : -kPi / 2;
}

CrossoverResult find_crossover(const std::function<Complex(double)>& gain, double& omega_c,
                               int* evaluations) {
  return find_crossover_of(gain, omega_c, evaluations);
}

void power_supply::loop_not_checkable() {
  misc->remove_named("Crossover Freq");
  misc->remove_named("Phase margin");
  engineer.press_any_key("The loop cannot be checked with these parts.");
  loop_result = unmodelled_loop();
}

LoopParts power_supply::one_output_loop_parts() const {
  LoopParts p;
  const ComponentParam* cout_part = components->find_component("Cout");
  p.esr[0] = cout_part ? property_real(*cout_part, "ESR") : 0;
  p.l = get_real(*components, "L");
  p.cout[0] = get_real(*components, "Cout");
  p.rc = get_real(*components, "Rc");
  p.cc = get_real(*components, "Cc");
  return p;
}

void power_supply::check_loop() {
  misc->remove_named("Crossover Freq");
  misc->remove_named("Phase margin");

  loop_result = evaluate_loop([this](double w) { return loop_gain(w); }, loop_dc_gain);
  switch (loop_result.outcome) {
    case CrossoverResult::BelowOneHz:
      engineer.press_any_key("This supply has a unity gain < 1Hz!");
      return;
    case CrossoverResult::Unstable:
      engineer.press_any_key("Warning!  This circuit is unstable!");
      return;
    case CrossoverResult::Found:
      break;
  }

  crossover_freq = loop_result.crossover_hz;
  phase_margin = loop_result.phase_margin_deg;
  const bool low_crossover = loop_result.below_limit;
  if (low_crossover) {
    if (loop_result.wrapped) {
      engineer.text_box({"Your power supply is not stable with",
                         "the selected components.  You should", "try to increase the value of the",
                         "output capacitor(s)."});
      engineer.press_any_key("");
      show_lists();
    }
    engineer.show_results(ResultBox::Stability, {"Crossover", crossover_freq, "Hz   "},
                          {"Phase margin", phase_margin, "Deg  "});
  } else {
    // Too close to the switching frequency for the margin to mean much, but
    // the row still shows the margin at this crossover rather than a number
    // left from an earlier check.
    engineer.text_box({"Your power supply is not stable with",
                       "the selected components.  Make sure", "the component values don't violate",
                       "the limit values."});
    engineer.press_any_key("");
    show_lists();
  }

  misc->add("Crossover Freq",
            std::make_unique<RealValue>(crossover_freq, low_crossover ? "Hz" : "Hz <- Unstable!",
                                        appfunction::af_pos),
            "");
  misc->add("Phase margin", std::make_unique<RealValue>(phase_margin, "Deg", appfunction::af_pos),
            "");
}

}  // namespace av
