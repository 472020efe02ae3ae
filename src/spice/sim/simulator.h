#pragma once
// The design simulated with ngspice through its shared library, loaded at
// run time (libngspice.so.0): transients to steady state at Vinmin and
// Vinmax with their measurements beside the program's figures, and the
// loop measured by sines injected in the feedback path of the switching
// circuit. Without the library every call says so and nothing else changes.
#include <optional>
#include <string>
#include <vector>

#include "review/review.h"
#include "spice/circuit.h"

namespace av::spice {

// Samples of a transient (time in s, volts and amperes).
struct Waveforms {
  std::vector<double> time, v_sw, i_l, v_out;
};

// Measurements of one transient over its last periods.
struct TransientResult {
  bool ok = false;
  std::string error;  // why the simulation failed
  double vin = 0;
  double vout_avg = 0;   // V, the regulated output's mean
  double ripple_pp = 0;  // V, the regulated output's ripple, the mean of each period's p-p
  double ipeak = 0;      // A, the switch's largest current
  double duty = 0;       // the switch's on fraction
  // V, the largest voltage across the open switch, its spikes included
  // (from the input to the switch node, or the switch node to ground).
  double switch_peak_v = 0;
  double load = 1;  // the fraction of each output's Ilmax the run was loaded with
  // The power the input gives and the loads take over the window (W), and
  // their ratio; beside it the model's efficiency of the same circuit.
  double input_w = 0, output_w = 0, efficiency = 0, program_efficiency = 0;
  bool settled = false;    // the mean of the window's first and second halves agree within 0.2 %
  ProgramFigures program;  // the program's own figures at this input
  Waveforms waves;         // the last periods, for the picture
};

struct LoopResult {
  bool measured = false;
  std::string error;  // why there is no crossover (a failed run or none in the band)
  double vin = 0;
  double crossover_hz = 0, phase_margin_deg = 0;
  // V, each tone's amplitude; the loop measured again at half of it gives
  // the second margin (a small-signal result does not depend on it).
  double amplitude_v = 0;
  bool half_measured = false;
  double half_amplitude_margin_deg = 0;
  struct Point {
    double f = 0, gain_db = 0, phase_deg = 0;
  };
  std::vector<Point> points;  // the loop gain at each injected tone
};

// The waveforms of a load or line step start this many switching periods
// before its first edge.
constexpr int kStepLeadPeriods = 5;

// The regulated output's response to its load stepped from half of Ilmax
// to all of it and back (1 us edges), each step observed until it settles,
// from the output averaged over a switching period (its ripple left out).
struct LoadStepResult {
  bool ok = false;
  std::string error;
  double vin = 0;
  double from = 0.5, to = 1;  // the loads, fractions of Ilmax
  double vout = 0;            // V, the output before the step (its magnitude)
  double vout_loaded = 0;     // V, its level at the higher load, before the load falls back
  double watch_s = 0;         // s, how long each step is watched
  double dip_v = 0;           // V, how far the output falls when the load rises
  double rise_v = 0;          // V, how far it rises when the load falls back
  double ring_back_v = 0;     // V, how far it overshoots its new level recovering from the dip
  double settle_up_s = 0, settle_down_s = 0;  // s, until it stays within 1 % of its new level
  double ipeak_a = 0;  // A, the inductor's (the primary's) largest current after the step
  Waveforms waves;     // from before the step to the end
};

// The output's response to the input stepped from Vinmin to Vinmax and
// back (10 us edges) at full load, from the output averaged over a
// switching period.
struct LineStepResult {
  bool ok = false;
  std::string error;
  double vin_low = 0, vin_high = 0;
  double vout = 0;  // V, before the step (its magnitude)
  // V, the output's largest departure (signed) after the input rises, and
  // after it falls back from its level at Vinmax.
  double up_v = 0, down_v = 0;
  double settle_up_s = 0, settle_down_s = 0;  // s, until it stays within 1 %
  double watch_s = 0;
  Waveforms waves;  // from before the step to the end
};

// The output's start from rest: the input ramped from 0 V to `vin` (a
// bench supply turned on) with every capacitor empty, observed until the
// output settles.
struct StartUpResult {
  bool ok = false;
  std::string error;
  double vin = 0;
  double rise_s = 0;       // s, the input's ramp from 0 V
  double watch_s = 0;      // s, the run's length from the ramp's start
  double vout = 0;         // V, the regulated output's level at the end (its magnitude)
  double overshoot_v = 0;  // V, how far the output rises above that level (0: never)
  // s, from the ramp's start until the output stays within 1 % of its level
  double regulation_s = 0;
  bool regulated = false;      // it did so before the last tenth of the run
  double inrush_a = 0;         // A, the input current's largest mean over a switching period
  double ipeak_a = 0;          // A, the inductor's (the primary's) largest current
  double current_limit_a = 0;  // A, the chip's limit (0: none modelled)
  bool reaches_limit = false;  // the switch current reached the limit
  Waveforms waves;             // the whole start
};

// Each output's voltage with the outputs loaded unequally (a design with
// several outputs): one at full load and the others light, or the other
// way round.
struct CrossRegulationResult {
  bool ok = false;
  std::string error;
  double vin = 0;
  std::vector<double> load_a;   // A, each output's load in this run
  std::vector<double> vout_v;   // V, each output's mean (signed)
  std::vector<double> nominal;  // V, each output's nominal voltage (signed)
};

// Which transient responses a simulation runs besides the steady runs and
// the loop: the load steps (with the cross-regulation of several outputs),
// the line step and the start from rest.
struct TransientChoice {
  bool load = true, line = true, start_up = true;
};

// Reads "load,line,startup" (any of them, in any order; "none" for none).
// False with the reason for anything else.
bool parse_transients(const std::string& text, TransientChoice& choice, std::string& error);

// A small load step (kSmallStepFrom to all of Ilmax) at the loop's input,
// the current limit out of the circuit, and the phase margin a
// second-order loop would need to ring back as it does.
constexpr double kSmallStepFrom = 0.9;
struct StepEstimate {
  bool measured = false;
  std::string error;
  double vin = 0;
  double dip_v = 0, ring_back_v = 0;  // V, the dip and the overshoot over the new level after it
  double zeta = 0;                    // the damping that overshoots by ring_back_v / dip_v
  double phase_margin_deg = 0;        // the second-order loop's margin for that damping
};

// The light load of the efficiency's runs, a fraction of Ilmax.
constexpr double kLightLoad = 0.2;

// The light load of the load steps and the cross-regulation where the
// design names no minimum load (Ilmin), a fraction of Ilmax.
constexpr double kLightStep = 0.1;

struct Simulation {
  bool available = false;  // the library was loaded
  std::string error;       // "ngspice is not installed (libngspice.so.0 not found)" ...
  std::vector<TransientResult> transients;  // at Vinmin, then Vinmax
  // The same at light load (kLightLoad of each output's Ilmax), for the
  // efficiency there.
  std::vector<TransientResult> light;
  // From half load, then from light load (Ilmin, else kLightStep), each
  // at Vinmin, then Vinmax.
  std::vector<LoadStepResult> load_steps;
  std::optional<LineStepResult> line_step;              // when Vinmin and Vinmax differ
  std::vector<StartUpResult> start_ups;                 // to Vinmin, then Vinmax
  std::vector<CrossRegulationResult> cross_regulation;  // several outputs: each pattern, at Vinmin
  LoopResult loop;
  StepEstimate step_estimate;  // with the loop
  double program_crossover_hz = 0, program_phase_margin_deg = 0;
  std::string title;             // "Buck converter, VR6610T-ADJ"
  bool primary_current = false;  // the flyback's current is the primary's
  // True when every run completed (a run that failed is reported as such).
  bool complete() const;
};

// The shared library's file name, AMPERVALE_NGSPICE_LIB when set (tests
// point it at a file that does not exist), else libngspice.so.0.
std::string ngspice_library();

// Simulates the model; `library` empty takes ngspice_library(). `with_loop`
// adds the loop measurement.
Simulation simulate(const CircuitModel& model, const power_supply& design, bool with_loop = true,
                    const std::string& library = "", const TransientChoice& choice = {});

// Simulates a finished design (its circuit_model, then simulate); a design
// that has no circuit is reported as a simulation that could not run.
Simulation simulate_design(const power_supply& design, const std::string& library = "",
                           const TransientChoice& choice = {});

// The text box after the stability result, one line each, at most 64
// characters wide.
std::vector<std::string> simulation_lines(const Simulation& s);

// The transient responses' figures (load steps, line step, start-up,
// cross-regulation) as a table, at most 64 characters wide; empty when
// none was run.
std::vector<std::string> transient_lines(const Simulation& s);

// What the simulation measured that the design review sets beside its own
// figures: the switch's peak voltage at each input and the loop's margin.
SimulatedReview simulated_review(const Simulation& s);

// Difference in percent of `simulated` from `program` (0 when program is 0).
double percent_difference(double simulated, double program);

}  // namespace av::spice
