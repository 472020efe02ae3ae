#pragma once
#include <array>
#include <memory>
#include <optional>
#include <string>

#include "converters/bf_regulator.h"
#include "converters/power_supply.h"

namespace av {

// V, the saturated switch in the flyback's duty-cycle and turns-ratio
// formulas.
constexpr double kFlybackSwitchDrop = 0.8;

// The flyback's loop model for one stability check, built from the chosen
// parts with everything referred to the primary: the load rp (Ohm) and the
// output capacitance cp (F) seen through the turns ratios, the largest ESR
// time constant of the output capacitors (s), the off fraction of the
// period, the slope factor M, the current loop's K and the duty term Dx.
// loop_gain evaluates it; nothing else feeds it.
struct FlybackLoop : CompensatedLoop {
  double rp = 0, cp = 0, tau_esr = 0;
  double doff = 0;  // 1 - Dmax
  double m = 0;     // 480000 Lp / Vinmin + 1
  double k = 0;     // 2 Lp f / Rp
  double dx = 0;    // (Doff^3 M / (K Dmax) + 1) Dmax
};

// What the flyback's loop model takes from the design besides its parts.
struct FlybackLoopBasis {
  int outputs = 1;
  std::array<double, 3> vout{}, ilmax{}, n{}, esr_max{}, isec_pk{};
  double vinmin = 0, vinmax = 0, dmax = 0, ieq = 0;
};
// Why the parts or the design give no loop model, or nullptr.
const char* flyback_loop_unusable(const FlybackLoopBasis& basis, const LoopParts& parts);
// The loop model, or nullopt when there is none (also when the parts carry
// it beyond any number).
std::optional<FlybackLoop> flyback_loop(const FlybackLoopBasis& basis, const LoopParts& parts);

// The limit values that follow from the transformer and the allowed
// ripple, per output where they are the output's: its peak secondary
// current, the ESR limit of its capacitor and its share of the output
// capacitance; the compensation Rc and Cc for all outputs together, and the
// output capacitance the loop needs referred to the primary.
struct FlybackLimits {
  std::array<double, 3> isec_pk{}, esr_max{}, cout_min{};
  double rc = 0, cc = 0, ctot = 0;
};

// The flyback converter: one to three outputs from one regulator of the
// family switching a transformer primary at 52 kHz; output 1 is the
// regulated one, outputs 2 and 3 follow through their turns ratios and may
// be negative. A clamp of Rs, Cs and Ds across the primary takes the
// leakage energy where the switch voltage or the leakage call for it.
class FlybackConverter : public power_supply {
 public:
  static constexpr int kMaxOutputs = 3;

  // `outputs` is 1, 2 or 3.
  FlybackConverter(int outputs, Engineer& engineer, Catalogue& catalogue);
  Topology topology() const override { return Topology::Flyback; }
  int output_count() const override { return outputs; }
  const ComponentParam* transformer_part() const override { return transformer.get(); }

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

  // --- the steps of the transformer design ---
  // Pout: the output power with the rectifier drops, W.
  double output_power() const;
  // N2 and N3 from N1: each secondary's voltage over the regulated one's.
  void secondary_ratios();
  // Ieq and Vrefl from the turns ratios.
  void reflect();
  // Duty cycle at Vinmin in continuous conduction.
  double continuous_duty() const { return continuous_duty(vinmin); }
  // ... and at input `vin`.
  double continuous_duty(double vin) const;
  // ... and in discontinuous conduction, at Vinmin and at input `vin`.
  double discontinuous_duty() const;
  double discontinuous_duty(double vin) const;
  // The automatic continuous design with the ramp-centre current limit
  // `ilim` (A): the turns-ratio range into nmin, nmax, then N, Lp and Ipk
  // from its middle; false (nothing designed) when the range is empty.
  bool continuous_design(double ilim);
  // A catalogue transformer for a symmetric pair of outputs; true when one
  // fits within the switch current.
  bool standard_transformer_search();
  // The automatic discontinuous design; the result of the quiet check.
  bool discontinuous_design();
  // The discontinuous design's limits: the duty cycle (told in both forms),
  // the switch current and the switch voltage (told only `with_messages`).
  bool check_discontinuous(bool with_messages);
  // The continuous design's limits, told to the engineer.
  bool check_continuous();
  // Whether the primary needs the clamp: the switch stands off 25 V or
  // more, or the leakage inductance is 3 uH or more.
  bool snubber_needed() const;
  // The switch voltage while the switch is off: Vinmax plus the reflected
  // voltage.
  double switch_off_voltage() const;
  // The limit values of the design as it stands (steps of choose_comp
  // without the rows).
  FlybackLimits compute_limits() const;

  // Fields in declaration order. Reals are in SI units (V, A, H, F, Ohm);
  // the arrays are per output, only the first `outputs` used.
  std::unique_ptr<ComponentParam> transformer;  // "T1", outside the component list
  int outputs;
  std::array<double, 3> vout{}, ilmax{}, vripple{}, ilmin{};
  std::array<bool, 3> fast_diode{};
  std::array<double, 3> n{};   // turns ratios Ns/Np ("1:N from primary")
  double ieq = 0;              // load current referred to the primary
  double vrefl = 0;            // voltage reflected to the primary
  double pmin = 0;             // minimum load power, W
  double pout = 0;             // output power with the rectifier drops, W
  double n_sc = 0, vf_sc = 0;  // the short-circuit test's output: N and its drop + 0.2 V
  double rc = 0, cc = 0, r1 = 0, r2 = 0, rs = 0, cs = 0;
  std::array<double, 3> cout_min{}, esr_max{};
  double cin = 0, cin2 = 0;
  double lleak = 0;  // leakage inductance of the primary
  std::array<double, 3> isec_pk{};
  double ipk = 0;  // peak primary (switch) current
  double vclamp = 0, vsw_off = 0, p_rs = 0;
  double lp = 0;  // primary inductance
  bool continuous = false;
  double iswmax = 0;           // switch current limit, as the checks set it
  double dmax = 0;             // duty cycle at Vinmin
  bool reserved_flag = false;  // kept for the design file
  std::array<double, 3> vf{};  // rectifier drops
  // The loop model of the last stability check.
  FlybackLoop loop;
  // The turns-ratio range of the last continuous design.
  double nmin = 0, nmax = 0;

 private:
  FlybackLoopBasis loop_basis() const;
  // "Vout" + 1 and the like.
  std::string row(const char* name, int i) const { return name + std::to_string(i + 1); }
  // The regulated secondary's voltage Vout1 + Vf1.
  double vs1() const { return vout[0] + vf[0]; }
  // The transformer part "T1" of the designed transformer.
  std::unique_ptr<ComponentParam> designed_transformer() const;
  // The primary inductance of the transformer part (0 without one).
  double transformer_lp() const;
  // The leakage inductance the engineer gives for the automatic design.
  void ask_leakage_percent();
  // The engineer's own transformer data.
  bool own_transformer();
  // A transformer designed automatically or from the engineer's data; the
  // result of its checks.
  bool custom_transformer();
  // The output capacitor of output i of at least `c` meeting its voltage,
  // ripple-current and ESR limits.
  std::unique_ptr<ComponentParam> find_output_capacitor(int i, double c);
  // The actual ripple of output i with its chosen capacitor's ESR.
  double actual_ripple(int i) const;
  // Why the limit values cannot be computed for the design as it stands
  // (a value is beyond any number), or nullptr when they can.
  const char* unusable_limits() const;
  // Why the loop and dissipation models cannot be evaluated for the chosen
  // parts and the design's values, or nullptr when they can.
  const char* unusable_model() const;
  // The Vripple inputs hold the defaults edit_inputs put there.
  std::array<bool, 3> vripple_is_default_{};
};

}  // namespace av
