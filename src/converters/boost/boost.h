#pragma once
#include <memory>
#include <optional>

#include "converters/bf_regulator.h"
#include "converters/power_supply.h"

namespace av {

// The boost's loop model for one stability check, built from the chosen
// parts (rl in Ohm): the output pole w_p1 of the load and Cout, the
// capacitor's ESR zero, the right-half-plane zero of the inductor, the
// current loop's pole w_p2, and the error amplifier's integrator with its
// zero at 1/(Rc Cc). loop_gain evaluates it; nothing else feeds it.
struct BoostLoop : CompensatedLoop {
  double rl = 0;       // load resistance Vout / Ilmax
  double d_prime = 0;  // 1 - Dmin
  double m = 0;        // slope factor 1 + 494000 L / Vinmax
  double q = 0;        // 2 L f / RL
  double x = 0;        // 1 + D'^3 M / Q
};

// What the boost's loop model takes from the design besides its parts.
struct BoostLoopBasis {
  double vout = 0, ilmax = 0, vinmin = 0, vinmax = 0, vf = 0, dmin = 0, esr_max = 0;
};
// Why the parts or the design give no loop model (a part value that is not
// positive, a duty cycle out of range), or nullptr.
const char* boost_loop_unusable(const BoostLoopBasis& basis, const LoopParts& parts);
// The loop model, or nullopt when there is none.
std::optional<BoostLoop> boost_loop(const BoostLoopBasis& basis, const LoopParts& parts);

// The limit values that follow from the allowed ripple: the output
// capacitor's ESR limit, then the compensation Rc and Cc and the minimum
// output capacitance that go with it.
struct CompensationLimits {
  double esr_max = 0, rc = 0, cout = 0, cc = 0;
};

// The step-up converter: an output at or above the input from one regulator
// of the family, an inductor from the input to the switch, a rectifier to
// the output, the output capacitor, the compensation network Rc, Cc and, for
// the adjustable chip, a feedback divider. Switches at a fixed 52 kHz.
class BoostConverter : public power_supply {
 public:
  BoostConverter(Engineer& engineer, Catalogue& catalogue);
  Topology topology() const override { return Topology::Boost; }

  void load_design(LineReader& f) override;
  void save_design(LineWriter& f) const override;
  void edit_inputs() override;
  bool check_inputs() override;
  bool design_magnetics() override;
  bool check_switch() override;
  bool check_operation() override;
  void choose_comp() override;
  void select_components() override;
  SchematicRequest schematic_request() const override;
  void print_part_list(TextSink& out) override;
  Complex loop_gain(double omega) const override;
  void check_stability() override;
  LoopParts loop_parts() const override;
  LoopEvaluator loop_evaluator() const override;
  PointLoop loop_at(double vin, double load) const override;
  void power_loss() override;
  FullLoadLoss full_load_loss(double vin) const override;
  void edit_components() override;

  // Fields in declaration order. Reals are in SI units (V, A, H, F, Ohm).
  double vout = 0;     // nominal output voltage
  double ilmax = 0;    // maximum load current
  double ilmin = 0;    // minimum load current
  double vripple = 0;  // the output ripple allowed
  bool fast_diode = false;
  double inductance = 0;         // L: the computed minimum or the engineer's value
  double et = 0;                 // minimum E*T rating of the inductor, V*s (0 for a typed L)
  double rc = 0, cc = 0;         // compensation limit values
  double r1 = 0, r2 = 0;         // feedback divider (adjustable chip only)
  double cout_min = 0;           // minimum output capacitance
  double esr_max = 0;            // maximum ESR of the output capacitor
  double cin = 0;                // input capacitance
  double ipk = 0;                // peak inductor current, the output capacitor's ripple current too
  double di = 0;                 // inductor ripple current at Vinmax, A peak to peak
  double iswpeak = 0;            // peak switch current
  double iswmax = 0;             // switch current limit of the chip
  double dmin = 0;               // duty cycle at Vinmax
  bool custom_inductor = false;  // the engineer gave L or the ripple current
  double vf = 0.5;               // rectifier forward drop
  // The loop model of the last stability check.
  BoostLoop loop;
  double dmax = 0;  // duty cycle at Vinmin

 private:
  // Duty cycle at input voltage `vin`.
  double duty_at(double vin) const;
  // The compensation limits of the inputs, L and Ipk (ESRmax lowered to
  // the stability rule's where that is the stricter).
  CompensationLimits compensation_limits() const;
  // The output capacitor of at least `c` meeting the design's voltage,
  // ripple-current and ESR limits.
  std::unique_ptr<ComponentParam> find_output_capacitor(double c);
  // The actual ripple with the chosen Cout's ESR, into the Vripple rows.
  double actual_ripple() const;
  // The Vripple input holds the default edit_inputs put there (1 % of
  // Vout), not a value the engineer typed.
  bool vripple_is_default_ = false;
  // Why the loop and dissipation models cannot be evaluated for the chosen
  // parts (a part or a design value they divide by is not a positive
  // number), or nullptr when they can.
  const char* unusable_model() const;
  BoostLoopBasis loop_basis() const;
};

}  // namespace av
