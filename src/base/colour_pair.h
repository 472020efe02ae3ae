#pragma once
#include <cstdint>

namespace av {

// Colour numbers of the text screen: 16 text colours, 8 backgrounds.
// clang-format off
enum : std::uint8_t {
  Black = 0, Blue = 1, Green = 2, Cyan = 3, Red = 4, Magenta = 5, Brown = 6, LightGrey = 7,
  DarkGrey = 8, LightBlue = 9, LightGreen = 10, LightCyan = 11, LightRed = 12,
  LightMagenta = 13, Yellow = 14, White = 15
};
// clang-format on

// The text and background colour of a screen element. Parameter lists keep
// the pair of their column so every surface that draws them agrees.
struct ColourPair {
  std::uint8_t fg = LightGrey;
  std::uint8_t bg = Black;
  friend bool operator==(const ColourPair&, const ColourPair&) = default;
};

}  // namespace av
