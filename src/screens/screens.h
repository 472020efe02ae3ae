#pragma once
#include <string>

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

}  // namespace av
