// Numbers and texts of any size, typed or from a design file, stay inside
// their field, their line and the frame.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "e2e/run_program.h"

namespace av::test {
namespace {

const std::string kDesign =
    "<Space> <Space> 3\n"
    "7<Enter> 20<Enter> 50<Enter> 0<Enter> 5<Enter> 1<Enter> <End>\n";

// Every screen row of the three-column screen keeps its frame: the border
// columns 1 and 80 of rows 2 to 24 hold frame characters and nothing else.
testing::AssertionResult framed(const std::string& screen) {
  for (int r = 2; r <= 24; ++r) {
    const std::string line = row(screen, r);
    const std::string left = columns(line, 1, 1), right = columns(line, 80, 80);
    const bool top = r == 2 || r == 24;
    if (left != (r == 2    ? "╔"
                 : r == 24 ? "╚"
                           : "║") ||
        right != (r == 2    ? "╗"
                  : r == 24 ? "╝"
                            : "║") ||
        (top && columns(line, 2, 2) != "═"))
      return testing::AssertionFailure() << "row " << r << " |" << line << "|\n" << screen;
  }
  return testing::AssertionSuccess();
}

TEST(LongTextsProgram, FourHundredNinesAreRefusedAndTheFrameStays) {
  WorkDir dir;
  const std::string nines(400, '9');
  const RunResult r = run_program(dir.path, "<Space> <Space> 3\n" + nines + "<Enter> x 7<Enter>" +
                                                " 20<Enter> 50<Enter> 0<Enter> 5<Enter> 1<Enter>"
                                                " <End> Y N N N N N N N N\n");
  ASSERT_EQ(r.exit_code, 0) << r.err;
  EXPECT_EQ(notices(r).at(0), "This number is too large.  Press any key to continue.");
  // Typed, refused and drawn again: the frame stays whole on every screen.
  for (const std::string& s : r.screens) {
    if (s.find("Input Parameters") == std::string::npos) continue;
    ASSERT_TRUE(framed(s));
  }
  const std::string review = screen_asking(r, "Change any component values? (Y/N)");
  ASSERT_FALSE(review.empty());
  EXPECT_EQ(column_items(review, 2, 27).front(), "  Vinmin =    7.00 V");
}

TEST(LongTextsProgram, DesignFileWithHugeNumbersAndEndlessLines) {
  WorkDir dir;
  const RunResult saved = run_program(dir.path, kDesign + "Y N N N Y good<Enter> N N N N\n");
  ASSERT_EQ(saved.exit_code, 3) << saved.err;  // ends at the "View part list?" box's keys
  std::vector<std::string> lines;
  {
    const std::string text = slurp(dir.path / "good.SAV");
    for (std::size_t at = 0; at < text.size();) {
      const std::size_t end = text.find("\r\n", at);
      lines.push_back(text.substr(at, end - at));
      at = end + 2;
    }
  }
  ASSERT_EQ(lines.at(1), "Vinmin");
  const struct {
    const char* what;
    int line;
    std::string text;
    const char* shown;  // on the screen after the recall
  } cases[] = {
      {"1e999 as Vinmin", 3, " 1.0E+999", "  Vinmin = 1.8E+308 V"},
      {"a help text of 5000 characters", 7, std::string(5000, 'H'), "  Vinmin =    7.00 V"},
      {"a unit of 5000 characters", 4, std::string(5000, 'U'), "  Vinmin =    7.00 UUUUUUU"},
  };
  for (const auto& c : cases) {
    WorkDir one;
    std::vector<std::string> changed = lines;
    changed[c.line] = c.text;
    std::string text;
    for (const std::string& l : changed) text += l + "\r\n";
    spit(one.path / "odd.SAV", text);
    const RunResult r = run_program(one.path, "<Space> <Space> O <Enter> N N N N N N N N N\n");
    ASSERT_EQ(r.exit_code, 0) << c.what << r.err;
    const std::string review = screen_asking(r, "Change this design? (Y/N)");
    ASSERT_FALSE(review.empty()) << c.what;
    EXPECT_TRUE(framed(review)) << c.what;
    EXPECT_EQ(columns(row(review, 5), 2, 27), c.shown) << c.what;
  }
}

}  // namespace
}  // namespace av::test
