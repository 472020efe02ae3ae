// Speed of a catalogue look-up on a big catalogue: a million capacitor
// records (an engineer's export from a distributor) of which only the last
// meets the limits, so every look-up reads the whole file. The same filter
// run by awk over the same file gives the yardstick.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <random>
#include <string>

#include "catalogue/catalogue.h"

namespace {

constexpr long records = 1'000'000;

// Output capacitors of 6.3 to 50 V with random capacitance, ripple rating and
// ESR (20 to 500 mOhm); the last one, 100 V 1000 uF 3.5 A 12 mOhm, is the
// only one to meet the limits of `limits()` or `esr_limit()`.
const std::filesystem::path& catalogue_file() {
  static const std::filesystem::path path = [] {
    auto p = std::filesystem::temp_directory_path() /
             ("av_bench_cap_" + std::to_string(::getpid()) + ".cmp");
    std::FILE* out = std::fopen(p.c_str(), "wb");
    if (!out) std::abort();
    std::fputs("# Volts Farad Amp Ohm  Maker\\Part\r\n", out);
    std::mt19937 rng(1234);
    const double volts[] = {6.3, 10, 16, 25, 35, 50};
    const double uf[] = {10, 22, 47, 100, 220, 470, 1000, 2200, 4700};
    std::uniform_real_distribution<double> amps(0.1, 4.0), ohms(0.02, 0.5);
    for (long i = 1; i < records; ++i)
      std::fprintf(out, " %g %gE-6 %.3g %.3g Maker\\PART-%ld\r\n", volts[rng() % 6], uf[rng() % 9],
                   amps(rng), ohms(rng), i);
    std::fputs(" 100 1000E-6 3.5 0.012 Maker\\THE-ONE\r\n", out);
    std::fclose(out);
    return p;
  }();
  return path;
}

av::CatalogueQuery limits() {
  av::CatalogueQuery q;
  q.n = 4;
  q.lower = {63, 1000e-6, 3, 0.015};
  q.tests = {av::AtLeast, av::AtLeast, av::AtLeast, av::AtMost};
  return q;
}

// Only the ESR, the last number, decides: every number of every record is
// converted, the slowest case of the scan.
av::CatalogueQuery esr_limit() {
  av::CatalogueQuery q = limits();
  q.lower = {0, 0, 0, 0.015};
  return q;
}

void check_found(benchmark::State& state, const av::CatalogueMatch& m) {
  if (!m.found || m.names.empty() || m.names[0] != "THE-ONE") state.SkipWithError("wrong record");
}

// Every run goes through all the records of the file.
void count_records(benchmark::State& state) {
  state.counters["records"] = benchmark::Counter(static_cast<double>(records),
                                                 benchmark::Counter::kIsIterationInvariantRate);
}

// The scan alone, the file already in memory.
void scan_in_memory(benchmark::State& state, const av::CatalogueQuery& q) {
  std::string contents;
  if (!av::read_catalogue_file(catalogue_file(), contents)) state.SkipWithError("no file");
  for (auto _ : state) {
    auto m = av::search_buffer(contents, q);
    benchmark::DoNotOptimize(m);
    check_found(state, m);
  }
  count_records(state);
}

void BM_ScanInMemory(benchmark::State& state) { scan_in_memory(state, limits()); }
BENCHMARK(BM_ScanInMemory)->Unit(benchmark::kMillisecond);

void BM_ScanInMemoryEveryNumberRead(benchmark::State& state) { scan_in_memory(state, esr_limit()); }
BENCHMARK(BM_ScanInMemoryEveryNumberRead)->Unit(benchmark::kMillisecond);

// What a look-up does: take the file into memory in one go, then scan it.
void BM_ReadAndScanFile(benchmark::State& state) {
  const auto q = limits();
  for (auto _ : state) {
    av::CatalogueText text;
    if (!text.open(catalogue_file())) state.SkipWithError("no file");
    auto m = av::search_buffer(text.contents(), q);
    benchmark::DoNotOptimize(m);
    check_found(state, m);
  }
  count_records(state);
}
BENCHMARK(BM_ReadAndScanFile)->Unit(benchmark::kMillisecond);

// The same filter as an awk one-liner (with the 0.1 % allowance), timed from
// outside: process start and all.
void BM_AwkOneLiner(benchmark::State& state) {
  const std::string command =
      "awk 'substr($0,1,1) != \"#\" && 1.001*$1 >= 63 && 1.001*$2 >= 0.001 && 1.001*$3 >= 3 "
      "&& 1.001*0.015 >= $4 { print; exit }' " +
      catalogue_file().string() + " > /dev/null";
  for (auto _ : state) {
    auto start = std::chrono::steady_clock::now();
    if (std::system(command.c_str()) != 0) state.SkipWithError("awk failed");
    auto stop = std::chrono::steady_clock::now();
    state.SetIterationTime(std::chrono::duration<double>(stop - start).count());
  }
  count_records(state);
}
BENCHMARK(BM_AwkOneLiner)->UseManualTime()->Iterations(5)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  std::filesystem::remove(catalogue_file());
  return 0;
}
