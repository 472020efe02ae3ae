#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "screens/screen_console.h"
#include "screens/screens.h"

namespace av::test {
namespace {

const std::vector<std::string> kHelpLines = {
    "       This program supports four types of power supplies.",
    "",
    "Boost:",
    "       Used to step up the input voltage, e.g. Vin = 5V, Vout = 12V",
    "",
    "Flyback:",
    "       Used for multiple output voltages, positive or negative, with",
    "       the possibility of isolation.  Both step up and step down are",
    "       possible.  High output voltages may be achieved.  A",
    "       transformer is required instead of an inductor.",
    "       E.g. Vin = 5V, Vout1 = 15V, Vout2 = -15V, or",
    "            Vin = 5V, Vout1 = 15V, Vout2 = 12V, or",
    "            Vin = 20V, Vout = 100V",
    "",
    "Buck:",
    "       Used for stepping down a voltage, e.g. Vin = 10V, Vout = 5V",
    "",
    "Buck-Boost:",
    "       Used for generating a negative voltage from a positive one",
    "       without isolation, e.g. Vin = 5V, Vout = -5V",
};

TEST(TopologyHelp, LinesFromRowThreeAndTheTwoBottomLines) {
  for (int rows : {25, 30}) {
    SCOPED_TRACE(rows);
    ScreenConsole tc(rows);
    tc.con.screen.write("something left over");
    topology_help(tc.con);
    const TextScreen& s = tc.con.screen;
    EXPECT_EQ(row_text(s, 1), "");
    EXPECT_EQ(row_text(s, 2), "");
    for (std::size_t i = 0; i < kHelpLines.size(); ++i)
      EXPECT_EQ(row_text(s, 3 + static_cast<int>(i)), kHelpLines[i]) << "row " << 3 + i;
    for (int r = 3 + static_cast<int>(kHelpLines.size()); r < rows - 1; ++r)
      EXPECT_EQ(row_text(s, r), "") << "row " << r;
    EXPECT_EQ(row_text(s, rows - 1), "               For HELP, press <F1> now.");
    EXPECT_EQ(row_text(s, rows), "               To exit the program at any time, press <ESC>");
    // Help colours over the whole screen; no key is awaited.
    EXPECT_EQ(s.at(1, 1).fg, White);
    EXPECT_EQ(s.at(80, rows).bg, Blue);
    EXPECT_EQ(s.at(8, 3).bg, Blue);
    EXPECT_EQ(tc.backend.reads, 0);
  }
}

}  // namespace
}  // namespace av::test
