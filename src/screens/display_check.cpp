#include <cstdio>

#include "screens/screens.h"

namespace av {

namespace {

// The size found and the size needed, so the engineer knows how far to
// enlarge the window.
void say_size(int columns, int rows) {
  std::printf("This terminal is %d x %d; at least 80 x 25 is needed.\n", columns, rows);
}

}  // namespace

// The screens are laid out for 80 columns and at least 25 rows; a smaller
// terminal is told so on standard output before anything is drawn.
bool display_check(int columns, int rows) {
  if (columns < 80) {
    std::fputs("This program will not run with a 40 column display adapter.\n", stdout);
    std::fputs("Try again with an eighty column adapter.  Goodbye...\n", stdout);
    say_size(columns, rows);
    std::fflush(stdout);
    return false;
  }
  if (rows < 25) {
    std::fputs("This program will not run on a screen of fewer than 25 rows.\n", stdout);
    std::fputs("Try again with a taller window.  Goodbye...\n", stdout);
    say_size(columns, rows);
    std::fflush(stdout);
    return false;
  }
  return true;
}

}  // namespace av
