// The common body of the part list.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "converters/core_part_list_design.h"

namespace av::test::core {
namespace {

// The message line's texts while the body was printed.
std::vector<std::string> messages(const CoreRig& rig) {
  std::vector<std::string> out;
  for (const TableEngineer::Event& e : rig.of_kind(TableEngineer::Event::Kind::Message))
    out.push_back(e.text);
  return out;
}

const std::vector<std::string> kPrintingMessages = {"Printing part list.  Press ESC to cancel...",
                                                    ""};

TEST(CorePartList, BodyWithAnEmptyMiscList) {
  CoreRig rig;
  small_design(rig.ps);
  StringSink out;
  rig.ps.print_part_list_body(out);
  // The limit values are not part of it; an empty misc list is its heading
  // and dash line followed by the empty line.
  EXPECT_EQ(out.data, expected_body(kInputs, {}));
  // The message is shown while printing and cleared afterwards.
  EXPECT_EQ(messages(rig), kPrintingMessages);
  EXPECT_TRUE(rig.engineer.notices().empty());
}

TEST(CorePartList, BodyWithMiscRowsShowsTheMessageWhilePrinting) {
  CoreRig rig;
  small_design(rig.ps);
  rig.ps.misc->add("Phase margin", std::make_unique<RealValue>(45, "Deg", appfunction::af_pos), "");
  rig.ps.misc->add("Mode", std::make_unique<BooleanValue>("CD", "Continuous", "Discontinuous"), "");
  StringSink out;
  rig.ps.print_part_list_body(out);
  EXPECT_EQ(out.data, expected_body(kInputs, {"        Phase margin :   45.00 Deg",
                                              "                Mode : Continuous"}));
  EXPECT_EQ(messages(rig), kPrintingMessages);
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

}  // namespace
}  // namespace av::test::core
