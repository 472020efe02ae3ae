#include <sys/ioctl.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "batch/batch.h"
#include "batch/command_line.h"
#include "batch/design_run.h"
#include "batch/efficiency_report.h"
#include "batch/explore.h"
#include "batch/explore_report.h"
#include "batch/feasibility_map.h"
#include "batch/outputs.h"
#include "batch/report.h"
#include "batch/results.h"
#include "batch/review_report.h"
#include "batch/simulation_report.h"
#include "batch/sweep.h"
#include "batch/sweep_map.h"
#include "catalogue/catalogue_rules.h"
#include "catalogue/part_data.h"
#include "spice/sim/netlist_file.h"
#include "spice/sim/waves.h"

namespace av::batch {

namespace {

int usage_error(const char* command, const std::string& error) {
  std::fprintf(stderr, "ampervale %s: %s\n", command, error.c_str());
  std::fprintf(stderr, "Try 'ampervale %s --help' for more information.\n", command);
  return 2;
}

// Says so when none of the catalogues is found on the data path: every part
// of a design would be built from the limit values, with other numbers than
// the catalogues give. Empty when at least one is found.
std::string no_catalogue_message(const DataPath& data) {
  for (const std::string& file : catalogue_file_names()) {
    std::error_code ec;
    if (std::filesystem::is_regular_file(data.find(file), ec)) return {};
  }
  std::string where;
  for (const auto& dir : data.dirs()) where += (where.empty() ? "" : ", ") + dir.string();
  return "no catalogue (*.cmp) found in the current directory, AMPERVALE_DATA or the "
         "program's data (looked in " +
         where + "); give --allow-no-catalogues to build every part from the limit values";
}

// The data path's answer to a batch run: the high-voltage marker as the
// interactive program takes it, and false, with the message on standard
// error, when no catalogue is found and the run does not allow that.
bool take_data_path(const char* command, const DataPath& data, DesignRequest& r,
                    std::string& message) {
  r.no_high_voltage_marker = !find_high_voltage_marker(data);
  if (r.allow_no_catalogues) return true;
  message = no_catalogue_message(data);
  if (message.empty()) return true;
  std::fprintf(stderr, "ampervale %s: %s\n", command, message.c_str());
  return false;
}

int design_command(const std::vector<std::string>& args, const char* version) {
  DesignCommand command;
  std::string error;
  if (!parse_design_command(args, command, error)) return usage_error("design", error);
  if (command.help) {
    std::fputs(design_usage().c_str(), stdout);
    return 0;
  }
  // The catalogues and the parts database from the one data path.
  const DataPath data;
  if (std::string message; !take_data_path("design", data, command.request, message)) {
    if (command.format == OutputFormat::Json) {
      nlohmann::json doc = {{"program", "ampervale"},
                            {"version", version},
                            {"designed", false},
                            {"refused", {message}},
                            {"error", message}};
      std::fputs((doc.dump(2) + "\n").c_str(), stdout);
    }
    return 1;
  }
  CatalogueFiles files{data};
  DesignRun run = run_design(command.request, &files);
  if (run.outcome == DesignRun::Outcome::BadInput)
    return usage_error("design", run.bad_option + ": " + run.reasons.front());

  RunFiles written;
  int code = 0;
  std::optional<spice::Simulation> simulation;
  std::optional<Review> review;
  std::optional<Efficiency> efficiency;
  if (run.outcome == DesignRun::Outcome::Refused) {
    std::fputs("ampervale design: the design was refused:\n", stderr);
    for (const std::string& r : run.reasons) std::fprintf(stderr, "  %s\n", r.c_str());
    code = 1;
  } else {
    auto fail = [&code](const std::string& what) {
      std::fprintf(stderr, "ampervale design: %s\n", what.c_str());
      code = 1;
    };
    if (!command.save.empty() &&
        !save_design_files(*run.converter(), command.save, written.design_file,
                           written.part_list_file, error))
      fail(error);
    if (!command.schematic_out.empty()) {
      if (write_schematic(*run.converter(), command.schematic_out, run.engineer(), error))
        written.schematic_file = command.schematic_out;
      else
        fail("the schematic could not be written to " + command.schematic_out + ": " + error);
    }
    if ((command.print_part_list || command.print_schematic) &&
        !print_design(*run.converter(), command.printer, command.print_schematic,
                      command.print_part_list, error))
      fail(error);
    if (!command.spice_out.empty() &&
        !spice::write_netlist_file(*run.converter(), command.spice_out, error))
      fail("the netlist could not be written to " + command.spice_out + ": " + error);
    if (command.simulate) {
      simulation = spice::simulate_design(*run.converter(), "", command.transients);
      // A simulation that could not run or did not complete is an error,
      // never an agreement; the design itself stands.
      if (const std::string why = simulation_failure(*simulation); !why.empty()) fail(why);
      if (!command.waves_out.empty() && simulation->available &&
          !spice::write_waves(*simulation, command.waves_out, error))
        fail("the waveforms could not be written to " + command.waves_out + ": " + error);
    }
    // The review after the simulation, so that it sets the circuit's
    // figures beside its own.
    const std::optional<PartData> parts = find_part_data(data);
    const std::optional<SimulatedReview> measured =
        simulation && simulation->available
            ? std::optional<SimulatedReview>(spice::simulated_review(*simulation))
            : std::nullopt;
    review =
        review_run(run, parts ? &*parts : nullptr, command.review, measured ? &*measured : nullptr);
    // The efficiency from the same parts database.
    efficiency = efficiency_run(run, parts ? &*parts : nullptr);
    // The report after the simulation, so that it can show it, with the
    // review and the parts database of this run.
    if (!command.report.out.empty()) {
      const std::optional<report::Simulation> simulated =
          simulation && simulation->available
              ? std::optional<report::Simulation>(spice::report_simulation(*simulation))
              : std::nullopt;
      if (report::make_report(*run.converter(), shown_texts(run.shown()), command.report,
                              run.thermal_checked, std::string("AMPERVALE ") + version, error,
                              simulated ? &*simulated : nullptr, review ? &*review : nullptr,
                              parts ? &*parts : nullptr))
        written.report_file = command.report.out;
      else
        fail("the report could not be written to " + command.report.out + ": " + error);
    }
  }
  if (command.format == OutputFormat::Json) {
    nlohmann::json doc = json_report(run, written, version);
    if (simulation) {
      doc["simulation"] = simulation_json(*simulation);
      doc["transients"] =
          simulation->available ? transients_json(*simulation) : nlohmann::json(nullptr);
    }
    doc["review"] = review ? review_json(*review) : nlohmann::json(nullptr);
    doc["review_summary"] = review ? review_summary_json(*review) : nlohmann::json(nullptr);
    const Efficiency* e = efficiency ? &*efficiency : nullptr;
    doc["efficiency"] = efficiency_json(run, e);
    doc["efficiency_why"] = efficiency_why_json(run, e);
    std::fputs((doc.dump(2) + "\n").c_str(), stdout);
  } else if (run.outcome == DesignRun::Outcome::Designed) {
    std::fputs(
        text_report(run, review ? &*review : nullptr, efficiency ? &*efficiency : nullptr).c_str(),
        stdout);
    if (simulation) std::fputs(simulation_text(*simulation).c_str(), stdout);
  }
  return code;
}

// The progress bar on standard error: a line drawn over itself.
void draw_progress(const SweepProgress& p, bool final) {
  winsize ws{};
  const int columns =
      ::ioctl(STDERR_FILENO, TIOCGWINSZ, &ws) == 0 && ws.ws_col > 0 ? ws.ws_col : 80;
  std::fprintf(stderr, "\r%s\033[K", progress_line(p, final, columns).c_str());
  if (final) std::fputc('\n', stderr);
  std::fflush(stderr);
}

int sweep_command(const std::vector<std::string>& args) {
  SweepCommand command;
  std::string error;
  if (!parse_sweep_command(args, command, error)) return usage_error("sweep", error);
  if (command.help) {
    std::fputs(sweep_usage().c_str(), stdout);
    return 0;
  }
  if (std::string message; !take_data_path("sweep", DataPath(), command.base, message)) return 1;
  // The rows reach FILE whole when the sweep is complete, or not at all.
  SweepOutput output;
  if (!output.open(command.out)) {
    std::fprintf(stderr, "ampervale sweep: cannot write %s\n", command.out.c_str());
    return 1;
  }
  std::FILE* out = output.stream();
  const int jobs = command.jobs > 0
                       ? command.jobs
                       : static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
  std::fputs(csv_line(sweep_columns(command).header()).c_str(), out);

  const bool want_map = !command.map_out.empty();
  std::optional<SweepMap> map;
  if (want_map) map.emplace(command);
  const bool bar = isatty(STDERR_FILENO) != 0;
  bool write_failed = false;
  run_sweep(
      command, jobs,
      [&](std::size_t index, const std::string& line, const PointOutcome& o) {
        if (std::fputs(line.c_str(), out) < 0) write_failed = true;
        if (map) map->add(index, o);
      },
      [&](const SweepProgress& p) {
        if (bar) draw_progress(p, p.done == p.total && p.seconds > 0);
      });
  // Any write that failed, the header's among them, left the stream's error
  // set; the rows of a file that failed are not put in place.
  if (!output.finish()) write_failed = true;
  if (write_failed) {
    std::fprintf(stderr, "ampervale sweep: the rows could not all be written\n");
    return 1;
  }

  if (want_map) {
    if (!write_feasibility_map(map->finish(), command.map_out, error)) {
      std::fprintf(stderr, "ampervale sweep: the map could not be written to %s: %s\n",
                   command.map_out.c_str(), error.c_str());
      return 1;
    }
  }
  return 0;
}

int explore_command(const std::vector<std::string>& args, const char* version) {
  ExploreCommand command;
  std::string error;
  if (!parse_explore_command(args, command, error)) return usage_error("explore", error);
  if (command.help) {
    std::fputs(explore_usage().c_str(), stdout);
    return 0;
  }
  // Without a catalogue every candidate's parts would be built from its
  // limits: said so and refused, as `ampervale design` does.
  if (!command.requirement.allow_no_catalogues) {
    if (const std::string message = no_catalogue_message(DataPath()); !message.empty()) {
      std::fprintf(stderr, "ampervale explore: %s\n", message.c_str());
      return 1;
    }
  }
  const int jobs = command.jobs > 0
                       ? command.jobs
                       : static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
  const Exploration x = explore(command, jobs);
  int code = 0;
  auto fail = [&code](const std::string& what) {
    std::fprintf(stderr, "ampervale explore: %s\n", what.c_str());
    code = 1;
  };
  if (command.pick > static_cast<int>(x.ranked.size())) {
    fail("--pick " + std::to_string(command.pick) + ": there are " +
         std::to_string(x.ranked.size()) + " candidates");
  }
  std::string design_file, part_list_file;
  if (command.pick && command.pick <= static_cast<int>(x.ranked.size())) {
    // The candidate designed anew from its answers, as `ampervale design`
    // with its options designs it, and saved as its --save does.
    const DataPath data;
    CatalogueFiles files{data};
    DesignRun run =
        run_design(x.ranked[static_cast<std::size_t>(command.pick - 1)].answers, &files);
    if (run.outcome != DesignRun::Outcome::Designed)
      fail("candidate " + std::to_string(command.pick) + " was refused when designed again");
    else if (!save_design_files(*run.converter(), command.save, design_file, part_list_file, error))
      fail(error);
  }
  if (!command.out.empty()) {
    SweepOutput output;
    bool written = output.open(command.out);
    if (written) {
      written = std::fputs(csv_line(explore_csv_header()).c_str(), output.stream()) >= 0;
      int rank = 0;
      for (const Candidate& c : x.ranked)
        written = std::fputs(csv_line(explore_csv_row(c, ++rank)).c_str(), output.stream()) >= 0 &&
                  written;
      written = output.finish() && written;
    }
    if (!written) fail("the candidates could not be written to " + command.out);
  }
  if (!command.plot.empty()) {
    const ExplorePlot plot = explore_plot(x, command, command.pick ? command.pick : 1);
    if (!write_explore_plot(plot, command.plot, error))
      fail("the plot could not be written to " + command.plot + ": " + error);
  }
  if (command.json) {
    nlohmann::json doc = explore_json(x, command, version);
    doc["saved"] = nlohmann::json::array();
    for (const std::string* f : {&design_file, &part_list_file})
      if (!f->empty()) doc["saved"].push_back(*f);
    std::fputs((doc.dump(2) + "\n").c_str(), stdout);
  } else {
    std::fputs(explore_text(x, command).c_str(), stdout);
    if (!design_file.empty() && !part_list_file.empty())
      std::printf("Candidate %d saved as %s and %s.\n", command.pick, design_file.c_str(),
                  part_list_file.c_str());
  }
  return code;
}

}  // namespace

bool is_batch_command(int argc, char** argv) {
  if (argc < 2) return false;
  const std::string word = argv[1];
  return word == "design" || word == "sweep" || word == "explore";
}

int run_batch_command(int argc, char** argv, const char* version) {
  const std::string word = argv[1];
  std::vector<std::string> args(argv + 2, argv + argc);
  if (word == "design") return design_command(args, version);
  if (word == "explore") return explore_command(args, version);
  return sweep_command(args);
}

const char* batch_commands_help() {
  return "\n"
         "Commands (see 'ampervale COMMAND --help'):\n"
         "  ampervale design ...  design one power supply without the terminal\n"
         "  ampervale sweep ...   design every combination of swept inputs, one CSV row each\n"
         "  ampervale explore ... design every way to meet a requirement, ranked\n";
}

}  // namespace av::batch
