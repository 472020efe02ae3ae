// Which graphics a terminal gets, from recorded answers and identities.
#include "display/terminal_graphics.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "display/built_module.h"

namespace av::test {
namespace {

TEST(TerminalAnswers, AreReadFromWhatTheTerminalSaid) {
  struct Case {
    const char* replies;
    bool complete, sixel, kitty;
    int cell_width, cell_height;
  };
  const Case cases[] = {
      // xterm -ti vt340: no kitty answer, the text area (480 x 800 for 80 x
      // 24 cells: 10 x 20), then the attributes with 4.
      {"\x1b[4;480;800t\x1b[?63;1;2;4;6;9;15;22c", true, true, false, 10, 20},
      // kitty: OK to the query, the cell size itself.
      {"\x1b_Gi=31;OK\x1b\\\x1b[6;18;9t\x1b[4;432;720t\x1b[?62;c", true, false, true, 9, 18},
      // A terminal that knows the query but not the format.
      {"\x1b_Gi=31;EINVAL:unknown format\x1b\\\x1b[?62;4c", true, true, false, 0, 0},
      // The attributes' first number is the terminal's class, not an
      // attribute: 4 there is no sixel.
      {"\x1b[?4;6c", true, false, false, 0, 0},
      {"\x1b[?62;44c", true, false, false, 0, 0},
      {"\x1b[?6c", true, false, false, 0, 0},    // the Linux console
      {"\x1b[?1;2c", true, false, false, 0, 0},  // tmux, screen
      // Silence, or an answer cut short: not complete.
      {"", false, false, false, 0, 0},
      {"\x1b_Gi=31;OK\x1b\\\x1b[?62;4", false, false, true, 0, 0},
      {"garbage c", false, false, false, 0, 0},
      // Numbers no terminal has: a cell size beyond any int, cells of 400 x
      // 760 pixels, a text area of a million pixels; each is no size told.
      {"\x1b[6;99999999999999999999;9t\x1b[?62;c", true, false, false, 0, 0},
      {"\x1b[6;760;400t\x1b[?62;c", true, false, false, 0, 0},
      {"\x1b[4;99999;99999t\x1b[?62;c", true, false, false, 0, 0},
  };
  for (const Case& c : cases) {
    const TerminalAnswers a = parse_answers(c.replies, 80, 24);
    const std::string name = std::string(c.replies).substr(0, 20);
    EXPECT_EQ(answers_complete(c.replies), c.complete) << name;
    EXPECT_EQ(a.answered, c.complete) << name;
    EXPECT_EQ(a.sixel, c.sixel) << name;
    EXPECT_EQ(a.kitty, c.kitty) << name;
    EXPECT_EQ(a.cell_width, c.cell_width) << name;
    EXPECT_EQ(a.cell_height, c.cell_height) << name;
  }
}

TEST(TerminalMultiplexer, TmuxIsAskedScreenIsKnownByItsVariables) {
  std::map<std::string, std::string> tmux_says;
  std::vector<std::string> asked;
  auto ask = [&](const std::string& format) {
    asked.push_back(format);
    return tmux_says[format];
  };
  // Inside tmux with passthrough off: nothing more is asked.
  tmux_says = {{"#{allow-passthrough}", "0"}};
  Multiplexer m = find_multiplexer({"TERM=tmux-256color", "TMUX=/tmp/tmux-0/default,7,0"}, ask);
  EXPECT_EQ(m.kind, Multiplexer::Kind::Tmux);
  EXPECT_FALSE(m.passthrough);
  EXPECT_EQ(asked, std::vector<std::string>{"#{allow-passthrough}"});
  // On (1) or all: the terminal outside is told by tmux's client type; the
  // multiplexer's own variables are left out.
  for (const char* allowed : {"1", "all"}) {
    tmux_says = {{"#{allow-passthrough}", allowed}, {"#{client_termname}", "xterm-kitty"}};
    m = find_multiplexer({"TERM=screen-256color", "TMUX=/tmp/t,1,0", "TERM_PROGRAM=tmux",
                          "TERM_PROGRAM_VERSION=3.3a", "LC_TERMINAL=iTerm2", "HOME=/root"},
                         ask);
    EXPECT_TRUE(m.passthrough) << allowed;
    EXPECT_EQ(m.outside,
              (std::vector<std::string>{"LC_TERMINAL=iTerm2", "HOME=/root", "TERM=xterm-kitty"}))
        << allowed;
  }
  // No tmux answers at all (no tmux on the PATH).
  tmux_says.clear();
  EXPECT_FALSE(find_multiplexer({"TMUX=/tmp/t,1,0"}, ask).passthrough);
  // GNU screen, by its session variable or its terminal type; no tmux.
  asked.clear();
  EXPECT_EQ(find_multiplexer({"TERM=xterm", "STY=1234.pts-0.host"}, ask).kind,
            Multiplexer::Kind::Screen);
  EXPECT_EQ(find_multiplexer({"TERM=screen.xterm-256color"}, ask).kind, Multiplexer::Kind::Screen);
  EXPECT_EQ(find_multiplexer({"TERM=xterm-256color"}, ask).kind, Multiplexer::Kind::None);
  EXPECT_TRUE(asked.empty());
}

// The whole choice from recorded terminals: the environment each gives,
// what it answers to the queries, and for tmux what tmux says.
TEST(TerminalGraphicsChoice, EachTerminalGetsItsBestProtocol) {
  struct Case {
    const char* name;
    std::vector<std::string> environment;
    const char* replies;
    std::map<std::string, std::string> tmux;
    TerminalGraphics expected;
  };
  const TerminalGraphics symbols{};
  const Case cases[] = {
      {"xterm with sixel",
       {"TERM=xterm-256color"},
       "\x1b[?63;1;2;4;6;9;15;22c",
       {},
       {TerminalImage::Sixel, false}},
      {"xterm without sixel", {"TERM=xterm-256color"}, "\x1b[?63;1;2;6;9;15;22c", {}, symbols},
      {"kitty",
       {"TERM=xterm-kitty", "KITTY_WINDOW_ID=1"},
       "\x1b_Gi=31;OK\x1b\\\x1b[?62;c",
       {},
       {TerminalImage::Kitty, false}},
      {"kitty over ssh, the answer too late",
       {"TERM=xterm-kitty"},
       "",
       {},
       {TerminalImage::Kitty, false}},
      {"WezTerm",
       {"TERM=xterm-256color", "TERM_PROGRAM=WezTerm"},
       "\x1b_Gi=31;OK\x1b\\\x1b[?65;4;6;18;22c",
       {},
       {TerminalImage::Kitty, false}},
      {"foot", {"TERM=foot"}, "\x1b[?62;4;22c", {}, {TerminalImage::Sixel, false}},
      {"iTerm2",
       {"TERM=xterm-256color", "TERM_PROGRAM=iTerm.app"},
       "\x1b[?62;4c",
       {},
       {TerminalImage::Iterm2, false}},
      {"a terminal unknown to the database answering the kitty query",
       {"TERM=xterm-ghostty"},
       "\x1b_Gi=31;OK\x1b\\\x1b[?62;22c",
       {},
       {TerminalImage::Kitty, false}},
      {"tmux, passthrough off",
       {"TERM=tmux-256color", "TMUX=/tmp/t,1,0", "LC_TERMINAL=iTerm2"},
       "\x1b[?1;2c",
       {{"#{allow-passthrough}", "0"}, {"#{client_termname}", "xterm-kitty"}},
       symbols},
      {"tmux, passthrough on, in kitty",
       {"TERM=tmux-256color", "TMUX=/tmp/t,1,0"},
       "\x1b[?1;2c",
       {{"#{allow-passthrough}", "1"}, {"#{client_termname}", "xterm-kitty"}},
       {TerminalImage::Kitty, true}},
      {"tmux, passthrough on, in foot",
       {"TERM=tmux-256color", "TMUX=/tmp/t,1,0"},
       "\x1b[?1;2c",
       {{"#{allow-passthrough}", "1"}, {"#{client_termname}", "foot"}},
       {TerminalImage::Sixel, true}},
      {"tmux, passthrough on, in a plain xterm",
       {"TERM=tmux-256color", "TMUX=/tmp/t,1,0"},
       "\x1b[?1;2c",
       {{"#{allow-passthrough}", "1"}, {"#{client_termname}", "xterm-256color"}},
       symbols},
      {"tmux that draws sixel itself",
       {"TERM=tmux-256color", "TMUX=/tmp/t,1,0"},
       "\x1b[?1;2;4c",
       {{"#{allow-passthrough}", "0"}},
       {TerminalImage::Sixel, false}},
      {"screen, started from iTerm2",
       {"TERM=screen", "STY=1.pts-0.h", "TERM_PROGRAM=iTerm.app"},
       "\x1b[?1;2c",
       {},
       symbols},
      {"the Linux console", {"TERM=linux"}, "\x1b[?6c", {}, symbols},
      {"a terminal that never answers", {"TERM=xterm-256color"}, "", {}, symbols},
  };
  for (const Case& c : cases) {
    const TerminalAnswers answers = parse_answers(c.replies, 80, 24);
    std::map<std::string, std::string> tmux = c.tmux;
    const Multiplexer multiplexer =
        find_multiplexer(c.environment, [&](const std::string& f) { return tmux[f]; });
    const TerminalGraphics chosen = choose_terminal_graphics(
        built_module().known_protocols(c.environment), answers, multiplexer,
        multiplexer.passthrough ? built_module().known_protocols(multiplexer.outside)
                                : std::vector<TerminalImage>{});
    EXPECT_EQ(chosen, c.expected) << c.name;
  }
}

TEST(TmuxPassthrough, WrapsEachSequenceWithItsEscapesDoubled) {
  // Two kitty chunks and a sixel image: three wrapped sequences.
  const std::string kitty = "\x1b_Ga=T,m=1\x1b\\\x1b_Gm=0;AAAA\x1b\\";
  const std::string sixel = "\x1bPq#0;2;0;0;0~-\x1b\\";
  EXPECT_EQ(tmux_passthrough(kitty + sixel),
            "\x1bPtmux;\x1b\x1b_Ga=T,m=1\x1b\x1b\\\x1b\\"
            "\x1bPtmux;\x1b\x1b_Gm=0;AAAA\x1b\x1b\\\x1b\\"
            "\x1bPtmux;\x1b\x1bPq#0;2;0;0;0~-\x1b\x1b\\\x1b\\");
  // iTerm2's inline file ends with BEL.
  EXPECT_EQ(tmux_passthrough("\x1b]1337;File=inline=1:AAAA\a"),
            "\x1bPtmux;\x1b\x1b]1337;File=inline=1:AAAA\a\x1b\\");
  EXPECT_EQ(tmux_passthrough(""), "");
}

TEST(PictureArea, TheViewKeepsItsProportionsCentredInTheCells) {
  struct Case {
    int columns, rows, cell_width, cell_height;
    CellArea expected;
  };
  const Case cases[] = {
      // 800 x 480 pixels hold the 5 : 3 view exactly.
      {80, 24, 10, 20, {1, 1, 80, 24}},
      // 1320 x 840: as wide as the terminal, 1320 * 3 / 5 = 792 pixels or
      // 39.6 rows high, rounded to 40, centred in 42.
      {132, 42, 10, 20, {1, 2, 132, 40}},
      // 2000 x 480: as high as the terminal, 480 * 5 / 3 = 800 pixels or 80
      // columns wide, centred in 200.
      {200, 24, 10, 20, {61, 1, 80, 24}},
      // Square cells of 16 x 16: 80 columns need 80 * 16 * 3 / 5 / 16 = 48
      // rows; only 24 there: 40 columns.
      {80, 24, 16, 16, {21, 1, 40, 24}},
  };
  for (const Case& c : cases) {
    const CellArea a = picture_area(c.columns, c.rows, c.cell_width, c.cell_height);
    EXPECT_EQ(a.left, c.expected.left) << c.columns << "x" << c.rows;
    EXPECT_EQ(a.top, c.expected.top) << c.columns << "x" << c.rows;
    EXPECT_EQ(a.columns, c.expected.columns) << c.columns << "x" << c.rows;
    EXPECT_EQ(a.rows, c.expected.rows) << c.columns << "x" << c.rows;
  }
}

}  // namespace
}  // namespace av::test
