// A whole buck-boost design through the built program with a key script:
// 10..15 V in, -5 V at 0.5 A out, Schottky, the standard inductor. The
// expected limit values, loop results and junction temperature come from
// tests/converters/buckboost_expected.py, which works them out from the
// design rules independently of the program.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "e2e/run_program.h"

namespace av::test {
namespace {

const std::vector<std::string> kLimits = {
    "       L >  100.00 uH",   "    Mode = Continuous",   " Iswpeak =    1.11 A",
    "  ESRmax <   31.34 mOhm", "  ESRmin >   16.59 mOhm", "    Cout >    2.27 mF",
    "     Cin >   47.00 uF",
};

TEST(BuckBoostProgram, WholeDesignSavedPrintedDrawnAndRecalled) {
  WorkDir dir;
  const std::string keys =
      "<Space> <Space> 4               # title, description, buck-boost\n"
      "10<Enter> 15<Enter> 50<Enter> 0<Enter> -5<Enter> 0.5<Enter> <End>\n"
      "Y N                             # standard inductor; no component edits\n"
      "Y T N                           # thermal check in TO-220, no heat sink\n"
      "N                               # no change\n"
      "Y BB1<Enter> N                  # saved as BB1, part list not viewed\n"
      "N Y E                           # no display; the schematic to an Epson printer\n"
      "Y                               # the part list too\n"
      "Y O <Enter> N                   # another circuit: recall BB1 unchanged\n"
      "N N N N\n";
  const RunResult r = run_program(dir.path, keys, "--printer printed.out --schematic-out bb.pbm");
  ASSERT_EQ(r.exit_code, 0) << r.err;
  EXPECT_FALSE(r.any_screen_has("not available in this version"));

  // The columns as the design left them, before the review's box covers
  // them.
  const std::string designed = screen_asking(r, "Perform thermal check?");
  ASSERT_FALSE(designed.empty());
  std::vector<std::string> limits = column_items(designed, 28, 53);
  ASSERT_GE(limits.size(), kLimits.size() + 1);
  EXPECT_EQ(std::vector<std::string>(limits.begin(), limits.begin() + kLimits.size()), kLimits);
  EXPECT_EQ(limits[kLimits.size()].substr(0, 12), " Vripple =  ");
  std::vector<std::string> parts;
  for (const std::string& item : column_items(designed, 54, 79)) {
    const std::string name = item.substr(0, item.find(" ="));
    parts.push_back(name.substr(name.find_first_not_of(' ')));
  }
  EXPECT_EQ(parts, (std::vector<std::string>{"Cout", "Cin", "L", "D1"}));
  EXPECT_NE(row(designed, 25).find("Buck Boost"), std::string::npos);

  // The loop and the junction: TO-220 without a heat sink is 55 C/W.
  const std::string list = slurp(dir.path / "BB1.LST");
  for (const char* line :
       {"         BUCKBOOST CONVERTER\r\n", "      Crossover Freq :    4.22 kHz\r\n",
        "        Phase margin :   24.82 Deg\r\n", "       Junction Temp :   73.58 C\r\n",
        "           VR6610T-5 : Veltrona Semiconductor\r\n"})
    EXPECT_NE(list.find(line), std::string::npos) << line;
  EXPECT_EQ(list.back(), '\f');

  // The design file, and the printer: the schematic as a full Epson page
  // (38903 bytes) between the blank lines that open each job, then the same
  // part list as the file.
  EXPECT_EQ(slurp(dir.path / "BB1.SAV").substr(0, 11), "BUCKBOOST\r\n");
  const std::string printed = slurp(dir.path / "printed.out");
  EXPECT_EQ(printed.size(), 2 + 38903 + 2 + list.size());
  EXPECT_EQ(printed.substr(printed.size() - list.size()), list);
  const std::string picture = slurp(dir.path / "bb.pbm");
  EXPECT_EQ(picture.substr(0, 11), "P4\n640 480\n");
  EXPECT_EQ(picture.size(), 11u + 38400u);

  // Recalled: the same three columns as when it was designed.
  const std::string recalled = screen_asking(r, "Change this design?");
  ASSERT_FALSE(recalled.empty());
  for (int line = 5; line <= 12; ++line)
    EXPECT_EQ(columns(row(recalled, line), 1, 80), columns(row(designed, line), 1, 80)) << line;
}

TEST(BuckBoostProgram, ADutyCycleTooHighIsRefusedAndTheInputsComeBack) {
  WorkDir dir;
  // 4 V in and -30 V out: a duty cycle of 0.92.
  const std::string keys =
      "<Space> <Space> 4\n"
      "4<Enter> 10<Enter> 50<Enter> 0<Enter> -30<Enter> 0.1<Enter> <End>\n"
      "<Space>                         # the duty-cycle box\n"
      "<End>                           # back at the inputs: leave them as they are\n"
      "<Space>                         # refused again\n"
      "<Esc> Y\n";
  const RunResult r = run_program(dir.path, keys);
  ASSERT_EQ(r.exit_code, 0) << r.err;
  int boxes = 0;
  for (const std::string& s : r.screens)
    if (s.find("Maximum duty cycle exceeded.") != std::string::npos &&
        s.find("Try increasing min input voltage.") != std::string::npos)
      ++boxes;
  EXPECT_GE(boxes, 2);
  EXPECT_FALSE(r.any_screen_has("Use standard inductor?"));
}

}  // namespace
}  // namespace av::test
