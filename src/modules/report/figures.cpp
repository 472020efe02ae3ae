#include "modules/report/figures.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <string>
#include <vector>

#include "modules/common/cairo_picture.h"
#include "modules/common/waves_paint.h"
#include "modules/report/content.h"
#include "modules/report/numbers.h"
#include "modules/report/text.h"
#include "pictures/picture_module.h"

namespace av::report {

namespace {

constexpr TextStyle kTick{7.5};
constexpr TextStyle kTitle{8};
constexpr TextStyle kMark{8, true};

struct Rgb {
  double r, g, b;
};
constexpr Rgb kInk{0, 0, 0};
constexpr Rgb kGridMajor{0.72, 0.72, 0.72};
constexpr Rgb kGridMinor{0.88, 0.88, 0.88};
constexpr Rgb kCurve{0.06, 0.30, 0.62};
constexpr Rgb kPhaseCurve{0.55, 0.20, 0.60};
constexpr Rgb kMarkColour{0.80, 0.10, 0.10};
constexpr Rgb kWarnColour{0.85, 0.50, 0.00};
constexpr Rgb kBars{0.45, 0.60, 0.80};

void set(cairo_t* cr, Rgb c) { cairo_set_source_rgb(cr, c.r, c.g, c.b); }

void line(cairo_t* cr, double x1, double y1, double x2, double y2, double width, Rgb c,
          bool dashed = false) {
  cairo_save(cr);
  set(cr, c);
  cairo_set_line_width(cr, width);
  if (dashed) {
    const double dash[] = {3, 2};
    cairo_set_dash(cr, dash, 2, 0);
  }
  cairo_move_to(cr, x1, y1);
  cairo_line_to(cr, x2, y2);
  cairo_stroke(cr);
  cairo_restore(cr);
}

// A text on a white ground, so that grid lines and curves do not run through
// it.
void label_on_white(cairo_t* cr, const TextBlock& t, double x, double y, Rgb c) {
  cairo_save(cr);
  cairo_rectangle(cr, x - 2, y - 1, t.width() + 4, t.height() + 2);
  cairo_set_source_rgba(cr, 1, 1, 1, 0.9);
  cairo_fill(cr);
  set(cr, c);
  t.paint(cr, x, y);
  cairo_restore(cr);
}

// A linear or logarithmic axis mapped onto [from, to] of the page.
struct Scale {
  double low = 0, high = 1;
  double from = 0, to = 1;
  bool log = false;
  double at(double v) const {
    const double a = log ? std::log10(low) : low;
    const double b = log ? std::log10(high) : high;
    const double u = log ? std::log10(v) : v;
    return from + (u - a) / (b - a) * (to - from);
  }
};

struct Ticks {
  double low, high, step;
};

// Ticks of `step` covering [low, high], the ends rounded out to a tick.
Ticks round_out(double low, double high, double step) {
  Ticks t{std::floor(low / step + 1e-9) * step, std::ceil(high / step - 1e-9) * step, step};
  if (t.high - t.low < step / 2) {
    t.low -= step;
    t.high += step;
  }
  return t;
}

std::string degrees_text(double v, double step) {
  return fixed_text(v, step < 1 ? 1 : 0) + "\u00b0";
}
std::string db_text(double v, double step) { return fixed_text(v, step < 1 ? 1 : 0); }

// The widest of the tick labels of an axis.
template <typename Format>
double widest_tick(cairo_t* cr, const Ticks& t, Format format) {
  double widest = 0;
  for (double v = t.low; v <= t.high + t.step / 1000; v += t.step)
    widest = std::max(widest, TextBlock(cr, format(v, t.step), kTick).width());
  return widest;
}

// A pane's value grid and tick labels along its left side.
template <typename Format>
void value_axis(cairo_t* cr, const Box& pane, const Scale& y, const Ticks& t, Format format) {
  for (double v = t.low; v <= t.high + t.step / 1000; v += t.step) {
    const double py = y.at(v);
    line(cr, pane.x, py, pane.x + pane.width, py, 0.4, kGridMajor);
    TextBlock label(cr, format(v, t.step), kTick);
    set(cr, kInk);
    label.paint(cr, pane.x - 4 - label.width(), py - label.height() / 2);
  }
}

// The decade grid lines (and the lighter lines of 2..9 within each) of a
// log-frequency axis.
void frequency_grid(cairo_t* cr, const Box& pane, const Scale& x) {
  const int first = static_cast<int>(std::floor(std::log10(x.low)));
  const int last = static_cast<int>(std::ceil(std::log10(x.high)));
  for (int decade = first; decade <= last; ++decade)
    for (int m = 1; m <= 9; ++m) {
      const double f = m * std::pow(10.0, decade);
      if (f < x.low * 0.9999 || f > x.high * 1.0001) continue;
      const double px = x.at(f);
      line(cr, px, pane.y, px, pane.y + pane.height, m == 1 ? 0.5 : 0.3,
           m == 1 ? kGridMajor : kGridMinor);
    }
}

void frame(cairo_t* cr, const Box& b) {
  cairo_save(cr);
  set(cr, kInk);
  cairo_set_line_width(cr, 0.6);
  cairo_rectangle(cr, b.x, b.y, b.width, b.height);
  cairo_stroke(cr);
  cairo_restore(cr);
}

void clip_to(cairo_t* cr, const Box& b) {
  cairo_rectangle(cr, b.x, b.y, b.width, b.height);
  cairo_clip(cr);
}

// The phase or the magnitude (`field`) at `hz`, linear in log frequency
// between the points around it.
std::optional<double> value_at(const std::vector<BodePoint>& bode, double hz,
                               double BodePoint::*field) {
  for (std::size_t i = 1; i < bode.size(); ++i) {
    const BodePoint& a = bode[i - 1];
    const BodePoint& b = bode[i];
    if (hz < a.hz || hz > b.hz) continue;
    if (!(b.hz > a.hz)) return a.*field;
    const double u = (std::log10(hz) - std::log10(a.hz)) / (std::log10(b.hz) - std::log10(a.hz));
    return a.*field + u * (b.*field - a.*field);
  }
  return std::nullopt;
}
std::optional<double> phase_at(const std::vector<BodePoint>& bode, double hz) {
  return value_at(bode, hz, &BodePoint::phase_deg);
}

// Steps for a phase axis: multiples of 15 degrees that read as angles.
double phase_step(double low, double high) {
  for (const double step : {15.0, 30.0, 45.0, 90.0, 180.0})
    if ((high - low) / step <= 6) return step;
  return 360;
}

void arrow_head(cairo_t* cr, double x, double y, double direction) {
  cairo_move_to(cr, x, y);
  cairo_line_to(cr, x - 2.5, y - 4 * direction);
  cairo_line_to(cr, x + 2.5, y - 4 * direction);
  cairo_close_path(cr);
  cairo_fill(cr);
}

}  // namespace

// The drawing sits inside its frame with a margin of this share of the
// width, so that labels at the layout's edge keep clear of the frame.
constexpr double kSchematicMargin = 0.03;

double schematic_height(double width) {
  const double inner = width * (1 - 2 * kSchematicMargin);
  return inner * kLayoutView.height / kLayoutView.width + 2 * width * kSchematicMargin;
}

void paint_schematic_figure(cairo_t* cr, const Drawing& drawing, const Box& box) {
  const double margin = box.width * kSchematicMargin;
  // A label past the layout's view widens it, the drawing made smaller.
  paint_schematic(cr, drawing,
                  fitted(labelled_view(drawing, kLayoutView, 0), box.x + margin, box.y + margin,
                         box.width - 2 * margin, box.height - 2 * margin),
                  false);
  cairo_save(cr);
  cairo_set_source_rgb(cr, 0.6, 0.6, 0.6);
  cairo_set_line_width(cr, 0.5);
  cairo_rectangle(cr, box.x, box.y, box.width, box.height);
  cairo_stroke(cr);
  cairo_restore(cr);
}

double bode_height(double width) { return std::round(width * 0.74); }
double histogram_height(double width) { return std::round(width * 0.42); }

namespace {

// The curves' colours, Vinmin's first; further curves take them again.
constexpr Rgb kCurveColours[] = {{0.10, 0.38, 0.75}, {0.90, 0.42, 0.00}, {0.10, 0.58, 0.20}};

Rgb curve_colour(std::size_t i) { return kCurveColours[i % std::size(kCurveColours)]; }

// A Bode curve as it is drawn: its points in frequency order (finite,
// above 0 Hz), its name and colour, and its margins.
struct BodeTrace {
  std::vector<BodePoint> points;
  std::string name;
  Rgb colour;
  bool checked = false;  // carries the stability check's crossover and margin
  std::optional<LoopCorner> corner;
};

std::vector<BodePoint> plottable(const std::vector<BodePoint>& in) {
  std::vector<BodePoint> points;
  for (const BodePoint& p : in)
    if (p.hz > 0 && std::isfinite(p.hz) && std::isfinite(p.magnitude_db) &&
        std::isfinite(p.phase_deg))
      points.push_back(p);
  std::sort(points.begin(), points.end(),
            [](const BodePoint& a, const BodePoint& b) { return a.hz < b.hz; });
  return points;
}

// The curves the plot draws: the loop at Vinmin and Vinmax when the report
// has them, and the stability check's own curve where neither of them is
// the check's (or there are none).
std::vector<BodeTrace> bode_traces(const ReportData& report) {
  std::vector<BodeTrace> traces;
  bool checked = false;
  for (const BodeCurve& c : report.bode_curves) {
    BodeTrace t{plottable(c.points), vin_label(c.vin), curve_colour(traces.size()), c.checked,
                c.corner};
    if (t.points.size() < 2) continue;
    if (c.checked) t.name += " (stability check)";
    checked = checked || c.checked;
    traces.push_back(std::move(t));
  }
  if (!checked) {
    BodeTrace own{plottable(report.bode), "stability check's model", kCurve, true, std::nullopt};
    if (traces.empty()) own.name.clear();
    if (own.points.size() >= 2) traces.push_back(std::move(own));
  }
  return traces;
}

}  // namespace

void paint_bode(cairo_t* cr, const ReportData& report, const Box& box) {
  const std::vector<BodeTrace> traces = bode_traces(report);
  if (traces.empty()) return;
  const BodeTrace* check = nullptr;
  double f0 = traces.front().points.front().hz, f1 = traces.front().points.back().hz;
  for (const BodeTrace& t : traces) {
    if (t.checked) check = &t;
    f0 = std::min(f0, t.points.front().hz);
    f1 = std::max(f1, t.points.back().hz);
  }
  f1 = std::max(f1, f0 * 1.01);

  // Value ranges: the magnitude with its 0 dB line, the phase with the
  // level the margin counts from.
  double mag_low = 0, mag_high = 0;
  double ph_low = traces.front().points.front().phase_deg, ph_high = ph_low;
  for (const BodeTrace& t : traces)
    for (const BodePoint& p : t.points) {
      mag_low = std::min(mag_low, p.magnitude_db);
      mag_high = std::max(mag_high, p.magnitude_db);
      ph_low = std::min(ph_low, p.phase_deg);
      ph_high = std::max(ph_high, p.phase_deg);
    }
  const bool crossover_shown =
      check && report.has_crossover && report.crossover_hz >= f0 && report.crossover_hz <= f1;
  std::optional<double> phase_fc, reference;
  if (crossover_shown) {
    phase_fc = phase_at(check->points, report.crossover_hz);
    if (phase_fc) {
      double ref = *phase_fc - report.phase_margin_deg;
      const double odd = 360 * std::round((ref + 180) / 360) - 180;
      if (std::fabs(ref - odd) < 1) ref = odd;
      reference = ref;
      ph_low = std::min(ph_low, ref);
      ph_high = std::max(ph_high, ref);
    }
  }
  const Ticks mag = round_out(mag_low, mag_high, nice_step(mag_low, mag_high, 5));
  const Ticks ph = round_out(ph_low, ph_high, phase_step(ph_low, ph_high));

  // Room for the axis titles and tick labels around the two panes.
  const TextBlock mag_title(cr, "Magnitude (dB)", kTitle);
  const TextBlock ph_title(cr, "Phase (\u00b0)", kTitle);
  const TextBlock f_title(cr, "Frequency (Hz, log scale)", kTitle);
  const double tick_width =
      std::max(widest_tick(cr, mag, db_text), widest_tick(cr, ph, degrees_text));
  const double tick_height = TextBlock(cr, "10 kHz", kTick).height();
  const double left = box.x + mag_title.height() + 6 + tick_width + 4;
  const double right = box.x + box.width - 22;  // half of a last decade label
  const double top = box.y + tick_height / 2 + 2;
  const double bottom = box.y + box.height - f_title.height() - tick_height - 8;
  const double gap = 12;
  const double pane_height = (bottom - top - gap) / 2;
  const Box mag_pane{left, top, right - left, pane_height};
  const Box ph_pane{left, top + pane_height + gap, right - left, pane_height};

  const Scale x{f0, f1, left, right, true};
  const Scale y_mag{mag.low, mag.high, mag_pane.y + mag_pane.height, mag_pane.y, false};
  const Scale y_ph{ph.low, ph.high, ph_pane.y + ph_pane.height, ph_pane.y, false};

  cairo_save(cr);
  cairo_set_line_cap(cr, CAIRO_LINE_CAP_BUTT);
  for (const Box* pane : {&mag_pane, &ph_pane}) frequency_grid(cr, *pane, x);
  value_axis(cr, mag_pane, y_mag, mag, db_text);
  value_axis(cr, ph_pane, y_ph, ph, degrees_text);
  line(cr, mag_pane.x, y_mag.at(0), mag_pane.x + mag_pane.width, y_mag.at(0), 0.9, kInk);
  if (reference)
    line(cr, ph_pane.x, y_ph.at(*reference), ph_pane.x + ph_pane.width, y_ph.at(*reference), 0.9,
         kInk);

  // Decade labels under the phase pane.
  const int first = static_cast<int>(std::ceil(std::log10(f0) - 1e-9));
  const int last = static_cast<int>(std::floor(std::log10(f1) + 1e-9));
  for (int decade = first; decade <= last; ++decade) {
    const double f = std::pow(10.0, decade);
    const TextBlock label(cr, hz_text(f, 1), kTick);
    set(cr, kInk);
    label.paint(cr, x.at(f) - label.width() / 2, ph_pane.y + ph_pane.height + 4);
  }
  set(cr, kInk);
  f_title.paint(cr, left + (right - left - f_title.width()) / 2,
                box.y + box.height - f_title.height());
  mag_title.paint_upwards(cr, box.x, mag_pane.y + (mag_pane.height - mag_title.width()) / 2);
  ph_title.paint_upwards(cr, box.x, ph_pane.y + (ph_pane.height - ph_title.width()) / 2);

  // The curves, the stability check's last (on top).
  std::vector<const BodeTrace*> order;
  for (const BodeTrace& t : traces)
    if (!t.checked) order.push_back(&t);
  if (check) order.push_back(check);
  for (const BodeTrace* t : order)
    for (int pane = 0; pane < 2; ++pane) {
      cairo_save(cr);
      clip_to(cr, pane == 0 ? mag_pane : ph_pane);
      for (const BodePoint& p : t->points) {
        const double py = pane == 0 ? y_mag.at(p.magnitude_db) : y_ph.at(p.phase_deg);
        if (&p == &t->points.front())
          cairo_move_to(cr, x.at(p.hz), py);
        else
          cairo_line_to(cr, x.at(p.hz), py);
      }
      set(cr, traces.size() == 1 ? (pane == 0 ? kCurve : kPhaseCurve) : t->colour);
      cairo_set_line_width(cr, 1.3);
      cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
      cairo_stroke(cr);
      cairo_restore(cr);
    }

  // Each curve's gain margin on the magnitude pane: from the curve up to
  // 0 dB where the phase reaches -180 degrees (or at half the switching
  // frequency, where the phase stays above it).
  double gm_label_y = mag_pane.y + mag_pane.height - 3;
  for (const BodeTrace& t : traces) {
    if (!t.corner || !t.corner->found || !(t.corner->phase_crossing_hz > 0)) continue;
    const double hz = std::clamp(t.corner->phase_crossing_hz, f0, f1);
    const std::optional<double> level = value_at(t.points, hz, &BodePoint::magnitude_db);
    if (!level) continue;
    const Rgb ink = traces.size() == 1 ? kMarkColour : t.colour;
    const double gx = x.at(hz) - (hz >= f1 ? 3 : 0);
    const double ya = y_mag.at(0),
                 yb = std::clamp(y_mag.at(*level), mag_pane.y, mag_pane.y + mag_pane.height);
    cairo_save(cr);
    set(cr, ink);
    line(cr, gx, ya, gx, yb, 1.4, ink);
    if (std::fabs(yb - ya) > 10) {
      arrow_head(cr, gx, yb, yb > ya ? 1 : -1);
      arrow_head(cr, gx, ya, yb > ya ? -1 : 1);
    }
    cairo_restore(cr);
    const TextBlock gm(cr,
                       "GM = " + fixed_text(t.corner->gain_margin_db, 1) + " dB" +
                           (t.corner->phase_crossing ? "" : " at fs/2"),
                       kMark);
    gm_label_y -= gm.height() + 2;
    label_on_white(cr, gm, gx - 6 - gm.width(), gm_label_y, ink);
  }

  // The crossover on both panes, the margin on the phase pane.
  if (crossover_shown) {
    const double fx = x.at(report.crossover_hz);
    for (const Box* pane : {&mag_pane, &ph_pane})
      line(cr, fx, pane->y, fx, pane->y + pane->height, 0.9, kMarkColour, true);
    const TextBlock fc(cr, "fc = " + hz_text(report.crossover_hz), kMark);
    const double fc_x = fx + 4 + fc.width() + 3 <= right ? fx + 4 : fx - 4 - fc.width();
    label_on_white(cr, fc, fc_x, mag_pane.y + 3, kMarkColour);
    if (phase_fc && reference) {
      const double y1 = y_ph.at(*reference), y2 = y_ph.at(*phase_fc);
      cairo_save(cr);
      set(cr, kMarkColour);
      cairo_set_line_width(cr, 1.4);
      cairo_move_to(cr, fx, y1);
      cairo_line_to(cr, fx, y2);
      cairo_stroke(cr);
      if (std::fabs(y2 - y1) > 10) {
        const double direction = y2 < y1 ? -1 : 1;
        arrow_head(cr, fx, y2, direction);
        arrow_head(cr, fx, y1, -direction);
      }
      cairo_new_sub_path(cr);
      cairo_arc(cr, fx, y2, 2.2, 0, 2 * 3.14159265358979);
      cairo_fill(cr);
      cairo_restore(cr);
      const TextBlock pm(cr, "PM = " + fixed_text(report.phase_margin_deg, 1) + "\u00b0", kMark);
      // Left of the line: there the phase lies above its value at the
      // crossover, clear of the label, as the phase falls with frequency.
      const double pm_x = fx - 6 - pm.width() - 3 >= left ? fx - 6 - pm.width() : fx + 6;
      const double pm_y = std::clamp((y1 + y2) / 2 - pm.height() / 2, ph_pane.y + 2,
                                     ph_pane.y + ph_pane.height - pm.height() - 2);
      label_on_white(cr, pm, pm_x, pm_y, kMarkColour);
    }
  } else {
    const TextBlock note(cr,
                         report.has_crossover
                             ? "fc = " + hz_text(report.crossover_hz) + " lies outside this range"
                             : "The loop gain does not cross 0 dB",
                         kMark);
    label_on_white(cr, note, right - note.width() - 4, mag_pane.y + 3, kMarkColour);
  }

  // The legend in the magnitude pane's lower left, where the loop gain is
  // high above it.
  if (traces.size() > 1) {
    double ly = mag_pane.y + mag_pane.height - 4;
    for (std::size_t i = traces.size(); i-- > 0;) {
      const TextBlock name(cr, traces[i].name, kTick);
      ly -= name.height() + 2;
      label_on_white(cr, name, mag_pane.x + 24, ly, kInk);
      line(cr, mag_pane.x + 5, ly + name.height() / 2, mag_pane.x + 20, ly + name.height() / 2, 2,
           traces[i].colour);
    }
  }
  frame(cr, mag_pane);
  frame(cr, ph_pane);
  cairo_restore(cr);
}

AxisRange histogram_axis(const ToleranceAnalysis& t) {
  const double low = t.histogram_low, high = t.histogram_high;
  const Ticks ticks = round_out(low, high, std::max(1.0, nice_step(low, high, 8)));
  return {ticks.low, ticks.high, ticks.step};
}

void paint_histogram(cairo_t* cr, const ToleranceAnalysis& t, const Box& box) {
  if (t.histogram.empty() || !(t.histogram_high > t.histogram_low)) return;
  // The axis fits the data; the 0 and 30 degree markers are drawn where
  // they fall on it (the caption says where the others lie).
  const AxisRange axis = histogram_axis(t);
  const Ticks xt{axis.low, axis.high, axis.step};
  const int most = *std::max_element(t.histogram.begin(), t.histogram.end());
  const Ticks yt = round_out(0, std::max(1, most), std::max(1.0, nice_step(0, most, 5)));
  const auto count_text = [](double v, double) { return fixed_text(v, 0); };

  const TextBlock x_title(cr, "Phase margin (\u00b0)", kTitle);
  const TextBlock y_title(cr, "Samples", kTitle);
  const double tick_height = TextBlock(cr, "0", kTick).height();
  const double left = box.x + y_title.height() + 6 + widest_tick(cr, yt, count_text) + 4;
  const double right = box.x + box.width - 12;
  const double top = box.y + tick_height / 2 + 2;
  const double bottom = box.y + box.height - x_title.height() - tick_height - 8;
  const Box pane{left, top, right - left, bottom - top};
  const Scale x{xt.low, xt.high, left, right, false};
  const Scale y{yt.low, yt.high, bottom, top, false};

  cairo_save(cr);
  cairo_set_line_cap(cr, CAIRO_LINE_CAP_BUTT);
  value_axis(cr, pane, y, yt, count_text);
  for (double v = xt.low; v <= xt.high + xt.step / 1000; v += xt.step) {
    const TextBlock label(cr, degrees_text(v, xt.step), kTick);
    set(cr, kInk);
    label.paint(cr, x.at(v) - label.width() / 2, bottom + 4);
    line(cr, x.at(v), bottom, x.at(v), bottom + 2, 0.6, kInk);
  }
  set(cr, kInk);
  x_title.paint(cr, left + (right - left - x_title.width()) / 2,
                box.y + box.height - x_title.height());
  y_title.paint_upwards(cr, box.x, top + (bottom - top - y_title.width()) / 2);

  const double bin = (t.histogram_high - t.histogram_low) / static_cast<double>(t.histogram.size());
  for (std::size_t i = 0; i < t.histogram.size(); ++i) {
    if (t.histogram[i] <= 0) continue;
    const double a = x.at(t.histogram_low + static_cast<double>(i) * bin);
    const double b = x.at(t.histogram_low + static_cast<double>(i + 1) * bin);
    cairo_rectangle(cr, a, y.at(t.histogram[i]), b - a, bottom - y.at(t.histogram[i]));
  }
  set(cr, kBars);
  cairo_fill_preserve(cr);
  cairo_set_source_rgb(cr, 0.25, 0.38, 0.58);
  cairo_set_line_width(cr, 0.4);
  cairo_stroke(cr);

  // The markers: 30 degrees labelled on the first row, 0 degrees on the
  // second, so that their labels never meet.
  const TextBlock m30(cr, "30\u00b0", kMark);
  const TextBlock m0(cr, "0\u00b0", kMark);
  if (xt.low <= 30 && 30 <= xt.high) {
    const double x30 = x.at(30);
    line(cr, x30, top, x30, bottom, 1, kWarnColour, true);
    label_on_white(cr, m30, x30 + 3, top + 3, kWarnColour);
  }
  if (xt.low <= 0 && 0 <= xt.high) {
    const double x0 = x.at(0);
    line(cr, x0, top, x0, bottom, 1, kMarkColour, true);
    label_on_white(cr, m0, x0 + 3, top + 5 + m30.height(), kMarkColour);
  }
  frame(cr, pane);
  cairo_restore(cr);
}

double efficiency_height(double width) { return std::round(width * 0.56); }
double loss_bars_height(double width) { return std::round(width * 0.46); }

namespace {

// The loss terms' colours, one per LossKind in its order.
constexpr Rgb kTermColours[kLossKinds] = {
    {0.12, 0.47, 0.71}, {1.00, 0.50, 0.05}, {0.17, 0.63, 0.17}, {0.84, 0.15, 0.16},
    {0.58, 0.40, 0.74}, {0.55, 0.34, 0.29}, {0.89, 0.47, 0.76}, {0.50, 0.50, 0.50},
    {0.74, 0.74, 0.13}, {0.09, 0.75, 0.81}};

// A tick's number with the decimals its step needs.
std::string tick_text(double v, double step) {
  const int decimals = step >= 1 ? 0 : static_cast<int>(std::ceil(-std::log10(step) - 1e-9));
  return fixed_text(v, decimals);
}

// The loads of a log axis labelled: 1, 2 and 5 times a power of ten within
// [low, high], and the ends when fewer than two of those fall inside.
std::vector<double> log_ticks(double low, double high) {
  std::vector<double> ticks;
  for (int decade = static_cast<int>(std::floor(std::log10(low))) - 1;
       decade <= static_cast<int>(std::ceil(std::log10(high))); ++decade)
    for (const double m : {1.0, 2.0, 5.0}) {
      const double v = m * std::pow(10.0, decade);
      if (v >= low * (1 - 1e-9) && v <= high * (1 + 1e-9)) ticks.push_back(v);
    }
  if (ticks.size() < 2) ticks = {low, high};
  return ticks;
}

// A power in watts with three significant figures: "0.850 W", "1.23 W".
std::string total_watts(double w) {
  const double a = std::fabs(w);
  return fixed_text(w, a >= 99.95 ? 0 : a >= 9.995 ? 1 : a >= 0.9995 ? 2 : 3) + " W";
}

}  // namespace

void paint_efficiency(cairo_t* cr, const ReportData& report, const Box& box) {
  // Every curve's points with a load and an efficiency to plot.
  struct Curve {
    double vin;
    std::vector<std::pair<double, double>> points;  // load %, efficiency %
  };
  std::vector<Curve> curves;
  double load_low = 100, eff_low = 100, eff_high = 0;
  for (const EfficiencyCurve& c : report.efficiency.curves) {
    Curve curve{c.vin, {}};
    for (const av::LossPoint& p : c.points)
      if (p.load > 0 && std::isfinite(p.load) && std::isfinite(p.efficiency)) {
        curve.points.emplace_back(100 * p.load, 100 * p.efficiency);
        load_low = std::min(load_low, 100 * p.load);
        eff_low = std::min(eff_low, 100 * p.efficiency);
        eff_high = std::max(eff_high, 100 * p.efficiency);
      }
    if (!curve.points.empty()) curves.push_back(std::move(curve));
  }
  if (curves.empty()) return;
  const double load_high = std::max(100.0, load_low * 1.01);
  eff_low = std::max(0.0, eff_low);
  eff_high = std::min(100.0, std::max(eff_high, eff_low + 1));
  const Ticks yt = round_out(eff_low, eff_high, nice_step(eff_low, eff_high, 5));
  const std::vector<double> xt = log_ticks(load_low, load_high);

  // The legend: a line of the curve's colour and its input voltage, in
  // rows across the figure's top.
  struct Entry {
    TextBlock text;
    Rgb colour;
  };
  constexpr double kSample = 16, kSampleGap = 4, kEntryGap = 14;
  std::vector<Entry> entries;
  for (std::size_t i = 0; i < curves.size(); ++i)
    entries.push_back({TextBlock(cr, vin_label(curves[i].vin), kTitle), curve_colour(i)});
  const double entry_height = entries.front().text.height();

  const TextBlock y_title(cr, "Efficiency (%)", kTitle);
  const TextBlock x_title(cr, "Load (% of Ilmax, log scale)", kTitle);
  const double tick_height = TextBlock(cr, "0", kTick).height();
  const double last_label = TextBlock(cr, tick_text(xt.back(), 1), kTick).width();
  const double left = box.x + y_title.height() + 6 + widest_tick(cr, yt, tick_text) + 4;
  const double right = box.x + box.width - last_label / 2 - 4;

  // The legend's rows, each centred over the pane.
  std::vector<std::vector<std::size_t>> rows(1);
  double row_width = 0;
  for (std::size_t i = 0; i < entries.size(); ++i) {
    const double w = kSample + kSampleGap + entries[i].text.width();
    if (!rows.back().empty() && row_width + kEntryGap + w > right - left) {
      rows.emplace_back();
      row_width = 0;
    }
    row_width += (rows.back().empty() ? 0 : kEntryGap) + w;
    rows.back().push_back(i);
  }
  const double legend_height = static_cast<double>(rows.size()) * (entry_height + 2);

  const double top = box.y + 2 + legend_height + 6 + tick_height / 2;
  // The load labels 6 below the pane, clear of the lowest efficiency label.
  const double bottom = box.y + box.height - x_title.height() - tick_height - 10;
  const Box pane{left, top, right - left, bottom - top};
  const Scale x{load_low, load_high, left, right, true};
  const Scale y{yt.low, yt.high, bottom, top, false};

  cairo_save(cr);
  cairo_set_line_cap(cr, CAIRO_LINE_CAP_BUTT);
  frequency_grid(cr, pane, x);
  value_axis(cr, pane, y, yt, tick_text);
  for (const double v : xt) {
    const TextBlock label(cr, tick_text(v, v < 1 ? 0.1 : 1), kTick);
    set(cr, kInk);
    label.paint(cr, x.at(v) - label.width() / 2, bottom + 6);
  }
  set(cr, kInk);
  x_title.paint(cr, left + (right - left - x_title.width()) / 2,
                box.y + box.height - x_title.height());
  y_title.paint_upwards(cr, box.x, top + (bottom - top - y_title.width()) / 2);

  for (std::size_t r = 0; r < rows.size(); ++r) {
    double width = 0;
    for (std::size_t i : rows[r])
      width += (width > 0 ? kEntryGap : 0) + kSample + kSampleGap + entries[i].text.width();
    double ex = left + (right - left - width) / 2;
    const double ey = box.y + 2 + static_cast<double>(r) * (entry_height + 2);
    for (std::size_t i : rows[r]) {
      line(cr, ex, ey + entry_height / 2, ex + kSample, ey + entry_height / 2, 1.6,
           entries[i].colour);
      set(cr, kInk);
      entries[i].text.paint(cr, ex + kSample + kSampleGap, ey);
      ex += kSample + kSampleGap + entries[i].text.width() + kEntryGap;
    }
  }

  for (std::size_t i = 0; i < curves.size(); ++i) {
    cairo_save(cr);
    clip_to(cr, pane);
    const auto& points = curves[i].points;
    for (std::size_t k = 0; k < points.size(); ++k) {
      const double px = x.at(points[k].first), py = y.at(points[k].second);
      if (k == 0)
        cairo_move_to(cr, px, py);
      else
        cairo_line_to(cr, px, py);
    }
    set(cr, curve_colour(i));
    cairo_set_line_width(cr, 1.4);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    cairo_stroke(cr);
    cairo_restore(cr);
    // The full-load point, the one the bars and the table show.
    set(cr, curve_colour(i));
    cairo_new_sub_path(cr);
    cairo_arc(cr, x.at(points.back().first), y.at(points.back().second), 2.4, 0,
              2 * 3.14159265358979);
    cairo_fill(cr);
  }
  frame(cr, pane);
  cairo_restore(cr);
}

void paint_loss_bars(cairo_t* cr, const ReportData& report, const Box& box) {
  const std::vector<const av::LossPoint*> points = full_load_points(report.efficiency);
  if (points.empty()) return;
  const std::vector<LossKind> terms = stacked_terms(report.efficiency);
  std::vector<double> totals;
  double most = 0;
  for (const av::LossPoint* p : points) {
    double total = 0;
    for (const LossKind k : terms) total += std::max(0.0, p->term(k).watts);
    totals.push_back(total);
    most = std::max(most, total);
  }
  if (!(most > 0) || !std::isfinite(most)) most = 1;
  Ticks yt = round_out(0, most, nice_step(0, most, 5));

  // The legend beside the bars, the top term first as the bars stack it.
  constexpr double kSwatch = 8, kSwatchGap = 4;
  std::vector<TextBlock> names;
  double widest_name = 0;
  for (auto k = terms.rbegin(); k != terms.rend(); ++k) {
    names.emplace_back(cr, term_name(report, *k), kTick);
    widest_name = std::max(widest_name, names.back().width());
  }
  const double legend_width = terms.empty() ? 0 : kSwatch + kSwatchGap + widest_name;

  const TextBlock y_title(cr, "Loss at full load (W)", kTitle);
  const double tick_height = TextBlock(cr, "0", kTick).height();
  const double total_height = TextBlock(cr, "0 W", kMark).height();
  const double bar_label_height = TextBlock(cr, vin_label(points.front()->vin), kTick).height();
  const double top = box.y + tick_height / 2 + 2;
  const double bottom = box.y + box.height - bar_label_height - 6;
  // The axis reaches a step further while the tallest bar's total would
  // not fit under the pane's top.
  while (most + (total_height + 4) / (bottom - top) * yt.high > yt.high) yt.high += yt.step;
  const double left = box.x + y_title.height() + 6 + widest_tick(cr, yt, tick_text) + 4;
  // The legend keeps 4 units clear of the figure's right edge.
  const double right = box.x + box.width - legend_width - (terms.empty() ? 4 : 20);
  const Box pane{left, top, right - left, bottom - top};
  const Scale y{yt.low, yt.high, bottom, top, false};

  cairo_save(cr);
  cairo_set_line_cap(cr, CAIRO_LINE_CAP_BUTT);
  value_axis(cr, pane, y, yt, tick_text);
  set(cr, kInk);
  y_title.paint_upwards(cr, box.x, top + (bottom - top - y_title.width()) / 2);

  const double slot = pane.width / static_cast<double>(points.size());
  const double bar = std::min(slot * 0.5, 70.0);
  for (std::size_t i = 0; i < points.size(); ++i) {
    const double cx = left + slot * (static_cast<double>(i) + 0.5);
    double base = 0;
    for (const LossKind k : terms) {
      const double w = std::max(0.0, points[i]->term(k).watts);
      if (w <= 0) continue;
      const double y0 = y.at(base), y1 = y.at(base + w);
      cairo_rectangle(cr, cx - bar / 2, y1, bar, y0 - y1);
      set(cr, kTermColours[static_cast<std::size_t>(k)]);
      cairo_fill_preserve(cr);
      cairo_set_source_rgb(cr, 1, 1, 1);
      cairo_set_line_width(cr, 0.4);
      cairo_stroke(cr);
      base += w;
    }
    const TextBlock total(cr, total_watts(totals[i]), kMark);
    set(cr, kInk);
    total.paint(cr, cx - total.width() / 2, y.at(totals[i]) - total.height() - 2);
    const TextBlock label(cr, vin_label(points[i]->vin), kTick);
    label.paint(cr, cx - label.width() / 2, bottom + 4);
  }

  if (!names.empty()) {
    const double row =
        std::min(names.front().height() + 3, (bottom - top) / static_cast<double>(names.size()));
    const double lx = right + 16;
    double ly = top + std::max(0.0, (bottom - top - row * static_cast<double>(names.size())) / 2);
    for (std::size_t i = 0; i < names.size(); ++i, ly += row) {
      const LossKind k = terms[terms.size() - 1 - i];
      cairo_rectangle(cr, lx, ly + (names[i].height() - kSwatch) / 2, kSwatch, kSwatch);
      set(cr, kTermColours[static_cast<std::size_t>(k)]);
      cairo_fill(cr);
      set(cr, kInk);
      names[i].paint(cr, lx + kSwatch + kSwatchGap, ly);
    }
  }
  frame(cr, pane);
  cairo_restore(cr);
}

namespace {

// One input voltage's plots as a picture of their own: on the page the
// columns stand one under the other, so each gets the page's width.
spice::WavesPicture column_picture(const Simulation& simulation, const SimulatedWaves& w) {
  spice::WavesPicture p;
  p.current_label = simulation.current_label;
  p.columns.push_back({w.label, w.time_us, w.v_sw, w.i_l, w.v_out, w.marks});
  return p;
}

// A transient response: its output and current over milliseconds.
spice::WavesPicture response_picture(const Simulation& simulation, const SimulatedWaves& w) {
  spice::WavesPicture p = column_picture(simulation, w);
  p.time_label = "Time (ms)";
  p.columns.front().label.clear();  // the page's caption names it
  return p;
}

double figure_height(const spice::WavesPicture& p, double width) {
  return width * spice::waves_height(p) / spice::waves_width(p);
}

void paint_picture(cairo_t* cr, const spice::WavesPicture& p, const Box& box) {
  const double pw = spice::waves_width(p);
  const double scale = box.width / pw;
  // A box taller than the picture's own proportions makes its plots taller.
  const double ph = std::max(spice::waves_height(p), box.height / scale);
  cairo_save(cr);
  cairo_translate(cr, box.x, box.y);
  cairo_scale(cr, scale, scale);
  spice::paint_waves(cr, p, pw, ph);
  cairo_restore(cr);
}

}  // namespace

double waves_figure_height(const Simulation& simulation, std::size_t column, double width) {
  return figure_height(column_picture(simulation, simulation.waves.at(column)), width);
}

void paint_waves_figure(cairo_t* cr, const Simulation& simulation, std::size_t column,
                        const Box& box) {
  paint_picture(cr, column_picture(simulation, simulation.waves.at(column)), box);
}

double transient_figure_height(const Simulation& simulation, std::size_t i, double width) {
  return figure_height(response_picture(simulation, simulation.transients.at(i)), width);
}

void paint_transient_figure(cairo_t* cr, const Simulation& simulation, std::size_t i,
                            const Box& box) {
  paint_picture(cr, response_picture(simulation, simulation.transients.at(i)), box);
}

}  // namespace av::report
