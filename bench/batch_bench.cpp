// Designs per second of a buck sweep of 100,836 points (Vinmax 12..40 V in
// 10 mV steps, Ilmax 0.1..3.6 A in 0.1 A steps, 7 V minimum, 5 V out), on
// one job and on every processor, rows made and thrown away; and the time
// of an exploration of a single-output requirement (9..36 V in, 5 V at
// 1.5 A out, -20..70 C), every candidate designed, reviewed, scored and
// ranked:
//
//   build/bench/batch_bench
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <string>
#include <thread>
#include <vector>

#include "batch/command_line.h"
#include "batch/explore.h"
#include "batch/sweep.h"

namespace {

av::batch::SweepCommand buck_sweep() {
  av::batch::SweepCommand c;
  std::string error;
  if (!av::batch::parse_sweep_command(
          {"--topology", "buck", "--vinmin", "7", "--vinmax", "12:40:0.01", "--ta", "0:50",
           "--vout", "5", "--iout", "0.1:3.6:0.1"},
          c, error))
    std::abort();
  return c;
}

void BuckSweep(benchmark::State& state) {
  const av::batch::SweepCommand command = buck_sweep();
  const int jobs = static_cast<int>(state.range(0));
  std::size_t designs = 0, bytes = 0;
  for (auto _ : state) {
    av::batch::run_sweep(command, jobs,
                         [&](std::size_t, const std::string& line, const av::batch::PointOutcome&) {
                           ++designs;
                           bytes += line.size();
                         },
                         {});
  }
  benchmark::DoNotOptimize(bytes);
  state.counters["designs"] =
      static_cast<double>(designs) / static_cast<double>(state.iterations());
  state.counters["designs/s"] =
      benchmark::Counter(static_cast<double>(designs), benchmark::Counter::kIsRate);
}

// One exploration of a single-output requirement given as the command's
// options.
void Explore(benchmark::State& state, std::vector<std::string> requirement) {
  av::batch::ExploreCommand command;
  std::string error;
  requirement.emplace_back("--all");
  if (!av::batch::parse_explore_command(requirement, command, error)) std::abort();
  const int jobs = static_cast<int>(state.range(0));
  std::size_t candidates = 0, answers = 0;
  for (auto _ : state) {
    const av::batch::Exploration x = av::batch::explore(command, jobs);
    candidates = x.ranked.size();
    answers = static_cast<std::size_t>(x.answers);
    benchmark::DoNotOptimize(x.ranked.data());
  }
  state.counters["candidates"] = static_cast<double>(candidates);
  state.counters["answers"] = static_cast<double>(answers);
}

}  // namespace

// 9 to 36 V in, 5 V at 1.5 A: no larger catalogue inductor is rated for
// the buck's peak current. 7 to 20 V in, 5 V at 0.5 A: three are.
BENCHMARK_CAPTURE(Explore, 9to36V_5V_1.5A,
                  std::vector<std::string>{"--vin", "9:36", "--ta", "-20:70", "--vout", "5",
                                           "--iout", "1.5"})
    ->Arg(1)
    ->Arg(static_cast<int>(std::max(1u, std::thread::hardware_concurrency())))
    ->ArgName("jobs")
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK_CAPTURE(Explore, 7to20V_5V_0.5A,
                  std::vector<std::string>{"--vin", "7:20", "--ta", "0:50", "--vout", "5", "--iout",
                                           "0.5"})
    ->Arg(1)
    ->Arg(static_cast<int>(std::max(1u, std::thread::hardware_concurrency())))
    ->ArgName("jobs")
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

BENCHMARK(BuckSweep)
    ->Arg(1)
    ->Arg(static_cast<int>(std::max(1u, std::thread::hardware_concurrency())))
    ->ArgName("jobs")
    ->Iterations(1)
    ->Unit(benchmark::kSecond)
    ->UseRealTime();

int main(int argc, char** argv) {
  // The shipped catalogues, as an installation holds them.
  if (chdir(AV_SOURCE_DIR "/data") != 0) return 1;
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
