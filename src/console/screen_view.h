#pragma once
// A screen laid out for more rows than the terminal now has (a window made
// smaller after the start, down to the 25 rows every screen needs) is shown
// without some of its rows. The rows left out first are those that repeat
// the row above them (the empty rows of the lists and the frame), from the
// bottom up, so that nothing written is lost while there are enough of
// them; then rows from the top of the screen's middle. The message line,
// the status line and the row of a visible cursor always show.
#include <vector>

#include "console/screen.h"

namespace av {

// The fewest rows every screen needs.
constexpr int kMinimumRows = 25;

// The screen rows (1-based, in order) shown on a terminal of `height` rows;
// all of them when it has as many as the screen. `cursor_row` is the row of
// the visible cursor, 0 when it is hidden.
std::vector<int> visible_rows(const TextScreen& screen, int height, int cursor_row);

}  // namespace av
