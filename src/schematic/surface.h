#pragma once
#include <string>
#include <string_view>
#include <vector>

namespace av {

// One line of a label: its text and its vertical offset from the label's
// anchor (in units of the 640 x 480 picture; on a screen, in pixels added
// after converting the anchor).
struct LabelLine {
  int dy = 0;
  std::string text;
};

// A label of one to three text lines anchored at (x, y). Each line's top
// edge lies at y + dy; its left edge at x, or, centred, at x - 4 * length
// (half the width of the 8-unit-wide characters).
struct Label {
  int x = 0, y = 0;
  bool centred = false;
  std::vector<LabelLine> lines;
};

// Which half of a radius-4 circle the print bitmap draws for a coil bump.
enum class HalfCircle { Upper, Left, Right };

// The one drawing interface of the schematics. Coordinates are the virtual
// 640 x 480 units of the picture, x to the right, y downwards. A layout
// draws once; the print bitmap, the displays and the picture files each
// receive the same operations. Some operations belong to one kind of
// surface only: arcs and circles are screen strokes (the print bitmap draws
// its coil bumps as half_circle instead), and the prompt is the key hint at
// the foot of a display.
class Surface {
 public:
  virtual ~Surface() = default;

  virtual void draw_line(int x1, int y1, int x2, int y2) = 0;
  virtual void draw_rect(int x1, int y1, int x2, int y2) = 0;
  // Arc around (x, y) from `start` to `end` degrees, counter-clockwise from
  // east, radius r (screens only).
  virtual void draw_arc(int x, int y, int start, int end, int r) = 0;
  virtual void draw_circle(int x, int y, int r) = 0;  // screens only
  // The stroked half circle of radius 4 (print bitmap only).
  virtual void half_circle(int x, int y, HalfCircle which) = 0;
  // A connection dot.
  virtual void junction(int x, int y) = 0;
  virtual void label(const Label& label) = 0;
  // "Press any key to continue." centred at the foot of a display (not on
  // paper or in picture files).
  virtual void prompt(std::string_view text) = 0;
};

}  // namespace av
