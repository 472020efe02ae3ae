#include "schematic/symbols.h"

#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <initializer_list>

#include "bitmap_support.h"
#include "schematic/drawing.h"

namespace av::test {
namespace {

// The points of a 45-degree run from (x1, y1) to (x2, y2).
void add_diagonal(Points& p, int x1, int y1, int x2, int y2) {
  const int n = std::abs(x2 - x1), sx = x2 > x1 ? 1 : -1, sy = y2 > y1 ? 1 : -1;
  for (int i = 0; i <= n; ++i) p.insert({x1 + i * sx, y1 + i * sy});
}

// Every pixel of the runs {x1, y1, x2, y2}, each along a row or a column, is
// inked in `b` (other ink may be there too).
void expect_runs_inked(const PrintBitmap& b, std::initializer_list<std::array<int, 4>> runs) {
  Points want;
  for (const auto& [x1, y1, x2, y2] : runs) add_run(want, x1, y1, x2, y2);
  const Points have = ink(b);
  for (Point q : want) EXPECT_TRUE(have.count(q)) << q.first << "," << q.second;
}

TEST(Symbols, Ground) {
  PrintBitmap b;
  ground(b, 50, 50);
  Points expected;
  add_run(expected, 40, 50, 60, 50);
  add_run(expected, 44, 54, 56, 54);
  add_run(expected, 48, 58, 52, 58);
  EXPECT_EQ(ink(b), expected);
}

TEST(Symbols, SlantedConnectionsAreNotDrawn) {
  const std::vector<std::function<void(Surface&)>> symbols = {
      [](Surface& s) { capacitor(s, 0, 0, 10, 10, true, true); },
      [](Surface& s) { resistor(s, 0, 0, 40, 20); },
      [](Surface& s) { inductor(s, 0, 0, 40, 20); },
      [](Surface& s) { diode(s, 0, 0, 40, 20, true, true); },
      [](Surface& s) { primary_winding(s, 0, 0, 40, 20, 3); },
      // Windings and cores are vertical only.
      [](Surface& s) { primary_winding(s, 0, 50, 80, 50, 3); },
      [](Surface& s) { secondary_winding(s, 0, 50, 80, 50, 3, true); },
      [](Surface& s) { core(s, 0, 0, 10, 40); },
  };
  for (std::size_t i = 0; i < symbols.size(); ++i) {
    PrintBitmap b;
    symbols[i](b);
    EXPECT_TRUE(ink(b).empty()) << "symbol " << i;
  }
}

TEST(Symbols, VerticalCapacitorWithItsPlusSign) {
  struct Case {
    int y1, y2;
    bool plus_upper, polarized;
  };
  for (Case c : {Case{100, 140, true, true}, Case{140, 100, true, true},
                 Case{100, 140, false, true}, Case{100, 140, true, false}}) {
    PrintBitmap b;
    capacitor(b, 100, c.y1, 100, c.y2, c.plus_upper, c.polarized);
    // Centre 120, plates at 116 and 124, 12 to each side.
    Points expected;
    add_run(expected, 100, 100, 100, 116);
    add_run(expected, 100, 124, 100, 140);
    add_run(expected, 88, 116, 112, 116);
    add_run(expected, 88, 124, 112, 124);
    if (c.polarized) {
      const int yc = c.plus_upper ? 108 : 132;
      add_run(expected, 104, yc, 112, yc);
      add_run(expected, 108, yc - 4, 108, yc + 4);
    }
    EXPECT_EQ(ink(b), expected) << c.y1 << " " << c.plus_upper << c.polarized;
  }
}

TEST(Symbols, HorizontalCapacitorHasNoPlusSign) {
  PrintBitmap b;
  capacitor(b, 140, 100, 100, 100, true, true);
  Points expected;
  add_run(expected, 100, 100, 116, 100);
  add_run(expected, 124, 100, 140, 100);
  add_run(expected, 116, 88, 116, 112);
  add_run(expected, 124, 88, 124, 112);
  EXPECT_EQ(ink(b), expected);
}

TEST(Symbols, ResistorZigzags) {
  PrintBitmap h;
  resistor(h, 40, 50, 0, 50);  // centre 20, body 4..36
  Points expected;
  add_run(expected, 0, 50, 4, 50);
  add_run(expected, 36, 50, 40, 50);
  add_diagonal(expected, 4, 50, 8, 54);
  add_diagonal(expected, 8, 54, 16, 46);
  add_diagonal(expected, 16, 46, 24, 54);
  add_diagonal(expected, 24, 54, 32, 46);
  add_diagonal(expected, 32, 46, 36, 50);
  EXPECT_EQ(ink(h), expected);

  PrintBitmap v;
  resistor(v, 100, 10, 100, 66);  // centre 38, body 22..54
  Points vertical;
  add_run(vertical, 100, 10, 100, 22);
  add_run(vertical, 100, 54, 100, 66);
  add_diagonal(vertical, 100, 22, 96, 26);
  add_diagonal(vertical, 96, 26, 104, 34);
  add_diagonal(vertical, 104, 34, 96, 42);
  add_diagonal(vertical, 96, 42, 104, 50);
  add_diagonal(vertical, 104, 50, 100, 54);
  EXPECT_EQ(ink(v), vertical);
}

TEST(Symbols, InductorIsFourHalfCirclesOnPaper) {
  PrintBitmap h, expected_h;
  inductor(h, 0, 50, 40, 50);
  expected_h.line(0, 50, 4, 50);
  expected_h.line(36, 50, 40, 50);
  for (int cx : {8, 16, 24, 32}) expected_h.half_circle(cx, 50, HalfCircle::Upper);
  EXPECT_EQ(h, expected_h);

  PrintBitmap v, expected_v;
  inductor(v, 50, 40, 50, 0);
  expected_v.line(50, 0, 50, 4);
  expected_v.line(50, 36, 50, 40);
  for (int cy : {8, 16, 24, 32}) expected_v.half_circle(50, cy, HalfCircle::Right);
  EXPECT_EQ(v, expected_v);
}

TEST(Symbols, HorizontalDiode) {
  // Centre 220: anode base at 212, cathode at 228 when forward.
  PrintBitmap plain;
  diode(plain, 200, 100, 240, 100, true, false);
  Points p = ink(plain);
  for (Point q : {Point{200, 100}, Point{212, 92}, Point{212, 108}, Point{212, 100}, Point{228, 94},
                  Point{228, 106}, Point{240, 100},
                  // Sides from the base ends to the apex, truncating:
                  // 92 + 1*8/16, 92 + 2*8/16, 92 + 15*8/16 and 108 - 1*8/16 ...
                  Point{213, 92}, Point{214, 93}, Point{227, 99}, Point{213, 108}, Point{214, 107},
                  Point{215, 107}, Point{227, 101}})
    EXPECT_TRUE(p.count(q)) << q.first << "," << q.second;
  for (Point q : {Point{228, 93}, Point{228, 107}, Point{232, 92}, Point{213, 93}})
    EXPECT_FALSE(p.count(q)) << q.first << "," << q.second;

  PrintBitmap schottky;
  diode(schottky, 200, 100, 240, 100, true, true);
  expect_runs_inked(schottky, {{232, 92, 232, 94},
                               {228, 92, 232, 92},
                               {228, 92, 228, 108},
                               {224, 108, 228, 108},
                               {224, 106, 224, 108}});

  // Reversed: the bar at 212, the base at 228.
  PrintBitmap reversed;
  diode(reversed, 240, 100, 200, 100, false, false);
  Points r = ink(reversed);
  EXPECT_TRUE(r.count({228, 92}) && r.count({228, 108}));
  EXPECT_TRUE(r.count({212, 94}) && r.count({212, 106}));
  EXPECT_FALSE(r.count({212, 93}) || r.count({212, 107}));
  EXPECT_TRUE(r.count({227, 92}));  // 92 + (-1*8) div -16 = 92
}

TEST(Symbols, VerticalDiode) {
  // Centre 20: cathode at 12 (the upper end) when forward, base at 28.
  PrintBitmap b;
  diode(b, 100, 0, 100, 40, true, false);
  Points p = ink(b);
  for (Point q :
       {Point{92, 28}, Point{108, 28}, Point{94, 12}, Point{106, 12}, Point{100, 12}, Point{92, 27},
        Point{93, 26}, Point{108, 27}, Point{107, 26}, Point{100, 0}, Point{100, 40}})
    EXPECT_TRUE(p.count(q)) << q.first << "," << q.second;
  EXPECT_FALSE(p.count({93, 12}));

  PrintBitmap s;
  diode(s, 100, 0, 100, 40, true, true);
  expect_runs_inked(
      s,
      {{92, 16, 94, 16}, {92, 12, 92, 16}, {92, 12, 108, 12}, {108, 8, 108, 12}, {106, 8, 108, 8}});

  PrintBitmap up;
  diode(up, 100, 0, 100, 40, false, false);
  Points u = ink(up);
  EXPECT_TRUE(u.count({92, 12}) && u.count({108, 12}));  // the base at the upper end
  EXPECT_TRUE(u.count({94, 28}) && !u.count({93, 28}));  // the bar at the lower end
}

TEST(Symbols, WindingsAndCore) {
  PrintBitmap primary, expected;
  primary_winding(primary, 296, 40, 296, 136, 5);  // centre 88, body 68..108
  expected.line(296, 40, 296, 68);
  expected.line(296, 108, 296, 136);
  for (int i = 0; i < 5; ++i) expected.half_circle(296, 72 + 8 * i, HalfCircle::Right);
  expected.junction(292, 68);
  EXPECT_EQ(primary, expected);

  for (bool top : {true, false}) {
    PrintBitmap secondary, want;
    secondary_winding(secondary, 328, 56, 328, 88, 3, top);  // centre 72, body 60..84
    want.line(328, 56, 328, 60);
    want.line(328, 84, 328, 88);
    for (int cy : {64, 72, 80}) want.half_circle(328, cy, HalfCircle::Left);
    want.junction(332, top ? 60 : 84);
    EXPECT_EQ(secondary, want) << top;
  }

  PrintBitmap c;
  core(c, 312, 68, 312, 108);
  Points strokes;
  add_run(strokes, 308, 68, 308, 108);
  add_run(strokes, 316, 68, 316, 108);
  EXPECT_EQ(ink(c), strokes);
}

TEST(Labels, OffsetsFromTheAnchor) {
  PrintBitmap got, want;
  label1(got, 10, 20, "A");
  want.text(10, 16, "A");
  label2(got, 100, 50, "Cin", "100u");
  want.text(100, 42, "Cin");
  want.text(100, 50, "100u");
  label3(got, 200, 100, "Vin", ">5", "<9");
  want.text(200, 88, "Vin");
  want.text(200, 96, ">5");
  want.text(200, 104, "<9");
  // Centred: half of eight units per character to the left, a line up.
  label_centred(got, 300, 200, "Vin");
  want.text(288, 192, "Vin");
  label_centred2(got, 400, 300, "L", "47.0u");
  want.text(396, 284, "L");
  want.text(380, 292, "47.0u");
  EXPECT_EQ(got, want);
  EXPECT_FALSE(ink(got).empty());
}

TEST(Drawing, ReplaysEveryOperationAndPaperIgnoresScreenStrokes) {
  Drawing d;
  inductor(d, 0, 50, 40, 50);
  label2(d, 100, 50, "L1", "47.0u");
  d.junction(60, 60);
  d.draw_circle(300, 300, 20);
  d.prompt("Press any key to continue.");
  PrintBitmap replayed, direct;
  d.replay(replayed);
  inductor(direct, 0, 50, 40, 50);
  label2(direct, 100, 50, "L1", "47.0u");
  direct.junction(60, 60);
  EXPECT_EQ(replayed, direct);

  // The screen's arcs, circles and the prompt leave the paper blank.
  PrintBitmap paper;
  paper.draw_arc(100, 100, 0, 180, 4);
  paper.draw_circle(100, 100, 10);
  paper.prompt("Press any key to continue.");
  EXPECT_TRUE(ink(paper).empty());
}

}  // namespace
}  // namespace av::test
