#include "schematic/print_bitmap.h"

#include <algorithm>
#include <cstdlib>

#include "schematic/label_font.h"

namespace av {

namespace {
bool inside(int x, int y) {
  return x >= 0 && x < PrintBitmap::kWidth && y >= 0 && y < PrintBitmap::kHeight;
}
}  // namespace

bool PrintBitmap::pixel(int x, int y) const {
  if (!inside(x, y)) return false;
  return (bytes_[y * kRowBytes + x / 8] & (0x80 >> (x % 8))) != 0;
}

void PrintBitmap::set_pixel(int x, int y) {
  if (!inside(x, y)) return;
  bytes_[y * kRowBytes + x / 8] |= static_cast<std::uint8_t>(0x80 >> (x % 8));
}

// A row of pixels, filled a byte at a time: the partial first byte, whole
// 0xFF bytes, the partial last byte.
void PrintBitmap::horizontal(int x1, int x2, int y) {
  if (x1 > x2) std::swap(x1, x2);
  if (y < 0 || y >= kHeight || x2 < 0 || x1 >= kWidth) return;
  x1 = std::max(x1, 0);
  x2 = std::min(x2, kWidth - 1);
  std::uint8_t* row = &bytes_[y * kRowBytes];
  const int first = x1 / 8, last = x2 / 8;
  const std::uint8_t head = static_cast<std::uint8_t>(0xFF >> (x1 % 8));
  const std::uint8_t tail = static_cast<std::uint8_t>(0xFF << (7 - x2 % 8));
  if (first == last) {
    row[first] |= head & tail;
    return;
  }
  row[first] |= head;
  for (int b = first + 1; b < last; ++b) row[b] = 0xFF;
  row[last] |= tail;
}

void PrintBitmap::line(int x1, int y1, int x2, int y2) {
  if (x1 == x2) {
    for (int y = std::min(y1, y2); y <= std::max(y1, y2); ++y) set_pixel(x1, y);
  } else if (y1 == y2) {
    horizontal(x1, x2, y1);
  } else if (std::abs(x2 - x1) < std::abs(y2 - y1)) {
    // Steep: one pixel per row. C++ division truncates toward zero, as the
    // picture's rule asks; the product stays far inside 32 bits.
    for (int y = std::min(y1, y2); y <= std::max(y1, y2); ++y)
      set_pixel(x1 + (y - y1) * (x2 - x1) / (y2 - y1), y);
  } else {
    for (int x = std::min(x1, x2); x <= std::max(x1, x2); ++x)
      set_pixel(x, y1 + (x - x1) * (y2 - y1) / (x2 - x1));
  }
}

void PrintBitmap::draw_rect(int x1, int y1, int x2, int y2) {
  line(x1, y1, x2, y1);
  line(x2, y1, x2, y2);
  line(x2, y2, x1, y2);
  line(x1, y2, x1, y1);
}

// One quarter of a radius-4 circle as three strokes; (sx, sy) = (1, -1) is
// the upper right quarter, the other signs mirror it.
void PrintBitmap::quarter(int x, int y, int sx, int sy) {
  line(x, y + 4 * sy, x + sx, y + 4 * sy);
  line(x + sx, y + 4 * sy, x + 4 * sx, y + sy);
  line(x + 4 * sx, y + sy, x + 4 * sx, y);
}

void PrintBitmap::half_circle(int x, int y, HalfCircle which) {
  switch (which) {
    case HalfCircle::Upper:
      quarter(x, y, -1, -1);
      quarter(x, y, 1, -1);
      break;
    case HalfCircle::Left:
      quarter(x, y, -1, -1);
      quarter(x, y, -1, 1);
      break;
    case HalfCircle::Right:
      quarter(x, y, 1, -1);
      quarter(x, y, 1, 1);
      break;
  }
}

// A filled dot five pixels across with its corners cut.
void PrintBitmap::junction(int x, int y) {
  horizontal(x - 1, x + 1, y - 2);
  for (int row = y - 1; row <= y + 1; ++row) horizontal(x - 2, x + 2, row);
  horizontal(x - 1, x + 1, y + 2);
}

void PrintBitmap::text(int x, int y, std::string_view s) {
  for (std::size_t n = 0; n < s.size(); ++n) {
    const int cx = x + 8 * static_cast<int>(n);
    if (cx >= kWidth) break;
    const unsigned char ch = static_cast<unsigned char>(s[n]);
    for (int row = 0; row < 8; ++row) {
      const std::uint8_t bits = label_font_row(ch, row);
      if (bits == 0) continue;
      for (int col = 0; col < 8; ++col)
        if (bits & (0x80 >> col)) set_pixel(cx + col, y + row);
    }
  }
}

void PrintBitmap::label(const Label& l) {
  for (const LabelLine& line : l.lines) {
    const int left = l.centred ? l.x - 4 * static_cast<int>(line.text.size()) : l.x;
    text(left, l.y + line.dy, line.text);
  }
}

}  // namespace av
