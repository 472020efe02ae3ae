// Buck designs carried through the catalogues shipped in data/: the parts
// chosen, the ripple, the loop's crossover and phase margin and the junction
// temperature in a TO-220. The parts were found by searching the catalogue
// files by hand (first record meeting every limit, 0.1 % allowance); the
// numbers come from an independent evaluation of the formulas.
#include <cmath>
#include <numbers>
#include <string>
#include <vector>

#include "converters/buck_rig.h"

namespace av::test {
namespace {

struct Part {
  const char* name;
  double value;
  const char* identity;  // "PARTNUMBER : MAKER" of the first source; none for Cin
};

struct ShippedCase {
  const char* what;
  BuckInputs in;
  std::vector<Part> parts;
  double cout_esr;
  double vripple;
  double loop_dc_gain, crossover_hz, phase_margin;
  double tj;  // package T, no heat sink: theta_ja = 55 C/W
  const char* chip_name;
};

const ShippedCase kShipped[] = {
    {"worked example: 7..20 V, 5 V, 1 A, Schottky",
     {.vinmin = 7, .vinmax = 20, .vout = 5, .ilmax = 1, .tamax = 50, .tamin = 0},
     {{"Cout", 330e-6, "EEU-FC1V331 : Panasonic"},
      {"Cin", 47e-6, nullptr},
      {"L", 270e-6, "MSS1278-274MLB : Coilcraft"},
      {"D1", 2, "SS23 : Vishay"}},
     0.087,
     0.087 * 0.80128205128,
     170.52183980,
     8894.1837,
     28.3551244,
     96.26800106,
     "VR6610T-5"},
    {"3.3 V adjustable with a fast diode",
     {.vinmin = 7, .vinmax = 20, .vout = 3.3, .ilmax = 1, .fast = true, .tamax = 60, .tamin = 0},
     {{"Cout", 330e-6, "EEU-FR1C331 : Panasonic"},
      {"Cin", 47e-6, nullptr},
      {"L", 180e-6, "MSS1278-184MLB : Coilcraft"},
      {"R1", 3400, "RC0603FR-073K4L : Yageo"},
      {"R2", 2000, "RC0603FR-072KL : Yageo"},
      {"D1", 2, "ES2A : Vishay"}},
     0.08,
     0.08 * 0.71707953064,
     217.20604212,
     12893.4072,
     25.2256477,
     96.97562610,
     "VR6610T-ADJ"},
};

TEST(BuckShipped, DesignCarriedThroughTheShippedCatalogues) {
  for (const ShippedCase& c : kShipped) {
    BuckRig rig;
    rig.enter(c.in);
    ASSERT_TRUE(rig.b.check_inputs()) << c.what;
    rig.engineer.answers = {"Y"};
    ASSERT_TRUE(rig.b.design_magnetics()) << c.what;
    ASSERT_TRUE(rig.b.check_switch()) << c.what;
    rig.b.choose_comp();
    rig.b.select_components();
    EXPECT_EQ(rig.notices(), std::vector<std::string>{}) << c.what;  // every file was read
    const buck& b = rig.b;

    std::vector<std::string> expected_names;
    for (const Part& p : c.parts) expected_names.push_back(p.name);
    EXPECT_EQ(names(*b.components), expected_names) << c.what;
    for (const Part& p : c.parts) {
      ComponentParam* cp = b.components->find_component(p.name);
      ASSERT_NE(cp, nullptr) << c.what << " " << p.name;
      EXPECT_NEAR(cp->real()->value / p.value, 1, 1e-9) << c.what << " " << p.name;
      if (!p.identity) {  // general-purpose capacitors carry no identity
        EXPECT_TRUE(cp->text_properties.empty()) << c.what << " " << p.name;
        continue;
      }
      ASSERT_FALSE(cp->text_properties.empty()) << c.what << " " << p.name;
      EXPECT_EQ(cp->text_properties[0].name + " : " + cp->text_properties[0].text, p.identity)
          << c.what;
    }
    EXPECT_NEAR(property_real(*b.components->find_component("Cout"), "ESR"), c.cout_esr, 1e-12);
    EXPECT_NEAR(property_real(*b.components->find_component("Cin"), "Vmax"), 29, 1e-12);
    EXPECT_NEAR(b.vripple, c.vripple, 1e-9) << c.what;

    rig.b.check_stability();
    EXPECT_NEAR(b.loop_dc_gain, c.loop_dc_gain, 1e-6) << c.what;
    EXPECT_NEAR(get_real(*b.misc, "Crossover Freq"), c.crossover_hz, 2e-3) << c.what;
    EXPECT_NEAR(get_real(*b.misc, "Phase margin"), c.phase_margin, 1e-4) << c.what;
    EXPECT_EQ(row(*b.misc, "Crossover Freq")->real()->unit, "Hz");

    // Package T; the junction stays below 125 C without a sink; no sink fitted.
    rig.engineer.answers = {"T", "N"};
    rig.b.thermal_dialog();
    EXPECT_EQ(b.package, PackageT) << c.what;
    EXPECT_NEAR(b.theta_ja, 55, 1e-12) << c.what;
    EXPECT_NEAR(get_real(*b.misc, "Junction Temp"), c.tj, 1e-6) << c.what;
    EXPECT_EQ(b.regulator_part->text_properties.at(0).name, c.chip_name) << c.what;
  }
}

// The worked example as the engineer would go through it, with no screen:
// the inputs typed into the input column, the standard inductor taken, then
// the parts from the shipped catalogues and the loop check.
TEST(BuckShipped, WorkedExampleDesignedFromTheInputsWithoutAConsole) {
  using Kind = TableEngineer::Event::Kind;
  BuckRig rig;
  rig.engineer.list_edits = {{{"Vinmin", "7"},
                              {"Vinmax", "20"},
                              {"Tamax", "50"},
                              {"Tamin", "0"},
                              {"Vout", "5"},
                              {"Ilmax", "1"},
                              {"Diode", "S"}}};
  rig.engineer.answers = {"Y"};
  rig.b.design();
  rig.b.select_components();
  rig.b.check_stability();
  const buck& b = rig.b;

  // Every answer was taken, nothing else was asked and nothing went wrong.
  EXPECT_TRUE(rig.engineer.answers.empty());
  EXPECT_TRUE(rig.engineer.list_edits.empty());
  EXPECT_TRUE(rig.engineer.unanswered.empty());
  const auto& events = rig.engineer.events;
  ASSERT_EQ(events.size(), 3u);
  EXPECT_EQ(events[0].kind, Kind::ListEdit);
  EXPECT_EQ(events[0].text, kInputPrompt);
  EXPECT_EQ(events[0].answer, "Vinmin=7 Vinmax=20 Tamax=50 Tamin=0 Vout=5 Ilmax=1 Diode=S");
  EXPECT_EQ(events[1].kind, Kind::YesNo);
  EXPECT_EQ(events[1].text, "Use standard inductor?");
  EXPECT_EQ(events[1].answer, "Y");
  // Crossover 8.894 kHz, margin 28.36 degrees.
  EXPECT_EQ(events[2].kind, Kind::Results);
  EXPECT_EQ(events[2].text, "Crossover    8.89 kHz   \nPhase margin   28.36 Deg  ");

  // The typed inputs.
  EXPECT_DOUBLE_EQ(b.vinmin, 7);
  EXPECT_DOUBLE_EQ(b.vinmax, 20);
  EXPECT_DOUBLE_EQ(b.vout, 5);
  EXPECT_DOUBLE_EQ(b.ilmax, 1);
  EXPECT_DOUBLE_EQ(b.tamax, 50);
  EXPECT_DOUBLE_EQ(b.tamin, 0);
  EXPECT_EQ(b.diode_fast, 0);
  EXPECT_DOUBLE_EQ(b.vd, 0.5);
  EXPECT_EQ(b.suffix, Suffix5);

  // Inductor and switch: 15 * 5 / (0.3 * 52000 * 20) = 240.38 -> 240 uH,
  // D = 5.5 / 19.4, peak 1 + 0.30048 / 2.
  EXPECT_NEAR(b.inductance, 240e-6, 1e-12);
  EXPECT_NEAR(b.duty, 0.28350515, 1e-8);
  EXPECT_EQ(b.continuous, 1);
  EXPECT_EQ(b.user_inductor, 0);
  EXPECT_NEAR(b.iswpeak, 1.15024038, 1e-7);
  EXPECT_EQ(b.chip, VR6610);
  EXPECT_EQ(b.package, PackageT);
  EXPECT_DOUBLE_EQ(b.iswlimit, 1.3);

  // Limit values.
  EXPECT_DOUBLE_EQ(b.gain_factor, 51);
  EXPECT_NEAR(b.cout_min / 330e-6, 1, 1e-7);
  EXPECT_NEAR(b.esr_max / 0.13061367, 1, 1e-7);
  EXPECT_NEAR(b.esr_min, 0.06530684, 1e-8);
  EXPECT_NEAR(b.est_vin, 10, 1e-12);
  EXPECT_NEAR(b.est_current / 0.80128205, 1, 1e-7);
  EXPECT_NEAR(b.cin_min, 47e-6, 1e-15);
  EXPECT_EQ(names(*b.limits), (std::vector<std::string>{"L", "Mode", "Iswpeak", "Cout", "ESRmax",
                                                        "ESRmin", "Cin", "Vripple"}));

  // Parts of the shipped catalogues.
  const ShippedCase& expected = kShipped[0];
  std::vector<std::string> expected_names;
  for (const Part& p : expected.parts) expected_names.push_back(p.name);
  EXPECT_EQ(names(*b.components), expected_names);
  for (const Part& p : expected.parts) {
    SCOPED_TRACE(p.name);
    ComponentParam* cp = b.components->find_component(p.name);
    ASSERT_NE(cp, nullptr);
    EXPECT_NEAR(cp->real()->value / p.value, 1, 1e-9);
    if (p.identity) {
      ASSERT_FALSE(cp->text_properties.empty());
      EXPECT_EQ(cp->text_properties[0].name + " : " + cp->text_properties[0].text, p.identity);
    }
  }
  EXPECT_NEAR(property_real(*b.components->find_component("Cout"), "ESR"), 0.087, 1e-12);
  EXPECT_NEAR(property_real(*b.components->find_component("Cin"), "Vmax"), 29, 1e-12);
  EXPECT_EQ(b.regulator_part->text_properties.at(0).name, "VR6610T-5");
  EXPECT_NEAR(b.vripple, 0.087 * 0.80128205128, 1e-9);
  EXPECT_NEAR(get_real(*b.limits, "Vripple"), 0.087 * 0.80128205128, 1e-9);

  // The loop model of the chosen parts: 270 uH, 330 uF with 0.087 Ohm, 5 Ohm load.
  EXPECT_TRUE(b.loop.continuous);
  EXPECT_NEAR(b.loop.l, 270e-6, 1e-15);
  EXPECT_NEAR(b.loop.c_out, 330e-6, 1e-15);
  EXPECT_NEAR(b.loop.rl, 5, 1e-12);
  EXPECT_NEAR(b.loop.w_esr, 1 / (330e-6 * 0.087), 1e-6);
  EXPECT_NEAR(b.loop.w_pole, 2 * std::numbers::pi * 15000, 1e-5);
  EXPECT_NEAR(b.loop.q_ratio, 0.25, 1e-12);
  EXPECT_NEAR(b.loop.k_cont, 0.54146809, 1e-8);
  EXPECT_NEAR(b.loop.dc_gain, expected.loop_dc_gain, 1e-6);
  EXPECT_NEAR(b.loop_dc_gain, expected.loop_dc_gain, 1e-6);
  EXPECT_NEAR(b.crossover_freq, expected.crossover_hz, 2e-3);
  EXPECT_NEAR(b.phase_margin, expected.phase_margin, 1e-4);
  EXPECT_NEAR(get_real(*b.misc, "Crossover Freq"), expected.crossover_hz, 2e-3);
  EXPECT_NEAR(get_real(*b.misc, "Phase margin"), expected.phase_margin, 1e-4);
  EXPECT_EQ(row(*b.misc, "Crossover Freq")->real()->unit, "Hz");
  // At low frequency the loop gain is its DC gain (no integrator).
  const Complex dc = buck_loop_gain(b.loop, 1e-3);
  EXPECT_NEAR(std::hypot(dc.re, dc.im), expected.loop_dc_gain, 1e-6);
}

}  // namespace
}  // namespace av::test
