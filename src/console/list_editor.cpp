// The list editor: a list drawn in its column, walked with the arrow keys,
// values typed in place, and the pop-up of a part's value properties.
#include "console/list_editor.h"

#include "console/keys.h"

namespace av {

namespace {

// '  Vinmin =   10.00 V': the name right-aligned in 8 columns, the relation
// between blanks, the value from column x + 11. Whatever a design file put
// in the name or the unit, the line stays inside its column's width.
void draw_line(Console& con, const Param& item) {
  std::string line(item.name.size() < 8 ? 8 - item.name.size() : 0, ' ');
  line += item.name;
  line += ' ';
  line += static_cast<char>(item.relation);
  line += ' ';
  if (item.value) line += value_text(*item.value);
  if (item.width > 0 && line.size() > static_cast<std::size_t>(item.width))
    line.resize(static_cast<std::size_t>(item.width));
  con.screen.goto_xy(item.x, item.y);
  con.screen.write(line);
}

void draw_in(Console& con, const Param& item, std::uint8_t fg, std::uint8_t bg) {
  con.screen.set_fg(fg);
  con.screen.set_bg(bg);
  con.blank_field(item.x, item.y, item.width);
  draw_line(con, item);
}

Param* neighbour(Param* current, int key) {
  Param* next = nullptr;
  switch (key) {
    case key::Enter:
    case key::Down:
      next = current->down;
      break;
    case key::Up:
      next = current->up;
      break;
    case key::Left:
      next = current->left;
      break;
    case key::Right:
      next = current->right;
      break;
    default:
      break;
  }
  return next ? next : current;
}

// SPACE on an item of a component list: its value properties in the pop-up.
// True when they were changed.
bool open_part(Console& con, Param& current) {
  auto* cp = dynamic_cast<ComponentParam*>(&current);
  if (!cp) {
    // A plain parameter in a component list has nothing to open.
    con.press_any_key("This part has no properties to edit.");
    return false;
  }
  if (!edit_properties(con, *cp)) return false;
  cp->props_changed = true;
  return true;
}

// `parts`: the list is a component list, where SPACE opens a part.
bool walk(Console& con, ParamList& list, bool parts) {
  bool result = false;
  show_list(con, list);
  for (const auto& p : list.items()) p->changed = false;
  Param* current = list.head();
  if (current) highlight_item(con, *current);
  con.show_message(list.prompt);
  int key;
  do {
    key = con.get_key();
    if (!current) continue;
    if (parts && key == key::Space) {
      highlight_item(con, *current);
      if (open_part(con, *current)) result = true;
      show_list(con, list);
      highlight_item(con, *current);
      con.show_message(list.prompt);
      continue;
    }
    const int pressed = key;
    bool accepted = current->value && edit_value(con, *current->value, key, current->x + 11,
                                                 current->y, current->width - 11);
    if (accepted) {
      current->changed = true;
      result = true;
    }
    // The prompt again (a refusal may have covered it), the item drawn
    // normally, then the move. A typed number that its check refused comes
    // back with the key that ended the typing: the editor stays on the item
    // to have it typed again.
    con.show_message(list.prompt);
    draw_item(con, *current);
    bool refused = !accepted && key != pressed;
    if (!refused) current = neighbour(current, key);
    highlight_item(con, *current);
  } while (key != key::End);
  if (current) draw_item(con, *current);
  con.show_status("");
  return result;
}

}  // namespace

void show_list(Console& con, const ParamList& list) {
  con.screen.window(list.x1, list.y1, list.x2, list.y2);
  con.screen.set_fg(list.fg);
  con.screen.set_bg(list.bg);
  con.screen.clear_window();
  con.screen.full_window();
  for (const auto& p : list.items()) draw_item(con, *p);
}

void draw_item(Console& con, const Param& item) { draw_in(con, item, item.fg, item.bg); }

void highlight_item(Console& con, const Param& item) {
  draw_in(con, item, item.bg, item.fg);
  con.show_status(item.help);
}

// The component column: SPACE opens a part, and a part edited by hand is no
// longer the catalogue part it was.
namespace {
bool edit_components(Console& con, ComponentList& list) {
  for (const auto& p : list.items())
    if (auto* cp = dynamic_cast<ComponentParam*>(p.get())) cp->props_changed = false;
  bool result = walk(con, list, true);
  if (result) {
    for (const auto& p : list.items()) {
      auto* cp = dynamic_cast<ComponentParam*>(p.get());
      if (cp && (cp->changed || cp->props_changed)) clear_text_properties(*cp);
    }
  }
  return result;
}
}  // namespace

bool edit_list(Console& con, ParamList& list) {
  if (auto* parts = dynamic_cast<ComponentList*>(&list)) return edit_components(con, *parts);
  return walk(con, list, false);
}

bool edit_properties(Console& con, ComponentParam& cp) {
  int n = static_cast<int>(cp.value_properties.size());
  if (n == 0) {
    con.press_any_key("This part has no properties to edit.");
    return false;
  }
  // The pop-up opens right under the part, pushed up so that it ends above
  // the status line.
  ParamList popup(cp.x, cp.x + cp.width - 1, imin(cp.y + 1, con.rows - 1 - n),
                  imin(cp.y + n, con.rows - 2), con.colours[Role::PopUp],
                  " Move with arrow keys.  Edit property values and press <END> when done.");
  // The pop-up's items hold the properties' own value objects while it is
  // open, so what is typed there changes the properties; they go back after.
  for (ValueProperty& p : cp.value_properties) popup.add(p.name, std::move(p.value), p.help);
  bool result = edit_list(con, popup);
  for (std::size_t i = 0; i < cp.value_properties.size(); ++i)
    cp.value_properties[i].value = std::move(popup.items()[i]->value);
  return result;
}

}  // namespace av
