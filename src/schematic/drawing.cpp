#include "schematic/drawing.h"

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

}  // namespace av
