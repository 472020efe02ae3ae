#pragma once
// A finished design as a circuit for a SPICE simulator: every part of the
// part list with its value and modelled parasitics, the load at Ilmax, and
// the regulator as a behavioural model of the control law the program's
// loop model assumes. The netlist is plain SPICE text (ngspice reads it);
// nothing here runs a simulator.
#include <string>
#include <vector>

#include "converters/power_supply.h"

namespace av::spice {

enum class Topology { Buck, Boost, BuckBoost, Flyback };

// One output of the design: the regulated one first.
struct OutputModel {
  double vout = 0;          // V, negative for a negative output
  double ilmax = 0;         // A
  double cout = 0;          // F
  double esr = 0;           // Ohm
  double n = 1;             // flyback: turns ratio Ns/Np of its winding
  bool fast = false;        // the rectifier is a fast-recovery diode (else Schottky)
  double diode_rating = 1;  // A, the rectifier's rated average current
  std::string cout_name, diode_name;
};

// A part-list entry as the netlist names it.
struct PartEntry {
  std::string name;  // "Cout", "L", "D1", "U1", "T1" ...
  double value = 0;  // SI units; the regulator's and the transformer's are not numbers
  std::string unit;
  std::string numbers;  // part numbers with their makers, "EEU-FR1A471 (Panasonic)"
};

// The program's own figures at one input voltage, by its closed-form
// formulas with the chosen parts.
struct ProgramFigures {
  double vin = 0;
  double vout = 0;    // V, the regulated output's nominal value
  double ripple = 0;  // V p-p: the design's output ripple figure
  double ipeak = 0;   // A, peak switch (primary) current
  double duty = 0;    // the switch's on fraction
};

struct CircuitModel {
  Topology topology = Topology::Buck;
  std::string title;      // "Buck", "Boost", ...
  std::string chip_name;  // "VR6610T-ADJ"
  double vinmin = 0, vinmax = 0;
  std::vector<OutputModel> outputs;
  double l = 0;        // H: L, or the flyback's primary inductance Lp
  double leakage = 0;  // H, the flyback's leakage inductance referred to the primary
  bool continuous = true;
  double cin = 0, cin_esr = 0, cin2 = 0;
  double r1 = 0, r2 = 0;          // the divider R1 (output to FB), R2 (FB to ground)
  bool internal_divider = false;  // the fixed-output chips carry the divider inside
  double rc = 0, cc = 0;          // the compensation network on the Comp pin
  bool clamp = false;             // the flyback's Rs, Cs, Ds across the primary
  double rs = 0, cs = 0;
  // The regulator's behavioural model.
  bool current_mode = false;  // boost, flyback: peak current mode; buck, buck-boost: voltage mode
  double switch_drop = 0;     // V, the saturated switch
  double ea_gain = 0;         // voltage mode: the error amplifier's gain
  double ea_pole_hz = 0;      // voltage mode: the amplifier's (modulator's) pole
  double ramp = 0.8;          // V, the PWM sawtooth's amplitude
  double gm = 0.005;          // A/V, current mode: the error amplifier's transconductance
  double sense = 0.08;        // V/A, current mode: Comp-pin volts per ampere of switch current
  double slope = 0;           // A/s, current mode: the slope compensation ramp
  double max_duty = 0.9;
  // The input voltage at which the program's loop model holds.
  double loop_vin = 0;
  double crossover_hz = 0, phase_margin_deg = 0;  // the program's loop result (0: none)
  std::vector<PartEntry> parts;
};

// The circuit of a finished design (its parts selected). False, with the
// reason in `why`, for a design that has no parts yet or a value the
// circuit cannot be built from.
bool circuit_model(const power_supply& design, CircuitModel& model, std::string& why);

// Frequencies (Hz) and amplitude (V) of the sines injected in the feedback
// path for a loop measurement; empty for none.
struct Injection {
  std::vector<double> tones_hz;
  double amplitude = 0;
};

// Node and vector names the netlist uses, for the simulator's probes.
struct Probes {
  std::string out = "out1";                          // the regulated output node
  std::string sw = "sw";                             // the switch node (the flyback's drain)
  std::string switch_current = "v_sat";              // the V source carrying the switch current
  std::string inductor_current = "v_ls";             // the V source in series with L (the primary)
  std::string fb = "fb", fbx = "fbx", ground = "0";  // the injection point and the chip's ground
};
Probes probes(const CircuitModel& model);

struct NetlistOptions {
  double vin = 0;       // the input voltage
  double tstop = 0;     // s, the transient's length
  double tmax = 0;      // s, the largest time step
  Injection injection;  // sines in the feedback path (loop measurement)
};

// The simulated time that brings the design to steady state from its
// operating point, and the time step, for `model`.
NetlistOptions transient_options(const CircuitModel& model, double vin);

// The netlist: header comments that document the model, the parts, the
// regulator's behavioural model, the .tran line and .end.
std::string netlist(const CircuitModel& model, const NetlistOptions& options);

// The program's own figures at `vin`.
ProgramFigures program_figures(const power_supply& design, const CircuitModel& model, double vin);

}  // namespace av::spice
