#include "schematic/drawing.h"

#include <algorithm>

namespace av {

namespace {
template <class... F>
struct Overloaded : F... {
  using F::operator()...;
};
template <class... F>
Overloaded(F...) -> Overloaded<F...>;
}  // namespace

void Drawing::replay(Surface& s) const {
  for (const Op& op : ops_) {
    std::visit(Overloaded{
                   [&](const Line& o) { s.draw_line(o.x1, o.y1, o.x2, o.y2); },
                   [&](const Rect& o) { s.draw_rect(o.x1, o.y1, o.x2, o.y2); },
                   [&](const Arc& o) { s.draw_arc(o.x, o.y, o.start, o.end, o.r); },
                   [&](const Circle& o) { s.draw_circle(o.x, o.y, o.r); },
                   [&](const Half& o) { s.half_circle(o.x, o.y, o.which); },
                   [&](const Junction& o) { s.junction(o.x, o.y); },
                   [&](const Text& o) {
                     if (o.prompt)
                       s.prompt(texts_[o.index].lines.front().text);
                     else
                       s.label(texts_[o.index]);
                   },
               },
               op);
  }
}

Drawing::Extent Drawing::label_extent() const {
  Extent e;
  for (const Op& op : ops_) {
    const Text* t = std::get_if<Text>(&op);
    if (!t || t->prompt) continue;
    const Label& l = texts_[t->index];
    for (const LabelLine& line : l.lines) {
      if (line.text.empty()) continue;
      const int width = 8 * static_cast<int>(line.text.size());
      const int left = l.centred ? l.x - width / 2 : l.x;
      const int top = l.y + line.dy;
      if (e.empty) e = {false, left, top, left + width, top + 8};
      e.x1 = std::min(e.x1, left);
      e.y1 = std::min(e.y1, top);
      e.x2 = std::max(e.x2, left + width);
      e.y2 = std::max(e.y2, top + 8);
    }
  }
  return e;
}

}  // namespace av
