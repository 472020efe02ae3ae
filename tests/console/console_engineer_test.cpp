// The design dialogue on the console: what ConsoleEngineer draws for the
// converter core (the three-column frame, the columns, the warning boxes and
// the result boxes) and the keys that answer its questions. The design
// itself is the converters' stand-in topology.
#include "console/console_engineer.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "converters/core_fake_topology.h"
#include "converters/core_part_list_design.h"
#include "support/fake_backend.h"

namespace av::test {
namespace {

using core::FakeTopology;

constexpr double kPi = 3.14159265358979323846;
const std::string kPress = "  Press any key to continue.";

// A console over the recording back end, the console's side of the
// dialogue, a catalogue and one stand-in design.
struct ConsoleRig {
  explicit ConsoleRig(int rows = 25)
      : console(rows),
        engineer(console.con),
        catalogue(DataPath(), engineer),
        ps(engineer, catalogue) {}
  TestConsole console;
  ConsoleEngineer engineer;
  Catalogue catalogue;
  FakeTopology ps;

  FakeBackend& backend() { return console.backend; }
  const TextScreen& screen() const { return console.con.screen; }
  std::string text(int x, int y, int n) const { return text_at(screen(), x, y, n); }
  // Whether the screen as it stands now shows `s`.
  bool screen_has(const std::string& s) const {
    for (int r = 1; r <= console.con.rows; ++r)
      if (screen().row_utf8(r).find(s) != std::string::npos) return true;
    return false;
  }
  // Whether the screen showed `s` at some key read.
  bool screen_showed(const std::string& s) const {
    for (const std::string& shot : console.backend.screens)
      if (shot.find(s) != std::string::npos) return true;
    return false;
  }
};

// k / w at a fixed phase angle (radians); crosses unity at w = k.
Complex at_phase(double k, double w, double phase) {
  return {k / w * std::cos(phase), k / w * std::sin(phase)};
}

// ---------------------------------------------------------------------------
// the three-column screen

TEST(ConsoleDesignScreen, ListsTakeTheColoursOfTheirColumns) {
  ConsoleRig rig(30);
  const Console& con = rig.console.con;
  struct Column {
    const ParamList* list;
    Role role;
  };
  for (const Column& c :
       {Column{rig.ps.inputs.get(), Role::InputList}, Column{rig.ps.limits.get(), Role::LimitList},
        Column{rig.ps.components.get(), Role::ComponentList},
        Column{rig.ps.misc.get(), Role::LimitList}}) {
    SCOPED_TRACE(c.list->x1);
    EXPECT_EQ(c.list->fg, con.colours[c.role].fg);
    EXPECT_EQ(c.list->bg, con.colours[c.role].bg);
    EXPECT_EQ(c.list->y2, 28);  // rows - 2
  }
}

TEST(ConsoleDesignScreen, HeaderFramesTheScreenAndShowsTheDesignName) {
  for (int rows : {25, 30}) {
    SCOPED_TRACE(rows);
    ConsoleRig rig(rows);
    Console& con = rig.console.con;
    rig.ps.topology_name = "Buck Boost";
    con.screen.goto_xy(75, rows);
    con.screen.write("xxx");
    rig.ps.show_header();
    const TextScreen& s = con.screen;
    EXPECT_EQ(s.at(1, 2).ch, 201);
    EXPECT_EQ(s.at(80, 2).ch, 187);
    EXPECT_EQ(s.at(1, rows - 1).ch, 200);
    EXPECT_EQ(s.at(80, rows - 1).ch, 188);
    EXPECT_EQ(s.at(1, rows - 2).ch, 186);
    EXPECT_EQ(rig.text(2, 3, 73),
              "     Input Parameters            Limit Values            Component Values");
    const ColourPair header = con.colours[Role::Header];
    EXPECT_EQ(s.at(10, 3).fg, header.fg);
    EXPECT_EQ(s.at(10, 3).bg, header.bg);
    EXPECT_EQ(rig.text(69, rows, 12), " Buck Boost ");
    const ColourPair name = con.colours[Role::DesignName];
    EXPECT_EQ(s.at(70, rows).fg, name.fg);
    EXPECT_EQ(s.at(70, rows).bg, name.bg);
    EXPECT_EQ(s.at(80, rows).bg, name.bg);  // cleared to the end of the row
  }
}

TEST(ConsoleDesignScreen, EveryPassOfTheDesignClearsTheResultColumns) {
  ConsoleRig rig;
  FakeTopology& ps = rig.ps;
  ps.magnetics_ok = {false, false};
  // Something left on screen in the limit and component columns.
  std::vector<bool> columns_clear;
  ps.on_edit_inputs = [&] {
    columns_clear.push_back(rig.text(30, 6, 4) == "    " && rig.text(60, 6, 4) == "    ");
    TextScreen& s = rig.console.con.screen;
    s.goto_xy(30, 6);
    s.write("JUNK");
    s.goto_xy(60, 6);
    s.write("JUNK");
  };
  ps.design();
  EXPECT_EQ(columns_clear, (std::vector<bool>{true, true, true}));
}

TEST(ConsoleDesignScreen, LowTemperatureWarningStandsUntilAKeyThenTheListsAreDrawnAgain) {
  ConsoleRig rig;
  rig.ps.vinmin = 20;
  rig.ps.vinmax = 10;
  rig.ps.tamin = -50;
  rig.ps.tamax = 130;
  rig.backend().type("   ");  // one key for every notice
  EXPECT_FALSE(rig.ps.common_input_checks());
  EXPECT_EQ(rig.backend().message_lines,
            (std::vector<std::string>{
                "Vinmin must be < Vinmax" + kPress,
                "Note that the military temp range part is required." + kPress, kPress}));
  EXPECT_TRUE(rig.backend().keys.empty());
  const std::string& last = rig.backend().screens.back();
  for (const char* line : {"WARNING: At ambient temperatures below 0degC, the ESR of some",
                           "capacitor types may increase substantially, reducing the",
                           "stability of the regulator.  Please consult the capacitor",
                           "manufacturer's datasheet to ensure the Limit Values will be",
                           "met over the full temperature range.  More information is",
                           "available in the file README.DOC, section 4.4.1."})
    EXPECT_NE(last.find(line), std::string::npos) << line;
  // The box has been painted over by the lists again.
  EXPECT_FALSE(rig.screen_has("WARNING"));
}

// ---------------------------------------------------------------------------
// the stability result box

TEST(ConsoleStabilityBox, ResultBoxAtTheFootOfTheScreen) {
  ConsoleRig rig;
  // Crossover at 1000 rad/s (159.155 Hz) with the phase at -120 degrees.
  const double phase = -120 * kPi / 180;
  rig.ps.gain = [phase](double w) { return at_phase(1000, w, phase); };
  rig.ps.check_stability();

  EXPECT_TRUE(rig.backend().message_lines.empty());  // no key is awaited
  // Columns 23..57, rows rows-5 .. rows-2.
  const TextScreen& s = rig.screen();
  EXPECT_EQ(s.at(23, 20).ch, 201);
  EXPECT_EQ(s.at(57, 23).ch, 188);
  EXPECT_EQ(rig.text(24, 21, 28), "      Crossover 159.15 Hz   ");
  EXPECT_EQ(rig.text(24, 22, 28), "   Phase margin  60.00 Deg  ");
  EXPECT_EQ(s.at(30, 21).bg, rig.console.con.colours[Role::TextBox].bg);
}

TEST(ConsoleStabilityBox, WrappedPhaseWarningIsRepaintedUnderTheResultBox) {
  ConsoleRig rig;
  rig.ps.gain = [](double w) { return complex_new(-1000 / w, 0); };
  rig.backend().type(" ");
  rig.ps.check_stability();

  ASSERT_EQ(rig.backend().message_lines, std::vector<std::string>{kPress});
  const std::string& box = rig.backend().screens[0];
  for (const char* line :
       {"Your power supply is not stable with", "the selected components.  You should",
        "try to increase the value of the", "output capacitor(s)."})
    EXPECT_NE(box.find(line), std::string::npos) << line;
  EXPECT_FALSE(rig.screen_has("Your power supply"));   // repainted under the box
  EXPECT_EQ(rig.text(24, 22, 15), "   Phase margin");  // the result box follows
}

TEST(ConsoleStabilityBox, CrossoverAtOrAbove17kHzShowsTheWarningInsteadOfTheResults) {
  struct Case {
    double hz;
    bool unstable;
  };
  for (Case c : {Case{16999.999, false}, Case{17000.001, true}}) {
    SCOPED_TRACE(c.hz);
    ConsoleRig rig;
    const double k = c.hz * 6.28318530718;
    const double phase = -100 * kPi / 180;
    rig.ps.gain = [k, phase](double w) { return at_phase(k, w, phase); };
    if (c.unstable) rig.backend().type(" ");
    rig.ps.check_stability();
    if (c.unstable) {
      ASSERT_EQ(rig.backend().screens.size(), 1u);
      const std::string& box = rig.backend().screens[0];
      for (const char* line :
           {"Your power supply is not stable with", "the selected components.  Make sure",
            "the component values don't violate", "the limit values."})
        EXPECT_NE(box.find(line), std::string::npos) << line;
      EXPECT_EQ(rig.backend().message_lines[0], kPress);
      EXPECT_FALSE(rig.screen_has("Crossover"));  // no result box
      EXPECT_FALSE(rig.screen_has("Your power supply"));
    } else {
      EXPECT_TRUE(rig.backend().message_lines.empty());
      EXPECT_EQ(rig.text(24, 21, 15), "      Crossover");
    }
  }
}

// ---------------------------------------------------------------------------
// the thermal dialogue

TEST(ConsoleThermal, HeatSinkEnteredWithKeysAndTheResultBox) {
  ConsoleRig rig;
  FakeTopology& ps = rig.ps;
  ps.chip = VR6610;
  ps.package = PackageT;
  ps.tamax = 116.2;
  ps.watts = 2;
  // Package T; 0 is refused, 1.2 is over the limit, 1.1011 = 1.001 * 1.1 is
  // taken; the blank after each number acknowledges the refusal.
  rig.backend().type("T0\r 1.2\r 1.1011\r");
  ps.thermal_dialog();
  EXPECT_TRUE(rig.backend().keys.empty());

  const auto& msgs = rig.backend().message_lines;
  EXPECT_NE(std::find(msgs.begin(), msgs.end(), "Only positive values are acceptable." + kPress),
            msgs.end());
  EXPECT_NE(std::find(msgs.begin(), msgs.end(), "A value less than 1.1 must be entered." + kPress),
            msgs.end());
  EXPECT_TRUE(rig.screen_showed("heat sink of less than 1.1 C/W"));
  EXPECT_EQ(msgs.back(), "Thermal resistance of heat sink (in C/W)? 1.1011");
  EXPECT_DOUBLE_EQ(ps.sink_ra, 1.1011);

  // The result box: columns 12..67, rows rows-5 .. rows-2.
  EXPECT_EQ(rig.screen().at(12, 20).ch, 201);
  EXPECT_EQ(rig.screen().at(67, 23).ch, 188);
  EXPECT_EQ(rig.text(13, 21, 54), "                            Junction Temp 124.40 C    ");
  EXPECT_EQ(rig.text(13, 22, 54), "   Junction to ambient thermal resistance   4.10 C/W  ");
}

TEST(ConsoleThermal, PackageChangeBoxIsClearedByTheLists) {
  ConsoleRig rig;
  rig.ps.chip = VR6605;
  rig.ps.package = PackageM;
  rig.ps.copper_weight = '2';
  rig.ps.tamax = 25;
  rig.ps.watts = 1.5;
  rig.backend().type(" ");
  EXPECT_TRUE(rig.ps.calc_min_sink());
  EXPECT_EQ(rig.ps.chip, VR6610);
  EXPECT_TRUE(rig.backend().keys.empty());
  ASSERT_EQ(rig.backend().screens.size(), 1u);
  EXPECT_NE(rig.backend().screens[0].find("Package changed from SO-14 to SO-24 in order"),
            std::string::npos);
  EXPECT_NE(rig.backend().screens[0].find("to meet minimum cooling requirements."),
            std::string::npos);
  EXPECT_FALSE(rig.screen_has("Package changed"));  // the lists are drawn again
}

TEST(ConsoleThermal, PackageChoiceTakesOnlyTheOfferedKeysAndRedrawsTheHeader) {
  struct Case {
    int chip;
    std::string keys;
    int chip_after, package_after;
    char weight;
  };
  for (const Case& c :
       {Case{VR6610, "x9M1", VR6610, PackageM, '1'}, Case{VR6605, "n1", VR6605, PackageN, '1'},
        Case{VR6605, "k", VR4410, PackageK, '2'}}) {
    SCOPED_TRACE(c.keys);
    ConsoleRig rig;
    rig.ps.chip = c.chip;
    rig.ps.package = PackageN;
    rig.backend().type(c.keys);
    rig.ps.get_package();
    EXPECT_EQ(rig.ps.chip, c.chip_after);
    EXPECT_EQ(rig.ps.package, c.package_after);
    EXPECT_EQ(rig.ps.copper_weight, c.weight);
    EXPECT_TRUE(rig.backend().keys.empty());
    // The header screen is drawn again afterwards.
    EXPECT_EQ(rig.text(2, 3, 20), "     Input Parameter");
  }
}

TEST(ConsoleThermal, PackageQuestionsShowTheirLetters) {
  ConsoleRig rig;
  rig.ps.chip = VR6605;
  rig.backend().type("N1");
  rig.ps.get_package();
  EXPECT_EQ(rig.backend().message_lines,
            (std::vector<std::string>{
                "Will you use an N(N-08), M(SO-14), T(TO-220), or a K(TO-3) package?(N/M/T/K)",
                "Copper trace thickness on PCB? (1=1/2 oz, 2=1 oz, 3=2 oz)(1/2/3)"}));
  EXPECT_NE(rig.backend().screens[0].find("Please choose a package from the list below."),
            std::string::npos);
}

// ---------------------------------------------------------------------------
// the part list

TEST(ConsolePartList, KeyTypedAheadIsDroppedAndTheMessageLineIsClearedAfterwards) {
  ConsoleRig rig;
  core::small_design(rig.ps);
  rig.ps.misc->add("Phase margin", std::make_unique<RealValue>(45, "Deg", appfunction::af_pos), "");
  rig.ps.misc->add("Mode", std::make_unique<BooleanValue>("CD", "Continuous", "Discontinuous"), "");
  // A key waiting during the print is read and dropped; the message line
  // then shows what the body announced.
  rig.backend().typeahead = true;
  rig.backend().type("x");
  StringSink out;
  rig.ps.print_part_list_body(out);
  EXPECT_EQ(out.data, core::expected_body(core::kInputs, {"        Phase margin :   45.00 Deg",
                                                          "                Mode : Continuous"}));
  EXPECT_TRUE(rig.backend().keys.empty());
  ASSERT_EQ(rig.backend().message_lines.size(), 1u);
  EXPECT_EQ(rig.backend().message_lines[0], "Printing part list.  Press ESC to cancel...");
  EXPECT_EQ(rig.console.con.last_message, "");
  EXPECT_EQ(rig.screen().row_utf8(1), "");
}

TEST(ConsolePartList, EscStopsOneListAndTheBodyGoesOn) {
  ConsoleRig rig;
  core::small_design(rig.ps);
  rig.ps.misc->add("Phase margin", std::make_unique<RealValue>(45, "Deg", appfunction::af_pos), "");
  // ESC after the first input, then N to "Are you sure you want to exit?".
  rig.backend().typeahead = true;
  rig.backend().press({key::Esc, 'N'});
  StringSink out;
  rig.ps.print_part_list_body(out);
  EXPECT_TRUE(rig.backend().keys.empty());
  EXPECT_EQ(out.data,
            core::expected_body({core::kInputs[0]}, {"        Phase margin :   45.00 Deg"}));
  EXPECT_EQ(rig.backend().message_lines.back(), "Are you sure you want to exit? (Y/N)");
}

TEST(ConsolePartList, PrintsThroughThePrinterChannel) {
  const std::filesystem::path path =
      std::filesystem::temp_directory_path() / ("core_part_list_" + std::to_string(::getpid()));
  std::filesystem::remove(path);
  {
    FakeBackend backend;
    PrinterChannel printer(path.string());
    Console con(backend, ColourTable::colour(), printer);
    ConsoleEngineer engineer(con);
    Catalogue catalogue(DataPath(), engineer);
    FakeTopology ps(engineer, catalogue);
    core::small_design(ps);
    ASSERT_TRUE(printer.begin_job());
    ps.print_part_list_body(printer);
    EXPECT_TRUE(printer.end_job());
  }
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  EXPECT_EQ(s.str(), core::expected_body(core::kInputs, {}));
  std::filesystem::remove(path);
}

}  // namespace
}  // namespace av::test
