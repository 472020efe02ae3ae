// The feasibility map painted with cairo: a grid of cells, one per point of
// the sweep, in the colour of the regulator chip the design chose (or of
// the map's own classes, or of a figure on a colour scale); refused points
// light grey with a cross; the swept values on the two axes; the legend at
// the right.
#include <cairo.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <string>

#include "batch/feasibility_map.h"
#include "modules/common/paint_basics.h"
#include "modules/map/image_file.h"

namespace av::batch {

namespace {

constexpr double kWidth = 1100, kHeight = 760;
constexpr double kLeft = 100, kRight = 230, kTop = 60, kBottom = 90;

// Colours far apart for the few chips of the family, in legend order.
constexpr Rgb kPalette[] = {
    {0.12, 0.47, 0.71}, {1.00, 0.50, 0.05}, {0.17, 0.63, 0.17}, {0.84, 0.15, 0.16},
    {0.58, 0.40, 0.74}, {0.55, 0.34, 0.29}, {0.89, 0.47, 0.76}, {0.74, 0.74, 0.13},
    {0.09, 0.75, 0.81}, {0.50, 0.50, 0.50},
};
constexpr Rgb kRefused = {0.86, 0.86, 0.86};
constexpr Rgb kCross = {0.40, 0.40, 0.40};

Rgb chip_colour(int i) {
  constexpr int n = sizeof kPalette / sizeof kPalette[0];
  return kPalette[i % n];
}

// The colour scale, cool to hot: blue, pale yellow, dark red (the light
// grey of refused points lies on none of it).
constexpr Rgb kScale[] = {
    {0.19, 0.32, 0.67}, {0.45, 0.68, 0.82}, {0.99, 0.88, 0.56},
    {0.96, 0.43, 0.26}, {0.65, 0.00, 0.15},
};

// The colour of `t` from 0 (low end) to 1 (high end), between the stops.
Rgb scale_colour(double t) {
  constexpr int stops = sizeof kScale / sizeof kScale[0];
  if (!(t > 0)) return kScale[0];
  if (t >= 1) return kScale[stops - 1];
  const double at = t * (stops - 1);
  const int i = static_cast<int>(at);
  const double f = at - i;
  const Rgb a = kScale[i], b = kScale[i + 1];
  return {a.r + (b.r - a.r) * f, a.g + (b.g - a.g) * f, a.b + (b.b - a.b) * f};
}

// Where `v` lies on the map's scale, from 0 to 1 (the middle when the scale
// has no width), 1 the hot end.
double scale_position(const FeasibilityMap& m, double v) {
  const double width = m.scale_high - m.scale_low;
  const double t = width > 0 ? (v - m.scale_low) / width : 0.5;
  return m.scale_reversed ? 1 - t : t;
}

// The colour of cell `i`, which holds `c` (not kEmpty).
Rgb cell_colour(const FeasibilityMap& m, std::size_t i, int c) {
  if (c == FeasibilityMap::kScaled)
    return scale_colour(i < m.values.size() ? scale_position(m, m.values[i]) : 0.5);
  if (c < 0) return kRefused;
  if (m.classes.empty()) return chip_colour(c);
  if (static_cast<std::size_t>(c) < m.classes.size()) {
    const FeasibilityMap::Colour& k = m.classes[static_cast<std::size_t>(c)].colour;
    return {k.r, k.g, k.b};
  }
  return kRefused;
}

// A number of the scale's legend: "81.2".
std::string scale_text(double v) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%.1f", v);
  return buf;
}

void cross(cairo_t* cr, double x, double y, double w, double h) {
  const double m = std::min(w, h) * 0.22;
  set(cr, kCross);
  cairo_set_line_width(cr, std::max(0.8, std::min(w, h) * 0.08));
  cairo_move_to(cr, x + m, y + m);
  cairo_line_to(cr, x + w - m, y + h - m);
  cairo_move_to(cr, x + w - m, y + m);
  cairo_line_to(cr, x + m, y + h - m);
  cairo_stroke(cr);
}

// The cells as one image, a pixel each, drawn over the plot area of
// `pw` x `ph` units; true when a cell is refused.
bool paint_cell_image(cairo_t* cr, const FeasibilityMap& m, std::size_t nx, std::size_t ny,
                      double pw, double ph) {
  // A few pixels a cell where the axis has room for them, so that a viewer
  // that smooths a stretched image blurs only the cells' edges.
  const std::size_t kx = std::clamp<std::size_t>(2048 / nx, 1, 8);
  const std::size_t ky = std::clamp<std::size_t>(2048 / ny, 1, 8);
  cairo_surface_t* image = cairo_image_surface_create(
      CAIRO_FORMAT_ARGB32, static_cast<int>(nx * kx), static_cast<int>(ny * ky));
  if (cairo_surface_status(image) != CAIRO_STATUS_SUCCESS) {
    cairo_surface_destroy(image);
    return false;
  }
  cairo_surface_flush(image);
  unsigned char* data = cairo_image_surface_get_data(image);
  const int stride = cairo_image_surface_get_stride(image);
  auto byte = [](double v) { return static_cast<std::uint32_t>(std::lround(v * 255)); };
  bool any_refused = false;
  for (std::size_t y = 0; y < ny; ++y) {
    for (std::size_t x = 0; x < nx; ++x) {
      const std::size_t i = y * nx + x;
      const int c = i < m.cells.size() ? m.cells[i] : FeasibilityMap::kEmpty;
      std::uint32_t pixel = 0;  // an empty cell is transparent: the white behind shows
      if (c != FeasibilityMap::kEmpty) {
        if (c == FeasibilityMap::kRefused) any_refused = true;
        const Rgb rgb = cell_colour(m, i, c);
        pixel = 0xff000000u | byte(rgb.r) << 16 | byte(rgb.g) << 8 | byte(rgb.b);
      }
      for (std::size_t dy = 0; dy < ky; ++dy) {
        auto* row = reinterpret_cast<std::uint32_t*>(data + static_cast<std::size_t>(stride) *
                                                                ((ny - 1 - y) * ky + dy));
        std::fill(row + x * kx, row + (x + 1) * kx, pixel);
      }
    }
  }
  cairo_surface_mark_dirty(image);
  cairo_save(cr);
  cairo_translate(cr, kLeft, kTop);
  cairo_scale(cr, pw / static_cast<double>(nx * kx), ph / static_cast<double>(ny * ky));
  cairo_set_source_surface(cr, image, 0, 0);
  cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_NEAREST);
  cairo_paint(cr);
  cairo_restore(cr);
  cairo_surface_destroy(image);
  return any_refused;
}

// Every k-th label so that neighbours do not run into each other.
std::size_t label_step(cairo_t* cr, const std::vector<std::string>& labels, double room,
                       bool horizontal) {
  double widest = 0;
  for (const std::string& s : labels) {
    cairo_text_extents_t e;
    cairo_text_extents(cr, s.c_str(), &e);
    widest = std::max(widest, horizontal ? e.x_advance : e.height);
  }
  const double each = room / static_cast<double>(std::max<std::size_t>(1, labels.size()));
  const double need = widest + (horizontal ? 10 : 6);
  return std::max<std::size_t>(1, static_cast<std::size_t>(std::ceil(need / each)));
}

void paint(cairo_t* cr, const FeasibilityMap& m) {
  set(cr, {1, 1, 1});
  cairo_paint(cr);
  cairo_select_font_face(cr, "sans-serif", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_NORMAL);

  const std::size_t nx = std::max<std::size_t>(1, m.x_values.size());
  const std::size_t ny = std::max<std::size_t>(1, m.y_values.size());
  const double pw = kWidth - kLeft - kRight, ph = kHeight - kTop - kBottom;
  const double cw = pw / static_cast<double>(nx), ch = ph / static_cast<double>(ny);

  // The title.
  set(cr, {0, 0, 0});
  cairo_set_font_size(cr, 18);
  text_at(cr, m.title, kLeft + pw / 2, kTop / 2, 0.5, 0.5);

  // The cells, the first y value at the foot. Cells smaller than a unit of
  // the picture go into an SVG as one image of a pixel per cell instead of
  // a rectangle each: a map of millions of points stays a few megabytes.
  bool any_refused = false;
  const bool as_image =
      cairo_surface_get_type(cairo_get_target(cr)) == CAIRO_SURFACE_TYPE_SVG && (cw < 1 || ch < 1);
  if (as_image) any_refused = paint_cell_image(cr, m, nx, ny, pw, ph);
  for (std::size_t y = 0; y < (as_image ? 0 : ny); ++y) {
    for (std::size_t x = 0; x < nx; ++x) {
      const std::size_t i = y * nx + x;
      const int c = i < m.cells.size() ? m.cells[i] : FeasibilityMap::kEmpty;
      if (c == FeasibilityMap::kEmpty) continue;
      const double px = kLeft + static_cast<double>(x) * cw;
      const double py = kTop + ph - static_cast<double>(y + 1) * ch;
      set(cr, cell_colour(m, i, c));
      cairo_rectangle(cr, px, py, cw, ch);
      cairo_fill(cr);
      if (c == FeasibilityMap::kRefused) {
        any_refused = true;
        if (cw >= 5 && ch >= 5) cross(cr, px, py, cw, ch);
      }
    }
  }
  // Thin white lines between cells that are large enough to show them.
  if (cw >= 8 && ch >= 8) {
    set(cr, {1, 1, 1});
    cairo_set_line_width(cr, 1);
    for (std::size_t x = 1; x < nx; ++x) {
      cairo_move_to(cr, kLeft + static_cast<double>(x) * cw, kTop);
      cairo_line_to(cr, kLeft + static_cast<double>(x) * cw, kTop + ph);
    }
    for (std::size_t y = 1; y < ny; ++y) {
      cairo_move_to(cr, kLeft, kTop + static_cast<double>(y) * ch);
      cairo_line_to(cr, kLeft + pw, kTop + static_cast<double>(y) * ch);
    }
    cairo_stroke(cr);
  }

  // The frame, the ticks and their values.
  set(cr, {0, 0, 0});
  cairo_set_line_width(cr, 1.2);
  cairo_rectangle(cr, kLeft, kTop, pw, ph);
  cairo_stroke(cr);
  cairo_set_font_size(cr, 12);
  const std::size_t sx = label_step(cr, m.x_values, pw, true);
  for (std::size_t x = 0; x < m.x_values.size(); x += sx) {
    const double cx = kLeft + (static_cast<double>(x) + 0.5) * cw;
    cairo_move_to(cr, cx, kTop + ph);
    cairo_line_to(cr, cx, kTop + ph + 5);
    cairo_stroke(cr);
    text_at(cr, m.x_values[x], cx, kTop + ph + 8, 0.5, 0);
  }
  const std::size_t sy = label_step(cr, m.y_values, ph, false);
  for (std::size_t y = 0; y < m.y_values.size(); y += sy) {
    const double cy = kTop + ph - (static_cast<double>(y) + 0.5) * ch;
    cairo_move_to(cr, kLeft - 5, cy);
    cairo_line_to(cr, kLeft, cy);
    cairo_stroke(cr);
    text_at(cr, m.y_values[y], kLeft - 8, cy, 1, 0.5);
  }

  // The axis names.
  cairo_set_font_size(cr, 15);
  text_at(cr, m.x_label, kLeft + pw / 2, kHeight - kBottom / 2 + 8, 0.5, 0.5);
  cairo_save(cr);
  cairo_translate(cr, 28, kTop + ph / 2);
  cairo_rotate(cr, -M_PI / 2);
  text_at(cr, m.y_label, 0, 0, 0.5, 0.5);
  cairo_restore(cr);

  // The legend.
  const double lx = kLeft + pw + 30;
  double ly = kTop + 10;
  cairo_set_font_size(cr, 14);
  set(cr, {0, 0, 0});
  text_at(cr, m.legend_title.empty() ? "Regulator" : m.legend_title, lx, ly, 0, 0);
  ly += 28;
  const bool scaled =
      std::find(m.cells.begin(), m.cells.end(), FeasibilityMap::kScaled) != m.cells.end();
  if (scaled) {
    // The scale as a bar, its high end at the top, with its ends and middle.
    constexpr double kBar = 200, kSteps = 100;
    for (int k = 0; k < kSteps; ++k) {
      const double t = 1 - (k + 0.5) / kSteps;
      set(cr, scale_colour(m.scale_reversed ? 1 - t : t));
      cairo_rectangle(cr, lx, ly + k * kBar / kSteps, 18, kBar / kSteps + 0.5);
      cairo_fill(cr);
    }
    set(cr, {0, 0, 0});
    cairo_set_line_width(cr, 0.8);
    cairo_rectangle(cr, lx, ly, 18, kBar);
    cairo_stroke(cr);
    const std::string unit = m.scale_unit.empty() ? "" : " " + m.scale_unit;
    const double ends[] = {m.scale_high, (m.scale_low + m.scale_high) / 2, m.scale_low};
    for (int k = 0; k < 3; ++k) {
      const double y = ly + k * kBar / 2;
      cairo_move_to(cr, lx + 18, y);
      cairo_line_to(cr, lx + 23, y);
      cairo_stroke(cr);
      text_at(cr, scale_text(ends[k]) + unit, lx + 28, y, 0, 0.5);
    }
    ly += kBar + 22;
  }
  auto entry = [&](Rgb colour, const std::string& label, bool crossed) {
    set(cr, colour);
    cairo_rectangle(cr, lx, ly, 18, 18);
    cairo_fill(cr);
    if (crossed) cross(cr, lx, ly, 18, 18);
    set(cr, {0, 0, 0});
    cairo_set_line_width(cr, 0.8);
    cairo_rectangle(cr, lx, ly, 18, 18);
    cairo_stroke(cr);
    text_at(cr, label, lx + 28, ly + 9, 0, 0.5);
    ly += 28;
  };
  if (!m.classes.empty()) {
    for (std::size_t i = 0; i < m.classes.size(); ++i)
      entry(cell_colour(m, 0, static_cast<int>(i)), m.classes[i].label, false);
  } else {
    for (std::size_t i = 0; i < m.chips.size(); ++i)
      entry(chip_colour(static_cast<int>(i)), m.chips[i], false);
  }
  if (any_refused || (m.chips.empty() && m.classes.empty() && !scaled))
    entry(kRefused, "refused", true);
}

bool write_map(const FeasibilityMap& map, const std::string& path, std::string& error) {
  return write_image_file(
      path, kWidth, kHeight, [&](cairo_t* cr) { paint(cr, map); }, "the map is a .png or .svg file",
      error);
}

constexpr MapModule kModule{write_map};

}  // namespace

}  // namespace av::batch

extern "C" __attribute__((visibility("default"))) const av::batch::MapModule* ampervale_map_module(
    int version) {
  return version == av::batch::kMapModuleVersion ? &av::batch::kModule : nullptr;
}
