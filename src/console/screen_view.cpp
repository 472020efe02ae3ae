#include "console/screen_view.h"

#include <algorithm>

namespace av {

namespace {

bool repeats_row_above(const TextScreen& screen, int row) {
  for (int c = 1; c <= screen.columns(); ++c)
    if (!(screen.at(c, row) == screen.at(c, row - 1))) return false;
  return true;
}

}  // namespace

std::vector<int> visible_rows(const TextScreen& screen, int height, int cursor_row) {
  const int rows = screen.rows();
  int drop = rows - std::max(height, 2);
  std::vector<bool> shown(rows + 1, true);
  auto keep = [&](int r) { return r == 1 || r == rows || r == cursor_row; };
  for (int r = rows - 1; r > 2 && drop > 0; --r)
    if (!keep(r) && repeats_row_above(screen, r)) shown[r] = false, --drop;
  for (int r = 2; r < rows && drop > 0; ++r)
    if (shown[r] && !keep(r)) shown[r] = false, --drop;
  std::vector<int> out;
  for (int r = 1; r <= rows; ++r)
    if (shown[r]) out.push_back(r);
  return out;
}

}  // namespace av
