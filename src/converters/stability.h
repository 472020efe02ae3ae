#pragma once
#include <cmath>
#include <functional>

// Complex arithmetic of the loop models and the crossover search.
namespace av {

// A value: operations take their operands by value and return a new result,
// so nothing is left behind and no evaluation allocates.
struct Complex {
  double re = 0, im = 0;
};

// Inline: a loop evaluation is a few dozen of these, thousands of times over.
inline Complex complex_new(double re, double im) { return {re, im}; }
inline Complex complex_mul(Complex a, Complex b) {
  return {a.re * b.re - a.im * b.im, a.re * b.im + a.im * b.re};
}
inline Complex complex_div(Complex a, Complex b) {
  const double d = b.re * b.re + b.im * b.im;
  return {(a.re * b.re + a.im * b.im) / d, (a.im * b.re - a.re * b.im) / d};
}
inline double complex_abs(Complex a) { return std::sqrt(a.re * a.re + a.im * a.im); }
// Angle in (-pi, pi]; 0 + 0j gives +pi/2.
double complex_arg(Complex a);

// Doubling sweep from 1 rad/s up to 52 kHz, then bisection to 0.001 rad/s, of
// |gain(w)| - 1. Outcome and the crossover angular frequency.
enum class CrossoverResult { Found, BelowOneHz, Unstable };
CrossoverResult find_crossover(const std::function<Complex(double)>& gain, double& omega_c,
                               int* evaluations = nullptr);

namespace loop_constants {
constexpr double kPi = 3.14159265358979323846;
constexpr double kTwoPi = 6.28318530718;
constexpr double kDegreesPerRadian = 57.2957795131;
constexpr double kSweepEnd = 52000;  // Hz, the switching frequency: the sweep does not go past it
constexpr double kMaxCrossover = 17000;  // Hz: a stable loop crosses below this
}  // namespace loop_constants

// find_crossover for any gain function, without the cost of a
// std::function at every evaluation.
template <class Gain>
CrossoverResult find_crossover_of(const Gain& gain, double& omega_c, int* evaluations = nullptr) {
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
  while (gh > 0 && wh / loop_constants::kTwoPi < loop_constants::kSweepEnd) {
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

}  // namespace av
