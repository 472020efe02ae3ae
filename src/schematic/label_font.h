#pragma once
#include <array>
#include <cstdint>

namespace av {

// The 8 x 8 label font of the schematics: for each character code 0..127
// eight bytes, the top row first, bit 7 the leftmost pixel, 1 = ink. Codes
// from 128 up have no pattern and draw nothing.
extern const std::array<std::uint8_t, 1024> label_font;

// Row `row` (0 = top) of the pattern of character code `ch`; 0 for codes
// without a pattern.
inline std::uint8_t label_font_row(unsigned char ch, int row) {
  return ch < 128 ? label_font[ch * 8 + row] : 0;
}

}  // namespace av
