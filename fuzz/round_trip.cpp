// A random valid design of any topology, made as `ampervale design` makes
// it from answers derived from the input, is saved, recalled and saved
// again: the two files must be the same bytes.
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <string>

#include "batch/design_run.h"
#include "converters/table_engineer.h"
#include "files/design_file.h"
#include "fuzz_support.h"

namespace {

using av::fuzz::Input;

// A number between `lo` and `hi` as the engineer types it, now and then
// with an engineering prefix.
std::string number(Input& in, double lo, double hi) {
  const double x = lo + (hi - lo) * in.u16() / 65535.0;
  char buf[40];
  switch (in.below(8)) {
    case 0:
      std::snprintf(buf, sizeof buf, "%.4gm", x * 1e3);
      break;
    case 1:
      std::snprintf(buf, sizeof buf, "%.4gu", x * 1e6);
      break;
    default:
      std::snprintf(buf, sizeof buf, "%.4g", x);
      break;
  }
  return buf;
}

constexpr const char* kParts[] = {"Cout", "L",   "Cin",       "R1",    "R2",    "Rc",
                                  "Cc",   "D1",  "Cout1",     "Cout2", "Cout3", "Cout.ESR",
                                  "Rsn",  "Csn", "Cout1.ESR", "L.ESR", "D2",    "D3"};

// Answers mostly inside the family's limits, so that most designs go
// through to the file; now and then any numbers at all.
av::batch::DesignRequest request_of(Input& in) {
  av::batch::DesignRequest r;
  const auto topology = static_cast<av::Topology>(1 + in.below(4));
  r.topology = topology;
  const bool wild = in.below(16) == 15;
  auto value = [&in, wild](double lo, double hi) {
    return wild ? number(in, -100, 200) : number(in, lo, hi);
  };
  const bool flyback = topology == av::Topology::Flyback;
  const bool boosting = topology == av::Topology::Boost || flyback;
  const double vinmin = 4 + 36 * in.u16() / 65535.0;
  const double vinmax = vinmin + 0.5 + 25 * in.u16() / 65535.0;
  r.vinmin = value(vinmin, vinmin);
  r.vinmax = value(vinmax, vinmax);
  const double tamin = -55 + 95 * in.byte() / 255.0;
  r.tamin = value(tamin, tamin);
  r.tamax = value(tamin + 10, tamin + 90);
  const unsigned outputs = flyback ? 1 + in.below(3) : 1;
  for (unsigned i = 0; i < outputs; ++i) {
    av::batch::OutputRequest o;
    switch (topology) {
      case av::Topology::Buck:
        o.vout = value(1.3, vinmin > 3.5 ? vinmin - 2 : 1.5);
        break;
      case av::Topology::Boost:
        o.vout = value(vinmax + 1, 60);
        break;
      case av::Topology::BuckBoost:
        o.vout = value(-30, -1.3);
        break;
      default:
        o.vout = in.below(4) == 0 ? value(-30, -3) : value(3, 30);
        break;
    }
    o.iout = value(0.05, 3);
    if (boosting && in.below(2)) o.iout_min = value(0, 0.05);
    if (boosting && in.below(4) == 0) o.vripple = value(0.001, 0.5);
    o.diode = "\0SF"[in.below(3)];
    r.outputs.push_back(o);
  }
  switch (in.below(3)) {
    case 1:
      r.inductor = av::InductorChoice::Inductance;
      r.inductor_value = number(in, 1e-6, 1e-3);
      break;
    case 2:
      r.inductor = av::InductorChoice::Ripple;
      r.inductor_value = number(in, 0.01, 2);
      break;
    default:
      break;
  }
  if (flyback) {
    r.transformer = static_cast<av::TransformerChoice>(in.below(4));
    if (r.transformer == av::TransformerChoice::Own) {
      r.lp = number(in, 1e-6, 1e-3);
      r.n1 = number(in, 0.05, 10);
    }
    if (in.below(4) == 0) r.leakage = number(in, 0, 10);
  }
  r.high_voltage = in.below(2);
  for (unsigned n = in.below(4) == 0 ? 1 + in.below(2) : 0; n > 0; --n) {
    const char* part = kParts[in.below(sizeof kParts / sizeof kParts[0])];
    r.sets.emplace_back(part, number(in, 1e-9, 1e4));
  }
  if (in.below(3) == 0) {
    av::batch::ThermalRequest t;
    t.package = "NMTK"[in.below(4)];
    if (in.below(2)) t.figure = number(in, 0.1, 50);
    t.copper_weight = "123"[in.below(3)];
    r.thermal = t;
  }
  return r;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  Input in(data, size);
  const av::batch::DesignRequest request = request_of(in);
  av::batch::DesignRun run = av::batch::run_design(request, &av::fuzz::shipped_catalogues());
  if (run.outcome != av::batch::DesignRun::Outcome::Designed) return 0;

  av::LineWriter first;
  run.converter()->save_design(first);
  av::TableEngineer engineer;
  av::Catalogue catalogue(av::fuzz::shipped_catalogues(), engineer);
  av::LineReader file("ROUND.SAV", first.data());
  av::RecalledDesign recalled = av::read_design(file, engineer, catalogue);
  if (recalled.outcome != av::RecalledDesign::Outcome::Recalled)
    av::fuzz::fail("a saved design does not recall: " + recalled.reason);
  av::LineWriter second;
  recalled.design->save_design(second);
  if (second.data() != first.data()) {
    std::fprintf(stderr, "--- saved ---\n%s--- saved again ---\n%s", first.data().c_str(),
                 second.data().c_str());
    av::fuzz::fail("saved, recalled and saved again gives other bytes");
  }
  return 0;
}
