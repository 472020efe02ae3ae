// The picture module as the program loads it: terminal images decoded back
// and compared with the print bitmap, and the symbol picture's cells.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "display/built_module.h"
#include "display/image_decoders.h"
#include "pictures/picture_module.h"
#include "schematic/drawing.h"
#include "schematic/print_bitmap.h"
#include "schematic/symbols.h"

namespace av::test {
namespace {

// Strokes and labels only: those the print bitmap and the painted picture
// set on the very same pixels at a whole scale (arcs, dots and slanting
// lines are drawn by each in its own way).
Drawing straight_drawing() {
  Drawing d;
  d.draw_line(100, 50, 300, 50);
  d.draw_line(20, 0, 20, 383);  // to the last row of the view
  d.draw_rect(400, 300, 500, 360);
  d.draw_line(0, 200, 639, 200);
  d.draw_line(10, 400, 600, 400);  // below the view: not shown
  label1(d, 24, 120, "U1 VR6610T-ADJ");
  label_centred(d, 450, 340, "Cout");
  d.prompt("Press any key to continue.");  // not in the image either
  return d;
}

struct Mismatch {
  int count = 0;
  std::string first;
};
// Every pixel of `image` against the print bitmap of the same drawing
// scaled by the whole number `scale`, over the view of the upper four
// fifths: ink is black, paper white.
Mismatch compare(const Grey& image, const Drawing& d, int scale) {
  PrintBitmap bitmap;
  d.replay(bitmap);
  Mismatch m;
  for (int y = 0; y < image.height; ++y)
    for (int x = 0; x < image.width; ++x) {
      const bool ink = bitmap.pixel(x / scale, y / scale);
      const std::uint8_t want = ink ? 0 : 255;
      if (image.at(x, y) != want && m.count++ == 0)
        m.first = "(" + std::to_string(x) + ", " + std::to_string(y) + ") is " +
                  std::to_string(image.at(x, y));
    }
  return m;
}

TEST(TerminalImage, EveryProtocolCarriesThePrintBitmapsPixels) {
  const Drawing d = straight_drawing();
  struct Case {
    TerminalImage protocol;
    int scale;
  };
  for (Case c : {Case{TerminalImage::Sixel, 1}, Case{TerminalImage::Sixel, 2},
                 Case{TerminalImage::Kitty, 1}, Case{TerminalImage::Kitty, 2},
                 Case{TerminalImage::Iterm2, 1}, Case{TerminalImage::Iterm2, 2}}) {
    // 80 x 24 cells of 8 x 16 pixels hold the 640 x 384 view exactly.
    const ImageCells cells{80, 24, 8 * c.scale, 16 * c.scale};
    const std::string bytes = built_module().terminal_image(d, c.protocol, cells);
    Grey image;
    std::map<std::string, std::string> kitty;
    std::string iterm2;
    switch (c.protocol) {
      case TerminalImage::Sixel:
        image = decode_sixel(bytes);
        break;
      case TerminalImage::Kitty:
        image = decode_kitty(bytes, kitty);
        // Placed over the cells given, the cursor moving past it.
        EXPECT_EQ(kitty["a"], "T");
        EXPECT_EQ(kitty["c"], "80");
        EXPECT_EQ(kitty["r"], "24");
        break;
      case TerminalImage::Iterm2:
        image = decode_iterm2(bytes, iterm2);
        EXPECT_NE(iterm2.find("inline=1"), std::string::npos) << iterm2;
        EXPECT_NE(iterm2.find("width=80;height=24"), std::string::npos) << iterm2;
        break;
    }
    const int index = static_cast<int>(c.protocol) * 10 + c.scale;
    ASSERT_EQ(image.width, 640 * c.scale) << index;
    ASSERT_EQ(image.height, 384 * c.scale) << index;
    const Mismatch m = compare(image, d, c.scale);
    EXPECT_EQ(m.count, 0) << index << ": first " << m.first;
  }
}

TEST(TerminalImage, KeepsTheProportionsInCellsOfAnyShape) {
  // 100 x 30 cells of 9 x 17 pixels: 900 x 510 pixels (sixel: 900 x 510,
  // a whole number of bands of six). The 640 x 384 view at 510 / 384 =
  // 1.328 is 850 x 510, centred with 25 blank columns on each side.
  Drawing d;
  d.draw_line(0, 0, 639, 0);  // the view's top edge, from side to side
  const Grey image = decode_sixel(
      built_module().terminal_image(d, TerminalImage::Sixel, ImageCells{100, 30, 9, 17}));
  ASSERT_EQ(image.width, 900);
  ASSERT_EQ(image.height, 510);
  auto dark = [&](int x, int y) { return image.at(x, y) < 128; };
  EXPECT_FALSE(dark(23, 0));
  EXPECT_TRUE(dark(26, 0));
  EXPECT_TRUE(dark(873, 0));
  EXPECT_FALSE(dark(876, 0));
  EXPECT_FALSE(dark(450, 3));
  // Rows that are no whole band of six are left out: 17 x 31 = 527 rows
  // send 522.
  EXPECT_EQ(
      decode_sixel(built_module().terminal_image(d, TerminalImage::Sixel, {100, 31, 9, 17})).height,
      522);
  // Nothing to show in no cells.
  EXPECT_EQ(built_module().terminal_image(d, TerminalImage::Kitty, {0, 24, 8, 16}), "");
}

TEST(SymbolPicture, WiresRunThroughTheMiddleOfTheirCells) {
  // 80 x 24 cells over the 640 x 384 view: 8 units a column, 16 a row.
  Drawing d;
  d.draw_line(80, 96, 160, 96);    // row 6 (0-based), columns 10 to 20
  d.draw_line(160, 96, 160, 192);  // column 20, rows 6 to 12
  d.draw_line(80, 100, 80, 110);   // a stub inside one cell: column 10, row 6
  label1(d, 400, 200, "R1");       // labels are not symbols
  const std::vector<char32_t> cells = built_module().symbol_cells(d, 80, 24, SymbolSet::Unicode);
  ASSERT_EQ(cells.size(), 80u * 24u);
  auto at = [&](int col, int row) { return cells[static_cast<std::size_t>(row) * 80 + col]; };
  for (int col = 11; col < 20; ++col) EXPECT_EQ(at(col, 6), U'─') << col;
  EXPECT_EQ(at(20, 6), U'┐');
  for (int row = 7; row < 12; ++row) EXPECT_EQ(at(20, row), U'│') << row;
  EXPECT_EQ(at(20, 12), U'╵');
  EXPECT_EQ(at(21, 6), U' ');
  EXPECT_EQ(at(50, 12), U' ');
  // The console's font has no half-cell ends; ASCII draws with - | +.
  const std::vector<char32_t> console = built_module().symbol_cells(d, 80, 24, SymbolSet::Console);
  const std::vector<char32_t> ascii = built_module().symbol_cells(d, 80, 24, SymbolSet::Ascii);
  std::u32string console_allowed = U" ─│┌┐└┘├┤┬┴┼", ascii_allowed = U" -|+/\\";
  for (std::size_t i = 0; i < cells.size(); ++i) {
    EXPECT_NE(console_allowed.find(console[i]), std::u32string::npos) << i;
    EXPECT_NE(ascii_allowed.find(ascii[i]), std::u32string::npos) << i;
  }
  EXPECT_EQ(console[6 * 80 + 15], U'─');
  EXPECT_EQ(ascii[6 * 80 + 15], U'-');
  EXPECT_EQ(ascii[9 * 80 + 20], U'|');
}

TEST(TerminalIdentity, TheTerminalDatabaseKnowsTheProtocols) {
  struct Case {
    std::vector<std::string> environment;
    std::vector<TerminalImage> known;
  };
  const Case cases[] = {
      {{"TERM=xterm-kitty"}, {TerminalImage::Kitty}},
      {{"TERM=foot"}, {TerminalImage::Sixel}},
      {{"TERM=mlterm"}, {TerminalImage::Sixel}},
      {{"TERM=xterm-256color", "TERM_PROGRAM=WezTerm"}, {TerminalImage::Sixel}},
      {{"TERM=xterm-256color", "TERM_PROGRAM=iTerm.app"}, {TerminalImage::Iterm2}},
      {{"TERM=xterm-256color", "LC_TERMINAL=iTerm2"}, {TerminalImage::Iterm2}},
      {{"TERM=xterm-256color"}, {}},
      {{"TERM=linux"}, {}},
      {{"TERM=screen"}, {}},
      {{"TERM=tmux-256color", "TMUX=/tmp/tmux-0/default,1,0"}, {}},
      {{}, {}},
  };
  for (const Case& c : cases)
    EXPECT_EQ(built_module().known_protocols(c.environment), c.known)
        << (c.environment.empty() ? "" : c.environment.front());
}

}  // namespace
}  // namespace av::test
