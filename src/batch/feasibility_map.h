#pragma once
// The feasibility map of a sweep over two inputs: one cell per point,
// coloured by the regulator chip chosen (or by classes of another figure,
// or by a figure on a continuous scale), refused points marked, with axes
// and a legend. The painting needs cairo and lives in a module of its own
// (ampervale-map.so) that is loaded when a map is first written, so the
// program starts without the graphics libraries.
#include <string>
#include <vector>

namespace av::batch {

struct FeasibilityMap {
  std::string title;
  std::string x_label, y_label;                 // "Vinmax (V)"
  std::vector<std::string> x_values, y_values;  // tick texts, in the order swept
  // cells[y * x_values.size() + x]: an index into the legend's entries
  // (`classes` when there are any, else `chips`), kRefused, kEmpty for a
  // point that was not designed, or kScaled for a point coloured by its
  // figure in `values` on the scale.
  std::vector<int> cells;
  std::vector<std::string> chips;  // legend entries, in order

  // A map coloured by something else than the regulator: the legend's
  // heading ("Regulator" when empty) and its entries, each with its colour
  // (red, green, blue from 0 to 1).
  std::string legend_title;
  struct Colour {
    double r = 0, g = 0, b = 0;
  };
  struct Class {
    std::string label;
    Colour colour;
  };
  std::vector<Class> classes;
  // The continuous scale of the kScaled cells: values[i] for cells[i], from
  // scale_low to scale_high, shown in the legend as a bar with its ends
  // and middle in `scale_unit` ("C").
  std::vector<double> values;
  double scale_low = 0, scale_high = 0;
  std::string scale_unit;
  // The scale's colours from its high end down: scale_low in the hot
  // colour, for a figure whose low values are the bad ones (the efficiency).
  bool scale_reversed = false;

  static constexpr int kRefused = -1;
  static constexpr int kEmpty = -2;
  static constexpr int kScaled = -3;
};

// The module's entry point, by this name, for this version of the map.
inline constexpr int kMapModuleVersion = 3;
inline constexpr const char* kMapModuleEntry = "ampervale_map_module";
inline constexpr const char* kMapModuleFile = "ampervale-map.so";
struct MapModule {
  // Writes a .png or .svg file (by the ending); false with the reason.
  bool (*write)(const FeasibilityMap& map, const std::string& path, std::string& error);
};
using MapModuleEntry = const MapModule* (*)(int version);

// Writes the map through the module, found next to the program or in the
// installed library directory. False with the reason when it cannot.
bool write_feasibility_map(const FeasibilityMap& map, const std::string& path, std::string& error);

}  // namespace av::batch
