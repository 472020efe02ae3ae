#include <algorithm>
#include <string>
#include <string_view>
#include <vector>

#include "screens/screens.h"

namespace av {

ScreenArea show_review_box(Console& con, const std::vector<std::string>& lines) {
  // Columns 3..78 inside the design screen's frame, one blank either side
  // of the text. The result boxes take rows rows-5 to rows-2.
  constexpr int left = 3, right = 78, top = 4;
  const int lowest_bottom = con.rows - 6;
  const int room = lowest_bottom - top - 1;  // rows inside the frame
  if (room < 1) return {};
  const int total = static_cast<int>(lines.size());
  // The F2 line takes the last row.
  const int shown = std::min(total, room - 1);
  std::string f2 = "F2: the whole review";
  if (const int left_out = total - shown; left_out > 0)
    f2 += " (" + std::to_string(left_out) + (left_out == 1 ? " more line)" : " more lines)");
  const int bottom = top + shown + 2;

  con.use(Role::TextBox);
  con.draw_box(left, top, right, bottom);
  const std::string_view title = " Design review ";
  con.screen.goto_xy((left + right + 1 - static_cast<int>(title.size())) / 2, top);
  con.screen.write(title);
  for (int i = 0; i < shown; ++i) {
    con.screen.goto_xy(left + 2, top + 1 + i);
    con.screen.write(
        std::string_view(lines[static_cast<std::size_t>(i)]).substr(0, kReviewBoxWidth));
  }
  con.screen.goto_xy(left + 2, bottom - 1);
  con.screen.write(f2);
  return {left, top, right, bottom};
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
