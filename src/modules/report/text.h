#pragma once
// Text of the report laid out by Pango on a cairo context: one paragraph in
// one style, wrapped to a width, measured and painted at its top-left corner.
// Sizes are in cairo's user units (points on paper, pixels in a figure).
#include <cairo.h>
#include <pango/pangocairo.h>

#include <memory>
#include <string>
#include <vector>

namespace av::report {

struct TextStyle {
  double size = 9.5;
  bool bold = false;
  bool mono = false;
  bool italic = false;
};

// The text as valid UTF-8 without control characters (a tab and a line
// break stay), whatever bytes it came in: what Pango and a page can hold.
std::string clean_text(const std::string& text);

class TextBlock {
 public:
  // `width` <= 0: one line per line break, no wrapping. Otherwise the text
  // wraps at words, and inside a word that is wider than `width` alone.
  TextBlock(cairo_t* cr, const std::string& text, const TextStyle& style, double width = 0);

  double width() const { return width_; }    // the ink and the advance, whichever is wider
  double height() const { return height_; }  // the lines' logical height
  // The baseline of the first line below the top.
  double baseline() const { return baseline_; }

  // Paints the text with its top-left corner at (x, y) in the current
  // source colour.
  void paint(cairo_t* cr, double x, double y) const;
  // Paints it turned a quarter counter-clockwise (reading upwards), its
  // box's top-left corner, as it lies on the page, at (x, y).
  void paint_upwards(cairo_t* cr, double x, double y) const;

  // The lines' tops and bottoms from the block's top, in order.
  struct Span {
    double top, bottom;
  };
  std::vector<Span> lines() const;
  // Paints the lines that lie within [from, to) of the block's height, with
  // the block's top at (x, y - from): one page's share of a long text.
  void paint_part(cairo_t* cr, double x, double y, double from, double to) const;

 private:
  struct LayoutDeleter {
    void operator()(PangoLayout* l) const { g_object_unref(l); }
  };
  std::unique_ptr<PangoLayout, LayoutDeleter> layout_;
  double width_ = 0, height_ = 0, baseline_ = 0;
};

// Prepares a context for report text: metrics unhinted, so that a text
// measures the same in every pass and on every surface.
void prepare_text(cairo_t* cr);

}  // namespace av::report
