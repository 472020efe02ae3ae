#pragma once
// The SPICE netlist of a finished design's circuit (converters/circuit_model.h).
// The netlist is plain SPICE text (ngspice reads it); nothing here runs a
// simulator.
#include <optional>
#include <string>
#include <vector>

#include "converters/circuit_model.h"
#include "converters/power_supply.h"

namespace av::spice {

using av::CircuitModel;
using av::OutputModel;
using av::PartEntry;
using av::ProgramFigures;
using av::Topology;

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
  std::string scope = "scope";                       // the regulated output, filtered (kScopeTau)
  std::size_t outputs = 1;                           // the output nodes out1, out2, ...
};
Probes probes(const CircuitModel& model);

// A step of the regulated output's load: its resistor at `from` of Ilmax
// and a current source that adds (to - from) of Ilmax from `at` (s) over
// `rise` (s) and takes it off again from `back` (s).
struct LoadStep {
  double from = 0.5, to = 1, at = 0, back = 0, rise = 1e-6;
};

// A step of the input from the netlist's Vin to `to` (V) from `at` (s)
// over `rise` (s), and back from `back`.
struct LineStep {
  double to = 0, at = 0, back = 0, rise = 10e-6;
};

// The start from rest: the input ramped from 0 V to the netlist's Vin
// over `rise` (s), as a bench supply turned on; the capacitors empty, the
// inductor without current, no initial conditions (no UIC).
struct StartUp {
  double rise = 1e-3;
};

// The regulator's undervoltage lockout in the model: it switches once its
// own supply (from Vin to its ground) reaches this (V), below the lowest
// input the family's rules allow any chip.
constexpr double kLockoutV = 3;

// The output as the program measures its ripple: through two buffered RC
// poles of 100 ns (about -3 dB at 1.0 MHz), the netlist's node `scope`,
// which leaves out the nanosecond spikes of the ideal switch charging the
// rectifier's capacitance.
constexpr double kScopeTau = 100e-9;

struct NetlistOptions {
  double vin = 0;                     // the input voltage
  double tstop = 0;                   // s, the transient's length
  double tmax = 0;                    // s, the largest time step
  Injection injection;                // sines in the feedback path (loop measurement)
  std::optional<LoadStep> load_step;  // none: the load at Ilmax throughout
  std::optional<LineStep> line_step;  // none: the input at Vin throughout
  std::optional<StartUp> start_up;    // none: from the design's operating point
  // The trapezoidal integration rule instead of gear's, for a run that
  // stalls at a switching edge under gear's.
  bool trapezoidal = false;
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
