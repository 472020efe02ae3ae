#include "converters/registry.h"

#include <array>

#include "converters/boost/boost.h"
#include "converters/buck/buck.h"
#include "converters/buckboost/buckboost.h"
#include "converters/circuit_facets.h"
#include "converters/flyback/flyback.h"
#include "converters/stress_facets.h"

namespace av {

namespace {

std::unique_ptr<power_supply> make_buck(int, Engineer& e, Catalogue& c) {
  return std::make_unique<buck>(e, c);
}
std::unique_ptr<power_supply> make_boost(int, Engineer& e, Catalogue& c) {
  return std::make_unique<BoostConverter>(e, c);
}
std::unique_ptr<power_supply> make_buckboost(int, Engineer& e, Catalogue& c) {
  return std::make_unique<BuckBoostConverter>(e, c);
}
std::unique_ptr<power_supply> make_flyback(int outputs, Engineer& e, Catalogue& c) {
  return std::make_unique<FlybackConverter>(outputs, e, c);
}

std::vector<std::string> one_inductor_parts(int) { return {"Cout", "Cin", "L", "R1", "R2", "D1"}; }
std::vector<std::string> compensated_parts(int) {
  return {"Cout", "Cin", "Cc", "L", "Rc", "R1", "R2", "D1"};
}
std::vector<std::string> flyback_parts(int outputs) {
  std::vector<std::string> names;
  for (int i = 1; i <= outputs; ++i) {
    names.push_back("Cout" + std::to_string(i));
    names.push_back("Diode" + std::to_string(i));
  }
  for (const char* n : {"Cin", "Cin2", "Cc", "R1", "R2", "Rc", "Ds", "Rs", "Cs", "T1"})
    names.emplace_back(n);
  return names;
}

// A circuit facet of the concrete converter `T`, taken from the entry's
// design: the entry's `make` made it, so it is a `T`.
template <class T, bool (*circuit)(const T&, CircuitModel&, std::string&)>
bool circuit_of(const power_supply& design, CircuitModel& model, std::string& why) {
  return circuit(static_cast<const T&>(design), model, why);
}
template <class T, ProgramFigures (*figures)(const T&, const CircuitModel&, double)>
ProgramFigures figures_of(const power_supply& design, const CircuitModel& model, double vin) {
  return figures(static_cast<const T&>(design), model, vin);
}
template <class T, OperatingStress (*stress)(const T&, const CircuitModel&, double, double)>
OperatingStress stress_of(const power_supply& design, const CircuitModel& model, double vin,
                          double load) {
  return stress(static_cast<const T&>(design), model, vin, load);
}
template <class T, SwitchRatings (*ratings)(const T&)>
SwitchRatings ratings_of(const power_supply& design) {
  return ratings(static_cast<const T&>(design));
}

// A single output, not isolated, and its voltage.
bool one_plain_output(const WantedOutputs& w) { return w.vouts.size() == 1 && !w.isolated; }
bool buck_produces(const WantedOutputs& w) {
  return one_plain_output(w) && w.vouts[0] > 0 && w.vouts[0] < w.vinmin;
}
bool boost_produces(const WantedOutputs& w) { return one_plain_output(w) && w.vouts[0] > w.vinmax; }
bool buckboost_produces(const WantedOutputs& w) { return one_plain_output(w) && w.vouts[0] < 0; }
// The windings are isolated, so a negative output is a winding connected
// the other way round.
bool flyback_produces(const WantedOutputs& w) {
  return !w.vouts.empty() && static_cast<int>(w.vouts.size()) <= FlybackConverter::kMaxOutputs;
}

// In the main menu's order.
const std::array<TopologyEntry, 4> kTopologies = {{
    {Topology::Boost, "boost", "boost", "Boost", "BOOST", 1, false, true, false, true, make_boost,
     compensated_parts, circuit_of<BoostConverter, boost_circuit>,
     figures_of<BoostConverter, boost_figures>, boost_stage,
     stress_of<BoostConverter, boost_stress>, ratings_of<BoostConverter, boost_switch_ratings>,
     boost_produces},
    {Topology::Flyback, "flyback", "flyback", "Flyback", "FLYBACK", FlybackConverter::kMaxOutputs,
     true, true, true, false, make_flyback, flyback_parts,
     circuit_of<FlybackConverter, flyback_circuit>, figures_of<FlybackConverter, flyback_figures>,
     flyback_stage, stress_of<FlybackConverter, flyback_stress>,
     ratings_of<FlybackConverter, flyback_switch_ratings>, flyback_produces},
    {Topology::Buck, "buck", "buck", "Buck", "BUCK", 1, false, false, false, true, make_buck,
     one_inductor_parts, circuit_of<buck, buck_circuit>, figures_of<buck, buck_figures>, buck_stage,
     stress_of<buck, buck_stress>, ratings_of<buck, buck_switch_ratings>, buck_produces},
    {Topology::BuckBoost, "buckboost", "buck-boost", "Buck-boost", "BUCKBOOST", 1, false, false,
     false, false, make_buckboost, one_inductor_parts,
     circuit_of<BuckBoostConverter, buckboost_circuit>,
     figures_of<BuckBoostConverter, buckboost_figures>, buckboost_stage,
     stress_of<BuckBoostConverter, buckboost_stress>,
     ratings_of<BuckBoostConverter, buckboost_switch_ratings>, buckboost_produces},
}};

}  // namespace

std::span<const TopologyEntry> topologies() { return kTopologies; }

const TopologyEntry& topology_entry(Topology t) {
  for (const TopologyEntry& e : kTopologies)
    if (e.topology == t) return e;
  return kTopologies.front();  // every Topology has its entry (the registry's test)
}

const TopologyEntry* topology_by_keyword(std::string_view keyword) {
  for (const TopologyEntry& e : kTopologies)
    if (keyword == e.file_keyword) return &e;
  return nullptr;
}

const TopologyEntry* topology_by_option(std::string_view name) {
  for (const TopologyEntry& e : kTopologies)
    if (name == e.option_name) return &e;
  if (name == "buck-boost") return &topology_entry(Topology::BuckBoost);
  return nullptr;
}

std::unique_ptr<power_supply> make_converter(Topology t, int outputs, Engineer& engineer,
                                             Catalogue& catalogue) {
  const TopologyEntry& e = topology_entry(t);
  // Only a topology of several outputs is made with a count; the others
  // have their one output whatever is asked.
  if (e.max_outputs > 1 && (outputs < 1 || outputs > e.max_outputs)) return nullptr;
  return e.make(outputs, engineer, catalogue);
}

}  // namespace av
