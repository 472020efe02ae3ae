#include "main/options.h"

#include <cstdlib>
#include <string_view>

#include "review/review_settings.h"

namespace av {

namespace {

bool parse_rows(std::string_view text, int& rows) {
  if (text.empty() || text.size() > 4) return false;
  int n = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return false;
    n = n * 10 + (c - '0');
  }
  if (n < 1) return false;
  rows = n;
  return true;
}

bool parse_graphics(std::string_view text, GraphicsMode& mode) {
  if (text == "auto")
    mode = GraphicsMode::Auto;
  else if (text == "window")
    mode = GraphicsMode::Window;
  else if (text == "kitty")
    mode = GraphicsMode::Kitty;
  else if (text == "iterm2")
    mode = GraphicsMode::Iterm2;
  else if (text == "sixel")
    mode = GraphicsMode::Sixel;
  else if (text == "text")
    mode = GraphicsMode::Text;
  else if (text == "none")
    mode = GraphicsMode::None;
  else
    return false;
  return true;
}

}  // namespace

std::string usage_text() {
  return "Usage: ampervale [OPTION]...\n"
         "Designs DC/DC switching power supplies (boost, flyback, buck, buck-boost)\n"
         "around the Kestrel family of switching regulators, full-screen in a\n"
         "terminal of at least 80 columns and 25 rows.\n"
         "\n"
         "Options:\n"
         "  --keys FILE           take the keys from FILE and draw nothing (scripted run)\n"
         "  --screen-log FILE     with --keys: write the screen to FILE at every key read\n"
         "  --rows N              with --keys: screen height (default 25)\n"
         "  --printer TARGET      where printouts go: a file or device (appended to),\n"
         "                        or |COMMAND (default: AMPERVALE_PRINTER, else lp -o raw)\n"
         "  --graphics MODE       how schematics are shown: auto, window, kitty, iterm2,\n"
         "                        sixel, text (symbols and labels), none\n"
         "  --schematic-out FILE  also draw each schematic into FILE (.png .svg .pdf .pbm)\n"
         "  --spice-out FILE      write each finished design as a SPICE netlist (ngspice\n"
         "                        reads it)\n"
         "  --simulate            simulate each design with ngspice after its stability\n"
         "                        result: output, ripple, peak current and duty cycle at\n"
         "                        Vinmin and Vinmax, and the loop, beside the program's;\n"
         "                        then the transient responses\n"
         "  --transients LIST     the transient responses simulated: load, line, startup\n"
         "                        (comma-separated, default all; none; implies --simulate)\n"
         "  --waves-out FILE      the simulated waveforms as .png or .svg (implies\n"
         "                        --simulate)\n"
         "  --help                show this text and end\n"
         "  --version             show the version and end\n"
         "\n" +
         report::report_usage() + "\n" + review_usage() +
         "\n"
         "Catalogues, readme.doc, highvolt.doc and the parts database (parts/) are read\n"
         "from the current directory, else from AMPERVALE_DATA, else from the program's\n"
         "data directory; designs (.SAV) and part lists (.LST) are written to the current\n"
         "directory.\n";
}

bool parse_options(int argc, const char* const* argv, Options& options, std::string& error) {
  if (const char* env = std::getenv("AMPERVALE_PRINTER")) options.printer = env;
  bool rows_given = false;
  for (int i = 1; i < argc; ++i) {
    std::string_view arg = argv[i];
    std::string_view value;
    bool has_value = false;
    // Both "--name VALUE" and "--name=VALUE".
    if (arg.rfind("--", 0) == 0) {
      if (auto eq = arg.find('='); eq != std::string_view::npos) {
        value = arg.substr(eq + 1);
        arg = arg.substr(0, eq);
        has_value = true;
      }
    }
    auto take = [&](std::string_view& out) {
      if (has_value) {
        out = value;
        return true;
      }
      if (i + 1 >= argc) {
        error = "option " + std::string(arg) + " needs a value";
        return false;
      }
      out = argv[++i];
      return true;
    };
    auto no_value = [&] {
      if (has_value) error = "option " + std::string(arg) + " takes no value";
      return !has_value;
    };
    std::string_view v;
    // A file name, which may not be empty.
    auto take_file = [&](std::string& out) {
      if (!take(v)) return false;
      if (v.empty()) {
        error = std::string(arg) + " needs a file name";
        return false;
      }
      out = v;
      return true;
    };
    if (arg == "--help" || arg == "-h") {
      if (!no_value()) return false;
      options.help = true;
    } else if (arg == "--version") {
      if (!no_value()) return false;
      options.version = true;
    } else if (arg == "--keys") {
      if (!take_file(options.keys_file)) return false;
    } else if (arg == "--screen-log") {
      if (!take_file(options.screen_log)) return false;
    } else if (arg == "--rows") {
      if (!take(v)) return false;
      if (!parse_rows(v, options.rows)) {
        error = "--rows needs a whole number of rows from 1 to 9999, not '" + std::string(v) + "'";
        return false;
      }
      rows_given = true;
    } else if (arg == "--printer") {
      if (!take(v)) return false;
      options.printer = v;
    } else if (arg == "--graphics") {
      if (!take(v)) return false;
      if (!parse_graphics(v, options.schematic.graphics)) {
        error = "--graphics takes auto, window, kitty, iterm2, sixel, text or none, not '" +
                std::string(v) + "'";
        return false;
      }
    } else if (arg == "--schematic-out") {
      if (!take(v)) return false;
      options.schematic.out_file = v;
    } else if (arg == "--spice-out") {
      if (!take_file(options.spice_out)) return false;
    } else if (arg == "--simulate") {
      if (!no_value()) return false;
      options.simulate = true;
    } else if (arg == "--transients") {
      if (!take(v)) return false;
      std::string why;
      if (!spice::parse_transients(std::string(v), options.transients, why)) {
        error = "--transients: " + why;
        return false;
      }
      options.simulate = true;
    } else if (arg == "--waves-out") {
      if (!take_file(options.waves_out)) return false;
      if (!options.waves_out.ends_with(".png") && !options.waves_out.ends_with(".svg")) {
        error = "--waves-out needs a .png or .svg file name, not '" + options.waves_out + "'";
        return false;
      }
      options.simulate = true;
    } else if (report::is_report_option(arg)) {
      if (!take(v)) return false;
      std::string why;
      if (!report::apply_report_option(arg, std::string(v), options.report, why)) {
        error = std::string(arg) + " " + why;
        return false;
      }
    } else if (is_review_option(arg)) {
      if (!take(v)) return false;
      std::string why;
      if (!apply_review_option(arg, std::string(v), options.review, why)) {
        error = std::string(arg) + " " + why;
        return false;
      }
    } else {
      error = "unknown option '" + std::string(argv[i]) + "'";
      return false;
    }
  }
  // The terminal decides its own height, and only a scripted run has
  // snapshots to log.
  if (options.keys_file.empty() && (rows_given || !options.screen_log.empty())) {
    error = std::string(rows_given ? "--rows" : "--screen-log") + " goes with --keys FILE";
    return false;
  }
  return check_review_settings(options.review, error);
}

}  // namespace av
