// Buck designs carried through the catalogues shipped in data/: the parts
// chosen, the ripple, the loop's crossover and phase margin and the junction
// temperature in a TO-220. The parts were found by searching the catalogue
// files by hand (first record meeting every limit, 0.1 % allowance); the
// numbers come from an independent evaluation of the formulas.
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
    rig.backend.type("Y");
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
    rig.backend.type("TN");
    rig.b.thermal_dialog();
    EXPECT_EQ(b.package, PackageT) << c.what;
    EXPECT_NEAR(b.theta_ja, 55, 1e-12) << c.what;
    EXPECT_NEAR(get_real(*b.misc, "Junction Temp"), c.tj, 1e-6) << c.what;
    EXPECT_EQ(b.regulator_part->text_properties.at(0).name, c.chip_name) << c.what;
  }
}

}  // namespace
}  // namespace av::test
