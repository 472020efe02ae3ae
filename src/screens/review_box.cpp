#include <algorithm>
#include <string>
#include <string_view>
#include <vector>

#include "screens/screens.h"

namespace av {

namespace {

// Columns 3..78 inside the design screen's frame, one blank either side of
// the text; the result boxes take rows rows-5 to rows-2, so a box over the
// columns ends at rows-6 at the lowest.
constexpr int kLeft = 3, kRight = 78, kTop = 4;
int lowest_bottom(const Console& con) { return con.rows - 6; }

// The frame from row `top` to `bottom` with `title` centred in its top
// line, and `lines` inside it from the row under the top.
void framed_box(Console& con, int top, int bottom, std::string_view title,
                const std::vector<std::string>& lines) {
  con.use(Role::TextBox);
  con.draw_box(kLeft, top, kRight, bottom);
  con.screen.goto_xy((kLeft + kRight + 1 - static_cast<int>(title.size())) / 2, top);
  con.screen.write(title);
  for (std::size_t i = 0; i < lines.size(); ++i) {
    con.screen.goto_xy(kLeft + 2, top + 1 + static_cast<int>(i));
    con.screen.write(std::string_view(lines[i]).substr(0, kReviewBoxWidth));
  }
}

}  // namespace

ScreenArea show_efficiency_box(Console& con, const std::vector<std::string>& lines) {
  if (lines.empty()) return {};
  const int bottom = kTop + static_cast<int>(lines.size()) + 1;
  // The review's box under it keeps its frame, its headline and its F2 line.
  if (bottom + 4 > lowest_bottom(con)) return {};
  framed_box(con, kTop, bottom, " Efficiency ", lines);
  return {kLeft, kTop, kRight, bottom};
}

ScreenArea show_review_box(Console& con, const std::vector<std::string>& lines, int top) {
  const int room = lowest_bottom(con) - top - 1;  // rows inside the frame
  if (room < 1) return {};
  const int total = static_cast<int>(lines.size());
  // The F2 line takes the last row.
  const int shown = std::min(total, room - 1);
  std::string f2 = "F2: the whole review";
  if (const int left_out = total - shown; left_out > 0)
    f2 += " (" + std::to_string(left_out) + (left_out == 1 ? " more line)" : " more lines)");
  std::vector<std::string> text(lines.begin(), lines.begin() + std::max(shown, 0));
  text.push_back(f2);
  const int bottom = top + std::max(shown, 0) + 2;
  framed_box(con, top, bottom, " Design review ", text);
  return {kLeft, top, kRight, bottom};
}

bool area_unchanged(const TextScreen& now, const TextScreen& then, ScreenArea area) {
  if (area.x2 < area.x1 || area.y2 < area.y1) return false;
  if (now.rows() != then.rows() || area.y2 > now.rows() || area.x2 > now.columns()) return false;
  for (int y = area.y1; y <= area.y2; ++y)
    for (int x = area.x1; x <= area.x2; ++x)
      if (!(now.at(x, y) == then.at(x, y))) return false;
  return true;
}

}  // namespace av
