#pragma once
#include "converters/power_supply.h"

namespace av {

// The buck-boost's loop model for one stability check, built from the chosen
// parts (angular frequencies in rad/s, rl in Ohm). Continuous mode: the LC
// double pole w0 moved by the duty cycle, the right-half-plane zero, the
// capacitor's ESR zero and a modulator pole; discontinuous mode: the load
// pole, the ESR zero and the modulator pole.
struct BuckBoostLoop {
  bool continuous = true;
  double l = 0, c_out = 0;  // the chosen inductor (H) and output capacitor (F)
  double duty = 0, rl = 0;
  double w0 = 0, w_rhp = 0, w_esr = 0, w_p1 = 0, w_p2 = 0;
  double dc_gain = 0;
};

// The loop transfer function of `loop` at angular frequency omega.
Complex buckboost_loop_gain(const BuckBoostLoop& loop, double omega);

// What the buck-boost's loop model takes from the design besides its parts.
struct BuckBoostLoopBasis {
  double vout = 0, ilmax = 0, vinmin = 0, vf = 0, gain_factor = 0, esr_max = 0;
};
BuckBoostLoop buckboost_loop(const BuckBoostLoopBasis& basis, const LoopParts& parts);
// The duty cycle at Vinmin with the inductor current flowing all period.
double buckboost_continuous_duty(const BuckBoostLoopBasis& basis);
// The inductor's current swing at Vinmin with inductance l (H) and `duty`.
double buckboost_current_swing(const BuckBoostLoopBasis& basis, double l, double duty);

// The inverting converter: a negative output from a positive input with the
// buck's regulators, an inductor to ground, a rectifier to the output and an
// output capacitor bounded by an ESR window. Switches at a fixed 52 kHz.
class BuckBoostConverter : public power_supply {
 public:
  BuckBoostConverter(Engineer& engineer, Catalogue& catalogue);
  Topology topology() const override { return Topology::BuckBoost; }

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

  // Reals are in SI units (V, A, H, F, Ohm); vout is negative.
  double vout = 0, ilmax = 0;
  bool fast_diode = false;
  double inductance = 0;
  double rl = 0;    // load resistance |Vout| / Ilmax
  double dmax = 0;  // duty cycle at Vinmin (the discontinuous duty once that mode is chosen)
  bool continuous_mode = true;
  bool custom_inductor = false;  // the engineer typed the inductance
  double iswpeak = 0, iswmax = 0;
  double vf = 0.5;  // rectifier forward drop
  // Limit values.
  double gain_factor = 0;  // error-amplifier gain G: 51 for -5/-ADJ, 74 for -12/-15
  double cout_min = 0, esr_max = 0, esr_min = 0;
  double ipk = 0;  // peak inductor current, also the capacitor ripple-current requirement
  double vripple = 0, cin_min = 0, r1 = 0, r2 = 0;
  double reserved = 0;  // the design file's reserved lines, carried through unused
  // The loop model of the last stability check.
  BuckBoostLoop loop;

 private:
  BuckBoostLoopBasis loop_basis() const;
  // |Vout|.
  double vout_magnitude() const { return -vout; }
  // Duty cycle at Vinmin with the inductor current flowing all period.
  double continuous_duty() const;
  // Inductor current swing at Vinmin with inductance l, A.
  double current_swing(double l, double duty) const;
  // The output capacitor for a minimum capacitance `c` with the other limits
  // of the design, from the catalogue of its mode.
  std::unique_ptr<ComponentParam> find_output_capacitor(double c);
  // ESRmax and ESRmin from the design's L, Cout, duty and factor F.
  void esr_window(double f_factor);
};

}  // namespace av
