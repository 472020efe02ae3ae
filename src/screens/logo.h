#pragma once
#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace av {

// The title-screen logo: 40 x 32 pixels kept as 16 text rows of 10 bytes. In
// each row the first 5 bytes are the upper pixel row and the next 5 the lower
// one, the most significant bit being the leftmost pixel.
constexpr int kLogoWidth = 40;
constexpr int kLogoHeight = 32;
using LogoRow = std::array<std::uint8_t, 10>;
using LogoBitmap = std::array<LogoRow, kLogoHeight / 2>;

// The mark as it was drawn: one text per pixel row, '#' for ink, '.' for paper.
const std::array<std::string_view, kLogoHeight>& logo_art();

// The logo's bytes, packed from logo_art().
const LogoBitmap& title_logo();

// The character of a text cell that shows two pixels one above the other:
// a blank, the lower half block (220), the upper half block (223) or the full
// block (219).
std::uint8_t half_block(bool upper, bool lower);

// The 40 characters (code page 437) of one logo row.
std::string logo_row_text(const LogoRow& row);

}  // namespace av
