#pragma once
#include <array>
#include <string>

namespace av {

// What a converter's show_schematic hands to its layout: the values of the
// drawing, in the layout's terms. The schematic layer (above the converters)
// draws it.
struct SchematicRequest {
  enum class Layout { Buck, BuckBoost, Boost, Flyback };
  Layout layout = Layout::Buck;
  double vinmin = 0, vinmax = 0, cin = 0, cin2 = 0, rc = 0, cc = 0, r1 = 0, r2 = 0;
  double rs = 0, cs = 0, lp = 0, l = 0;
  int outputs = 1;  // flyback: 1..3
  std::array<double, 3> cout{}, vout{}, ilmax{}, n{};
  std::array<bool, 3> fast_diode{};
  std::string chip_name;
  int package = 1;  // 0 K, 1 T, 2 N, 3 M
};

}  // namespace av
