#pragma once
// The design report: one page set (PDF) or one self-contained HTML page
// with everything a reviewer asks for — the inputs, the limit values, the
// parts, the schematic, the loop's Bode plot with its margins, how the
// margins hold over the parts' tolerances, the losses, the efficiency over
// load and input voltage, the design review, the thermal result and the
// notices. `ReportData` is the whole content, worked out by the
// design core (report_analysis.h); the painting (cairo, Pango) is done by
// the module ampervale-report.so, loaded when a report is first written, so
// that the program starts without the graphics libraries.
#include <string>
#include <vector>

#include "efficiency/efficiency.h"
#include "review/review.h"
#include "schematic/drawing.h"

namespace av::report {

// A table as it is printed: a heading row and rows of cells, all text.
struct Table {
  std::vector<std::string> header;
  std::vector<std::vector<std::string>> rows;
};

// One frequency of the loop gain.
struct BodePoint {
  double hz = 0;
  double magnitude_db = 0;
  double phase_deg = 0;  // of the loop gain, unwrapped, continuous in frequency
};

// The loop gain at full load at one input voltage, with its margins as the
// design review found them at that corner.
struct BodeCurve {
  double vin = 0;        // V
  bool checked = false;  // the input the design's stability check takes
  std::vector<BodePoint> points;
  LoopCorner corner;  // crossover, phase and gain margin (`found` false: none)
};

// Median and the 1st and 99th percentiles of a sampled figure.
struct Spread {
  double median = 0, p1 = 0, p99 = 0;
};

// The tolerance analysis: a Monte Carlo run over the parts' tolerances.
struct ToleranceAnalysis {
  bool run = false;  // false: not run (no loop to analyse); `why_not` says why
  std::string why_not;
  int samples = 0;  // asked for
  int valid = 0;    // samples whose loop had a crossover (the rest are unstable or
                    // below 1 Hz, and count as margin below 0)
  unsigned long long seed = 0;
  Table tolerances;  // the tolerances used: part, quantity, nominal, range, source
  Spread crossover_hz, phase_margin_deg;
  double share_below_30 = 0, share_below_0 = 0;  // of all samples, 0..1
  // Of all samples, 0..1: those the design's own check would call unstable
  // (no crossover, a crossover at or above 17 kHz, or a margin of 0 or less).
  double share_unstable = 0;
  bool has_vout = false;  // an adjustable output: the spread from the divider
  Spread vout;
  double vout_nominal = 0;
  // The phase-margin histogram: counts of equal bins from `low` to `high`.
  double histogram_low = 0, histogram_high = 0;
  std::vector<int> histogram;
  // Two peaks in the histogram (a bin between them under nine tenths of
  // the lower peak): the margin that splits the samples, and the perturbed
  // quantity whose medians on the two sides lie furthest apart (in its
  // spread over all samples), with those medians as the report writes them.
  bool bimodal = false;
  double split_deg = 0, lower_peak_deg = 0, upper_peak_deg = 0;
  std::string split_quantity;            // "the ambient temperature", "Cout capacitance"
  std::string split_lower, split_upper;  // its medians: "34.1 °C", "-8.2 %"
  bool split_by_ambient = false;         // the quantity is the ambient temperature
  // The ESR model's bend at 20 C lies inside Tamin..Tamax and its slope is
  // steeper on the cold side: a uniform ambient then gives a histogram of
  // two densities.
  bool esr_bend_in_range = false;
};

// The losses at full load at one input voltage.
struct LossPoint {
  double vin = 0;
  double output_w = 0;
  double switch_w = 0;    // the regulator's switch, from the thermal check's model
  double diode_w = 0;     // the rectifier diode(s)
  double clamp_w = 0;     // the flyback's clamp resistor, when fitted
  double junction_c = 0;  // the regulator's junction at this loss (thermal model)
  double efficiency = 0;  // output / (output + the losses above), 0..1
};

// The circuit simulated (when asked for): its figures beside the
// program's, and the waveforms of each simulated input voltage.
struct SimulatedWaves {
  std::string label;  // "Vin = 7.00 V"
  std::vector<double> time_us, v_sw, i_l, v_out;
  std::vector<double> marks;  // times marked on the plots (a step's edges)
};
struct Simulation {
  bool run = false;                // false: not asked for
  std::vector<std::string> lines;  // the figures as the program states them
  // The same figures as a table: operating point, figure, simulated,
  // program, difference. Empty when the simulation could not run (`lines`
  // says why).
  Table figures;
  std::string current_label;  // "Inductor current (A)" or the primary's
  std::vector<SimulatedWaves> waves;
  // The transient responses: their figures as the program states them,
  // and for each response the output and the current against time in ms
  // (time_us holds milliseconds here; no switch node), its edges marked.
  std::vector<std::string> transient_lines;
  // The same as tables, each with its title: the load steps, the line
  // step, the start-up, the small step's estimate, the cross-regulation.
  std::vector<std::pair<std::string, Table>> transient_tables;
  std::vector<SimulatedWaves> transients;
};

struct ReportData {
  std::string title;    // "Buck converter"
  std::string chip;     // "VR6610T-5"
  std::string package;  // "TO-220"
  std::string date;     // "2026-12-21"
  std::string program;  // "AMPERVALE 1.0.0"

  Table inputs, limits, parts;  // parts: part, value, ratings, part number, maker

  Drawing schematic;  // the same drawing as the screen and the printer

  // The loop: from 10 Hz to half the switching frequency, from the
  // converter's own loop_gain; the marks are the design's stability rows.
  bool loop_checked = false;
  std::string loop_text;  // the stability result as the design states it
  std::vector<BodePoint> bode;
  double crossover_hz = 0, phase_margin_deg = 0;
  bool has_crossover = false;
  // The loop at full load at Vinmin and Vinmax (empty when the topology's
  // loop cannot be built there): the plot draws these, the one at the
  // stability check's input marked with its crossover and phase margin.
  std::vector<BodeCurve> bode_curves;

  ToleranceAnalysis tolerance;

  std::vector<LossPoint> losses;  // at Vinmin and Vinmax
  // The thermal check worked the junction out behind its package's
  // thermal resistance. Without it the losses' junction is Tamax (no
  // resistance to heat it), which is no result of the design.
  bool junction_checked = false;
  bool thermal_checked = false;  // a check was made (it may have found no package feasible)
  double tamax = 0;              // C
  std::vector<std::string> losses_left_out;  // what the estimate does not count

  // The loss model of every part over the load and input range: the
  // curves at Vinmin, the middle and Vinmax, each term with its source.
  // Apart from the losses above, which are the design rules' own figures.
  Efficiency efficiency;
  // Each LossKind's name (loss_name), in its order: the painter names the
  // terms by these.
  std::vector<std::string> loss_names;

  // The design review: every check with its severity, the loop at the
  // corners of the operating range and what could not be checked.
  Review review;

  Simulation simulation;
  std::vector<std::string> thermal;  // the thermal result's lines; empty: not checked
  std::vector<std::string> notices;  // what the design told the engineer
};

enum class Paper { A4, Letter };

// The module's entry point, by this name, for this version of the report.
inline constexpr int kReportModuleVersion = 5;
inline constexpr const char* kReportModuleEntry = "ampervale_report_module";
inline constexpr const char* kReportModuleFile = "ampervale-report.so";
struct ReportModule {
  // Writes a .pdf (vector, `paper` size) or a .html file (one file, inline
  // SVG, no scripts) by the ending; false with the reason.
  bool (*write)(const ReportData& report, const std::string& path, Paper paper, std::string& error);
};
using ReportModuleEntry = const ReportModule* (*)(int version);

// Writes the report through the module, found next to the program or in the
// installed library directory. False with the reason when it cannot.
bool write_report(const ReportData& report, const std::string& path, Paper paper,
                  std::string& error);

}  // namespace av::report
