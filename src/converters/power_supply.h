#pragma once
#include <algorithm>
#include <cmath>
#include <memory>
#include <string>

#include "base/text_io.h"
#include "catalogue/catalogue.h"
#include "converters/design.h"
#include "converters/engineer.h"
#include "converters/schematic_request.h"
#include "converters/stability.h"
#include "converters/topology.h"
#include "params/param_list.h"

namespace av {

// Chip kinds, packages and output-voltage suffixes of the regulator family.
enum : int { VR6605 = 0, VR4410 = 1, VR6610 = 2, VR6630 = 3, VR4430 = 4, VR6650 = 5 };
enum : int { PackageK = 0, PackageT = 1, PackageN = 2, PackageM = 3 };
enum : int { Suffix5 = 0, Suffix12 = 1, Suffix15 = 2, SuffixADJ = 3 };

constexpr const char* kInputPrompt =
    " Move with arrow keys.  Enter new values.  Press <END> when done";
constexpr const char* kComponentPrompt =
    " Enter new values.  Press <SPACE> to edit properties.  Press<END> when done.";

// The losses at full load from one input voltage, by the thermal check's
// model of the regulator: its dissipation (the switch conducting and
// switching, its driver and quiescent currents) at the junction temperature
// it settles at behind theta_ja from Tamax, the rectifiers' forward drop
// times their average current, and the flyback's clamp resistor.
struct FullLoadLoss {
  double output_w = 0;    // delivered to the load(s), W
  double switch_w = 0;    // the regulator, W
  double diode_w = 0;     // the rectifier(s), W
  double clamp_w = 0;     // the flyback's clamp resistor Rs when fitted, W
  double junction_c = 0;  // where the regulator's junction settles, C
};

// The converter object that every topology specialises: the four parameter
// lists, the chosen regulator chip, the common inputs and the design
// sequence. The main loop drives it only through the virtual operations.
class power_supply {
 public:
  power_supply(Engineer& engineer, Catalogue& catalogue);
  virtual ~power_supply() = default;
  power_supply(const power_supply&) = delete;
  power_supply& operator=(const power_supply&) = delete;

  // Which registry entry this converter is, and how many outputs it has.
  virtual Topology topology() const = 0;
  virtual int output_count() const { return 1; }
  // The flyback's transformer "T1", which is not in the component list;
  // nullptr for the others.
  virtual const ComponentParam* transformer_part() const { return nullptr; }

  // --- virtual operations, in their fixed order ---
  // Reads the body after the keyword line (and the flyback's outputs line).
  // On a malformed file the reader is failed; the object must not be used.
  virtual void load_design(LineReader& f) = 0;
  // Writes the keyword line, the common part, then the topology's lines.
  virtual void save_design(LineWriter& f) const = 0;
  virtual void edit_inputs() = 0;
  // The template, the same for every topology; false when a step refused
  // the design and the engineer did not go back to the inputs.
  bool design();
  virtual bool check_inputs() = 0;
  virtual bool design_magnetics() = 0;
  virtual bool check_switch() = 0;
  virtual bool check_operation() = 0;
  virtual void choose_comp() = 0;
  virtual void select_components() = 0;
  // The values show_schematic passes to the topology's layout.
  virtual SchematicRequest schematic_request() const = 0;
  // Title, print_part_list_body, form feed.
  virtual void print_part_list(TextSink& out) = 0;
  virtual Complex loop_gain(double omega) const = 0;
  virtual void check_stability() = 0;
  // The part values the loop model is built from, as chosen.
  virtual LoopParts loop_parts() const = 0;
  // The stability check's loop for other part values: a value of its own
  // that says nothing to the engineer and may run on any thread.
  virtual LoopEvaluator loop_evaluator() const = 0;
  // The same loop model at input `vin` (V) and `load` (the fraction of each
  // output's Ilmax), with the chosen parts.
  virtual PointLoop loop_at(double vin, double load) const = 0;
  virtual void power_loss() = 0;
  // The losses at full load from input `vin` (V); power_loss takes the
  // junction temperature of this at Vinmin.
  virtual FullLoadLoss full_load_loss(double vin) const = 0;
  void thermal_dialog();  // the base's, for every topology
  virtual void edit_components() = 0;

  // --- static base routines ---
  bool common_input_checks();
  // The input checks' comparisons: exact as typed; a design read back from
  // its file passes them within `input_slack` (relative), since the file
  // keeps its numbers to eleven digits and one saved at a rule's edge may be
  // rounded past it.
  double input_slack = 0;
  bool above(double a, double b) const { return a > b + slack(a, b); }
  bool below(double a, double b) const { return a < b - slack(a, b); }
  bool at_least(double a, double b) const { return a >= b + slack(a, b); }
  bool needs_military_part() const { return tamin < -40 || tamax > 125; }
  std::string get_chip_name() const;
  void load_chip_name(const std::string& line);
  void save_common(LineWriter& f) const;
  void load_common(LineReader& f);
  void show_header() const { engineer.show_header(topology_name); }
  void show_lists() const;  // show_list of inputs, limits, components
  void print_part_list_body(TextSink& out) const;
  void check_loop();
  // A stability check whose parts give no loop model: no crossover rows from
  // an earlier check stand, and the engineer is told.
  void loop_not_checkable();
  // A fresh "U1" entry named by the current chip.
  void make_regulator_part();

  std::string topology_name;
  std::unique_ptr<ParamList> inputs;
  std::unique_ptr<ParamList> limits;
  std::unique_ptr<ComponentList> components;
  std::unique_ptr<ParamList> misc;
  std::unique_ptr<ComponentParam> regulator_part;
  int suffix = SuffixADJ;
  int package = PackageT;
  int chip = VR6610;
  int hv_option = 0;
  double vinmin = 0, vinmax = 0, tamin = 0, tamax = 0;
  double tj = 0, theta_ja = 0, crossover_freq = 0, phase_margin = 0, loop_dc_gain = 0;
  // The last stability check's result (not checked since made or recalled:
  // `checked` is false).
  LoopResult loop_result;
  // The step the design template is at.
  DesignStep step = DesignStep::Inputs;

  // --- the thermal check's steps (thermal_dialog runs them in order) ---
  // Package choice; may move the chip to the one that comes in that package.
  void get_package();
  // The weakest cooling that keeps the junction within its limit, into
  // sink_ra (C/W, -1 for none needed) or copper_area (square inches); false
  // when the design is not feasible in the package.
  bool calc_min_sink();
  // theta_ja (C/W) from package, chip, sink_ra, copper_area, copper_weight.
  void choose_package();
  // The engineer's actual heat sink or copper area.
  void sink_area_entry(bool sink_needed);

  // Thermal dialogue state (one thermal_dialog).
  double sink_ra = -1;       // heat sink to ambient, C/W; -1 = no heat sink
  double copper_area = 1;    // square inches
  char copper_weight = '2';  // '1' 1/2 oz, '2' 1 oz, '3' 2 oz copper

 protected:
  double slack(double a, double b) const {
    return input_slack == 0 ? 0 : input_slack * std::max({1.0, std::fabs(a), std::fabs(b)});
  }
  // Fresh empty limits, components and misc lists.
  void new_result_lists();
  // What a one-output layout draws: the input range, Cin, the divider of the
  // adjustable chip, L and Cout as chosen, the rectifier, the output and the
  // chip.
  SchematicRequest one_output_schematic(SchematicRequest::Layout layout, bool fast_diode,
                                        double vout, double ilmax) const;
  // The loop's part values of a one-output design: Cout with its ESR, L,
  // and Rc and Cc where there are such parts.
  LoopParts one_output_loop_parts() const;
  Engineer& engineer;
  Catalogue& catalogue;

 private:
  // A "U1" entry named by the current chip.
  std::unique_ptr<ComponentParam> new_regulator_part() const;
};

}  // namespace av
