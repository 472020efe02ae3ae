// The boost's inputs, input limits, inductor design, switch check and
// operating-mode notes. Expected numbers come from boost_expected.py, which
// works them out from the design rules independently of the program.
#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "converters/boost_rig.h"

namespace av::test::boost_tests {
namespace {

TEST(BoostInputs, ConstructorAddsTheBoostInputsAfterTheCommonOnes) {
  BoostRig rig;
  const BoostConverter& b = rig.b;
  EXPECT_EQ(b.topology_name, "Boost");
  EXPECT_EQ(b.chip, VR6650);
  EXPECT_EQ(b.package, PackageT);
  EXPECT_EQ(b.suffix, SuffixADJ);
  EXPECT_EQ(names(*b.inputs),
            (std::vector<std::string>{"Vinmin", "Vinmax", "Tamax", "Tamin", "Vout", "Ilmax",
                                      "Ilmin", "Diode", "Vripple"}));
  const RowForm forms[] = {
      {"Vout", "V", appfunction::af_pos, '=', "Nominal output voltage"},
      {"Ilmax", "A", appfunction::af_pos, '=', "Maximum load current"},
      {"Ilmin", "A", appfunction::af_ge_zero, '=', "Minimum load current"},
      {"Vripple", "V", appfunction::af_ge_zero, '=',
       "Maximum voltage ripple at output (defaults to 1% of Vout)"},
  };
  for (const RowForm& f : forms) {
    expect_row_form(*b.inputs, f);
    EXPECT_EQ(get_real(*b.inputs, f.name), 0) << f.name;
  }
  Param* diode = row(*b.inputs, "Diode");
  ASSERT_NE(diode->boolean(), nullptr);
  EXPECT_EQ(diode->boolean()->letters, "SF");
  EXPECT_EQ(diode->boolean()->current, 'S');
  EXPECT_EQ(diode->boolean()->text1, "Schottky");
  EXPECT_EQ(diode->boolean()->text2, "Fast");
  EXPECT_EQ(diode->help, "Rectifier diode type: Schottky (type S) or Fast (type F)");
  // The cursor walks on from Tamin through the boost's own inputs.
  Param* tamin = row(*b.inputs, "Tamin");
  Param* vout = row(*b.inputs, "Vout");
  EXPECT_EQ(tamin->down, vout);
  EXPECT_EQ(vout->up, tamin);
  EXPECT_EQ(row(*b.inputs, "Diode")->down, row(*b.inputs, "Vripple"));
}

TEST(BoostInputs, OutputVoltagePicksTheChipSuffixNeverTheFiveVoltOne) {
  const struct {
    double vout;
    int suffix;
  } cases[] = {
      {12, Suffix12},           {12.000000009, Suffix12}, {12.0000001, SuffixADJ}, {15, Suffix15},
      {14.999999995, Suffix15}, {12.5, SuffixADJ},        {5, SuffixADJ},          {9, SuffixADJ}};
  for (const auto& c : cases) {
    BoostRig rig;
    rig.enter({.vinmin = 4, .vinmax = 4.5, .vout = c.vout});
    EXPECT_EQ(rig.b.suffix, c.suffix) << c.vout;
    EXPECT_DOUBLE_EQ(rig.b.vout, c.vout);
  }
}

TEST(BoostInputs, RippleAllowanceLeftOpenBecomesOnePercentOfVout) {
  const struct {
    double vout, typed, taken;
  } cases[] = {{12, 0, 0.12}, {15, 0, 0.15}, {12, 0.2, 0.2}, {12, 0.05, 0.05}};
  for (const auto& c : cases) {
    BoostRig rig;
    rig.enter({.vout = c.vout, .vripple = c.typed});
    EXPECT_DOUBLE_EQ(rig.b.vripple, c.taken) << c.vout << " " << c.typed;
    // The input column shows the value the checks see.
    EXPECT_DOUBLE_EQ(get_real(*rig.b.inputs, "Vripple"), c.taken) << c.vout << " " << c.typed;
  }
}

TEST(BoostInputs, OpenRippleAllowanceFollowsVoutUntilTheEngineerTypesOne) {
  BoostRig rig;
  rig.enter({.vout = 5});
  const struct {
    TableEngineer::ListEdit edit;
    double vripple;
  } passes[] = {
      {{{"Vout", "12"}}, 0.12},                    // still the default: 1 % of the new Vout
      {{{"Vripple", "0.2"}}, 0.2},                 // typed
      {{{"Vout", "15"}}, 0.2},                     // a typed allowance stays
      {{{"Vripple", "0"}, {"Vout", "14"}}, 0.14},  // cleared: the default again
  };
  EXPECT_DOUBLE_EQ(get_real(*rig.b.inputs, "Vripple"), 0.05);
  for (const auto& p : passes) {
    rig.engineer.list_edits = {p.edit};
    rig.b.edit_inputs();
    EXPECT_DOUBLE_EQ(rig.b.vripple, p.vripple) << rig.b.vout;
    EXPECT_DOUBLE_EQ(get_real(*rig.b.inputs, "Vripple"), p.vripple) << rig.b.vout;
  }
}

TEST(BoostInputs, DiodeAndTemperatureRangePickTheDropAndTheChipOnEveryPass) {
  const struct {
    bool fast;
    double tamin, tamax;
    double vf;
    int chip, package;
  } cases[] = {
      {false, 0, 50, 0.5, VR6650, PackageT},    {true, 0, 50, 0.8, VR6650, PackageT},
      {false, -40, 125, 0.5, VR6650, PackageT}, {false, -41, 50, 0.5, VR4430, PackageK},
      {true, 0, 126, 0.8, VR4430, PackageK},
  };
  for (const auto& c : cases) {
    BoostRig rig;
    // A package chosen by an earlier thermal check does not survive.
    rig.b.chip = VR4430;
    rig.b.package = PackageN;
    rig.enter({.fast = c.fast, .tamax = c.tamax, .tamin = c.tamin});
    EXPECT_EQ(rig.b.fast_diode, c.fast);
    EXPECT_DOUBLE_EQ(rig.b.vf, c.vf);
    EXPECT_EQ(rig.b.chip, c.chip) << c.tamin << " " << c.tamax;
    EXPECT_EQ(rig.b.package, c.package) << c.tamin << " " << c.tamax;
  }
}

// --- input limits ---

TEST(BoostInputLimits, EachFailingCheckShowsItsMessageInOrder) {
  const struct {
    const char* what;
    BoostInputs in;
    bool high_voltage = false;
    std::vector<std::string> messages;
  } cases[] = {
      {"worked example", {}, false, {}},
      {"Vinmin of 3.5 V", {.vinmin = 3.5, .vinmax = 4, .vout = 5}, false, {}},
      {"Vinmin below 3.5 V",
       {.vinmin = 3.49, .vinmax = 4, .vout = 5},
       false,
       {"Vinmin must be >= 3.5V"}},
      {"Vinmax of 40 V", {.vinmin = 10, .vinmax = 40, .vout = 40}, false, {}},
      {"Vinmax above 40 V",
       {.vinmin = 10, .vinmax = 40.1, .vout = 41},
       false,
       {"Vinmax must be <= 40V"}},
      {"the high-voltage option changes nothing",
       {.vinmin = 10, .vinmax = 40.1, .vout = 41},
       true,
       {"Vinmax must be <= 40V"}},
      {"Vout ten times Vinmin", {.vinmin = 5, .vinmax = 6, .vout = 50}, false, {}},
      {"Vout above ten times Vinmin",
       {.vinmin = 5, .vinmax = 6, .vout = 50.01},
       false,
       {"Vout must be < 10 * Vinmin"}},
      {"Vout of 60 V", {.vinmin = 10, .vinmax = 12, .vout = 60}, false, {}},
      {"Vout above 60 V",
       {.vinmin = 10, .vinmax = 12, .vout = 60.1},
       false,
       {"Vout must be <= 60V"}},
      // 1.235 V itself passes the reference check; it is still below Vinmax.
      {"Vout at the reference",
       {.vinmin = 3.5, .vinmax = 4, .vout = 1.235},
       false,
       {"Vout must be >= Vinmax"}},
      {"Vout below the reference",
       {.vinmin = 3.5, .vinmax = 4, .vout = 1.2},
       false,
       {"Vout must be greater than 1.235V", "Vout must be >= Vinmax"}},
      {"Vout equal to Vinmax", {.vinmin = 5, .vinmax = 6, .vout = 6}, false, {}},
      {"Vout below Vinmax",
       {.vinmin = 5, .vinmax = 6, .vout = 5.99},
       false,
       {"Vout must be >= Vinmax"}},
      {"Ilmin equal to Ilmax", {.ilmax = 0.5, .ilmin = 0.5}, false, {}},
      {"Ilmin above Ilmax", {.ilmax = 0.5, .ilmin = 0.51}, false, {"Ilmax must be >= ilmin"}},
      {"Ilmax of 0", {.ilmax = 0}, false, {"Ilmax must be > 0"}},
      {"ripple allowance of 0.49 % of Vout", {.vripple = 0.0049 * 12}, false, {}},
      {"ripple allowance just below it",
       {.vripple = 0.0587},
       false,
       {"Vripple must be >= 0.5% of Vout"}},
      {"several failures in the order of the checks",
       {.vinmin = 3, .vinmax = 4, .vout = 3.5, .ilmax = 0, .ilmin = 0.1},
       false,
       {"Vinmin must be >= 3.5V", "Vout must be >= Vinmax", "Ilmax must be >= ilmin",
        "Ilmax must be > 0"}},
      {"the common checks come first",
       {.vinmin = 6, .vinmax = 6, .vout = 70},
       false,
       {"Vinmin must be < Vinmax", "Vout must be < 10 * Vinmin", "Vout must be <= 60V"}},
  };
  for (const auto& c : cases) {
    BoostRig rig;
    rig.engineer.high_voltage = c.high_voltage;
    rig.enter(c.in);
    EXPECT_EQ(rig.b.check_inputs(), c.messages.empty()) << c.what;
    EXPECT_EQ(rig.notices(), c.messages) << c.what;
    EXPECT_EQ(rig.b.hv_option, 0) << c.what;
  }
}

// --- inductor ---

TEST(BoostMagnetics, StandardInductorWorkedExample) {
  BoostRig rig;
  ASSERT_TRUE(rig.through_switch({}));
  const BoostConverter& b = rig.b;
  EXPECT_NEAR(b.dmax, 0.657894736842, 1e-11);
  EXPECT_DOUBLE_EQ(b.inductance, 137e-6);  // 136.6 uH to whole microhenries
  EXPECT_NEAR(b.et, 6.25e-5, 1e-15);
  EXPECT_NEAR(b.ipk, 1.68076923077, 1e-10);
  EXPECT_FALSE(b.custom_inductor);
  EXPECT_DOUBLE_EQ(b.iswmax, 3.1);
  EXPECT_NEAR(b.dmin, 0.570175438596, 1e-11);
  EXPECT_NEAR(b.di, 0.456204379562, 1e-11);
  EXPECT_NEAR(b.iswpeak, 1.68964065132, 1e-10);
  EXPECT_EQ(rig.engineer.unanswered, std::vector<std::string>{});

  EXPECT_EQ(names(*b.limits), (std::vector<std::string>{"L", "E*T", "Iswpeak"}));
  expect_row_form(*b.limits, {"L", "H", appfunction::af_pos, '>', "Minimum inductor value"});
  expect_row_form(*b.limits, {"E*T", "V*S", appfunction::af_false, '=',
                              "Minimum E*T (voltage * time) rating of inductor"});
  expect_row_form(*b.limits, {"Iswpeak", "A", appfunction::af_true, '=', ""});
  EXPECT_DOUBLE_EQ(get_real(*b.limits, "L"), 137e-6);
  EXPECT_NEAR(get_real(*b.limits, "E*T"), 6.25e-5, 1e-15);
  EXPECT_NEAR(get_real(*b.limits, "Iswpeak"), 1.68964065132, 1e-10);
  EXPECT_EQ(names(*b.misc), std::vector<std::string>{"Peak switch current"});
  expect_row_form(*b.misc, {"Peak switch current", "A", appfunction::af_true, '=', ""});
  EXPECT_NEAR(get_real(*b.misc, "Peak switch current"), 1.68964065132, 1e-10);
}

TEST(BoostMagnetics, TypedInductanceOrRippleCurrentWithTheirRefusals) {
  const struct {
    const char* what;
    BoostInputs in;
    std::vector<std::string> answers;
    std::vector<std::string> refusals;
    double inductance, et, ipk;
    char relation;
    double di;  // after the switch check: that of the inductance
  } cases[] = {
      {"typed inductance, asked again while not positive",
       {.vout = 9, .ilmin = 0.2},
       {"N", "L", "0", "-1u", "100u"},
       {"L must be > 0", "L must be > 0"},
       100e-6,
       0,  // a typed inductor gets no E*T limit
       1.33447802198,
       '=',
       0.448717948718},
      {"ripple current, asked again while out of range",
       {.vinmin = 8, .vinmax = 10, .vout = 15, .ilmax = 0.3, .ilmin = 0.1, .fast = true},
       {"N", "I", "0", "3.11", "0.5"},
       {"Ripple current must be > 0", "Ripple current must be <= 3.1A"},
       91e-6,
       7.4358974359e-05,
       0.889130434783,
       '>',
       0.817131586362},
      {"a ripple current of exactly 3.1 A is taken",
       {.vinmin = 8, .vinmax = 10, .vout = 15, .ilmax = 0.05, .ilmin = 0.01, .fast = true},
       {"N", "I", "3.1"},
       {},
       15e-6,
       7.4358974359e-05,
       1.65652173913,
       '>',
       4.95726495726},
  };
  for (const auto& c : cases) {
    BoostRig rig;
    rig.b.et = 1;  // left by an earlier pass: every pass works it out afresh
    ASSERT_TRUE(rig.through_switch(c.in, c.answers)) << c.what;
    const BoostConverter& b = rig.b;
    EXPECT_EQ(rig.notices(), c.refusals) << c.what;
    EXPECT_EQ(rig.engineer.unanswered, std::vector<std::string>{}) << c.what;
    EXPECT_TRUE(b.custom_inductor) << c.what;
    EXPECT_NEAR(b.inductance, c.inductance, 1e-15) << c.what;
    EXPECT_NEAR(b.et, c.et, 1e-15) << c.what;
    EXPECT_NEAR(b.ipk, c.ipk, 1e-9) << c.what;
    EXPECT_EQ(row(*b.limits, "L")->relation, c.relation) << c.what;
    EXPECT_EQ(b.limits->find("E*T") != nullptr, c.relation == '>') << c.what;
    EXPECT_NEAR(b.di, c.di, 1e-9) << c.what;
  }
}

TEST(BoostMagnetics, InductanceThatRoundsToNothingSendsTheEngineerBack) {
  const struct {
    double ilmax;
    bool accepted;
    double inductance;
  } cases[] = {
      {130, true, 1e-6},  // 0.525 uH rounds up
      {140, false, 0},    // 0.488 uH rounds to nothing
  };
  for (const auto& c : cases) {
    BoostRig rig;
    rig.enter({.ilmax = c.ilmax});
    rig.engineer.answers = {"Y"};
    EXPECT_EQ(rig.b.design_magnetics(), c.accepted) << c.ilmax;
    EXPECT_DOUBLE_EQ(rig.b.inductance, c.inductance) << c.ilmax;
    if (c.accepted) {
      EXPECT_EQ(rig.notices(), std::vector<std::string>{}) << c.ilmax;
    } else {
      EXPECT_EQ(rig.notices(),
                std::vector<std::string>{"The inductance rounds to 0 H.  Decrease Ilmax."});
      EXPECT_TRUE(rig.b.limits->empty());
    }
  }
}

TEST(BoostMagnetics, LimitValuesBeyondAnyNumberSendTheEngineerBack) {
  // A ripple allowance of 1e300 V: Rc comes out so small that its square is
  // zero, and Cc would divide by it. 1000 V still gives numbers.
  for (const double vripple : {1000.0, 1e300}) {
    BoostRig rig;
    rig.enter({.vripple = vripple});
    ASSERT_TRUE(rig.b.check_inputs());
    rig.engineer.answers = {"Y"};
    const bool accepted = vripple < 1e10;
    EXPECT_EQ(rig.b.design_magnetics(), accepted) << vripple;
    EXPECT_EQ(rig.notices(),
              accepted
                  ? std::vector<std::string>{}
                  : std::vector<std::string>{"No limit values can be computed for these inputs."})
        << vripple;
    if (!accepted) continue;
    ASSERT_TRUE(rig.b.check_switch());
    rig.b.choose_comp();
    EXPECT_NEAR(rig.b.esr_max, 594.966, 1e-3);
    EXPECT_NEAR(rig.b.rc, 0.261393, 1e-6);
    EXPECT_NEAR(rig.b.cc, 0.00324641, 1e-8);
  }
}

// --- switch ---

TEST(BoostSwitch, PeakSwitchCurrentAgainstTheLimit) {
  const struct {
    const char* what;
    BoostInputs in;
    std::vector<std::string> answers;
    double iswpeak;
    bool ok;
  } cases[] = {
      // The inductance held at a typed 137 uH: Iswpeak = 3.1 A at 0.98249 A.
      {"just below", {.ilmax = 0.98}, {"N", "L", "137u"}, 3.09271757, true},
      {"just above", {.ilmax = 0.985}, {"N", "L", "137u"}, 3.10733296, false},
      {"standard inductor at 0.9 A", {.ilmax = 0.9}, {"Y"}, 3.04195344, true},
      {"standard inductor at 1 A", {.ilmax = 1}, {"Y"}, 3.38263575, false},
      {"the military chip has the same limit",
       {.ilmax = 1, .tamin = -41},
       {"Y"},
       3.38263575,
       false},
  };
  for (const auto& c : cases) {
    BoostRig rig;
    rig.enter(c.in);
    rig.notices();
    for (const std::string& a : c.answers) rig.engineer.answers.push_back(a);
    ASSERT_TRUE(rig.b.design_magnetics()) << c.what;
    const int chip = rig.b.chip;
    EXPECT_EQ(rig.b.check_switch(), c.ok) << c.what;
    EXPECT_NEAR(rig.b.iswpeak, c.iswpeak, 1e-8) << c.what;
    EXPECT_EQ(rig.b.chip, chip) << c.what;  // the boost never changes its chip
    EXPECT_EQ(rig.notices(),
              c.ok ? std::vector<std::string>{}
                   : std::vector<std::string>{"Maximum switch current of 3.1A exceeded."})
        << c.what;
  }
}

// --- operating-mode notes ---

TEST(BoostOperation, NotesAndWhetherTheyReturnToTheInputs) {
  const char* burst = "Note: Converter may operate in burst mode.";
  const char* subharmonic = "Note: possible subharmonic oscillation.";
  const struct {
    const char* what;
    BoostInputs in;
    std::vector<std::string> answers;  // inductor, then "Modify the input parameters?"
    std::vector<std::string> notes;
    bool asked, ok;
  } cases[] = {
      {"no load at all: burst, inputs kept", {}, {"Y", "N"}, {burst}, true, true},
      {"no load at all: burst, inputs modified", {}, {"Y", "Y"}, {burst}, true, false},
      {"a load the pulses cannot outrun",
       {.vout = 9, .ilmin = 0.2},
       {"N", "L", "100u"},
       {},
       false,
       true},
      // 0.5 (6 V * 1.5 us)^2 * 52 kHz / L against 12 V * 1 mA: the bound is 175.5 uH.
      {"pulse energy above the lightest load",
       {.ilmin = 0.001},
       {"N", "L", "175u", "N"},
       {burst},
       true,
       true},
      {"pulse energy below the lightest load",
       {.ilmin = 0.001},
       {"N", "L", "176u"},
       {},
       false,
       true},
      // Dmin = 0.078 at Vinmax = 11.6108 V.
      {"duty cycle above the shortest pulse",
       {.vinmin = 10, .vinmax = 11.6, .ilmin = 0.5},
       {"Y"},
       {},
       false,
       true},
      {"duty cycle below the shortest pulse",
       {.vinmin = 10, .vinmax = 11.62, .ilmin = 0.5},
       {"Y", "N"},
       {burst},
       true,
       true},
      // (30 - 2 * 5) / 220000 = 90.9 uH.
      {"too little inductance for the slope",
       {.vinmin = 4, .vinmax = 5, .vout = 30, .ilmax = 0.1, .ilmin = 0.01},
       {"N", "L", "90u"},
       {subharmonic},
       false,
       false},
      {"enough inductance for the slope",
       {.vinmin = 4, .vinmax = 5, .vout = 30, .ilmax = 0.1, .ilmin = 0.01},
       {"N", "L", "91u"},
       {},
       false,
       true},
      {"both notes",
       {.vinmin = 4, .vinmax = 5, .vout = 30, .ilmax = 0.1},
       {"N", "L", "90u", "N"},
       {subharmonic, burst},
       true,
       false},
  };
  for (const auto& c : cases) {
    BoostRig rig;
    ASSERT_TRUE(rig.through_switch(c.in, c.answers)) << c.what;
    rig.notices();
    EXPECT_EQ(rig.b.check_operation(), c.ok) << c.what;
    EXPECT_EQ(rig.engineer.answers.size(), 0u) << c.what;
    EXPECT_EQ(rig.engineer.unanswered, std::vector<std::string>{}) << c.what;
    std::vector<std::string> questions;
    for (const auto& e : rig.engineer.events)
      if (e.kind == TableEngineer::Event::Kind::YesNo) questions.push_back(e.text);
    EXPECT_EQ(questions, c.asked ? std::vector<std::string>{"Modify the input parameters?"}
                                 : std::vector<std::string>{})
        << c.what;
    std::vector<std::string> notes;
    for (const auto& e : rig.engineer.events)
      if (e.kind == TableEngineer::Event::Kind::Notice) notes.push_back(e.text);
    EXPECT_EQ(notes, c.notes) << c.what;
  }
}

TEST(BoostDesign, RefusedStepsReturnToTheInputsWithEmptyColumns) {
  BoostRig rig;
  rig.enter({});
  // First pass: 1 A is too much for the switch; the engineer lowers it to
  // 0.5 A in the input column and the design goes through.
  set_real(*rig.b.inputs, "Ilmax", 1);
  rig.engineer.answers = {"Y", "Y", "N"};
  rig.engineer.list_edits = {{}, {{"Ilmax", "0.5"}}};
  rig.b.design();
  EXPECT_EQ(rig.notices(),
            (std::vector<std::string>{"Maximum switch current of 3.1A exceeded.",
                                      "Note: Converter may operate in burst mode."}));
  EXPECT_EQ(rig.engineer.unanswered, std::vector<std::string>{});
  EXPECT_DOUBLE_EQ(rig.b.ilmax, 0.5);
  // Only the last pass's rows stand, with the limit values after them.
  EXPECT_EQ(names(*rig.b.limits),
            (std::vector<std::string>{"L", "E*T", "Iswpeak", "Cout", "Icap pk", "ESRmax", "Rc",
                                      "Cc", "Cin"}));
  EXPECT_EQ(names(*rig.b.misc), (std::vector<std::string>{"Peak switch current", "ESRmax"}));
}

}  // namespace
}  // namespace av::test::boost_tests
