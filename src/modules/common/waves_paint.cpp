// The simulated waveforms painted with cairo: one column per simulated
// input voltage, three plots in each (switch node, inductor or primary
// current, output voltage) over the same time axis, each with its grid,
// ticks and labelled axes. Painted by the map module into a picture file
// and by the report module onto its page.
#include "modules/common/waves_paint.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "modules/common/paint_basics.h"

namespace av::spice {

namespace {

constexpr double kColumnWidth = 560, kPlotHeight = 190;
constexpr double kLeft = 80, kGap = 40, kTop = 70, kRowGap = 60, kBottom = 60;

constexpr Rgb kTraceColours[] = {{0.12, 0.40, 0.75}, {0.84, 0.30, 0.10}, {0.10, 0.55, 0.20}};

// A "nice" tick step for a span.
double tick_step(double span, int ticks) {
  const double raw = span / ticks;
  const double p = std::pow(10, std::floor(std::log10(raw)));
  for (double m : {1.0, 2.0, 2.5, 5.0, 10.0})
    if (raw <= m * p) return m * p;
  return 10 * p;
}

std::string tick_text(double v, double step) {
  char b[32];
  const int decimals = step >= 1 ? 0 : static_cast<int>(std::ceil(-std::log10(step) - 1e-9));
  std::snprintf(b, sizeof b, "%.*f", std::min(decimals, 6), std::fabs(v) < step * 1e-6 ? 0.0 : v);
  return b;
}

void plot(cairo_t* cr, double x, double y, double w, double h, const std::vector<double>& t,
          const std::vector<double>& v, const std::string& label, Rgb colour, bool time_labels,
          const std::vector<double>& marks) {
  double lo = *std::min_element(v.begin(), v.end());
  double hi = *std::max_element(v.begin(), v.end());
  if (hi - lo < 1e-9 * std::max(1.0, std::fabs(hi))) {
    lo -= 0.5;
    hi += 0.5;
  }
  const double margin = (hi - lo) * 0.08;
  lo -= margin;
  hi += margin;
  const double t0 = t.front(), t1 = t.back() > t0 ? t.back() : t0 + 1;
  auto px = [&](double tt) { return x + (tt - t0) / (t1 - t0) * w; };
  auto py = [&](double vv) { return y + h - (vv - lo) / (hi - lo) * h; };

  cairo_set_font_size(cr, 12);
  // Grid and ticks.
  cairo_set_line_width(cr, 0.6);
  const double ys = tick_step(hi - lo, 5);
  for (double g = std::ceil(lo / ys) * ys; g <= hi; g += ys) {
    set(cr, {0.85, 0.85, 0.85});
    cairo_move_to(cr, x, py(g));
    cairo_line_to(cr, x + w, py(g));
    cairo_stroke(cr);
    set(cr, {0, 0, 0});
    text_at(cr, tick_text(g, ys), x - 6, py(g), 1, 0.5);
  }
  const double xs = tick_step(t1 - t0, 8);
  for (double g = std::ceil(t0 / xs) * xs; g <= t1 + 1e-9; g += xs) {
    set(cr, {0.85, 0.85, 0.85});
    cairo_move_to(cr, px(g), y);
    cairo_line_to(cr, px(g), y + h);
    cairo_stroke(cr);
    if (time_labels) {
      set(cr, {0, 0, 0});
      text_at(cr, tick_text(g, xs), px(g), y + h + 6, 0.5, 0);
    }
  }
  // The marked times, dashed.
  cairo_save(cr);
  set(cr, {0.45, 0.45, 0.45});
  const double dash[] = {4, 3};
  cairo_set_dash(cr, dash, 2, 0);
  cairo_set_line_width(cr, 1);
  for (double m : marks) {
    if (m < t0 || m > t1) continue;
    cairo_move_to(cr, px(m), y);
    cairo_line_to(cr, px(m), y + h);
    cairo_stroke(cr);
  }
  cairo_restore(cr);
  // The trace.
  cairo_save(cr);
  cairo_rectangle(cr, x, y, w, h);
  cairo_clip(cr);
  set(cr, colour);
  cairo_set_line_width(cr, 1.4);
  for (std::size_t i = 0; i < t.size(); ++i) {
    if (i == 0)
      cairo_move_to(cr, px(t[i]), py(v[i]));
    else
      cairo_line_to(cr, px(t[i]), py(v[i]));
  }
  cairo_stroke(cr);
  cairo_restore(cr);
  // Frame and label.
  set(cr, {0, 0, 0});
  cairo_set_line_width(cr, 1);
  cairo_rectangle(cr, x, y, w, h);
  cairo_stroke(cr);
  cairo_set_font_size(cr, 13);
  text_at(cr, label, x + 4, y - 6, 0, 1);
}

}  // namespace

double waves_width(const WavesPicture& p) {
  const double columns = static_cast<double>(std::max<std::size_t>(1, p.columns.size()));
  return columns * (kColumnWidth + kLeft + kGap);
}

namespace {

// The waveforms of a column that have samples, with their labels.
struct Row {
  const std::vector<double>* trace;
  std::string label;
};
std::vector<Row> rows_of(const WavesPicture& p, const WavesTrace& col) {
  std::vector<Row> rows;
  for (const Row& r : {Row{&col.v_sw, "Switch node (V)"}, Row{&col.i_l, p.current_label},
                       Row{&col.v_out, "Output voltage (V)"}})
    if (r.trace->size() == col.time_us.size() && !r.trace->empty()) rows.push_back(r);
  return rows;
}

}  // namespace

double waves_height(const WavesPicture& p) {
  const double rows =
      p.columns.empty()
          ? 3
          : static_cast<double>(std::max<std::size_t>(1, rows_of(p, p.columns.front()).size()));
  return kTop + rows * kPlotHeight + (rows - 1) * kRowGap + kBottom;
}

void paint_waves(cairo_t* cr, const WavesPicture& p, double width, double height) {
  set(cr, {1, 1, 1});
  cairo_rectangle(cr, 0, 0, width, height);
  cairo_fill(cr);
  cairo_select_font_face(cr, "sans-serif", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_BOLD);
  cairo_set_font_size(cr, 18);
  set(cr, {0, 0, 0});
  if (!p.title.empty())
    text_at(cr, p.title + ": simulated waveforms (ngspice)", width / 2, 18, 0.5, 0);
  for (std::size_t c = 0; c < p.columns.size(); ++c) {
    const WavesTrace& col = p.columns[c];
    const double x = kLeft + static_cast<double>(c) * (kColumnWidth + kLeft + kGap);
    cairo_select_font_face(cr, "sans-serif", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_BOLD);
    cairo_set_font_size(cr, 15);
    set(cr, {0, 0, 0});
    text_at(cr, col.label, x + kColumnWidth / 2, 44, 0.5, 0);
    cairo_select_font_face(cr, "sans-serif", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_NORMAL);
    if (col.time_us.size() < 2) continue;
    // The plots share the height the picture is given (taller than its
    // own on a report's page).
    const std::vector<Row> rows = rows_of(p, col);
    const double n = static_cast<double>(std::max<std::size_t>(1, rows.size()));
    const double plot_height =
        std::max(kPlotHeight, (height - kTop - (n - 1) * kRowGap - kBottom) / n);
    for (std::size_t r = 0; r < rows.size(); ++r) {
      const double y = kTop + static_cast<double>(r) * (plot_height + kRowGap);
      plot(cr, x, y, kColumnWidth, plot_height, col.time_us, *rows[r].trace, rows[r].label,
           kTraceColours[rows[r].trace == &col.v_sw  ? 0
                         : rows[r].trace == &col.i_l ? 1
                                                     : 2],
           true, col.marks);
    }
    cairo_set_font_size(cr, 13);
    text_at(cr, p.time_label, x + kColumnWidth / 2, height - 20, 0.5, 0.5);
  }
}

}  // namespace av::spice
