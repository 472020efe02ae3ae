// The design review of whole designs: the loop at the corners against the
// design rules' own operating point, the gain margin by its definition,
// findings tripped by designs from the shipped catalogues with values
// worked out from their datasheets, a design that passes cleanly, the
// thresholds, a simulation's figures and the text lines.
#include "review/review.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "catalogue/part_data.h"
#include "converters/design_work.h"
#include "converters/power_supply.h"
#include "converters/requirements_of.h"
#include "converters/stability.h"
#include "review/review_text.h"
#include "support/shipped_data.h"
#include "support/worked_catalogues.h"

namespace av {
namespace {

using test::requirements;
using test::shipped_design;
using test::shipped_parts_database;

DesignOutcome worked_design(const Requirements& r) {
  static CatalogueFiles files{DataPath({test::worked_catalogue_dir()})};
  return design_supply(r, {}, PartSource{&files});
}

const Finding* finding(const Review& r, const std::string& check, const std::string& part = "") {
  for (const Finding& f : r.checks)
    if (f.check == check && (part.empty() || f.part == part)) return &f;
  return nullptr;
}

// The design rules check the loop at one operating point (the buck and the
// boost at Vinmax, the buck-boost and the flyback at Vinmin, full load):
// the review's corner there is the same loop, to the last digit.
TEST(ReviewLoop, TheRulesOwnCornerIsTheRulesLoop) {
  struct Case {
    const char* what;
    Requirements r;
    bool at_vinmax;
  };
  const Case cases[] = {
      {"buck", requirements(Topology::Buck, 7, 20, {{5, 1}}), true},
      {"boost", requirements(Topology::Boost, 5, 9, {{15, 0.4}}), true},
      {"buck-boost", requirements(Topology::BuckBoost, 8, 15, {{-5, 0.5}}), false},
      {"flyback", requirements(Topology::Flyback, 18, 36, {{12, 0.4}, {-12, 0.4}}), false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const DesignOutcome made = worked_design(c.r);
    ASSERT_TRUE(made.design);
    const Design& d = *made.design;
    ASSERT_EQ(d.loop.outcome, CrossoverResult::Found);
    const Review r = review_design(d, *made.converter(), nullptr);
    ASSERT_EQ(r.loop_corners.size(), 4u);
    const double vin = c.at_vinmax ? *d.requirements.vinmax : *d.requirements.vinmin;
    const auto corner =
        std::find_if(r.loop_corners.begin(), r.loop_corners.end(),
                     [&](const LoopCorner& k) { return k.vin == vin && k.load == 1; });
    ASSERT_NE(corner, r.loop_corners.end());
    ASSERT_TRUE(corner->found);
    EXPECT_DOUBLE_EQ(corner->crossover_hz, d.loop.crossover_hz);
    EXPECT_DOUBLE_EQ(corner->phase_margin_deg, d.loop.phase_margin_deg);
    // The worst corner is never better than the rules' point.
    ASSERT_TRUE(r.lowest_phase_margin_deg);
    EXPECT_LE(*r.lowest_phase_margin_deg, d.loop.phase_margin_deg);
  }
}

// Where the loop's phase reaches -180 degrees, the gain margin is how far
// its magnitude is below 1 there.
TEST(ReviewLoop, GainMarginIsTheGainWhereThePhaseTurns) {
  const DesignOutcome made = shipped_design(requirements(Topology::Boost, 5, 9, {{15, 0.4}}));
  ASSERT_TRUE(made.design);
  const Review r = review_design(*made.design, *made.converter(), nullptr);
  int crossings = 0;
  for (const LoopCorner& c : r.loop_corners) {
    if (!c.found) continue;
    const PointLoop loop = made.converter()->loop_at(c.vin, c.load);
    const Complex g = loop.gain(6.28318530718 * c.phase_crossing_hz);
    EXPECT_NEAR(c.gain_margin_db, -20 * std::log10(complex_abs(g)), 1e-9);
    if (c.phase_crossing) {
      ++crossings;
      EXPECT_NEAR(std::fabs(complex_arg(g)) * 57.2957795131, 180, 0.5) << c.vin << " V";
      EXPECT_GT(c.phase_crossing_hz, c.crossover_hz);
    } else {
      EXPECT_DOUBLE_EQ(c.phase_crossing_hz, 26000);  // half the switching frequency
    }
  }
  // The boost's right-half-plane zero turns the phase at its lowest input.
  EXPECT_GE(crossings, 1);
}

// Designs of the shipped catalogues that trip each kind of finding, with
// the value worked out from the part's datasheet row or the family's
// ratings (the working beside each case).
TEST(ReviewFindings, ShippedDesignsTripTheirFindings) {
  struct Case {
    const char* what;
    Requirements r;
    std::optional<ThermalChoice> thermal;
    const char* check;
    const char* part;
    Severity severity;
    double value, limit;  // 0: not held here
  };
  const Case cases[] = {
      // The rules pass it at 20 V with 20 degrees; its worst corner is 7 V.
      {"buck phase margin", requirements(Topology::Buck, 7, 20, {{5, 1}}), std::nullopt,
       "phase_margin", "", Severity::Serious, 0, 45},
      // SRR1280A-271K: Irms 1.20 A (40 C rise); the inductor's rms at 20 V
      // is sqrt(1 + dI^2 / 12) with dI = 13.9 x 0.283505 / (270 uH f) =
      // 0.280678 A: 1.003277 A, above 80 % of the rating.
      {"buck inductor rms", requirements(Topology::Buck, 7, 20, {{5, 1}}), std::nullopt,
       "inductor_rms", "L", Severity::Warning, 1.003277, 1.20},
      // SRR1280A-181K saturates at 1.88 A (25 % drop), the VR6650's switch
      // limit is 3.1 A.
      {"boost saturation at the limit", requirements(Topology::Boost, 5, 9, {{15, 0.4}}),
       std::nullopt, "saturation_at_limit", "L", Severity::Warning, 3.1, 1.88},
      // EEU-FR1A332: 18 mOhm at 20 C, 45 mOhm at -10 C; at 0 C 18 x
      // 2.5^(20/30) = 33.162 mOhm against ESRmax 30.4 mOhm.
      {"buck-boost cold ESR", requirements(Topology::BuckBoost, 8, 15, {{-5, 0.5}}), std::nullopt,
       "esr_cold", "Cout", Severity::Serious, 0.018 * std::pow(2.5, 2.0 / 3.0), 0},
      // VPH2-1600-R wired with one winding as the primary: 0.07 A.
      {"flyback transformer saturation",
       requirements(Topology::Flyback, 18, 36, {{12, 0.4}, {-12, 0.4}}), std::nullopt, "saturation",
       "T1", Severity::Serious, 0, 0.07},
      // No clamp below 25 V of off-state voltage: the leakage rings the
      // open switch far past its 65 V.
      {"flyback without a clamp", requirements(Topology::Flyback, 10, 20, {{5, 1}}), std::nullopt,
       "switch_voltage", "U1", Severity::Serious, 0, 65},
      // The heat sink is sized to 124.4 C against the TO-220's 125 C.
      {"buck junction", requirements(Topology::Buck, 7, 40, {{5, 2.8}}), ThermalChoice{},
       "junction", "U1", Severity::Warning, 0, 125},
      // 40 V on a 40 V input: nothing to spare for a line spike.
      {"buck input at its rating", requirements(Topology::Buck, 7, 40, {{5, 2.8}}), std::nullopt,
       "switch_voltage", "U1", Severity::Warning, 40, 40},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    DesignChoices choices;
    choices.thermal = c.thermal;
    const DesignOutcome made = shipped_design(c.r, choices);
    ASSERT_TRUE(made.design);
    const Review r = review_design(*made.design, *made.converter(), &shipped_parts_database());
    const Finding* f = finding(r, c.check, c.part);
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(f->severity, c.severity) << f->quantity << ": " << finding_figures(*f);
    if (c.value != 0) {
      EXPECT_NEAR(f->value, c.value, 1e-5 * c.value);
    }
    if (c.limit != 0) {
      EXPECT_NEAR(f->limit, c.limit, 1e-9);
    }
    EXPECT_FALSE(f->advice.empty());
    EXPECT_FALSE(f->limit_source.empty());
    // The margin says the same as the severity.
    if (c.severity == Severity::Serious) {
      EXPECT_LT(f->margin, 0) << f->quantity;
    }
  }
}

TEST(ReviewFindings, ADesignWithRoomEverywherePassesCleanly) {
  DesignChoices choices;
  choices.thermal = ThermalChoice{};
  const DesignOutcome made =
      shipped_design(requirements(Topology::Boost, 4, 6, {{12, 0.5}}), choices);
  ASSERT_TRUE(made.design);
  const Review r = review_design(*made.design, *made.converter(), &shipped_parts_database());
  EXPECT_EQ(r.worst(), Severity::Ok);
  EXPECT_EQ(r.worst_finding(), nullptr);
  // The checks were made, not skipped.
  for (const char* check : {"phase_margin", "gain_margin", "switch_voltage", "rectifier_voltage",
                            "saturation", "esr_cold", "cout_ripple_current", "junction"})
    EXPECT_NE(finding(r, check), nullptr) << check;
  // Only the input capacitor, which no catalogue part meets, goes unrated.
  ASSERT_EQ(r.not_checked.size(), 1u);
  EXPECT_EQ(r.not_checked.front().rfind("Cin: no ripple current rating", 0), 0u);
  EXPECT_EQ(review_lines(r).front(), "All " + std::to_string(r.checks.size()) + " checks passed.");
}

// The engineer's thresholds decide the phase margin's severity.
TEST(ReviewFindings, ThresholdsAreTheEngineers) {
  const DesignOutcome made = shipped_design(requirements(Topology::Buck, 7, 20, {{5, 1}}));
  ASSERT_TRUE(made.design);
  const Review plain = review_design(*made.design, *made.converter(), &shipped_parts_database());
  const double worst = finding(plain, "phase_margin")->value;
  struct Case {
    double warning, serious;
    Severity expected;
  };
  const Case cases[] = {{45, 30, Severity::Serious},
                        {worst + 1, worst - 1, Severity::Warning},
                        {worst - 1, worst - 2, Severity::Ok}};
  for (const Case& c : cases) {
    ReviewSettings s;
    s.margin_warning_deg = c.warning;
    s.margin_serious_deg = c.serious;
    const Review r = review_design(*made.design, *made.converter(), &shipped_parts_database(), s);
    EXPECT_EQ(finding(r, "phase_margin")->severity, c.expected) << c.warning << "/" << c.serious;
    EXPECT_DOUBLE_EQ(finding(r, "phase_margin")->limit, c.warning);
  }
}

// A simulation's figures: its margin is held to the same thresholds, and
// a margin or a switch voltage far from the formula's is reported.
TEST(ReviewFindings, TheSimulatedCircuitIsSetBesideTheFormulas) {
  const DesignOutcome made = shipped_design(requirements(Topology::Boost, 5, 7.5, {{15, 0.5}}));
  ASSERT_TRUE(made.design);
  const Design& d = *made.design;
  const double formula = d.loop.phase_margin_deg;
  struct Case {
    double margin, switch_v;
    Severity margin_severity, switch_severity;
  };
  const Case cases[] = {
      // Near the formula, inside the thresholds, the switch at 15.6 V.
      {formula - 5, 15.6, Severity::Ok, Severity::Ok},
      // 15 degrees under the formula: they disagree.
      {formula - 15, 15.6, Severity::Warning, Severity::Ok},
      // A margin under the serious threshold; the switch past its 65 V.
      {25, 70, Severity::Serious, Severity::Serious},
  };
  for (const Case& c : cases) {
    SimulatedReview sim;
    sim.phase_margin_deg = c.margin;
    sim.loop_vin = *d.requirements.vinmax;
    sim.points.push_back({*d.requirements.vinmin, c.switch_v});
    const Review r = review_design(d, *made.converter(), &shipped_parts_database(), {}, &sim);
    ASSERT_NE(finding(r, "phase_margin_simulated"), nullptr);
    EXPECT_EQ(finding(r, "phase_margin_simulated")->severity, c.margin_severity) << c.margin;
    ASSERT_NE(finding(r, "switch_voltage_simulated"), nullptr);
    EXPECT_EQ(finding(r, "switch_voltage_simulated")->severity, c.switch_severity) << c.switch_v;
  }
}

TEST(ReviewText, LinesFitTheirWidthAndNameEveryFinding) {
  const DesignOutcome made = shipped_design(requirements(Topology::BuckBoost, 8, 15, {{-5, 0.5}}));
  ASSERT_TRUE(made.design);
  const Review r = review_design(*made.design, *made.converter(), &shipped_parts_database());
  ASSERT_FALSE(r.findings().empty());
  for (const bool everything : {false, true}) {
    for (const std::size_t width : {std::size_t{60}, std::size_t{76}}) {
      const std::vector<std::string> lines = review_lines(r, width, everything);
      for (const std::string& l : lines) EXPECT_LE(l.size(), width) << l;
      std::string all;
      for (const std::string& l : lines) all += l + " ";
      EXPECT_EQ(lines.front(), std::to_string(r.count(Severity::Serious)) + " serious, " +
                                   std::to_string(r.count(Severity::Warning)) + " warning" +
                                   (r.count(Severity::Warning) == 1 ? "" : "s") + "; " +
                                   std::to_string(r.count(Severity::Ok)) + " checks passed.");
      // Every finding's first words are there (the wrap may break later);
      // the whole review also names each check that passed and each corner.
      for (const Finding& f : r.checks) {
        const bool listed = all.find(f.quantity.substr(0, 12)) != std::string::npos;
        EXPECT_EQ(listed, everything || f.severity != Severity::Ok) << f.quantity;
      }
      const auto corners = std::count_if(lines.begin(), lines.end(), [](const std::string& l) {
        return l.find(" load: crossover ") != std::string::npos;
      });
      EXPECT_EQ(corners, everything ? 4 : 0);
    }
  }
}

TEST(ReviewText, NumbersCarryTheirPrefixes) {
  struct Case {
    double value;
    const char* unit;
    const char* text;
  };
  const Case cases[] = {{0.06971, "V", "69.7 mV"}, {1.15, "A", "1.15 A"},
                        {8950, "Hz", "8.95 kHz"},  {28.43, "deg", "28.4 deg"},
                        {124.44, "C", "124.4 C"},  {-16.6, "%", "-16.6 %"},
                        {1200, "V", "1.20 kV"},    {0, "A", "0.00 A"}};
  for (const Case& c : cases) EXPECT_EQ(number_text(c.value, c.unit), c.text);
}

}  // namespace
}  // namespace av
