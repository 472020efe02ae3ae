// The loss terms of the reference designs of every topology, with the
// shipped catalogues and parts database, against figures worked out
// independently by tests/efficiency/reference_losses.py (the ideal
// waveforms stepped through a period in the time domain, the junction
// settled by iteration), a light-load discontinuous point among them; and
// the curves' shape.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "catalogue/part_data.h"
#include "converters/design_work.h"
#include "converters/requirements_of.h"
#include "efficiency/efficiency.h"
#include "efficiency/efficiency_text.h"
#include "support/shipped_data.h"

namespace av {
namespace {

using test::requirements;
using test::shipped_design;
using test::shipped_parts_database;

struct Expected {
  double conduction, switching, supply, rectifier, winding, cout, divider, leakage;
  double junction, efficiency;
};

TEST(LossTerms, ReferenceDesignsAgreeWithTheIndependentFigures) {
  struct Case {
    const char* what;
    Requirements r;
    std::size_t curve;  // 0 Vinmin, 2 Vinmax
    double load;
    bool continuous;
    Expected e;
  };
  const Case cases[] = {
      {"buck at 20 V, full load",
       requirements(Topology::Buck, 7, 20, {{5, 1}}),
       2,
       1,
       true,
       {0.25685, 0.118799, 0.178861, 0.494856, 0.452954, 0.000428741, 0, 0, 80.4980, 0.768906}},
      {"buck at 20 V, 10 % load",
       requirements(Topology::Buck, 7, 20, {{5, 1}}),
       2,
       0.1,
       false,
       {0.0222956, 0.0134055, 0.167504, 0.0434072, 0.00710789, 0.000378473, 0, 0, 61.1763,
        0.663043}},
      {"boost at 5 V, full load",
       requirements(Topology::Boost, 5, 9, {{15, 0.4}}),
       0,
       1,
       true,
       {0.419532, 0.0598347, 0.128873, 0.219282, 0.656609, 0.00865633, 0, 0, 83.4532, 0.800770}},
      {"buck-boost at 8 V, full load",
       requirements(Topology::BuckBoost, 8, 15, {{-5, 0.5}}),
       0,
       1,
       true,
       {0.357139, 0.0695707, 0.0879968, 0.246534, 0.267605, 0.00387611, 0, 0, 78.3089, 0.707670}},
      {"flyback at 10 V, full load",
       requirements(Topology::Flyback, 10, 20, {{5, 1}}),
       0,
       1,
       true,
       {0.265273, 0.0745072, 0.179445, 0.747787, 0, 0.0115575, 0.0030525, 0.156676, 78.5574,
        0.776603}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const DesignOutcome made = shipped_design(c.r);
    ASSERT_TRUE(made.design);
    const Efficiency e = efficiency_of(*made.design, *made.converter(), &shipped_parts_database());
    ASSERT_TRUE(e.modelled) << e.why;
    const LossPoint* p = e.at(c.curve, c.load);
    ASSERT_NE(p, nullptr);
    ASSERT_DOUBLE_EQ(p->load, c.load);
    EXPECT_EQ(p->continuous, c.continuous);
    // The time-domain figures hold to 0.1 %; a term of nothing is nothing.
    const auto near = [](double actual, double expected, const char* what) {
      EXPECT_NEAR(actual, expected, std::max(1e-3 * expected, 1e-9)) << what;
    };
    near(p->term(LossKind::SwitchConduction).watts, c.e.conduction, "switch conduction");
    near(p->term(LossKind::Switching).watts, c.e.switching, "switching");
    near(p->term(LossKind::ChipSupply).watts, c.e.supply, "regulator supply");
    near(p->term(LossKind::RectifierConduction).watts, c.e.rectifier, "rectifier");
    near(p->term(LossKind::Winding).watts, c.e.winding, "winding");
    near(p->term(LossKind::OutputCapacitor).watts, c.e.cout, "output capacitor");
    near(p->term(LossKind::Divider).watts, c.e.divider, "divider");
    EXPECT_NEAR(p->junction_c, c.e.junction, 0.1);
    EXPECT_NEAR(p->efficiency, c.e.efficiency, 1e-3 * c.e.efficiency);
    // Without a clamp the flyback's leakage energy is lost each period.
    near(p->term(LossKind::Clamp).watts, c.e.leakage, "clamp or leakage");
    // Schottky rectifiers: no recovery.
    EXPECT_EQ(p->term(LossKind::RectifierRecovery).watts, 0);
    // The accounts balance.
    double sum = 0;
    for (const LossTerm& t : p->terms) sum += t.watts;
    EXPECT_NEAR(p->loss_w, sum, 1e-12);
    EXPECT_NEAR(p->efficiency, p->output_w / (p->output_w + p->loss_w), 1e-12);
  }
}

// What the parts database does not give is said, not guessed: the
// flyback's transformer and the input capacitors here are no catalogue
// parts.
TEST(LossTerms, UnknownFiguresAreMarkedAndCountNothing) {
  const DesignOutcome made = shipped_design(requirements(Topology::Flyback, 10, 20, {{5, 1}}));
  ASSERT_TRUE(made.design);
  const Efficiency e = efficiency_of(*made.design, *made.converter(), &shipped_parts_database());
  const LossPoint& p = e.curves.front().points.back();
  EXPECT_FALSE(p.term(LossKind::Winding).known);
  EXPECT_EQ(p.term(LossKind::Winding).watts, 0);
  EXPECT_FALSE(p.term(LossKind::InputCapacitor).known);
  EXPECT_TRUE(p.term(LossKind::RectifierConduction).known);
  EXPECT_NE(p.term(LossKind::RectifierConduction).source.find("STPS2H100A"), std::string::npos);
  EXPECT_FALSE(e.left_out.empty());
}

// The curves: three input voltages, loads rising from 1 % to full load on
// a log scale with 10 % and 50 % among them; at light load the
// regulator's own supply takes a growing share, so the efficiency falls
// from half to a tenth of the load and further to 1 %.
TEST(Curves, RunFromLightToFullLoadAtThreeInputs) {
  const DesignOutcome made = shipped_design(requirements(Topology::Buck, 7, 20, {{5, 1}}));
  ASSERT_TRUE(made.design);
  const Efficiency e = efficiency_of(*made.design, *made.converter(), &shipped_parts_database());
  ASSERT_EQ(e.curves.size(), 3u);
  EXPECT_DOUBLE_EQ(e.curves[0].vin, 7);
  EXPECT_DOUBLE_EQ(e.curves[1].vin, 13.5);
  EXPECT_DOUBLE_EQ(e.curves[2].vin, 20);
  for (const EfficiencyCurve& c : e.curves) {
    ASSERT_GE(c.points.size(), static_cast<std::size_t>(kCurvePoints));
    EXPECT_DOUBLE_EQ(c.points.front().load, 0.01);
    EXPECT_DOUBLE_EQ(c.points.back().load, 1);
    for (std::size_t i = 1; i < c.points.size(); ++i) {
      EXPECT_GT(c.points[i].load, c.points[i - 1].load);
      // No step between neighbours more than a fifth of the log range.
      EXPECT_LT(std::log(c.points[i].load / c.points[i - 1].load), 0.2 * std::log(100.0));
    }
    const LossPoint* tenth = e.at(&c - e.curves.data(), 0.1);
    const LossPoint* half = e.at(&c - e.curves.data(), 0.5);
    EXPECT_DOUBLE_EQ(tenth->load, 0.1);
    EXPECT_DOUBLE_EQ(half->load, 0.5);
    EXPECT_LT(c.points.front().efficiency, tenth->efficiency);
    EXPECT_LT(tenth->efficiency, half->efficiency);
  }
  // The table: a heading and one row per input voltage.
  const std::vector<std::string> lines = efficiency_lines(e);
  ASSERT_EQ(lines.size(), 4u);
  char expected[16];
  std::snprintf(expected, sizeof expected, "%.1f", 100 * e.at(2, 0.5)->efficiency);
  EXPECT_NE(lines[3].find(expected), std::string::npos) << lines[3];
  EXPECT_EQ(lines[3].rfind("  20.0 V", 0), 0u) << lines[3];
}

}  // namespace
}  // namespace av
