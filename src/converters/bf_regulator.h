#pragma once
// What the boost and the flyback share through their regulator, the VR6650
// (the VR4430 in its TO-3 can for the military temperature range): the
// chip from the temperature range, its switch current limit, the
// compensation network Rc/Cc on the Comp pin with its bounds, limit rows
// and parts, the ESR limit the loop's stability allows, the loop both close
// through the error amplifier, and the chip's dissipation.
#include <memory>

#include "catalogue/catalogue.h"
#include "converters/stability.h"
#include "params/param_list.h"

namespace av {

constexpr double kBfSwitchLimit = 3.1;  // A, the regulator's switch
// V, the open switch's rating: the boost's rules let it reach 60 V plus the
// rectifier's drop, and the flyback's 50 V bound on Vinmax + Vrefl leaves
// the rest for the leakage inductance's spike.
constexpr double kBfSwitchRating = 65;
constexpr double kMaxCompensationResistor = 3000;     // Ohm
constexpr double kMinCompensationCapacitor = 2.2e-7;  // F
constexpr double kModulatorSlope = 480000;            // A/s: the current loop's 480000 L + Vinmin
constexpr double kCurrentLoopPole = 104000;           // rad/s, over M (1 - D)

// The VR4430 in package K when the temperature range needs the military
// part, otherwise the VR6650 in package T. A package chosen by an earlier
// thermal check does not survive a change of inputs.
void choose_bf_chip(bool military, int& chip, int& package);

// The largest output-capacitor ESR (Ohm) the loop stays stable with: the
// capacitance `c` (F) behind a switch that stands off `v_off` (V) when it
// is open, with the inductance `l` (H) the current loop sees. For the boost
// v_off is Vout; for the flyback everything is referred to the primary.
double stable_esr(double l, double vinmin, double v_off, double c);

// The limit rows "Rc" (at most) and "Cc" (at least), in that order.
void add_compensation_limits(ParamList& limits, double rc, double cc);
// The compensation parts: "Cc" of at least `cc` from the general capacitors,
// "Rc" of at most `rc` from the compensation resistors.
std::unique_ptr<ComponentParam> find_compensation_capacitor(Catalogue& catalogue, double cc);
std::unique_ptr<ComponentParam> find_compensation_resistor(Catalogue& catalogue, double rc);

// The loop of a current-mode converter closed through the compensated error
// amplifier (angular frequencies in rad/s): the output pole w_p1, the output
// capacitor's ESR zero, the right-half-plane zero, the current loop's pole
// w_p2, and the amplifier's integrator with its zero at 1/(Rc Cc).
struct CompensatedLoop {
  double rc = 0, cc = 0;  // the chosen compensation resistor (Ohm) and capacitor (F)
  double w_esr = 0, w_rhp = 0, w_p1 = 0, w_p2 = 0;
  double dc_gain = 0;
};

// The loop transfer function of `loop` at angular frequency omega.
Complex compensated_loop_gain(const CompensatedLoop& loop, double omega);

// The regulator's switch at junction temperature `t` (C) carrying
// `current` (A, its mean while on): its on-resistance (Ohm) and fixed drop
// (V), the driver's current per ampere switched and the quiescent current
// (A).
struct BfSwitchFigures {
  double resistance = 0, drop = 0, drive = 0, quiescent = 0;
};
BfSwitchFigures bf_switch_figures(double t, double current);

// The junction temperature (C) of the regulator at ambient `tamax` behind
// `theta_ja` (C/W): the switch carrying `current` (A) for the fraction
// `duty` of the period from `vin` (V), plus the switching loss
// `p_switching` (W). The switch's resistance and drop, the driver's current
// and the quiescent current rise with the temperature they cause, so the
// temperature is iterated until it settles within 0.25 C; beyond 300 C, or
// once it cannot be computed, the last value stands. `dissipation`, when
// given, receives the chip's dissipation (W) at the temperature last used.
double bf_junction_temperature(double tamax, double theta_ja, double vin, double duty,
                               double current, double p_switching, double* dissipation = nullptr);

}  // namespace av
