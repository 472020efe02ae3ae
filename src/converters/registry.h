#pragma once
// The one list of topologies: each entry gives every facet the rest of the
// program needs of a topology, so that nothing outside the registry
// enumerates the topologies or asks a converter which kind it is.
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "catalogue/catalogue.h"
#include "converters/circuit_model.h"
#include "converters/engineer.h"
#include "converters/stress.h"
#include "converters/topology.h"

namespace av {

class power_supply;

// What an exploration asks a topology to produce: the input range and each
// output's voltage (V, negative for a negative output), and whether the
// outputs must be isolated from the input.
struct WantedOutputs {
  double vinmin = 0, vinmax = 0;
  std::vector<double> vouts;
  bool isolated = false;
};

struct TopologyEntry {
  Topology topology;
  const char* option_name;   // on the command line and in JSON: "buck", "buckboost"
  const char* prose_name;    // in messages after "the": "buck", "buck-boost"
  const char* title;         // a heading: "Buck", "Buck-boost"
  const char* file_keyword;  // the design file's first line: "BUCK"
  int max_outputs;           // 1, or 3 for the flyback
  // The input column names its output rows with the output's number
  // ("Vout1"), and the design file carries the number of outputs.
  bool numbered_outputs;
  bool own_ripple_inputs;  // Ilmin and Vripple are inputs (else worked out)
  bool transformer;        // a transformer T1 instead of an inductor L
  bool ripple_choice;      // an inductor can be given by its ripple current
  // A new converter with `outputs` outputs (1 to max_outputs).
  std::unique_ptr<power_supply> (*make)(int outputs, Engineer& engineer, Catalogue& catalogue);
  // The parts a sweep gives a value and part-number column each, in order.
  std::vector<std::string> (*sweep_parts)(int outputs);
  // The finished design as a circuit for the netlist: the topology's own
  // parts, outputs and regulator model over what every topology shares
  // (which `model` already holds). False with the reason in `why`.
  bool (*circuit)(const power_supply& design, CircuitModel& model, std::string& why);
  // The program's own figures at input `vin` for the circuit `model`.
  ProgramFigures (*figures)(const power_supply& design, const CircuitModel& model, double vin);
  // The circuit's power stage in the netlist at input `vin`: the switch,
  // the inductor or transformer and the rectifiers, with the operating
  // point the transient starts from.
  PowerStage (*netlist_stage)(const CircuitModel& model, double vin);
  // What the parts carry at input `vin` (V) and `load` (the fraction of
  // each output's Ilmax), and the chip's ratings they are held to.
  OperatingStress (*stress)(const power_supply& design, const CircuitModel& model, double vin,
                            double load);
  SwitchRatings (*switch_ratings)(const power_supply& design);
  // Whether the topology can produce the outputs from the input range (the
  // buck only below the lowest input, the boost above the highest, the
  // buck-boost a negative output, the flyback any of them, isolated or
  // several).
  bool (*produces)(const WantedOutputs& wanted);
};

// Every topology, in the main menu's order.
std::span<const TopologyEntry> topologies();
const TopologyEntry& topology_entry(Topology t);
// The entry of a design file's keyword, or nullptr.
const TopologyEntry* topology_by_keyword(std::string_view keyword);
// The entry of a command-line name ("buck-boost" is taken for "buckboost"),
// or nullptr.
const TopologyEntry* topology_by_option(std::string_view name);

// A new converter of that topology, or nullptr when it cannot have
// `outputs` outputs.
std::unique_ptr<power_supply> make_converter(Topology t, int outputs, Engineer& engineer,
                                             Catalogue& catalogue);

}  // namespace av
