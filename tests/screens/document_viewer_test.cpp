#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "screens/screen_console.h"
#include "screens/screens.h"
#include "support/scratch_dir.h"
#include "support/text_files.h"

namespace av::test {
namespace {

namespace fs = std::filesystem;

const std::string kKeyLine =
    "        Use the <Page Up> and <Page Down> keys to move.  <END> to exit";

// "Line 1" ... "Line n", each ended by `eol`.
std::string numbered_lines(int n, const std::string& eol) {
  std::string text;
  for (int i = 1; i <= n; ++i) text += "Line " + std::to_string(i) + eol;
  return text;
}

class Viewer : public ::testing::Test {
 protected:
  // Shows `contents` as doc.txt with the keys, END added; the screens as
  // each key was awaited.
  const std::vector<TextScreen>& view(const std::string& contents, std::vector<int> keys,
                                      int rows = 25) {
    spit("doc.txt", contents);
    tc_ = std::make_unique<ScreenConsole>(rows);
    for (int k : keys) tc_->backend.keys.push_back(k);
    tc_->backend.keys.push_back(key::End);
    view_document(tc_->con, "doc.txt", "doc.txt");
    return tc_->backend.shots;
  }
  InScratchDir dir_;
  std::unique_ptr<ScreenConsole> tc_;
};

TEST_F(Viewer, ShortDocumentShowsWholeWithTheRowsBelowEmpty) {
  for (std::string eol : {"\r\n", "\n"}) {
    SCOPED_TRACE(eol.size() == 2 ? "CR LF" : "LF");
    const auto& shots = view("first line" + eol + "second line" + eol + "third" + eol, {});
    ASSERT_EQ(shots.size(), 1u);
    const TextScreen& s = shots[0];
    EXPECT_EQ(row_text(s, 1), kKeyLine);
    EXPECT_EQ(s.at(1, 1).bg, LightGrey);  // message colours
    EXPECT_EQ(row_text(s, 2), "first line");
    EXPECT_EQ(row_text(s, 3), "second line");
    EXPECT_EQ(row_text(s, 4), "third");
    for (int r = 5; r <= 25; ++r) EXPECT_EQ(row_text(s, r), "") << "row " << r;
    EXPECT_EQ(s.at(1, 2).fg, White);  // help colours
    EXPECT_EQ(s.at(1, 2).bg, Blue);
    EXPECT_EQ(s.at(80, 25).bg, Blue);
  }
}

TEST_F(Viewer, PageUpAndUpAtTheFirstLineChangeNothing) {
  const auto& shots = view(numbered_lines(60, "\r\n"), {key::PgUp, key::Up, 'x'});
  ASSERT_EQ(shots.size(), 4u);
  EXPECT_EQ(row_text(shots[0], 2), "Line 1");
  for (int i = 1; i < 4; ++i) EXPECT_TRUE(same_cells(shots[0], shots[i])) << "after key " << i;
}

TEST_F(Viewer, DownMovesTheTextUpByExactlyOneLine) {
  const auto& shots = view(numbered_lines(60, "\r\n"), {key::Down});
  ASSERT_EQ(shots.size(), 2u);
  EXPECT_EQ(row_text(shots[0], 25), "Line 24");  // rows 2..25 hold lines 1..24
  for (int r = 2; r < 25; ++r) EXPECT_EQ(row_text(shots[1], r), row_text(shots[0], r + 1));
  EXPECT_EQ(row_text(shots[1], 25), "Line 25");
  EXPECT_EQ(row_text(shots[1], 1), kKeyLine);
}

TEST_F(Viewer, PageDownThenPageUpReturnsToTheSameFirstLine) {
  struct Case {
    int rows;
    std::string eol;
    std::string after_page_down;  // rows - 3 lines further on
  };
  const Case cases[] = {{25, "\r\n", "Line 23"}, {25, "\n", "Line 23"}, {30, "\r\n", "Line 28"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.rows);
    const auto& shots = view(numbered_lines(100, c.eol), {key::PgDn, key::PgUp}, c.rows);
    ASSERT_EQ(shots.size(), 3u);
    EXPECT_EQ(row_text(shots[1], 2), c.after_page_down);
    EXPECT_EQ(row_text(shots[2], 2), "Line 1");
    EXPECT_TRUE(same_cells(shots[0], shots[2]));
  }
}

// SPACE pages on as Page Down does; q and Q leave as END does (the END the
// test puts after the keys is never read).
TEST_F(Viewer, SpacePagesOnAndQLeaves) {
  for (int quit : {'q', 'Q'}) {
    const auto& shots = view(numbered_lines(100, "\n"), {key::Space, key::PgDn, quit});
    ASSERT_EQ(shots.size(), 3u);
    EXPECT_EQ(row_text(shots[1], 2), "Line 23");
    EXPECT_EQ(row_text(shots[2], 2), "Line 45");
    EXPECT_EQ(tc_->backend.keys.size(), 1u) << "the viewer went on after q";
  }
}

TEST_F(Viewer, UpStepsBackOneLineInLfAndCrLfFilesAlike) {
  for (std::string eol : {"\r\n", "\n"}) {
    SCOPED_TRACE(eol.size());
    const auto& shots = view(numbered_lines(100, eol), {key::PgDn, key::PgDn, key::Up, key::PgUp});
    ASSERT_EQ(shots.size(), 5u);
    EXPECT_EQ(row_text(shots[2], 2), "Line 45");
    EXPECT_EQ(row_text(shots[3], 2), "Line 44");
    EXPECT_EQ(row_text(shots[4], 2), "Line 22");
  }
}

TEST_F(Viewer, NeverMovesBeforeTheFirstOrPastTheLastLine) {
  // 30 lines: the first PgDn shows lines 23..30 and blanks the rows below,
  // the next can go no further than the last line.
  const auto& shots = view(numbered_lines(30, "\r\n"),
                           {key::Down, key::PgDn, key::PgDn, key::Down, key::PgUp, key::PgUp});
  ASSERT_EQ(shots.size(), 7u);
  EXPECT_EQ(row_text(shots[1], 2), "Line 2");
  EXPECT_EQ(row_text(shots[2], 2), "Line 24");
  EXPECT_EQ(row_text(shots[2], 8), "Line 30");
  for (int r = 9; r <= 25; ++r) EXPECT_EQ(row_text(shots[2], r), "") << "row " << r;
  EXPECT_EQ(row_text(shots[3], 2), "Line 30");
  EXPECT_EQ(row_text(shots[3], 3), "");
  EXPECT_TRUE(same_cells(shots[3], shots[4]));
  EXPECT_EQ(row_text(shots[5], 2), "Line 8");
  EXPECT_EQ(row_text(shots[6], 2), "Line 1");
}

TEST_F(Viewer, LastLineWithoutLineBreakStillShows) {
  const auto& shots = view("alpha\r\nomega", {key::Down});
  EXPECT_EQ(row_text(shots[0], 2), "alpha");
  EXPECT_EQ(row_text(shots[0], 3), "omega");
  EXPECT_EQ(row_text(shots[1], 2), "omega");
}

TEST_F(Viewer, LongLinesContinueOnTheNextRowWithoutScrollingTheScreen) {
  const std::string eighty(80, 'a');
  std::string doc = eighty + "\r\n" + "next\r\n" + std::string(100, 'b') + "\r\n" + "after\r\n";
  for (int i = 0; i < 18; ++i) doc += "filler\r\n";
  doc += std::string(200, 'z') + "\r\n" + "hidden\r\n";
  const auto& shots = view(doc, {});
  const TextScreen& s = shots[0];
  EXPECT_EQ(row_text(s, 2), eighty);  // exactly 80 characters: no empty row after it
  EXPECT_EQ(row_text(s, 3), "next");
  EXPECT_EQ(row_text(s, 4), std::string(80, 'b'));
  EXPECT_EQ(row_text(s, 5), std::string(20, 'b'));
  EXPECT_EQ(row_text(s, 6), "after");
  EXPECT_EQ(row_text(s, 25), std::string(80, 'z'));  // cut at the bottom row
  EXPECT_EQ(row_text(s, 1), kKeyLine);
}

TEST_F(Viewer, TabsMoveToTheNextMultipleOfEightColumns) {
  const auto& shots = view("a\tb\r\n12345678\tc\r\n", {});
  EXPECT_EQ(row_text(shots[0], 2), "a       b");
  EXPECT_EQ(row_text(shots[0], 3), "12345678        c");
}

TEST_F(Viewer, CtrlZEndsTheText) {
  const auto& shots = view(
      "kept\r\n\x1a"
      "garbage\r\n",
      {});
  EXPECT_EQ(row_text(shots[0], 2), "kept");
  EXPECT_EQ(row_text(shots[0], 3), "");
}

TEST_F(Viewer, MissingFileIsNamedInQuotes) {
  ScreenConsole tc;
  tc.backend.type(" ");
  view_document(tc.con, "nowhere/none.lst", "NONE.LST");
  ASSERT_EQ(tc.backend.shots.size(), 1u);
  EXPECT_EQ(row_text(tc.backend.shots[0], 1),
            "\"NONE.LST\" file does not exist.  Press any key to continue.");
}

// What is no bounded regular file is refused at once, with what it is: a
// FIFO would wait for a writer for ever, /dev/zero would fill the memory.
TEST_F(Viewer, OnlyARegularFileOfBoundedSizeIsShown) {
  fs::create_directory("folder.doc");
  ASSERT_EQ(mkfifo("fifo.doc", 0600), 0);
  fs::create_symlink("/dev/zero", "zero.doc");
  { std::ofstream("huge.doc", std::ios::binary) << "x"; }
  fs::resize_file("huge.doc", kMaxTextFileBytes + 1);  // sparse: no disk used
  const std::pair<const char*, const char*> cases[] = {
      {"folder.doc", "\"folder.doc\" file is not a regular file."},
      {"fifo.doc", "\"fifo.doc\" file is not a regular file."},
      {"zero.doc", "\"zero.doc\" file is not a regular file."},
      {"huge.doc", "\"huge.doc\" file is too large to show (over 16 MB)."},
  };
  for (const auto& [name, message] : cases) {
    ScreenConsole tc;
    tc.backend.type(" ");
    view_document(tc.con, name, name);
    ASSERT_EQ(tc.backend.shots.size(), 1u) << name;
    EXPECT_EQ(row_text(tc.backend.shots[0], 1),
              std::string(message) + "  Press any key to continue.");
  }
}

// ---- The readme -------------------------------------------------------------

TEST_F(Viewer, ReadmeIsFoundThroughTheDataPath) {
  ScreenConsole tc(25, DataPath({dir_.path(), fs::path(AV_SOURCE_DIR) / "data"}));
  tc.backend.press({key::End});
  show_readme(tc.con);
  ASSERT_EQ(tc.backend.shots.size(), 1u);
  EXPECT_EQ(row_text(tc.backend.shots[0], 1), kKeyLine);
  EXPECT_NE(row_text(tc.backend.shots[0], 2).find("AMPERVALE"), std::string::npos);
}

TEST_F(Viewer, MissingReadmeGivesTheMessage) {
  ScreenConsole tc(25, DataPath({dir_.path()}));
  tc.backend.type(" ");
  show_readme(tc.con);
  EXPECT_EQ(row_text(tc.backend.shots.at(0), 1),
            "\"readme.doc\" file does not exist.  Press any key to continue.");
}

}  // namespace
}  // namespace av::test
