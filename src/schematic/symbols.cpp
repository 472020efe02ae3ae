#include "schematic/symbols.h"

#include <optional>
#include <utility>

namespace av {

namespace {

// The body of a two-terminal symbol: from `a` to `b` along the axis of the
// connection, at `c` across it.
struct Body {
  bool horizontal;
  int a, b, c;
};

// Orders the end points, draws the two leads up to a body of length 2h
// centred between them, and says where the body lies; nothing for a slanted
// connection.
std::optional<Body> two_terminal(Surface& s, int x1, int y1, int x2, int y2, int h) {
  if (y1 == y2) {
    if (x1 > x2) std::swap(x1, x2);
    const int m = (x1 + x2) / 2;
    s.draw_line(x1, y1, m - h, y1);
    s.draw_line(x2, y1, m + h, y1);
    return Body{true, m - h, m + h, y1};
  }
  if (x1 == x2) {
    if (y1 > y2) std::swap(y1, y2);
    const int m = (y1 + y2) / 2;
    s.draw_line(x1, y1, x1, m - h);
    s.draw_line(x1, y2, x1, m + h);
    return Body{false, m - h, m + h, x1};
  }
  return std::nullopt;
}

// A coil bump: the screen's arc and the print bitmap's stroked half circle.
void bump(Surface& s, int x, int y, HalfCircle which) {
  switch (which) {
    case HalfCircle::Upper:
      s.draw_arc(x, y, 0, 180, 4);
      break;
    case HalfCircle::Right:
      s.draw_arc(x, y, 270, 90, 4);
      break;
    case HalfCircle::Left:
      s.draw_arc(x, y, 90, 270, 4);
      break;
  }
  s.half_circle(x, y, which);
}

void polyline(Surface& s, std::initializer_list<std::pair<int, int>> points) {
  const std::pair<int, int>* prev = nullptr;
  for (const auto& p : points) {
    if (prev) s.draw_line(prev->first, prev->second, p.first, p.second);
    prev = &p;
  }
}

}  // namespace

void capacitor(Surface& s, int x1, int y1, int x2, int y2, bool plus_at_upper_plate,
               bool polarized) {
  auto body = two_terminal(s, x1, y1, x2, y2, 4);
  if (!body) return;
  const int c = body->c;
  if (body->horizontal) {
    s.draw_line(body->a, c + 12, body->a, c - 12);
    s.draw_line(body->b, c + 12, body->b, c - 12);
    return;
  }
  s.draw_line(c + 12, body->a, c - 12, body->a);
  s.draw_line(c + 12, body->b, c - 12, body->b);
  if (polarized) {
    // The plus sign stands to the right, just beyond the positive plate.
    const int yc = plus_at_upper_plate ? body->a - 8 : body->b + 8;
    s.draw_line(c + 4, yc, c + 12, yc);
    s.draw_line(c + 8, yc - 4, c + 8, yc + 4);
  }
}

void resistor(Surface& s, int x1, int y1, int x2, int y2) {
  auto body = two_terminal(s, x1, y1, x2, y2, 16);
  if (!body) return;
  const int a = body->a, c = body->c;
  if (body->horizontal) {
    polyline(
        s,
        {{a, c}, {a + 4, c + 4}, {a + 12, c - 4}, {a + 20, c + 4}, {a + 28, c - 4}, {a + 32, c}});
  } else {
    polyline(
        s,
        {{c, a}, {c - 4, a + 4}, {c + 4, a + 12}, {c - 4, a + 20}, {c + 4, a + 28}, {c, a + 32}});
  }
}

void inductor(Surface& s, int x1, int y1, int x2, int y2) {
  auto body = two_terminal(s, x1, y1, x2, y2, 16);
  if (!body) return;
  for (int i = 0; i < 4; ++i) {
    const int along = body->a + 8 * i + 4;
    if (body->horizontal)
      bump(s, along, body->c, HalfCircle::Upper);
    else
      bump(s, body->c, along, HalfCircle::Right);
  }
}

void diode(Surface& s, int x1, int y1, int x2, int y2, bool forward, bool schottky) {
  auto body = two_terminal(s, x1, y1, x2, y2, 8);
  if (!body) return;
  const int c = body->c;
  // The triangle's base is at the anode, its apex and the bar at the
  // cathode. Forward puts the cathode at the right end of a horizontal diode
  // and at the upper end of a vertical one.
  if (body->horizontal) {
    const int xc = forward ? body->b : body->a;
    const int xa = forward ? body->a : body->b;
    s.draw_line(xa, c - 8, xa, c + 8);
    s.draw_line(xa, c - 8, xc, c);
    s.draw_line(xa, c + 8, xc, c);
    if (schottky)
      polyline(s, {{xc + 4, c - 6},
                   {xc + 4, c - 8},
                   {xc, c - 8},
                   {xc, c + 8},
                   {xc - 4, c + 8},
                   {xc - 4, c + 6}});
    else
      s.draw_line(xc, c - 6, xc, c + 6);
    return;
  }
  const int yc = forward ? body->a : body->b;
  const int ya = forward ? body->b : body->a;
  s.draw_line(c - 8, ya, c + 8, ya);
  s.draw_line(c - 8, ya, c, yc);
  s.draw_line(c + 8, ya, c, yc);
  if (schottky)
    polyline(s, {{c - 6, yc + 4},
                 {c - 8, yc + 4},
                 {c - 8, yc},
                 {c + 8, yc},
                 {c + 8, yc - 4},
                 {c + 6, yc - 4}});
  else
    s.draw_line(c - 6, yc, c + 6, yc);
}

void primary_winding(Surface& s, int x1, int y1, int x2, int y2, int turns) {
  if (x1 != x2) return;
  auto body = two_terminal(s, x1, y1, x2, y2, 4 * turns);
  for (int i = 0; i < turns; ++i) bump(s, body->c, body->a + 8 * i + 4, HalfCircle::Right);
  s.junction(body->c - 4, body->a);
}

void secondary_winding(Surface& s, int x1, int y1, int x2, int y2, int turns, bool dot_at_top) {
  if (x1 != x2) return;
  auto body = two_terminal(s, x1, y1, x2, y2, 4 * turns);
  for (int i = 0; i < turns; ++i) bump(s, body->c, body->a + 8 * i + 4, HalfCircle::Left);
  s.junction(body->c + 4, dot_at_top ? body->a : body->b);
}

void ground(Surface& s, int x, int y) {
  s.draw_line(x - 10, y, x + 10, y);
  s.draw_line(x - 6, y + 4, x + 6, y + 4);
  s.draw_line(x - 2, y + 8, x + 2, y + 8);
}

void core(Surface& s, int x1, int y1, int x2, int y2) {
  if (x1 != x2) return;
  s.draw_line(x1 - 4, y1, x1 - 4, y2);
  s.draw_line(x1 + 4, y1, x1 + 4, y2);
}

void label1(Surface& s, int x, int y, const std::string& s1) {
  s.label(Label{x, y, false, {{-4, s1}}});
}

void label2(Surface& s, int x, int y, const std::string& s1, const std::string& s2) {
  s.label(Label{x, y, false, {{-8, s1}, {0, s2}}});
}

void label3(Surface& s, int x, int y, const std::string& s1, const std::string& s2,
            const std::string& s3) {
  s.label(Label{x, y, false, {{-12, s1}, {-4, s2}, {4, s3}}});
}

void label_centred(Surface& s, int x, int y, const std::string& s1) {
  s.label(Label{x, y, true, {{-8, s1}}});
}

void label_centred2(Surface& s, int x, int y, const std::string& s1, const std::string& s2) {
  s.label(Label{x, y, true, {{-16, s1}, {-8, s2}}});
}

}  // namespace av
