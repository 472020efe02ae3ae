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
  // The size found and the size needed follow the refusal.
  auto size = [](int columns, int rows) {
    return "This terminal is " + std::to_string(columns) + " x " + std::to_string(rows) +
           "; at least 80 x 25 is needed.\n";
  };
  struct Case {
    int columns, rows;
    bool runs;
    std::string output;
  };
  const Case cases[] = {
      {80, 25, true, ""},
      {132, 60, true, ""},
      {40, 25, false, narrow + size(40, 25)},
      {79, 50, false, narrow + size(79, 50)},
      {80, 24, false, low + size(80, 24)},
      {100, 1, false, low + size(100, 1)},
      {40, 10, false, narrow + size(40, 10)},  // too narrow is told first, and alone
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
