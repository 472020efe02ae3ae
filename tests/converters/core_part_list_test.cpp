// The common body of the part list.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "converters/core_fake_topology.h"

namespace av::test::core {
namespace {

std::string crlf(const std::vector<std::string>& lines) {
  std::string s;
  for (const std::string& l : lines) s += l + "\r\n";
  return s;
}

// Vinmin 10 V, Vinmax 20 V, Tamax 70 C, Tamin 0 C; one output capacitor with
// an ESR and a part number; the regulator VR6610T-ADJ.
void small_design(FakeTopology& ps) {
  set_real(*ps.inputs, "Vinmin", 10);
  set_real(*ps.inputs, "Vinmax", 20);
  set_real(*ps.inputs, "Tamax", 70);
  auto cout = std::make_unique<ComponentParam>(
      "Cout", std::make_unique<RealValue>(1e-4, "F", appfunction::af_pos),
      "Output capacitor value");
  add_value_property(*cout, "ESR", std::make_unique<RealValue>(0.1, "Ohm", appfunction::af_pos),
                     "");
  add_text_property(*cout, "Part number", "UPL1C101");
  ps.components->append_component(std::move(cout));
  ps.limits->add("ESRmax", std::make_unique<RealValue>(0.2, "Ohm", appfunction::af_pos), "");
  ps.make_regulator_part();
}

const std::vector<std::string> kHead = {std::string(68, '-'), "", "Circuit Parameters",
                                        "------------------"};
const std::vector<std::string> kInputs = {
    "              Vinmin :   10.00 V", "              Vinmax :   20.00 V",
    "               Tamax :   70.00 C", "               Tamin :    0.00 C"};
const std::vector<std::string> kComponents = {
    "Component List",
    "--------------",
    "Cout :  100.00 uF",
    "                 ESR :    0.10 Ohm",
    "         Part number : UPL1C101",
    "U1 : ",
    "         VR6610T-ADJ : Veltrona Semiconductor",
};

std::string expected_body(const std::vector<std::string>& inputs,
                          const std::vector<std::string>& misc) {
  std::vector<std::string> lines = kHead;
  lines.insert(lines.end(), inputs.begin(), inputs.end());
  lines.insert(lines.end(), {"", "Misc calculated information", "---------------------------"});
  lines.insert(lines.end(), misc.begin(), misc.end());
  lines.push_back("");
  lines.insert(lines.end(), kComponents.begin(), kComponents.end());
  return crlf(lines);
}

TEST(CorePartList, BodyWithAnEmptyMiscList) {
  CoreRig rig;
  small_design(rig.ps);
  StringSink out;
  rig.ps.print_part_list_body(out);
  // The limit values are not part of it; an empty misc list is its heading
  // and dash line followed by the empty line.
  EXPECT_EQ(out.data, expected_body(kInputs, {}));
  EXPECT_EQ(rig.con.last_message, "");
  EXPECT_EQ(rig.con.screen.row_utf8(1), "");
}

TEST(CorePartList, BodyWithMiscRowsShowsTheMessageWhilePrinting) {
  CoreRig rig;
  small_design(rig.ps);
  rig.ps.misc->add("Phase margin", std::make_unique<RealValue>(45, "Deg", appfunction::af_pos), "");
  rig.ps.misc->add("Mode", std::make_unique<BooleanValue>("CD", "Continuous", "Discontinuous"), "");
  // A key waiting during the print is read and dropped; the message line
  // then shows what the body announced.
  rig.backend.typeahead = true;
  rig.backend.type("x");
  StringSink out;
  rig.ps.print_part_list_body(out);
  EXPECT_EQ(out.data, expected_body(kInputs, {"        Phase margin :   45.00 Deg",
                                              "                Mode : Continuous"}));
  ASSERT_EQ(rig.backend.message_lines.size(), 1u);
  EXPECT_EQ(rig.backend.message_lines[0], "Printing part list.  Press ESC to cancel...");
  EXPECT_EQ(rig.con.last_message, "");
}

TEST(CorePartList, EscStopsOneListAndTheBodyGoesOn) {
  CoreRig rig;
  small_design(rig.ps);
  rig.ps.misc->add("Phase margin", std::make_unique<RealValue>(45, "Deg", appfunction::af_pos), "");
  // ESC after the first input, then N to "Are you sure you want to exit?".
  rig.backend.typeahead = true;
  rig.backend.press({key::Esc, 'N'});
  StringSink out;
  rig.ps.print_part_list_body(out);
  EXPECT_TRUE(rig.backend.keys.empty());
  EXPECT_EQ(out.data, expected_body({kInputs[0]}, {"        Phase margin :   45.00 Deg"}));
  EXPECT_EQ(rig.backend.message_lines.back(), "Are you sure you want to exit? (Y/N)");
}

TEST(CorePartList, RegulatorEntryFollowsAChipChange) {
  CoreRig rig;
  small_design(rig.ps);
  rig.ps.chip = VR4410;
  rig.ps.package = PackageK;
  rig.ps.make_regulator_part();
  StringSink out;
  rig.ps.print_part_list_body(out);
  EXPECT_NE(out.data.find("\r\nU1 : \r\n         VR4410K-ADJ : Veltrona Semiconductor\r\n"),
            std::string::npos);
  EXPECT_EQ(out.data.find("VR6610"), std::string::npos);
}

TEST(CorePartList, PrintsThroughThePrinterChannel) {
  const std::filesystem::path path =
      std::filesystem::temp_directory_path() / ("core_part_list_" + std::to_string(::getpid()));
  std::filesystem::remove(path);
  {
    ScreenRecordingBackend backend;
    PrinterChannel printer(path.string());
    Console con(backend, ColourTable::colour(), printer);
    Catalogue catalogue(con);
    FakeTopology ps(con, catalogue);
    small_design(ps);
    ASSERT_TRUE(printer.begin_job());
    ps.print_part_list_body(printer);
    EXPECT_TRUE(printer.end_job());
  }
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  EXPECT_EQ(s.str(), expected_body(kInputs, {}));
  std::filesystem::remove(path);
}

}  // namespace
}  // namespace av::test::core
