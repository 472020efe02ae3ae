// The buck's parts, loop model, dissipation, component edits, schematic
// values, part-list title and design-file body, on small catalogues written
// for these tests. Expected numbers come from an independent evaluation of
// the formulas (a short script), or from the fixture records themselves.
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <complex>
#include <deque>
#include <filesystem>
#include <fstream>
#include <numbers>
#include <string>
#include <vector>

#include "converters/buck_rig.h"
#include "support/text_files.h"

namespace av::test {
namespace {

namespace fs = std::filesystem;

// Records in order of preference; the leading blank of a record is not data.
// The worked example (5 V, 1 A) needs Cout >= 330 uF at >= 7 V, ripple
// current >= 0.80 A and ESR in [0.0653, 0.1306]; L >= 240 uH at >= 1.150 A;
// a Schottky diode >= 24 V and >= 2 A.
const char* const kFixtures[][2] = {
    {"esrcap.cmp",
     "# V C Iripple ESR\r\n"
     " 6.3 470E-6 1.5 0.1 LOWV470\\Acme\r\n"   // rated voltage too low
     " 10 330E-6 0.5 0.1 LOWI330\\Acme\r\n"    // ripple rating too low
     " 10 330E-6 1.0 0.2 HIESR330\\Acme\r\n"   // ESR above the window
     " 10 390E-6 1.0 0.09 EA390-10\\Acme\r\n"  // the first that fits
     "# a second source for the same part\r\n"
     " 10 390E-6 1.0 0.09 BX390M10\\Bolt\r\n"
     " 10 470E-6 1.2 0.08 EA470-10\\Acme\r\n"},
    {"cap.cmp",
     " 10 330E-6 1.0 0.2 C330\\Acme\r\n"
     " 10 680E-6 1.5 0.04 C680LE\\Acme\r\n"},
    {"capgen.cmp",
     " 22E-6 G22\\Acme\r\n"
     " 47E-6 G47\\Acme\r\n"
     " 100E-6 G100\\Acme\r\n"},
    {"ind.cmp",
     " 220E-6 2.0 L220\\Coilcraft\r\n"
     " 250E-6 0.8 L250\\Coilcraft\r\n"
     " 270E-6 1.5 L270\\Coilcraft\r\n"
     " 29E-6 1.2 L29\\Coilcraft\r\n"},
    {"discind.cmp",
     " 33E-6 2.0 D33\\Coilcraft\r\n"
     " 27E-6 0.5 D27LOW\\Coilcraft\r\n"
     " 27E-6 1.5 D27\\Coilcraft\r\n"},
    {"res.cmp",
     " 3300 1 R3300\\Dale\r\n"
     " 3400 5 R3400T5\\Dale\r\n"
     " 3480 1 R3480\\Dale\r\n"
     " 2000 1 R2000\\Dale\r\n"},
    {"schottky.cmp",
     " 20 3 SB320\\Diodes\r\n"
     " 40 3 SB340\\Diodes\r\n"},
    {"fast.cmp", " 50 3 FR302\\Diodes\r\n"},
};

class FixtureCatalogues {
 public:
  FixtureCatalogues() {
    char tmpl[] = "/tmp/ampervale-buck-XXXXXX";
    dir = mkdtemp(tmpl);
    for (const auto& file : kFixtures) {
      std::ofstream out(dir / file[0], std::ios::binary);
      out << file[1];
    }
  }
  ~FixtureCatalogues() {
    std::error_code ec;
    fs::remove_all(dir, ec);
  }
  fs::path dir;
};

// The fixture files come first, so the catalogue can be pointed at them.
struct FixtureRig : FixtureCatalogues, BuckRig {
  FixtureRig() : BuckRig(DataPath({dir})) {}

  // Inputs, inductor answers, switch check, limit values, parts.
  void design(const BuckInputs& in, std::deque<std::string> inductor_answers = {"Y"}) {
    enter(in);
    ASSERT_TRUE(b.check_inputs());
    engineer.answers = std::move(inductor_answers);
    ASSERT_TRUE(b.design_magnetics());
    ASSERT_TRUE(b.check_switch());
    b.choose_comp();
    b.select_components();
  }
};

std::vector<std::string> text_names(const ComponentParam& cp) {
  std::vector<std::string> out;
  for (const TextProperty& t : cp.text_properties) out.push_back(t.name + "|" + t.text);
  return out;
}

double property(const ParamList& list, const char* part, const char* name) {
  auto* cp = dynamic_cast<const ComponentParam*>(list.find(part));
  EXPECT_NE(cp, nullptr) << part;
  return cp ? property_real(*cp, name) : -1;
}

TEST(BuckParts, WorkedExampleSelectsTheFirstFittingRecordOfEachCatalogue) {
  FixtureRig rig;
  rig.design({});
  const buck& b = rig.b;
  EXPECT_EQ(names(*b.components), (std::vector<std::string>{"Cout", "Cin", "L", "D1"}));
  auto& parts = *b.components;

  ComponentParam* cout = parts.find_component("Cout");
  EXPECT_NEAR(cout->real()->value, 390e-6, 1e-15);
  EXPECT_EQ(cout->help, "Output capacitor value");
  EXPECT_NEAR(property_real(*cout, "ESR"), 0.09, 1e-15);
  EXPECT_NEAR(property_real(*cout, "Vmax"), 10, 1e-15);
  EXPECT_EQ(text_names(*cout), (std::vector<std::string>{"Acme|EA390-10", "Bolt|BX390M10"}));

  ComponentParam* cin = parts.find_component("Cin");
  EXPECT_NEAR(cin->real()->value, 47e-6, 1e-15);
  EXPECT_EQ(cin->help, "Input filter capacitor value");
  ASSERT_EQ(cin->value_properties.size(), 1u);
  const ValueProperty& vmax = cin->value_properties[0];
  EXPECT_EQ(vmax.name, "Vmax");
  EXPECT_EQ(vmax.help, "Rated continuous voltage for this capacitor");
  auto* vmax_value = dynamic_cast<RealValue*>(vmax.value.get());
  ASSERT_NE(vmax_value, nullptr);
  EXPECT_DOUBLE_EQ(vmax_value->value, 29);  // Int(1.4 * 20 + 1)
  EXPECT_EQ(vmax_value->unit, "V");
  EXPECT_EQ(vmax_value->check, appfunction::af_pos);

  ComponentParam* l = parts.find_component("L");
  EXPECT_NEAR(l->real()->value, 270e-6, 1e-15);  // 250 uH carries only 0.8 A
  EXPECT_EQ(l->help, "Inductor value");
  EXPECT_EQ(text_names(*l), std::vector<std::string>{"Coilcraft|L270"});

  ComponentParam* d1 = parts.find_component("D1");
  EXPECT_NEAR(d1->real()->value, 3, 1e-15);  // the 20 V part is below 1.2 * 20 V
  EXPECT_NEAR(property_real(*d1, "Vmax"), 40, 1e-15);
  EXPECT_EQ(d1->help, "Max continuous forward current of output diode");

  ASSERT_NE(b.regulator_part, nullptr);
  EXPECT_EQ(b.regulator_part->name, "U1");
  EXPECT_EQ(b.regulator_part->value, nullptr);
  EXPECT_EQ(b.regulator_part->help, "Regulated output voltage of the switching regulator");
  EXPECT_EQ(text_names(*b.regulator_part),
            std::vector<std::string>{"VR6610T-5|Veltrona Semiconductor"});

  // Ripple: the chosen capacitor's ESR times the estimated ripple current.
  const double vripple = 0.09 * 0.80128205128;
  EXPECT_NEAR(b.vripple, vripple, 1e-9);
  Param* limit_row = row(*b.limits, "Vripple");
  EXPECT_NEAR(limit_row->real()->value, vripple, 1e-9);
  EXPECT_EQ(limit_row->real()->check, appfunction::af_false);
  EXPECT_EQ(limit_row->real()->unit, "V");
  Param* misc_row = row(*b.misc, "Vripple");
  EXPECT_NEAR(misc_row->real()->value, vripple, 1e-9);
  EXPECT_EQ(misc_row->real()->check, appfunction::af_pos);
}

TEST(BuckParts, AdjustableChipGetsItsDividerAndFastDiode) {
  FixtureRig rig;
  rig.design({.vout = 3.3, .fast = true});
  const auto& parts = *rig.b.components;
  EXPECT_EQ(names(parts), (std::vector<std::string>{"Cout", "Cin", "L", "R1", "R2", "D1"}));
  // R1 >= 3344.13 Ohm at 1 %: the 5 % record is passed over.
  ComponentParam* r1 = parts.find_component("R1");
  EXPECT_DOUBLE_EQ(r1->real()->value, 3480);
  EXPECT_DOUBLE_EQ(property_real(*r1, "Tolerance"), 1);
  EXPECT_EQ(r1->help, "Resistor value for high leg of output voltage divider");
  ComponentParam* r2 = parts.find_component("R2");
  EXPECT_DOUBLE_EQ(r2->real()->value, 3300);  // the first record of at least 2000 Ohm
  EXPECT_EQ(r2->help, "Resistor value for low leg of output voltage divider");
  EXPECT_EQ(text_names(*parts.find_component("D1")), std::vector<std::string>{"Diodes|FR302"});
  EXPECT_EQ(rig.b.regulator_part->text_properties.at(0).name, "VR6610T-ADJ");
}

TEST(BuckParts, NothingFittingBuildsThePartFromTheLimits) {
  FixtureRig rig;
  // 2.5 A: L = 15 * 5 / (0.75 * 52000 * 20) = 96.15 -> 96 uH, Iswpeak 2.876 A;
  // no inductor of the fixture carries it, and no 24 V diode carries 5 A.
  rig.design({.ilmax = 2.5});
  ComponentParam* l = rig.b.components->find_component("L");
  EXPECT_NEAR(l->real()->value, 96e-6, 1e-15);
  EXPECT_TRUE(l->text_properties.empty());
  ComponentParam* d1 = rig.b.components->find_component("D1");
  EXPECT_DOUBLE_EQ(d1->real()->value, 5);
  EXPECT_DOUBLE_EQ(property_real(*d1, "Vmax"), 24);
}

TEST(BuckParts, DiscontinuousLooksUpByModeAndInductorSource) {
  {
    // Typed ripple current: L = 29 uH looked up as an exact value at the
    // peak current 0.99734 A.
    FixtureRig rig;
    rig.design({.ilmax = 0.2}, {"N", "I", "1"});
    ASSERT_EQ(rig.b.continuous, 0);
    EXPECT_NEAR(get_real(*rig.b.components, "L"), 29e-6, 1e-15);
    // cap.cmp: ESR at most 0.050079 Ohm, no lower bound.
    EXPECT_NEAR(get_real(*rig.b.components, "Cout"), 680e-6, 1e-15);
    EXPECT_NEAR(rig.b.vripple, 0.04 * 1.28756551, 1e-8);
  }
  {
    // A standard inductor in discontinuous mode: discind.cmp with the
    // inductance as an upper bound (33 uH is too large, 27 uH at 0.5 A too weak).
    FixtureRig rig;
    rig.enter({.ilmax = 0.2});
    rig.engineer.answers = {"N", "I", "1"};
    ASSERT_TRUE(rig.b.design_magnetics());
    ASSERT_TRUE(rig.b.check_switch());
    rig.b.choose_comp();
    rig.b.user_inductor = 0;
    rig.b.select_components();
    EXPECT_EQ(text_names(*rig.b.components->find_component("L")),
              std::vector<std::string>{"Coilcraft|D27"});
  }
}

TEST(BuckParts, CoutWithoutEsrGivesNoRippleAndTheLoopUsesEsrMax) {
  FixtureRig rig;
  rig.design({});
  rig.b.components->find_component("Cout")->value_properties.clear();
  rig.b.edit_components();
  EXPECT_EQ(rig.b.vripple, 0);
  EXPECT_EQ(get_real(*rig.b.limits, "Vripple"), 0);
  rig.b.check_stability();
  EXPECT_NEAR(rig.b.loop.w_esr, 1 / (390e-6 * 0.13061367278), 1e-3);
}

TEST(BuckParts, MissingCatalogueBuildsTheCapacitorFromItsLimits) {
  FixtureRig rig;
  fs::remove(rig.dir / "esrcap.cmp");
  rig.design({});
  EXPECT_EQ(rig.notices(), std::vector<std::string>{"Could not open file \"esrcap.cmp"});
  ComponentParam* cout = rig.b.components->find_component("Cout");
  EXPECT_NEAR(cout->real()->value, 330e-6, 1e-15);
  EXPECT_TRUE(cout->text_properties.empty());
  // The ESR of the built part is the lower bound of the window.
  EXPECT_NEAR(property_real(*cout, "ESR"), 0.06530684, 1e-8);
  EXPECT_NEAR(property_real(*cout, "Vmax"), 7, 1e-15);  // Int(1.2 * 5 + 1)
  EXPECT_NEAR(rig.b.vripple, 0.06530684 * 0.80128205, 1e-8);
  // A second selection replaces the first.
  rig.b.select_components();
  EXPECT_EQ(rig.notices(), std::vector<std::string>{"Could not open file \"esrcap.cmp"});
  EXPECT_EQ(rig.b.components->count(), 4u);
  const std::vector<std::string> rows = names(*rig.b.limits);
  EXPECT_EQ(std::count(rows.begin(), rows.end(), "Vripple"), 1);
}

// --- loop model ---

TEST(BuckLoop, WorkedExampleCrossoverAndPhaseMargin) {
  FixtureRig rig;
  rig.design({});
  rig.b.check_stability();
  const buck& b = rig.b;
  // Cout 390 uF with 0.09 Ohm, L 270 uH, Rl 5 Ohm, D = 0.283505.
  EXPECT_EQ(b.continuous, 1);
  EXPECT_TRUE(b.loop.continuous);
  EXPECT_NEAR(b.loop.l, 270e-6, 1e-15);
  EXPECT_NEAR(b.loop.c_out, 390e-6, 1e-15);
  EXPECT_NEAR(b.loop.rl, 5, 1e-12);
  EXPECT_NEAR(b.loop.w_esr, 1 / (390e-6 * 0.09), 1e-6);
  EXPECT_NEAR(b.loop.w_pole, 2 * std::numbers::pi * 15000, 1e-5);
  EXPECT_NEAR(b.loop.q_ratio, 0.25, 1e-12);
  EXPECT_NEAR(b.loop.k_cont, 0.54146809, 1e-8);
  EXPECT_NEAR(b.loop.dc_gain, 170.5218398, 1e-6);
  EXPECT_NEAR(b.loop_dc_gain, 170.5218398, 1e-6);
  EXPECT_NEAR(get_real(*b.misc, "Crossover Freq"), 8802.7335, 2e-3);
  EXPECT_NEAR(get_real(*b.misc, "Phase margin"), 33.2195056, 1e-4);
}

TEST(BuckLoop, LoopGainMatchesTheTransferFunction) {
  FixtureRig rig;
  rig.design({});
  rig.b.check_stability();
  // (1 + s/wesr) / ((1 - w^2 L C + j w (1/wesr + L/Rl)) (1 + s/wp)) at 10^4 rad/s
  const Complex h = rig.b.loop_gain(1e4);
  EXPECT_NEAR(h.re, -17.79227484, 1e-6);
  EXPECT_NEAR(h.im, -5.99666887, 1e-6);
  // No integrator: at low frequency the gain is the DC gain.
  const Complex dc = rig.b.loop_gain(1e-3);
  EXPECT_NEAR(std::hypot(dc.re, dc.im), rig.b.loop_dc_gain, 1e-6);
}

TEST(BuckLoop, DiscontinuousModel) {
  FixtureRig rig;
  rig.design({.ilmax = 0.2}, {"N", "I", "1"});
  rig.b.check_stability();
  const buck& b = rig.b;
  // L 29 uH, Cout 680 uF with 0.04 Ohm, Rl 25 Ohm, q 0.25:
  // m = sqrt(2 * 29e-6 * 52000 / (3 * 4 * 25)) = 0.100266, k = 0.211919,
  // gain = 20 * 2 * 1.235 * 51 * 0.75 * sqrt(0.75 * 25 / (2 * 29e-6 * 52000))
  //        * k / (0.8 * 5 * 1.75) = 142.631
  EXPECT_EQ(b.continuous, 0);
  EXPECT_FALSE(b.loop.continuous);
  EXPECT_NEAR(b.loop.w_pole, 2 * std::numbers::pi * 10000, 1e-5);
  EXPECT_NEAR(b.loop.k_disc, 0.21191902, 1e-8);
  EXPECT_NEAR(b.loop_dc_gain, 142.63143498, 1e-6);
  const Complex h = b.loop_gain(2000);
  // dc (1 + j w/wesr) / ((1 + j w Rl C 0.75/1.75) (1 + j w/wp))
  const std::complex<double> s(0, 2000);
  const std::complex<double> expected =
      142.63143498 * (1.0 + s * 680e-6 * 0.04) /
      ((1.0 + s * 25.0 * 680e-6 * 0.75 / 1.75) * (1.0 + s / (2 * std::numbers::pi * 10000)));
  EXPECT_NEAR(h.re, expected.real(), 1e-6);
  EXPECT_NEAR(h.im, expected.imag(), 1e-6);
}

// --- dissipation ---

TEST(BuckLoss, JunctionTemperatureIteration) {
  struct Case {
    const char* what;
    BuckInputs in;
    double theta_ja;
    double tj;
  } cases[] = {
      // Vinmin 7 V, 1 A, Schottky, ripple 0.30048 A: falls back on the second pass
      {"TO-220 without sink", {}, 55, 96.26800106},
      {"no thermal resistance", {}, 0, 50},
      // the first estimate is already beyond 300 C and is kept
      {"runaway", {}, 1000, 1037.45865275},
      {"VR6605 at 0.4 A", {.ilmax = 0.4}, 100, 90.22256438},
      {"fast diode", {.fast = true, .tamax = 70}, 55, 116.33253925},
  };
  for (const Case& c : cases) {
    FixtureRig rig;
    rig.design(c.in);
    rig.b.theta_ja = c.theta_ja;
    rig.b.power_loss();
    EXPECT_NEAR(rig.b.tj, c.tj, 1e-6) << c.what;
  }
}

TEST(BuckLoss, ThermalCheckInPackageT) {
  FixtureRig rig;
  rig.design({});
  // Package T, no heat sink needed (96.3 C <= 125 C), none fitted.
  rig.engineer.answers = {"T", "N"};
  rig.b.thermal_dialog();
  EXPECT_EQ(rig.b.package, PackageT);
  EXPECT_NEAR(rig.b.theta_ja, 55, 1e-12);
  EXPECT_NEAR(get_real(*rig.b.misc, "Junction Temp"), 96.26800106, 1e-6);
  EXPECT_EQ(rig.b.regulator_part->text_properties.at(0).name, "VR6610T-5");
}

// --- component edits ---

TEST(BuckEdits, DividerFollowsTheEditedResistor) {
  struct Case {
    bool r1_changed, r2_changed;
    double r1, r2;  // after the edit
  } cases[] = {
      {false, true, (3.3 / 1.235 - 1) * 4000, 4000},  // R2 typed: R1 follows
      {true, false, 5000, 5000 / (3.3 / 1.235 - 1)},  // R1 typed: R2 follows
      {true, true, (3.3 / 1.235 - 1) * 4000, 4000},   // both: R2 wins
  };
  for (const Case& c : cases) {
    FixtureRig rig;
    rig.design({.vout = 3.3});
    ComponentParam* r1 = rig.b.components->find_component("R1");
    ComponentParam* r2 = rig.b.components->find_component("R2");
    if (c.r1_changed) {
      r1->real()->value = 5000;
      r1->changed = true;
    }
    if (c.r2_changed) {
      r2->real()->value = 4000;
      r2->changed = true;
    }
    rig.b.edit_components();
    EXPECT_NEAR(r1->real()->value, c.r1, 1e-9);
    EXPECT_NEAR(r2->real()->value, c.r2, 1e-9);
    // The recomputed resistor is no longer the catalogue part.
    EXPECT_EQ(r1->text_properties.empty(), c.r2_changed);
    EXPECT_EQ(r2->text_properties.empty(), !c.r2_changed);
  }
}

// Below 2.47 V the divider ratio is under 1, so a typed R1 near the largest
// number would make R2 infinite: it is set back to match R2 instead.
TEST(BuckEdits, AnR1ThatWouldMakeR2InfiniteIsSetBack) {
  FixtureRig rig;
  rig.design({.vout = 1.5});
  ComponentParam* r1 = rig.b.components->find_component("R1");
  ComponentParam* r2 = rig.b.components->find_component("R2");
  const double r2_before = r2->real()->value;
  r1->real()->value = 1e308;
  r1->changed = true;
  rig.b.edit_components();
  EXPECT_EQ(r2->real()->value, r2_before);
  EXPECT_NEAR(r1->real()->value, (1.5 / 1.235 - 1) * r2_before, 1e-9);
  EXPECT_EQ(
      rig.engineer.notices(),
      std::vector<std::string>{"R2 would be too large for this R1; R1 is set to match R2 again."});
}

TEST(BuckEdits, TypedCoutIsLookedUpAgain) {
  FixtureRig rig;
  rig.design({});
  ComponentParam* cout = rig.b.components->find_component("Cout");
  cout->real()->value = 470e-6;
  cout->changed = true;
  clear_text_properties(*cout);
  rig.b.edit_components();
  // The first record of at least 470 uF within the ESR window replaces it.
  ComponentParam* now = rig.b.components->find_component("Cout");
  EXPECT_EQ(text_names(*now), std::vector<std::string>{"Acme|EA470-10"});
  EXPECT_NEAR(property_real(*now, "ESR"), 0.08, 1e-15);
  EXPECT_EQ(rig.b.components->head(), now);  // in the same place
  // The ripple is that of the new part (0.08 Ohm) with the chosen 270 uH:
  // (10 - 5) * 10 / (270e-6 * 52000 * 5) = 0.712251 A.
  EXPECT_NEAR(rig.b.est_current, 0.71225071225, 1e-9);
  EXPECT_NEAR(rig.b.vripple, 0.08 * 0.71225071225, 1e-9);
  EXPECT_NEAR(get_real(*rig.b.limits, "Vripple"), 0.08 * 0.71225071225, 1e-9);
  EXPECT_NEAR(get_real(*rig.b.misc, "Vripple"), 0.08 * 0.71225071225, 1e-9);
}

TEST(BuckEdits, CoutWithoutCatalogueMatchOrWithEditedEsrStays) {
  {
    // 400 uF: the catalogue's next part is 470 uF, more than 0.1 % away.
    FixtureRig rig;
    rig.design({});
    ComponentParam* cout = rig.b.components->find_component("Cout");
    cout->real()->value = 400e-6;
    cout->changed = true;
    clear_text_properties(*cout);
    rig.b.edit_components();
    EXPECT_EQ(rig.b.components->find_component("Cout"), cout);
    EXPECT_NEAR(cout->real()->value, 400e-6, 1e-15);
  }
  {
    // Value and ESR edited: the engineer's part is kept as it is.
    FixtureRig rig;
    rig.design({});
    ComponentParam* cout = rig.b.components->find_component("Cout");
    cout->real()->value = 470e-6;
    cout->changed = true;
    cout->props_changed = true;
    for (ValueProperty& p : cout->value_properties)
      if (p.name == "ESR") dynamic_cast<RealValue&>(*p.value).value = 0.05;
    rig.b.edit_components();
    EXPECT_EQ(rig.b.components->find_component("Cout"), cout);
    EXPECT_NEAR(rig.b.vripple, 0.05 * 0.71225071225, 1e-9);
    EXPECT_NEAR(get_real(*rig.b.misc, "Vripple"), 0.05 * 0.71225071225, 1e-9);
  }
}

TEST(BuckEdits, SmallerInductorTurnsTheDesignDiscontinuous) {
  FixtureRig rig;
  rig.design({.ilmax = 0.2});  // standard: ripple 0.16 A, 451 uH, continuous
  ASSERT_EQ(rig.b.continuous, 1);
  ComponentParam* l = rig.b.components->find_component("L");
  l->real()->value = 10e-6;
  l->changed = true;
  rig.b.edit_components();
  const buck& b = rig.b;
  // 10e-6 * 52000 / 25 = 0.0208 < (1 - 0.283505) / 2
  EXPECT_EQ(b.continuous, 0);
  EXPECT_NEAR(b.ripple, 7.21153846, 1e-7);  // 75 / (10e-6 * 1.04e6)
  EXPECT_NEAR(b.duty, 0.26978417, 1e-8);    // 7.2115 * 0.52 / 13.9
  EXPECT_NEAR(b.est_current, std::sqrt(2 * 5 * 0.2 / (41600 * 10e-6)), 1e-9);
  EXPECT_EQ(row(*b.limits, "Mode")->boolean()->current, 'D');
  EXPECT_EQ(row(*b.misc, "Mode")->boolean()->current, 'C');  // kept
  EXPECT_NEAR(get_real(*b.limits, "Vripple"), b.vripple, 1e-12);
  const double esr = property(*b.components, "Cout", "ESR");
  EXPECT_GT(esr, 0);
  EXPECT_NEAR(b.vripple, esr * b.est_current, 1e-12);
}

TEST(BuckEdits, DiscontinuousDesignMadeContinuousGetsARippleEstimate) {
  FixtureRig rig;
  rig.design({.ilmax = 0.2}, {"N", "I", "1"});
  ASSERT_EQ(rig.b.continuous, 0);
  ASSERT_EQ(rig.b.est_vin, 0);
  ComponentParam* l = rig.b.components->find_component("L");
  l->real()->value = 470e-6;
  l->changed = true;
  rig.b.edit_components();
  // est_vin = 2 * 5 <= 20; est_current = (10 - 5) * 10 / (470e-6 * 52000 * 5)
  EXPECT_EQ(rig.b.continuous, 1);
  EXPECT_DOUBLE_EQ(rig.b.est_vin, 10);
  EXPECT_NEAR(rig.b.est_current, 0.40916530, 1e-8);
  EXPECT_NEAR(rig.b.vripple, 0.04 * 0.40916530, 1e-9);
  EXPECT_EQ(row(*rig.b.limits, "Mode")->boolean()->current, 'C');
}

// --- schematic and part list ---

TEST(BuckResults, SchematicRequestCarriesTheComponentValues) {
  FixtureRig rig;
  rig.design({.vout = 3.3, .fast = true});
  const SchematicRequest r = rig.b.schematic_request();
  EXPECT_EQ(r.layout, SchematicRequest::Layout::Buck);
  EXPECT_DOUBLE_EQ(r.vinmin, 7);
  EXPECT_DOUBLE_EQ(r.vinmax, 20);
  EXPECT_DOUBLE_EQ(r.cin, 47e-6);
  EXPECT_DOUBLE_EQ(r.r1, 3480);
  EXPECT_DOUBLE_EQ(r.r2, 3300);
  EXPECT_DOUBLE_EQ(r.l, get_real(*rig.b.components, "L"));
  EXPECT_DOUBLE_EQ(r.cout[0], get_real(*rig.b.components, "Cout"));
  EXPECT_TRUE(r.fast_diode[0]);
  EXPECT_DOUBLE_EQ(r.vout[0], 3.3);
  EXPECT_DOUBLE_EQ(r.ilmax[0], 1);
  EXPECT_EQ(r.chip_name, "VR6610T-ADJ");
  EXPECT_EQ(r.package, PackageT);

  FixtureRig fixed;
  fixed.design({});
  const SchematicRequest f = fixed.b.schematic_request();
  EXPECT_EQ(f.r1, 0);
  EXPECT_EQ(f.r2, 0);
  EXPECT_FALSE(f.fast_diode[0]);
  EXPECT_EQ(f.chip_name, "VR6610T-5");
}

TEST(BuckResults, PartListHasTheTitleAndEndsWithAFormFeed) {
  FixtureRig rig;
  rig.design({});
  StringSink out;
  rig.b.print_part_list(out);
  const std::string title = "        BUCK CONVERTER\r\n\r\n";
  ASSERT_GE(out.data.size(), title.size() + 1);
  EXPECT_EQ(out.data.substr(0, title.size()), title);
  EXPECT_EQ(out.data.substr(title.size(), 70), std::string(68, '-') + "\r\n");
  EXPECT_EQ(out.data.back(), '\f');
  EXPECT_NE(out.data.find("VR6610T-5 : Veltrona Semiconductor"), std::string::npos);
}

// --- design file ---

// The buck's own lines: everything after the keyword line and the common part.
std::vector<std::string> body_lines(const buck& b) {
  LineWriter whole, common;
  b.save_design(whole);
  b.save_common(common);
  const std::vector<std::string> all = crlf_lines(whole.data());
  const std::size_t skip = 1 + crlf_lines(common.data()).size();
  EXPECT_EQ(all.at(0), "BUCK");
  return {all.begin() + static_cast<long>(skip), all.end()};
}

TEST(BuckFile, BodyLinesInOrder) {
  FixtureRig rig;
  rig.design({.vout = 3.3});
  buck& b = rig.b;
  b.reserved_1 = 0;
  b.reserved_2 = 0;
  const std::vector<std::string> body = body_lines(b);
  ASSERT_EQ(body.size(), 26u);
  EXPECT_EQ(body[0], " 7.0000000000E+00");  // Vinmin
  EXPECT_EQ(body[1], " 2.0000000000E+01");  // Vinmax
  EXPECT_EQ(body[2], "schottky");
  EXPECT_EQ(body[3], " 5.0000000000E+01");   // Tamax
  EXPECT_EQ(body[4], " 0.0000000000E+00");   // Tamin
  EXPECT_EQ(body[5], " 3.3000000000E+00");   // Vout
  EXPECT_EQ(body[6], " 1.0000000000E+00");   // Ilmax
  EXPECT_EQ(body[10], " 1.7700000000E-04");  // L: 177 uH
  EXPECT_EQ(body[11], " 0.0000000000E+00");  // reserved
  EXPECT_EQ(body[12], " 3.3441295547E+03");  // R1
  EXPECT_EQ(body[13], " 2.0000000000E+03");  // R2
  EXPECT_EQ(body[14], " 3.3000000000E-04");  // Cout
  EXPECT_EQ(body[18], " 5.1000000000E+01");  // G
  EXPECT_EQ(body[21], " 1.3000000000E+00");  // switch limit
  EXPECT_EQ(body[23], "FALSE");              // standard inductor
  EXPECT_EQ(body[24], "TRUE");               // continuous
  EXPECT_EQ(body[25], " 5.0000000000E-01");  // Vd, the last line
}

TEST(BuckFile, FixedVoltageHasNoDividerLines) {
  FixtureRig rig;
  rig.design({.vinmin = 15, .vinmax = 30, .vout = 12, .fast = true}, {"N", "L", "400u"});
  const std::vector<std::string> body = body_lines(rig.b);
  ASSERT_EQ(body.size(), 24u);
  EXPECT_EQ(body[2], "fast");
  EXPECT_EQ(body[12], " 3.3000000000E-04");  // Cout follows the reserved line
  EXPECT_EQ(body[21], "TRUE");               // the engineer's inductor
  EXPECT_EQ(body[23], " 8.0000000000E-01");
}

TEST(BuckFile, SavedDesignReadsBackIdentically) {
  for (double vout : {3.3, 5.0}) {
    FixtureRig rig;
    rig.design({.vout = vout});
    rig.b.check_stability();
    LineWriter first;
    rig.b.save_design(first);

    buck again(rig.engineer, rig.catalogue);
    LineReader in("TEST.SAV", first.data());
    std::string keyword;
    ASSERT_TRUE(in.next(keyword));
    again.load_design(in);
    ASSERT_FALSE(in.failed()) << in.error();
    EXPECT_TRUE(in.at_end());
    EXPECT_DOUBLE_EQ(again.vout, vout);
    EXPECT_NEAR(again.duty, rig.b.duty, 1e-10);  // 11 significant digits in the file
    EXPECT_EQ(again.continuous, 1);
    EXPECT_EQ(again.suffix, rig.b.suffix);
    LineWriter second;
    again.save_design(second);
    EXPECT_EQ(second.data(), first.data()) << vout;
  }
}

TEST(BuckFile, WordsAreReadLeniently) {
  FixtureRig rig;
  rig.design({.vout = 3.3});
  LineWriter saved;
  rig.b.save_design(saved);
  std::vector<std::string> lines = crlf_lines(saved.data());
  const std::size_t body = lines.size() - 26;
  lines[body + 2] = "Fast";   // only "fast" is a fast diode
  lines[body + 23] = "true";  // only "TRUE" sets a flag
  lines[body + 24] = "TRUE ";
  std::string text;
  for (const std::string& l : lines) text += l + "\r\n";
  buck again(rig.engineer, rig.catalogue);
  again.continuous = 1;
  LineReader in("TEST.SAV", text);
  std::string keyword;
  in.next(keyword);
  again.load_design(in);
  ASSERT_FALSE(in.failed()) << in.error();
  EXPECT_EQ(again.diode_fast, 0);
  EXPECT_EQ(again.user_inductor, 0);
  EXPECT_EQ(again.continuous, 0);
}

TEST(BuckFile, MalformedBodyIsRefusedWithoutTouchingTheDesign) {
  FixtureRig rig;
  rig.design({.vout = 3.3});
  LineWriter saved;
  rig.b.save_design(saved);
  const std::vector<std::string> lines = crlf_lines(saved.data());
  const std::size_t body = lines.size() - 26;
  // clang-format off
  struct Case {
    const char* what;
    std::size_t drop_from;  // lines kept: [0, drop_from)
    std::size_t bad_line;   // line replaced by text that is no number, or 0
  } cases[] = {
      {"ends before Vd", lines.size() - 1, 0},
      {"ends in the middle", body + 10, 0},
      {"ends right after the common part", body, 0},
      {"Vinmax unreadable", lines.size(), body + 1},
      {"duty unreadable", lines.size(), body + 22},
  };
  // clang-format on
  for (const Case& c : cases) {
    std::string text;
    for (std::size_t i = 0; i < c.drop_from; ++i)
      text += (c.bad_line != 0 && i == c.bad_line ? std::string("twenty") : lines[i]) + "\r\n";
    buck again(rig.engineer, rig.catalogue);
    LineReader in("TEST.SAV", text);
    std::string keyword;
    in.next(keyword);
    again.load_design(in);
    EXPECT_TRUE(in.failed()) << c.what;
    // Nothing of the body was taken over.
    EXPECT_EQ(again.vinmin, 0) << c.what;
    EXPECT_EQ(again.vout, 0) << c.what;
    EXPECT_EQ(again.duty, 0) << c.what;
    EXPECT_EQ(again.vd, 0.5) << c.what;
  }
}

}  // namespace
}  // namespace av::test
