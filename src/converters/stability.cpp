#include "converters/stability.h"

#include <cmath>

#include "converters/power_supply.h"

namespace av {

namespace {
constexpr double kPi = 3.14159265358979323846;
constexpr double kTwoPi = 6.28318530718;
constexpr double kDegreesPerRadian = 57.2957795131;
constexpr double kSwitchingFrequency = 52000;  // Hz: the sweep does not go past it
constexpr double kMaxCrossover = 17000;        // Hz: a stable loop crosses below this
}  // namespace

Complex complex_mul(Complex a, Complex b) {
  return {a.re * b.re - a.im * b.im, a.re * b.im + a.im * b.re};
}

Complex complex_div(Complex a, Complex b) {
  const double d = b.re * b.re + b.im * b.im;
  return {(a.re * b.re + a.im * b.im) / d, (a.im * b.re - a.re * b.im) / d};
}

double complex_abs(Complex a) { return std::sqrt(a.re * a.re + a.im * a.im); }

double complex_arg(Complex a) {
  if (a.re > 0) return std::atan(a.im / a.re);
  if (a.re < 0) return std::atan(a.im / a.re) + (a.im >= 0 ? kPi : -kPi);
  // On the imaginary axis; the origin counts as +90 degrees.
  return a.im >= 0 ? kPi / 2 : -kPi / 2;
}

CrossoverResult find_crossover(const std::function<Complex(double)>& gain, double& omega_c,
                               int* evaluations) {
  // Magnitude excess over unity gain at angular frequency w (rad/s). A loop
  // model that gives no number (a zero part value, say) cannot be judged
  // stable; it would also stall the bisection.
  bool undefined = false;
  auto g = [&](double w) {
    if (evaluations) ++*evaluations;
    const double excess = complex_abs(gain(w)) - 1;
    if (std::isnan(excess)) undefined = true;
    return excess;
  };

  double wl = 1;
  const double g1 = g(wl);
  if (undefined) return CrossoverResult::Unstable;
  if (g1 < 0) return CrossoverResult::BelowOneHz;

  // Double until the gain has fallen through 1 or the sweep reaches the
  // switching frequency.
  double wh = 2 * wl;
  double gh = g(wh);
  while (gh > 0 && wh / kTwoPi < kSwitchingFrequency) {
    wl = wh;
    wh = 2 * wh;
    gh = g(wh);
  }
  if (gh > 0 || undefined) return CrossoverResult::Unstable;

  // Bisection on [wl, wh], where g(wl) >= 0 >= g(wh); an exact zero closes
  // the interval on itself.
  do {
    const double wm = (wl + wh) / 2;
    const double gm = g(wm);
    if (undefined) return CrossoverResult::Unstable;
    if (gm >= 0) wl = wm;
    if (gm <= 0) wh = wm;
  } while (wh - wl >= 0.001);

  omega_c = (wl + wh) / 2;
  return CrossoverResult::Found;
}

void power_supply::check_loop() {
  misc->remove_named("Crossover Freq");
  misc->remove_named("Phase margin");

  double omega_c = 0;
  const CrossoverResult outcome =
      find_crossover([this](double w) { return loop_gain(w); }, omega_c);
  loop_result = LoopResult{};
  loop_result.checked = true;
  loop_result.modelled = true;
  loop_result.outcome = outcome;
  loop_result.dc_gain = loop_dc_gain;
  switch (outcome) {
    case CrossoverResult::BelowOneHz:
      engineer.press_any_key("This supply has a unity gain < 1Hz!");
      return;
    case CrossoverResult::Unstable:
      engineer.press_any_key("Warning!  This circuit is unstable!");
      return;
    case CrossoverResult::Found:
      break;
  }

  crossover_freq = omega_c / kTwoPi;
  // Margin of the loop phase above -180 degrees at the crossover; an angle
  // past +180 means the loop phase has already wrapped, a negative margin.
  phase_margin = complex_arg(loop_gain(omega_c)) * kDegreesPerRadian + 180;
  const bool wrapped = phase_margin > 180;
  if (wrapped) phase_margin -= 360;

  const bool low_crossover = crossover_freq < kMaxCrossover;
  loop_result.crossover_hz = crossover_freq;
  loop_result.phase_margin_deg = phase_margin;
  loop_result.below_limit = low_crossover;
  if (low_crossover) {
    if (wrapped) {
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
