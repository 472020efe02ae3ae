#pragma once
// What a batch design asks for: the answers to every question of the design
// dialogue, as the engineer would type them, taken from the command line.
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "converters/design.h"
#include "converters/registry.h"

namespace av::batch {

// One output's inputs, as typed (numbers keep their engineering prefixes so
// that they are read exactly as the input column reads them). An empty text
// is an input left as the column starts it.
struct OutputRequest {
  std::string vout, iout, iout_min, vripple;
  char diode = 0;  // 'S', 'F', or 0 when not given
};

struct ThermalRequest {
  char package = 'T';        // N, M, T or K
  std::string figure;        // heat sink in C/W (K, T) or copper area in square inches (N, M)
  char copper_weight = '2';  // '1' 1/2 oz, '2' 1 oz, '3' 2 oz
};

struct DesignRequest {
  std::optional<Topology> topology;
  std::string vinmin, vinmax, tamin, tamax;
  std::vector<OutputRequest> outputs;
  InductorChoice inductor = InductorChoice::Standard;
  std::string inductor_value;  // henries or amperes
  TransformerChoice transformer = TransformerChoice::Standard;
  std::string lp, n1;         // a transformer of the engineer's own data
  std::string leakage;        // the leakage answer as typed; empty: 0 (2 % of Lp)
  bool high_voltage = false;  // --high-voltage
  // No high-voltage marker on the data path: the option is on, as it is in
  // the interactive program started in the same place.
  bool no_high_voltage_marker = false;
  // --allow-no-catalogues: design even when no catalogue is found, every
  // part built from the limit values.
  bool allow_no_catalogues = false;
  std::vector<std::pair<std::string, std::string>> sets;  // component edits, in order
  std::optional<ThermalRequest> thermal;
  std::string recall;  // a design file to start from

  // True when some input of the design (not a component edit or the
  // thermal check) was given, which a recalled design then designs anew.
  bool changes_inputs() const;
};

// The topology's name on the command line ("buck", "boost", "buckboost",
// "flyback").
const char* topology_option_name(Topology t);

// True when `text` is a number as the program takes one: an optional minus,
// digits with at most one decimal point, an optional exponent, then an
// optional engineering prefix (M k m u n p) and the letters of a unit
// ("4.7u", "10k", "2.2kOhm", "1e-6").
bool is_number_text(const std::string& text);

// The number a text stands for, read exactly as the input column reads it.
double number_value(const std::string& text);

}  // namespace av::batch
