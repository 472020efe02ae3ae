#pragma once
#include <string>

#include "display/schematics.h"
#include "report/report_settings.h"
#include "review/review.h"
#include "spice/sim/simulator.h"

namespace av {

// What the command line asks for.
struct Options {
  std::string keys_file;   // --keys: run from a key file, with no terminal
  std::string screen_log;  // --screen-log: snapshots of a scripted run
  int rows = 25;           // --rows: screen height of a scripted run
  std::string printer;     // --printer, else AMPERVALE_PRINTER
  SchematicOptions schematic;
  report::ReportSettings report;      // --report-out and the tolerance analysis's options
  std::string spice_out;              // --spice-out: each finished design's netlist
  bool simulate = false;              // --simulate: ngspice's figures after the stability result
  spice::TransientChoice transients;  // --transients: the transient responses simulated
  std::string waves_out;              // --waves-out: the simulated waveforms (.png or .svg)
  ReviewSettings review;              // --review-*: the design review's thresholds
  bool help = false;
  bool version = false;
};

// Reads the command line (and AMPERVALE_PRINTER for the printer target).
// False, with a one-line reason in `error`, when it is not understood.
bool parse_options(int argc, const char* const* argv, Options& options, std::string& error);

// The --help text.
std::string usage_text();

}  // namespace av
