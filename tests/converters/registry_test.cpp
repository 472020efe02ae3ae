// The registry of topologies: every entry carries every facet, makes
// converters of its own topology, and is found back by each of its names.
#include "converters/registry.h"

#include <gtest/gtest.h>

#include <string>

#include "catalogue/catalogue.h"
#include "converters/power_supply.h"
#include "converters/table_engineer.h"
#include "support/worked_catalogues.h"

namespace av {
namespace {

bool named(const char* s) { return s && *s; }

// What a converter made by the entry for `outputs` outputs must be; empty
// when it is.
std::string made_fault(const TopologyEntry& e, int outputs) {
  TableEngineer engineer;
  Catalogue catalogue(DataPath({test::worked_catalogue_dir()}), engineer);
  const auto made = e.make(outputs, engineer, catalogue);
  const std::string n = std::to_string(outputs);
  if (!made) return "make(" + n + ") gives no converter";
  if (made->topology() != e.topology) return "make(" + n + ") gives another topology";
  if (made->output_count() != outputs) return "make(" + n + ") gives another number of outputs";
  return "";
}

struct EntryCheck {
  const char* what;
  bool (*holds)(const TopologyEntry& e, std::size_t index, std::string& fault);
};

const EntryCheck kEntryChecks[] = {
    {"every facet is set",
     [](const TopologyEntry& e, std::size_t, std::string&) {
       return e.make && e.sweep_parts && e.circuit && e.figures && e.netlist_stage && e.stress &&
              e.switch_ratings && e.produces;
     }},
    {"every name is given",
     [](const TopologyEntry& e, std::size_t, std::string&) {
       return named(e.option_name) && named(e.prose_name) && named(e.title) &&
              named(e.file_keyword);
     }},
    {"it has at least one output",
     [](const TopologyEntry& e, std::size_t, std::string&) { return e.max_outputs >= 1; }},
    {"make gives its own converter for one output",
     [](const TopologyEntry& e, std::size_t, std::string& fault) {
       fault = made_fault(e, 1);
       return fault.empty();
     }},
    {"make gives its own converter for the most outputs",
     [](const TopologyEntry& e, std::size_t, std::string& fault) {
       fault = e.max_outputs >= 1 ? made_fault(e, e.max_outputs) : "no outputs";
       return fault.empty();
     }},
    {"a sweep gives it part columns",
     [](const TopologyEntry& e, std::size_t, std::string&) {
       return e.sweep_parts && !e.sweep_parts(1).empty() &&
              !e.sweep_parts(e.max_outputs < 1 ? 1 : e.max_outputs).empty();
     }},
    // A name two entries shared would find the first of them only.
    {"its design-file keyword finds it",
     [](const TopologyEntry& e, std::size_t, std::string&) {
       return named(e.file_keyword) && topology_by_keyword(e.file_keyword) == &e;
     }},
    {"its command-line name finds it",
     [](const TopologyEntry& e, std::size_t, std::string&) {
       return named(e.option_name) && topology_by_option(e.option_name) == &e;
     }},
    {"its topology finds it", [](const TopologyEntry& e, std::size_t,
                                 std::string&) { return &topology_entry(e.topology) == &e; }},
    // The main menu lists the entries in order and takes the topology's
    // number as the key of its answer.
    {"it stands at its main-menu key",
     [](const TopologyEntry& e, std::size_t index, std::string&) {
       return static_cast<std::size_t>(e.topology) == index + 1;
     }},
};

TEST(Registry, EveryEntryHasEveryFacetAndIsFoundByItsNames) {
  const auto entries = topologies();
  ASSERT_FALSE(entries.empty());
  for (std::size_t i = 0; i < entries.size(); ++i) {
    const TopologyEntry& e = entries[i];
    const std::string who = named(e.title) ? e.title : "entry " + std::to_string(i);
    for (const EntryCheck& check : kEntryChecks) {
      std::string fault;
      EXPECT_TRUE(check.holds(e, i, fault))
          << who << " fails \"" << check.what << "\"" << (fault.empty() ? "" : ": " + fault);
    }
  }
}

// Which topologies can produce which outputs from an input range: the buck
// only below the lowest input, the boost above the highest, the buck-boost
// a negative output, the flyback any of them, isolated or several.
TEST(Registry, WhichTopologiesProduceTheOutputs) {
  struct Case {
    WantedOutputs wanted;
    std::vector<Topology> produce;  // in the registry's order
  };
  const Case cases[] = {
      {{7, 20, {5}, false}, {Topology::Flyback, Topology::Buck}},
      // The lowest input itself is no step down.
      {{7, 20, {7}, false}, {Topology::Flyback}},
      {{9, 18, {24}, false}, {Topology::Boost, Topology::Flyback}},
      // Between the ends of the input range: neither the buck nor the boost.
      {{9, 18, {12}, false}, {Topology::Flyback}},
      {{9, 36, {-12}, false}, {Topology::Flyback, Topology::BuckBoost}},
      {{7, 20, {5}, true}, {Topology::Flyback}},
      {{18, 36, {5, 12}, false}, {Topology::Flyback}},
      {{18, 36, {5, 12, 15, 3.3}, false}, {}},
  };
  for (const Case& c : cases) {
    std::vector<Topology> produce;
    for (const TopologyEntry& e : topologies())
      if (e.produces(c.wanted)) produce.push_back(e.topology);
    EXPECT_EQ(produce, c.produce) << c.wanted.vouts.front() << " V from " << c.wanted.vinmin
                                  << " to " << c.wanted.vinmax << " V";
  }
}

}  // namespace
}  // namespace av
