// The boost's parts from the shipped catalogues, its loop model with the
// crossover and phase margin, the junction temperature, the component
// edits, the schematic values and the part list. The parts were found and
// the numbers worked out by boost_expected.py, independently of the
// program.
#include <unistd.h>

#include <cmath>
#include <complex>
#include <filesystem>
#include <string>
#include <vector>

#include "converters/boost_rig.h"

namespace av::test::boost_tests {
namespace {

struct Part {
  const char* name;
  double value;
  std::vector<std::string> identities;
};

struct ShippedCase {
  const char* what;
  BoostInputs in;
  std::vector<std::string> inductor;
  std::vector<Part> parts;
  double cout_esr, cout_vmax, cin_vmax, d1_vmax;
  const char* chip_name;
  // The loop with these parts.
  double rl, d_prime, m, q, x, w_esr, w_rhp, w_p1, w_p2, dc_gain;
  double crossover_hz, phase_margin;
  std::complex<double> gain_at_1e4;
  double low_frequency_gain_times_omega;  // |G(w)| w for small w
};

const ShippedCase kShipped[] = {
    {"worked example",
     {},
     {"Y"},
     {{"Cout", 1.5e-3, {"EEU-FR1C152 : Panasonic"}},
      {"Cin", 10e-6, {}},
      {"Cc", 470e-9, {}},
      {"L", 150e-6, {"7447709151 : Wurth Elektronik"}},
      {"Rc", 2000, {"RC1206JR-072KL : Yageo", "CRCW12062K00JNEA : Vishay"}},
      {"D1", 1, {"SS12 : Vishay", "1N5817 : ON Semiconductor"}}},
     0.026,
     16,
     9,
     20,
     "VR6650T-12",
     24,
     0.429824561404,
     13.35,
     0.65,
     2.6309535603,
     25641.025641,
     29559.8645737,
     100.859821119,
     18124.2834212,
     42.5163796332,
     699.78007212,
     65.3463194005,
     {-0.2252318222, -0.3637314908},
     45230.1911},
    {"9 V adjustable with a typed 100 uH",
     {.vout = 9, .ilmin = 0.2},
     {"N", "L", "100u"},
     {{"Cout", 1.5e-3, {"EEU-FR1C152 : Panasonic"}},
      {"Cin", 10e-6, {}},
      {"Cc", 680e-9, {}},
      {"L", 100e-6, {"SRR1260-101M : Bourns"}},
      {"R1", 12700, {"RC0603FR-0712K7L : Yageo", "CRCW060312K7FKEA : Vishay"}},
      {"R2", 2000, {"RC0603FR-072KL : Yageo", "CRCW06032K00FKEA : Vishay"}},
      {"Rc", 1200, {"RC1206JR-071K2L : Yageo", "CRCW12061K20JNEA : Vishay"}},
      {"D1", 1, {"SS12 : Vishay", "1N5817 : ON Semiconductor"}}},
     0.026,
     16,
     9,
     20,
     "VR6650T-ADJ",
     18,
     0.583333333333,
     9.23333333333,
     0.577777777778,
     4.17210870726,
     25641.025641,
     61250,
     191.559581751,
     19308.9221248,
     23.8780750734,
     744.971301912,
     70.0208673971,
     {-0.1611658309, -0.4147473408},
     29262.3469},
};

TEST(BoostParts, ShippedCataloguesGiveTheFirstFittingRecords) {
  for (const ShippedCase& c : kShipped) {
    BoostRig rig;
    ASSERT_NO_FATAL_FAILURE(rig.parts(c.in, c.inductor)) << c.what;
    EXPECT_EQ(rig.notices(), std::vector<std::string>{}) << c.what;  // every file was read
    const BoostConverter& b = rig.b;
    std::vector<std::string> expected_names;
    for (const Part& p : c.parts) expected_names.push_back(p.name);
    EXPECT_EQ(names(*b.components), expected_names) << c.what;
    for (const Part& p : c.parts) {
      const ComponentParam* cp = b.components->find_component(p.name);
      ASSERT_NE(cp, nullptr) << c.what << " " << p.name;
      EXPECT_NEAR(cp->real()->value / p.value, 1, 1e-12) << c.what << " " << p.name;
      EXPECT_EQ(identities(*cp), p.identities) << c.what << " " << p.name;
    }
    const ComponentParam& cout = *b.components->find_component("Cout");
    EXPECT_EQ(cout.help, "Output capacitor value");
    EXPECT_DOUBLE_EQ(property_real(cout, "ESR"), c.cout_esr) << c.what;
    EXPECT_DOUBLE_EQ(property_real(cout, "Vmax"), c.cout_vmax) << c.what;
    const ComponentParam& cin = *b.components->find_component("Cin");
    EXPECT_EQ(cin.help, "Input filter capacitor value");
    EXPECT_DOUBLE_EQ(property_real(cin, "Vmax"), c.cin_vmax) << c.what;  // Int(1.4 * 6 + 1)
    EXPECT_EQ(b.components->find_component("Cc")->help, "Compensation capacitor value");
    EXPECT_EQ(b.components->find_component("L")->help, "Inductor value");
    EXPECT_EQ(b.components->find_component("Rc")->help, "Compensation resistor value");
    const ComponentParam& d1 = *b.components->find_component("D1");
    EXPECT_EQ(d1.help, "Max continuous forward current of output diode");
    EXPECT_DOUBLE_EQ(property_real(d1, "Vmax"), c.d1_vmax) << c.what;

    ASSERT_NE(b.regulator_part, nullptr);
    EXPECT_EQ(b.regulator_part->name, "U1");
    EXPECT_EQ(b.regulator_part->value, nullptr);
    EXPECT_EQ(identities(*b.regulator_part),
              std::vector<std::string>{std::string(c.chip_name) + " : Veltrona Semiconductor"});

    // The actual ripple: the peak inductor current through the chosen ESR.
    const double ripple = b.ipk * c.cout_esr;
    expect_row_form(*b.limits, {"Vripple", "V", appfunction::af_false, '=', ""});
    expect_row_form(*b.misc, {"Actual Vripple", "V", appfunction::af_false, '=', ""});
    EXPECT_NEAR(get_real(*b.limits, "Vripple"), ripple, 1e-12) << c.what;
    EXPECT_NEAR(get_real(*b.misc, "Actual Vripple"), ripple, 1e-12) << c.what;
    EXPECT_EQ(b.limits->tail()->name, "Vripple");
  }
}

TEST(BoostParts, AFastDiodeAndATypedInductorNotInTheCatalogue) {
  BoostRig rig;
  // The ripple current gives 91 uH, looked up as that exact value: ind.cmp
  // has none, so the part is made from the limit, without an identity.
  ASSERT_NO_FATAL_FAILURE(
      rig.parts({.vinmin = 8, .vinmax = 10, .vout = 15, .ilmax = 0.3, .ilmin = 0.1, .fast = true},
                {"N", "I", "0.5"}));
  const ComponentParam& l = *rig.b.components->find_component("L");
  EXPECT_NEAR(l.real()->value, 91e-6, 1e-15);
  EXPECT_TRUE(l.text_properties.empty());
  const ComponentParam& d1 = *rig.b.components->find_component("D1");
  EXPECT_EQ(identities(d1), (std::vector<std::string>{"ES1A : Vishay", "UF4001 : Vishay"}));
  EXPECT_DOUBLE_EQ(property_real(d1, "Vmax"), 50);
  EXPECT_NEAR(get_real(*rig.b.components, "Rc"), 820, 1e-9);
  EXPECT_EQ(identities(*rig.b.regulator_part),
            std::vector<std::string>{"VR6650T-15 : Veltrona Semiconductor"});
}

TEST(BoostParts, MissingCataloguesBuildEveryPartFromItsLimits) {
  char tmpl[] = "/tmp/ampervale-boost-XXXXXX";
  const std::filesystem::path empty = mkdtemp(tmpl);
  {
    BoostRig rig{DataPath({empty})};
    ASSERT_NO_FATAL_FAILURE(rig.parts({}));
    EXPECT_EQ(rig.notices(),
              (std::vector<std::string>{
                  "Could not open file \"cap.cmp", "Could not open file \"capgen.cmp",
                  "Could not open file \"capgen.cmp", "Could not open file \"ind.cmp",
                  "Could not open file \"rc.cmp", "Could not open file \"schottky.cmp"}));
    const BoostConverter& b = rig.b;
    const ComponentParam& cout = *b.components->find_component("Cout");
    EXPECT_NEAR(cout.real()->value / 0.00109714060385, 1, 1e-11);
    EXPECT_NEAR(property_real(cout, "ESR"), 0.0713958810069, 1e-12);
    EXPECT_DOUBLE_EQ(property_real(cout, "Vmax"), 15);  // Int(1.2 * 12 + 1)
    EXPECT_DOUBLE_EQ(get_real(*b.components, "Cin"), 1e-5);
    EXPECT_NEAR(get_real(*b.components, "Cc"), 3.89569063056e-07, 1e-17);
    EXPECT_DOUBLE_EQ(get_real(*b.components, "L"), 137e-6);
    const ComponentParam& rc = *b.components->find_component("Rc");
    EXPECT_NEAR(rc.real()->value, 2178.27692308, 1e-7);
    EXPECT_DOUBLE_EQ(property_real(rc, "Tolerance"), 5);
    const ComponentParam& d1 = *b.components->find_component("D1");
    EXPECT_DOUBLE_EQ(d1.real()->value, 1);                // 2 * Ilmax
    EXPECT_NEAR(property_real(d1, "Vmax"), 14.4, 1e-12);  // 1.2 * Vout, no Int
    for (const auto& p : b.components->items())
      EXPECT_TRUE(dynamic_cast<const ComponentParam&>(*p).text_properties.empty()) << p->name;
  }
  std::filesystem::remove_all(empty);
}

// --- loop model ---

TEST(BoostLoop, ShippedPartsCrossoverAndPhaseMargin) {
  for (const ShippedCase& c : kShipped) {
    BoostRig rig;
    ASSERT_NO_FATAL_FAILURE(rig.parts(c.in, c.inductor)) << c.what;
    rig.notices();
    rig.b.check_stability();
    const BoostLoop& m = rig.b.loop;
    EXPECT_NEAR(m.rl, c.rl, 1e-10) << c.what;
    EXPECT_NEAR(m.d_prime, c.d_prime, 1e-11) << c.what;
    EXPECT_NEAR(m.m, c.m, 1e-10) << c.what;
    EXPECT_NEAR(m.q, c.q, 1e-11) << c.what;
    EXPECT_NEAR(m.x, c.x, 1e-9) << c.what;
    EXPECT_NEAR(m.w_esr / c.w_esr, 1, 1e-10) << c.what;
    EXPECT_NEAR(m.w_rhp / c.w_rhp, 1, 1e-10) << c.what;
    EXPECT_NEAR(m.w_p1 / c.w_p1, 1, 1e-10) << c.what;
    EXPECT_NEAR(m.w_p2 / c.w_p2, 1, 1e-10) << c.what;
    EXPECT_NEAR(m.dc_gain / c.dc_gain, 1, 1e-10) << c.what;
    EXPECT_DOUBLE_EQ(rig.b.loop_dc_gain, m.dc_gain) << c.what;
    // The search ends within 0.001 rad/s of the crossover.
    EXPECT_NEAR(get_real(*rig.b.misc, "Crossover Freq"), c.crossover_hz, 2e-4) << c.what;
    EXPECT_NEAR(get_real(*rig.b.misc, "Phase margin"), c.phase_margin, 1e-4) << c.what;
    EXPECT_EQ(row(*rig.b.misc, "Crossover Freq")->real()->unit, "Hz") << c.what;
    ASSERT_FALSE(rig.engineer.events.empty());
    EXPECT_EQ(rig.engineer.events.back().answer, "Stability") << c.what;
    EXPECT_EQ(rig.notices(), std::vector<std::string>{}) << c.what;

    const Complex g = rig.b.loop_gain(1e4);
    EXPECT_NEAR(g.re, c.gain_at_1e4.real(), 1e-9) << c.what;
    EXPECT_NEAR(g.im, c.gain_at_1e4.imag(), 1e-9) << c.what;
    // The integrator: at low frequency the magnitude grows as 1 / omega.
    for (const double w : {1e-3, 2e-3, 1e-2}) {
      const Complex low = rig.b.loop_gain(w);
      EXPECT_NEAR(std::hypot(low.re, low.im) * w / c.low_frequency_gain_times_omega, 1, 1e-6)
          << c.what << " " << w;
    }
  }
}

TEST(BoostLoop, CoutWithoutEsrGivesNoRippleAndTheLoopUsesTheEsrLimit) {
  BoostRig rig;
  ASSERT_NO_FATAL_FAILURE(rig.parts({}));
  rig.b.components->find_component("Cout")->value_properties.clear();
  rig.b.edit_components();
  EXPECT_EQ(get_real(*rig.b.limits, "Vripple"), 0);
  EXPECT_EQ(get_real(*rig.b.misc, "Actual Vripple"), 0);
  rig.b.check_stability();
  EXPECT_NEAR(rig.b.loop.w_esr, 1 / (1.5e-3 * 0.0713958810069), 1e-6);
}

TEST(BoostLoop, PartsTheModelCannotDivideByAreRefused) {
  for (const char* part : {"L", "Cout", "Rc", "Cc"}) {
    BoostRig rig;
    ASSERT_NO_FATAL_FAILURE(rig.parts({}));
    rig.b.check_stability();
    ASSERT_NE(rig.b.misc->find("Crossover Freq"), nullptr);
    rig.notices();
    set_real(*rig.b.components, part, 0);
    rig.b.check_stability();
    EXPECT_EQ(rig.notices(),
              std::vector<std::string>{"The loop cannot be checked with these parts."})
        << part;
    // No rows of the earlier check stand for these parts.
    EXPECT_EQ(rig.b.misc->find("Crossover Freq"), nullptr) << part;
    EXPECT_EQ(rig.b.misc->find("Phase margin"), nullptr) << part;
  }
}

// --- dissipation ---

TEST(BoostLoss, JunctionTemperatureIteration) {
  const struct {
    const char* what;
    BoostInputs in;
    std::vector<std::string> inductor;
    double theta_ja, tj;
  } cases[] = {
      {"worked example in TO-220 without a sink", {}, {"Y"}, 55, 79.28072903},
      {"no thermal resistance: one pass", {}, {"Y"}, 0, 50},
      // beyond 300 C the iteration stops with the last temperature
      {"runaway", {}, {"Y"}, 1000, 553.8400351},
      {"9 V adjustable at 60 C",
       {.vout = 9, .ilmin = 0.2, .tamax = 60},
       {"N", "L", "100u"},
       55,
       75.76896126},
      {"fast diode at 70 C",
       {.vinmin = 8,
        .vinmax = 10,
        .vout = 15,
        .ilmax = 0.3,
        .ilmin = 0.1,
        .fast = true,
        .tamax = 70},
       {"N", "I", "0.5"},
       55,
       82.03286332},
  };
  for (const auto& c : cases) {
    BoostRig rig;
    ASSERT_NO_FATAL_FAILURE(rig.parts(c.in, c.inductor)) << c.what;
    rig.b.theta_ja = c.theta_ja;
    rig.b.power_loss();
    EXPECT_NEAR(rig.b.tj, c.tj, 1e-6) << c.what;
  }
}

TEST(BoostLoss, ThermalCheckInTheDefaultPackage) {
  BoostRig rig;
  ASSERT_NO_FATAL_FAILURE(rig.parts({}));
  rig.engineer.answers = {"T", "N"};  // TO-220; no heat sink fitted
  rig.b.thermal_dialog();
  EXPECT_EQ(rig.engineer.unanswered, std::vector<std::string>{});
  EXPECT_EQ(rig.b.package, PackageT);
  EXPECT_DOUBLE_EQ(rig.b.theta_ja, 55);
  EXPECT_NEAR(get_real(*rig.b.misc, "Junction Temp"), 79.28072903, 1e-6);
  EXPECT_EQ(identities(*rig.b.regulator_part),
            std::vector<std::string>{"VR6650T-12 : Veltrona Semiconductor"});
}

// --- component edits ---

TEST(BoostEdits, DividerFollowsTheEditedResistor) {
  const double ratio = 6.28744939271;  // 9 V / 1.235 V - 1
  const struct {
    TableEngineer::ListEdit edit;
    double r1, r2;
    bool r1_follows;
  } cases[] = {
      {{{"R2", "4k"}}, ratio * 4000, 4000, true},
      {{{"R1", "50k"}}, 50000, 50000 / ratio, false},
      {{{"R1", "50k"}, {"R2", "4k"}}, ratio * 4000, 4000, true},  // R2 wins
  };
  for (const auto& c : cases) {
    BoostRig rig;
    ASSERT_NO_FATAL_FAILURE(rig.parts({.vout = 9, .ilmin = 0.2}, {"N", "L", "100u"}));
    rig.engineer.list_edits = {c.edit};
    ASSERT_TRUE(rig.engineer.edit_list(*rig.b.components));
    rig.b.edit_components();
    const ComponentParam& r1 = *rig.b.components->find_component("R1");
    const ComponentParam& r2 = *rig.b.components->find_component("R2");
    EXPECT_NEAR(r1.real()->value, c.r1, 1e-6);
    EXPECT_NEAR(r2.real()->value, c.r2, 1e-6);
    // The resistor that followed is no longer the catalogue part.
    const ComponentParam& follower = c.r1_follows ? r1 : r2;
    EXPECT_TRUE(follower.changed);
    EXPECT_TRUE(follower.text_properties.empty());
  }
}

// A resistor typed so large that its partner would be no finite number:
// the engineer is told and the typed one is set back to match the partner,
// so no infinity reaches the columns, the part list or the file.
TEST(BoostEdits, ADividerResistorThatWouldMakeItsPartnerInfiniteIsSetBack) {
  const double ratio = 6.28744939271;  // 9 V / 1.235 V - 1
  const struct {
    const char* typed;
    const char* notice;
  } cases[] = {
      {"R2", "R1 would be too large for this R2; R2 is set to match R1 again."},
      {"R1", nullptr},  // R1 / ratio stays finite
  };
  for (const auto& c : cases) {
    BoostRig rig;
    ASSERT_NO_FATAL_FAILURE(rig.parts({.vout = 9, .ilmin = 0.2}, {"N", "L", "100u"}));
    const double r1_before = rig.b.components->find_component("R1")->real()->value;
    rig.engineer.list_edits = {{{c.typed, "1e308"}}};
    rig.engineer.events.clear();
    ASSERT_TRUE(rig.engineer.edit_list(*rig.b.components));
    rig.b.edit_components();
    const double r1 = rig.b.components->find_component("R1")->real()->value;
    const double r2 = rig.b.components->find_component("R2")->real()->value;
    ASSERT_TRUE(std::isfinite(r1) && std::isfinite(r2)) << c.typed;
    EXPECT_NEAR(r1 / r2, ratio, 1e-9) << c.typed;
    if (c.notice) {
      EXPECT_EQ(rig.engineer.notices(), std::vector<std::string>{c.notice});
      EXPECT_EQ(r1, r1_before);
    } else {
      EXPECT_EQ(rig.engineer.notices(), std::vector<std::string>{});
      EXPECT_EQ(r1, 1e308);
    }
  }
}

TEST(BoostEdits, TypedCoutIsLookedUpAgainUnlessItsPropertiesWereEdited) {
  {
    BoostRig rig;
    ASSERT_NO_FATAL_FAILURE(rig.parts({}));
    rig.engineer.list_edits = {{{"Cout", "2.2m"}}};
    ASSERT_TRUE(rig.engineer.edit_list(*rig.b.components));
    rig.b.edit_components();
    // The first 2.2 mF part of at least 15 V, 1.68 A and at most 71.4 mOhm.
    const ComponentParam& now = *rig.b.components->find_component("Cout");
    EXPECT_EQ(identities(now), std::vector<std::string>{"EEU-FR1C222 : Panasonic"});
    EXPECT_DOUBLE_EQ(property_real(now, "ESR"), 0.019);
    EXPECT_EQ(rig.b.components->head(), &now);  // in the same place
    EXPECT_NEAR(get_real(*rig.b.limits, "Vripple"), 0.03193461538, 1e-10);
    EXPECT_NEAR(get_real(*rig.b.misc, "Actual Vripple"), 0.03193461538, 1e-10);
  }
  {
    // The value and the ESR typed: the engineer's own part stays.
    BoostRig rig;
    ASSERT_NO_FATAL_FAILURE(rig.parts({}));
    rig.engineer.list_edits = {{{"Cout", "2.2m"}, {"Cout.ESR", "50m"}}};
    ASSERT_TRUE(rig.engineer.edit_list(*rig.b.components));
    rig.b.edit_components();
    const ComponentParam& kept = *rig.b.components->find_component("Cout");
    EXPECT_TRUE(kept.text_properties.empty());
    EXPECT_NEAR(kept.real()->value, 2.2e-3, 1e-15);
    EXPECT_DOUBLE_EQ(property_real(kept, "ESR"), 0.05);
    EXPECT_NEAR(get_real(*rig.b.limits, "Vripple"), 1.68076923077 * 0.05, 1e-10);
  }
}

TEST(BoostEdits, ChangedInductorIsLookedUpAgainAtThePeakSwitchCurrent) {
  BoostRig rig;
  ASSERT_NO_FATAL_FAILURE(rig.parts({}));
  // The editor takes no typed inductance (its check refuses every number);
  // an inductor changed otherwise is looked up as a minimum.
  ComponentParam& l = *rig.b.components->find_component("L");
  l.real()->value = 220e-6;
  l.changed = true;
  rig.b.edit_components();
  // The first 220 uH part that carries 1.69 A.
  const ComponentParam& now = *rig.b.components->find_component("L");
  EXPECT_EQ(identities(now), std::vector<std::string>{"MSS1583-224MEB : Coilcraft"});
  EXPECT_EQ(rig.b.components->items()[3].get(), &now);
}

// --- schematic and part list ---

TEST(BoostSchematic, RequestCarriesTheBoostValues) {
  const struct {
    BoostInputs in;
    std::vector<std::string> inductor;
    double r1, r2;
    const char* chip_name;
  } cases[] = {
      {{.vout = 9, .ilmin = 0.2}, {"N", "L", "100u"}, 12700, 2000, "VR6650T-ADJ"},
      {{}, {"Y"}, 0, 0, "VR6650T-12"},  // no divider with the fixed chip
  };
  for (const auto& c : cases) {
    BoostRig rig;
    ASSERT_NO_FATAL_FAILURE(rig.parts(c.in, c.inductor));
    const auto& parts = *rig.b.components;
    const SchematicRequest r = rig.b.schematic_request();
    EXPECT_EQ(r.layout, SchematicRequest::Layout::Boost);
    EXPECT_DOUBLE_EQ(r.vinmin, 5);
    EXPECT_DOUBLE_EQ(r.vinmax, 6);
    EXPECT_DOUBLE_EQ(r.cin, get_real(parts, "Cin"));
    EXPECT_DOUBLE_EQ(r.rc, get_real(parts, "Rc"));
    EXPECT_DOUBLE_EQ(r.cc, get_real(parts, "Cc"));
    EXPECT_DOUBLE_EQ(r.r1, c.r1);
    EXPECT_DOUBLE_EQ(r.r2, c.r2);
    EXPECT_DOUBLE_EQ(r.l, get_real(parts, "L"));
    EXPECT_DOUBLE_EQ(r.cout[0], 1.5e-3);
    EXPECT_FALSE(r.fast_diode[0]);
    EXPECT_DOUBLE_EQ(r.vout[0], c.in.vout);
    EXPECT_DOUBLE_EQ(r.ilmax[0], 0.5);
    EXPECT_EQ(r.chip_name, c.chip_name);
    EXPECT_EQ(r.package, PackageT);
  }
}

TEST(BoostPartList, TitleTheBodyAndAFormFeed) {
  BoostRig rig;
  ASSERT_NO_FATAL_FAILURE(rig.parts({}));
  rig.notices();
  StringSink out;
  rig.b.print_part_list(out);
  const std::string title = "        BOOST CONVERTER\r\n\r\n" + std::string(68, '-') + "\r\n";
  EXPECT_EQ(out.data.substr(0, title.size()), title);
  ASSERT_FALSE(out.data.empty());
  EXPECT_EQ(out.data.back(), '\f');
  // The calculated results, not the limit values.
  EXPECT_NE(out.data.find("\r\n      Actual Vripple :   43.70 mV\r\n"), std::string::npos);
  EXPECT_EQ(out.data.find("Icap pk"), std::string::npos);
  EXPECT_EQ(rig.engineer.events.front().text, "Printing part list...");
}

}  // namespace
}  // namespace av::test::boost_tests
