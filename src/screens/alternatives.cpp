// The window of ranked alternatives: a framed list over the design screen,
// its heading above the candidates' lines, one line marked, moved with the
// arrow keys and PgUp/PgDn, taken with Enter, left with END.
#include <algorithm>
#include <utility>

#include "console/keys.h"
#include "screens/screens.h"

namespace av {

namespace {

constexpr int kLeft = 2, kRight = 79, kTop = 3;

void draw_lines(Console& con, const std::vector<std::string>& lines, int top, int first, int shown,
                int current) {
  for (int k = first; k < first + shown; ++k) {
    const int row = top + (k - first);
    ColourPair p = con.colours[Role::FilePick];
    if (k == current) std::swap(p.fg, p.bg);
    con.screen.set_fg(p.fg);
    con.screen.set_bg(p.bg);
    con.blank_field(kLeft + 1, row, kRight - kLeft - 1);
    con.screen.goto_xy(kLeft + 2, row);
    con.screen.write(std::string_view(lines[static_cast<std::size_t>(k)]).substr(0, 74));
  }
}

}  // namespace

AlternativePick pick_alternative(Console& con, const std::vector<std::string>& heading,
                                 const std::vector<std::string>& lines, std::string_view keys,
                                 std::string_view keys_help) {
  if (lines.empty()) return {};
  con.show_message("Select an alternative.  Press enter to take it, end to go back.");
  con.show_status(keys_help);
  const int count = static_cast<int>(lines.size());
  const int heads = static_cast<int>(heading.size());
  // The window ends above the status line.
  const int room = std::max(1, con.rows - kTop - heads - 3);
  const int shown = std::min(room, count);
  con.use(Role::FilePick);
  con.draw_box(kLeft, kTop, kRight, kTop + heads + shown + 1);
  for (int i = 0; i < heads; ++i) {
    con.screen.goto_xy(kLeft + 2, kTop + 1 + i);
    con.screen.write(std::string_view(heading[static_cast<std::size_t>(i)]).substr(0, 74));
  }
  int first = 0, current = 0;
  for (;;) {
    draw_lines(con, lines, kTop + 1 + heads, first, shown, current);
    const int k = con.get_key();
    if (k == key::Enter) return {current, 0};
    if (k == key::End) return {};
    const int upper = k >= 'a' && k <= 'z' ? k - 'a' + 'A' : k;
    if (upper > 0 && upper < 128 && keys.find(static_cast<char>(upper)) != std::string_view::npos)
      return {-1, static_cast<char>(upper)};
    const int step = k == key::PgUp || k == key::PgDn ? shown : 1;
    if (k == key::Up || k == key::PgUp) current = std::max(0, current - step);
    if (k == key::Down || k == key::PgDn) current = std::min(count - 1, current + step);
    first = std::clamp(first, current - shown + 1, current);
  }
}

}  // namespace av
