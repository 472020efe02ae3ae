#pragma once
// The command lines of `ampervale design`, `ampervale sweep` and
// `ampervale explore`.
#include <functional>
#include <string>
#include <vector>

#include "batch/explore.h"
#include "batch/request.h"
#include "report/report_settings.h"
#include "review/review_settings.h"
#include "spice/sim/simulator.h"

namespace av::batch {

enum class OutputFormat { Text, Json };

struct DesignCommand {
  DesignRequest request;
  OutputFormat format = OutputFormat::Text;
  std::string save;                   // NAME: write NAME.SAV and NAME.LST
  std::string schematic_out;          // a picture file of the schematic
  report::ReportSettings report;      // --report-out and the tolerance analysis's options
  std::string spice_out;              // the design as a SPICE netlist (.cir)
  bool simulate = false;              // simulate it with ngspice
  spice::TransientChoice transients;  // the transient responses the simulation runs
  std::string waves_out;              // the simulated waveforms (.png or .svg)
  std::string printer;                // the printer target (--printer, else AMPERVALE_PRINTER)
  bool print_part_list = false;
  char print_schematic = 0;  // 'E' (Epson) or 'L' (HP laser) when asked
  ReviewSettings review;     // the design review's thresholds (--review-*)
  bool help = false;
};

// One swept input: its name in the CSV and on the map, its unit, its values
// as typed, and how a value goes into a request.
struct Axis {
  std::string name;
  std::string unit;
  std::vector<std::string> values;
  std::function<void(DesignRequest&, const std::string&)> apply;
};

// What the feasibility map's cells are coloured by (--map-by).
enum class MapColouring {
  Chip,    // the regulator chip chosen
  Margin,  // the lowest phase margin over the loop's corners
  Tj,      // the junction temperature of the thermal check
  Review,  // the design review's worst severity
  // The full-load efficiency, the lower of Vinmin's and Vinmax's
  Efficiency,
};

struct SweepCommand {
  DesignRequest base;      // every input at its first value
  std::vector<Axis> axes;  // the inputs with more than one value, in command-line order
  std::string out;         // the CSV file; empty: standard output
  std::string map_out;     // the feasibility map (.png or .svg)
  MapColouring map_by = MapColouring::Chip;
  int jobs = 0;           // 0: one per processor
  ReviewSettings review;  // the design review's thresholds (--review-*)
  bool help = false;
};

// False, with the option and the reason in `error`, when the command line
// (the words after "design" or "sweep") is not understood.
bool parse_design_command(const std::vector<std::string>& args, DesignCommand& command,
                          std::string& error);
bool parse_sweep_command(const std::vector<std::string>& args, SweepCommand& command,
                         std::string& error);

// The requirement of `ampervale explore`; a choice of the design (the
// topology, the inductor, ...) is refused.
bool parse_explore_command(const std::vector<std::string>& args, ExploreCommand& command,
                           std::string& error);

std::string design_usage();
std::string explore_usage();
std::string sweep_usage();

}  // namespace av::batch
