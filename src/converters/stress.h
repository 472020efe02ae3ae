#pragma once
// What the parts of a finished design carry at one operating point (an
// input voltage and a load): the switch's voltage and current, each
// rectifier's reverse voltage and currents, the inductor's (the primary's)
// peak and rms current, the capacitors' rms ripple currents and each
// output's ripple, from the piecewise-linear waveforms of the ideal
// converter with the chosen parts, and the chip's ratings they are held to.
// Each topology works out its own (the registry's `stress` facet, in
// <topology>_stress.cpp); the design review compares them with the ratings.
#include <string>
#include <vector>

#include "converters/circuit_model.h"

namespace av {

struct RectifierStress {
  std::string name;      // "D1", "Diode2"
  double reverse_v = 0;  // V, the peak reverse voltage while the switch is on
  double average_a = 0;  // A
  double peak_a = 0;     // A
  double rms_a = 0;      // A
};

struct OperatingStress {
  double vin = 0;   // V
  double load = 1;  // fraction of each output's Ilmax
  bool continuous = true;
  double duty = 0;
  double switch_peak_a = 0;     // A, the switch's (the primary's) peak current
  double switch_rms_a = 0;      // A
  double switch_average_a = 0;  // A, the switch's (the primary's) mean current
  double switch_on_a = 0;       // A, its current at turn-on (0 when discontinuous)
  // V that the switch's voltage swings through at each transition, the
  // rectifier's drop included (the leakage spike left out).
  double switch_transition_v = 0;
  // V, the flyback clamp capacitor's voltage above the input (0: no clamp).
  double clamp_v = 0;
  // V that the chip's voltage rating applies to: across the open switch
  // (boost, flyback), or from the input to the chip's ground (the buck
  // regulators); settled, and at its peak with the leakage inductance's
  // spike (the flyback's clamp voltage, or the ringing into the switch's
  // capacitance without a clamp).
  double switch_off_v = 0;
  double switch_peak_v = 0;
  bool clamped = false;
  double inductor_peak_a = 0, inductor_rms_a = 0;  // A, L or the primary
  std::vector<RectifierStress> rectifiers;         // each output's, in order
  double cin_rms_a = 0;                            // A, the input capacitor's ripple current
  std::vector<double> cout_rms_a;                  // A, each output capacitor's
  // V p-p, each output's ripple: the capacitor's charge swing plus its ESR
  // (the part's property) times the current step it carries.
  std::vector<double> ripple_v;
};

// The chip's ratings the stresses are held to.
struct SwitchRatings {
  double current_limit_a = 0;  // the switch current the chip may reach (its limit)
  double voltage_v = 0;        // V, the switch's rating, or the input's
  // The buck regulators' rating is their input's, to the chip's ground.
  bool input_rated = false;
};

// The rms of a current that ramps by `swing` (p-p) about `mean` for the
// fraction `d` of the period and is zero otherwise.
double pulsed_rms(double mean, double swing, double d);

// The current of an inductor charged from `a` volts while the switch is on
// and discharged at `b` volts through the rectifier while it is off, the
// rectifier delivering `io` on average (in the inductor's amperes): the
// boost, the buck-boost and the flyback's primary-referred current.
struct TransferWaveform {
  bool continuous = true;
  double d = 0, d2 = 0;  // the switch's and the rectifier's conducting fractions
  double peak = 0;       // A
  double centre = 0;     // A, the current's mid-ramp value (continuous)
  double swing = 0;      // A p-p (continuous)
  double switch_rms = 0, switch_average = 0;
  double rectifier_rms = 0;
  double inductor_rms = 0, inductor_average = 0;
};
TransferWaveform transfer_waveform(double a, double b, double l, double io);

// The stresses at input `vin` and `load` that such a waveform gives: the
// mode and duty cycle, the switch's and the inductor's currents, and the
// input capacitor's share as the switch's pulses draw it (`cin_from_switch`)
// or as the inductor's ripple. The voltages, rectifiers and outputs are the
// topology's to add.
OperatingStress transfer_stress(const TransferWaveform& w, double vin, double load,
                                bool cin_from_switch);

// A straight piece of a periodic current: for `length` (the fraction of
// the period) from `from` to `to` (A).
struct CurrentRamp {
  double length = 0, from = 0, to = 0;
};

// The rectifier's current over one period from the switch's turn-on,
// `scale` times the inductor's: nothing while the switch is on, then the
// falling ramp (and nothing after it, when discontinuous).
std::vector<CurrentRamp> rectifier_ramps(const TransferWaveform& w, double scale = 1);

// The p-p ripple (V) of a capacitor `c` (F) with `esr` (Ohm) fed by the
// periodic current `ramps` and drawn on by the steady `io` (A): its charge
// swing over c plus the ESR's drop, exactly (the extremes lie at the ramps'
// ends or where a ramp's charge and ESR slopes cancel).
double ripple_pp(const std::vector<CurrentRamp>& ramps, double io, double c, double esr);

}  // namespace av
