#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "screens/logo.h"
#include "screens/screen_console.h"
#include "screens/screens.h"
#include "support/scratch_dir.h"
#include "support/text_files.h"

namespace av::test {
namespace {

namespace fs = std::filesystem;

// ---- The logo and its half-block rule ------------------------------------

TEST(HalfBlock, TwoPixelsGiveOneOfFourCharacters) {
  EXPECT_EQ(half_block(false, false), ' ');
  EXPECT_EQ(half_block(false, true), 220);
  EXPECT_EQ(half_block(true, false), 223);
  EXPECT_EQ(half_block(true, true), 219);
}

TEST(HalfBlock, RowTakesUpperPixelsFromFirstFiveBytesMostSignificantBitLeftmost) {
  // Upper row: pixels 0, 1 and 39; lower row: pixels 0, 2 and 39.
  LogoRow row{0xC0, 0x00, 0x00, 0x00, 0x01, 0xA0, 0x00, 0x00, 0x00, 0x01};
  std::string expected(40, ' ');
  expected[0] = static_cast<char>(219);
  expected[1] = static_cast<char>(223);
  expected[2] = static_cast<char>(220);
  expected[39] = static_cast<char>(219);
  EXPECT_EQ(logo_row_text(row), expected);
}

TEST(Logo, BytesArePackedFromTheArtRowByRow) {
  const LogoBitmap& logo = title_logo();
  // Text row 1: pixel row 0 is empty, pixel row 1 has ink at pixels 18..21
  // (bits 5..2 of the third byte).
  EXPECT_EQ(logo[0], (LogoRow{0, 0, 0, 0, 0, 0, 0, 0x3C, 0, 0}));
  // Text row 16: pixel row 30 is empty, pixel row 31 is the ground bar over
  // pixels 1..38.
  EXPECT_EQ(logo[15], (LogoRow{0, 0, 0, 0, 0, 0x7F, 0xFF, 0xFF, 0xFF, 0xFE}));
}

// ---- The title screen ----------------------------------------------------

struct TitleRun {
  explicit TitleRun(int rows = 25) : tc(rows) {}
  // Any key on the title screen, any key on the description screen.
  void run() {
    tc.backend.type("xx");
    title_screen(tc.con);
  }
  const TextScreen& title() const { return tc.backend.shots.at(0); }
  const TextScreen& description() const { return tc.backend.shots.at(1); }
  ScreenConsole tc;
};

TEST(TitleScreen, LogoFillsTopLeftByTheHalfBlockRuleInLogoColours) {
  TitleRun t;
  t.run();
  const auto& art = logo_art();
  int kinds[4] = {0, 0, 0, 0};
  for (int row = 1; row <= 16; ++row) {
    for (int col = 1; col <= 40; ++col) {
      const bool upper = art[2 * (row - 1)][col - 1] == '#';
      const bool lower = art[2 * (row - 1) + 1][col - 1] == '#';
      const int expected = upper && lower ? 219 : upper ? 223 : lower ? 220 : ' ';
      ++kinds[(upper ? 2 : 0) + (lower ? 1 : 0)];
      const Cell& cell = t.title().at(col, row);
      ASSERT_EQ(cell.ch, expected) << "column " << col << ", row " << row;
      ASSERT_EQ(cell.fg, LightGrey);
      ASSERT_EQ(cell.bg, Blue);
    }
  }
  // The mark uses every kind of cell, so every branch of the rule is seen.
  for (int k : kinds) EXPECT_GT(k, 0);
}

TEST(TitleScreen, TextsStartAtTheirColumnsInWhiteOnBlack) {
  struct Case {
    int row, col;
    std::string text;
  };
  // Start columns 61 - (length - 1) div 2, worked out by hand.
  const Case cases[] = {
      {3, 50, "VELTRONA   SEMICONDUCTOR"},
      {5, 45, "Power Conversion Products Division"},
      {7, 57, "AMPERVALE"},
      {9, 56, "Version 3.01"},
      {11, 45, "An expert system for the automated"},
      {12, 53, "design of Kestrel"},
      {13, 51, "based DC/DC converters"},
      {21, 27, "PRESS ANY KEY TO CONTINUE"},
  };
  TitleRun t;
  t.run();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    const int n = static_cast<int>(c.text.size());
    EXPECT_EQ(text_at(t.title(), c.col, c.row, n), c.text);
    EXPECT_EQ(t.title().at(c.col - 1, c.row).ch, ' ');
    EXPECT_EQ(t.title().at(c.col + n, c.row).ch, ' ');
    EXPECT_EQ(t.title().at(c.col, c.row).fg, White);
    EXPECT_EQ(t.title().at(c.col, c.row).bg, Black);
  }
  // The rest of the screen is black.
  EXPECT_EQ(t.title().at(80, 25).bg, Black);
}

TEST(TitleScreen, PressAnyKeyLineFollowsTheScreenHeight) {
  TitleRun t(30);
  t.run();
  EXPECT_EQ(text_at(t.title(), 27, 26, 25), "PRESS ANY KEY TO CONTINUE");
  EXPECT_EQ(row_text(t.title(), 21), "");
}

TEST(TitleScreen, DescriptionScreenFollowsAnyKey) {
  TitleRun t;
  t.run();
  ASSERT_EQ(t.tc.backend.shots.size(), 2u);
  const TextScreen& d = t.description();
  EXPECT_EQ(text_at(d, 27, 25, 25), "PRESS ANY KEY TO CONTINUE");
  EXPECT_EQ(row_text(d, 1), "");
  std::string all;
  for (int r = 2; r < 25; ++r) all += row_text(d, r) + " ";
  for (const char* word : {"VR6605", "VR6610", "VR6630", "VR6650", "Kestrel", "80 columns",
                           "25 rows", "as is", "liability"})
    EXPECT_NE(all.find(word), std::string::npos) << word;
  // White on black, and the logo is gone.
  EXPECT_EQ(d.at(1, 2).fg, White);
  EXPECT_EQ(d.at(1, 2).bg, Black);
  EXPECT_EQ(d.at(40, 16).ch, ' ');
}

// ---- The high-voltage dialogue (Ctrl-H) ------------------------------------

class HighVoltage : public ::testing::Test {
 protected:
  void SetUp() override { spit("highvolt.doc", "marker\n"); }
  InScratchDir dir_;
  ScreenConsole tc_;
};

TEST_F(HighVoltage, AnsweredYesDeletesTheMarkerAndEnablesTheOption) {
  tc_.con.high_voltage_enabled = false;
  tc_.backend.press({key::Backspace, 'y', ' '});
  title_screen(tc_.con);

  EXPECT_FALSE(fs::exists("highvolt.doc"));
  EXPECT_TRUE(tc_.con.high_voltage_enabled);
  ASSERT_EQ(tc_.backend.shots.size(), 3u);
  const TextScreen& asked = tc_.backend.shots[1];
  EXPECT_EQ(row_text(asked, 1), "Enable high voltage mode? (Y/N)");
  // The text box: 6 lines, the longest 56 characters: frame from column 11,
  // row 16, lines from column 13 on rows 17 to 22.
  EXPECT_EQ(asked.at(11, 16).ch, 201);
  EXPECT_EQ(text_at(asked, 13, 17, 52), "<Ctrl>-H is used to enable the high voltage versions");
  EXPECT_EQ(text_at(asked, 13, 22, 50), "this screen again using this copy of the software.");
  // And on to the description screen.
  EXPECT_EQ(text_at(tc_.backend.shots[2], 27, 25, 25), "PRESS ANY KEY TO CONTINUE");
}

TEST_F(HighVoltage, AnsweredNoKeepsTheMarkerAndTheOptionOff) {
  tc_.con.high_voltage_enabled = false;
  tc_.backend.press({key::Backspace, 'n', ' '});
  title_screen(tc_.con);
  EXPECT_TRUE(fs::exists("highvolt.doc"));
  EXPECT_FALSE(tc_.con.high_voltage_enabled);
}

TEST_F(HighVoltage, NextStartReportsTheOptionAlreadyEnabled) {
  tc_.con.console_startup();
  ASSERT_FALSE(tc_.con.high_voltage_enabled);
  tc_.backend.press({key::Backspace, 'Y', ' '});
  title_screen(tc_.con);
  ASSERT_FALSE(fs::exists("highvolt.doc"));

  ScreenConsole next;
  next.con.console_startup();
  EXPECT_TRUE(next.con.high_voltage_enabled);
  next.backend.press({key::Backspace, ' ', ' '});
  title_screen(next.con);
  ASSERT_EQ(next.backend.shots.size(), 3u);
  const TextScreen& told = next.backend.shots[1];
  EXPECT_EQ(row_text(told, 1), "High voltage option already enabled.  Press any key to continue.");
  // No dialogue box anywhere.
  for (int r = 1; r <= 25; ++r)
    for (int c = 1; c <= 80; ++c) ASSERT_NE(told.at(c, r).ch, 201);
}

TEST_F(HighVoltage, OtherKeysOnTheTitleGoStraightToTheDescription) {
  tc_.con.high_voltage_enabled = false;
  tc_.backend.press({key::Enter, ' '});
  title_screen(tc_.con);
  EXPECT_EQ(tc_.backend.shots.size(), 2u);
  EXPECT_TRUE(fs::exists("highvolt.doc"));
  EXPECT_FALSE(tc_.con.high_voltage_enabled);
}

TEST_F(HighVoltage, MarkerAlreadyGoneStillEnablesTheOption) {
  fs::remove("highvolt.doc");
  tc_.con.high_voltage_enabled = false;
  tc_.backend.press({key::Backspace, 'Y', ' '});
  title_screen(tc_.con);
  EXPECT_TRUE(tc_.con.high_voltage_enabled);
  EXPECT_EQ(tc_.backend.shots.size(), 3u);  // no error message in between
}

TEST_F(HighVoltage, FailedDeleteSaysSoAndGoesOnWithTheOptionOff) {
  // A non-empty directory of that name cannot be unlinked, even by root.
  fs::remove("highvolt.doc");
  fs::create_directory("highvolt.doc");
  spit("highvolt.doc/keep", "x");
  tc_.con.high_voltage_enabled = false;
  tc_.backend.press({key::Backspace, 'Y', ' ', ' '});
  title_screen(tc_.con);

  EXPECT_FALSE(tc_.con.high_voltage_enabled);
  EXPECT_TRUE(fs::is_directory("highvolt.doc"));
  ASSERT_EQ(tc_.backend.shots.size(), 4u);
  const std::string told = row_text(tc_.backend.shots[2], 1);
  EXPECT_EQ(told.rfind("Could not delete highvolt.doc: ", 0), 0u) << told;
  EXPECT_GT(told.size(),
            std::string("Could not delete highvolt.doc:   Press any key to continue.").size());
  EXPECT_EQ(told.substr(told.size() - 28), "  Press any key to continue.");
  EXPECT_EQ(text_at(tc_.backend.shots[3], 27, 25, 25), "PRESS ANY KEY TO CONTINUE");
}

}  // namespace
}  // namespace av::test
