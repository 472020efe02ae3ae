#include "display/text_picture.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <numbers>

#include "console/screen.h"

namespace av {

namespace {
// The braille bit of the dot at (column 0..1, row 0..3) within a cell.
constexpr std::uint8_t kBrailleBit[4][2] = {{0x01, 0x08}, {0x02, 0x10}, {0x04, 0x20}, {0x40, 0x80}};
}  // namespace

TextPicture::TextPicture(int columns, int rows)
    : columns_(std::max(columns, 1)),
      rows_(std::max(rows, 2)),
      dots_wide_(2 * columns_),
      dots_high_(4 * (rows_ - 1)),
      dots_(static_cast<std::size_t>(columns_ * rows_), 0),
      text_(static_cast<std::size_t>(columns_ * rows_), 0) {}

char32_t TextPicture::at(int col, int row) const {
  const std::size_t i = index(col, row);
  if (text_[i]) return static_cast<unsigned char>(text_[i]);
  if (dots_[i]) return 0x2800 + dots_[i];
  return 0;
}

std::string TextPicture::row_text(int row, bool ascii) const {
  std::string out;
  for (int col = 1; col <= columns_; ++col) {
    const char32_t c = at(col, row);
    if (c == 0)
      out += ' ';
    else if (c < 128)
      out += static_cast<char>(c);
    else if (ascii)
      out += '.';
    else
      append_utf8(out, c);
  }
  while (!out.empty() && out.back() == ' ') out.pop_back();
  return out;
}

int TextPicture::dot_x(double x) const {
  return static_cast<int>(std::floor(x * dots_wide_ / 640.0));
}
int TextPicture::dot_y(double y) const {
  return static_cast<int>(std::floor(y * dots_high_ / 480.0));
}

void TextPicture::dot(int dx, int dy) {
  if (dx < 0 || dy < 0 || dx >= dots_wide_ || dy >= dots_high_) return;
  dots_[index(dx / 2 + 1, dy / 4 + 1)] |= kBrailleBit[dy % 4][dx % 2];
}

void TextPicture::dot_line(int x0, int y0, int x1, int y1) {
  const int dx = std::abs(x1 - x0), dy = -std::abs(y1 - y0);
  const int sx = x0 < x1 ? 1 : -1, sy = y0 < y1 ? 1 : -1;
  int err = dx + dy;
  for (;;) {
    dot(x0, y0);
    if (x0 == x1 && y0 == y1) return;
    const int e2 = 2 * err;
    if (e2 >= dy) err += dy, x0 += sx;
    if (e2 <= dx) err += dx, y0 += sy;
  }
}

void TextPicture::draw_line(int x1, int y1, int x2, int y2) {
  dot_line(dot_x(x1), dot_y(y1), dot_x(x2), dot_y(y2));
}

void TextPicture::draw_rect(int x1, int y1, int x2, int y2) {
  draw_line(x1, y1, x2, y1);
  draw_line(x2, y1, x2, y2);
  draw_line(x2, y2, x1, y2);
  draw_line(x1, y2, x1, y1);
}

void TextPicture::draw_arc(int x, int y, int start, int end, int r) {
  if (end <= start) end += 360;
  int px = 0, py = 0;
  for (int a = start; a <= end; a += 15) {
    const double rad = std::min(a, end) * std::numbers::pi / 180;
    const int nx = dot_x(x + r * std::cos(rad)), ny = dot_y(y - r * std::sin(rad));
    if (a == start)
      dot(nx, ny);
    else
      dot_line(px, py, nx, ny);
    px = nx, py = ny;
  }
}

// A small cross of dots: a single dot would vanish in the line it sits on.
void TextPicture::junction(int x, int y) {
  const int dx = dot_x(x), dy = dot_y(y);
  dot(dx, dy);
  dot(dx - 1, dy);
  dot(dx + 1, dy);
  dot(dx, dy - 1);
  dot(dx, dy + 1);
}

void TextPicture::put_text(int col, int row, std::string_view s) {
  if (row < 1 || row > rows_) return;
  for (char ch : s) {
    if (col >= 1 && col <= columns_ && ch != ' ') text_[index(col, row)] = ch;
    ++col;
  }
}

// A label's first line goes on the row that holds the middle of its
// characters; the picture has fewer rows than a label has text lines of
// 8 units, so every further line takes the next row.
void TextPicture::label(const Label& l) {
  int previous_row = 0;
  for (const LabelLine& line : l.lines) {
    const int left = l.centred ? l.x - 4 * static_cast<int>(line.text.size()) : l.x;
    const int middle = l.y + line.dy + 4;
    int row = 1 + static_cast<int>(std::floor(middle * (rows_ - 1) / 480.0));
    row = std::max(row, previous_row + 1);
    previous_row = row;
    if (row > rows_ - 1) continue;
    const int col = 1 + static_cast<int>(std::floor(left * columns_ / 640.0));
    put_text(col, row, line.text);
  }
}

void TextPicture::prompt(std::string_view text) {
  const int col = 1 + (columns_ - static_cast<int>(text.size())) / 2;
  put_text(col, rows_, text);
}

}  // namespace av
