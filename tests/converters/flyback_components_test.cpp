// The flyback's parts from the shipped catalogues, its loop model with the
// crossover and phase margin, the junction temperature, the component
// edits with the clamp warnings, the schematic values and the part list.
// The parts were found and the numbers worked out by flyback_expected.py,
// independently of the program.
#include <cmath>
#include <complex>
#include <filesystem>
#include <string>
#include <vector>

#include "converters/flyback_rig.h"
#include "support/text_files.h"

namespace av::test::flyback_tests {
namespace {

struct Part {
  std::string name;
  double value;
  std::vector<std::string> identities;
  double vmax = 0;  // the part's "Vmax" property, where it has one
  double esr = 0;   // the output capacitors' "ESR"
};

const std::vector<std::string> kDivider = {"RC0603FR-076K19L : Yageo", "CRCW06036K19FKEA : Vishay"};
const std::vector<std::string> kDivider2 = {"RC0603FR-072KL : Yageo", "CRCW06032K00FKEA : Vishay"};
const std::vector<std::string> kSs16 = {"SS16 : Vishay", "B160 : Diodes Incorporated",
                                        "MBR160 : ON Semiconductor"};
const std::vector<std::string> kStps1150 = {"STPS1150 : STMicroelectronics"};

struct ShippedCase {
  const char* what;
  FlybackInputs in;
  std::vector<std::string> answers;
  std::vector<Part> parts;
  const char* chip_name;
  std::vector<double> ripple;
  // The loop with these parts.
  double doff, rp, cp, tau_esr, m, k, dx, w_esr, w_rhp, w_p1, w_p2, dc_gain;
  std::complex<double> gain_at_1e4;
  double crossover_hz, phase_margin;
  double tj_at_55;  // C, TO-220 without a sink
};

const ShippedCase kShipped[] = {
    {"the example",
     {},
     kContinuous,
     {{"Cout1", 1e-3, {"EEU-FR1E102 : Panasonic"}, 25, 0.019},
      {"Diode1", 2, {"SS26 : Vishay"}, 60},
      {"Cin", 47e-6, {}, 29},
      {"Cin2", 1e-6, {}, 29},
      {"Cc", 470e-9, {}},
      {"R1", 6190, kDivider},
      {"R2", 2000, kDivider2},
      {"Rc", 910, {"RC1206JR-07910RL : Yageo", "CRCW1206910RJNEA : Vishay"}}},
     "VR6650T-ADJ",
     {0.0357354383372},
     0.651986838775,
     3.98596938776,
     0.0012544,
     1.9e-05,
     3.928,
     1.59158272,
     1.03201733349,
     52631.5789474,
     79815.2932288,
     406.403466697,
     40609.068829,
     20.1224920905,
     {-0.3002270017, -0.7800888395},
     1344.98198249,
     68.61042686,
     78.36844454},
    {"the example, discontinuous, with its clamp",
     {},
     {"Y", "D", "0"},
     {{"Cout1", 3.3e-3, {"EEU-FR1V332 : Panasonic"}, 35, 0.011},
      {"Diode1", 2, {"SS23 : Vishay"}, 30},
      {"Cin", 47e-6, {}, 29},
      {"Cin2", 1e-6, {}, 29},
      {"Cc", 220e-9, {}},
      {"R1", 6190, kDivider},
      {"R2", 2000, kDivider2},
      {"Rc", 1200, {"RC1206JR-071K2L : Yageo", "CRCW12061K20JNEA : Vishay"}},
      {"Ds", 100, {"1N4148 : "}},
      {"Rs", 5100, {"RC1206JR-075K1L : Yageo", "CRCW12065K10JNEA : Vishay"}},
      {"Cs", 10e-9, {}}},
     "VR6650T-ADJ",
     {0.040372655117},
     0.503562945368,
     17.7999288003,
     0.00092697,
     3.63e-05,
     3.448,
     0.29797872,
     1.97399085123,
     27548.2093664,
     178275.403855,
     180.241869772,
     59897.9993871,
     29.5914664826,
     {-0.1292183549, -0.585222047},
     1009.23716954,
     65.65902920,
     72.49431723},
    {"two outputs from 18-36 V",
     two_outputs(),
     kContinuous,
     {{"Cout1", 150e-6, {"EEU-FR1E151 : Panasonic"}, 25, 0.08},
      {"Diode1", 1, kStps1150, 150},
      {"Cout2", 100e-6, {"T520D107M016ATE040 : KEMET"}, 16, 0.04},
      {"Diode2", 1, {"ES1B : Vishay", "UF4002 : Vishay", "MUR110 : ON Semiconductor"}, 100},
      {"Cin", 47e-6, {}, 51},
      {"Cin2", 1e-6, {}, 51},
      {"Cc", 470e-9, {}},
      {"Rc", 750, {"RC1206JR-07750RL : Yageo", "CRCW1206750RJNEA : Vishay"}},
      {"Ds", 100, {"1N4148 : "}},
      {"Rs", 6800, {"RC1206JR-076K8L : Yageo", "CRCW12066K80JNEA : Vishay"}},
      {"Cs", 6.8e-9, {}}},
     "VR6650T-12",
     {0.0482329042711, 0.0211669119481},
     0.737328738337,
     8.19944213693,
     0.00071383758336,
     1.2e-05,
     3.72,
     1.29374655286,
     1.41526755477,
     83333.3333333,
     166377.232649,
     412.649698586,
     37916.5869899,
     24.6341385214,
     {-0.4327991863, -0.9346734256},
     1634.15468077,
     65.19697728,
     69.38422556},
    {"three outputs",
     three_outputs(),
     kContinuous,
     {{"Cout1", 680e-6, {"EEU-FR1C681 : Panasonic"}, 16, 0.034},
      {"Diode1", 1, {"SS15 : Vishay", "MBR150 : ON Semiconductor"}, 50},
      {"Cout2", 47e-6, {"EEU-FR1H470 : Panasonic"}, 50, 0.12},
      {"Diode2", 1, kStps1150, 150},
      {"Cout3", 47e-6, {"EEU-FR1H470 : Panasonic"}, 50, 0.12},
      {"Diode3", 1, kStps1150, 150},
      {"Cin", 47e-6, {}, 29},
      {"Cin2", 1e-6, {}, 29},
      {"Cc", 330e-9, {}},
      {"R1", 6190, kDivider},
      {"R2", 2000, kDivider2},
      {"Rc", 1300, {"RC1206JR-071K3L : Yageo", "CRCW12061K30JNEA : Vishay"}}},
     "VR6650T-ADJ",
     {0.0379190719019, 0.0396337124267, 0.0396337124267},
     0.665612840467,
     3.79478651738,
     0.00165051721488,
     2.312e-05,
     3.832,
     1.61695525477,
     1.03325100349,
     43252.5951557,
     85217.5664466,
     324.626214955,
     40774.2655926,
     29.6677990896,
     {-0.3183325724, -0.9395651966},
     1579.38555284,
     71.25587485,
     77.2367776},
    {"the symmetric pair on the catalogue transformer",
     symmetric_pair(),
     {"N"},
     {{"Cout1", 150e-6, {"EEU-FR1H151 : Panasonic"}, 50, 0.052},
      {"Diode1", 1, kSs16, 60},
      {"Cout2", 150e-6, {"EEU-FR1H151 : Panasonic"}, 50, 0.052},
      {"Diode2", 1, kSs16, 60},
      {"Cin", 47e-6, {}, 29},
      {"Cin2", 1e-6, {}, 29},
      {"Cc", 330e-9, {}},
      {"Rc", 1500, {"RC1206JR-071K5L : Yageo", "CRCW12061K50JNEA : Vishay"}},
      {"Ds", 100, {"1N4148 : "}},
      {"Rs", 4700, {"RC1206JR-074K7L : Yageo", "CRCW12064K70JNEA : Vishay"}},
      {"Cs", 15e-9, {}}},
     "VR6650T-15",
     {0.0485000562501, 0.0485000562501},
     0.372469635628,
     37.5,
     0.0003,
     7.8e-06,
     7.399984,
     0.369776853333,
     1.66163308456,
     128205.128205,
     62178.5542971,
     236.589607516,
     37732.161489,
     40.5061466306,
     {-0.4739050533, -0.8347008191},
     1531.93067432,
     60.73779422,
     75.37782184},
};

TEST(FlybackParts, ShippedCataloguesGiveTheFirstFittingRecords) {
  for (const ShippedCase& c : kShipped) {
    FlybackRig rig(c.in);
    ASSERT_NO_FATAL_FAILURE(rig.parts(c.in, c.answers)) << c.what;
    EXPECT_EQ(rig.notices(), std::vector<std::string>{}) << c.what;  // every file was read
    const FlybackConverter& f = rig.f;
    std::vector<std::string> expected_names;
    for (const Part& p : c.parts) expected_names.push_back(p.name);
    EXPECT_EQ(names(*f.components), expected_names) << c.what;
    for (const Part& p : c.parts) {
      const ComponentParam* cp = f.components->find_component(p.name);
      ASSERT_NE(cp, nullptr) << c.what << " " << p.name;
      EXPECT_NEAR(cp->real()->value / p.value, 1, 1e-12) << c.what << " " << p.name;
      EXPECT_EQ(identities(*cp), p.identities) << c.what << " " << p.name;
      if (p.vmax != 0) {
        EXPECT_DOUBLE_EQ(property_real(*cp, "Vmax"), p.vmax) << c.what << " " << p.name;
      }
      if (p.esr != 0) {
        EXPECT_DOUBLE_EQ(property_real(*cp, "ESR"), p.esr) << c.what << " " << p.name;
      }
    }
    for (int i = 0; i < f.outputs; ++i) {
      const std::string k = std::to_string(i + 1);
      EXPECT_EQ(f.components->find_component("Cout" + k)->help, "Output capacitor value");
      EXPECT_EQ(f.components->find_component("Diode" + k)->help,
                "Max continuous forward current of output diode");
      // The actual ripple: the peak secondary current through the chosen ESR.
      expect_row_form(*f.limits, {("Vripple" + k).c_str(), "V", appfunction::af_true, '=', ""});
      expect_row_form(*f.misc,
                      {("Actual Vripple" + k).c_str(), "V", appfunction::af_true, '=', ""});
      EXPECT_NEAR(get_real(*f.limits, "Vripple" + k), c.ripple[i], 1e-12) << c.what << k;
      EXPECT_NEAR(get_real(*f.misc, "Actual Vripple" + k), c.ripple[i], 1e-12) << c.what << k;
    }
    EXPECT_EQ(f.components->find_component("Cin")->help, "Input filter capacitor value");
    EXPECT_EQ(f.components->find_component("Cin2")->help,
              "Second input filter capacitor value (tantalum)");
    EXPECT_EQ(f.components->find_component("Cc")->help, "Compensation capacitor value");
    EXPECT_EQ(f.components->find_component("Rc")->help, "Compensation resistor value");
    if (const ComponentParam* ds = f.components->find_component("Ds")) {
      EXPECT_EQ(ds->help, "Max reverse voltage of snubber diode");
      EXPECT_EQ(ds->real()->unit, "V");
      EXPECT_EQ(ds->real()->check, appfunction::af_false);
      EXPECT_EQ(f.components->find_component("Cs")->help, "Snubber capacitor value");
    }
    ASSERT_NE(f.regulator_part, nullptr);
    EXPECT_EQ(identities(*f.regulator_part),
              std::vector<std::string>{std::string(c.chip_name) + " : Veltrona Semiconductor"});
    EXPECT_DOUBLE_EQ(get_real(*f.misc, "Peak switch current"), f.ipk) << c.what;
    EXPECT_DOUBLE_EQ(get_real(*f.limits, "Iswpeak"), f.ipk) << c.what;
  }
}

TEST(FlybackParts, MissingCataloguesBuildEveryPartFromItsLimits) {
  char tmpl[] = "/tmp/ampervale-flyback-XXXXXX";
  const std::filesystem::path empty = mkdtemp(tmpl);
  {
    FlybackRig none{1, DataPath({empty})};
    ASSERT_NO_FATAL_FAILURE(none.parts({}));
    // The rectifier stands off 1.2 ((Vinmax + 7.5) N1 + Vout1).
    const ComponentParam& d1 = *none.f.components->find_component("Diode1");
    EXPECT_NEAR(property_real(d1, "Vmax"), 42.96, 1e-12);
    EXPECT_DOUBLE_EQ(d1.real()->value, 2);  // 2 * Ilmax
    const ComponentParam& cout = *none.f.components->find_component("Cout1");
    EXPECT_NEAR(cout.real()->value / 0.000697192411223, 1, 1e-10);
    EXPECT_DOUBLE_EQ(property_real(cout, "Vmax"), 7);  // Int(1.2 * 5 + 1)
    for (const auto& p : none.f.components->items())
      EXPECT_TRUE(dynamic_cast<const ComponentParam&>(*p).text_properties.empty()) << p->name;
  }
  std::filesystem::remove_all(empty);
}

TEST(FlybackParts, NoClampNoClampParts) {
  // The example: the switch stands off 24.9 V, the leakage is 1.22 uH.
  FlybackRig rig;
  ASSERT_NO_FATAL_FAILURE(rig.parts({}));
  for (const char* name : {"Ds", "Rs", "Cs"}) {
    EXPECT_EQ(rig.f.components->find(name), nullptr) << name;
    EXPECT_EQ(rig.f.limits->find(name), nullptr) << name;
  }
  EXPECT_EQ(rig.f.schematic_request().rs, 0);
  EXPECT_EQ(rig.f.schematic_request().cs, 0);
}

// --- loop model ---

TEST(FlybackLoop, ShippedPartsCrossoverAndPhaseMargin) {
  for (const ShippedCase& c : kShipped) {
    FlybackRig rig(c.in);
    ASSERT_NO_FATAL_FAILURE(rig.parts(c.in, c.answers)) << c.what;
    rig.notices();
    rig.f.check_stability();
    const FlybackLoop& m = rig.f.loop;
    EXPECT_NEAR(m.doff, c.doff, 1e-11) << c.what;
    EXPECT_NEAR(m.rp / c.rp, 1, 1e-10) << c.what;
    EXPECT_NEAR(m.cp / c.cp, 1, 1e-10) << c.what;
    EXPECT_NEAR(m.tau_esr / c.tau_esr, 1, 1e-10) << c.what;
    EXPECT_NEAR(m.m / c.m, 1, 1e-10) << c.what;
    EXPECT_NEAR(m.k / c.k, 1, 1e-10) << c.what;
    EXPECT_NEAR(m.dx / c.dx, 1, 1e-10) << c.what;
    EXPECT_NEAR(m.w_esr / c.w_esr, 1, 1e-10) << c.what;
    EXPECT_NEAR(m.w_rhp / c.w_rhp, 1, 1e-10) << c.what;
    EXPECT_NEAR(m.w_p1 / c.w_p1, 1, 1e-10) << c.what;
    EXPECT_NEAR(m.w_p2 / c.w_p2, 1, 1e-10) << c.what;
    EXPECT_NEAR(m.dc_gain / c.dc_gain, 1, 1e-10) << c.what;
    EXPECT_DOUBLE_EQ(rig.f.loop_dc_gain, m.dc_gain) << c.what;
    const Complex g = rig.f.loop_gain(1e4);
    EXPECT_NEAR(g.re, c.gain_at_1e4.real(), 1e-9) << c.what;
    EXPECT_NEAR(g.im, c.gain_at_1e4.imag(), 1e-9) << c.what;
    // The search ends within 0.001 rad/s of the crossover.
    EXPECT_NEAR(get_real(*rig.f.misc, "Crossover Freq"), c.crossover_hz, 2e-4) << c.what;
    EXPECT_NEAR(get_real(*rig.f.misc, "Phase margin"), c.phase_margin, 1e-4) << c.what;
    ASSERT_FALSE(rig.engineer.events.empty());
    EXPECT_EQ(rig.engineer.events.back().answer, "Stability") << c.what;
    EXPECT_EQ(rig.notices(), std::vector<std::string>{}) << c.what;
  }
}

TEST(FlybackLoop, CoutWithoutEsrGivesNoRippleAndTheLoopUsesTheEsrLimit) {
  FlybackRig rig;
  ASSERT_NO_FATAL_FAILURE(rig.parts({}));
  rig.f.components->find_component("Cout1")->value_properties.clear();
  rig.f.edit_components();
  EXPECT_EQ(get_real(*rig.f.limits, "Vripple1"), 0);
  EXPECT_EQ(get_real(*rig.f.misc, "Actual Vripple1"), 0);
  rig.f.check_stability();
  EXPECT_NEAR(rig.f.loop.w_esr, 37616.25088, 1e-5);
}

TEST(FlybackLoop, PartsTheModelCannotDivideByAreRefused) {
  for (const char* part : {"Rc", "Cc", "Cout1", "Cout2"}) {
    FlybackRig rig(two_outputs());
    ASSERT_NO_FATAL_FAILURE(rig.parts(two_outputs()));
    rig.f.check_stability();
    ASSERT_NE(rig.f.misc->find("Crossover Freq"), nullptr);
    rig.notices();
    set_real(*rig.f.components, part, 0);
    rig.f.check_stability();
    EXPECT_EQ(rig.notices(),
              std::vector<std::string>{"The loop cannot be checked with these parts."})
        << part;
    // No rows of the earlier check stand for these parts.
    EXPECT_EQ(rig.f.misc->find("Crossover Freq"), nullptr) << part;
    EXPECT_EQ(rig.f.misc->find("Phase margin"), nullptr) << part;
  }
}

// --- dissipation ---

TEST(FlybackLoss, JunctionTemperatureIteration) {
  for (const ShippedCase& c : kShipped) {
    FlybackRig rig(c.in);
    ASSERT_NO_FATAL_FAILURE(rig.parts(c.in, c.answers)) << c.what;
    rig.f.theta_ja = 55;
    rig.f.power_loss();
    EXPECT_NEAR(rig.f.tj, c.tj_at_55, 1e-6) << c.what;
  }
  const struct {
    double theta_ja, tj;
  } example[] = {{0, 50}, {35, 67.73653216}, {1000, 539.6175971}};  // 1000: stops above 300 C
  for (const auto& c : example) {
    FlybackRig rig;
    ASSERT_NO_FATAL_FAILURE(rig.parts({}));
    rig.f.theta_ja = c.theta_ja;
    rig.f.power_loss();
    EXPECT_NEAR(rig.f.tj, c.tj, 1e-6) << c.theta_ja;
  }
}

TEST(FlybackLoss, ThermalCheckInTheDefaultPackage) {
  FlybackRig rig;
  ASSERT_NO_FATAL_FAILURE(rig.parts({}));
  rig.engineer.answers = {"T", "N"};  // TO-220; no heat sink fitted
  rig.f.thermal_dialog();
  EXPECT_EQ(rig.engineer.unanswered, std::vector<std::string>{});
  EXPECT_DOUBLE_EQ(rig.f.theta_ja, 55);
  EXPECT_NEAR(get_real(*rig.f.misc, "Junction Temp"), 78.36844454, 1e-6);
  EXPECT_EQ(identities(*rig.f.regulator_part),
            std::vector<std::string>{"VR6650T-ADJ : Veltrona Semiconductor"});
}

// --- component edits ---

TEST(FlybackEdits, DividerFollowsTheEditedResistor) {
  FlybackRig rig;
  ASSERT_NO_FATAL_FAILURE(rig.parts({}));
  rig.engineer.list_edits = {{{"R2", "10k"}}};
  ASSERT_TRUE(rig.engineer.edit_list(*rig.f.components));
  rig.f.edit_components();
  const ComponentParam& r1 = *rig.f.components->find_component("R1");
  EXPECT_NEAR(r1.real()->value, 30485.82996, 1e-5);  // (5 / 1.235 - 1) * 10 kOhm
  EXPECT_TRUE(r1.changed);
  EXPECT_TRUE(r1.text_properties.empty());
}

TEST(FlybackEdits, TypedCoutIsLookedUpAgainUnlessItsPropertiesWereEdited) {
  {
    FlybackRig rig;
    ASSERT_NO_FATAL_FAILURE(rig.parts({}));
    rig.engineer.list_edits = {{{"Cout1", "2.2m"}}};
    ASSERT_TRUE(rig.engineer.edit_list(*rig.f.components));
    rig.f.edit_components();
    // The first 2.2 mF part of at least 7 V, 1.88 A and at most 26.6 mOhm.
    const ComponentParam& now = *rig.f.components->find_component("Cout1");
    EXPECT_EQ(identities(now), std::vector<std::string>{"EEU-FR1C222 : Panasonic"});
    EXPECT_EQ(rig.f.components->head(), &now);  // in the same place
    EXPECT_NEAR(get_real(*rig.f.limits, "Vripple1"), 0.03573543834, 1e-10);
  }
  {
    // The value and the ESR typed: the engineer's own part stays.
    FlybackRig rig;
    ASSERT_NO_FATAL_FAILURE(rig.parts({}));
    rig.engineer.list_edits = {{{"Cout1", "2.2m"}, {"Cout1.ESR", "50m"}}};
    ASSERT_TRUE(rig.engineer.edit_list(*rig.f.components));
    rig.f.edit_components();
    const ComponentParam& kept = *rig.f.components->find_component("Cout1");
    EXPECT_TRUE(kept.text_properties.empty());
    EXPECT_DOUBLE_EQ(property_real(kept, "ESR"), 0.05);
    EXPECT_NEAR(get_real(*rig.f.limits, "Vripple1"), 1.88081254406 * 0.05, 1e-10);
    EXPECT_NEAR(get_real(*rig.f.misc, "Actual Vripple1"), 1.88081254406 * 0.05, 1e-10);
  }
}

TEST(FlybackEdits, ClampEditsThatEndangerTheSwitchAreWarnedOf) {
  const std::string resistor =
      "Making the snubber resistor larger can yield\n"
      "a circuit that destroys the converter's output\ntransistor.";
  const std::string capacitor =
      "Making the snubber capacitor smaller can yield\n"
      "a circuit that destroys the converter's output\ntransistor.";
  // The limits are Rs < 6.91 kOhm and Cs > 6.27 nF.
  const struct {
    TableEngineer::ListEdit edit;
    std::vector<std::string> boxes;
  } cases[] = {
      {{{"Rs", "10k"}}, {resistor}},
      {{{"Rs", "4.7k"}}, {}},
      {{{"Cs", "4.7n"}}, {capacitor}},
      {{{"Cs", "10n"}}, {}},
      {{{"Rs", "10k"}, {"Cs", "1n"}}, {resistor, capacitor}},
  };
  for (const auto& c : cases) {
    FlybackRig rig(two_outputs());
    ASSERT_NO_FATAL_FAILURE(rig.parts(two_outputs()));
    rig.engineer.list_edits = {c.edit};
    ASSERT_TRUE(rig.engineer.edit_list(*rig.f.components));
    rig.engineer.clear_record();
    rig.f.edit_components();
    std::vector<std::string> boxes;
    for (const auto& e : rig.engineer.events)
      if (e.kind == TableEngineer::Event::Kind::Box) boxes.push_back(e.text);
    EXPECT_EQ(boxes, c.boxes) << c.edit.front().first;
    // Each box waits for a key; the edit stands.
    EXPECT_EQ(rig.notices(), std::vector<std::string>(c.boxes.size(), ""));
  }
}

// --- schematic and part list ---

TEST(FlybackSchematic, RequestCarriesTheFlybackValues) {
  FlybackRig rig(two_outputs());
  ASSERT_NO_FATAL_FAILURE(rig.parts(two_outputs()));
  const SchematicRequest r = rig.f.schematic_request();
  EXPECT_EQ(r.layout, SchematicRequest::Layout::Flyback);
  EXPECT_EQ(r.outputs, 2);
  EXPECT_DOUBLE_EQ(r.vinmin, 18);
  EXPECT_DOUBLE_EQ(r.vinmax, 36);
  EXPECT_DOUBLE_EQ(r.cin, 47e-6);
  EXPECT_DOUBLE_EQ(r.cin2, 1e-6);
  EXPECT_DOUBLE_EQ(r.rc, 750);
  EXPECT_DOUBLE_EQ(r.cc, 470e-9);
  EXPECT_EQ(r.r1, 0);  // the -12 chip: no divider
  EXPECT_EQ(r.r2, 0);
  EXPECT_DOUBLE_EQ(r.rs, 6800);
  EXPECT_DOUBLE_EQ(r.cs, 6.8e-9);
  EXPECT_DOUBLE_EQ(r.lp, 102e-6);
  EXPECT_DOUBLE_EQ(r.cout[0], 150e-6);
  EXPECT_DOUBLE_EQ(r.cout[1], 100e-6);
  EXPECT_DOUBLE_EQ(r.vout[0], 12);
  EXPECT_DOUBLE_EQ(r.vout[1], -5);
  EXPECT_DOUBLE_EQ(r.ilmax[0], 0.3);
  EXPECT_DOUBLE_EQ(r.ilmax[1], 0.1);
  EXPECT_DOUBLE_EQ(r.n[0], 2.04);
  EXPECT_NEAR(r.n[1], 0.94656, 1e-12);
  EXPECT_FALSE(r.fast_diode[0]);
  EXPECT_TRUE(r.fast_diode[1]);
  EXPECT_EQ(r.chip_name, "VR6650T-12");
  EXPECT_EQ(r.package, PackageT);

  FlybackRig adjustable;
  ASSERT_NO_FATAL_FAILURE(adjustable.parts({}));
  EXPECT_DOUBLE_EQ(adjustable.f.schematic_request().r1, 6190);
  EXPECT_DOUBLE_EQ(adjustable.f.schematic_request().r2, 2000);
}

TEST(FlybackPartList, TitleBodyThenTheTransformer) {
  FlybackRig rig(two_outputs());
  ASSERT_NO_FATAL_FAILURE(rig.parts(two_outputs()));
  StringSink out;
  rig.f.print_part_list(out);
  const std::vector<std::string> lines = crlf_lines(out.data.substr(0, out.data.size() - 1));
  EXPECT_EQ(out.data.back(), '\f');
  ASSERT_GE(lines.size(), 10u);
  EXPECT_EQ(lines[0], "        2 OUTPUT FLYBACK CONVERTER");
  EXPECT_EQ(lines[1], "");
  EXPECT_EQ(lines[2], std::string(68, '-'));
  // After the regulator: the transformer with its properties.
  const std::vector<std::string> tail(lines.end() - 6, lines.end());
  EXPECT_EQ(tail, (std::vector<std::string>{
                      "          VR6650T-12 : Veltrona Semiconductor", "T1 :    2.00 Outputs",
                      "                  Lp :  102.00 uH", "                  N1 :    2.04 ",
                      "                  N2 :    0.95 ", "       Ipeak_primary :    1.75 A"}));
  // The message line is cleared at the end.
  ASSERT_FALSE(rig.engineer.events.empty());
  EXPECT_EQ(rig.engineer.events.back().kind, TableEngineer::Event::Kind::Message);
  EXPECT_EQ(rig.engineer.events.back().text, "");
}

}  // namespace
}  // namespace av::test::flyback_tests
