#pragma once
// The list editor screen: a parameter list drawn in its column, walked with
// the arrow keys, values typed in place, and the pop-up of a part's value
// properties.
#include <string>

#include "console/console.h"
#include "params/param_list.h"

namespace av {

// Runs the check on a typed number; when it refuses, shows its message with
// press_any_key.
bool apply_check(Console& con, appfunction check, double v);

// A value as its list field shows it: the number in engineering notation
// with its unit, or the text of the chosen letter.
std::string value_text(const Value& value);
void show_value(Console& con, const Value& value);
// Lets the engineer change the value in place, starting with `key`; `key` is
// in/out. True when a new value was accepted.
bool edit_value(Console& con, Value& value, int& key, int x, int y, int width);

// The list editor on `list` (a component list opens a part's properties on
// SPACE); true when a new value was accepted.
bool edit_list(Console& con, ParamList& list);
void show_list(Console& con, const ParamList& list);
void draw_item(Console& con, const Param& item);
void highlight_item(Console& con, const Param& item);
bool edit_properties(Console& con, ComponentParam& cp);

}  // namespace av
