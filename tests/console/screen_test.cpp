#include "console/screen.h"

#include <gtest/gtest.h>

#include <string>

namespace av {
namespace {

// The characters of columns a..b of a row, as CP437 codes.
std::string codes(const TextScreen& s, int row, int a, int b) {
  std::string out;
  for (int c = a; c <= b; ++c) out += static_cast<char>(s.at(c, row).ch);
  return out;
}

TEST(TextScreen, StartsBlankWithTheCursorHomeAndHidden) {
  TextScreen s(25);
  EXPECT_EQ(s.rows(), 25);
  EXPECT_EQ(s.columns(), 80);
  EXPECT_EQ(s.where_x(), 1);
  EXPECT_EQ(s.where_y(), 1);
  EXPECT_FALSE(s.cursor_visible());
  EXPECT_EQ(s.at(80, 25).ch, ' ');
  EXPECT_EQ(s.row_utf8(25), "");
}

TEST(TextScreen, WritesWithColoursAndCursorMoves) {
  TextScreen s(25);
  s.set_colours({Yellow, Blue});
  s.goto_xy(10, 3);
  s.write("abc");
  EXPECT_EQ(s.row_utf8(3), std::string(9, ' ') + "abc");
  EXPECT_EQ(s.at(10, 3), (Cell{'a', Yellow, Blue}));
  EXPECT_EQ(s.where_x(), 13);
  EXPECT_EQ(s.where_y(), 3);
  // Background colours are 0-7, text colours 0-15.
  s.set_fg(31);
  s.set_bg(12);
  EXPECT_EQ(s.fg(), 15);
  EXPECT_EQ(s.bg(), 4);
}

TEST(TextScreen, FieldsAndBlanks) {
  TextScreen s(25);
  s.goto_xy(1, 2);
  s.write_field("42", 6);
  s.write_field("toolong", 3);
  s.write_blanks(2);
  s.write_blanks(-4);
  s.write("|");
  EXPECT_EQ(s.row_utf8(2), "    42toolong  |");
}

TEST(TextScreen, ControlCodes) {
  TextScreen s(25);
  s.goto_xy(5, 1);
  s.write("ab\rX");  // back to column 1
  EXPECT_EQ(s.row_utf8(1), "X   ab");
  s.goto_xy(4, 2);
  s.write("12\n3");  // next row, same column
  EXPECT_EQ(s.row_utf8(2), "   12");
  EXPECT_EQ(s.row_utf8(3), "     3");
  s.write("\r\nline");
  EXPECT_EQ(s.row_utf8(4), "line");
  EXPECT_FALSE(s.take_bell());
  s.write("\x07");
  EXPECT_EQ(s.where_x(), 5);  // the bell writes nothing
  EXPECT_TRUE(s.take_bell());
  EXPECT_FALSE(s.take_bell());
}

TEST(TextScreen, WindowsClipWrapAndScroll) {
  TextScreen s(25);
  s.goto_xy(1, 5);
  s.write("outside-left");
  s.window(10, 5, 14, 7);  // 5 columns, 3 rows
  EXPECT_EQ(s.where_x(), 1);
  s.write("abcdefghij");  // wraps at column 14
  EXPECT_EQ(codes(s, 5, 10, 14), "abcde");
  EXPECT_EQ(codes(s, 6, 10, 14), "fghij");
  EXPECT_EQ(s.row_utf8(5), "outside-labcde");
  s.write("klmnopq");  // fills row 7, then scrolls the window up
  EXPECT_EQ(codes(s, 5, 10, 14), "fghij");
  EXPECT_EQ(codes(s, 6, 10, 14), "klmno");
  EXPECT_EQ(codes(s, 7, 10, 14), "pq   ");
  EXPECT_EQ(codes(s, 5, 1, 9), "outside-l");  // left of the window untouched
  // goto_xy is relative to the window and ignored outside it.
  s.goto_xy(2, 3);
  s.write("Z");
  EXPECT_EQ(s.at(11, 7).ch, 'Z');
  s.goto_xy(6, 1);
  EXPECT_EQ(s.where_x(), 3);
  EXPECT_EQ(s.where_y(), 3);
}

TEST(TextScreen, FillingTheBottomRightCellDoesNotScroll) {
  TextScreen s(25);
  s.goto_xy(1, 24);
  s.write("row24");
  s.goto_xy(69, 25);
  s.write("DESIGNNAME12");  // columns 69-80
  EXPECT_EQ(s.row_utf8(24), "row24");
  EXPECT_EQ(codes(s, 25, 69, 80), "DESIGNNAME12");
  // The next character wraps below the last row and scrolls.
  s.write("!");
  EXPECT_EQ(s.row_utf8(23), "row24");
  EXPECT_EQ(s.row_utf8(25), "!");
}

TEST(TextScreen, ClearWindowAndClearToEndOfRow) {
  TextScreen s(25);
  for (int r = 1; r <= 4; ++r) {
    s.goto_xy(1, r);
    s.write("0123456789");
  }
  s.set_colours({White, Red});
  s.window(3, 2, 6, 3);
  s.clear_window();
  EXPECT_EQ(s.row_utf8(2), "01    6789");
  EXPECT_EQ(s.row_utf8(3), "01    6789");
  EXPECT_EQ(s.at(3, 2), (Cell{' ', White, Red}));
  EXPECT_EQ(s.at(7, 2).bg, Black);
  s.full_window();
  s.goto_xy(5, 4);
  s.clear_eol();
  EXPECT_EQ(s.row_utf8(4), "0123");
  EXPECT_EQ(s.at(80, 4).bg, Red);
  EXPECT_EQ(s.where_x(), 5);
  // An invalid window is ignored.
  s.window(0, 1, 80, 25);
  s.window(10, 5, 9, 6);
  s.window(1, 1, 81, 25);
  EXPECT_EQ(s.window_x1(), 1);
  EXPECT_EQ(s.window_x2(), 80);
  EXPECT_EQ(s.window_y2(), 25);
}

TEST(TextScreen, AtOutsideTheScreenIsABlank) {
  TextScreen s(25);
  EXPECT_EQ(s.at(0, 1).ch, ' ');
  EXPECT_EQ(s.at(81, 1).ch, ' ');
  EXPECT_EQ(s.at(1, 26).ch, ' ');
  EXPECT_EQ(s.row_utf8(0), "");
}

TEST(Cp437, UnicodeOfFrameBlockAndOtherCharacters) {
  struct Case {
    int code;
    char32_t u;
  };
  const Case cases[] = {
      {201, U'\u2554'}, {205, U'\u2550'}, {187, U'\u2557'}, {186, U'\u2551'}, {200, U'\u255A'},
      {188, U'\u255D'}, {219, U'\u2588'}, {220, U'\u2584'}, {223, U'\u2580'}, {'A', U'A'},
      {' ', U' '},      {'~', U'~'},      {127, U'\u2302'}, {128, U'\u00C7'}, {129, U'\u00FC'},
      {155, U'\u00A2'}, {156, U'\u00A3'}, {176, U'\u2591'}, {179, U'\u2502'}, {196, U'\u2500'},
      {218, U'\u250C'}, {224, U'\u03B1'}, {227, U'\u03C0'}, {230, U'\u00B5'}, {234, U'\u03A9'},
      {241, U'\u00B1'}, {248, U'\u00B0'}, {253, U'\u00B2'}, {254, U'\u25A0'}, {255, U'\u00A0'},
      {1, U'\u263A'},   {3, U'\u2665'},   {16, U'\u25BA'},  {24, U'\u2191'},  {31, U'\u25BC'},
      {0, U' '},
  };
  for (const auto& c : cases)
    EXPECT_EQ(static_cast<std::uint32_t>(cp437_to_unicode(static_cast<std::uint8_t>(c.code))),
              static_cast<std::uint32_t>(c.u))
        << c.code;
  // No two codes from 1 to 254 share a character.
  for (int a = 1; a < 255; ++a)
    for (int b = a + 1; b < 255; ++b)
      ASSERT_NE(cp437_to_unicode(a), cp437_to_unicode(b)) << a << " " << b;
}

TEST(Cp437, AsciiStandIns) {
  const std::pair<int, char> cases[] = {
      {201, '+'}, {187, '+'}, {200, '+'}, {188, '+'}, {205, '='}, {196, '-'},
      {186, '|'}, {179, '|'}, {219, '#'}, {220, '_'}, {223, '"'}, {197, '+'},
      {'A', 'A'}, {'~', '~'}, {130, 'e'}, {225, 'B'}, {255, ' '}, {0, ' '},
  };
  for (auto [code, ascii] : cases)
    EXPECT_EQ(cp437_to_ascii(static_cast<std::uint8_t>(code)), ascii) << code;
  for (int c = 0; c < 256; ++c) {
    char a = cp437_to_ascii(static_cast<std::uint8_t>(c));
    EXPECT_TRUE(a >= 32 && a < 127) << c;
  }
}

TEST(Cp437, RowAsUtf8) {
  TextScreen s(25);
  s.goto_xy(1, 1);
  s.write(
      "\xC9\xCD\xBB \xDB\xDC\xDF\xE6"
      "F   ");
  EXPECT_EQ(s.row_utf8(1), "\u2554\u2550\u2557 \u2588\u2584\u2580\u00B5F");
  std::string u;
  append_utf8(u, U'\U0001F600');
  EXPECT_EQ(u, "\xF0\x9F\x98\x80");
}

}  // namespace
}  // namespace av
