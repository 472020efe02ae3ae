#pragma once
// What every topology of the regulator family shares: the fixed switching
// frequency, switch drop and feedback reference, the grid inductances are
// kept on, the rectifier choice, the feedback divider of the adjustable
// chip, the ratings of the input and output capacitors and the rectifier,
// and the peak switch current with its refusal.
#include <memory>
#include <string_view>

#include "catalogue/catalogue.h"
#include "converters/engineer.h"
#include "params/param_list.h"

namespace av {

constexpr double kSwitchingFrequency = 52000;  // Hz, every regulator of the family
constexpr double kSwitchDrop = 1.1;            // V, the saturated switch
constexpr double kReference = 1.235;           // V, the feedback reference

// Inductances are kept in whole microhenries (the fraction is dropped after
// adding one half).
double round_to_microhenries(double l);

// The output-voltage option of the chip for a nominal output of `vout`: the
// fixed -12 and -15 chips (and -5 where the topology offers it) when Vout is
// theirs within 1e-8 V, otherwise the adjustable chip.
int output_suffix(double vout, bool five_volt_chip);

// The ripple allowance of the input row `row` when the engineer leaves it
// open (`left_open`): one per cent of |vout|, written into the row and left
// in `vripple`. A value put there that way follows Vout on later passes
// until the engineer types one; `is_default` remembers which it is. True
// when the row was given the default.
bool default_ripple(ParamList& inputs, std::string_view row, bool left_open, double vout,
                    bool& is_default, double& vripple);

// The rectifier input row "Diode": S for Schottky (the default), F for fast
// recovery.
void add_diode_input(ParamList& inputs);
// True when the rectifier row of `inputs` ("Diode" unless named otherwise)
// says F.
bool fast_diode_chosen(const ParamList& inputs, std::string_view row = "Diode");
// Forward drop of the rectifier, V: 0.8 fast recovery, 0.5 Schottky.
double diode_drop(bool fast);
// The buck regulators' saturated switch at junction temperature `tj` (C):
// Vsat = a I + b, a in Ohm, b in V.
struct SwitchSaturation {
  double a = 0, b = 0;
};
SwitchSaturation buck_chip_saturation(int chip, double tj);
// The buck regulators' own supply current (A) at duty cycle `d`.
double buck_chip_supply_current(int chip, double d);

// V, what the buck regulators' switch may hold (their input's limit): 40 V,
// 60 V for the high-voltage versions.
double buck_chip_voltage_rating(bool high_voltage);

// The divider ratio R1/R2 of the adjustable chip: the output voltage over
// the reference, less one.
double divider_ratio(double vout);
// The divider's limit rows for the adjustable chip: R2 = 2000 Ohm, then R1
// for `vout`; the values are also left in r2 and r1.
void add_divider_limits(ParamList& limits, double vout, double& r1, double& r2);
// The divider's parts from the resistor catalogue (1 % tolerance), R1 then R2.
void append_divider_parts(Catalogue& catalogue, ComponentList& components, double r1, double r2);
// After the engineer edited the divider: the resistor not typed follows the
// typed one so that the ratio holds for `vout`, and is no longer a catalogue
// part (its changed flag is set, its identities cleared). R2 wins when both
// were typed. A typed resistor so large that the other would be no finite
// number is set back to match the other one, and the engineer is told.
void follow_divider_edit(ComponentList& components, double vout, Notices& notices);

// Voltage rating an output capacitor needs: 20 % above Vout plus one volt,
// in whole volts.
double output_cap_voltage(double vout);
// The input capacitor ("Cin" unless named otherwise) of at least `cmin`
// from the general catalogue, with the rated voltage it needs: 40 % above
// Vinmax plus one volt, in whole volts.
std::unique_ptr<ComponentParam> find_input_capacitor(
    Catalogue& catalogue, double cmin, double vinmax, const char* name = "Cin",
    const char* help = "Input filter capacitor value");
// The rectifier ("D1" unless named otherwise) of at least `vmin` and `imin`
// from the fast-recovery or the Schottky catalogue.
std::unique_ptr<ComponentParam> find_output_diode(Catalogue& catalogue, bool fast, double vmin,
                                                  double imin, const char* name = "D1");

// The two-letter mode value: C continuous (the inductor current never falls
// to zero at full load), D discontinuous.
std::unique_ptr<BooleanValue> mode_value(bool continuous);

// Error-amplifier gain G of the chip by its output option: 51 for -5 and the
// adjustable chip, 74 for -12 and -15.
double amplifier_gain(int suffix);

// The buck regulators' chip for a peak switch current: the standard VR6610
// gives way to the small VR6605 (package N) below 0.65 A and to the VR6630
// (3.5 A) above `limit`; the military VR4410 never changes.
void choose_buck_chip(double peak, int& chip, int& package, double& limit);
// The input decoupling capacitance the buck regulators need: 22 uF for the
// VR6605, 47 uF for the VR6610 and VR4410, 100 uF for the VR6630; 0 for a
// chip that is none of them.
double buck_chip_input_capacitance(int chip);

// After an edit of the component column: the part `name` is looked up again
// at the value the engineer typed (`find` gets that value), unless its
// properties were edited too (then it is the engineer's own part). True
// when a catalogue part took its place.
template <class Find>
bool look_up_typed_part(ComponentList& components, const std::string& name, Find find) {
  const ComponentParam* part = components.find_component(name);
  return part && part->changed && !part->props_changed &&
         replace_component(components, find(get_real(components, name)));
}

// The limit row "L" (relation '=' until the topology sets it).
Param* add_inductor_limit(ParamList& limits, double l);
// The row "Peak switch current" of the misc list and "Iswpeak" of the limits.
void add_peak_switch_current(ParamList& misc, double peak);
void add_iswpeak_limit(ParamList& limits, double peak);
// Tells the engineer that the chip's switch current `limit` is exceeded.
void tell_switch_current_exceeded(Engineer& engineer, double limit);
// True when `peak` is within the chip's switch current `limit`; otherwise
// tells the engineer so. A peak that cannot be computed is refused too.
bool switch_current_within(Engineer& engineer, double peak, double limit);

}  // namespace av
