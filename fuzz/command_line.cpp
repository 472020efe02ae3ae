// Any bytes as the arguments of `ampervale design`, `ampervale sweep` and
// `ampervale explore` (one argument a line). A command line is taken or
// refused with a reason that names what it refuses; one that is taken
// designs: the design, or the first points of the sweep, are made without
// a crash, and a sweep's rows have as many fields as its header; the
// options of every candidate an exploration would design are a command
// line `ampervale design` takes, for the same answers.
#include "batch/command_line.h"

#include <cstdint>
#include <string>
#include <vector>

#include "batch/design_run.h"
#include "batch/explore.h"
#include "batch/sweep.h"
#include "fuzz_support.h"

namespace {

std::vector<std::string> arguments(const std::uint8_t* data, std::size_t size) {
  std::vector<std::string> args;
  std::string arg;
  for (std::size_t i = 0; i < size; ++i) {
    if (data[i] == '\n') {
      args.push_back(arg);
      arg.clear();
    } else {
      arg += static_cast<char>(data[i]);
    }
  }
  if (!arg.empty()) args.push_back(arg);
  return args;
}

std::size_t fields(const std::string& line) {
  std::size_t n = 1;
  bool quoted = false;
  for (char c : line) {
    if (c == '"') quoted = !quoted;
    if (c == ',' && !quoted) ++n;
  }
  return n;
}

// A request that can be designed here: not recalled (no design files
// around), of a topology.
bool designable(const av::batch::DesignRequest& r) { return r.recall.empty() && r.topology; }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::vector<std::string> args = arguments(data, size);
  if (args.size() > 64) return 0;
  av::CatalogueFiles& parts = av::fuzz::shipped_catalogues();

  av::batch::DesignCommand design;
  std::string error;
  if (av::batch::parse_design_command(args, design, error)) {
    if (!design.help && designable(design.request)) {
      const av::batch::DesignRun run = av::batch::run_design(design.request, &parts);
      if (run.outcome != av::batch::DesignRun::Outcome::Designed && run.reasons.empty())
        av::fuzz::fail("a design refused without a reason");
    }
  } else if (error.empty() || error.find('\n') != std::string::npos) {
    av::fuzz::fail("design: a refusal without a one-line reason: " + error);
  }

  av::batch::SweepCommand sweep;
  error.clear();
  if (av::batch::parse_sweep_command(args, sweep, error)) {
    if (!sweep.help && designable(sweep.base)) {
      const av::batch::SweepColumns columns = av::batch::sweep_columns(sweep);
      const std::size_t width = columns.header().size();
      const std::size_t n = std::min<std::size_t>(av::batch::sweep_size(sweep), 4);
      for (std::size_t i = 0; i < n; ++i) {
        const av::batch::DesignRequest point = av::batch::sweep_point(sweep, i);
        const av::batch::DesignRun run = av::batch::run_design(point, &parts);
        const std::string line = av::batch::csv_line(av::batch::sweep_row(columns, point, run));
        if (fields(line) != width) av::fuzz::fail("a sweep row of another width: " + line);
      }
    }
  } else if (error.empty() || error.find('\n') != std::string::npos) {
    av::fuzz::fail("sweep: a refusal without a one-line reason: " + error);
  }

  av::batch::ExploreCommand explore;
  error.clear();
  if (av::batch::parse_explore_command(args, explore, error)) {
    if (!explore.help)
      for (const av::batch::DesignRequest& answers : av::batch::first_answers(explore)) {
        const std::vector<std::string> options = av::batch::design_arguments(answers);
        av::batch::DesignCommand again;
        std::string why;
        if (!av::batch::parse_design_command(options, again, why))
          av::fuzz::fail("explore: a candidate's options that design refuses: " + why);
        if (av::batch::design_arguments(again.request) != options)
          av::fuzz::fail("explore: a candidate's options read back as other answers");
      }
  } else if (error.empty() || error.find('\n') != std::string::npos) {
    av::fuzz::fail("explore: a refusal without a one-line reason: " + error);
  }
  return 0;
}
