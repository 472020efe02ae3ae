#include "screens/logo.h"

namespace av {

namespace {

// The AMPERVALE mark: a bold "A" carrying one period of a sine wave across
// its legs, standing on a ground bar. Each text cell of the title screen
// shows two of these rows, so the 32 rows become 16 lines of the screen.
constexpr std::array<std::string_view, kLogoHeight> kArt = {
    "........................................", "..................####..................",
    ".................######.................", ".................######.................",
    "................########................", "................########................",
    "...............##########...............", "...............####..####...............",
    "..............#####..#####..............", "..............####....####..............",
    ".............#####....#####.............", ".............####......####.............",
    "............#####......#####............", "............####........####............",
    "............####........####............", "........#######..........####...........",
    "......##########.........####...........", "....##############.......#####..........",
    "..#####...##########......####..........", ".####....#####...####.....#####......##.",
    ".##......####......####....####....####.", "........#####.......#####..#####.#####..",
    "........####..........##############....", ".......#####............##########......",
    ".......####................######.......", "......#####..................#####......",
    "......####....................####......", ".....#####....................#####.....",
    ".....####......................####.....", ".....####......................####.....",
    "........................................", ".######################################.",
};

constexpr bool art_is_well_formed() {
  for (std::string_view line : kArt) {
    if (line.size() != kLogoWidth) return false;
    for (char c : line)
      if (c != '#' && c != '.') return false;
  }
  return true;
}
static_assert(art_is_well_formed(), "every logo row is 40 pixels of '#' or '.'");

// Eight pixels of one art row, leftmost in the most significant bit.
constexpr std::uint8_t pack_byte(std::string_view line, int first_pixel) {
  std::uint8_t b = 0;
  for (int i = 0; i < 8; ++i)
    if (line[first_pixel + i] == '#') b = static_cast<std::uint8_t>(b | (0x80 >> i));
  return b;
}

constexpr LogoBitmap pack_logo() {
  LogoBitmap bitmap{};
  for (int r = 0; r < kLogoHeight / 2; ++r) {
    for (int i = 0; i < 5; ++i) {
      bitmap[r][i] = pack_byte(kArt[2 * r], 8 * i);
      bitmap[r][5 + i] = pack_byte(kArt[2 * r + 1], 8 * i);
    }
  }
  return bitmap;
}

constexpr LogoBitmap kLogo = pack_logo();

}  // namespace

const std::array<std::string_view, kLogoHeight>& logo_art() { return kArt; }

const LogoBitmap& title_logo() { return kLogo; }

std::uint8_t half_block(bool upper, bool lower) {
  if (upper && lower) return 219;
  if (upper) return 223;
  if (lower) return 220;
  return ' ';
}

std::string logo_row_text(const LogoRow& row) {
  std::string text;
  text.reserve(kLogoWidth);
  for (int x = 0; x < kLogoWidth; ++x) {
    const std::uint8_t mask = static_cast<std::uint8_t>(0x80 >> (x % 8));
    const bool upper = (row[x / 8] & mask) != 0;
    const bool lower = (row[5 + x / 8] & mask) != 0;
    text += static_cast<char>(half_block(upper, lower));
  }
  return text;
}

}  // namespace av
