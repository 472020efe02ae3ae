#pragma once
// What the topologies' circuit facets share: a finished design's parts read
// from its lists into the circuit (the feedback divider, an output with its
// capacitor and rectifier), and the pieces of netlist text their power
// stages are written with.
#include <string>

#include "converters/circuit_model.h"
#include "converters/power_supply.h"

namespace av {

// A number the circuit can be built from: above zero and finite.
bool positive(double x);

// The part `name` of the design's component list, or nullptr.
const ComponentParam* find_part(const power_supply& design, const std::string& name);
// The part's value (0 for none or one that is not a number).
double value_of(const ComponentParam* part);
// The part's numbers with their makers: "EEU-FR1A471 (Panasonic), ...".
std::string part_numbers(const ComponentParam& part);

// The divider of the adjustable chip from the part list, or the chip's own
// for the fixed outputs (R2 = 2 kOhm as the design's limit rows take it),
// into `model`.
void circuit_divider(const power_supply& design, double vout, CircuitModel& model);

// An output of the design: its capacitor `cout_name` (with its ESR, else
// `esr_fallback` as the loop check takes it) and its rectifier `diode_name`
// (its rated current, else twice Ilmax).
OutputModel circuit_output(const power_supply& design, const std::string& cout_name,
                           const std::string& diode_name, double vout, double ilmax, bool fast,
                           double esr_fallback);

// The figures at `vin` with the regulated output's voltage, for the
// topology to add its ripple, peak current and duty cycle.
ProgramFigures regulated_figures(const CircuitModel& model, double vin);

// The voltage-mode amplifier's pole in Hz from the loop model's `w` (rad/s),
// 15 kHz when the model has none.
double amplifier_pole_hz(double w);

// --- netlist text ---
// A number as SPICE reads it.
std::string netlist_number(double x);
// `s` and its line end appended to `text`.
void netlist_line(std::string& text, const std::string& s);
// The comment line before a part's elements: its name, what it is, and its
// value and part numbers from the model's part list.
void netlist_part_comment(std::string& text, const CircuitModel& model, const std::string& name,
                          const std::string& what);
// The regulator's switch S_U1 from `from` to `to` through its saturation
// drop V_SAT (which carries the switch current), driven by the node pair
// `control` ("ctl 0": the regulator's control node and its ground).
void netlist_switch(std::string& text, const CircuitModel& model, const std::string& from,
                    const std::string& control, const std::string& to);
// The inductor L from `from` to `to` through V_LS (which carries its
// current), starting at `il` when the design is continuous.
void netlist_inductor(std::string& text, const CircuitModel& model, const std::string& from,
                      const std::string& to, double il);
// The rectifier of `output` from `anode` to `cathode` with a diode model of
// its rated current (Schottky about 0.5 V, fast recovery about 0.8 V at the
// rating, as the design's drops take them); `what` it is follows its kind in
// the comment ("catch diode").
void netlist_rectifier(std::string& text, const CircuitModel& model, const OutputModel& output,
                       const std::string& what, const std::string& anode,
                       const std::string& cathode);

// The circuit of a finished design (its parts selected): what every
// topology shares, then the topology's own parts and regulator model
// through its registry entry, then the checks that the netlist can be
// written. False, with the reason in `why`, for a design that has no parts
// yet or a value the circuit cannot be built from.
bool design_circuit(const power_supply& design, CircuitModel& model, std::string& why);

}  // namespace av
