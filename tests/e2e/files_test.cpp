// A design saved, its part list viewed, and the design recalled in the same
// run of the built program.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "e2e/run_program.h"

namespace av::test {
namespace {

std::vector<std::string> message_lines(const RunResult& r) {
  std::vector<std::string> out;
  for (const std::string& s : r.screens) out.push_back(s.substr(0, s.find('\n')));
  return out;
}

// Index of the first message line at or after `from` that is `text`; -1 if none.
int find_message(const std::vector<std::string>& lines, const std::string& text, int from = 0) {
  for (int i = from; i < static_cast<int>(lines.size()); ++i)
    if (lines[i] == text) return i;
  return -1;
}

TEST(DesignFilesProgram, SaveViewAnotherCircuitRecallAndShow) {
  WorkDir dir;
  const RunResult r =
      run_program(dir.path,
                  "<Space> <Space> 3\n"
                  "7<Enter> 20<Enter> 50<Enter> 0<Enter> 5<Enter> 1<Enter> <End>\n"
                  "Y N N N               # standard inductor; no edits, thermal check or changes\n"
                  "Y Mine<Enter>         # save as Mine\n"
                  "Y <PgDn> <End>        # view the part list, a page down, leave\n"
                  "N N N                 # no schematic, no printing\n"
                  "Y                     # another circuit\n"
                  "O <Enter>             # recall: the only design in the list\n"
                  "N                     # do not change it\n"
                  "N N N N               # schematic, printing, no other circuit\n");
  ASSERT_EQ(r.exit_code, 0) << r.err;
  ASSERT_TRUE(std::filesystem::exists(dir.path / "Mine.SAV"));
  ASSERT_TRUE(std::filesystem::exists(dir.path / "Mine.LST"));

  const std::vector<std::string> m = message_lines(r);
  int save = find_message(m, "Please enter the file name to save: Mine");
  ASSERT_GE(save, 0);
  int view = find_message(m, "View part list? (Y/N)", save);
  ASSERT_GE(view, 0);
  // The viewer shows the part list that was just written.
  const std::string& page = r.screens[view + 1];
  EXPECT_EQ(page.substr(0, page.find('\n')),
            "        Use the <Page Up> and <Page Down> keys to move.  <END> to exit");
  EXPECT_NE(page.find("        BUCK CONVERTER"), std::string::npos);
  EXPECT_NE(page.find("Circuit Parameters"), std::string::npos);
  EXPECT_NE(r.screens[view + 2].find("Component List"), std::string::npos);

  // After the viewer the design is on the screen again for the next question.
  int schematic = find_message(m, "Display schematic? (Y/N)", view);
  ASSERT_GE(schematic, 0);
  EXPECT_NE(r.screens[schematic].find("Input Parameters"), std::string::npos);
  EXPECT_EQ(r.screens[schematic].find("Circuit Parameters"), std::string::npos);

  int another = find_message(m, "Do another circuit? (Y/N)", view);
  ASSERT_GE(another, 0);
  int old = find_message(m, "Create new or recall old design? (N/O)", another);
  ASSERT_GE(old, 0);
  int pick = find_message(
      m, "Select a file from the list.  Press enter to select a file, end to escape.", old);
  ASSERT_GE(pick, 0);
  EXPECT_NE(r.screens[pick].find("Mine"), std::string::npos);
  int change = find_message(m, "Change this design? (Y/N)", pick);
  ASSERT_GE(change, 0);
  // The recalled design is on the screen with its parts as they were saved.
  EXPECT_NE(r.screens[change].find("Cout =  330.00 uF"), std::string::npos);
  EXPECT_NE(r.screens[change].find("L >  240.00 uH"), std::string::npos);
  // Answered N, it goes straight to the schematic: no selection, no
  // stability, no thermal or save question.
  EXPECT_EQ(m[change + 1], "Display schematic? (Y/N)");
  EXPECT_EQ(find_message(m, "Would you like to save this design? (Y/N)", change), -1);
  EXPECT_EQ(find_message(m, "Perform thermal check? (Y/N)", change), -1);
}

}  // namespace
}  // namespace av::test
