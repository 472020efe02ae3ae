// Samples per second of the tolerance analysis: 10,000 samples of the
// finished 12 V, -5 V flyback (two output capacitors with their ESR over
// -40..70 C, the primary inductance, Rc and Cc varying), on one thread and
// on every processor:
//
//   build/bench/report_bench
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <string>
#include <thread>

#include "converters/registry.h"
#include "converters/table_engineer.h"
#include "report/report_analysis.h"

namespace {

// The design made as the main loop makes it, every question answered.
struct Flyback {
  av::TableEngineer engineer;
  av::Catalogue catalogue{av::DataPath({std::string(AV_SOURCE_DIR) + "/data"}), engineer};
  std::unique_ptr<av::power_supply> design;

  Flyback() {
    auto& a = engineer.standing_answers;
    a["Modify the input parameters?"] = "N";
    a["A standard transformer is available.  Design custom anyway?"] = "Y";
    a["Automatically calculate transformer parameters?"] = "Y";
    a["Continuous or Discontinuous?"] = "C";
    a["Input leakage inductance in percent of Lp (default = 2% of Lp): "] = "0";
    design = av::make_converter(av::Topology::Flyback, 2, engineer, catalogue);
    engineer.list_edits.push_back({{"Vinmin", "18"},
                                   {"Vinmax", "36"},
                                   {"Tamax", "70"},
                                   {"Tamin", "-40"},
                                   {"Vout1", "12"},
                                   {"Ilmax1", "0.3"},
                                   {"Ilmin1", "0.03"},
                                   {"Vout2", "-5"},
                                   {"Ilmax2", "0.1"},
                                   {"Ilmin2", "0.01"},
                                   {"Diode2", "F"}});
    design->edit_inputs();
    if (!design->check_inputs() || !design->design_magnetics() || !design->check_switch() ||
        !design->check_operation())
      std::abort();
    design->choose_comp();
    design->select_components();
    design->check_stability();
  }
};

void ToleranceAnalysis(benchmark::State& state) {
  static Flyback flyback;
  av::report::ToleranceOptions options;
  options.samples = 10000;
  options.threads = static_cast<int>(state.range(0));
  long long samples = 0;
  for (auto _ : state) {
    const av::report::ToleranceAnalysis t =
        av::report::tolerance_analysis(*flyback.design, options);
    if (!t.run) std::abort();
    benchmark::DoNotOptimize(t.phase_margin_deg.median);
    samples += t.samples;
  }
  state.counters["samples/s"] =
      benchmark::Counter(static_cast<double>(samples), benchmark::Counter::kIsRate);
}

}  // namespace

BENCHMARK(ToleranceAnalysis)
    ->Arg(1)
    ->Arg(static_cast<int>(std::max(1u, std::thread::hardware_concurrency())))
    ->ArgName("threads")
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

BENCHMARK_MAIN();
