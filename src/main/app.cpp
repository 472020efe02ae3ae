#include "main/app.h"

#include <clocale>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "catalogue/catalogue.h"
#include "catalogue/part_data.h"
#include "console/console.h"
#include "console/console_engineer.h"
#include "console/key_script.h"
#include "console/scripted_backend.h"
#include "console/terminal_backend.h"
#include "display/schematics.h"
#include "main/main_loop.h"
#include "main/options.h"
#include "pictures/picture_module.h"
#include "screens/screens.h"

namespace av {

namespace {

bool no_color_asked() {
  const char* v = std::getenv("NO_COLOR");
  return v != nullptr && *v != '\0';
}

}  // namespace

int run_app(int argc, char** argv, const char* version) {
  // The terminal's character set comes from the environment; numbers are
  // written and read with a decimal point whatever it says, on the screen as
  // in every file, netlist and printout.
  std::setlocale(LC_ALL, "");
  std::setlocale(LC_NUMERIC, "C");

  Options options;
  std::string error;
  if (!parse_options(argc, argv, options, error)) {
    std::fprintf(stderr, "ampervale: %s\n", error.c_str());
    std::fputs("Try 'ampervale --help' for more information.\n", stderr);
    return 2;
  }
  if (options.help) {
    std::fputs(usage_text().c_str(), stdout);
    return 0;
  }
  if (options.version) {
    std::printf("ampervale %s\n", version);
    return 0;
  }

  // The key file is read whole before anything starts, so a faulty one is
  // refused without a screen ever appearing.
  const bool scripted = !options.keys_file.empty();
  std::vector<int> keys;
  if (scripted && !load_key_script(options.keys_file, keys, error)) {
    std::fprintf(stderr, "ampervale: %s\n", error.c_str());
    return 2;
  }

  // A printer command that ends early must not end the program with it; the
  // failed write is reported instead.
  std::signal(SIGPIPE, SIG_IGN);

  int columns = 80;
  int rows = options.rows;
  if (!scripted && !terminal_size(columns, rows)) {
    columns = 80;
    rows = 25;
  }
  // A terminal too small to run in is a start that failed.
  if (!display_check(columns, rows)) return 1;

  // NO_COLOR (set and not empty) asks for the monochrome scheme and keeps
  // the terminal's colours off.
  const bool colour_wanted = !no_color_asked();
  std::unique_ptr<Backend> backend;
  if (scripted) {
    backend = ScriptedBackend::create(std::move(keys), rows, options.screen_log, error);
    if (!backend) {
      std::fprintf(stderr, "ampervale: %s\n", error.c_str());
      return 2;
    }
  } else {
    backend = TerminalBackend::start(rows, colour_wanted, error);
    if (!backend) {
      std::fprintf(stderr, "ampervale: %s\n", error.c_str());
      return 1;
    }
  }

  const ColourTable colours =
      colour_wanted && backend->has_colour() ? ColourTable::colour() : ColourTable::monochrome();
  PrinterChannel printer(options.printer);
  Console con(*backend, colours, printer);
  con.show_cursor(false);
  // The picture module is looked for next to the program, else in the
  // installed library directory; it is loaded when a picture first needs it.
  options.schematic.module_places = picture_module_places(AV_PICTURE_LIBDIR);
  Schematics schematics(con, options.schematic);
  con.console_startup();
  ConsoleEngineer engineer(con);
  Catalogue catalogue(con.data, engineer);
  // The makers' figures for the design review, read once: the parts
  // database of the first data directory that holds one.
  const std::optional<PartData> parts = find_part_data(con.data);
  MainLoop loop(con, engineer, catalogue, schematics);
  loop.review_designs(parts ? &*parts : nullptr, options.review);
  loop.write_reports(options.report, engineer, std::string("AMPERVALE ") + version);
  loop.spice_outputs(options.spice_out, options.simulate, options.waves_out, options.transients);
  int code = 0;
  try {
    title_screen(con);
    loop.run();
  } catch (const QuitProgram& quit) {
    // Every way out of the dialogue ends here, with the design, its lists
    // and any open print job destroyed on the way up.
    code = quit.code;
    con.restore_text_mode();
    if (!quit.message.empty()) std::fprintf(stderr, "%s\n", quit.message.c_str());
  }
  con.restore_text_mode();
  if (const std::string failure = backend->failure(); !failure.empty()) {
    std::fprintf(stderr, "ampervale: %s\n", failure.c_str());
    return 2;
  }
  return code;
}

}  // namespace av
