#pragma once
#include <cstddef>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "schematic/surface.h"

namespace av {

// A schematic as the list of drawing operations a layout made, so that one
// drawing reaches every surface: the print bitmap, a display, a picture file.
class Drawing final : public Surface {
 public:
  struct Line {
    int x1, y1, x2, y2;
  };
  struct Rect {
    int x1, y1, x2, y2;
  };
  struct Arc {
    int x, y, start, end, r;
  };
  struct Circle {
    int x, y, r;
  };
  struct Half {
    int x, y;
    HalfCircle which;
  };
  struct Junction {
    int x, y;
  };
  // Labels and prompts keep their texts aside, so the operations stay plain
  // values.
  struct Text {
    std::size_t index;
    bool prompt;
  };
  using Op = std::variant<Line, Rect, Arc, Circle, Half, Junction, Text>;

  void draw_line(int x1, int y1, int x2, int y2) override { ops_.push_back(Line{x1, y1, x2, y2}); }
  void draw_rect(int x1, int y1, int x2, int y2) override { ops_.push_back(Rect{x1, y1, x2, y2}); }
  void draw_arc(int x, int y, int start, int end, int r) override {
    ops_.push_back(Arc{x, y, start, end, r});
  }
  void draw_circle(int x, int y, int r) override { ops_.push_back(Circle{x, y, r}); }
  void half_circle(int x, int y, HalfCircle which) override { ops_.push_back(Half{x, y, which}); }
  void junction(int x, int y) override { ops_.push_back(Junction{x, y}); }
  void label(const Label& label) override {
    ops_.push_back(Text{texts_.size(), false});
    texts_.push_back(label);
  }
  void prompt(std::string_view text) override {
    ops_.push_back(Text{texts_.size(), true});
    texts_.push_back(Label{0, 0, false, {{0, std::string(text)}}});
  }

  // The box the labels' characters cover (8 x 8 units each), x1 and y1
  // inclusive, x2 and y2 exclusive; `empty` when there is no label. A
  // layout may set a label against the surface's edge (the print bitmap
  // holds it to the pixel): a picture that should show it whole widens its
  // view to this box.
  struct Extent {
    bool empty = true;
    int x1 = 0, y1 = 0, x2 = 0, y2 = 0;
  };
  Extent label_extent() const;

  // Sends every operation, in the order drawn, to `target`.
  void replay(Surface& target) const;
  const std::vector<Op>& ops() const { return ops_; }
  const Label& text(const Text& t) const { return texts_[t.index]; }

 private:
  std::vector<Op> ops_;
  std::vector<Label> texts_;
};

}  // namespace av
