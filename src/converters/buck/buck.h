#pragma once
#include "converters/power_supply.h"

namespace av {

// The buck's loop model for one stability check, built from the chosen parts
// (angular frequencies in rad/s, rl in Ohm): the output filter of the chosen
// L and Cout with the capacitor's ESR zero, the modulator pole and the DC
// gain. loop_gain evaluates it; nothing else feeds it.
struct BuckLoop {
  bool continuous = true;
  double l = 0, c_out = 0;  // the chosen inductor (H) and output capacitor (F)
  double w_esr = 0, w_pole = 0, rl = 0, q_ratio = 0;
  double k_cont = 0, k_disc = 0;  // amplifier gain fall-off, by mode
  double dc_gain = 0;
};

// The loop transfer function of `loop` at angular frequency omega.
Complex buck_loop_gain(const BuckLoop& loop, double omega);

// What the buck's loop model takes from the design besides its parts.
struct BuckLoopBasis {
  double vout = 0, ilmax = 0, vinmax = 0, duty = 0, gain_factor = 0, esr_max = 0;
};
BuckLoop buck_loop(const BuckLoopBasis& basis, const LoopParts& parts);

// The step-down converter: one regulator of the family, an inductor, a catch
// diode, input and output capacitors and, for the adjustable chip, a feedback
// divider. Switches at a fixed 52 kHz.
class buck : public power_supply {
 public:
  buck(Engineer& engineer, Catalogue& catalogue);
  Topology topology() const override { return Topology::Buck; }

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
  double vripple = 0;  // estimated output ripple voltage
  int diode_fast = 0;  // 1 fast-recovery, 0 Schottky
  double ripple = 0;   // inductor ripple current p-p; peak switch current when discontinuous
  int continuous = 0;  // 1 when the inductor current never falls to zero at full load
  double inductance = 0;
  double reserved_1 = 0;  // only carried through the design file
  double r1 = 0, r2 = 0;  // feedback divider (adjustable chip only)
  double cout_min = 0;
  double esr_max = 0, esr_min = 0;  // output-capacitor ESR window
  double cin_min = 0;
  double est_vin = 0;      // input voltage at which the output ripple current is estimated
  double gain_factor = 0;  // error-amplifier gain G: 51 for -5/-ADJ, 74 for -12/-15
  double reserved_2 = 0;   // only carried through the design file
  double est_current = 0;  // ripple current through the output capacitor
  double iswpeak = 0;      // peak switch current, continuous mode
  double iswlimit = 0;     // switch current limit of the chosen chip
  double duty = 0;         // duty cycle at Vinmax
  int user_inductor = 0;   // 1 when the engineer gave L or the ripple current
  double vd = 0.5;         // catch-diode forward drop
  // The loop model of the last stability check.
  BuckLoop loop;

 private:
  BuckLoopBasis loop_basis() const;
  // Duty cycle at Vinmax with the inductor current flowing all period.
  double continuous_duty() const;
  // Inductor ripple current at Vinmax with inductance l (H), A peak to peak.
  double ripple_current(double l) const;
  // Duty cycle at Vinmax when the inductor current rises to `ripple` and
  // falls to zero within the period (discontinuous mode), inductance l.
  double discontinuous_duty(double l) const;
  // The output capacitor for a minimum capacitance of `c`, with the other
  // limits of the design (ESR window or maximum ESR by mode).
  std::unique_ptr<ComponentParam> find_output_capacitor(double c);
};

}  // namespace av
