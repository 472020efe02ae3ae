#pragma once
// The design review: the checks an experienced engineer makes of a
// finished design before trusting it, beyond the family's design rules. It
// reads the typed design, the converter it was made in (its loop model at
// other operating points and its parts' stresses) and the makers' figures
// in the parts database, and adds findings; it changes nothing of the
// design.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace av {

struct Design;
class power_supply;
class PartData;

enum class Severity { Ok, Warning, Serious };

// "ok", "warning", "serious".
const char* severity_name(Severity s);

// The thresholds of the checks, each with the field's practice as default.
struct ReviewSettings {
  double margin_warning_deg = 45;  // phase margin below this: a warning
  double margin_serious_deg = 30;  // ... below this: serious
  double gain_margin_warning_db = 10;
  double gain_margin_serious_db = 6;
  // A stress above this percentage of its rating is a warning (above the
  // rating: serious).
  double derating_pct = 80;
  // A junction within this many degrees of its maximum is a warning.
  double tj_warning_c = 10;
  // The formula's and the circuit's phase margins further apart than this
  // are reported.
  double disagreement_deg = 10;
  // ... and the formula's and the circuit's switch voltages, in per cent.
  double disagreement_pct = 10;
  // The light-load corner of the loop when the topology has no minimum
  // load, or its minimum load is 0: this percentage of full load.
  double light_load_pct = 10;
};

// What a simulation of the design measured, for the review to set beside
// its own figures.
struct SimulatedReview {
  struct Point {
    double vin = 0;            // V
    double switch_peak_v = 0;  // V, the largest voltage across the open switch
  };
  std::vector<Point> points;
  std::optional<double> phase_margin_deg;  // measured on the switching circuit
  double loop_vin = 0;                     // V, where it was measured
};

// One check of the review. A check whose value must stay above its limit
// (a margin) has `minimum` set; a stress must stay below its rating.
struct Finding {
  std::string check;     // what is checked: "phase_margin", "switch_voltage", ...
  std::string part;      // the part it concerns: "U1", "L", "D1", "Cout1"; "" for the loop
  std::string quantity;  // "Phase margin at 7 V, full load"
  Severity severity = Severity::Ok;
  double value = 0;
  double limit = 0;
  std::string unit;  // "deg", "dB", "V", "A", "Ohm", "C"
  bool minimum = false;
  // How far the value is inside its limit, in `unit` (negative: past it).
  double margin = 0;
  // ... and as a percentage of the limit.
  double margin_pct = 0;
  // False for a check that has no figure to show (a corner without a
  // crossover, a package no cooling makes feasible): value and margin
  // mean nothing then.
  bool has_value = true;
  std::string limit_source;  // where the limit comes from: "STPS2H100A datasheet", ...
  std::string advice;        // one sentence
};

// The loop at one corner of the operating range.
struct LoopCorner {
  double vin = 0;      // V
  double load = 1;     // fraction of each output's Ilmax
  bool found = false;  // the loop gain falls through 1 between 1 rad/s and 52 kHz
  double crossover_hz = 0, phase_margin_deg = 0;
  // dB below 1 where the phase reaches -180 deg; when it stays above -180
  // deg up to half the switching frequency, the loop's attenuation there
  // (`phase_crossing` false).
  double gain_margin_db = 0;
  bool phase_crossing = false;
  double phase_crossing_hz = 0;
};

struct Review {
  std::vector<Finding> checks;           // every check made, in a fixed order
  std::vector<LoopCorner> loop_corners;  // Vinmin and Vinmax, light and full load
  // What could not be checked and why ("L: no saturation current: the part
  // is built from the limit values").
  std::vector<std::string> not_checked;
  // The worst-case phase margin over the corners (deg), when the loop had a
  // crossover at every corner.
  std::optional<double> lowest_phase_margin_deg;

  Severity worst() const;
  // The check of the worst severity with the smallest margin in per cent,
  // or nullptr when there is none.
  const Finding* worst_finding() const;
  // The checks that are not Ok.
  std::vector<const Finding*> findings() const;
  int count(Severity s) const;
};

// The review of the finished design `design`, made in `converter`, with the
// parts database `parts` (nullptr: the catalogue's figures only) and what a
// simulation measured (nullptr: none ran).
Review review_design(const Design& design, const power_supply& converter, const PartData* parts,
                     const ReviewSettings& settings = {},
                     const SimulatedReview* simulated = nullptr);

// The lines of the review for an 80-column text box or a summary: a
// headline with the counts, each finding ("SERIOUS  Phase margin at 7.00 V,
// full load: 7.9 deg (at least 45.0 deg, margin -37.1 deg)") with its
// advice indented, then what was not checked; with `everything`, then the
// checks that passed and the loop at each corner. `width` is the lines'
// width.
std::vector<std::string> review_lines(const Review& review, std::size_t width = 76,
                                      bool everything = false);

}  // namespace av
