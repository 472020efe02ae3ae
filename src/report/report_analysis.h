#pragma once
// What the design report says about a finished design, worked out in the
// design core: the loop gain over frequency, the tolerance analysis (a
// Monte Carlo run over the parts' tolerances), the losses at full load, the
// efficiency over load and input voltage, and the tables and texts of the
// page (ReportData).
//
// The tolerance analysis perturbs these quantities, each part on its own:
//
//   quantity                         default            option (ToleranceOptions)
//   output capacitance Cout          ±20 %              cout_pct
//   Cout's ESR over Tamin..Tamax     ×4 at -40 C,       esr_cold_ratio,
//                                    ×0.5 at 105 C      esr_hot_ratio
//   inductance L (flyback: Lp)       ±20 %              inductance_pct
//   compensation capacitor Cc        ±10 %              cc_pct
//   compensation resistor Rc         its "Tolerance",   rc_pct
//                                    else ±5 %          (rc_default_pct)
//   divider resistors R1, R2         their "Tolerance", resistor_pct
//                                    else ±1 %          (resistor_default_pct)
//   feedback reference               ±0 %               reference_pct
//
// A tolerance of ±t % is the band that holds 99.7 % of the parts: a normal
// distribution of standard deviation t/3 %, cut at the band. The ambient
// temperature of a sample is uniform over Tamin..Tamax; the catalogue ESR
// holds at 20 C and changes exponentially with the temperature from there,
// to the cold ratio at -40 C and to the hot ratio at 105 C (aluminium
// electrolytics, see section 4.4.1 of the documentation). Each sample is
// the design's own stability check on its loop model built from the
// perturbed part values (the design's value, copied; nothing is written or
// shown).
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "converters/power_supply.h"
#include "report/report.h"

namespace av::report {

struct ToleranceOptions {
  int samples = 10000;
  unsigned long long seed = 1;
  // Worker threads; 0 picks from the machine. The figures do not depend on it.
  int threads = 0;
  double cout_pct = 20;        // output capacitance, ± %
  double esr_cold_ratio = 4;   // ESR at -40 C over the catalogue's (20 C)
  double esr_hot_ratio = 0.5;  // ESR at 105 C over the catalogue's
  double inductance_pct = 20;  // the inductor, or the flyback's primary inductance
  double cc_pct = 10;          // compensation capacitor (X7R ceramic)
  // Resistors: when set, the tolerance of every divider (or compensation)
  // resistor; otherwise the part's "Tolerance" property, else the default.
  std::optional<double> resistor_pct, rc_pct;
  double resistor_default_pct = 1;  // divider resistor without a tolerance
  double rc_default_pct = 5;        // compensation resistor without a tolerance
  double reference_pct = 0;         // feedback reference (1.235 V), ± %
};

struct ReportOptions {
  std::string date;     // as printed, "2026-12-21"
  std::string program;  // "AMPERVALE 3.01"
  int bode_points_per_decade = 60;
  bool tolerance_analysis = true;
  ToleranceOptions tolerance;
  // The thermal check was made (a result without the junction row means it
  // found the design not feasible in its package).
  bool thermal_checked = false;
  // The design's review as the caller made it (the engineer's thresholds,
  // a simulation's figures); nullptr: the report reviews the design itself
  // with the default thresholds and the parts database of the data path.
  const Review* review = nullptr;
  // The parts database the efficiency (and the report's own review) takes
  // the parts' figures from, as the caller read it; nullptr: the one of the
  // data path, read for the report.
  const PartData* parts = nullptr;
};

// The loop gain of the design from 10 Hz to half the switching frequency,
// `points_per_decade` points evenly spaced in log frequency, from the
// design's own loop_gain; the phase unwrapped (continuous, starting in
// (-180, 180]). The design's crossover ("Crossover Freq" row) is one of the
// points, and the range reaches out to it should it lie outside.
std::vector<BodePoint> bode_points(const power_supply& design, int points_per_decade);

// The same from `low_hz` to `high_hz`, with `extra_hz` (when positive) as
// one of the points.
std::vector<BodePoint> bode_points(const power_supply& design, int points_per_decade, double low_hz,
                                   double high_hz, double extra_hz);

// The loop gain `gain` (of angular frequency) over the same frequencies.
std::vector<BodePoint> bode_points(const std::function<Complex(double)>& gain,
                                   int points_per_decade, double low_hz, double high_hz,
                                   double extra_hz);

// The loop at full load at Vinmin and Vinmax through the design's loop_at,
// from 10 Hz to half the switching frequency, each with its corner of
// `review`; the one whose crossover and margin are the stability check's
// (within 0.5 % and 0.1 degree) is marked as the check's.
std::vector<BodeCurve> bode_curves(const power_supply& design, const Review& review,
                                   int points_per_decade, double check_hz, double check_pm);

// The design's crossover and phase margin as its stability rows state them;
// false when the rows are not there (no check, or no crossover found).
bool stability_rows(const power_supply& design, double& crossover_hz, double& phase_margin_deg);

// One sample of the tolerance analysis.
struct ToleranceSample {
  bool crossover = false;  // the loop crossed unity gain (else counted as margin below 0)
  double crossover_hz = 0, phase_margin_deg = 0;
  double vout = 0;  // the output voltage the divider gives (adjustable output)
};

// The Monte Carlo run over the parts' tolerances, with every sample when
// `samples` is given.
ToleranceAnalysis tolerance_analysis(const power_supply& design, const ToleranceOptions& options,
                                     std::vector<ToleranceSample>* samples = nullptr);

// Median, 1st and 99th percentile of `values` (linear between the order
// statistics); all 0 for none.
Spread spread_of(std::vector<double> values);

// The losses at full load at Vinmin and at Vinmax.
std::vector<LossPoint> full_load_losses(const power_supply& design);
// What the loss estimate of `design` leaves out.
std::vector<std::string> losses_left_out(const power_supply& design);

// Everything the report shows of a finished design; `notices` are what the
// design told the engineer, as given.
ReportData build_report_data(power_supply& design, const std::vector<std::string>& notices,
                             const ReportOptions& options);

}  // namespace av::report
