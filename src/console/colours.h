#pragma once
#include <array>
#include <cstdint>

#include "base/colour_pair.h"

namespace av {

// The screen elements that carry their own colours.
enum class Role : int {
  LimitList,
  InputList,
  ComponentList,
  Message,
  Status,
  PressAnyKey,
  TitleLogo,
  TypedValue,
  TextBox,
  Header,
  Help,
  DesignName,
  PopUp,
  FilePick,
  Count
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
