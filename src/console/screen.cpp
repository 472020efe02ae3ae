#include "console/screen.h"

#include <algorithm>

namespace av {

TextScreen::TextScreen(int rows, int columns)
    : rows_(std::max(rows, 1)),
      columns_(std::max(columns, 1)),
      cells_(static_cast<std::size_t>(rows_) * columns_),
      wx2_(columns_),
      wy2_(rows_) {}

void TextScreen::window(int x1, int y1, int x2, int y2) {
  if (x1 < 1 || y1 < 1 || x2 > columns_ || y2 > rows_ || x1 > x2 || y1 > y2) return;
  wx1_ = x1, wy1_ = y1, wx2_ = x2, wy2_ = y2;
  cx_ = 1, cy_ = 1;
}

void TextScreen::full_window() { window(1, 1, columns_, rows_); }

Cell& TextScreen::cell(int col, int row) {
  return cells_[static_cast<std::size_t>(row - 1) * columns_ + (col - 1)];
}

const Cell& TextScreen::at(int col, int row) const {
  static const Cell outside{};
  if (col < 1 || col > columns_ || row < 1 || row > rows_) return outside;
  return cells_[static_cast<std::size_t>(row - 1) * columns_ + (col - 1)];
}

void TextScreen::clear_window() {
  for (int r = wy1_; r <= wy2_; ++r)
    for (int c = wx1_; c <= wx2_; ++c) cell(c, r) = Cell{' ', fg_, bg_};
  cx_ = 1, cy_ = 1;
}

void TextScreen::clear_eol() {
  int width = wx2_ - wx1_ + 1;
  int row = wy1_ + cy_ - 1;
  for (int x = cx_; x <= width; ++x) cell(wx1_ + x - 1, row) = Cell{' ', fg_, bg_};
}

void TextScreen::goto_xy(int x, int y) {
  if (x < 1 || y < 1 || x > wx2_ - wx1_ + 1 || y > wy2_ - wy1_ + 1) return;
  cx_ = x, cy_ = y;
}

// The cursor moves to the next row of the window; below its last row the
// window's contents move up one row and the last row is blanked.
void TextScreen::newline() {
  if (cy_ < wy2_ - wy1_ + 1) {
    ++cy_;
    return;
  }
  for (int r = wy1_; r < wy2_; ++r)
    for (int c = wx1_; c <= wx2_; ++c) cell(c, r) = cell(c, r + 1);
  for (int c = wx1_; c <= wx2_; ++c) cell(c, wy2_) = Cell{' ', fg_, bg_};
}

void TextScreen::write_char(std::uint8_t ch) {
  const int width = wx2_ - wx1_ + 1;
  switch (ch) {
    case 13:
      cx_ = 1;
      return;
    case 10:
      // A line feed keeps the column (CR LF starts the next line).
      if (cx_ > width) cx_ = width;
      newline();
      return;
    case 7:
      bell_ = true;
      return;
    default:
      break;
  }
  // The wrap is taken only when a character is written beyond the right
  // edge, so filling the window's bottom-right cell (the design name on the
  // status line) does not scroll the window.
  if (cx_ > width) {
    cx_ = 1;
    newline();
  }
  cell(wx1_ + cx_ - 1, wy1_ + cy_ - 1) = Cell{ch, fg_, bg_};
  ++cx_;
}

void TextScreen::write(std::string_view text) {
  for (char c : text) write_char(static_cast<std::uint8_t>(c));
}

void TextScreen::write_field(std::string_view text, int width) {
  write_blanks(width - static_cast<int>(text.size()));
  write(text);
}

void TextScreen::write_blanks(int n) {
  for (int i = 0; i < n; ++i) write_char(' ');
}

std::string TextScreen::row_utf8(int row) const {
  std::string out;
  if (row < 1 || row > rows_) return out;
  int last = columns_;
  while (last >= 1 && cp437_to_unicode(at(last, row).ch) == U' ') --last;
  for (int c = 1; c <= last; ++c) append_utf8(out, cp437_to_unicode(at(c, row).ch));
  return out;
}

bool TextScreen::take_bell() {
  bool rang = bell_;
  bell_ = false;
  return rang;
}

namespace {

// Code page 437 as it appears on the screen: 0 and 255 blank, 1-31 and 127
// the glyphs of the display adapter, 128-255 letters, box and block
// characters and mathematical signs.
// clang-format off
constexpr char16_t kCp437[256] = {
    // 0x00
    u' ', u'\u263A', u'\u263B', u'\u2665', u'\u2666', u'\u2663', u'\u2660', u'\u2022',
    u'\u25D8', u'\u25CB', u'\u25D9', u'\u2642', u'\u2640', u'\u266A', u'\u266B', u'\u263C',
    // 0x10
    u'\u25BA', u'\u25C4', u'\u2195', u'\u203C', u'\u00B6', u'\u00A7', u'\u25AC', u'\u21A8',
    u'\u2191', u'\u2193', u'\u2192', u'\u2190', u'\u221F', u'\u2194', u'\u25B2', u'\u25BC',
    // 0x20 - 0x7E are ASCII; filled below
    u' ', u'!', u'"', u'#', u'$', u'%', u'&', u'\'', u'(', u')', u'*', u'+', u',', u'-', u'.', u'/',
    u'0', u'1', u'2', u'3', u'4', u'5', u'6', u'7', u'8', u'9', u':', u';', u'<', u'=', u'>', u'?',
    u'@', u'A', u'B', u'C', u'D', u'E', u'F', u'G', u'H', u'I', u'J', u'K', u'L', u'M', u'N', u'O',
    u'P', u'Q', u'R', u'S', u'T', u'U', u'V', u'W', u'X', u'Y', u'Z', u'[', u'\\', u']', u'^', u'_',
    u'`', u'a', u'b', u'c', u'd', u'e', u'f', u'g', u'h', u'i', u'j', u'k', u'l', u'm', u'n', u'o',
    u'p', u'q', u'r', u's', u't', u'u', u'v', u'w', u'x', u'y', u'z', u'{', u'|', u'}', u'~',
    u'\u2302',
    // 0x80
    u'\u00C7', u'\u00FC', u'\u00E9', u'\u00E2', u'\u00E4', u'\u00E0', u'\u00E5', u'\u00E7',
    u'\u00EA', u'\u00EB', u'\u00E8', u'\u00EF', u'\u00EE', u'\u00EC', u'\u00C4', u'\u00C5',
    // 0x90
    u'\u00C9', u'\u00E6', u'\u00C6', u'\u00F4', u'\u00F6', u'\u00F2', u'\u00FB', u'\u00F9',
    u'\u00FF', u'\u00D6', u'\u00DC', u'\u00A2', u'\u00A3', u'\u00A5', u'\u20A7', u'\u0192',
    // 0xA0
    u'\u00E1', u'\u00ED', u'\u00F3', u'\u00FA', u'\u00F1', u'\u00D1', u'\u00AA', u'\u00BA',
    u'\u00BF', u'\u2310', u'\u00AC', u'\u00BD', u'\u00BC', u'\u00A1', u'\u00AB', u'\u00BB',
    // 0xB0
    u'\u2591', u'\u2592', u'\u2593', u'\u2502', u'\u2524', u'\u2561', u'\u2562', u'\u2556',
    u'\u2555', u'\u2563', u'\u2551', u'\u2557', u'\u255D', u'\u255C', u'\u255B', u'\u2510',
    // 0xC0
    u'\u2514', u'\u2534', u'\u252C', u'\u251C', u'\u2500', u'\u253C', u'\u255E', u'\u255F',
    u'\u255A', u'\u2554', u'\u2569', u'\u2566', u'\u2560', u'\u2550', u'\u256C', u'\u2567',
    // 0xD0
    u'\u2568', u'\u2564', u'\u2565', u'\u2559', u'\u2558', u'\u2552', u'\u2553', u'\u256B',
    u'\u256A', u'\u2518', u'\u250C', u'\u2588', u'\u2584', u'\u258C', u'\u2590', u'\u2580',
    // 0xE0
    u'\u03B1', u'\u00DF', u'\u0393', u'\u03C0', u'\u03A3', u'\u03C3', u'\u00B5', u'\u03C4',
    u'\u03A6', u'\u0398', u'\u03A9', u'\u03B4', u'\u221E', u'\u03C6', u'\u03B5', u'\u2229',
    // 0xF0
    u'\u2261', u'\u00B1', u'\u2265', u'\u2264', u'\u2320', u'\u2321', u'\u00F7', u'\u2248',
    u'\u00B0', u'\u2219', u'\u00B7', u'\u221A', u'\u207F', u'\u00B2', u'\u25A0', u'\u00A0',
};

// Plain-ASCII stand-ins for 128-255 (and for the glyphs below 32).
constexpr char kAsciiHigh[129] =
    "CueaaaaceeeiiiAA"   // 0x80
    "EaAooouuyOUcLYPf"   // 0x90
    "aiounNao?--24!<>"   // 0xA0
    ".:#|++++++|+++++"   // 0xB0
    "++++-++++++++=++"   // 0xC0 (0xC4 single, 0xCD double horizontal)
    "+++++++++++#_||\""  // 0xD0
    "aBgpSsutPTOd8fen"   // 0xE0
    "=+><()/~o..vn2# ";  // 0xF0
constexpr char kAsciiLow[33] = " @@****o#o#mf***" "><|!PS-|^v><L-^v";
// clang-format on

}  // namespace

char32_t cp437_to_unicode(std::uint8_t ch) { return kCp437[ch]; }

char cp437_to_ascii(std::uint8_t ch) {
  if (ch >= 32 && ch < 127) return static_cast<char>(ch);
  if (ch == 127) return '^';
  if (ch < 32) return kAsciiLow[ch];
  return kAsciiHigh[ch - 128];
}

void append_utf8(std::string& out, char32_t c) {
  if (c < 0x80) {
    out += static_cast<char>(c);
  } else if (c < 0x800) {
    out += static_cast<char>(0xC0 | (c >> 6));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    out += static_cast<char>(0xE0 | (c >> 12));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (c >> 18));
    out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  }
}

}  // namespace av
