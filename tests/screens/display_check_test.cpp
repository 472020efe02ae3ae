#include <gtest/gtest.h>

#include <string>

#include "screens/screens.h"

namespace av::test {
namespace {

TEST(DisplayCheck, RefusesSmallTerminalsWithTheirMessageOnStandardOutput) {
  const std::string narrow =
      "This program will not run with a 40 column display adapter.\n"
      "Try again with an eighty column adapter.  Goodbye...\n";
  const std::string low =
      "This program will not run on a screen of fewer than 25 rows.\n"
      "Try again with a taller window.  Goodbye...\n";
  struct Case {
    int columns, rows;
    bool runs;
    std::string output;
  };
  const Case cases[] =
      {
          {80, 25, true, ""},      {132, 60, true, ""},  {40, 25, false, narrow},
          {79, 50, false, narrow}, {80, 24, false, low}, {100, 1, false, low},
          {40, 10, false, narrow},  // too narrow is told first, and alone
      };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.columns) + " x " + std::to_string(c.rows));
    testing::internal::CaptureStdout();
    const bool runs = display_check(c.columns, c.rows);
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_EQ(runs, c.runs);
    EXPECT_EQ(out, c.output);
  }
}

}  // namespace
}  // namespace av::test
