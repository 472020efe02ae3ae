#pragma once
// A design's control loop as values: the part values its model is built
// from, the stability check's result, and the evaluation of a loop model
// that the dialogue's check and the tolerance analysis share.
#include <array>
#include <functional>

#include "converters/stability.h"

namespace av {

// The chosen parts a loop model is built from.
struct LoopParts {
  std::array<double, 3> cout{};  // F, each output's capacitor
  std::array<double, 3> esr{};   // Ohm, its ESR property (0: none given, the limit stands)
  double l = 0;                  // H, the inductor L or the transformer's primary Lp
  double rc = 0, cc = 0;         // Ohm and F, the compensation (boost, flyback)
};

// The stability check's result.
struct LoopResult {
  bool checked = false;
  CrossoverResult outcome = CrossoverResult::Unstable;
  bool modelled = false;        // the parts gave a loop model at all
  double crossover_hz = 0;      // Found only
  double phase_margin_deg = 0;  // Found only
  double dc_gain = 0;
  bool below_limit = false;  // the crossover is below the family's 17 kHz limit
  bool wrapped = false;      // the loop phase had wrapped past +180 degrees
  // A crossover below the limit with a positive phase margin.
  bool stable() const {
    return outcome == CrossoverResult::Found && below_limit && phase_margin_deg > 0;
  }
};

// The crossover and phase margin of the loop gain `gain` (of angular
// frequency, rad/s), as the stability check finds them.
template <class Gain>
LoopResult evaluate_loop(const Gain& gain, double dc_gain) {
  using namespace loop_constants;
  LoopResult r;
  r.checked = true;
  r.modelled = true;
  r.dc_gain = dc_gain;
  double omega_c = 0;
  r.outcome = find_crossover_of(gain, omega_c);
  if (r.outcome != CrossoverResult::Found) return r;
  r.crossover_hz = omega_c / kTwoPi;
  // Margin of the loop phase above -180 degrees at the crossover; an angle
  // past +180 means the loop phase has already wrapped, a negative margin.
  r.phase_margin_deg = complex_arg(gain(omega_c)) * kDegreesPerRadian + 180;
  r.wrapped = r.phase_margin_deg > 180;
  if (r.wrapped) r.phase_margin_deg -= 360;
  r.below_limit = r.crossover_hz < kMaxCrossover;
  return r;
}

// The result of a check whose parts give no loop model.
inline LoopResult unmodelled_loop() {
  LoopResult r;
  r.checked = true;
  return r;
}

// A loop model's evaluation for other part values: nullopt-free, a result
// whose `modelled` is false when the parts give no model.
using LoopEvaluator = std::function<LoopResult(const LoopParts&)>;

// The loop model with the chosen parts at another operating point than the
// one the stability check takes: the same formulas with the input voltage
// and the load put in (the design review's corners). `gain` is empty when
// the model cannot be built there.
struct PointLoop {
  std::function<Complex(double)> gain;  // of angular frequency, rad/s
  double dc_gain = 0;
};

}  // namespace av
