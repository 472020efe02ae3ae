#pragma once
// The efficiency of a finished design over its load and input range: a
// loss model of every part, term by term, each naming where its figure
// comes from (the parts database, the regulator's own figures, or an
// assumed value), and the junction temperature the regulator's share
// heats it to. It stands apart from the design rules' thermal check, whose
// numbers stay as they are.
#include <span>
#include <string>
#include <vector>

namespace av {

struct Design;
class power_supply;
class PartData;

// The loss terms, in the order every point lists them.
enum class LossKind {
  SwitchConduction,  // the saturated switch: its resistance and fixed drop
  Switching,         // the switch's transitions
  ChipSupply,        // the regulator's quiescent and drive currents from the input
  RectifierConduction,
  RectifierRecovery,  // fast-recovery rectifiers' reverse recovery
  Winding,            // the inductor's or transformer's copper
  InputCapacitor,     // ESR at the input capacitor's ripple current
  OutputCapacitor,    // ESR at the output capacitors' ripple currents
  Clamp,              // the flyback's clamp resistor
  Divider,            // the feedback divider
};
constexpr int kLossKinds = 10;

// "switch conduction", "switching", ...
const char* loss_name(LossKind k);
// "switch_conduction", ... (JSON keys and CSV columns)
const char* loss_key(LossKind k);

struct LossTerm {
  LossKind kind = LossKind::SwitchConduction;
  double watts = 0;
  // Where its figures come from: "SRR1280A-271K datasheet (DCR max)",
  // "regulator figure", "assumed: trr 25 ns", "not known: no catalogue part".
  std::string source;
  bool known = true;  // false: the part's figure is unknown, the term counts 0
};

struct LossPoint {
  double vin = 0;   // V
  double load = 1;  // fraction of each output's Ilmax
  bool continuous = true;
  double output_w = 0, loss_w = 0, input_w = 0;
  double efficiency = 0;        // output over input
  double chip_w = 0;            // the regulator's share: conduction, switching, supply
  double junction_c = 0;        // where that share settles the junction at Tamax
  std::vector<LossTerm> terms;  // every LossKind, in its order
  const LossTerm& term(LossKind k) const { return terms[static_cast<std::size_t>(k)]; }
};

struct EfficiencyCurve {
  double vin = 0;
  std::vector<LossPoint> points;  // by rising load, the last at full load
};

struct Efficiency {
  bool modelled = false;                // the design's circuit could be built
  std::string why;                      // else, why not
  std::vector<EfficiencyCurve> curves;  // at Vinmin, the middle and Vinmax
  double theta_ja = 0;                  // C/W the junction figures are worked out behind
  std::string theta_source;             // "the thermal check's", "TO-220 without a heat sink"
  std::vector<std::string> left_out;    // what the model does not hold, and why

  // The point of curve `curve` nearest to `load`, or nullptr.
  const LossPoint* at(std::size_t curve, double load) const;
};

// The loads of the curves: from the minimum load (or 1 %) to full load,
// evenly on a log scale, with 10 % and 50 % among them.
constexpr int kCurvePoints = 41;

// `loads`: only these loads on every curve (those at or above the minimum
// load), for a reader that needs a few points; empty: the curves' own.
struct CircuitModel;
// The efficiency at `vin` and `load` of the circuit `model` as the netlist
// builds it, by the model's waveforms: its switch's fixed drop, its
// rectifiers' drop at their rating, the capacitors' ESR, the clamp and the
// divider; the netlist's circuit has no winding resistance, switching loss
// or regulator supply, so neither has this. What a simulation of the
// netlist is compared with.
double circuit_efficiency(const power_supply& converter, const CircuitModel& model, double vin,
                          double load);

Efficiency efficiency_of(const Design& design, const power_supply& converter, const PartData* parts,
                         std::span<const double> loads = {});

}  // namespace av
