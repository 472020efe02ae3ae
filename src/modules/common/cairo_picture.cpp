#include "modules/common/cairo_picture.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "schematic/label_font.h"

namespace av {

namespace {

constexpr double kDegrees = std::numbers::pi / 180;

class CairoSurface final : public Surface {
 public:
  CairoSurface(cairo_t* cr, bool with_prompt) : cr_(cr), with_prompt_(with_prompt) {}

  // Strokes run through pixel centres, so a one-unit line covers exactly
  // the pixels the print bitmap would set along it.
  void draw_line(int x1, int y1, int x2, int y2) override {
    cairo_move_to(cr_, x1 + 0.5, y1 + 0.5);
    cairo_line_to(cr_, x2 + 0.5, y2 + 0.5);
    cairo_stroke(cr_);
  }
  void draw_rect(int x1, int y1, int x2, int y2) override {
    cairo_move_to(cr_, x1 + 0.5, y1 + 0.5);
    cairo_line_to(cr_, x2 + 0.5, y1 + 0.5);
    cairo_line_to(cr_, x2 + 0.5, y2 + 0.5);
    cairo_line_to(cr_, x1 + 0.5, y2 + 0.5);
    cairo_close_path(cr_);
    cairo_stroke(cr_);
  }
  // Angles count counter-clockwise from east with y pointing down, which is
  // cairo's negative direction.
  void draw_arc(int x, int y, int start, int end, int r) override {
    cairo_new_sub_path(cr_);
    cairo_arc_negative(cr_, x + 0.5, y + 0.5, r, -start * kDegrees, -end * kDegrees);
    cairo_stroke(cr_);
  }
  void draw_circle(int x, int y, int r) override {
    cairo_new_sub_path(cr_);
    cairo_arc(cr_, x + 0.5, y + 0.5, r, 0, 2 * std::numbers::pi);
    cairo_stroke(cr_);
  }
  void half_circle(int, int, HalfCircle) override {}
  void junction(int x, int y) override {
    cairo_new_sub_path(cr_);
    cairo_arc(cr_, x + 0.5, y + 0.5, 2.5, 0, 2 * std::numbers::pi);
    cairo_fill(cr_);
  }
  void label(const Label& l) override {
    for (const LabelLine& line : l.lines) {
      const int left = l.centred ? l.x - 4 * static_cast<int>(line.text.size()) : l.x;
      text(left, l.y + line.dy, line.text);
    }
    cairo_fill(cr_);
  }
  void prompt(std::string_view s) override {
    if (!with_prompt_) return;
    // Centred on the middle pixel column, its last row one above the foot.
    text(319 - 4 * static_cast<int>(s.size()), 479 - 8, s);
    cairo_fill(cr_);
  }

 private:
  // The font's pixels as one path of runs, filled at once so that touching
  // runs show no seams.
  void text(int x, int y, std::string_view s) {
    for (std::size_t n = 0; n < s.size(); ++n) {
      const int cx = x + 8 * static_cast<int>(n);
      const unsigned char ch = static_cast<unsigned char>(s[n]);
      for (int row = 0; row < 8; ++row) {
        const std::uint8_t bits = label_font_row(ch, row);
        int col = 0;
        while (col < 8) {
          if (!(bits & (0x80 >> col))) {
            ++col;
            continue;
          }
          int end = col;
          while (end < 8 && (bits & (0x80 >> end))) ++end;
          cairo_rectangle(cr_, cx + col, y + row, end - col, 1);
          col = end;
        }
      }
    }
  }

  cairo_t* cr_;
  bool with_prompt_;
};

// The strokes on a grid of 8 x 8 pixel cells, each point moved to the
// middle of its cell.
class CellSurface final : public Surface {
 public:
  CellSurface(cairo_t* cr, const PictureView& view, int columns, int rows)
      : cr_(cr), view_(view), columns_(columns), rows_(rows) {}

  void draw_line(int x1, int y1, int x2, int y2) override {
    cairo_move_to(cr_, px(x1), py(y1));
    cairo_line_to(cr_, px(x2), py(y2));
    stroke(1);
  }
  void draw_rect(int x1, int y1, int x2, int y2) override {
    cairo_rectangle(cr_, px(x1), py(y1), px(x2) - px(x1), py(y2) - py(y1));
    stroke(1);
  }
  // A coil bump is smaller than a cell: its arc, around the middle of its
  // cell and as large as it is in the picture, is drawn heavier to leave a
  // mark.
  void draw_arc(int x, int y, int start, int end, int r) override {
    cairo_save(cr_);
    cairo_translate(cr_, px(x), py(y));
    cairo_scale(cr_, r * 8.0 * columns_ / view_.width, r * 8.0 * rows_ / view_.height);
    cairo_new_sub_path(cr_);
    cairo_arc_negative(cr_, 0, 0, 1, -start * kDegrees, -end * kDegrees);
    cairo_restore(cr_);
    stroke(2);
  }
  void draw_circle(int x, int y, int r) override { draw_arc(x, y, 0, 360, r); }
  void half_circle(int, int, HalfCircle) override {}
  void junction(int x, int y) override {
    cairo_new_sub_path(cr_);
    cairo_arc(cr_, px(x), py(y), 1.5, 0, 2 * std::numbers::pi);
    cairo_fill(cr_);
  }
  void label(const Label&) override {}
  void prompt(std::string_view) override {}

 private:
  double px(int x) const {
    return 8 * (std::floor(static_cast<double>(x - view_.x) * columns_ / view_.width) + 0.5);
  }
  double py(int y) const {
    return 8 * (std::floor(static_cast<double>(y - view_.y) * rows_ / view_.height) + 0.5);
  }
  void stroke(double width) {
    cairo_set_line_width(cr_, width);
    cairo_stroke(cr_);
  }

  cairo_t* cr_;
  PictureView view_;
  int columns_, rows_;
};

}  // namespace

void paint_schematic(cairo_t* cr, const Drawing& drawing, const Placement& p, bool with_prompt) {
  const PictureView& v = p.view;
  cairo_save(cr);
  cairo_translate(cr, p.left, p.top);
  cairo_scale(cr, p.scale, p.scale);
  cairo_translate(cr, -v.x, -v.y);
  cairo_rectangle(cr, v.x, v.y, v.width, v.height);
  cairo_set_source_rgb(cr, 1, 1, 1);
  cairo_fill(cr);
  cairo_rectangle(cr, v.x, v.y, v.width, v.height);
  cairo_clip(cr);
  cairo_set_source_rgb(cr, 0, 0, 0);
  cairo_set_line_width(cr, 1);
  cairo_set_line_cap(cr, CAIRO_LINE_CAP_SQUARE);
  cairo_set_line_join(cr, CAIRO_LINE_JOIN_MITER);
  cairo_set_fill_rule(cr, CAIRO_FILL_RULE_WINDING);
  CairoSurface surface(cr, with_prompt);
  drawing.replay(surface);
  cairo_restore(cr);
}

PictureView labelled_view(const Drawing& drawing, const PictureView& base, int margin) {
  const Drawing::Extent e = drawing.label_extent();
  if (e.empty) return base;
  const int x1 = std::min(base.x, e.x1 - margin), y1 = std::min(base.y, e.y1 - margin);
  const int x2 = std::max(base.x + base.width, e.x2 + margin);
  const int y2 = std::max(base.y + base.height, e.y2 + margin);
  return {x1, y1, x2 - x1, y2 - y1};
}

Placement fitted(const PictureView& view, double left, double top, double width, double height) {
  const double scale = std::min(width / view.width, height / view.height);
  return {view, scale, left + (width - view.width * scale) / 2,
          top + (height - view.height * scale) / 2};
}

SurfacePtr paint_fitted(const Drawing& drawing, const PictureView& view, int width, int height,
                        bool with_prompt) {
  SurfacePtr surface(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height));
  if (cairo_surface_status(surface.get()) != CAIRO_STATUS_SUCCESS) return nullptr;
  cairo_t* cr = cairo_create(surface.get());
  cairo_set_source_rgb(cr, 1, 1, 1);
  cairo_paint(cr);
  const double scale =
      std::min(static_cast<double>(width) / view.width, static_cast<double>(height) / view.height);
  // Whole-pixel margins keep the strokes on the pixels they cover at 1:1.
  paint_schematic(cr, drawing,
                  {view, scale, std::floor((width - view.width * scale) / 2),
                   std::floor((height - view.height * scale) / 2)},
                  with_prompt);
  const bool ok = cairo_status(cr) == CAIRO_STATUS_SUCCESS;
  cairo_destroy(cr);
  cairo_surface_flush(surface.get());
  return ok ? std::move(surface) : nullptr;
}

SurfacePtr paint_on_cells(const Drawing& drawing, const PictureView& view, int columns, int rows) {
  SurfacePtr surface(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 8 * columns, 8 * rows));
  if (cairo_surface_status(surface.get()) != CAIRO_STATUS_SUCCESS) return nullptr;
  cairo_t* cr = cairo_create(surface.get());
  cairo_set_source_rgb(cr, 1, 1, 1);
  cairo_paint(cr);
  cairo_set_source_rgb(cr, 0, 0, 0);
  cairo_set_line_cap(cr, CAIRO_LINE_CAP_SQUARE);
  CellSurface cells(cr, view, columns, rows);
  drawing.replay(cells);
  const bool ok = cairo_status(cr) == CAIRO_STATUS_SUCCESS;
  cairo_destroy(cr);
  cairo_surface_flush(surface.get());
  return ok ? std::move(surface) : nullptr;
}

}  // namespace av
