#pragma once
// The design as a value: what a design takes (the requirements and the
// engineer's choices at every decision point), what it gives (the finished
// design, or a refusal with its step and reasons), and the one call that
// makes it without any dialogue.
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "catalogue/catalogue.h"
#include "catalogue/part_data.h"
#include "converters/loop.h"
#include "converters/topology.h"

namespace av {

class power_supply;

// One output's requirement. A value left unset stays as the input column
// starts it.
struct OutputRequirement {
  std::optional<double> vout;      // V, negative for the buck-boost
  std::optional<double> iout;      // A, the maximum load (Ilmax)
  std::optional<double> iout_min;  // A, the minimum load (Ilmin), boost and flyback
  std::optional<double> vripple;   // V peak to peak, boost and flyback
  std::optional<bool> fast_diode;  // the rectifier: fast recovery (true) or Schottky
};

struct Requirements {
  Topology topology = Topology::Buck;
  std::optional<double> vinmin, vinmax;    // V
  std::optional<double> tamin, tamax;      // C
  std::vector<OutputRequirement> outputs;  // one; one to three for the flyback
  bool high_voltage = false;               // the regulators' high-voltage versions are offered
};

enum class InductorChoice { Standard, Inductance, Ripple };
enum class TransformerChoice { Standard, Continuous, Discontinuous, Own };

struct ThermalChoice {
  char package = 'T';  // N, M, T or K
  // The heat sink (C/W, T and K packages) or the copper area (square inches,
  // N and M); unset: the weakest cooling the design needs.
  std::optional<double> cooling;
  char copper_weight = '2';  // '1' 1/2 oz, '2' 1 oz, '3' 2 oz
};

// A value typed into the component column: "Cout" = "100u", or a value
// property of a part, "Cout.ESR" = "0.1".
struct PartEdit {
  std::string item, text;
};

// The engineer's answer at every decision point of a design.
struct DesignChoices {
  InductorChoice inductor = InductorChoice::Standard;
  double inductor_value = 0;  // H (Inductance) or A peak to peak (Ripple)
  TransformerChoice transformer = TransformerChoice::Standard;
  double lp = 0, n1 = 0;  // H and Ns/Np of the engineer's own transformer
  // The leakage inductance of a designed transformer in % of Lp, and of the
  // engineer's own one in H; 0 is the default, 2 % of Lp.
  double leakage_percent = 0, leakage_h = 0;
  // The answer to "Modify the input parameters?" after an operating-mode
  // note; yes sends the design back to its inputs, a refusal here.
  bool modify_inputs = false;
  std::vector<PartEdit> part_edits;      // after the parts are selected, in order
  std::optional<ThermalChoice> thermal;  // the thermal check, when it is wanted
};

// Where a design stopped.
enum class DesignStep { Inputs, Magnetics, Switch, Operation, Components, Stability, Thermal };

struct Refusal {
  DesignStep step = DesignStep::Inputs;
  // A requirement the input column does not take: its row ("Ilmax2"); the
  // reason is then the column's refusal ("This value must be > 0").
  std::string input;
  bool input_value_refused = false;  // the value itself (else: the row is not there)
  std::vector<std::string> reasons;  // the design's notices, in order
};

// What the design showed the engineer, in order: a notice (one line) or a
// box (its lines).
struct Shown {
  bool box = false;
  std::vector<std::string> lines;
};

struct PartIdentity {
  std::string part_number, maker;
};

// A limit value the parts must meet: "Cout > 330 uF", "ESRmax < 0.13 Ohm",
// "Mode = Continuous" (a choice: no number, its text).
struct LimitValue {
  std::string name;
  char relation = '=';          // '=', '<' or '>'
  std::optional<double> value;  // SI units
  std::string unit;
  std::string text;  // a choice's text ("Continuous"); empty for a number
};

// A part of the finished design.
struct DesignedPart {
  std::string name;             // "Cout", "L", "T1", "U1"
  std::optional<double> value;  // SI units; none for the regulator and the transformer
  std::string unit;
  std::vector<std::pair<std::string, double>> properties;  // "ESR", "Lp", "Irms" ...
  bool in_component_column = true;       // false for the transformer and the regulator
  std::vector<PartIdentity> identities;  // part numbers with their makers
  // No catalogue record met the limits (built from them) or an edit took
  // the catalogue part's identity off. A general capacitor found in its
  // catalogue has no identity and is a catalogue part all the same.
  bool no_catalogue_part = false;
  // The named value property, or nullopt.
  std::optional<double> property(std::string_view which) const;
};

// The parts database's row of the first of the part's numbers it holds,
// looked up by `find` (&PartData::diode, &PartData::inductor, ...);
// nullptr without a part, a database or a row.
template <class Row>
const Row* datasheet_row(const DesignedPart* part, const PartData* parts,
                         const Row* (PartData::*find)(std::string_view) const) {
  if (!part || !parts) return nullptr;
  for (const PartIdentity& id : part->identities)
    if (const Row* row = (parts->*find)(id.part_number)) return row;
  return nullptr;
}

struct ThermalResult {
  char package = 'T';
  bool feasible = false;  // a junction temperature was worked out
  double junction_c = 0, theta_ja = 0;
  std::optional<double> heat_sink_c_per_w, copper_area_sq_in;
};

// A finished design: an ordinary value, copied freely.
struct Design {
  Topology topology = Topology::Buck;
  int outputs = 1;
  // The requirements as the design took them, every value filled in.
  Requirements requirements;
  std::string chip_name;    // "VR6610T-ADJ"
  std::string chip_family;  // "VR6610", "VR6650HV"
  char package = 'T';
  bool adjustable = true;  // the -ADJ chip, with its divider R1, R2
  // The limit value L (H), or the flyback's Lp; none before the limits are
  // worked out.
  std::optional<double> inductance_limit;
  std::vector<LimitValue> limits;   // the limit column, in its order
  std::vector<DesignedPart> parts;  // the component column, then T1, then U1
  LoopResult loop;
  // The part values the loop model was built from, and the stability
  // check's loop for other values of them (the tolerance analysis's
  // samples): worked out without a word to the engineer, on any thread.
  LoopParts loop_parts;
  LoopEvaluator loop_with;
  std::optional<ThermalResult> thermal;
  std::vector<Shown> shown;

  // The part of that name, or nullptr.
  const DesignedPart* part(std::string_view name) const;
  // The output capacitor of output i (0-based).
  const DesignedPart* output_capacitor(int i) const;
};

// What a design call gives: the design or the refusal, and the converter it
// was made in (its design file, part list, schematic and circuit).
class DesignWork;
struct DesignOutcome {
  std::optional<Design> design;
  std::optional<Refusal> refusal;
  std::unique_ptr<DesignWork> work;
  DesignOutcome();
  DesignOutcome(DesignOutcome&&) noexcept;
  DesignOutcome& operator=(DesignOutcome&&) noexcept;
  ~DesignOutcome();
  const power_supply* converter() const;
  power_supply* converter();
};

// Where the design's parts come from: the catalogues read once (`kept`), or
// the data path read at every look-up as the interactive program does.
struct PartSource {
  CatalogueFiles* kept = nullptr;
};

// Designs from the requirements and the choices without any dialogue.
DesignOutcome design_supply(const Requirements& requirements, const DesignChoices& choices,
                            PartSource parts = {});

// The converter's last stability check as its rows record it (for a design
// recalled and not checked since, the check its file records).
LoopResult loop_result_of(const power_supply& converter);

// The typed value of a finished converter: its parts, chip, loop and
// thermal results as they stand. `thermal_checked` says whether the
// thermal check ran; `shown` is what the design showed.
Design design_value(const power_supply& converter, bool thermal_checked, std::vector<Shown> shown);

}  // namespace av
