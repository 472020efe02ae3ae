#pragma once
// The plot of an exploration: the full-load efficiency of every candidate
// against the board area of its parts, one marker each coloured by its
// topology, the front of efficiency against area joined, the chosen one
// labelled. The painting needs cairo and lives in the map module
// (ampervale-map.so), loaded when a plot is first written.
#include <string>
#include <vector>

namespace av::batch {

struct ExplorePlot {
  std::string title;
  struct Point {
    double area_mm2 = 0;
    double efficiency_pct = 0;
    int series = 0;  // index into `series`
    bool pareto = false;
  };
  std::vector<Point> points;
  std::vector<std::string> series;  // the topologies' titles, in legend order
  int chosen = -1;                  // index into `points`; -1: none
  std::string chosen_label;         // "#1 Buck VR6610T-5"
};

inline constexpr int kPlotModuleVersion = 1;
inline constexpr const char* kPlotModuleEntry = "ampervale_explore_plot_module";
inline constexpr const char* kPlotModuleFile = "ampervale-map.so";
struct PlotModule {
  // Writes a .png or .svg file (by the ending); false with the reason.
  bool (*write)(const ExplorePlot& plot, const std::string& path, std::string& error);
};
using PlotModuleEntry = const PlotModule* (*)(int version);

// Writes the plot through the module; false with the reason when it cannot.
bool write_explore_plot(const ExplorePlot& plot, const std::string& path, std::string& error);

}  // namespace av::batch
