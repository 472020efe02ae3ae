#pragma once
#include <array>
#include <cstdint>

namespace av {

// Colour numbers of the text screen: 16 text colours, 8 backgrounds.
enum : std::uint8_t {
  Black = 0, Blue = 1, Green = 2, Cyan = 3, Red = 4, Magenta = 5, Brown = 6, LightGrey = 7,
  DarkGrey = 8, LightBlue = 9, LightGreen = 10, LightCyan = 11, LightRed = 12,
  LightMagenta = 13, Yellow = 14, White = 15
};

struct ColourPair {
  std::uint8_t fg = LightGrey;
  std::uint8_t bg = Black;
  friend bool operator==(const ColourPair&, const ColourPair&) = default;
};

// The screen elements that carry their own colours.
enum class Role : int {
  LimitList, InputList, ComponentList, Message, Status, PressAnyKey, TitleLogo,
  TypedValue, TextBox, Header, Help, DesignName, PopUp, FilePick, Count
};

// One colour pair per role, filled once at start-up from the colour or the
// monochrome scheme.
class ColourTable {
 public:
  static ColourTable colour();      // colour terminals
  static ColourTable monochrome();  // no colours, or NO_COLOR set
  ColourPair operator[](Role r) const { return pairs_[static_cast<int>(r)]; }

 private:
  std::array<ColourPair, static_cast<int>(Role::Count)> pairs_{};
};

}  // namespace av
