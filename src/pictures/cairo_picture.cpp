#include "pictures/cairo_picture.h"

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
    fill_text();
  }
  void prompt(std::string_view s) override {
    if (!with_prompt_) return;
    // Centred on the middle pixel column, its last row one above the foot.
    text(319 - 4 * static_cast<int>(s.size()), 479 - 8, s);
    fill_text();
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
  void fill_text() { cairo_fill(cr_); }

  cairo_t* cr_;
  bool with_prompt_;
};

}  // namespace

void paint_schematic(cairo_t* cr, const Drawing& drawing, double scale, double left, double top,
                     bool with_prompt) {
  cairo_save(cr);
  cairo_translate(cr, left, top);
  cairo_scale(cr, scale, scale);
  cairo_rectangle(cr, 0, 0, 640, 480);
  cairo_set_source_rgb(cr, 1, 1, 1);
  cairo_fill(cr);
  cairo_rectangle(cr, 0, 0, 640, 480);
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

}  // namespace av
