// The thermal check: package thermal model, the needed cooling, and the
// dialogue with the engineer. The fake topology dissipates a fixed power, so
// the junction sits watts * theta_ja above Tamax. Expected figures were worked
// out separately from the model's formulas (a short script).
#include <gtest/gtest.h>

#include <algorithm>
#include <deque>
#include <string>
#include <vector>

#include "converters/core_fake_topology.h"

namespace av::test::core {
namespace {

using Kind = TableEngineer::Event::Kind;

// The last number the engineer typed, as "prompt" + "answer".
std::string last_number(const CoreRig& rig) {
  const auto numbers = rig.of_kind(Kind::Number);
  return numbers.empty() ? std::string() : numbers.back().text + numbers.back().answer;
}

bool has_notice(const CoreRig& rig, const std::string& text) {
  const std::vector<std::string> notices = rig.engineer.notices();
  return std::find(notices.begin(), notices.end(), text) != notices.end();
}

TEST(CoreThermalModel, HeatSinkPackages) {
  struct Case {
    int package;
    double sink_ra, theta_ja;
  };
  const Case cases[] = {
      {PackageK, -1, 35}, {PackageT, -1, 55}, {PackageK, 0, 35},  // 0 is no sink either
      {PackageK, 4, 6.5}, {PackageT, 4, 7},   {PackageT, 0.5, 3.5},
  };
  for (const Case& c : cases) {
    CoreRig rig;
    rig.ps.package = c.package;
    rig.ps.sink_ra = c.sink_ra;
    rig.ps.choose_package();
    EXPECT_DOUBLE_EQ(rig.ps.theta_ja, c.theta_ja) << c.package << " " << c.sink_ra;
  }
}

TEST(CoreThermalModel, CopperAreaPackages) {
  struct Case {
    int chip, package;
    char weight;
    double area, theta_ja;
  };
  const Case cases[] = {
      {VR6605, PackageN, '1', 1, 100.43699775903491},
      {VR6605, PackageM, '2', 4, 74.93310064612804},
      {VR6605, PackageM, '3', 0.5, 133.3337430636866},
      {VR6610, PackageN, '3', 2.5, 43.51012580062511},
      {VR6610, PackageM, '1', 9, 45.87257751115282},
      {VR6610, PackageM, '1', 12, 45.87257751115282},  // a side over 3 inches adds nothing
      {VR6650, PackageN, '2', 1, 68.8614829347039},
      {VR6650, PackageM, '3', 30, 35.970450496191134},
  };
  for (const Case& c : cases) {
    CoreRig rig;
    rig.ps.chip = c.chip;
    rig.ps.package = c.package;
    rig.ps.copper_weight = c.weight;
    rig.ps.copper_area = c.area;
    rig.ps.choose_package();
    EXPECT_NEAR(rig.ps.theta_ja, c.theta_ja, 1e-9)
        << c.chip << " " << c.package << " " << c.weight << " " << c.area;
  }
}

TEST(CoreThermalModel, TwelveSquareInchesActLikeNine) {
  for (char weight : {'1', '2', '3'})
    for (int package : {PackageN, PackageM})
      for (int chip : {VR6605, VR6610}) {
        CoreRig rig;
        rig.ps.chip = chip;
        rig.ps.package = package;
        rig.ps.copper_weight = weight;
        rig.ps.copper_area = 9;
        rig.ps.choose_package();
        const double at9 = rig.ps.theta_ja;
        rig.ps.copper_area = 12;
        rig.ps.choose_package();
        EXPECT_EQ(rig.ps.theta_ja, at9);
        rig.ps.copper_area = 4;
        rig.ps.choose_package();
        EXPECT_GT(rig.ps.theta_ja, at9);  // less copper, worse cooling
      }
}

TEST(CoreThermalModel, IllegalCodesAreReportedAndLeaveThetaAlone) {
  struct Case {
    int package;
    char weight;
    std::string message;
  };
  for (const Case& c : {Case{PackageN, '4', "Illegal Cu thick in choose_package."},
                        Case{7, '2', "Illegal package type in power_supply.thermal_check."}}) {
    CoreRig rig;
    rig.ps.package = c.package;
    rig.ps.copper_weight = c.weight;
    rig.ps.theta_ja = 12.5;
    rig.ps.choose_package();
    EXPECT_EQ(rig.ps.theta_ja, 12.5);
    EXPECT_EQ(rig.engineer.notices(), std::vector<std::string>{c.message});
  }
}

// ---------------------------------------------------------------------------
// calc_min_sink

TEST(CoreMinSink, HeatSinkBisection) {
  struct Case {
    int package;
    double tamax, watts;
    bool ok;
    double sink_ra;  // the needed sink, rounded down to 0.1 C/W; -1 for none
    double tj;       // of the last model evaluation
  };
  const Case cases[] = {
      {PackageK, 85, 1, true, -1, 120},  // 35 C/W without a sink is enough
      {PackageT, 116.2, 2, true, 1.1, 124.54628906250001},
      {PackageK, 60, 3, true, 27.3, 149.45654296875},
      {PackageK, 120, 2, true, 12.2, 149.5896484375},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.tamax);
    CoreRig rig;
    rig.ps.package = c.package;
    rig.ps.tamax = c.tamax;
    rig.ps.watts = c.watts;
    EXPECT_EQ(rig.ps.calc_min_sink(), c.ok);
    EXPECT_NEAR(rig.ps.sink_ra, c.sink_ra, 1e-12);
    EXPECT_NEAR(rig.ps.tj, c.tj, 1e-9);
    EXPECT_TRUE(rig.engineer.events.empty());
    // one evaluation without a sink, ten halvings of 0.1 .. 100 C/W
    EXPECT_EQ(rig.ps.power_loss_calls, c.sink_ra < 0 ? 1 : 11);
  }
}

TEST(CoreMinSink, InfeasibleHeatSinkDesigns) {
  struct Case {
    int package;
    double tamax, watts;
    std::vector<std::string> box;
  };
  const Case cases[] = {
      // The best sink of the search still leaves the junction too hot.
      {PackageT,
       120,
       2,
       {"This design is not feasible in this package.",
        "If power dissipation and/or Tamax can not be", "reduced, then try the K package",
        "Note that power dissipation can be lowered by",
        "decreasing the output current, increasing the",
        "minimum input voltage, or decreasing the maximum", "input voltage."}},
      {PackageK,
       140,
       10,
       {"This design is not feasible.  Try lowering",
        "the power dissipation by decreasing the output",
        "current, increasing the min input voltage, or", "decreasing the max input voltage."}},
      // Feasible only with a sink below 0.5 C/W: refused as well.
      {PackageK, 140, 3.3, {"This design is not feasible.  Try lowering"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.tamax);
    CoreRig rig;
    rig.ps.package = c.package;
    rig.ps.tamax = c.tamax;
    rig.ps.watts = c.watts;
    EXPECT_FALSE(rig.ps.calc_min_sink());
    // The box stands while an empty notice waits.
    ASSERT_EQ(rig.engineer.events.size(), 2u);
    EXPECT_EQ(rig.engineer.events[0].kind, Kind::Box);
    EXPECT_EQ(rig.engineer.notices(), std::vector<std::string>{""});
    for (const std::string& line : c.box) EXPECT_TRUE(rig.box_has(line)) << line;
  }
}

TEST(CoreMinSink, CopperAreaBisectionAndTheMoveToTheLargerPackage) {
  struct Case {
    int chip, package;
    char weight;
    double watts;
    bool ok;
    int chip_after;
    double area;
    std::string box;  // first line of the box shown, or empty
  };
  const Case cases[] = {
      {VR6605, PackageN, '2', 1.5, true, VR6605, 5.2, ""},
      {VR6610, PackageN, '3', 1.2, true, VR6610, 1.0, ""},
      {VR6650, PackageN, '3', 3.0, true, VR6650, 4.7, ""},
      {VR6605, PackageM, '2', 1.5, true, VR6610, 1.8,
       "Package changed from SO-14 to SO-24 in order"},
      {VR6605, PackageN, '2', 1.7, true, VR6610, 1.4, "Package changed from N-08 to N-16 in order"},
      {VR6605, PackageM, '2', 3.0, false, VR6605, 9,
       "This design is not feasible in this package."},
      {VR6650, PackageN, '2', 10, false, VR6650, 9, "This design is not feasible in this package."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.chip << " " << c.package << " " << c.watts);
    CoreRig rig;
    rig.ps.chip = c.chip;
    rig.ps.package = c.package;
    rig.ps.copper_weight = c.weight;
    rig.ps.tamax = 25;
    rig.ps.watts = c.watts;
    const bool moved = c.chip_after != c.chip;
    EXPECT_EQ(rig.ps.calc_min_sink(), c.ok);
    EXPECT_EQ(rig.ps.chip, c.chip_after);
    EXPECT_EQ(rig.ps.package, c.package);
    EXPECT_NEAR(rig.ps.copper_area, c.area, 1e-12);
    EXPECT_TRUE(rig.engineer.unanswered.empty());
    if (moved) {
      // The move is told in a box that waits for a key.
      ASSERT_EQ(rig.boxes().size(), 1u);
      EXPECT_TRUE(rig.box_has(c.box));
      EXPECT_TRUE(rig.box_has("to meet minimum cooling requirements."));
      EXPECT_EQ(rig.engineer.notices(), std::vector<std::string>{""});
    } else if (!c.box.empty()) {
      // The refusal is left standing; the caller's question follows it.
      ASSERT_EQ(rig.boxes().size(), 1u);
      EXPECT_TRUE(rig.box_has(c.box));
      EXPECT_TRUE(rig.box_has("reduced, then try another package"));
      EXPECT_TRUE(rig.engineer.notices().empty());
    } else {
      EXPECT_TRUE(rig.engineer.events.empty());
    }
  }
}

TEST(CoreMinSink, IllegalPackage) {
  CoreRig rig;
  rig.ps.package = 5;
  EXPECT_FALSE(rig.ps.calc_min_sink());
  EXPECT_EQ(rig.engineer.notices(), std::vector<std::string>{"Illegal package in calc_min_sink."});
}

// ---------------------------------------------------------------------------
// get_package

TEST(CoreGetPackage, ChoicesMoveTheChipToOneMadeInThatPackage) {
  struct Case {
    int chip;
    std::deque<std::string> answers;  // package letter, then copper weight for N and M
    int chip_after, package_after;
    char weight;  // copper weight asked for N and M, else unchanged ('2')
  };
  const Case cases[] = {
      {VR6605, {"n", "1"}, VR6605, PackageN, '1'}, {VR6605, {"m", "3"}, VR6605, PackageM, '3'},
      {VR6605, {"t"}, VR6610, PackageT, '2'},      {VR6605, {"k"}, VR4410, PackageK, '2'},
      {VR6610, {"N", "2"}, VR6610, PackageN, '2'}, {VR6610, {"M", "1"}, VR6610, PackageM, '1'},
      {VR6610, {"T"}, VR6610, PackageT, '2'},      {VR6610, {"K"}, VR4410, PackageK, '2'},
      {VR6650, {"K"}, VR4430, PackageK, '2'},      {VR6650, {"T"}, VR6650, PackageT, '2'},
      {VR4410, {}, VR4410, PackageK, '2'},         {VR4430, {}, VR4430, PackageK, '2'},
      {VR6630, {}, VR6630, PackageT, '2'},
  };
  for (const Case& c : cases) {
    testing::Message trace;
    trace << c.chip;
    for (const std::string& a : c.answers) trace << " " << a;
    SCOPED_TRACE(trace);
    CoreRig rig;
    rig.ps.chip = c.chip;
    rig.ps.package = PackageN;
    rig.engineer.answers = c.answers;
    rig.ps.get_package();
    EXPECT_EQ(rig.ps.chip, c.chip_after);
    EXPECT_EQ(rig.ps.package, c.package_after);
    EXPECT_EQ(rig.ps.copper_weight, c.weight);
    rig.expect_answers_used();
    // A chip made in one package only is not asked about.
    EXPECT_EQ(rig.of_kind(Kind::Choice).size(), c.answers.size());
  }
}

TEST(CoreGetPackage, PackageListsAndQuestions) {
  {
    CoreRig rig;
    rig.ps.chip = VR6605;
    rig.engineer.answers = {"N", "1"};
    rig.ps.get_package();
    const auto choices = rig.of_kind(Kind::Choice);
    ASSERT_EQ(choices.size(), 2u);
    EXPECT_EQ(choices[0].text,
              "Will you use an N(N-08), M(SO-14), T(TO-220), or a K(TO-3) package?");
    EXPECT_EQ(choices[1].text, "Copper trace thickness on PCB? (1=1/2 oz, 2=1 oz, 3=2 oz)");
    // The list of packages stands while the first question is asked.
    ASSERT_FALSE(rig.engineer.events.empty());
    EXPECT_EQ(rig.engineer.events[0].kind, Kind::Box);
    const std::string& box = rig.engineer.events[0].text;
    for (const char* line :
         {"Please choose a package from the list below.", "N -- Plastic 8 pin dual in line package",
          "     -40 < Tj < 125 C, thermal res = 120 typical",
          "M -- Plastic 14 pin surface mount package",
          "     -40 < Tj < 125 C, thermal res = 130 typical", "T -- Plastic 5 in TO-220 package",
          "     -40 < Tj < 125 C, thermal res = 65 typical", "K -- Hermetic 4-pin TO-3 package",
          "     -55 < Tj < 150 C, thermal res = 35 typical",
          "Both M and N packages require a minimum of 1 square", "inch of copper area on the PCB.",
          "For high Tamax or lowest thermal resistance,", "choose T or K."})
      EXPECT_NE(box.find(line), std::string::npos) << line;
  }
  {
    CoreRig rig;
    rig.ps.chip = VR6650;
    rig.engineer.answers = {"T"};
    rig.ps.get_package();
    const auto choices = rig.of_kind(Kind::Choice);
    ASSERT_EQ(choices.size(), 1u);
    EXPECT_EQ(choices[0].text,
              "Will you use an N(N-16), M(SO-24), T(TO-220), or a K(TO-3) package?");
    ASSERT_FALSE(rig.engineer.events.empty());
    EXPECT_EQ(rig.engineer.events[0].kind, Kind::Box);
    const std::string& box = rig.engineer.events[0].text;
    for (const char* line :
         {"Please choose a package type from the list below.",
          "N -- Plastic 16 pin power dual in line package", "     with special lead frame",
          "     -40 < Tj < 125 C, thermal res = 90 typical",
          "M -- Plastic 24 pin power surface mount", "     package with special lead frame",
          "     -40 < Tj < 125 C, thermal res = 100 typical",
          "     using 1 square inch of copper area", "inch of copper area on the PCB."})
      EXPECT_NE(box.find(line), std::string::npos) << line;
    EXPECT_EQ(box.find("choose T or K."), std::string::npos);
  }
}

// ---------------------------------------------------------------------------
// thermal_dialog

const TextProperty& chip_property(const power_supply& ps) {
  return ps.regulator_part->text_properties.at(0);
}

TEST(CoreThermalDialog, TO220NeedsASinkAndTakesOneUpToTheLimit) {
  CoreRig rig;
  FakeTopology& ps = rig.ps;
  ps.chip = VR6610;
  ps.package = PackageT;
  ps.tamax = 116.2;
  ps.watts = 2;
  ps.misc->add("Copper area", std::make_unique<RealValue>(2, "square inches", appfunction::af_pos),
               "");
  // Package T; 0 is refused, 1.2 is over the limit, 1.1011 = 1.001 * 1.1 is taken.
  rig.engineer.answers = {"T", "0", "1.2", "1.1011"};
  ps.thermal_dialog();
  rig.expect_answers_used();

  EXPECT_TRUE(has_notice(rig, "Only positive values are acceptable."));
  EXPECT_TRUE(has_notice(rig, "A value less than 1.1 must be entered."));
  EXPECT_TRUE(rig.box_has("heat sink of less than 1.1 C/W"));
  EXPECT_TRUE(rig.box_has("resistance of a heat sink in C/W.  A"));
  EXPECT_EQ(last_number(rig), "Thermal resistance of heat sink (in C/W)? 1.1011");

  EXPECT_DOUBLE_EQ(ps.sink_ra, 1.1011);
  EXPECT_NEAR(ps.theta_ja, 4.1011, 1e-12);
  EXPECT_NEAR(ps.tj, 124.4022, 1e-9);
  EXPECT_EQ(ps.misc->find("Copper area"), nullptr);
  const Param* sink = ps.misc->find("Sink to ambient");
  ASSERT_NE(sink, nullptr);
  EXPECT_DOUBLE_EQ(sink->real()->value, 1.1011);
  EXPECT_EQ(sink->real()->unit, "C/W");
  const Param* junction = ps.misc->find("Junction Temp");
  ASSERT_NE(junction, nullptr);
  EXPECT_NEAR(junction->real()->value, 124.4022, 1e-9);
  EXPECT_EQ(junction->real()->unit, "C");
  EXPECT_EQ(junction->real()->check, appfunction::af_pos);
  EXPECT_EQ(chip_property(ps).name, "VR6610T-ADJ");

  // The result box: label, the number in engineering notation, unit.
  const auto results = rig.of_kind(Kind::Results);
  ASSERT_EQ(results.size(), 1u);
  EXPECT_EQ(results[0].text,
            "Junction Temp  124.40 C    \n"
            "Junction to ambient thermal resistance    4.10 C/W  ");
}

TEST(CoreThermalDialog, TO3WithoutASinkOffersOneAnyway) {
  struct Case {
    std::deque<std::string> answers;
    double theta_ja, tj;
    bool sink_row;
  };
  for (const Case& c : {Case{{"N"}, 35, 120, false}, Case{{"Y", "-1", "5"}, 7.5, 92.5, true}}) {
    SCOPED_TRACE(c.answers.front());
    CoreRig rig;
    FakeTopology& ps = rig.ps;
    ps.chip = VR4410;
    ps.package = PackageK;
    ps.tamax = 85;
    ps.watts = 1;
    rig.engineer.answers = c.answers;
    ps.thermal_dialog();
    rig.expect_answers_used();
    // The box stands while the first question is asked.
    const auto& events = rig.engineer.events;
    ASSERT_GE(events.size(), 2u);
    EXPECT_EQ(events[0].kind, Kind::Box);
    EXPECT_NE(events[0].text.find("A heatsink is not required for this design."),
              std::string::npos);
    EXPECT_NE(events[0].text.find("Junction temperature = 120.0."), std::string::npos);
    EXPECT_NE(events[0].text.find("Y and specify a heatsink."), std::string::npos);
    EXPECT_EQ(events[1].kind, Kind::YesNo);
    EXPECT_EQ(events[1].text, "Will a heatsink be used?");
    EXPECT_DOUBLE_EQ(ps.theta_ja, c.theta_ja);
    EXPECT_DOUBLE_EQ(get_real(*ps.misc, "Junction Temp"), c.tj);
    EXPECT_EQ(ps.misc->find("Sink to ambient") != nullptr, c.sink_row);
    if (c.sink_row) {
      EXPECT_EQ(rig.engineer.notices(),
                std::vector<std::string>{"Only positive values are acceptable."});
      EXPECT_DOUBLE_EQ(get_real(*ps.misc, "Sink to ambient"), 5);
    }
    EXPECT_EQ(chip_property(ps).name, "VR4410K-ADJ");
  }
}

TEST(CoreThermalDialog, SurfaceMountMovedToTheLargerChipAndAskedForTheArea) {
  CoreRig rig;
  FakeTopology& ps = rig.ps;
  ps.chip = VR6605;
  ps.package = PackageN;
  ps.suffix = Suffix5;
  ps.tamax = 25;
  ps.watts = 1.5;
  // M package, 1 oz copper, the "Package changed" box, 1.7 refused, 1.8 taken.
  rig.engineer.answers = {"M", "2", "1.7", "1.8"};
  ps.thermal_dialog();
  rig.expect_answers_used();

  EXPECT_TRUE(rig.box_has("Package changed from SO-14 to SO-24 in order"));
  EXPECT_TRUE(rig.box_has("area of more than 1.8 square"));
  EXPECT_TRUE(rig.box_has("of a copper in square inches.  An"));
  EXPECT_TRUE(has_notice(rig, "The copper area must be greater than 1.8 sq in."));
  EXPECT_EQ(last_number(rig), "What is the copper area in square inches? 1.8");

  EXPECT_EQ(ps.chip, VR6610);
  EXPECT_EQ(ps.package, PackageM);
  EXPECT_NEAR(ps.theta_ja, 66.65889292986587, 1e-9);
  EXPECT_NEAR(get_real(*ps.misc, "Junction Temp"), 124.9883393947988, 1e-9);
  const Param* area = ps.misc->find("Copper area");
  ASSERT_NE(area, nullptr);
  EXPECT_DOUBLE_EQ(area->real()->value, 1.8);
  EXPECT_EQ(area->real()->unit, "square inches");
  EXPECT_EQ(chip_property(ps).name, "VR6610M-5");
}

TEST(CoreThermalDialog, InfeasiblePackageThenAnother) {
  {
    // Declined: no results, but the regulator entry is rebuilt.
    CoreRig rig;
    FakeTopology& ps = rig.ps;
    ps.chip = VR6610;
    ps.package = PackageT;
    ps.tamax = 120;
    ps.watts = 2;
    ps.regulator_part = std::make_unique<ComponentParam>("U1", nullptr, "");
    add_text_property(*ps.regulator_part, "OLD", "");
    rig.engineer.answers = {"T", "N"};
    ps.thermal_dialog();
    rig.expect_answers_used();
    const auto questions = rig.of_kind(Kind::YesNo);
    ASSERT_EQ(questions.size(), 1u);
    EXPECT_EQ(questions[0].text, "Do you wish to try another package?");
    EXPECT_EQ(questions[0].answer, "N");
    EXPECT_EQ(rig.engineer.events.back().kind, Kind::YesNo);  // the last thing asked
    EXPECT_TRUE(ps.misc->empty());
    EXPECT_EQ(chip_property(ps).name, "VR6610T-ADJ");
    EXPECT_EQ(chip_property(ps).text, "Veltrona Semiconductor");
  }
  {
    // Another package: K moves the design to the military chip, which needs
    // a sink below 12.2 C/W.
    CoreRig rig;
    FakeTopology& ps = rig.ps;
    ps.chip = VR6610;
    ps.package = PackageT;
    ps.tamax = 120;
    ps.watts = 2;
    rig.engineer.answers = {"T", "Y", "K", "12"};
    ps.thermal_dialog();
    rig.expect_answers_used();
    EXPECT_TRUE(rig.box_has("heat sink of less than 12.2 C/W"));
    EXPECT_EQ(ps.package, PackageK);
    EXPECT_DOUBLE_EQ(ps.theta_ja, 14.5);
    EXPECT_DOUBLE_EQ(get_real(*ps.misc, "Junction Temp"), 149);
    EXPECT_EQ(chip_property(ps).name, "VR4410K-ADJ");
  }
}

TEST(CoreThermalDialog, ASecondCheckReplacesTheRowsOfTheFirst) {
  CoreRig rig;
  FakeTopology& ps = rig.ps;
  ps.chip = VR4410;
  ps.package = PackageK;
  ps.tamax = 85;
  ps.watts = 1;
  rig.engineer.answers = {"Y", "5", "Y", "8"};
  ps.thermal_dialog();
  ps.thermal_dialog();
  rig.expect_answers_used();
  ASSERT_EQ(ps.misc->count(), 2u);
  EXPECT_DOUBLE_EQ(get_real(*ps.misc, "Sink to ambient"), 8);
  EXPECT_DOUBLE_EQ(get_real(*ps.misc, "Junction Temp"), 85 + 10.5);
}

}  // namespace
}  // namespace av::test::core
