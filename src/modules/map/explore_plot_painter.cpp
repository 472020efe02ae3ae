// The exploration's plot painted with cairo: the full-load efficiency of
// each candidate against the board area of its parts, a marker each in its
// topology's colour, the front of efficiency against area joined by a line,
// the chosen candidate ringed and labelled, the legend at the right.
#include <cairo.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "batch/explore_plot.h"
#include "modules/common/paint_basics.h"
#include "modules/map/image_file.h"

namespace av::batch {

namespace {

constexpr double kWidth = 1000, kHeight = 680;
constexpr double kLeft = 90, kRight = 190, kTop = 60, kBottom = 80;

// One colour a topology, in the registry's order.
constexpr Rgb kSeries[] = {
    {0.12, 0.47, 0.71}, {0.84, 0.15, 0.16}, {0.17, 0.63, 0.17},
    {1.00, 0.50, 0.05}, {0.58, 0.40, 0.74}, {0.55, 0.34, 0.29},
};

Rgb series_colour(int i) {
  constexpr int n = sizeof kSeries / sizeof kSeries[0];
  return kSeries[((i % n) + n) % n];
}

// Round tick steps (1, 2 or 5 times a power of ten) for about `count`
// ticks over [low, high].
double tick_step(double low, double high, int count) {
  const double raw = (high - low) / count;
  if (!(raw > 0)) return 1;
  const double power = std::pow(10, std::floor(std::log10(raw)));
  for (double m : {1.0, 2.0, 5.0})
    if (raw <= m * power) return m * power;
  return 10 * power;
}

// A tick's value with as many decimals as its step needs (0.05: two).
std::string tick_text(double v, double step) {
  const int decimals = std::clamp(static_cast<int>(std::ceil(-std::log10(step) - 1e-9)), 0, 6);
  char buf[32];
  std::snprintf(buf, sizeof buf, "%.*f", decimals, std::fabs(v) < step / 2 ? 0.0 : v);
  return buf;
}

// The axis's range, widened to round steps around the values.
void axis_range(double& low, double& high, double& step) {
  if (!(high > low)) {
    const double pad = std::max(std::fabs(low) * 0.05, 1.0);
    low -= pad, high += pad;
  }
  step = tick_step(low, high, 8);
  low = std::floor(low / step) * step;
  high = std::ceil(high / step) * step;
  if (!(high > low)) high = low + step;
}

void paint(cairo_t* cr, const ExplorePlot& p) {
  set(cr, {1, 1, 1});
  cairo_paint(cr);
  cairo_select_font_face(cr, "sans-serif", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_NORMAL);
  set(cr, {0, 0, 0});
  cairo_set_font_size(cr, 17);
  text_at(cr, p.title, kWidth / 2, 22, 0.5, 0);

  const double pw = kWidth - kLeft - kRight, ph = kHeight - kTop - kBottom;
  double x0 = 0, x1 = 1, y0 = 0, y1 = 100;
  if (!p.points.empty()) {
    x0 = x1 = p.points[0].area_mm2;
    y0 = y1 = p.points[0].efficiency_pct;
    for (const ExplorePlot::Point& q : p.points) {
      x0 = std::min(x0, q.area_mm2), x1 = std::max(x1, q.area_mm2);
      y0 = std::min(y0, q.efficiency_pct), y1 = std::max(y1, q.efficiency_pct);
    }
  }
  double xs = 1, ys = 1;
  axis_range(x0, x1, xs);
  axis_range(y0, y1, ys);
  auto px = [&](double v) { return kLeft + (v - x0) / (x1 - x0) * pw; };
  auto py = [&](double v) { return kTop + ph - (v - y0) / (y1 - y0) * ph; };

  // The grid and the ticks.
  cairo_set_font_size(cr, 12);
  cairo_set_line_width(cr, 0.6);
  for (double v = x0; v <= x1 + xs / 2; v += xs) {
    set(cr, {0.88, 0.88, 0.88});
    cairo_move_to(cr, px(v), kTop);
    cairo_line_to(cr, px(v), kTop + ph);
    cairo_stroke(cr);
    set(cr, {0, 0, 0});
    text_at(cr, tick_text(v, xs), px(v), kTop + ph + 8, 0.5, 0);
  }
  for (double v = y0; v <= y1 + ys / 2; v += ys) {
    set(cr, {0.88, 0.88, 0.88});
    cairo_move_to(cr, kLeft, py(v));
    cairo_line_to(cr, kLeft + pw, py(v));
    cairo_stroke(cr);
    set(cr, {0, 0, 0});
    text_at(cr, tick_text(v, ys), kLeft - 8, py(v), 1, 0.5);
  }
  set(cr, {0, 0, 0});
  cairo_set_line_width(cr, 1);
  cairo_rectangle(cr, kLeft, kTop, pw, ph);
  cairo_stroke(cr);
  cairo_set_font_size(cr, 15);
  text_at(cr, "Board area of the parts (mm^2)", kLeft + pw / 2, kHeight - kBottom / 2 + 8, 0.5,
          0.5);
  cairo_save(cr);
  cairo_translate(cr, 26, kTop + ph / 2);
  cairo_rotate(cr, -M_PI / 2);
  text_at(cr, "Full-load efficiency (%)", 0, 0, 0.5, 0.5);
  cairo_restore(cr);

  // The front, by rising area.
  std::vector<ExplorePlot::Point> front;
  for (const ExplorePlot::Point& q : p.points)
    if (q.pareto) front.push_back(q);
  std::sort(front.begin(), front.end(),
            [](const auto& a, const auto& b) { return a.area_mm2 < b.area_mm2; });
  if (front.size() > 1) {
    set(cr, {0.2, 0.2, 0.2});
    cairo_set_line_width(cr, 1.5);
    const double dash[] = {6, 4};
    cairo_set_dash(cr, dash, 2, 0);
    cairo_move_to(cr, px(front[0].area_mm2), py(front[0].efficiency_pct));
    for (const ExplorePlot::Point& q : front)
      cairo_line_to(cr, px(q.area_mm2), py(q.efficiency_pct));
    cairo_stroke(cr);
    cairo_set_dash(cr, nullptr, 0, 0);
  }

  // The markers: filled circles, those on the front outlined.
  for (const ExplorePlot::Point& q : p.points) {
    set(cr, series_colour(q.series));
    cairo_arc(cr, px(q.area_mm2), py(q.efficiency_pct), 5, 0, 2 * M_PI);
    cairo_fill_preserve(cr);
    set(cr, q.pareto ? Rgb{0, 0, 0} : Rgb{1, 1, 1});
    cairo_set_line_width(cr, q.pareto ? 1.6 : 0.8);
    cairo_stroke(cr);
  }

  // The chosen one, ringed and labelled inside the plot.
  if (p.chosen >= 0 && static_cast<std::size_t>(p.chosen) < p.points.size()) {
    const ExplorePlot::Point& q = p.points[static_cast<std::size_t>(p.chosen)];
    const double cx = px(q.area_mm2), cy = py(q.efficiency_pct);
    set(cr, {0, 0, 0});
    cairo_set_line_width(cr, 2);
    cairo_arc(cr, cx, cy, 10, 0, 2 * M_PI);
    cairo_stroke(cr);
    cairo_set_font_size(cr, 13);
    cairo_text_extents_t e;
    cairo_text_extents(cr, p.chosen_label.c_str(), &e);
    const bool right = cx + 16 + e.width < kLeft + pw;
    const double ty = cy - 16 < kTop + 12 ? cy + 20 : cy - 16;
    text_at(cr, p.chosen_label, right ? cx + 14 : cx - 14, ty, right ? 0 : 1, 0.5);
  }

  // The legend: the topologies that have a point, and the front.
  const double lx = kLeft + pw + 24;
  double ly = kTop + 10;
  cairo_set_font_size(cr, 14);
  set(cr, {0, 0, 0});
  text_at(cr, "Topology", lx, ly, 0, 0);
  ly += 28;
  for (std::size_t i = 0; i < p.series.size(); ++i) {
    const bool used = std::any_of(p.points.begin(), p.points.end(),
                                  [&](const auto& q) { return q.series == static_cast<int>(i); });
    if (!used) continue;
    set(cr, series_colour(static_cast<int>(i)));
    cairo_arc(cr, lx + 8, ly + 8, 6, 0, 2 * M_PI);
    cairo_fill(cr);
    set(cr, {0, 0, 0});
    text_at(cr, p.series[i], lx + 24, ly + 8, 0, 0.5);
    ly += 26;
  }
  ly += 8;
  set(cr, {0.2, 0.2, 0.2});
  cairo_set_line_width(cr, 1.5);
  const double dash[] = {6, 4};
  cairo_set_dash(cr, dash, 2, 0);
  cairo_move_to(cr, lx, ly + 8);
  cairo_line_to(cr, lx + 18, ly + 8);
  cairo_stroke(cr);
  cairo_set_dash(cr, nullptr, 0, 0);
  set(cr, {0, 0, 0});
  text_at(cr, "front", lx + 24, ly + 8, 0, 0.5);
  if (p.points.empty()) {
    cairo_set_font_size(cr, 15);
    text_at(cr, "no candidate", kLeft + pw / 2, kTop + ph / 2, 0.5, 0.5);
  }
}

bool write_plot(const ExplorePlot& plot, const std::string& path, std::string& error) {
  return write_image_file(
      path, kWidth, kHeight, [&](cairo_t* cr) { paint(cr, plot); },
      "the plot is a .png or .svg file", error);
}

constexpr PlotModule kPlotModule{write_plot};

}  // namespace

}  // namespace av::batch

extern "C" __attribute__((visibility("default"))) const av::batch::PlotModule*
ampervale_explore_plot_module(int version) {
  return version == av::batch::kPlotModuleVersion ? &av::batch::kPlotModule : nullptr;
}
