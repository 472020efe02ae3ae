#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "console/colours.h"

namespace av {

// One character cell: a code-page-437 character code and its colours.
struct Cell {
  std::uint8_t ch = ' ';
  std::uint8_t fg = LightGrey;
  std::uint8_t bg = Black;
  friend bool operator==(const Cell&, const Cell&) = default;
};

// The in-memory text screen: always 80 columns wide, `rows` high. Output goes
// to the current window; coordinates of goto_xy are 1-based and relative to
// that window, column first. Writing past the right edge of the window wraps
// to its next row; writing past its last row scrolls the window up by one.
// The wrap waits for the character that no longer fits, so filling the last
// cell of the window does not scroll it (the cursor then stands one column
// beyond the edge until the next character, CR or LF).
class TextScreen {
 public:
  explicit TextScreen(int rows, int columns = 80);

  int rows() const { return rows_; }
  int columns() const { return columns_; }

  // Restrict output to the rectangle (absolute, 1-based, inclusive); an
  // invalid rectangle is ignored. full_window() = (1, 1, columns, rows).
  void window(int x1, int y1, int x2, int y2);
  void full_window();
  int window_x1() const { return wx1_; }
  int window_y1() const { return wy1_; }
  int window_x2() const { return wx2_; }
  int window_y2() const { return wy2_; }

  void clear_window();  // current background, cursor to (1, 1)
  void clear_eol();     // from the cursor to the right edge of the window
  void goto_xy(int x, int y);
  int where_x() const { return cx_; }
  int where_y() const { return cy_; }

  void set_fg(int colour) { fg_ = static_cast<std::uint8_t>(colour & 15); }
  void set_bg(int colour) { bg_ = static_cast<std::uint8_t>(colour & 7); }
  void set_colours(ColourPair p) {
    set_fg(p.fg);
    set_bg(p.bg);
  }
  std::uint8_t fg() const { return fg_; }
  std::uint8_t bg() const { return bg_; }

  // Text is a sequence of CP437 codes. 13 returns to column 1, 10 moves to
  // the next row in the same column (scrolling at the bottom; CR LF starts a
  // new line), 7 rings the bell; every other code is written as a character.
  void write(std::string_view text);
  void write_char(std::uint8_t ch);
  // `text` right-justified in a field of `width` (written whole when longer).
  void write_field(std::string_view text, int width);
  void write_blanks(int n);

  void set_cursor_visible(bool visible) { cursor_visible_ = visible; }
  bool cursor_visible() const { return cursor_visible_; }

  // Absolute, 1-based.
  const Cell& at(int col, int row) const;
  // Row `row` as UTF-8 (CP437 translated), trailing blanks removed.
  std::string row_utf8(int row) const;

  // True once for every bell written since the last call.
  bool take_bell();

 private:
  void newline();
  Cell& cell(int col, int row);

  int rows_, columns_;
  std::vector<Cell> cells_;
  int wx1_ = 1, wy1_ = 1, wx2_, wy2_;
  int cx_ = 1, cy_ = 1;  // relative to the window
  std::uint8_t fg_ = LightGrey, bg_ = Black;
  bool cursor_visible_ = false;
  bool bell_ = false;
};

// The Unicode character of a CP437 code (box and block characters included).
char32_t cp437_to_unicode(std::uint8_t ch);
// Its plain-ASCII stand-in for terminals without UTF-8 ('+', '-', '|', '#'...).
char cp437_to_ascii(std::uint8_t ch);
void append_utf8(std::string& out, char32_t c);

}  // namespace av
