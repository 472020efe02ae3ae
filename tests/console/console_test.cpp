#include "console/console.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "support/fake_backend.h"
#include "support/scratch_dir.h"

namespace av {
namespace {

using test::colours_at;
using test::TestConsole;

// Colours of the colour scheme, as the table of screen elements gives them.
constexpr ColourPair kMessage{0, 7}, kStatus{14, 1}, kPressAnyKey{15, 4}, kTextBox{15, 4},
    kWholeScreen{15, 1};

std::string cells(const TextScreen& s, int row, int a, int b) {
  std::string out;
  for (int c = a; c <= b; ++c) out += static_cast<char>(s.at(c, row).ch);
  return out;
}

TEST(MessageLine, ShowMessageReplacesRowOneAndRemembersTheText) {
  TestConsole t;
  t.con.show_message("A much longer first message on the message line");
  t.con.show_message("Choose topology");
  EXPECT_EQ(t.con.screen.row_utf8(1), "Choose topology");
  EXPECT_EQ(t.con.last_message, "Choose topology");
  EXPECT_EQ(colours_at(t.con.screen, 1, 1), kMessage);
  EXPECT_EQ(colours_at(t.con.screen, 80, 1), kMessage);  // cleared to the end of the row
}

TEST(MessageLine, ShowStatusKeepsTheDesignNameColumns) {
  TestConsole t;
  t.con.screen.goto_xy(69, 25);
  t.con.screen.write("BUCK1");
  t.con.show_status("Minimum input voltage");
  EXPECT_EQ(t.con.screen.row_utf8(25), " Minimum input voltage" + std::string(46, ' ') + "BUCK1");
  EXPECT_EQ(colours_at(t.con.screen, 1, 25), kStatus);
  EXPECT_EQ(colours_at(t.con.screen, 68, 25), kStatus);
  EXPECT_NE(colours_at(t.con.screen, 69, 25), kStatus);

  // A text as long as a help text may be (80) stops at the last column
  // instead of scrolling the screen.
  t.con.show_message("top");
  t.con.show_status(std::string(80, 'h'));
  EXPECT_EQ(t.con.screen.row_utf8(1), "top");
  EXPECT_EQ(t.con.screen.row_utf8(25), " " + std::string(79, 'h'));
}

TEST(MessageLine, PressAnyKeyWaitsRingsAndLeavesLastMessage) {
  TestConsole t;
  t.con.show_message("Before");
  t.backend.type("x");
  t.con.press_any_key("Unable to access printer.");
  EXPECT_EQ(t.con.screen.row_utf8(1), "Unable to access printer.  Press any key to continue.");
  EXPECT_EQ(colours_at(t.con.screen, 1, 1), kPressAnyKey);
  EXPECT_EQ(t.con.last_message, "Before");
  EXPECT_EQ(t.backend.bells, 1);
  EXPECT_EQ(t.backend.reads, 1);
  EXPECT_TRUE(t.backend.keys.empty());
  // The notice was on the screen while the key was awaited.
  EXPECT_NE(t.backend.last_screen_text.find("Press any key to continue."), std::string::npos);
}

// No text runs on past the message line over the frame: a message is cut
// at the last column, a notice leaves room for its key prompt and marks the
// cut; what fits is shown as it is.
TEST(MessageLine, LongTextsStayOnTheirLine) {
  const std::string prompt = "  Press any key to continue.";
  const struct {
    std::string text;
    std::string row;
  } notices[] = {
      {std::string(52, 'n'), std::string(52, 'n') + prompt},
      {std::string(53, 'n'), std::string(49, 'n') + "..." + prompt},
      {std::string(5000, 'n'), std::string(49, 'n') + "..." + prompt},
  };
  for (const auto& c : notices) {
    TestConsole t;
    t.backend.type("x");
    t.con.press_any_key(c.text);
    EXPECT_EQ(t.con.screen.row_utf8(1), c.row) << c.text.size();
    EXPECT_EQ(t.con.screen.row_utf8(2), "") << c.text.size();
  }
  TestConsole t;
  t.con.show_message(std::string(200, 'm'));
  EXPECT_EQ(t.con.screen.row_utf8(1), std::string(80, 'm'));
  EXPECT_EQ(t.con.screen.row_utf8(2), "");
  EXPECT_EQ(t.con.last_message, std::string(200, 'm'));
}

TEST(Screen, ClearScreenUsesTheWholeScreenColours) {
  TestConsole t;
  t.con.screen.goto_xy(5, 10);
  t.con.screen.write("old text");
  t.con.show_message("old message");
  t.con.clear_screen();
  for (int r = 1; r <= 25; ++r) EXPECT_EQ(t.con.screen.row_utf8(r), "") << r;
  EXPECT_EQ(colours_at(t.con.screen, 40, 12), kWholeScreen);
  EXPECT_EQ(colours_at(t.con.screen, 40, 1), kMessage);
  EXPECT_EQ(colours_at(t.con.screen, 40, 25), kStatus);
  EXPECT_EQ(t.con.last_message, "");
}

TEST(Screen, BlankField) {
  TestConsole t;
  t.con.screen.goto_xy(1, 5);
  t.con.screen.write("0123456789");
  t.con.blank_field(3, 5, 4);
  t.con.blank_field(1, 5, 0);
  t.con.blank_field(2, 5, -3);
  EXPECT_EQ(t.con.screen.row_utf8(5), "01    6789");
}

TEST(Screen, DrawBoxFramesAndClearsTheRectangle) {
  TestConsole t;
  for (int r = 1; r <= 25; ++r) {
    t.con.screen.goto_xy(1, r);
    t.con.screen.write(std::string(80, 'x'));
  }
  t.con.use(Role::FilePick);
  t.con.draw_box(31, 6, 49, 9);
  const TextScreen& s = t.con.screen;
  EXPECT_EQ(cells(s, 6, 30, 50), "x\xC9" + std::string(17, '\xCD') + "\xBBx");
  EXPECT_EQ(cells(s, 7, 30, 50), "x\xBA" + std::string(17, ' ') + "\xBAx");
  EXPECT_EQ(cells(s, 8, 30, 50), "x\xBA" + std::string(17, ' ') + "\xBAx");
  EXPECT_EQ(cells(s, 9, 30, 50), "x\xC8" + std::string(17, '\xCD') + "\xBCx");
  EXPECT_EQ(cells(s, 5, 30, 50), std::string(21, 'x'));
  EXPECT_EQ(cells(s, 10, 30, 50), std::string(21, 'x'));
  EXPECT_EQ(colours_at(s, 40, 7), (ColourPair{15, 4}));
  EXPECT_EQ(s.window_x2(), 80);  // back on the whole screen
  EXPECT_EQ(s.window_y2(), 25);
}

TEST(Screen, BoxInTheBottomRightCornerDoesNotScroll) {
  TestConsole t;
  t.con.show_message("top");
  t.con.draw_box(70, 20, 80, 25);
  EXPECT_EQ(t.con.screen.row_utf8(1), "top");
  EXPECT_EQ(t.con.screen.at(80, 25).ch, 188);
}

TEST(TextBox, GeometryFollowsLineCountAndLongestLine) {
  struct Case {
    int rows, n, width;
    int left, right, top, bottom;
  };
  const Case cases[] = {
      {25, 3, 50, 14, 67, 19, 23},  // the three-line box
      {25, 5, 49, 14, 66, 17, 23}, {25, 6, 56, 11, 70, 16, 23},
      {43, 3, 50, 14, 67, 37, 41}, {25, 1, 0, 39, 42, 21, 23},
  };
  for (const auto& c : cases) {
    TestConsole t(c.rows);
    std::vector<std::string> lines;
    for (int i = 0; i < c.n; ++i) lines.push_back(std::string(i == 0 ? c.width : 3, 'a' + i));
    t.con.text_box(lines);
    const TextScreen& s = t.con.screen;
    SCOPED_TRACE(testing::Message() << c.rows << " rows, " << c.n << " lines of " << c.width);
    EXPECT_EQ(s.at(c.left, c.top).ch, 201);
    EXPECT_EQ(s.at(c.right, c.top).ch, 187);
    EXPECT_EQ(s.at(c.left, c.bottom).ch, 200);
    EXPECT_EQ(s.at(c.right, c.bottom).ch, 188);
    EXPECT_EQ(s.at(c.left + 1, c.top).ch, 205);
    EXPECT_EQ(s.at(c.left, c.top + 1).ch, 186);
    EXPECT_EQ(s.at(c.left - 1, c.top).ch, ' ');
    EXPECT_EQ(s.at(c.right + 1, c.bottom).ch, ' ');
    EXPECT_EQ(colours_at(s, c.left, c.top), kTextBox);
    EXPECT_EQ(colours_at(s, c.left + 1, c.top + 1), kTextBox);
    for (int i = 0; i < c.n; ++i) {
      EXPECT_EQ(s.at(c.left + 2, c.top + 1 + i).ch, i == 0 && c.width == 0 ? ' ' : 'a' + i);
      EXPECT_EQ(s.at(c.left + 1, c.top + 1 + i).ch, ' ');
    }
  }
}

TEST(TextBox, ThreeLinesOfFiftyShowTheirText) {
  TestConsole t;
  const std::string a(50, 'A'), b = "second line", c(50, 'C');
  t.con.text_box({a, b, c});
  EXPECT_EQ(t.con.screen.row_utf8(20), std::string(13, ' ') + "\u2551 " + a + " \u2551");
  EXPECT_EQ(t.con.screen.row_utf8(21),
            std::string(13, ' ') + "\u2551 " + b + std::string(39, ' ') + " \u2551");
}

TEST(TextBox, ALineWiderThanTheScreenIsCutInsideTheFrame) {
  TestConsole t;
  t.con.text_box({std::string(300, 'w'), "short"});
  const std::string row = t.con.screen.row_utf8(21);
  EXPECT_EQ(row, "\u2551 " + std::string(76, 'w') + " \u2551");
  EXPECT_EQ(t.con.screen.row_utf8(22).substr(0, 9), "\u2551 short");
}

TEST(Keys, EscapeAnsweredNoReturnsEscapeAndRestoresTheMessage) {
  TestConsole t;
  t.con.show_message("Create new or recall old design? (N/O)");
  t.backend.press({key::Esc, 'x', 'n'});
  EXPECT_EQ(t.con.get_key(), key::Esc);
  EXPECT_EQ(t.con.screen.row_utf8(1), "Create new or recall old design? (N/O)");
  EXPECT_EQ(t.con.last_message, "Create new or recall old design? (N/O)");
  // The exit question was on the screen while its answer was awaited.
  EXPECT_NE(t.backend.last_screen_text.find("Are you sure you want to exit? (Y/N)"),
            std::string::npos);
  EXPECT_EQ(t.backend.restores, 0);
}

TEST(Keys, EscapeAtAQuestionReturnsToTheSameQuestion) {
  TestConsole t;
  t.backend.press({key::Esc, 'N', 'y'});
  EXPECT_TRUE(t.con.ask_yes_no("Do another circuit?"));
  EXPECT_EQ(t.backend.reads, 3);
  EXPECT_EQ(t.con.screen.row_utf8(1), "Do another circuit? (Y/N)");
}

TEST(Keys, PlainAndExtendedKeys) {
  TestConsole t;
  t.backend.press({'a', key::F1, 0, 72, 0, 81});
  EXPECT_EQ(t.con.get_key(), 'a');
  EXPECT_EQ(t.con.get_key(), key::F1);
  EXPECT_EQ(t.con.get_key(), key::Up);    // 0 then scan code 72
  EXPECT_EQ(t.con.get_key(), key::PgDn);  // 0 then scan code 81
}

TEST(Keys, PendingBellRingsBeforeTheRead) {
  TestConsole t;
  t.backend.type("ab");
  t.con.screen.write("\x07");
  t.con.get_key();
  EXPECT_EQ(t.backend.bells, 1);
  t.con.get_key();
  EXPECT_EQ(t.backend.bells, 1);
}

// What `action` ended the program with; code -1 when it returned instead.
template <class Action>
QuitProgram quit_of(Action&& action) {
  try {
    action();
  } catch (const QuitProgram& quit) {
    return quit;
  }
  return {-1, "returned without quitting"};
}

TEST(Quitting, EscapeAnsweredYesEndsTheProgramWithCodeZero) {
  TestConsole t;
  t.backend.press({key::Esc, 'y'});
  EXPECT_EQ(quit_of([&] { t.con.get_key(); }).code, 0);
  EXPECT_EQ(t.backend.restores, 1);
}

TEST(Quitting, InputThatRunsOutEndsTheProgramWithCodeThree) {
  TestConsole t;
  EXPECT_EQ(quit_of([&] { t.con.get_key(); }).code, 3);
  TestConsole u;
  u.backend.press({0});  // an extended key whose scan code never comes
  EXPECT_EQ(quit_of([&] { u.con.get_key(); }).code, 3);
}

TEST(Quitting, QuitRestoresTheTerminalAndCarriesItsMessage) {
  TestConsole t;
  const QuitProgram quit = quit_of([&] { t.con.quit(0, "Illegal parameter in file: Vq"); });
  EXPECT_EQ(quit.code, 0);
  EXPECT_EQ(quit.message, "Illegal parameter in file: Vq");
  EXPECT_EQ(t.backend.restores, 1);
}

TEST(Questions, YesNoTakesOnlyYOrNInEitherCase) {
  struct Case {
    const char* keys;
    bool answer;
    int reads;
  };
  const Case cases[] = {
      {"y", true, 1},  {"Y", true, 1},       {"n", false, 1},
      {"N", false, 1}, {"xq1\rN", false, 5}, {" Y", true, 2},
  };
  for (const auto& c : cases) {
    TestConsole t;
    t.backend.type(c.keys);
    t.backend.press({key::Enter, key::Down});
    EXPECT_EQ(t.con.ask_yes_no("Perform thermal check?"), c.answer) << c.keys;
    EXPECT_EQ(t.backend.reads, c.reads) << c.keys;
    EXPECT_EQ(t.con.last_message, "Perform thermal check? (Y/N)");
  }
}

TEST(Questions, ChoiceAcceptsItsLettersInEitherCase) {
  struct Case {
    const char* letters;
    const char* keys;
    char answer;
  };
  const Case cases[] = {
      {"EL", "e", 'E'},    {"EL", "E", 'E'},    {"EL", "l", 'L'},   {"EL", "L", 'L'},
      {"EL", "xh1L", 'L'}, {"123", "a03", '3'}, {"NMTK", "t", 'T'},
  };
  for (const auto& c : cases) {
    TestConsole t;
    t.backend.type(c.keys);
    EXPECT_EQ(t.con.ask_choice("Epson or HP Laser printer?", c.letters), c.answer) << c.keys;
    EXPECT_TRUE(t.backend.keys.empty()) << c.keys;
  }
  TestConsole t;
  t.backend.type("l");
  t.con.ask_choice("Epson or HP Laser printer?", "EL");
  EXPECT_EQ(t.con.screen.row_utf8(1), "Epson or HP Laser printer?(E/L)");
  TestConsole u;
  u.backend.type("k");
  u.con.ask_choice("Package? ", "NMTK");
  EXPECT_EQ(u.con.screen.row_utf8(1), "Package? (N/M/T/K)");
}

TEST(Entry, ReadTextTakesLettersDigitsColonAndBackslash) {
  struct Case {
    std::string keys;
    std::string text;
  };
  const Case cases[] = {
      {"BUCK1\r", "BUCK1"},       {"my.design\r", "mydesign"},  // no '.'
      {"a:\\b-c d\r", "a:\\bcd"}, {"ab\b\bx\r", "x"},          {"\b\b\r", ""}, {"\r", ""},
  };
  for (const auto& c : cases) {
    TestConsole t;
    t.backend.type(c.keys);
    EXPECT_EQ(t.con.read_text("Enter file name: "), c.text) << c.keys;
    EXPECT_EQ(t.con.last_message, "Enter file name: " + c.text);
  }
}

// A name stops at its limit: further letters ring the bell and are not
// taken; deleting makes room again.
TEST(Entry, ReadTextStopsAtItsLimitWithABell) {
  TestConsole t;
  t.backend.type("ABCDEFG\bXY\r");
  EXPECT_EQ(t.con.read_text("Name: ", 5), "ABCDX");
  EXPECT_EQ(t.backend.bells, 3);  // F, G and Y
  EXPECT_EQ(t.con.last_message, "Name: ABCDX");
}

TEST(Entry, ReadTextShowsWhatIsTyped) {
  TestConsole t;
  t.backend.type("AB\r");
  t.con.read_text("Name: ");
  // The screen as it was when Enter was read.
  EXPECT_EQ(t.backend.last_screen_text.substr(0, t.backend.last_screen_text.find('\n')),
            "Name: AB");
}

TEST(Entry, ReadNumberAndReadPlainNumberKeySequences) {
  // read_number takes an engineering prefix and the letters of a unit after
  // it; read_plain_number only digits, one point, a leading minus and
  // Backspace. Both end with an empty message line. A letter that cannot
  // stand in the number rings the bell.
  struct Case {
    bool plain;
    std::string keys;
    double value;
    int bells;
  };
  const Case cases[] = {
      {false, "4.7u\r", 4.7e-6, 0},
      {false, "10M\r", 1e7, 0},
      {false, "10m\r", 0.01, 0},
      {false, "2.2kOhm\r", 2200, 0},
      {false, "-5\r", -5, 0},
      {false, "1.5.2\r", 1.52, 0},
      {false, "\r", 0, 0},
      {false, "\b\r", 0, 0},
      {false, "12\b3\r", 13, 0},
      {false, "4.7u\b\b\b\b5\r", 5, 0},
      {false, "1.\b.5\r", 1.5, 0},
      {false, "10kHz\b\b\b\r", 10, 0},
      {false, "10kHz\b\b7\r", 1e4, 0},
      {false, "10k\b7\r", 107, 0},
      {false, "-\b-3\r", -3, 0},
      {false, "x5\r", 5, 1},
      {false, "5-\r", 5, 0},
      {false, "5x\r", 5, 1},
      {false, "5k5.\r", 5000, 0},
      {false, "4.7uF\r", 4.7e-6, 0},
      {false, "100kHz\r", 1e5, 0},
      {false, "47n\r", 4.7e-8, 0},
      {false, "3-3\r", 33, 0},
      {false, "22P\r", 22e-12, 0},
      {false, ".\b\r", 0, 0},
      {true, "4.7u\r", 4.7, 1},
      {true, "12k\r", 12, 1},
      {true, "-1.5\r", -1.5, 0},
      {true, "1.5.2\r", 1.52, 0},
      {true, "\r", 0, 0},
      {true, "2\b\b-7\r", -7, 0},
      {true, "9m9\r", 99, 1},
  };
  for (const auto& c : cases) {
    TestConsole t;
    t.backend.type(c.keys);
    const double value =
        c.plain ? t.con.read_plain_number("Number of outputs: ") : t.con.read_number("Cout = ");
    SCOPED_TRACE(testing::Message() << (c.plain ? "plain " : "") << c.keys);
    EXPECT_DOUBLE_EQ(value, c.value);
    EXPECT_EQ(t.backend.bells, c.bells);
    EXPECT_TRUE(t.backend.keys.empty());
    EXPECT_EQ(t.con.screen.row_utf8(1), "");  // the entry ends with an empty message
  }
}

TEST(Entry, ReadNumberShowsPromptAndBuffer) {
  TestConsole t;
  t.backend.type("4.7u\r");
  t.con.read_number("Lvalue = ");
  EXPECT_EQ(t.backend.last_screen_text.substr(0, t.backend.last_screen_text.find('\n')),
            "Lvalue = 4.7u");
}

// Runs the body in a scratch directory of its own as the current directory.
class InTempDir : public testing::Test {
 protected:
  test::InScratchDir here_;
};

using Startup = InTempDir;

TEST_F(Startup, MarkerFileDisablesHighVoltage) {
  {
    TestConsole t;
    t.con.console_startup();
    EXPECT_TRUE(t.con.high_voltage_enabled);
    EXPECT_EQ(t.con.rows, 25);
  }
  std::ofstream("highvolt.doc") << "marker\r\n";
  {
    TestConsole t(50);
    t.con.high_voltage_enabled = true;
    t.con.console_startup();
    EXPECT_FALSE(t.con.high_voltage_enabled);
    EXPECT_EQ(t.con.rows, 50);
    EXPECT_EQ(t.con.screen.rows(), 50);
    EXPECT_FALSE(t.con.screen.cursor_visible());
  }
}

using PrinterReady = InTempDir;

TEST_F(PrinterReady, StartsTheJobWithOneEmptyLine) {
  test::FakeBackend backend;
  PrinterChannel printer("out.prn");
  Console con(backend, ColourTable::colour(), printer);
  con.show_message("Printing");
  ASSERT_TRUE(con.printer_ready());
  EXPECT_TRUE(printer.in_job());
  EXPECT_TRUE(printer.end_job());
  std::ifstream in("out.prn", std::ios::binary);
  std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  EXPECT_EQ(bytes, "\r\n");
  EXPECT_EQ(backend.reads, 0);
}

TEST_F(PrinterReady, UnreachablePrinterIsReported) {
  test::FakeBackend backend;
  PrinterChannel printer("no/such/dir/lpt1");
  Console con(backend, ColourTable::colour(), printer);
  con.show_message("Print schematic?");
  backend.type(" ");
  EXPECT_FALSE(con.printer_ready());
  EXPECT_FALSE(printer.in_job());
  EXPECT_EQ(con.screen.row_utf8(1), "Unable to access printer.  Press any key to continue.");
  EXPECT_EQ(backend.reads, 1);
  EXPECT_EQ(backend.bells, 1);
  EXPECT_EQ(con.last_message, "Print schematic?");
}

}  // namespace
}  // namespace av
