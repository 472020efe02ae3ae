// The program as a whole, run from key scripts: command line, start-up,
// title and help screens, the first questions of the main loop, ESC and the
// ways the program ends.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "e2e/run_program.h"

namespace av::test {
namespace {

// The 1-based column where `text` starts in a UTF-8 row, 0 when it is not
// there.
int column_of(const std::string& line, const std::string& text) {
  const std::size_t at = line.find(text);
  if (at == std::string::npos) return 0;
  int column = 1;
  for (std::size_t i = 0; i < at; ++i)
    if ((static_cast<unsigned char>(line[i]) & 0xC0) != 0x80) ++column;
  return column;
}

int row_count(const std::string& screen) {
  int n = 0;
  for (char c : screen) n += c == '\n';
  return n;
}

// Keys through the title and description screens.
const std::string kPastTitle = "<Enter> <Enter>\n";

const std::string kTopologyQuestion =
    "Design boost(1), flyback(2), buck(3) or buckboost(4) converter? (1/2/3/4)";
const std::string kSourceQuestion = "Create new or recall old design? (N/O)";
const std::string kExitQuestion = "Are you sure you want to exit? (Y/N)";
const std::string kViewerLine =
    "        Use the <Page Up> and <Page Down> keys to move.  <END> to exit";

void expect_topology_help(const std::string& s) {
  EXPECT_EQ(row(s, 3), "       This program supports four types of power supplies.") << s;
  EXPECT_EQ(row(s, 5), "Boost:");
  EXPECT_EQ(row(s, 24), "               For HELP, press <F1> now.");
  EXPECT_EQ(row(s, 25), "               To exit the program at any time, press <ESC>");
}

TEST(CommandLine, HelpVersionAndBadOptions) {
  WorkDir dir(false);
  RunResult help = run_program(dir.path, "", "--help");
  EXPECT_EQ(help.exit_code, 0);
  for (const char* option : {"--keys", "--screen-log", "--rows", "--printer", "--graphics",
                             "--schematic-out", "--help", "--version"})
    EXPECT_NE(help.out.find(option), std::string::npos) << option;
  EXPECT_TRUE(help.screens.empty());

  RunResult version = run_program(dir.path, "", "--version");
  EXPECT_EQ(version.exit_code, 0);
  // One version everywhere: the title screen's "Version 3.01".
  EXPECT_EQ(version.out, "ampervale 3.01\n");
  EXPECT_TRUE(version.screens.empty());

  for (const char* bad : {"--bogus", "--rows", "--rows x", "--rows 0", "--graphics colour",
                          "--help=yes", "extra", "--keys=", "--screen-log="}) {
    RunResult r = run_program(dir.path, "", bad);
    EXPECT_EQ(r.exit_code, 2) << bad;
    EXPECT_NE(r.err.find("ampervale"), std::string::npos) << bad;
    EXPECT_TRUE(r.screens.empty()) << bad;
  }
}

TEST(CommandLine, RowsAndScreenLogWithoutKeysAreRefused) {
  WorkDir dir(false);
  for (const char* args : {"--rows 30", "--screen-log log.txt"}) {
    const std::string cmd =
        "cd '" + dir.path.string() + "' && '" AV_BINARY "' " + args + " >/dev/null 2>&1 </dev/null";
    const int status = std::system(cmd.c_str());
    ASSERT_TRUE(WIFEXITED(status)) << args;
    EXPECT_EQ(WEXITSTATUS(status), 2) << args;
  }
}

TEST(KeyFile, MalformedFileIsRefusedBeforeStartUp) {
  WorkDir dir;
  RunResult r = run_program(dir.path, "<Enter>\n# fine so far\n<Enter> <Sideways>\n");
  EXPECT_EQ(r.exit_code, 2);
  EXPECT_NE(r.err.find("line 3"), std::string::npos) << r.err;
  EXPECT_NE(r.err.find("<Sideways>"), std::string::npos) << r.err;
  EXPECT_TRUE(r.screens.empty()) << "nothing may start before the key file is read";
  EXPECT_TRUE(r.out.empty());
}

// A key file that cannot be read, or a screen log that cannot be written,
// is a fault of the command line: a message naming it and exit code 2.
TEST(KeyFile, UnreadableKeysOrAnUnwritableLogEndWithCode2) {
  WorkDir dir;
  spit(dir.path / "keys.txt", "<Space> <Space> <Esc> Y\n");
  struct Case {
    const char* args;
    const char* says;
  } cases[] = {
      {"--keys no-such-file.txt", "no-such-file.txt"},
      {"--keys /", "cannot read the key file /: it is a directory"},
      {"--keys keys.txt --screen-log /dev/full",
       "cannot write the screen log /dev/full: No space left on device"},
  };
  for (const Case& c : cases) {
    const std::string cmd = "cd '" + dir.path.string() + "' && '" AV_BINARY "' " + c.args +
                            " >/dev/null 2>.err </dev/null";
    const int status = std::system(cmd.c_str());
    ASSERT_TRUE(WIFEXITED(status)) << c.args;
    EXPECT_EQ(WEXITSTATUS(status), 2) << c.args;
    EXPECT_NE(slurp(dir.path / ".err").find(c.says), std::string::npos)
        << c.args << ": " << slurp(dir.path / ".err");
  }
}

TEST(KeyFile, RunningOutOfKeysEndsWithCode3) {
  WorkDir dir;
  RunResult r = run_program(dir.path, "<Enter>");
  EXPECT_EQ(r.exit_code, 3);
  EXPECT_NE(r.err.find("no more keys"), std::string::npos) << r.err;
  // One snapshot per key read, the one that found no key included.
  ASSERT_EQ(r.screens.size(), 2u);
  EXPECT_TRUE(r.out.empty()) << "a scripted run draws nothing on standard output";
}

TEST(ScreenLog, OneNumberedSnapshotOfAllRowsPerKeyRead) {
  WorkDir dir;
  RunResult r = run_program(dir.path, kPastTitle + "<Esc> n <Esc> Y");
  EXPECT_EQ(r.exit_code, 0);
  // Title, description, topology question, exit question, topology
  // question again, exit question: six key reads.
  ASSERT_EQ(r.screens.size(), 6u) << r.log;
  std::vector<std::string> headers;
  std::size_t pos = 0;
  while ((pos = r.log.find("--- screen ", pos)) != std::string::npos) {
    const std::size_t end = r.log.find('\n', pos);
    headers.push_back(r.log.substr(pos, end - pos));
    pos = end;
  }
  ASSERT_EQ(headers.size(), 6u);
  for (int i = 0; i < 6; ++i) EXPECT_EQ(headers[i], "--- screen " + std::to_string(i + 1) + " ---");
  for (const auto& s : r.screens) {
    EXPECT_EQ(row_count(s), 25);
    for (int n = 1; n <= 25; ++n) {
      const std::string line = row(s, n);
      EXPECT_TRUE(line.empty() || line.back() != ' ') << "trailing blank in row " << n;
    }
  }
}

TEST(ScreenLog, ReplacesAnOldLog) {
  WorkDir dir;
  spit(dir.path / "old.log", "left over from another run\n");
  const std::string cmd = "cd '" + dir.path.string() +
                          "' && printf '<Enter>' > k.txt && '" AV_BINARY
                          "' --keys k.txt --screen-log old.log >/dev/null 2>&1 </dev/null";
  std::system(cmd.c_str());
  const std::string log = slurp(dir.path / "old.log");
  EXPECT_EQ(log.rfind("--- screen 1 ---\n", 0), 0u) << log.substr(0, 80);
}

TEST(StartUp, TitleAndDescriptionScreens) {
  WorkDir dir;
  RunResult r = run_program(dir.path, kPastTitle);
  ASSERT_GE(r.screens.size(), 3u);
  const std::string& title = r.screens[0];
  // Texts centred about column 61: each starts at 61 - (length - 1) div 2.
  struct Centred {
    int row;
    std::string text;
    int column;
  } centred[] = {
      {7, "AMPERVALE", 57}, {9, "Version 3.01", 56}, {3, "VELTRONA   SEMICONDUCTOR", 50}};
  for (const auto& c : centred) {
    const std::string line = row(title, c.row);
    EXPECT_EQ(column_of(line, c.text), c.column) << line;
    EXPECT_EQ(line.substr(line.size() - c.text.size()), c.text) << "nothing after it";
  }
  EXPECT_EQ(row(title, 21), std::string(26, ' ') + "PRESS ANY KEY TO CONTINUE");
  const std::string& description = r.screens[1];
  EXPECT_NE(description.find("VR6605"), std::string::npos);
  EXPECT_EQ(row(description, 25), std::string(26, ' ') + "PRESS ANY KEY TO CONTINUE");
}

TEST(StartUp, TallerScreenFromRows) {
  WorkDir dir;
  RunResult r = run_program(dir.path, kPastTitle, "--rows 30");
  ASSERT_GE(r.screens.size(), 3u);
  for (const auto& s : r.screens) EXPECT_EQ(row_count(s), 30);
  EXPECT_EQ(row(r.screens[0], 26), std::string(26, ' ') + "PRESS ANY KEY TO CONTINUE");
  EXPECT_EQ(row(r.screens[2], 29), "               For HELP, press <F1> now.");
  EXPECT_EQ(row(r.screens[2], 30), "               To exit the program at any time, press <ESC>");
}

TEST(StartUp, ScreenLowerThan25RowsIsRefusedBeforeAnythingIsDrawn) {
  WorkDir dir;
  RunResult r = run_program(dir.path, kPastTitle, "--rows 24");
  EXPECT_EQ(r.exit_code, 1);  // a start that could not run
  EXPECT_TRUE(r.screens.empty());
  EXPECT_NE(r.out.find("Goodbye..."), std::string::npos) << r.out;
}

TEST(MainLoop, WithoutSavedDesignsTheTopologyIsAskedAtOnce) {
  WorkDir dir;
  RunResult r = run_program(dir.path, kPastTitle);
  EXPECT_EQ(r.exit_code, 3);
  ASSERT_EQ(r.screens.size(), 3u);
  EXPECT_EQ(row(r.screens[2], 1), kTopologyQuestion);
  expect_topology_help(r.screens[2]);
}

TEST(MainLoop, NewOrOldIsAskedWhenADesignFileExists) {
  WorkDir dir;
  spit(dir.path / "X.SAV", "");
  // Keys that are neither N nor O repeat the question without a message;
  // n and N both start a new design.
  for (const char* answer : {"n", "N"}) {
    RunResult r = run_program(dir.path, kPastTitle + "x 7 <Space> " + answer);
    ASSERT_EQ(r.screens.size(), 7u) << answer;
    for (int i = 2; i <= 5; ++i) {
      EXPECT_EQ(row(r.screens[i], 1), kSourceQuestion) << answer << " screen " << i + 1;
      expect_topology_help(r.screens[i]);
    }
    EXPECT_EQ(row(r.screens[6], 1), kTopologyQuestion) << answer;
    expect_topology_help(r.screens[6]);
  }
}

// The first question of a pass: the new-or-old question when a design file
// is there, else the topology question.
struct FirstQuestion {
  bool saved_design;
  std::string question;
};
const FirstQuestion kFirstQuestions[] = {{true, kSourceQuestion}, {false, kTopologyQuestion}};

// A design file in `dir`, or none.
void with_saved_design(const WorkDir& dir, bool saved) {
  if (saved)
    spit(dir.path / "X.SAV", "");
  else
    std::filesystem::remove(dir.path / "X.SAV");
}

// A small readme.doc of numbered lines, so that every page is known.
std::string numbered_document(int lines, const std::string& line_end = "\n") {
  std::string text;
  for (int i = 1; i <= lines; ++i) text += "line " + std::to_string(i) + line_end;
  return text;
}

TEST(MainLoop, F1ShowsTheReadmeThenTheHelpAndTheSameQuestion) {
  WorkDir dir;
  spit(dir.path / "readme.doc", numbered_document(60));
  for (const auto& c : kFirstQuestions) {
    with_saved_design(dir, c.saved_design);
    RunResult r = run_program(dir.path, kPastTitle + "<F1> <End>");
    ASSERT_EQ(r.screens.size(), 5u) << c.question;
    EXPECT_EQ(row(r.screens[3], 1), kViewerLine);
    EXPECT_EQ(row(r.screens[3], 2), "line 1");
    EXPECT_EQ(row(r.screens[4], 1), c.question);
    expect_topology_help(r.screens[4]);
  }
}

TEST(MainLoop, ReadmePagesByScreenLessThreeLines) {
  WorkDir dir;
  // Documents with LF and with CR LF line ends page alike.
  for (const std::string line_end : {"\n", "\r\n"}) {
    spit(dir.path / "readme.doc", numbered_document(60, line_end));
    // 25 rows: a page is rows 2 to 25, PgDn and PgUp move 22 lines.
    RunResult r = run_program(
        dir.path, kPastTitle + "<F1> <PgDn> <PgDn> <PgUp> <PgUp> <Up> <Down> <Home> <End>");
    ASSERT_EQ(r.screens.size(), 12u);
    struct Page {
      int screen;
      int first_line;
    } pages[] = {{3, 1}, {4, 23}, {5, 45}, {6, 23}, {7, 1}, {8, 1}, {9, 2}, {10, 2}};
    for (const auto& p : pages) {
      const std::string& s = r.screens[p.screen];
      const std::string where =
          "screen " + std::to_string(p.screen + 1) + (line_end.size() == 2 ? " (CR LF)" : " (LF)");
      EXPECT_EQ(row(s, 1), kViewerLine) << where;
      EXPECT_EQ(row(s, 2), "line " + std::to_string(p.first_line)) << where;
      const int last = std::min(p.first_line + 23, 60);
      EXPECT_EQ(row(s, 2 + last - p.first_line), "line " + std::to_string(last)) << where;
    }
    // The third page holds lines 45 to 60 and nothing below them.
    for (int n = 18; n <= 25; ++n) EXPECT_EQ(row(r.screens[5], n), "") << n;
    EXPECT_EQ(row(r.screens[11], 1), kTopologyQuestion);
  }
}

TEST(MainLoop, MissingReadmeIsReportedAndTheHelpComesBack) {
  WorkDir dir(false);
  RunResult r = run_program(dir.path, kPastTitle + "<F1> <Enter>", "", program_without_data());
  ASSERT_EQ(r.screens.size(), 5u);
  EXPECT_EQ(row(r.screens[3], 1),
            "\"readme.doc\" file does not exist.  Press any key to continue.");
  EXPECT_EQ(row(r.screens[4], 1), kTopologyQuestion);
  expect_topology_help(r.screens[4]);
}

TEST(MainLoop, EscAnsweredNReturnsToTheSameQuestion) {
  WorkDir dir;
  for (const auto& c : kFirstQuestions) {
    with_saved_design(dir, c.saved_design);
    // Keys other than Y and N leave the exit question standing.
    RunResult r = run_program(dir.path, kPastTitle + "<Esc> q <Enter> n");
    ASSERT_EQ(r.screens.size(), 7u) << c.question;
    EXPECT_EQ(row(r.screens[2], 1), c.question);
    for (int i = 3; i <= 5; ++i) EXPECT_EQ(row(r.screens[i], 1), kExitQuestion) << i;
    EXPECT_EQ(row(r.screens[6], 1), c.question);
    expect_topology_help(r.screens[6]);
  }
}

TEST(MainLoop, EscAnsweredYEndsWithCode0) {
  WorkDir dir;
  for (const char* yes : {"y", "Y"}) {
    RunResult r = run_program(dir.path, kPastTitle + "<Esc> " + yes + " <Enter> <Enter>");
    EXPECT_EQ(r.exit_code, 0) << r.err;
    EXPECT_EQ(r.screens.size(), 4u) << "no key is read after the exit";
    EXPECT_TRUE(r.err.empty()) << r.err;
  }
  // ESC ends the program from the title screen too.
  RunResult r = run_program(dir.path, "<Esc> Y");
  EXPECT_EQ(r.exit_code, 0);
  EXPECT_EQ(r.screens.size(), 2u);
}

TEST(MainLoop, FlybackOutputsMustBeOneToThree) {
  WorkDir dir;
  const std::string outputs = "How many outputs will the power supply have (1 to 3)?";
  const std::string refusal =
      "Only 1, 2, or three outputs are allowed.  Press any key to continue.";
  RunResult r = run_program(dir.path, kPastTitle + "2 0 <Enter> 4 <Enter> x <Enter>");
  ASSERT_EQ(r.screens.size(), 10u);
  EXPECT_EQ(row(r.screens[3], 1), outputs);
  for (int i : {4, 6, 8}) {
    EXPECT_EQ(row(r.screens[i], 1), refusal) << "screen " << i + 1;
    EXPECT_EQ(row(r.screens[i + 1], 1), outputs) << "screen " << i + 2;
  }
}

TEST(MainLoop, OtherKeysRepeatTheTopologyQuestion) {
  WorkDir dir;
  RunResult r = run_program(dir.path, kPastTitle + "0 5 x <Enter> <Space>");
  ASSERT_EQ(r.screens.size(), 8u);
  for (int i = 2; i < 8; ++i) {
    EXPECT_EQ(row(r.screens[i], 1), kTopologyQuestion) << "screen " << i + 1;
    expect_topology_help(r.screens[i]);
  }
}

TEST(MainLoop, BuckStartsWithTheInputColumnUnderTheHeader) {
  WorkDir dir;
  RunResult r = run_program(dir.path, kPastTitle + "3");
  ASSERT_EQ(r.screens.size(), 4u);
  const std::string& s = r.screens[3];
  EXPECT_EQ(
      row(s, 2), "╔" + [] {
        std::string line;
        for (int i = 0; i < 78; ++i) line += "═";
        return line;
      }() + "╗");
  EXPECT_EQ(row(s, 3),
            "║     Input Parameters            Limit Values            Component Values     ║");
  EXPECT_NE(row(s, 25).find("Buck"), std::string::npos) << row(s, 25);
}

}  // namespace
}  // namespace av::test

namespace av::test {
namespace {

// Whole design passes of a buck converter (10-15 V in, 5 V 1 A out, 0-50 C,
// standard inductor) through the main loop.
const std::string kBuckDesign =
    "3  10<Enter> 15<Enter> 50<Enter> 0<Enter> 5<Enter> 1<Enter> <End>  Y\n";

// The main loop's own yes/no questions, in the order the snapshots show them.
std::vector<std::string> main_loop_questions(const RunResult& r) {
  static const std::vector<std::string> ours = {
      "Change this design? (Y/N)",
      "Change input parameters? (Y/N)",
      "Change any component values? (Y/N)",
      "Perform thermal check? (Y/N)",
      "Modify this design? (Y/N)",
      "Would you like to save this design? (Y/N)",
      "Print circuit on Epson or HP compatible printer? (Y/N)",
      "Print part list? (Y/N)",
      "Do another circuit? (Y/N)",
  };
  std::vector<std::string> asked;
  for (const auto& s : r.screens) {
    const std::string line = row(s, 1);
    if (std::find(ours.begin(), ours.end(), line) != ours.end()) asked.push_back(line);
  }
  return asked;
}

// The answers after the design: no component change, no thermal check, no
// modification, no saving, no schematic on screen, no printing.
const std::string kDeclineAll = "N N N N N N N";

TEST(DesignPass, NewDesignAsksItsQuestionsInOrderAndEndsWithCode0) {
  WorkDir dir;
  RunResult r = run_program(dir.path, kPastTitle + kBuckDesign + kDeclineAll + " N");
  EXPECT_EQ(r.exit_code, 0) << r.err << r.last_screen();
  EXPECT_EQ(main_loop_questions(r),
            (std::vector<std::string>{"Change any component values? (Y/N)",
                                      "Perform thermal check? (Y/N)", "Modify this design? (Y/N)",
                                      "Would you like to save this design? (Y/N)",
                                      "Print circuit on Epson or HP compatible printer? (Y/N)",
                                      "Print part list? (Y/N)", "Do another circuit? (Y/N)"}));
  EXPECT_EQ(row(r.last_screen(), 1), "Do another circuit? (Y/N)");
  // Back on the three columns for the printing questions.
  EXPECT_EQ(row(r.last_screen(), 3),
            "║     Input Parameters            Limit Values            Component Values     ║");
  EXPECT_FALSE(std::filesystem::exists(dir.path / "BUCK.SAV"));
}

TEST(DesignPass, AnotherCircuitStartsAgainAtTheHelpScreen) {
  WorkDir dir;
  RunResult r = run_program(dir.path, kPastTitle + kBuckDesign + kDeclineAll + " Y <Esc> Y");
  EXPECT_EQ(r.exit_code, 0);
  ASSERT_GE(r.screens.size(), 2u);
  const std::string& next = r.screens[r.screens.size() - 2];
  EXPECT_EQ(row(next, 1), kTopologyQuestion);
  expect_topology_help(next);
}

TEST(DesignPass, ModifyWithoutChangingInputsReviewsTheComponentsAgain) {
  WorkDir dir;
  // Modify Y, change inputs N; then the review's questions and Modify again.
  RunResult r = run_program(dir.path, kPastTitle + kBuckDesign + "N N Y N N N N " + "N N N N N");
  EXPECT_EQ(r.exit_code, 0) << r.err << r.last_screen();
  EXPECT_EQ(main_loop_questions(r),
            (std::vector<std::string>{
                "Change any component values? (Y/N)", "Perform thermal check? (Y/N)",
                "Modify this design? (Y/N)", "Change input parameters? (Y/N)",
                "Change any component values? (Y/N)", "Perform thermal check? (Y/N)",
                "Modify this design? (Y/N)", "Would you like to save this design? (Y/N)",
                "Print circuit on Epson or HP compatible printer? (Y/N)", "Print part list? (Y/N)",
                "Do another circuit? (Y/N)"}));
}

TEST(DesignPass, ChangingComponentsShowsTheNoteFirst) {
  WorkDir dir;
  // Y to "Change any component values?", a key after the note, END leaves
  // the component column unchanged.
  RunResult r = run_program(dir.path, kPastTitle + kBuckDesign + "Y <Enter> <End> N N N N N N N");
  EXPECT_EQ(r.exit_code, 0) << r.err << r.last_screen();
  bool note = false;
  for (const auto& s : r.screens)
    if (s.find("may impair circuit performace if the chosen") != std::string::npos &&
        s.find("capacitor ESR.") != std::string::npos &&
        row(s, 1) == "  Press any key to continue.")
      note = true;
  EXPECT_TRUE(note);
  const auto asked = main_loop_questions(r);
  ASSERT_GE(asked.size(), 2u);
  EXPECT_EQ(asked[0], "Change any component values? (Y/N)");
  EXPECT_EQ(asked[1], "Perform thermal check? (Y/N)");
}

TEST(DesignPass, SavedDesignIsRecalledAndShownWithoutRedesign) {
  WorkDir dir;
  // Save as BUCK1, without viewing the part list.
  RunResult saved =
      run_program(dir.path, kPastTitle + kBuckDesign + "N N N Y BUCK1<Enter> N  N N N N");
  ASSERT_EQ(saved.exit_code, 0) << saved.err << saved.last_screen();
  ASSERT_TRUE(std::filesystem::exists(dir.path / "BUCK1.SAV"));
  ASSERT_TRUE(std::filesystem::exists(dir.path / "BUCK1.LST"));

  // Recall it (the only file of the pick list) and leave it as it is.
  RunResult r = run_program(dir.path, kPastTitle + "o <Enter> N N N N N");
  EXPECT_EQ(r.exit_code, 0) << r.err << r.last_screen();
  EXPECT_EQ(row(r.screens[2], 1), kSourceQuestion);
  // No component selection, stability, thermal or save step.
  EXPECT_EQ(main_loop_questions(r),
            (std::vector<std::string>{"Change this design? (Y/N)",
                                      "Print circuit on Epson or HP compatible printer? (Y/N)",
                                      "Print part list? (Y/N)", "Do another circuit? (Y/N)"}));
  bool shown = false;
  for (const auto& s : r.screens)
    if (row(s, 1) == "Change this design? (Y/N)" &&
        row(s, 5).find("Vinmin =   10.00 V") != std::string::npos)
      shown = true;
  EXPECT_TRUE(shown) << "the recalled inputs are on the screen at the question";
}

TEST(DesignPass, PartListGoesToThePrinterTarget) {
  WorkDir dir;
  RunResult r =
      run_program(dir.path, kPastTitle + kBuckDesign + "N N N N N N Y N", "--printer printer.out");
  EXPECT_EQ(r.exit_code, 0) << r.err << r.last_screen();
  const std::string printed = slurp(dir.path / "printer.out");
  // Every print job starts with one empty line.
  EXPECT_EQ(printed.rfind("\r\n", 0), 0u);
  EXPECT_NE(printed.find("BUCK CONVERTER"), std::string::npos) << printed.substr(0, 200);

  // AMPERVALE_PRINTER names the target when the command line does not.
  WorkDir dir2;
  const std::string from_env = (dir2.path / "env-printer.out").string();
  setenv("AMPERVALE_PRINTER", from_env.c_str(), 1);
  RunResult r2 = run_program(dir2.path, kPastTitle + kBuckDesign + "N N N N N N Y N");
  RunResult r3 = run_program(dir2.path, kPastTitle + kBuckDesign + "N N N N N N Y N",
                             "--printer option-printer.out");
  unsetenv("AMPERVALE_PRINTER");
  EXPECT_EQ(r2.exit_code, 0);
  EXPECT_EQ(r3.exit_code, 0);
  const std::string env_printed = slurp(from_env);
  const std::string option_printed = slurp(dir2.path / "option-printer.out");
  EXPECT_NE(option_printed.find("BUCK CONVERTER"), std::string::npos);
  // The second run printed to the option's target only: the file named by
  // the environment holds one part list.
  const std::size_t first = env_printed.find("BUCK CONVERTER");
  ASSERT_NE(first, std::string::npos);
  EXPECT_EQ(env_printed.find("BUCK CONVERTER", first + 1), std::string::npos);
}

TEST(DesignPass, PrinterFaultsAreReportedAndTheDialogueGoesOn) {
  WorkDir dir;
  // A target that cannot be opened, and a command that fails.
  for (const char* target : {"/nonexistent-dir/printer.out", "'|false'"}) {
    RunResult r = run_program(dir.path, kPastTitle + kBuckDesign + "N N N N N N Y <Enter> N",
                              std::string("--printer ") + target);
    EXPECT_EQ(r.exit_code, 0) << target << r.err << r.last_screen();
    ASSERT_GE(r.screens.size(), 3u);
    EXPECT_EQ(row(r.screens[r.screens.size() - 2], 1),
              "Unable to access printer.  Press any key to continue.")
        << target;
    EXPECT_EQ(row(r.last_screen(), 1), "Do another circuit? (Y/N)") << target;
  }
}

}  // namespace
}  // namespace av::test
