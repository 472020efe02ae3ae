#pragma once
#include <cstddef>
#include <string>
#include <vector>

#include "console/console.h"

namespace av {

// Before anything is drawn: a terminal narrower than 80 columns or lower than
// 25 rows gets its two-line message on standard output; false means the
// program must end (with exit code 0).
bool display_check(int columns, int rows);

// The title screen, the optional high-voltage dialogue (Ctrl-H) and the
// description screen.
void title_screen(Console& con);

// The help screen shown before the new/old question.
void topology_help(Console& con);

// Pages through a text document until END. `path` is the file to open;
// `shown_name` the name given in the "file does not exist." message.
void view_document(Console& con, const std::string& path, const std::string& shown_name);

// view_document of "readme.doc" (found through the data path).
void show_readme(Console& con);

// Pages through `text` (lines ending in a line feed) as view_document pages
// a file, until END.
void view_text(Console& con, std::string text);

// The width of a line in the design review's box.
constexpr std::size_t kReviewBoxWidth = 72;

// The ranked alternatives in a window over the design screen: the lines of
// `heading` above the candidates' `lines`, one marked, and `keys_help` on the
// status line. What the engineer did: the index of the line taken with
// Enter, one of the letter keys `keys` (upper case, either case pressed), or
// neither when going back with END (or when there is no line).
struct AlternativePick {
  int line = -1;
  char key = 0;
};
AlternativePick pick_alternative(Console& con, const std::vector<std::string>& heading,
                                 const std::vector<std::string>& lines, std::string_view keys,
                                 std::string_view keys_help);

// A rectangle of the screen, absolute and 1-based, corners included.
struct ScreenArea {
  int x1 = 1, y1 = 1, x2 = 0, y2 = 0;  // empty until set
};

// True when every cell of `area` is the same on `now` as on `then`: a box
// drawn on `then` is still in view on `now`.
bool area_unchanged(const TextScreen& now, const TextScreen& then, ScreenArea area);

// The efficiency's box on the design screen: framed, titled "Efficiency",
// from row 4 (under the column headings), the design review's box below it.
// It holds `lines` (the efficiency's table) whole, or nothing when it would
// leave the review's box no room for its headline and its F2 line above
// the stability and thermal result boxes. Nothing waits for a key. Returns
// where the box stands (empty when it was not drawn).
ScreenArea show_efficiency_box(Console& con, const std::vector<std::string>& lines);

// The design review's box on the design screen: framed, titled "Design
// review", from row `top` (4, under the column headings, or the row under
// the efficiency's box) down at most to the row above the stability and
// thermal result boxes, which stay in view. It holds as many of `lines`
// (the review's headline first) as fit, and last the line that names F2
// for the whole review (with the number of lines left out). Nothing waits
// for a key: the box stays until the screen is drawn again. Returns where
// the box stands.
ScreenArea show_review_box(Console& con, const std::vector<std::string>& lines, int top);

}  // namespace av
