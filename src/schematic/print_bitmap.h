#pragma once
#include <array>
#include <cstdint>
#include <string_view>

#include "schematic/surface.h"

namespace av {

// The monochrome picture that the printer streams send: 640 x 480 pixels,
// one bit each, 80 bytes per row from the top row down. Pixel (x, y) is bit
// 0x80 >> (x % 8) of byte y * 80 + x / 8; 1 is ink. One pixel per unit of
// the schematic's coordinates; nothing outside the picture is drawn.
class PrintBitmap final : public Surface {
 public:
  static constexpr int kWidth = 640;
  static constexpr int kHeight = 480;
  static constexpr int kRowBytes = kWidth / 8;
  static constexpr int kBytes = kRowBytes * kHeight;  // 38400

  PrintBitmap() { clear(); }

  void clear() { bytes_.fill(0); }
  const std::array<std::uint8_t, kBytes>& bytes() const { return bytes_; }
  std::uint8_t byte(int row, int column) const { return bytes_[row * kRowBytes + column]; }
  bool pixel(int x, int y) const;
  void set_pixel(int x, int y);

  // A bitmap line, both end points included: vertical and horizontal lines
  // directly, every other line by stepping along its longer axis with
  // truncating division, anchored at (x1, y1).
  void line(int x1, int y1, int x2, int y2);
  // One text line with its top-left corner at (x, y), OR-ing the 8 x 8
  // patterns of the label font.
  void text(int x, int y, std::string_view s);

  // Surface
  void draw_line(int x1, int y1, int x2, int y2) override { line(x1, y1, x2, y2); }
  void draw_rect(int x1, int y1, int x2, int y2) override;
  void draw_arc(int, int, int, int, int) override {}  // the symbols add half circles
  void draw_circle(int, int, int) override {}
  void half_circle(int x, int y, HalfCircle which) override;
  void junction(int x, int y) override;
  void label(const Label& label) override;
  void prompt(std::string_view) override {}

  friend bool operator==(const PrintBitmap& a, const PrintBitmap& b) {
    return a.bytes_ == b.bytes_;
  }

 private:
  void horizontal(int x1, int x2, int y);
  void quarter(int x, int y, int sx, int sy);

  std::array<std::uint8_t, kBytes> bytes_;
};

}  // namespace av
