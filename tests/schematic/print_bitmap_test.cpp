#include "schematic/print_bitmap.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <vector>

#include "bitmap_support.h"
#include "schematic/label_font.h"

namespace av::test {
namespace {

struct LineCase {
  const char* name;
  int x1, y1, x2, y2;
  std::vector<Point> pixels;  // worked out by hand from the line rules
};

class BitmapLine : public ::testing::TestWithParam<LineCase> {};

TEST_P(BitmapLine, SetsExactlyTheRulePixels) {
  const LineCase& c = GetParam();
  PrintBitmap b;
  b.line(c.x1, c.y1, c.x2, c.y2);
  EXPECT_EQ(ink(b), Points(c.pixels.begin(), c.pixels.end()));
}

INSTANTIATE_TEST_SUITE_P(
    Rules, BitmapLine,
    ::testing::Values(
        LineCase{"VerticalUpwards", 5, 3, 5, 0, {{5, 0}, {5, 1}, {5, 2}, {5, 3}}},
        LineCase{"SinglePoint", 7, 7, 7, 7, {{7, 7}}},
        // Steep: x = x1 + (y - y1) * dx div dy, stepping y.
        LineCase{"SteepDown", 0, 0, 2, 5, {{0, 0}, {0, 1}, {0, 2}, {1, 3}, {1, 4}, {2, 5}}},
        // Truncation toward zero, not floor: -2/5, -4/5 give 0, -6/5 gives -1.
        LineCase{"SteepLeaning", 10, 0, 8, 5, {{10, 0}, {10, 1}, {10, 2}, {9, 3}, {9, 4}, {8, 5}}},
        // The same segment drawn from its other end anchors at (2, 5).
        LineCase{"SteepReversed", 2, 5, 0, 0, {{0, 0}, {1, 1}, {1, 2}, {2, 3}, {2, 4}, {2, 5}}},
        LineCase{"Shallow", 0, 0, 5, 2, {{0, 0}, {1, 0}, {2, 0}, {3, 1}, {4, 1}, {5, 2}}},
        LineCase{"ShallowRising", 0, 5, 5, 3, {{0, 5}, {1, 5}, {2, 5}, {3, 4}, {4, 4}, {5, 3}}},
        LineCase{"FortyFive", 3, 3, 0, 0, {{0, 0}, {1, 1}, {2, 2}, {3, 3}}},
        LineCase{"ClippedRight", 636, 5, 700, 5, {{636, 5}, {637, 5}, {638, 5}, {639, 5}}},
        LineCase{"ClippedBelow", 3, 477, 3, 490, {{3, 477}, {3, 478}, {3, 479}}},
        LineCase{"ClippedAboveLeft", -3, -3, 1, 1, {{0, 0}, {1, 1}}}),
    [](const auto& c) { return std::string(c.param.name); });

TEST(BitmapLine, HorizontalIsFilledBytewiseInEitherDirection) {
  PrintBitmap forward, backward;
  forward.line(90, 10, 100, 10);
  backward.line(100, 10, 90, 10);
  EXPECT_EQ(forward, backward);
  Points expected;
  add_run(expected, 90, 10, 100, 10);
  EXPECT_EQ(ink(backward), expected);

  // Pixels 6..17: the last two bits of byte 0, all of byte 1, the first two of byte 2.
  PrintBitmap b;
  b.line(17, 1, 6, 1);
  EXPECT_EQ(b.byte(1, 0), 0x03);
  EXPECT_EQ(b.byte(1, 1), 0xFF);
  EXPECT_EQ(b.byte(1, 2), 0xC0);
  EXPECT_EQ(b.byte(1, 3), 0x00);
  // Within one byte: pixels 2..4.
  PrintBitmap small;
  small.line(2, 0, 4, 0);
  EXPECT_EQ(small.byte(0, 0), 0x38);
  // A full row and one that starts left of the picture.
  PrintBitmap full;
  full.line(-20, 479, 700, 479);
  for (int c = 0; c < 80; ++c) EXPECT_EQ(full.byte(479, c), 0xFF) << c;
  EXPECT_EQ(ink(full).size(), 640u);
}

TEST(BitmapLine, FullDiagonalHasOnePixelPerColumn) {
  PrintBitmap b;
  b.line(0, 0, 639, 479);
  const Points p = ink(b);
  EXPECT_EQ(p.size(), 640u);
  std::set<int> columns;
  for (auto [x, y] : p) columns.insert(x);
  EXPECT_EQ(columns.size(), 640u);
  // y = x * 479 div 639 at a few columns.
  EXPECT_TRUE(b.pixel(0, 0));
  EXPECT_TRUE(b.pixel(1, 0));
  EXPECT_TRUE(b.pixel(320, 239));  // 153280 / 639 = 239.9
  EXPECT_TRUE(b.pixel(638, 478));
  EXPECT_TRUE(b.pixel(639, 479));
}

TEST(BitmapShapes, HalfCirclesAreThreeStrokesPerQuarter) {
  const Points upper = {{6, 9},  {6, 10}, {7, 8},  {8, 7},  {9, 6},  {10, 6},
                        {11, 6}, {12, 7}, {13, 8}, {14, 9}, {14, 10}};
  const Points left = {{6, 9},  {6, 10}, {6, 11}, {7, 8},  {7, 12}, {8, 7},
                       {8, 13}, {9, 6},  {9, 14}, {10, 6}, {10, 14}};
  const Points right = {{14, 9},  {14, 10}, {14, 11}, {13, 8}, {13, 12}, {12, 7},
                        {12, 13}, {11, 6},  {11, 14}, {10, 6}, {10, 14}};
  for (auto [which, expected] :
       {std::pair{HalfCircle::Upper, upper}, std::pair{HalfCircle::Left, left},
        std::pair{HalfCircle::Right, right}}) {
    PrintBitmap b;
    b.half_circle(10, 10, which);
    EXPECT_EQ(ink(b), expected) << static_cast<int>(which);
  }
}

TEST(BitmapShapes, JunctionIsAFiveByFiveDotWithoutCorners) {
  PrintBitmap b;
  b.junction(20, 20);
  Points expected;
  add_run(expected, 19, 18, 21, 18);
  add_run(expected, 18, 19, 22, 21);
  add_run(expected, 19, 22, 21, 22);
  EXPECT_EQ(ink(b), expected);
  EXPECT_EQ(expected.size(), 21u);

  // At the corner of the picture only the part inside is drawn.
  PrintBitmap corner;
  corner.junction(0, 0);
  Points inside;
  add_run(inside, 0, 0, 2, 1);
  add_run(inside, 0, 2, 1, 2);
  EXPECT_EQ(ink(corner), inside);
}

TEST(BitmapShapes, RectangleIsItsFourSides) {
  PrintBitmap b;
  b.draw_rect(10, 20, 4, 15);
  Points expected;
  add_run(expected, 4, 15, 10, 15);
  add_run(expected, 4, 20, 10, 20);
  add_run(expected, 4, 15, 4, 20);
  add_run(expected, 10, 15, 10, 20);
  EXPECT_EQ(ink(b), expected);
}

// The patterns of 'A' and 'V' in the label font, top row first.
constexpr std::uint8_t kA[8] = {0x30, 0x78, 0xCC, 0xCC, 0xFC, 0xCC, 0xCC, 0x00};
constexpr std::uint8_t kV[8] = {0xCC, 0xCC, 0xCC, 0xCC, 0xCC, 0x78, 0x30, 0x00};

TEST(BitmapText, CharactersFillCellsEightUnitsApart) {
  PrintBitmap b;
  b.text(16, 3, "AV");
  for (int r = 0; r < 8; ++r) {
    EXPECT_EQ(b.byte(3 + r, 2), kA[r]) << r;
    EXPECT_EQ(b.byte(3 + r, 3), kV[r]) << r;
  }
  EXPECT_EQ(ink(b).size(), 28u + 26u);
}

TEST(BitmapText, UnalignedTextSpansTwoBytes) {
  PrintBitmap b;
  b.text(4, 0, "A");
  for (int r = 0; r < 8; ++r) {
    EXPECT_EQ(b.byte(r, 0), kA[r] >> 4) << r;
    EXPECT_EQ(b.byte(r, 1), static_cast<std::uint8_t>(kA[r] << 4)) << r;
  }
}

TEST(BitmapText, TextIsCutAtTheRightEdgeAndBottom) {
  PrintBitmap b;
  b.text(628, 476, "AVA");  // 'A' at 628, 'V' at 636 (half), 'A' at 644 (gone)
  for (int r = 0; r < 4; ++r) {
    EXPECT_EQ(b.byte(476 + r, 78), kA[r] >> 4) << r;
    EXPECT_EQ(b.byte(476 + r, 79), static_cast<std::uint8_t>(kA[r] << 4 | kV[r] >> 4)) << r;
  }
  // The top four rows of 'A' (2 + 4 + 4 + 4 pixels) and of the left half of
  // 'V' (2 each): nothing else anywhere.
  EXPECT_EQ(ink(b).size(), 22u);
}

TEST(BitmapText, TextIsOredAndHighCodesDrawNothing) {
  PrintBitmap b;
  b.text(0, 0, "A");
  b.text(0, 0, "V");
  for (int r = 0; r < 8; ++r) EXPECT_EQ(b.byte(r, 0), kA[r] | kV[r]) << r;

  PrintBitmap high;
  high.text(0, 0,
            "\x80\xFF"
            "A");  // two empty cells, then 'A'
  for (int r = 0; r < 8; ++r) {
    EXPECT_EQ(high.byte(r, 0), 0);
    EXPECT_EQ(high.byte(r, 1), 0);
    EXPECT_EQ(high.byte(r, 2), kA[r]);
  }
}

// The font table of the program against the font file it was made from,
// when that file is at hand.
TEST(LabelFont, MatchesTheFontFile) {
  std::ifstream in(std::string(AV_SOURCE_DIR) + "/../shared/data/bios-font-8x8.txt");
  if (!in) GTEST_SKIP() << "font file not present";
  std::string line;
  int codes = 0;
  while (std::getline(in, line)) {
    if (line.empty() || line[0] == '#') continue;
    std::istringstream s(line);
    int code;
    s >> code;
    for (int r = 0; r < 8; ++r) {
      unsigned v;
      s >> std::hex >> v >> std::dec;
      EXPECT_EQ(label_font[code * 8 + r], v) << "code " << code << " row " << r;
    }
    ++codes;
  }
  EXPECT_EQ(codes, 128);
  EXPECT_EQ(label_font_row(200, 3), 0);
}

}  // namespace
}  // namespace av::test
