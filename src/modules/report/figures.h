#pragma once
// The report's figures, painted with cairo into a box of the current user
// space: the same painting on a PDF page and in an inline SVG.
#include <cairo.h>

#include "report/report.h"

namespace av::report {

struct Box {
  double x = 0, y = 0, width = 0, height = 0;
};

// The schematic's layout view in its proportions, `width` wide.
double schematic_height(double width);
// The drawing's layout view filling the box, framed.
void paint_schematic_figure(cairo_t* cr, const Drawing& drawing, const Box& box);

// The loop gain: magnitude (dB, with its 0 dB line) over phase (degrees),
// one log-frequency axis from the first to the last point with decade
// grid lines, the crossover marked on both panes and labelled with its
// frequency, the phase margin marked from the -180 degree line (or the
// level the design's margin counts from) and labelled in degrees.
void paint_bode(cairo_t* cr, const ReportData& report, const Box& box);
// The phase-margin histogram's axis: ticks of `step` from `low` to `high`,
// the data's range rounded out to the next tick.
struct AxisRange {
  double low = 0, high = 0, step = 1;
};
AxisRange histogram_axis(const ToleranceAnalysis& tolerance);
// The phase-margin histogram over that axis, with the 30 and 0 degree
// markers that fall on it.
void paint_histogram(cairo_t* cr, const ToleranceAnalysis& tolerance, const Box& box);

// The efficiency (%) against the load (% of Ilmax, log scale), a curve for
// each input voltage with its full-load point marked, the legend naming
// the curves above the plot.
void paint_efficiency(cairo_t* cr, const ReportData& report, const Box& box);
// The loss terms at full load stacked in one bar per input voltage, each
// term a colour, the total above each bar, the legend beside the bars.
void paint_loss_bars(cairo_t* cr, const ReportData& report, const Box& box);

// The simulated waveforms of one input voltage (`column` of the
// simulation's waves), scaled to the box's width, their plots sharing its
// height (a box taller than the natural height makes them taller), and
// their natural height at a width.
void paint_waves_figure(cairo_t* cr, const Simulation& simulation, std::size_t column,
                        const Box& box);
double waves_figure_height(const Simulation& simulation, std::size_t column, double width);
// Transient response `i` of the simulation: its output and current
// against time, its edges marked.
void paint_transient_figure(cairo_t* cr, const Simulation& simulation, std::size_t i,
                            const Box& box);
double transient_figure_height(const Simulation& simulation, std::size_t i, double width);

// The figures' sizes for a given width.
double bode_height(double width);
double histogram_height(double width);
double efficiency_height(double width);
double loss_bars_height(double width);

}  // namespace av::report
