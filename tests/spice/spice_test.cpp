// The design as a netlist and its numbers checked by ngspice: one design of
// each topology (the buck's worked example among them) simulated at Vinmin
// and Vinmax, every part of the part list in the netlist with its value,
// and a missing simulator reported without harm to the design.
#include <dlfcn.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <sstream>
#include <string>

#include "batch/design_run.h"
#include "batch/request.h"
#include "converters/circuit_parts.h"
#include "converters/registry.h"
#include "spice/circuit.h"
#include "spice/sim/simulator.h"
#include "support/worked_catalogues.h"

namespace av {
namespace {

struct Case {
  const char* name;
  av::Topology topology;
  const char* vin_min;
  const char* vin_max;
  std::vector<std::pair<const char*, const char*>> outputs;  // Vout, Ilmax
  // The program's ripple figure is a worst-case bound for these (see below).
  bool ripple_bound;
  // How far (degrees) the program's phase margin lies above the circuit's
  // small-signal margin: the band the test holds it to (see below).
  double margin_below_lo, margin_below_hi;
  // The output reaches regulation from rest within the start-up's watch.
  bool starts;
};

const Case kCases[] = {
    {"buck", av::Topology::Buck, "7", "20", {{"5", "1"}}, true, -4, 4, true},
    {"boost", av::Topology::Boost, "5", "9", {{"15", "0.4"}}, true, 8, 16, true},
    {"buckboost", av::Topology::BuckBoost, "8", "15", {{"-5", "0.5"}}, false, 8, 14, false},
    {"flyback", av::Topology::Flyback, "10", "20", {{"5", "1"}}, false, 8, 16, true},
    // Three windings: each pair of them coupled. At 0.4 A a winding the
    // circuit stays continuous at 36 V, as the program's duty-cycle formula
    // assumes; at 0.2 A it runs at the edge of discontinuous conduction
    // (the design notes a possible burst mode) and its duty cycle is 8 %
    // below the formula's.
    {"flyback2",
     av::Topology::Flyback,
     "18",
     "36",
     {{"12", "0.4"}, {"-12", "0.4"}},
     false,
     8,
     16,
     true},
};

batch::DesignRun design(const Case& c) {
  static CatalogueFiles files{DataPath({test::worked_catalogue_dir()})};
  batch::DesignRequest r;
  r.topology = c.topology;
  r.vinmin = c.vin_min;
  r.vinmax = c.vin_max;
  r.tamin = "0";
  r.tamax = "50";
  for (const auto& [v, i] : c.outputs) {
    batch::OutputRequest o;
    o.vout = v;
    o.iout = i;
    r.outputs.push_back(o);
  }
  return batch::run_design(r, &files);
}

bool ngspice_usable(std::string& why) {
#if defined(__SANITIZE_ADDRESS__)
  // ngspice runs under the sanitizer, but its library leaks a few bytes
  // of its own, which the leak check reports at exit.
  why = "ngspice's library leaks memory of its own, which the leak check reports";
  return false;
#else
  if (!dlopen(spice::ngspice_library().c_str(), RTLD_NOW | RTLD_NOLOAD) &&
      !dlopen(spice::ngspice_library().c_str(), RTLD_NOW)) {
    why = "ngspice is not installed";
    return false;
  }
  return true;
#endif
}

// A case designed, its circuit and its transients simulated (no loop).
struct Simulated {
  batch::DesignRun run;
  CircuitModel model;
  spice::Simulation simulation;
};

// The steady runs only, unless told which transient responses to add.
testing::AssertionResult simulated(const Case& c, Simulated& out,
                                   spice::TransientChoice choice = {false, false, false},
                                   bool with_loop = false) {
  out.run = design(c);
  if (out.run.outcome != batch::DesignRun::Outcome::Designed)
    return testing::AssertionFailure() << c.name << " was not designed";
  std::string why;
  if (!design_circuit(*out.run.converter(), out.model, why))
    return testing::AssertionFailure() << why;
  out.simulation = spice::simulate(out.model, *out.run.converter(), with_loop, "", choice);
  if (!out.simulation.available) return testing::AssertionFailure() << out.simulation.error;
  return testing::AssertionSuccess();
}

class SpiceDesign : public ::testing::TestWithParam<Case> {};

// Every part of the part list is in the netlist: its comment line names
// it, and the element after the comment carries its value.
TEST_P(SpiceDesign, NetlistHoldsEveryPartWithItsValue) {
  batch::DesignRun run = design(GetParam());
  ASSERT_EQ(run.outcome, batch::DesignRun::Outcome::Designed);
  spice::CircuitModel m;
  std::string why;
  ASSERT_TRUE(spice::circuit_model(*run.converter(), m, why)) << why;
  const std::string text = spice::netlist(m, spice::transient_options(m, m.vinmin));
  int checked = 0;
  for (const auto& item : run.converter()->components->items()) {
    const auto* cp = dynamic_cast<const ComponentParam*>(item.get());
    ASSERT_NE(cp, nullptr);
    const std::size_t at = text.find("\n* " + cp->name + ":");
    ASSERT_NE(at, std::string::npos) << cp->name << " is not in the netlist";
    // The next element line (not a comment) is the part's, with its value.
    std::istringstream rest(text.substr(at + 1));
    std::string line;
    std::getline(rest, line);
    while (std::getline(rest, line) &&
           (line.empty() || line[0] == '*' || line[0] == '.' || line[0] == 'V')) {
    }
    std::istringstream fields(line);
    std::string element, a, b, value;
    fields >> element >> a >> b >> value;
    if (element[0] == 'D') continue;  // a diode's value is its rating
    const double v = std::strtod(value.c_str(), nullptr);
    const double want = cp->real()->value;
    EXPECT_NEAR(v, want, 1e-5 * std::fabs(want)) << cp->name << ": " << line;
    ++checked;
  }
  EXPECT_GE(checked, 3);
  EXPECT_NE(text.find("* U1"), std::string::npos);
  EXPECT_NE(text.find(run.converter()->get_chip_name()), std::string::npos);
}

// The simulated output within 2 % of Vout at both ends of the input range;
// the peak switch current within 10 % of the program's (its formulas take
// the switch's drop only in the duty cycle, not in the ripple: a few per
// cent); the duty cycle within 5 %. The ripple: for the buck and the boost
// the program's figure is a worst-case bound (the buck's at twice Vout
// with a quadrupled ripple current, the boost's the peak current through
// the ESR), so the simulation stays below it (5 % for the simulator's
// own error).
TEST_P(SpiceDesign, SimulationAgreesWithTheDesign) {
  std::string why;
  if (!ngspice_usable(why)) GTEST_SKIP() << why;
  const Case& c = GetParam();
  batch::DesignRun run = design(c);
  ASSERT_EQ(run.outcome, batch::DesignRun::Outcome::Designed);
  spice::CircuitModel m;
  ASSERT_TRUE(spice::circuit_model(*run.converter(), m, why)) << why;
  const spice::Simulation s =
      spice::simulate(m, *run.converter(), false, "", {false, false, false});
  ASSERT_TRUE(s.available) << s.error;
  ASSERT_EQ(s.transients.size(), 2u);
  for (const spice::TransientResult& t : s.transients) {
    ASSERT_TRUE(t.ok) << c.name << " at " << t.vin << " V: " << t.error;
    const double vout = std::atof(c.outputs.front().first);
    EXPECT_NEAR(t.vout_avg, vout, 0.02 * std::fabs(vout)) << c.name << " at " << t.vin;
    EXPECT_NEAR(t.ipeak, t.program.ipeak, 0.10 * t.program.ipeak) << c.name << " at " << t.vin;
    EXPECT_NEAR(t.duty, t.program.duty, 0.05 * t.program.duty) << c.name << " at " << t.vin;
    EXPECT_GT(t.ripple_pp, 0);
    if (c.ripple_bound) {
      EXPECT_LT(t.ripple_pp, 1.05 * t.program.ripple) << c.name << " at " << t.vin;
    }
  }
}

// The loop measured on the switching circuit at small signal: with half
// the tones' amplitude its margin moves by no more than 2 degrees. It
// crosses over within 20 % of the program's crossover (the tones lie 1.4
// times apart at most, and the gain is interpolated between them), and
// the program's phase margin lies above the circuit's by a band stated
// per topology, held both ways: the buck's within 4 degrees (seen 1.3);
// the buck-boost's formula runs 8 to 14 degrees above its circuit (seen
// 10.7: its small-signal margin at Vinmin is about 8 degrees against the
// formula's 18.8); the peak-current-mode loops (boost, flyback), whose
// formula leaves out the current loop's sampling, 8 to 16 degrees above
// (seen 10.2 to 15.2).
TEST_P(SpiceDesign, TheLoopAtSmallSignalStandsWhereTheProgramSays) {
  std::string why;
  if (!ngspice_usable(why)) GTEST_SKIP() << why;
  const Case& c = GetParam();
  Simulated sim;
  ASSERT_TRUE(simulated(c, sim, {false, false, false}, true));
  const spice::Simulation& s = sim.simulation;
  ASSERT_TRUE(s.loop.measured) << c.name << ": " << s.loop.error;
  ASSERT_TRUE(s.loop.half_measured) << c.name;
  EXPECT_NEAR(s.loop.half_amplitude_margin_deg, s.loop.phase_margin_deg, 2) << c.name;
  ASSERT_GT(s.program_crossover_hz, 0);
  EXPECT_NEAR(s.loop.crossover_hz, s.program_crossover_hz, 0.20 * s.program_crossover_hz) << c.name;
  const double below = s.program_phase_margin_deg - s.loop.phase_margin_deg;
  EXPECT_GE(below, c.margin_below_lo) << c.name;
  EXPECT_LE(below, c.margin_below_hi) << c.name;
  // The small load step's ring-back as a second-order loop's margin,
  // against the measured loop. A voltage-mode loop rings as a
  // second-order loop of its margin would: the buck's estimate within 5
  // degrees (seen 0.7 below); a loop of under 10 degrees rings back nearly
  // as far as it dipped, where the estimate is ill-conditioned: the
  // buck-boost's 0 to 10 below (seen 8.0 to 8.9). A current-mode loop
  // rings less: its estimate 4 to 16 degrees above the measured margin
  // (seen 6.7 to 14.6) and never above the program's formula by more
  // than 6.
  ASSERT_TRUE(s.step_estimate.measured) << c.name << ": " << s.step_estimate.error;
  const double step_above = s.step_estimate.phase_margin_deg - s.loop.phase_margin_deg;
  if (c.topology == av::Topology::Buck) {
    EXPECT_NEAR(step_above, 0, 5) << c.name;
  } else if (c.topology == av::Topology::BuckBoost) {
    EXPECT_LE(step_above, 0) << c.name;
    EXPECT_GE(step_above, -10) << c.name;
  } else {
    EXPECT_GE(step_above, 4) << c.name;
    EXPECT_LE(step_above, 16) << c.name;
    EXPECT_LE(s.step_estimate.phase_margin_deg, s.program_phase_margin_deg + 6) << c.name;
  }
}

// The design review's stresses by the ideal converter's waveforms against
// the simulated circuit at each input: the switch's peak current within
// 5 % (the circuit's switch and rectifier drops move it 1 to 3 %), the
// duty cycle within 5 %, the output ripple (the capacitor's charge and
// ESR) within 6 %; the voltage across an open boost or flyback switch
// within 3.5 % where no leakage rings, while the flyback's unclamped ring
// into the switch's damped capacitance is estimated 11 to 26 % above the
// circuit's (whose rectifier takes over part of the leakage current),
// so it is held to no more than 30 % above and never below. (The clamped
// two-output flyback at 36 V, at the edge of discontinuous conduction,
// is seen 3.0 % above: its tolerance is 3.5 %.)
TEST_P(SpiceDesign, ReviewStressesAgreeWithTheCircuit) {
  std::string why;
  if (!ngspice_usable(why)) GTEST_SKIP() << why;
  const Case& c = GetParam();
  Simulated sim;
  ASSERT_TRUE(simulated(c, sim));
  const batch::DesignRun& run = sim.run;
  const CircuitModel& m = sim.model;
  const spice::Simulation& s = sim.simulation;
  const TopologyEntry& entry = topology_entry(c.topology);
  const SwitchRatings ratings = entry.switch_ratings(*run.converter());
  for (const spice::TransientResult& t : s.transients) {
    ASSERT_TRUE(t.ok) << t.error;
    SCOPED_TRACE(std::string(c.name) + " at " + std::to_string(t.vin) + " V");
    const OperatingStress st = entry.stress(*run.converter(), m, t.vin, 1);
    EXPECT_NEAR(st.switch_peak_a, t.ipeak, 0.05 * t.ipeak);
    EXPECT_NEAR(st.duty, t.duty, 0.05 * t.duty);
    EXPECT_NEAR(st.ripple_v.front(), t.ripple_pp, 0.06 * t.ripple_pp);
    if (ratings.input_rated) continue;  // the rating is the input's, a DC source here
    if (st.switch_peak_v > st.switch_off_v && !st.clamped) {
      EXPECT_GE(st.switch_peak_v, t.switch_peak_v);
      EXPECT_LE(st.switch_peak_v, 1.30 * t.switch_peak_v);
    } else {
      EXPECT_NEAR(st.switch_peak_v, t.switch_peak_v, 0.035 * t.switch_peak_v);
    }
  }
}

// The simulated circuit's efficiency, from the input source's power and
// the loads' (with what the output capacitor still takes), at full load
// and at light load at each input, against the loss model's figure for the
// same circuit (its fixed switch drop, rectifier drop, ESR, clamp or
// leakage, divider): within 2 percentage points both ways.
TEST_P(SpiceDesign, EfficiencyAgreesWithTheLossModelOfTheCircuit) {
  std::string why;
  if (!ngspice_usable(why)) GTEST_SKIP() << why;
  const Case& c = GetParam();
  Simulated sim;
  ASSERT_TRUE(simulated(c, sim));
  const spice::Simulation& s = sim.simulation;
  ASSERT_EQ(s.light.size(), s.transients.size());
  for (const auto* runs : {&s.transients, &s.light}) {
    for (const spice::TransientResult& t : *runs) {
      ASSERT_TRUE(t.ok) << t.error;
      SCOPED_TRACE(std::string(c.name) + " at " + std::to_string(t.vin) + " V, load " +
                   std::to_string(t.load));
      EXPECT_GT(t.efficiency, 0.5);
      EXPECT_LT(t.efficiency, 1);
      EXPECT_NEAR(t.efficiency, t.program_efficiency, 0.02);
    }
  }
}

// The regulated output's load stepped from half of Ilmax, and from light
// load (Ilmin, else a tenth), to all of it and back at each input: the
// output dips and rises by less than a tenth of its voltage (by at least
// the ESR's share of the step: the capacitor's voltage cannot jump), sits
// within 2 % of its nominal value as the steady runs do and moves by less
// than 0.5 % between the two loads, settles within 1 % well inside the
// time each step is watched, and the inductor reaches at least the
// full-load peak current the steady transient shows.
TEST_P(SpiceDesign, LoadStepsRecoverWithinTheirWatch) {
  std::string why;
  if (!ngspice_usable(why)) GTEST_SKIP() << why;
  const Case& c = GetParam();
  Simulated sim;
  ASSERT_TRUE(simulated(c, sim, {true, false, false}));
  const CircuitModel& m = sim.model;
  const spice::Simulation& s = sim.simulation;
  ASSERT_EQ(s.load_steps.size(), 2 * s.transients.size());
  for (std::size_t i = 0; i < s.load_steps.size(); ++i) {
    const spice::LoadStepResult& l = s.load_steps[i];
    SCOPED_TRACE(std::string(c.name) + " at " + std::to_string(l.vin) + " V from " +
                 std::to_string(l.from));
    ASSERT_TRUE(l.ok) << l.error;
    EXPECT_DOUBLE_EQ(l.from, i < 2 ? 0.5 : 0.1);
    const OutputModel& o = m.outputs.front();
    const double vout = std::fabs(o.vout);
    const double esr_step = (l.to - l.from) * o.ilmax * o.esr;
    EXPECT_GT(l.dip_v, 0.8 * esr_step);
    EXPECT_LT(l.dip_v, 0.1 * vout);
    EXPECT_GT(l.rise_v, 0.8 * esr_step);
    EXPECT_LT(l.rise_v, 0.1 * vout);
    EXPECT_NEAR(l.vout, vout, 0.02 * vout);
    EXPECT_NEAR(l.vout_loaded, l.vout, 0.005 * vout);
    EXPECT_LT(l.settle_up_s, 0.8 * l.watch_s);
    EXPECT_LT(l.settle_down_s, 0.8 * l.watch_s);
    EXPECT_GE(l.ipeak_a, 0.98 * s.transients[i % 2].ipeak);
    // The chip's limit holds the current (its 5 ns of delay let it pass by
    // a few milliamperes).
    EXPECT_LE(l.ipeak_a, 1.02 * m.current_limit);
  }
}

// From rest, the input ramped over 1 ms to Vinmin and to Vinmax: the
// output comes up to within 2 % of its nominal value and overshoots by
// less than a tenth of it; the input's current during the ramp is at
// least what charging the input capacitors takes (C dV/dt); the chip's
// limit holds the switch current. The buck cannot regulate sooner than
// its limit current charges the output capacitor. The buck-boost's limit
// (1.3 A) leaves it so little current above its full load that it is
// still coming up when the watch ends: the run says so, with the switch
// at its limit.
TEST_P(SpiceDesign, StartUpFromRest) {
  std::string why;
  if (!ngspice_usable(why)) GTEST_SKIP() << why;
  const Case& c = GetParam();
  Simulated sim;
  ASSERT_TRUE(simulated(c, sim, {false, false, true}));
  const CircuitModel& m = sim.model;
  const spice::Simulation& s = sim.simulation;
  ASSERT_EQ(s.start_ups.size(), 2u);
  const OutputModel& o = m.outputs.front();
  const double vout = std::fabs(o.vout);
  for (const spice::StartUpResult& u : s.start_ups) {
    SCOPED_TRACE(std::string(c.name) + " to " + std::to_string(u.vin) + " V");
    ASSERT_TRUE(u.ok) << u.error;
    EXPECT_DOUBLE_EQ(u.current_limit_a, m.current_limit);
    EXPECT_GE(u.inrush_a, 0.95 * (m.cin + m.cin2) * u.vin / u.rise_s);
    if (!c.starts) {
      EXPECT_FALSE(u.regulated);
      EXPECT_TRUE(u.reaches_limit);
      continue;
    }
    EXPECT_TRUE(u.regulated);
    EXPECT_NEAR(u.vout, vout, 0.02 * vout);
    EXPECT_LT(u.overshoot_v, 0.1 * vout);
    EXPECT_GT(u.regulation_s, u.rise_s / 4);
    EXPECT_LT(u.regulation_s, u.watch_s);
    if (c.topology == av::Topology::Buck) {
      EXPECT_GE(u.regulation_s, o.cout * vout / m.current_limit);
    }
  }
}

// Two outputs loaded unequally at Vinmin (one at full load, the other at
// a tenth): the regulated output stays within 0.5 % of its nominal value;
// the other within a tenth of its own, its magnitude higher when it is
// the light one than when it is the loaded one.
TEST(Spice, CrossRegulationOfTwoOutputs) {
  std::string why;
  if (!ngspice_usable(why)) GTEST_SKIP() << why;
  const Case& c = kCases[4];
  ASSERT_EQ(c.outputs.size(), 2u);
  Simulated sim;
  ASSERT_TRUE(simulated(c, sim, {true, false, false}));
  const spice::Simulation& s = sim.simulation;
  ASSERT_EQ(s.cross_regulation.size(), 2u);  // the two patterns
  for (const spice::CrossRegulationResult& x : s.cross_regulation) {
    ASSERT_TRUE(x.ok) << x.error;
    EXPECT_DOUBLE_EQ(x.vin, sim.model.vinmin);
    ASSERT_EQ(x.vout_v.size(), 2u);
    EXPECT_NEAR(x.vout_v[0], 12, 0.005 * 12);
    EXPECT_NEAR(x.vout_v[1], -12, 0.1 * 12);
  }
  const spice::CrossRegulationResult& light2 = s.cross_regulation[0];  // Out2 at a tenth
  const spice::CrossRegulationResult& heavy2 = s.cross_regulation[1];
  EXPECT_DOUBLE_EQ(light2.load_a[0], 0.4);
  EXPECT_NEAR(light2.load_a[1], 0.04, 1e-12);
  EXPECT_NEAR(heavy2.load_a[0], 0.04, 1e-12);
  EXPECT_DOUBLE_EQ(heavy2.load_a[1], 0.4);
  EXPECT_GT(std::fabs(light2.vout_v[1]), std::fabs(heavy2.vout_v[1]) + 0.1);
}

// The netlist the user gets, run by ngspice itself (ngspice -b): its own
// .meas lines print the figures --simulate reports at that input, within
// 1 % (the same simulator; .meas takes its window's ends by
// interpolation).
TEST_P(SpiceDesign, TheNetlistsOwnMeasurementsAreTheSimulationsFigures) {
  std::string why;
  if (!ngspice_usable(why)) GTEST_SKIP() << why;
  if (std::system("ngspice --version >/dev/null 2>&1") != 0) GTEST_SKIP() << "no ngspice program";
  const Case& c = GetParam();
  Simulated sim;
  ASSERT_TRUE(simulated(c, sim));
  const spice::TransientResult& t = sim.simulation.transients.front();
  ASSERT_TRUE(t.ok) << t.error;
  const std::string text = spice::netlist(sim.model, spice::transient_options(sim.model, t.vin));
  const std::string path = testing::TempDir() + "/" + c.name + "_meas.cir";
  {
    std::ofstream f(path);
    f << text;
  }
  FILE* p = popen(("ngspice -b " + path + " 2>/dev/null").c_str(), "r");
  ASSERT_NE(p, nullptr);
  std::map<std::string, double> printed;
  char line[512];
  while (std::fgets(line, sizeof line, p)) {
    std::istringstream in(line);
    std::string name, eq;
    double v = 0;
    if (in >> name >> eq >> v && eq == "=") printed[name] = v;
  }
  pclose(p);
  ASSERT_TRUE(printed.count("vout_avg") && printed.count("vout_pp") &&
              printed.count("iswitch_peak"))
      << c.name;
  EXPECT_NEAR(printed["vout_avg"], t.vout_avg, 0.01 * std::fabs(t.vout_avg)) << c.name;
  EXPECT_NEAR(printed["vout_pp"], t.ripple_pp, 0.01 * t.ripple_pp) << c.name;
  EXPECT_NEAR(printed["iswitch_peak"], t.ipeak, 0.01 * t.ipeak) << c.name;
}

// The input stepped from Vinmin to Vinmax and back at full load: the
// output moves by less than a tenth of its voltage each way and settles
// within 1 % well inside the time each edge is watched.
TEST_P(SpiceDesign, LineStepRecoversWithinItsWatch) {
  std::string why;
  if (!ngspice_usable(why)) GTEST_SKIP() << why;
  const Case& c = GetParam();
  Simulated sim;
  ASSERT_TRUE(simulated(c, sim, {false, true, false}));
  ASSERT_TRUE(sim.simulation.line_step);
  // Only what was asked for ran.
  EXPECT_TRUE(sim.simulation.load_steps.empty());
  EXPECT_TRUE(sim.simulation.start_ups.empty());
  EXPECT_FALSE(sim.simulation.step_estimate.measured);
  const spice::LineStepResult& l = *sim.simulation.line_step;
  ASSERT_TRUE(l.ok) << l.error;
  const double vout = std::fabs(sim.model.outputs.front().vout);
  EXPECT_DOUBLE_EQ(l.vin_low, sim.model.vinmin);
  EXPECT_DOUBLE_EQ(l.vin_high, sim.model.vinmax);
  EXPECT_LT(std::fabs(l.up_v), 0.1 * vout) << c.name;
  EXPECT_LT(std::fabs(l.down_v), 0.1 * vout) << c.name;
  EXPECT_LT(l.settle_up_s, 0.8 * l.watch_s) << c.name;
  EXPECT_LT(l.settle_down_s, 0.8 * l.watch_s) << c.name;
}

// --transients: the names in any order, "none", and anything else refused
// with the name it did not know.
TEST(Spice, TransientResponsesAreChosenByName) {
  struct Row {
    const char* text;
    bool ok, load, line, start_up;
  };
  const Row rows[] = {
      {"load,line,startup", true, true, true, true},
      {"startup,load", true, true, false, true},
      {"line", true, false, true, false},
      {"none", true, false, false, false},
      {"load,", false, false, false, false},
      {"Load", false, false, false, false},
      {"", false, false, false, false},
  };
  for (const Row& r : rows) {
    spice::TransientChoice c;
    std::string why;
    EXPECT_EQ(spice::parse_transients(r.text, c, why), r.ok) << r.text;
    if (!r.ok) {
      EXPECT_NE(why.find("unknown transient"), std::string::npos) << r.text << ": " << why;
      continue;
    }
    EXPECT_EQ(c.load, r.load) << r.text;
    EXPECT_EQ(c.line, r.line) << r.text;
    EXPECT_EQ(c.start_up, r.start_up) << r.text;
  }
}

INSTANTIATE_TEST_SUITE_P(Topologies, SpiceDesign, ::testing::ValuesIn(kCases),
                         [](const auto& test) { return std::string(test.param.name); });

// ngspice missing: the message, no crash, and the design as it was.
TEST(Spice, MissingSimulatorIsReportedAndTheDesignStands) {
  batch::DesignRun run = design(kCases[0]);
  ASSERT_EQ(run.outcome, batch::DesignRun::Outcome::Designed);
  const double crossover = run.converter()->crossover_freq;
  spice::CircuitModel m;
  std::string why;
  ASSERT_TRUE(spice::circuit_model(*run.converter(), m, why)) << why;
  const spice::Simulation s =
      spice::simulate(m, *run.converter(), true, "/nonexistent/libngspice.so.0");
  EXPECT_FALSE(s.available);
  EXPECT_FALSE(s.complete());
  EXPECT_NE(s.error.find("ngspice is not installed"), std::string::npos) << s.error;
  EXPECT_TRUE(s.transients.empty());
  const auto lines = spice::simulation_lines(s);
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_NE(lines[0].find("not installed"), std::string::npos);
  EXPECT_EQ(run.converter()->crossover_freq, crossover);
}

}  // namespace
}  // namespace av
