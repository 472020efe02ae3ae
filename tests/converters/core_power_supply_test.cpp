// The converter object: its common inputs, the design template, the common
// input checks, chip names and the common part of a design file.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "converters/core_fake_topology.h"

namespace av::test::core {
namespace {

TEST(CorePowerSupply, ConstructorBuildsTheFourCommonInputsAndEmptyResultLists) {
  CoreRig rig(30);
  const power_supply& ps = rig.ps;

  struct Expected {
    const char* name;
    const char* unit;
    appfunction check;
    const char* help;
  };
  const Expected expected[] = {
      {"Vinmin", "V", appfunction::af_pos, "Minimum input voltage for this supply"},
      {"Vinmax", "V", appfunction::af_pos, "Maximum input voltage for this supply"},
      {"Tamax", "C", appfunction::af_true, "Maximum ambient temperature for operating environment"},
      {"Tamin", "C", appfunction::af_true, "Minimum ambient temperature for operating environment"},
  };
  const auto& items = ps.inputs->items();
  ASSERT_EQ(items.size(), 4u);
  for (std::size_t i = 0; i < 4; ++i) {
    SCOPED_TRACE(expected[i].name);
    const Param& p = *items[i];
    EXPECT_EQ(p.name, expected[i].name);
    ASSERT_NE(p.real(), nullptr);
    EXPECT_EQ(p.real()->value, 0);
    EXPECT_EQ(p.real()->unit, expected[i].unit);
    EXPECT_EQ(p.real()->check, expected[i].check);
    EXPECT_EQ(p.help, expected[i].help);
    // The cursor walks them in this order, down and back up.
    EXPECT_EQ(p.down, i + 1 < 4 ? items[i + 1].get() : nullptr);
    EXPECT_EQ(p.up, i > 0 ? items[i - 1].get() : nullptr);
    EXPECT_EQ(p.x, 2);
    EXPECT_EQ(p.y, 5 + static_cast<int>(i));
  }

  // Each list takes the colours of its column from the engineer's layout.
  const ColumnLayout layout = test_layout(30);
  struct Window {
    const ParamList* list;
    int x1, x2;
    ColourPair colours;
    const char* prompt;
  };
  const Window windows[] = {
      {ps.inputs.get(), 2, 27, layout.inputs, kInputPrompt},
      {ps.limits.get(), 28, 53, layout.limits, kInputPrompt},
      {ps.components.get(), 54, 79, layout.components, kComponentPrompt},
      {ps.misc.get(), 28, 53, layout.limits, kInputPrompt},
  };
  for (const Window& w : windows) {
    EXPECT_EQ(w.list->x1, w.x1);
    EXPECT_EQ(w.list->x2, w.x2);
    EXPECT_EQ(w.list->y1, 5);
    EXPECT_EQ(w.list->y2, 28);  // rows - 2
    EXPECT_EQ(w.list->fg, w.colours.fg);
    EXPECT_EQ(w.list->bg, w.colours.bg);
    EXPECT_EQ(w.list->prompt, w.prompt);
  }
  EXPECT_EQ(std::string(kInputPrompt),
            " Move with arrow keys.  Enter new values.  Press <END> when done");
  EXPECT_EQ(std::string(kComponentPrompt),
            " Enter new values.  Press <SPACE> to edit properties.  Press<END> when done.");
  EXPECT_TRUE(ps.limits->empty());
  EXPECT_TRUE(ps.components->empty());
  EXPECT_TRUE(ps.misc->empty());
  EXPECT_EQ(ps.regulator_part, nullptr);
  EXPECT_EQ(ps.hv_option, 0);
}

// ---------------------------------------------------------------------------
// common_input_checks

struct InputCase {
  const char* label;
  double vinmin, vinmax, tamin, tamax;
  bool ok;
  std::vector<std::string> notices;  // in order; "" waits under the warning box
  bool low_temperature_box;
};

const std::string kMilitary = "Note that the military temp range part is required.";
const std::string kLowTemperatureWarning =
    "WARNING: At ambient temperatures below 0degC, the ESR of some\n"
    "capacitor types may increase substantially, reducing the\n"
    "stability of the regulator.  Please consult the capacitor\n"
    "manufacturer's datasheet to ensure the Limit Values will be\n"
    "met over the full temperature range.  More information is\n"
    "available in the file README.DOC, section 4.4.1.";

class CommonInputChecks : public ::testing::TestWithParam<InputCase> {};

TEST_P(CommonInputChecks, RunsEveryCheckAndShowsEachMessageInOrder) {
  const InputCase& c = GetParam();
  CoreRig rig;
  rig.ps.vinmin = c.vinmin;
  rig.ps.vinmax = c.vinmax;
  rig.ps.tamin = c.tamin;
  rig.ps.tamax = c.tamax;

  EXPECT_EQ(rig.ps.common_input_checks(), c.ok);
  EXPECT_EQ(rig.engineer.notices(), c.notices);
  EXPECT_TRUE(rig.engineer.unanswered.empty());  // nothing is asked

  const std::vector<std::string> boxes = rig.boxes();
  if (c.low_temperature_box) {
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0], kLowTemperatureWarning);
    // The box stands while the last notice waits.
    const auto& events = rig.engineer.events;
    ASSERT_GE(events.size(), 2u);
    EXPECT_EQ(events[events.size() - 2].kind, TableEngineer::Event::Kind::Box);
    EXPECT_EQ(events.back().kind, TableEngineer::Event::Kind::Notice);
    EXPECT_EQ(events.back().text, "");
  } else {
    EXPECT_TRUE(boxes.empty());
  }
}

INSTANTIATE_TEST_SUITE_P(
    Table, CommonInputChecks,
    ::testing::Values(
        InputCase{"plain", 10, 20, 0, 85, true, {}, false},
        InputCase{"vin_equal", 10, 10, 0, 85, false, {"Vinmin must be < Vinmax"}, false},
        InputCase{"ta_equal", 10, 20, 25, 25, true, {}, false},
        InputCase{"tamin_above_tamax", 10, 20, 30, 25, false, {"Tamin must be <= Tamax"}, false},
        InputCase{"tamin_minus55", 10, 20, -55, 85, true, {kMilitary, ""}, true},
        InputCase{"tamin_minus41", 10, 20, -41, 85, true, {kMilitary, ""}, true},
        InputCase{"tamin_minus40", 10, 20, -40, 85, true, {""}, true},
        InputCase{"tamin_just_below_0", 10, 20, -0.5, 85, true, {""}, true},
        InputCase{"tamin_minus60", 10, 20, -60, 85, false, {"Tamin must be > -55C"}, false},
        InputCase{"tamax_150", 10, 20, 25, 150, true, {kMilitary}, false},
        InputCase{"tamax_125", 10, 20, 25, 125, true, {}, false},
        InputCase{"tamax_above_150", 10, 20, 25, 150.5, false, {"Tamax must be < 150 C"}, false},
        InputCase{"several",
                  20,
                  10,
                  -60,
                  -70,
                  false,
                  {"Vinmin must be < Vinmax", "Tamin must be <= Tamax", "Tamin must be > -55C"},
                  false},
        InputCase{"several_hot",
                  12,
                  12,
                  160,
                  155,
                  false,
                  {"Vinmin must be < Vinmax", "Tamin must be <= Tamax", "Tamax must be < 150 C"},
                  false},
        InputCase{"failure_and_notices",
                  20,
                  10,
                  -50,
                  130,
                  false,
                  {"Vinmin must be < Vinmax", kMilitary, ""},
                  true}),
    [](const ::testing::TestParamInfo<InputCase>& test) { return std::string(test.param.label); });

TEST(CorePowerSupply, MilitaryPartBoundaries) {
  CoreRig rig;
  struct Case {
    double tamin, tamax;
    bool military;
  };
  for (Case c : {Case{-40, 125, false}, Case{-40.01, 25, true}, Case{0, 125.01, true},
                 Case{-55, 150, true}}) {
    rig.ps.tamin = c.tamin;
    rig.ps.tamax = c.tamax;
    EXPECT_EQ(rig.ps.needs_military_part(), c.military) << c.tamin << " " << c.tamax;
  }
}

// ---------------------------------------------------------------------------
// chip names

TEST(CoreChipName, BuiltFromChipVoltageOptionPackageAndSuffix) {
  struct Case {
    int chip, hv, package, suffix;
    const char* name;
    std::vector<std::string> messages;
  };
  const Case cases[] = {
      {VR6610, 0, PackageT, SuffixADJ, "VR6610T-ADJ", {}},
      {VR6650, 1, PackageN, Suffix12, "VR6650HVN-12", {}},
      {VR6605, 0, PackageM, Suffix5, "VR6605M-5", {}},
      {VR4410, 0, PackageK, Suffix15, "VR4410K-15", {}},
      {VR6630, 1, PackageT, Suffix5, "VR6630HVT-5", {}},
      {VR4430, 0, PackageK, SuffixADJ, "VR4430K-ADJ", {}},
      {6, 0, PackageT, SuffixADJ, "T-ADJ", {"Illegal chip type in function get_chip_name."}},
      {VR6610,
       2,
       PackageT,
       SuffixADJ,
       "VR6610T-ADJ",
       {"Illegal chip voltage option in function get_chip_name."}},
      {VR6610, 0, 4, Suffix5, "VR6610-5", {"Illegal package type in function get_chip_name."}},
      {VR6610, 0, PackageN, 4, "VR6610N", {"Illegal suffix type in function get_chip_name."}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CoreRig rig;
    rig.ps.chip = c.chip;
    rig.ps.hv_option = c.hv;
    rig.ps.package = c.package;
    rig.ps.suffix = c.suffix;
    EXPECT_EQ(rig.ps.get_chip_name(), c.name);
    EXPECT_EQ(rig.engineer.notices(), c.messages);
  }
}

TEST(CoreChipName, LoadParsesTheLineAndLeavesIllegalPiecesUnchanged) {
  struct Case {
    const char* line;
    int chip, hv, package, suffix;  // expected; the start is 9, 9, 9, 9
    std::vector<std::string> messages;
  };
  const std::string chip_msg = "Illegal chip kind in load_chip_name.";
  const std::string package_msg = "Illegal package type in load_chip_name.";
  const std::string suffix_msg = "Illegal suffix in load_chip_name.";
  const Case cases[] = {
      {"VR6650HVN-12", VR6650, 1, PackageN, Suffix12, {}},
      {"VR6610T-ADJ", VR6610, 0, PackageT, SuffixADJ, {}},
      {"VR4430K-5", VR4430, 0, PackageK, Suffix5, {}},
      {"VR6605M-15", VR6605, 0, PackageM, Suffix15, {}},
      {"VR4410K-12", VR4410, 0, PackageK, Suffix12, {}},
      {"VR6630HVT-ADJ", VR6630, 1, PackageT, SuffixADJ, {}},
      // Seven characters: too short for the HV test; no suffix at all.
      {"VR6610K", VR6610, 0, PackageK, 9, {suffix_msg}},
      {"VR9999T-5", 9, 0, PackageT, Suffix5, {chip_msg}},
      {"VR6630X-12", VR6630, 0, 9, Suffix12, {package_msg}},
      {"VR6610HVT-5x", VR6610, 1, PackageT, 9, {suffix_msg}},
      {"VR6610HV", VR6610, 1, 9, 9, {package_msg, suffix_msg}},
      {"VR6610H", VR6610, 0, 9, 9, {package_msg, suffix_msg}},
      {"VR6610", VR6610, 0, 9, 9, {package_msg, suffix_msg}},
      {"", 9, 0, 9, 9, {chip_msg, package_msg, suffix_msg}},
      {"vr6610t-adj", 9, 0, 9, 9, {chip_msg, package_msg, suffix_msg}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    CoreRig rig;
    rig.ps.chip = rig.ps.hv_option = rig.ps.package = rig.ps.suffix = 9;
    rig.ps.load_chip_name(c.line);
    EXPECT_EQ(rig.ps.chip, c.chip);
    EXPECT_EQ(rig.ps.hv_option, c.hv);
    EXPECT_EQ(rig.ps.package, c.package);
    EXPECT_EQ(rig.ps.suffix, c.suffix);
    EXPECT_EQ(rig.engineer.notices(), c.messages);
  }
}

TEST(CoreChipName, EveryLegalNameReadsBackToTheSameChipAndIsWrittenIdentically) {
  CoreRig rig;
  for (int chip = 0; chip <= 5; ++chip)
    for (int hv = 0; hv <= 1; ++hv)
      for (int package = 0; package <= 3; ++package)
        for (int suffix = 0; suffix <= 3; ++suffix) {
          rig.ps.chip = chip;
          rig.ps.hv_option = hv;
          rig.ps.package = package;
          rig.ps.suffix = suffix;
          const std::string name = rig.ps.get_chip_name();
          rig.ps.chip = rig.ps.hv_option = rig.ps.package = rig.ps.suffix = 7;
          rig.ps.load_chip_name(name);
          EXPECT_EQ(rig.ps.chip, chip) << name;
          EXPECT_EQ(rig.ps.hv_option, hv) << name;
          EXPECT_EQ(rig.ps.package, package) << name;
          EXPECT_EQ(rig.ps.suffix, suffix) << name;
          EXPECT_EQ(rig.ps.get_chip_name(), name);
        }
  EXPECT_TRUE(rig.engineer.events.empty());
}

TEST(CoreChipName, RegulatorPartCarriesTheChipName) {
  CoreRig rig;
  rig.ps.chip = VR6650;
  rig.ps.hv_option = 1;
  rig.ps.package = PackageN;
  rig.ps.suffix = Suffix12;
  rig.ps.make_regulator_part();
  const ComponentParam& u1 = *rig.ps.regulator_part;
  EXPECT_EQ(u1.name, "U1");
  EXPECT_EQ(u1.value, nullptr);
  EXPECT_EQ(u1.help, "Regulated output voltage of the switching regulator");
  EXPECT_TRUE(u1.value_properties.empty());
  ASSERT_EQ(u1.text_properties.size(), 1u);
  EXPECT_EQ(u1.text_properties[0].name, "VR6650HVN-12");
  EXPECT_EQ(u1.text_properties[0].text, "Veltrona Semiconductor");
}

// ---------------------------------------------------------------------------
// the common part of a design file

// A design with something in every list.
void fill_design(FakeTopology& ps) {
  set_real(*ps.inputs, "Vinmin", 7);
  set_real(*ps.inputs, "Vinmax", 20);
  set_real(*ps.inputs, "Tamax", 70);
  set_real(*ps.inputs, "Tamin", -10);
  ps.limits->add("Cout", std::make_unique<RealValue>(3.3e-4, "F", appfunction::af_pos),
                 "Minimum output capacitor value");
  set_relation(*ps.limits, "Cout", '>');
  auto cout = std::make_unique<ComponentParam>(
      "Cout", std::make_unique<RealValue>(4.7e-4, "F", appfunction::af_pos),
      "Output capacitor value");
  add_value_property(*cout, "ESR", std::make_unique<RealValue>(0.12, "Ohm", appfunction::af_pos),
                     "Equivalent series resistance");
  add_text_property(*cout, "Part number", "UPL1C471");
  add_text_property(*cout, "Manufacturer", "");
  ps.components->append_component(std::move(cout));
  ps.misc->add("Phase margin", std::make_unique<RealValue>(62.5, "Deg", appfunction::af_pos), "");
  ps.chip = VR6650;
  ps.hv_option = 1;
  ps.package = PackageN;
  ps.suffix = Suffix12;
  ps.make_regulator_part();
}

TEST(CoreDesignFile, CommonPartReadsBackWhatItWroteBitForBit) {
  CoreRig rig;
  fill_design(rig.ps);
  LineWriter w;
  rig.ps.save_design(w);
  const std::string saved = w.data();
  // The chip line ends the common part.
  EXPECT_NE(saved.find("\r\nVR6650HVN-12\r\n"), std::string::npos);
  EXPECT_EQ(saved.substr(saved.size() - 14), "VR6650HVN-12\r\n");

  FakeTopology loaded(rig.engineer, rig.catalogue);
  LineReader r("TEST.SAV", saved);
  std::string keyword;
  ASSERT_TRUE(r.next(keyword));
  EXPECT_EQ(keyword, "FAKE");
  loaded.load_design(r);
  ASSERT_FALSE(r.failed()) << r.error();
  EXPECT_TRUE(r.at_end());

  EXPECT_EQ(loaded.chip, VR6650);
  EXPECT_EQ(loaded.hv_option, 1);
  EXPECT_EQ(loaded.package, PackageN);
  EXPECT_EQ(loaded.suffix, Suffix12);
  EXPECT_EQ(get_real(*loaded.inputs, "Vinmax"), 20);
  EXPECT_EQ(get_real(*loaded.inputs, "Tamin"), -10);
  ASSERT_NE(loaded.regulator_part, nullptr);
  EXPECT_EQ(loaded.regulator_part->name, "U1");
  ASSERT_NE(loaded.components->find_component("Cout"), nullptr);
  EXPECT_EQ(loaded.components->find_component("Cout")->text_properties.size(), 2u);

  LineWriter again;
  loaded.save_design(again);
  EXPECT_EQ(again.data(), saved);
  EXPECT_TRUE(rig.engineer.events.empty());
}

TEST(CoreDesignFile, LoadingStopsAtTheFirstFailure) {
  CoreRig rig;
  fill_design(rig.ps);
  LineWriter w;
  rig.ps.save_common(w);
  const std::string saved = w.data();

  {
    // An input the design does not have ends the program: nothing after it
    // is read.
    std::string bad = saved;
    bad.replace(0, 6, "Vinmix");
    FakeTopology loaded(rig.engineer, rig.catalogue);
    LineReader r("BAD.SAV", bad);
    loaded.load_common(r);
    EXPECT_TRUE(r.failed());
    EXPECT_TRUE(r.fatal());
    EXPECT_TRUE(loaded.limits->empty());
    EXPECT_TRUE(loaded.components->empty());
    EXPECT_EQ(loaded.regulator_part, nullptr);
  }
  {
    // Cut inside the component list.
    const std::size_t cut = saved.find("UPL1C471");
    ASSERT_NE(cut, std::string::npos);
    FakeTopology loaded(rig.engineer, rig.catalogue);
    LineReader r("CUT.SAV", saved.substr(0, cut));
    loaded.load_common(r);
    EXPECT_TRUE(r.failed());
    EXPECT_FALSE(r.fatal());
    EXPECT_TRUE(loaded.misc->empty());
    EXPECT_EQ(loaded.regulator_part, nullptr);
    EXPECT_EQ(loaded.chip, VR6610);  // the chip line was never reached
  }
  EXPECT_TRUE(rig.engineer.events.empty());
}

TEST(CoreDesignFile, SavedBeforeComponentsWereSelectedStillHasARegulatorEntry) {
  CoreRig rig;
  ASSERT_EQ(rig.ps.regulator_part, nullptr);
  LineWriter w;
  rig.ps.save_common(w);
  FakeTopology loaded(rig.engineer, rig.catalogue);
  LineReader r("NEW.SAV", w.data());
  loaded.load_common(r);
  ASSERT_FALSE(r.failed()) << r.error();
  ASSERT_NE(loaded.regulator_part, nullptr);
  ASSERT_EQ(loaded.regulator_part->text_properties.size(), 1u);
  EXPECT_EQ(loaded.regulator_part->text_properties[0].name, "VR6610T-ADJ");
}

// ---------------------------------------------------------------------------
// the design template

TEST(CoreDesign, RestartsFromEmptyResultListsWhenMagneticsAreRejectedTwice) {
  CoreRig rig;
  FakeTopology& ps = rig.ps;
  ps.magnetics_ok = {false, false};
  ps.limits->add("Stale", std::make_unique<RealValue>(1, "V", appfunction::af_pos), "");

  ps.design();

  const std::vector<std::string> pass = {"edit_inputs", "check_inputs", "design_magnetics"};
  std::vector<std::string> expected;
  for (int i = 0; i < 2; ++i) expected.insert(expected.end(), pass.begin(), pass.end());
  expected.insert(expected.end(), pass.begin(), pass.end());
  expected.insert(expected.end(), {"check_switch", "check_operation", "choose_comp"});
  EXPECT_EQ(ps.trace, expected);

  ASSERT_EQ(ps.lists_at_edit_inputs.size(), 3u);
  for (const auto& c : ps.lists_at_edit_inputs) {
    EXPECT_EQ(c.limits, 0u);
    EXPECT_EQ(c.components, 0u);
    EXPECT_EQ(c.misc, 0u);
  }
  // Only the last pass's rows are left.
  ASSERT_EQ(ps.limits->count(), 2u);
  EXPECT_EQ(ps.limits->items()[0]->name, "L");
  EXPECT_EQ(ps.limits->items()[1]->name, "Cout");
  EXPECT_EQ(ps.misc->count(), 1u);
}

TEST(CoreDesign, StaysOnTheInputsUntilTheyPassAndRestartsOnEveryLaterRejection) {
  CoreRig rig;
  FakeTopology& ps = rig.ps;
  ps.inputs_ok = {false, false, true, true};
  ps.switch_ok = {false};
  ps.operation_ok = {false};
  ps.design();
  const std::vector<std::string> expected = {
      // inputs rejected twice within the first pass
      "edit_inputs", "check_inputs", "edit_inputs", "check_inputs", "edit_inputs", "check_inputs",
      "design_magnetics", "check_switch",
      // second pass
      "edit_inputs", "check_inputs", "design_magnetics", "check_switch", "check_operation",
      // third pass
      "edit_inputs", "check_inputs", "design_magnetics", "check_switch", "check_operation",
      "choose_comp"};
  EXPECT_EQ(ps.trace, expected);
  // Within a pass the lists are not renewed: the inner loop keeps them.
  ASSERT_EQ(ps.lists_at_edit_inputs.size(), 5u);
  for (const auto& c : ps.lists_at_edit_inputs) EXPECT_EQ(c.limits, 0u);
}

}  // namespace
}  // namespace av::test::core
