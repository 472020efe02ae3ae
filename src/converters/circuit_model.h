#pragma once
// A finished design as a circuit for a SPICE simulator: every part of the
// part list with its value and modelled parasitics, the load at Ilmax, and
// the regulator as a behavioural model of the control law the program's
// loop model assumes. Each topology fills it from its own design (the
// registry's `circuit` facet); the netlist is written from it.
#include <string>
#include <vector>

#include "converters/topology.h"

namespace av {

// One output of the design: the regulated one first.
struct OutputModel {
  double vout = 0;          // V, negative for a negative output
  double ilmax = 0;         // A
  double ilmin = 0;         // A, the design's minimum load (0 when it names none)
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

// A topology's power stage in the netlist at one input voltage: the
// operating point the transient starts from and the stage's lines, from the
// switch through the inductor or transformer to the rectifiers.
struct PowerStage {
  double duty = 0;   // the switch's on fraction (the netlist holds it within its limits)
  double il = 0;     // A, the inductor's (the primary's) mean current
  std::string text;  // the stage's netlist lines
  // The switch is on while its node (V) is above this voltage (`on_above`)
  // or below it: halfway between the node's on and off-state voltages.
  double on_threshold = 0;
  bool on_above = true;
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
  // The chip's ground is the negative output node out1 (the buck-boost's
  // regulator sits on its output), else circuit ground.
  bool chip_on_output = false;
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
  // A, the switch current at which the chip ends its on-time (cycle by
  // cycle); 0 for none.
  double current_limit = 0;
  // The input voltage at which the program's loop model holds.
  double loop_vin = 0;
  double crossover_hz = 0, phase_margin_deg = 0;  // the program's loop result (0: none)
  std::vector<PartEntry> parts;
};

}  // namespace av
