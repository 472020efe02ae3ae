#pragma once
#include <functional>

// Complex arithmetic of the loop models and the crossover search.
namespace av {

// A value: operations take their operands by value and return a new result,
// so nothing is left behind and no evaluation allocates.
struct Complex {
  double re = 0, im = 0;
};

inline Complex complex_new(double re, double im) { return {re, im}; }
Complex complex_mul(Complex a, Complex b);
Complex complex_div(Complex a, Complex b);
double complex_abs(Complex a);
// Angle in (-pi, pi]; 0 + 0j gives +pi/2.
double complex_arg(Complex a);

// Doubling sweep from 1 rad/s up to 52 kHz, then bisection to 0.001 rad/s, of
// |gain(w)| - 1. Outcome and the crossover angular frequency.
enum class CrossoverResult { Found, BelowOneHz, Unstable };
CrossoverResult find_crossover(const std::function<Complex(double)>& gain, double& omega_c,
                               int* evaluations = nullptr);

}  // namespace av
