// The real terminal back end, driven inside a private tmux server: what the
// program shows, the keys of a real terminal, resizing, the ways out, and
// that the terminal is usable afterwards.
#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include "e2e/run_program.h"

namespace av::test {
namespace {

using Clock = std::chrono::steady_clock;

std::string quote(const std::string& s) {
  std::string q = "'";
  for (char c : s) q += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return q + "'";
}

std::string output_of(const std::string& cmd) {
  std::string out;
  if (FILE* p = popen(cmd.c_str(), "r")) {
    std::array<char, 4096> buf;
    std::size_t n;
    while ((n = std::fread(buf.data(), 1, buf.size(), p)) > 0) out.append(buf.data(), n);
    pclose(p);
  }
  return out;
}

bool have_tmux() { return std::system("tmux -V >/dev/null 2>&1") == 0; }

// One pane of a private tmux server running a plain shell in a scratch
// working directory.
class Pane {
 public:
  Pane(const WorkDir& dir, int width, int height) {
    static int count = 0;
    socket_ = "ampervale-test-" + std::to_string(getpid()) + "-" + std::to_string(++count);
    tmux("new-session -d -s t -x " + std::to_string(width) + " -y " + std::to_string(height) +
         " -c " + quote(dir.path.string()) + " " +
         quote("env PS1='av$ ' PROMPT_COMMAND= bash --norc --noprofile"));
    ok_ = wait_for("av$");
  }
  ~Pane() { tmux("kill-server"); }

  bool started() const { return ok_; }

  int tmux(const std::string& args) const {
    return std::system(("tmux -u -L " + socket_ + " " + args + " >/dev/null 2>&1").c_str());
  }
  // Named tmux keys (Enter, Escape, F1, PageDown, BSpace, C-c ...).
  void keys(const std::string& names) const { tmux("send-keys -t t " + names); }
  // A command line typed into the shell.
  void type_line(const std::string& line) const {
    tmux("send-keys -t t -l " + quote(line));
    keys("Enter");
  }
  std::string screen() const { return capture("-p"); }
  // A tmux format of the pane, e.g. "#{cursor_flag}".
  std::string display(const std::string& format) const {
    std::string out =
        output_of("tmux -u -L " + socket_ + " display -p -t t " + quote(format) + " 2>/dev/null");
    while (!out.empty() && out.back() == '\n') out.pop_back();
    return out;
  }
  bool wait_for_display(const std::string& format, const std::string& value,
                        double seconds = 15) const {
    return poll([&] { return display(format) == value; }, seconds);
  }
  // Row `n` with its colours and attributes as SGR sequences.
  std::string coloured_row(int n) const { return test::row(capture("-p -e"), n); }
  std::string row(int n) const { return test::row(screen(), n); }
  // Polls the pane until `text` shows; false after `seconds`.
  bool wait_for(const std::string& text, double seconds = 15) const {
    return poll([&] { return screen().find(text) != std::string::npos; }, seconds);
  }
  bool wait_for_gone(const std::string& text, double seconds = 15) const {
    return poll([&] { return screen().find(text) == std::string::npos; }, seconds);
  }
  bool wait_for_row(int n, const std::string& text, double seconds = 15) const {
    return poll([&] { return row(n) == text; }, seconds);
  }

 private:
  std::string capture(const std::string& flags) const {
    return output_of("tmux -u -L " + socket_ + " capture-pane " + flags + " -t t 2>/dev/null");
  }
  // Asks `done` every 20 ms until it holds; false after `seconds`.
  template <typename Done>
  static bool poll(Done done, double seconds) {
    const auto end = Clock::now() + std::chrono::duration<double>(seconds);
    while (Clock::now() < end) {
      if (done()) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return false;
  }

  std::string socket_;
  bool ok_ = false;
};

const std::string kTopologyQuestion =
    "Design boost(1), flyback(2), buck(3) or buckboost(4) converter? (1/2/3/4)";
const std::string kHelpLine = "       This program supports four types of power supplies.";
const std::string kExitQuestion = "Are you sure you want to exit? (Y/N)";

// The program started from the shell, its exit code printed after it.
std::string program_line(const std::string& env = "LC_ALL=C.UTF-8", const std::string& args = "") {
  return env + " " + quote(AV_BINARY) + (args.empty() ? "" : " " + args) + "; echo \"exit=$?\"";
}

// The tty modes a shell needs back: line editing and echo.
void expect_terminal_usable(const Pane& pane) {
  pane.type_line(
      "echo \"modes: $(stty -a | tr ' ;' '\\n\\n' | grep -x -e echo -e -echo -e icanon -e -icanon "
      "| sort | tr '\\n' ' ')\"");
  // (capture-pane drops the trailing blank)
  EXPECT_TRUE(pane.wait_for("modes: echo icanon\n")) << pane.screen();
}

// Starts the program with the shell command `command` and takes it past
// the title and description screens to the topology question.
testing::AssertionResult at_topology_question(const Pane& pane, const std::string& command) {
  pane.type_line(command);
  if (!pane.wait_for("PRESS ANY KEY TO CONTINUE"))
    return testing::AssertionFailure() << "no title screen\n" << pane.screen();
  pane.keys("Enter");
  if (!pane.wait_for("VR6605"))
    return testing::AssertionFailure() << "no description screen\n" << pane.screen();
  pane.keys("Enter");
  if (!pane.wait_for_row(1, kTopologyQuestion))
    return testing::AssertionFailure() << "no topology question\n" << pane.screen();
  return testing::AssertionSuccess();
}

// ESC, then `yes` at the exit question: the program ends with exit code 0.
testing::AssertionResult left_by_esc(const Pane& pane, const std::string& yes = "y") {
  pane.keys("Escape");
  if (!pane.wait_for_row(1, kExitQuestion))
    return testing::AssertionFailure() << "no exit question\n" << pane.screen();
  pane.keys(yes);
  if (!pane.wait_for("exit=0"))
    return testing::AssertionFailure() << "no exit code 0\n" << pane.screen();
  return testing::AssertionSuccess();
}

#define NEED_TMUX()                                            \
  do {                                                         \
    if (!have_tmux()) GTEST_SKIP() << "tmux is not installed"; \
  } while (0)

TEST(Terminal, TitleHelpReadmeAndEscExit) {
  NEED_TMUX();
  WorkDir dir;
  Pane pane(dir, 80, 25);
  ASSERT_TRUE(pane.started()) << pane.screen();
  pane.type_line("clear; " + program_line());
  ASSERT_TRUE(pane.wait_for("PRESS ANY KEY TO CONTINUE")) << pane.screen();
  EXPECT_NE(pane.screen().find("AMPERVALE"), std::string::npos);
  EXPECT_NE(pane.screen().find("Version 3.01"), std::string::npos);
  // The logo's blocks as Unicode in a UTF-8 locale.
  EXPECT_NE(pane.screen().find("█"), std::string::npos) << pane.screen();
  pane.keys("Enter");
  ASSERT_TRUE(pane.wait_for("VR6605")) << pane.screen();
  pane.keys("Enter");
  ASSERT_TRUE(pane.wait_for_row(1, kTopologyQuestion)) << pane.screen();
  EXPECT_EQ(pane.row(3), kHelpLine);

  pane.keys("F1");
  ASSERT_TRUE(pane.wait_for("Use the <Page Up> and <Page Down> keys to move.")) << pane.screen();
  pane.keys("End");
  ASSERT_TRUE(pane.wait_for_row(1, kTopologyQuestion)) << pane.screen();
  // In the manual SPACE pages on (its first row moves 22 lines further) and
  // q leaves as END does.
  pane.keys("F1");
  ASSERT_TRUE(pane.wait_for_row(2, "AMPERVALE 3.01 - User's manual")) << pane.screen();
  const std::string line_23 = pane.row(24);
  pane.keys("Space");
  ASSERT_TRUE(pane.wait_for_row(2, line_23)) << pane.screen();
  pane.keys("q");
  ASSERT_TRUE(pane.wait_for_row(1, kTopologyQuestion)) << pane.screen();

  // ESC is taken at once, not after the usual wait for the rest of a key
  // sequence (a second with curses' default): the best of three tries.
  double fastest = 1e9;
  for (int i = 0; i < 3; ++i) {
    const auto t0 = Clock::now();
    pane.keys("Escape");
    ASSERT_TRUE(pane.wait_for_row(1, kExitQuestion)) << pane.screen();
    fastest = std::min(fastest, std::chrono::duration<double>(Clock::now() - t0).count());
    pane.keys("n");
    ASSERT_TRUE(pane.wait_for_row(1, kTopologyQuestion)) << pane.screen();
    EXPECT_EQ(pane.row(3), kHelpLine);
  }
  EXPECT_LT(fastest, 0.6);

  ASSERT_TRUE(left_by_esc(pane));
  expect_terminal_usable(pane);
}

TEST(Terminal, WholeDesignPassEndsNormallyAndGivesTheTerminalBack) {
  NEED_TMUX();
  WorkDir dir;
  Pane pane(dir, 80, 25);
  ASSERT_TRUE(pane.started());
  ASSERT_TRUE(at_topology_question(pane, "clear; " + program_line()));
  // A buck of 10-15 V in, 5 V 1 A out, 0-50 C, standard inductor.
  pane.keys("3");
  ASSERT_TRUE(pane.wait_for("Minimum input voltage"));
  for (const char* value : {"10", "15", "50", "0", "5", "1"}) {
    pane.tmux(std::string("send-keys -t t -l ") + value);
    pane.keys("Enter");
  }
  pane.keys("End");
  ASSERT_TRUE(pane.wait_for_row(1, "Use standard inductor? (Y/N)")) << pane.screen();
  pane.keys("Y");
  // Then N to every question of the pass, "Do another circuit?" last.
  for (const char* question :
       {"Change any component values? (Y/N)", "Perform thermal check? (Y/N)",
        "Modify this design? (Y/N)", "Would you like to save this design? (Y/N)",
        "Display schematic? (Y/N)", "Print circuit on Epson or HP compatible printer? (Y/N)",
        "Print part list? (Y/N)", "Do another circuit? (Y/N)"}) {
    ASSERT_TRUE(pane.wait_for_row(1, question)) << pane.screen();
    pane.keys("N");
  }
  ASSERT_TRUE(pane.wait_for("exit=0")) << pane.screen();
  expect_terminal_usable(pane);
}

// The buck of 7-20 V in, 5 V 1 A out typed at the topology question: the
// inputs, then END.
testing::AssertionResult typed_buck_example(const Pane& pane) {
  pane.keys("3");
  if (!pane.wait_for("Minimum input voltage"))
    return testing::AssertionFailure() << "no inputs\n" << pane.screen();
  for (const char* value : {"7", "20", "50", "0", "5", "1"}) {
    pane.tmux(std::string("send-keys -t t -l ") + value);
    pane.keys("Enter");
  }
  pane.keys("End");
  return testing::AssertionSuccess();
}

// The efficiency's and the design review's boxes after the results, and F2
// from the real keyboard (tmux's own terminal type, and the Linux
// console's, whose F2 sequence differs) at the save question: the
// efficiency and the whole review, then the same screen and question.
TEST(Terminal, F2ShowsTheWholeDesignReviewAndGivesTheQuestionBack) {
  NEED_TMUX();
  WorkDir dir;
  for (const char* term : {"", "TERM=linux"}) {
    Pane pane(dir, 80, 25);
    ASSERT_TRUE(pane.started());
    ASSERT_TRUE(at_topology_question(pane, program_line(std::string("LC_ALL=C.UTF-8 ") + term)))
        << term;
    ASSERT_TRUE(typed_buck_example(pane)) << term;
    for (const char* question :
         {"Use standard inductor? (Y/N)", "Change any component values? (Y/N)",
          "Perform thermal check? (Y/N)", "Modify this design? (Y/N)"}) {
      ASSERT_TRUE(pane.wait_for_row(1, question)) << term << pane.screen();
      pane.keys(question[0] == 'U' ? "Y" : "N");
    }
    const std::string save = "Would you like to save this design? (Y/N)";
    ASSERT_TRUE(pane.wait_for_row(1, save)) << term << pane.screen();
    const std::string before = pane.screen();
    // The efficiency's box on row 4, the review's right under its three
    // input voltages.
    EXPECT_NE(test::row(before, 4).find("Efficiency"), std::string::npos) << before;
    EXPECT_NE(test::row(before, 10).find("Design review"), std::string::npos) << before;
    EXPECT_NE(before.find("F2: the whole review"), std::string::npos) << before;
    EXPECT_NE(before.find("Crossover"), std::string::npos) << before;
    pane.keys("F2");
    ASSERT_TRUE(pane.wait_for_row(2, "Efficiency")) << term << pane.screen();
    EXPECT_NE(pane.screen().find("\nDesign review"), std::string::npos) << pane.screen();
    EXPECT_NE(pane.screen().find("Phase margin at"), std::string::npos) << pane.screen();
    pane.keys("End");
    ASSERT_TRUE(pane.wait_for_row(1, save)) << term << pane.screen();
    EXPECT_TRUE(pane.wait_for_row(4, test::row(before, 4))) << term << pane.screen();
    EXPECT_EQ(pane.screen(), before) << term;
    for (const char* question : {save.c_str(), "Display schematic? (Y/N)",
                                 "Print circuit on Epson or HP compatible printer? (Y/N)",
                                 "Print part list? (Y/N)", "Do another circuit? (Y/N)"}) {
      ASSERT_TRUE(pane.wait_for_row(1, question)) << term << pane.screen();
      pane.keys("N");
    }
    ASSERT_TRUE(pane.wait_for("exit=0")) << term << pane.screen();
  }
}

// F3 from the real keyboard (tmux's terminal type, and the Linux
// console's, whose F3 sequence differs) at "Change any component values?":
// the window of ranked alternatives, then END gives the same screen and
// question back.
TEST(Terminal, F3ListsTheAlternativesAndGivesTheQuestionBack) {
  NEED_TMUX();
  WorkDir dir;
  for (const char* term : {"", "TERM=linux"}) {
    Pane pane(dir, 80, 25);
    ASSERT_TRUE(pane.started());
    ASSERT_TRUE(at_topology_question(pane, program_line(std::string("LC_ALL=C.UTF-8 ") + term)))
        << term;
    ASSERT_TRUE(typed_buck_example(pane)) << term;
    ASSERT_TRUE(pane.wait_for_row(1, "Use standard inductor? (Y/N)")) << term << pane.screen();
    pane.keys("Y");
    const std::string question = "Change any component values? (Y/N)";
    ASSERT_TRUE(pane.wait_for_row(1, question)) << term << pane.screen();
    ASSERT_TRUE(pane.wait_for_row(
        25, " F3: ranked alternatives for these inputs" + std::string(28, ' ') + "Buck"))
        << term << pane.screen();
    const std::string before = pane.screen();
    pane.keys("F3");
    ASSERT_TRUE(
        pane.wait_for_row(1, "Select an alternative.  Press enter to take it, end to go back."))
        << term << pane.screen();
    EXPECT_NE(pane.screen().find("best first by the balanced score"), std::string::npos)
        << pane.screen();
    pane.keys("End");
    ASSERT_TRUE(pane.wait_for_row(1, question)) << term << pane.screen();
    EXPECT_TRUE(pane.wait_for_row(5, test::row(before, 5))) << term << pane.screen();
    EXPECT_EQ(pane.screen(), before) << term;
    for (const char* q :
         {question.c_str(), "Perform thermal check? (Y/N)", "Modify this design? (Y/N)",
          "Would you like to save this design? (Y/N)", "Display schematic? (Y/N)",
          "Print circuit on Epson or HP compatible printer? (Y/N)", "Print part list? (Y/N)",
          "Do another circuit? (Y/N)"}) {
      ASSERT_TRUE(pane.wait_for_row(1, q)) << term << pane.screen();
      pane.keys("N");
    }
    ASSERT_TRUE(pane.wait_for("exit=0")) << term << pane.screen();
  }
}

TEST(Terminal, KeysOfTheTerminalArriveAsTheProgramsCodes) {
  NEED_TMUX();
  WorkDir dir;
  std::string doc;
  for (int i = 1; i <= 60; ++i) doc += "line " + std::to_string(i) + "\n";
  spit(dir.path / "readme.doc", doc);
  // tmux's own terminal type, and the Linux console's: its F1, Home and End
  // sequences differ from tmux's, which the program must know all the same.
  for (const char* term : {"", "TERM=linux"}) {
    Pane pane(dir, 80, 25);
    ASSERT_TRUE(pane.started());
    ASSERT_TRUE(at_topology_question(pane, program_line(std::string("LC_ALL=C.UTF-8 ") + term)))
        << term;
    // Alt+Y (ESC, then Y at once) is no key of the program: taken apart it
    // would be ESC answered by Y, an exit without asking.
    pane.keys("M-y");
    pane.keys("F1");
    ASSERT_TRUE(pane.wait_for_row(2, "line 1")) << term << pane.screen();
    struct Step {
      const char* key;
      const char* first_line;
    } steps[] = {{"PageDown", "line 23"}, {"Down", "line 24"}, {"Up", "line 23"},
                 {"PageUp", "line 1"},    {"Down", "line 2"},  {"Home", "line 2"}};
    for (const auto& s : steps) {
      pane.keys(s.key);
      EXPECT_TRUE(pane.wait_for_row(2, s.first_line)) << term << " " << s.key << "\n"
                                                      << pane.screen();
    }
    pane.keys("End");
    ASSERT_TRUE(pane.wait_for_row(1, kTopologyQuestion)) << term;
    // The list editor: arrows move between the inputs (the status line
    // shows the help text of the one highlighted).
    pane.keys("3");
    ASSERT_TRUE(pane.wait_for("Input Parameters")) << term;
    ASSERT_TRUE(pane.wait_for("Minimum input voltage")) << pane.screen();
    pane.keys("Down");
    EXPECT_TRUE(pane.wait_for("Maximum input voltage")) << term << pane.screen();
    pane.keys("Up");
    EXPECT_TRUE(pane.wait_for("Minimum input voltage")) << term << pane.screen();
    // The cursor shows only while a number is typed, right after it.
    EXPECT_EQ(pane.display("#{cursor_flag}"), "0") << term;
    pane.keys("1 2");
    ASSERT_TRUE(pane.wait_for_display("#{cursor_flag}", "1")) << term;
    const std::string typed = pane.row(5);
    const std::size_t at = typed.find("12");
    ASSERT_NE(at, std::string::npos) << typed;
    // The frame character before it takes 3 bytes of UTF-8 but one column.
    const std::size_t first_digit_column = at - 2;  // 0-based, as tmux counts
    EXPECT_EQ(pane.display("#{cursor_x},#{cursor_y}"),
              std::to_string(first_digit_column + 2) + ",4")
        << typed;
    pane.keys("Enter");
    EXPECT_TRUE(pane.wait_for_display("#{cursor_flag}", "0")) << term;
    ASSERT_TRUE(left_by_esc(pane, "Y")) << term;
  }
}

TEST(Terminal, BackspaceAndCtrlHBothOpenTheHighVoltageQuestion) {
  NEED_TMUX();
  for (const char* key : {"BSpace", "C-h"}) {
    WorkDir dir;  // with highvolt.doc: the option is not enabled yet
    Pane pane(dir, 80, 25);
    ASSERT_TRUE(pane.started());
    pane.type_line(program_line());
    ASSERT_TRUE(pane.wait_for("PRESS ANY KEY TO CONTINUE"));
    pane.keys(key);
    EXPECT_TRUE(pane.wait_for_row(1, "Enable high voltage mode? (Y/N)")) << key << pane.screen();
    pane.keys("n");
    ASSERT_TRUE(pane.wait_for("VR6605")) << key;
    ASSERT_TRUE(left_by_esc(pane)) << key;
    EXPECT_TRUE(std::filesystem::exists(dir.path / "highvolt.doc"));
  }
}

TEST(Terminal, AsciiFramesOutsideAUtf8Locale) {
  NEED_TMUX();
  WorkDir dir;
  Pane pane(dir, 80, 25);
  ASSERT_TRUE(pane.started());
  ASSERT_TRUE(at_topology_question(pane, "clear; " + program_line("LC_ALL=C")));
  pane.keys("3");
  ASSERT_TRUE(pane.wait_for("Input Parameters")) << pane.screen();
  EXPECT_EQ(pane.row(2).substr(0, 2), "+=") << pane.screen();
  EXPECT_EQ(pane.row(3).substr(0, 1), "|");
  EXPECT_EQ(pane.screen().find("═"), std::string::npos);
  EXPECT_TRUE(left_by_esc(pane));
}

// A size left in the environment (COLUMNS and LINES of another window) is
// not the terminal's: the program takes the terminal's own.
TEST(Terminal, AStaleSizeInTheEnvironmentIsNotTheTerminals) {
  NEED_TMUX();
  WorkDir dir;
  Pane pane(dir, 80, 25);
  ASSERT_TRUE(pane.started());
  ASSERT_TRUE(at_topology_question(pane, "clear; " + program_line("COLUMNS=40 LINES=10")))
      << pane.screen();
  EXPECT_EQ(pane.screen().find("please enlarge it"), std::string::npos) << pane.screen();
  EXPECT_EQ(pane.row(3), kHelpLine);
  EXPECT_TRUE(left_by_esc(pane));
}

TEST(Terminal, ColourSchemeFollowsTheTerminalAndNoColor) {
  NEED_TMUX();
  // The message line is black (0) on light grey (7), the help screen white
  // (15) on blue (1); on 8 colours white is bold grey; under NO_COLOR the
  // monochrome scheme (15 on 0 for both) has no colours, only bold.
  struct Case {
    const char* env;
    std::vector<std::string> message, help, never;
  } cases[] = {
      {"TERM=xterm-256color", {"\x1b[30m", "\x1b[47m"}, {"\x1b[97m", "\x1b[44m"}, {}},
      {"TERM=xterm", {"\x1b[30m", "\x1b[47m"}, {"\x1b[1m", "\x1b[37m", "\x1b[44m"}, {"\x1b[97m"}},
      {"TERM=xterm-256color NO_COLOR=1",
       {"\x1b[1m"},
       {"\x1b[1m"},
       {"\x1b[30m", "\x1b[47m", "\x1b[44m", "\x1b[97m", "\x1b[37m"}},
  };
  for (const auto& c : cases) {
    WorkDir dir;
    Pane pane(dir, 80, 25);
    ASSERT_TRUE(pane.started());
    ASSERT_TRUE(at_topology_question(
        pane, "clear; " + program_line(std::string("LC_ALL=C.UTF-8 ") + c.env)))
        << c.env;
    const std::string message = pane.coloured_row(1), help = pane.coloured_row(3);
    for (const auto& code : c.message) EXPECT_NE(message.find(code), std::string::npos) << c.env;
    for (const auto& code : c.help) EXPECT_NE(help.find(code), std::string::npos) << c.env;
    for (const auto& code : c.never) {
      EXPECT_EQ(message.find(code), std::string::npos) << c.env;
      EXPECT_EQ(help.find(code), std::string::npos) << c.env;
    }
    EXPECT_TRUE(left_by_esc(pane)) << c.env;
  }
}

// A terminal too small to run in is a start that failed: exit code 1.
TEST(Terminal, TooSmallTerminalsAreRefusedWithExitCode1) {
  NEED_TMUX();
  struct Case {
    int width, height;
    const char* says;
  } cases[] = {{60, 25, "This program will not run with a 40 column display adapter."},
               {80, 20, "Goodbye..."}};
  for (const auto& c : cases) {
    WorkDir dir;
    Pane pane(dir, c.width, c.height);
    ASSERT_TRUE(pane.started());
    pane.type_line(program_line());
    EXPECT_TRUE(pane.wait_for("exit=1")) << pane.screen();
    EXPECT_NE(pane.screen().find(c.says), std::string::npos) << pane.screen();
    EXPECT_EQ(pane.screen().find("PRESS ANY KEY"), std::string::npos);
  }
}

TEST(Terminal, TerminalsThatCannotShowAFullScreenAreRefused) {
  NEED_TMUX();
  WorkDir dir;
  Pane pane(dir, 80, 25);
  ASSERT_TRUE(pane.started());
  // No cursor addressing, no type at all.
  int n = 0;
  for (const char* env : {"TERM=dumb", "TERM="}) {
    // Each run says its own number, so no earlier run's end is taken for it.
    const std::string done = "case " + std::to_string(++n) + " exit=";
    pane.type_line("clear; LC_ALL=C.UTF-8 " + std::string(env) + " " + quote(AV_BINARY) +
                   "; echo \"" + done + "$?\"");
    EXPECT_TRUE(pane.wait_for(done + "1")) << env << pane.screen();
    EXPECT_NE(pane.screen().find("ampervale: "), std::string::npos) << env << pane.screen();
    EXPECT_EQ(pane.screen().find("PRESS ANY KEY"), std::string::npos) << env;
    expect_terminal_usable(pane);
  }
}

// A type this machine has no description of (kitty's own, seen over ssh)
// runs with the closest common one, and one line says which.
TEST(Terminal, ATypeWithoutADescriptionFallsBackToACommonOne) {
  NEED_TMUX();
  WorkDir dir;
  Pane pane(dir, 80, 25);
  ASSERT_TRUE(pane.started());
  ASSERT_TRUE(
      at_topology_question(pane, "clear; " + program_line("LC_ALL=C.UTF-8 TERM=no-such-terminal")));
  EXPECT_EQ(pane.row(3), kHelpLine);
  ASSERT_TRUE(left_by_esc(pane));
  const std::string notice =
      "ampervale: unknown terminal type 'no-such-terminal'; using xterm-256color";
  EXPECT_NE(pane.screen().find(notice), std::string::npos) << pane.screen();
  expect_terminal_usable(pane);
}

// Started in a taller window and made 80 x 25, the program goes on: the
// screen it laid out for 30 rows shows without rows that only repeat the
// frame, so the values typed and the result box stay in sight.
TEST(Terminal, StartedTallerAndShrunkTo80x25ItGoesOn) {
  NEED_TMUX();
  WorkDir dir;
  Pane pane(dir, 100, 30);
  ASSERT_TRUE(pane.started());
  ASSERT_TRUE(at_topology_question(pane, program_line()));
  pane.tmux("resize-window -t t -x 80 -y 25");
  ASSERT_TRUE(pane.wait_for_display("#{pane_height}", "25"));
  pane.keys("3");
  ASSERT_TRUE(pane.wait_for("Minimum input voltage for this supply")) << pane.screen();
  EXPECT_EQ(pane.screen().find("needs a terminal"), std::string::npos) << pane.screen();
  for (const char* k : {"7", "Enter", "20", "Enter", "50", "Enter", "0", "Enter", "5", "Enter", "1",
                        "Enter", "End", "y", "n"})
    pane.keys(k);
  ASSERT_TRUE(pane.wait_for_row(1, "Perform thermal check? (Y/N)")) << pane.screen();
  const std::string screen = pane.screen();
  EXPECT_NE(screen.find("Vinmax =   20.00 V"), std::string::npos) << screen;
  EXPECT_NE(screen.find("L =  270.00 uH"), std::string::npos) << screen;
  EXPECT_NE(screen.find("Phase margin"), std::string::npos) << screen;
  EXPECT_NE(pane.row(25).find("Buck"), std::string::npos) << screen;  // the status line
  ASSERT_TRUE(left_by_esc(pane));
}

TEST(Terminal, ResizeRedrawsAndTooNarrowSaysSo) {
  NEED_TMUX();
  WorkDir dir;
  Pane pane(dir, 80, 25);
  ASSERT_TRUE(pane.started());
  ASSERT_TRUE(at_topology_question(pane, program_line()));
  pane.tmux("resize-window -t t -x 70 -y 25");
  EXPECT_TRUE(pane.wait_for("needs a terminal of 80 columns and 25 rows")) << pane.screen();
  // Keys typed while the screen cannot be seen whole are not taken.
  pane.keys("3");
  pane.tmux("resize-window -t t -x 90 -y 25");
  ASSERT_TRUE(pane.wait_for_row(1, kTopologyQuestion)) << pane.screen();
  EXPECT_EQ(pane.row(3), kHelpLine);
  EXPECT_TRUE(left_by_esc(pane));
}

// While the terminal is too small the keys are not taken, but ESC and its
// Y still end the program.
TEST(Terminal, EscStillEndsTheProgramWhileTheTerminalIsTooSmall) {
  NEED_TMUX();
  WorkDir dir;
  Pane pane(dir, 80, 25);
  ASSERT_TRUE(pane.started());
  ASSERT_TRUE(at_topology_question(pane, program_line()));
  pane.tmux("resize-window -t t -x 70 -y 25");
  ASSERT_TRUE(pane.wait_for("needs a terminal of 80 columns and 25 rows")) << pane.screen();
  // The question cannot be seen; a pause, so that ESC and y are two keys.
  pane.keys("Escape");
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  pane.keys("y");
  EXPECT_TRUE(pane.wait_for("exit=0")) << pane.screen();
  expect_terminal_usable(pane);
}

TEST(Terminal, SignalsGiveTheTerminalBack) {
  NEED_TMUX();
  // SIGINT from the keyboard; SIGTERM and SIGHUP from outside, and a crash.
  {
    WorkDir dir;
    Pane pane(dir, 80, 25);
    ASSERT_TRUE(pane.started());
    pane.type_line("clear; " + program_line());
    ASSERT_TRUE(pane.wait_for("PRESS ANY KEY TO CONTINUE"));
    pane.keys("C-c");
    // The shell's (cleared) screen comes back with a fresh prompt.
    ASSERT_TRUE(pane.wait_for_gone("PRESS ANY KEY")) << pane.screen();
    ASSERT_TRUE(pane.wait_for("av$")) << pane.screen();
    expect_terminal_usable(pane);
  }
  struct Case {
    int sig;
    int status;  // as the shell reports it: 128 + signal
  } cases[] = {{SIGTERM, 143}, {SIGHUP, 129}, {SIGQUIT, 131}, {SIGSEGV, 139}};
  for (const auto& c : cases) {
    WorkDir dir;
    Pane pane(dir, 80, 25);
    ASSERT_TRUE(pane.started());
    const std::string pid_file = (dir.path / "pid").string();
    pane.type_line("clear; LC_ALL=C.UTF-8 sh -c 'echo $$ > " + pid_file + "; exec " +
                   std::string(AV_BINARY) + "'; echo \"exit=$?\"");
    ASSERT_TRUE(pane.wait_for("PRESS ANY KEY TO CONTINUE"));
    const pid_t pid = static_cast<pid_t>(std::atoi(slurp(pid_file).c_str()));
    ASSERT_GT(pid, 0);
    kill(pid, c.sig);
    EXPECT_TRUE(pane.wait_for("exit=" + std::to_string(c.status))) << c.sig << pane.screen();
    EXPECT_EQ(pane.screen().find("PRESS ANY KEY"), std::string::npos) << pane.screen();
    expect_terminal_usable(pane);
  }
}

// A buck of 7-20 V in, 5 V 1 A out (the 1 A regulator with the fixed 5 V
// option), taken to "Display schematic?" and answered Y.
testing::AssertionResult at_schematic(const Pane& pane, const std::string& args) {
  // No desktop: the window is not what these cases look at.
  auto started = at_topology_question(
      pane, "clear; " + program_line("env -u DISPLAY -u WAYLAND_DISPLAY LC_ALL=C.UTF-8", args));
  if (!started) return started;
  if (auto typed = typed_buck_example(pane); !typed) return typed;
  for (const char* question :
       {"Use standard inductor? (Y/N)", "Change any component values? (Y/N)",
        "Perform thermal check? (Y/N)", "Modify this design? (Y/N)",
        "Would you like to save this design? (Y/N)", "Display schematic? (Y/N)"}) {
    if (!pane.wait_for_row(1, question))
      return testing::AssertionFailure() << "no question " << question << "\n" << pane.screen();
    pane.keys(std::string(question).rfind("Use", 0) == 0 ||
                      std::string(question).rfind("Display", 0) == 0
                  ? "Y"
                  : "N");
  }
  return testing::AssertionSuccess();
}

// `n` cells of a pane's row from column `column` (1-based), whatever the
// number of bytes of the characters before them.
std::string cells(const std::string& row, int column, int n) {
  std::size_t start = 0;
  auto next = [&](std::size_t at) {
    ++at;
    while (at < row.size() && (static_cast<unsigned char>(row[at]) & 0xC0) == 0x80) ++at;
    return at;
  };
  for (int c = 1; c < column && start < row.size(); ++c) start = next(start);
  std::size_t end = start;
  for (int c = 0; c < n && end < row.size(); ++c) end = next(end);
  return row.substr(start, end - start);
}

std::string centred_prompt(int width) {
  return std::string((width - 26) / 2, ' ') + "Press any key to continue.";
}

// After the picture: the key closes it, the design's screen comes back
// with the next question and no cursor, and the pass ends normally.
void expect_picture_closes(const Pane& pane) {
  pane.keys("Space");
  ASSERT_TRUE(pane.wait_for_row(1, "Print circuit on Epson or HP compatible printer? (Y/N)"))
      << pane.screen();
  EXPECT_NE(pane.screen().find("Input Parameters"), std::string::npos) << pane.screen();
  EXPECT_EQ(pane.screen().find("Press any key to continue."), std::string::npos) << pane.screen();
  EXPECT_EQ(pane.display("#{cursor_flag}"), "0");
  for (const char* question : {"Print circuit on Epson or HP compatible printer? (Y/N)",
                               "Print part list? (Y/N)", "Do another circuit? (Y/N)"}) {
    ASSERT_TRUE(pane.wait_for_row(1, question)) << pane.screen();
    pane.keys("N");
  }
  ASSERT_TRUE(pane.wait_for("exit=0")) << pane.screen();
  expect_terminal_usable(pane);
}

// The text picture in a real terminal: the wires as line symbols, every
// value as text at its place, the prompt on the last row. The chip name's
// label (units 184, 268 of the upper 640 x 384 the layouts draw on) is at
// column 1 + 184 * 80 / 640 = 24 and row 1 + 268 * 24 / 384 = 17 of 80 x
// 24 cells; on 132 x 43 the view takes 132 x 40 cells from row 2 (cells
// twice as high as wide): column 1 + 184 * 132 / 640 = 38.95, row 2 + 268
// * 40 / 384 = 29.9.
TEST(Terminal, TextPictureShowsEveryValueAtTheTerminalsSize) {
  NEED_TMUX();
  struct Case {
    int width, height, chip_row, chip_column;
  };
  for (Case c : {Case{80, 25, 17, 24}, Case{132, 43, 29, 38}}) {
    WorkDir dir;
    Pane pane(dir, c.width, c.height);
    ASSERT_TRUE(pane.started());
    ASSERT_TRUE(at_schematic(pane, "--graphics text")) << c.width;
    ASSERT_TRUE(pane.wait_for_row(c.height, centred_prompt(c.width))) << pane.screen();
    const std::string picture = pane.screen();
    for (const char* text :
         {"U1", "VR6610T-5", "L1", "270u", "Vout", "5.00 V", "1.00 A", "Cout", "330u", "Vin",
          "> 7.00", "< 20.0", "Cin", "47.0u", "D1", "Output", "Feedback", "Ground", "ON/OFF"})
      EXPECT_NE(picture.find(text), std::string::npos) << text << "\n" << picture;
    EXPECT_EQ(cells(pane.row(c.chip_row), c.chip_column, 9), "VR6610T-5") << picture;
    // Wires as light lines, no braille dots.
    for (const char* symbol : {"─", "│", "┌", "┘"})
      EXPECT_NE(picture.find(symbol), std::string::npos) << symbol << "\n" << picture;
    EXPECT_EQ(picture.find("\u2800"), std::string::npos);
    expect_picture_closes(pane);
  }
}

// Ctrl-C, Ctrl-\\ or a SIGTERM while the text picture has the terminal: the
// shell gets its own screen back with the cursor shown and keypad mode off.
TEST(Terminal, SignalsDuringTheTextPictureGiveTheTerminalBack) {
  NEED_TMUX();
  struct Case {
    const char* key;  // typed, or nullptr for a SIGTERM from outside
    int status;       // 0: the shell drops the rest of the line (Ctrl-C)
  } cases[] = {{"C-c", 0}, {"C-\\\\", 131}, {nullptr, 143}};
  for (const Case& c : cases) {
    WorkDir dir;
    Pane pane(dir, 80, 25);
    ASSERT_TRUE(pane.started());
    ASSERT_TRUE(at_schematic(pane, "--graphics text"));
    ASSERT_TRUE(pane.wait_for_row(25, centred_prompt(80))) << pane.screen();
    ASSERT_EQ(pane.display("#{cursor_flag}"), "0");
    if (c.key) {
      pane.keys(c.key);
    } else {
      const std::string shell = pane.display("#{pane_pid}");
      ASSERT_EQ(std::system(("pkill -TERM -P " + shell).c_str()), 0);
    }
    ASSERT_TRUE(c.status ? pane.wait_for("exit=" + std::to_string(c.status))
                         : pane.wait_for_gone("Press any key") && pane.wait_for("av$"))
        << pane.screen();
    EXPECT_EQ(pane.display("#{cursor_flag}"), "1") << c.status;
    EXPECT_EQ(pane.display("#{alternate_on}"), "0") << c.status;
    EXPECT_EQ(pane.display("#{keypad_cursor_flag}"), "0") << c.status;
    expect_terminal_usable(pane);
  }
}

// Without a mode, inside tmux (whose passthrough is off unless asked for)
// the terminal's graphics cannot reach a terminal outside: the text
// picture. It is drawn afresh at the terminal's new size.
TEST(Terminal, AutomaticPictureInsideTmuxIsTextAndFollowsAResize) {
  NEED_TMUX();
  WorkDir dir;
  Pane pane(dir, 80, 25);
  ASSERT_TRUE(pane.started());
  ASSERT_TRUE(at_schematic(pane, ""));
  ASSERT_TRUE(pane.wait_for_row(25, centred_prompt(80))) << pane.screen();
  EXPECT_EQ(cells(pane.row(17), 24, 9), "VR6610T-5") << pane.screen();
  pane.tmux("resize-window -t t -x 132 -y 43");
  ASSERT_TRUE(pane.wait_for_row(43, centred_prompt(132))) << pane.screen();
  EXPECT_EQ(cells(pane.row(29), 38, 9), "VR6610T-5") << pane.screen();
  pane.tmux("resize-window -t t -x 80 -y 25");
  ASSERT_TRUE(pane.wait_for_row(25, centred_prompt(80))) << pane.screen();
  expect_picture_closes(pane);
}

// A graphics mode given by name is sent as it is; this tmux passes none of
// them on, so only the prompt shows, and the key still closes the picture
// and leaves nothing behind.
TEST(Terminal, GraphicsGivenByNameCloseOnAKeyAndLeaveTheScreenClean) {
  NEED_TMUX();
  for (const char* mode : {"kitty", "iterm2", "sixel"}) {
    WorkDir dir;
    Pane pane(dir, 80, 25);
    ASSERT_TRUE(pane.started());
    ASSERT_TRUE(at_schematic(pane, std::string("--graphics ") + mode)) << mode;
    ASSERT_TRUE(pane.wait_for_row(25, centred_prompt(80))) << mode << pane.screen();
    expect_picture_closes(pane);
    // No piece of an image's data reached the screen as text.
    for (const char* fragment : {"a=T", "1337", "tmux;", "#0;2"})
      EXPECT_EQ(pane.screen().find(fragment), std::string::npos) << mode << pane.screen();
  }
}

// A terminal's answer that comes late (after the program stopped waiting
// for it) is no key: the picture stays until a key is pressed.
TEST(Terminal, ALateTerminalAnswerDoesNotCloseThePicture) {
  NEED_TMUX();
  WorkDir dir;
  Pane pane(dir, 80, 25);
  ASSERT_TRUE(pane.started());
  ASSERT_TRUE(at_schematic(pane, "--graphics kitty"));
  ASSERT_TRUE(pane.wait_for_row(25, centred_prompt(80))) << pane.screen();
  // The graphics protocol's OK, and device attributes longer than most.
  pane.tmux("send-keys -t t -H 1b 5f 47 69 3d 33 31 3b 4f 4b 1b 5c");
  pane.tmux(
      "send-keys -t t -H 1b 5b 3f 36 33 3b 31 3b 32 3b 34 3b 36 3b 39 3b 31 35 3b 31 36 3b "
      "31 37 3b 31 38 3b 32 31 3b 32 32 63");
  std::this_thread::sleep_for(std::chrono::milliseconds(400));
  EXPECT_EQ(pane.row(25), centred_prompt(80)) << pane.screen();
  expect_picture_closes(pane);
}

}  // namespace
}  // namespace av::test
