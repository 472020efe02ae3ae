// The rows of a screen laid out taller than the terminal it is shown on.
#include "console/screen_view.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace av {
namespace {

// A 30-row screen: the message line, a frame whose rows 3..29 are alike but
// for the texts written on rows `written`, and the status line.
TextScreen framed_screen(const std::vector<int>& written) {
  TextScreen s(30);
  s.goto_xy(1, 1);
  s.write("message");
  for (int r = 2; r <= 29; ++r) {
    s.goto_xy(1, r);
    s.write(r == 2 ? "+-------+" : "|       |");
  }
  for (int r : written) {
    s.goto_xy(3, r);
    s.write("row " + std::to_string(r));
  }
  s.goto_xy(1, 30);
  s.write("status");
  return s;
}

std::vector<int> range(int from, int to) {
  std::vector<int> v;
  for (int r = from; r <= to; ++r) v.push_back(r);
  return v;
}

TEST(VisibleRows, RowsThatRepeatTheOneAboveGoFirstFromTheBottomUp) {
  struct Case {
    const char* what;
    std::vector<int> written;
    int height;
    int cursor;
    std::vector<int> shown;
  };
  // Rows 5..8 and 26..28 written: the five repeats just above row 26 are
  // left out, the lowest first, and nothing written is lost.
  std::vector<int> five_dropped = range(1, 20);
  for (int r : range(26, 30)) five_dropped.push_back(r);
  const Case cases[] = {
      {"as tall as the screen", {5}, 30, 0, range(1, 30)},
      {"taller than the screen", {5}, 40, 0, range(1, 30)},
      {"repeats of the empty rows go", {5, 6, 7, 8, 26, 27, 28}, 25, 0, five_dropped},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(visible_rows(framed_screen(c.written), c.height, c.cursor), c.shown);
  }
}

TEST(VisibleRows, WithTooFewRepeatsTheTopOfTheMiddleGoesButNeverTheCursorsRow) {
  // Every row from 3 to 29 written: no repeats; rows 2, 3, 5, 6 and 7 go,
  // the cursor's row 4 stays.
  const TextScreen s = framed_screen(range(3, 29));
  std::vector<int> shown = {1, 4};
  for (int r : range(8, 30)) shown.push_back(r);
  EXPECT_EQ(visible_rows(s, 25, 4), shown);
  // Without a cursor: rows 2..6.
  std::vector<int> plain = {1};
  for (int r : range(7, 30)) plain.push_back(r);
  EXPECT_EQ(visible_rows(s, 25, 0), plain);
}

}  // namespace
}  // namespace av
