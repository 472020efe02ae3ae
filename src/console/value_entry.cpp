// Typing a new number over a RealValue in its list field.
#include <string>

#include "console/keys.h"
#include "console/list_editor.h"

namespace av {

namespace {

enum class Typing { Empty, Number, Suffix };

bool is_digit(int k) { return k >= '0' && k <= '9'; }
bool is_letter(int k) { return (k >= 'A' && k <= 'Z') || (k >= 'a' && k <= 'z'); }
// The engineering prefixes that may follow the digits (mega, kilo, milli,
// micro, nano, pico); after one of them the letters of a unit may follow.
bool is_prefix(int k) {
  switch (k) {
    case 'K':
    case 'M':
    case 'N':
    case 'P':
    case 'U':
    case 'k':
    case 'm':
    case 'n':
    case 'p':
    case 'u':
      return true;
    default:
      return false;
  }
}
// A letter that cannot stand in a number is not taken; the bell says so.
void refuse_key(Console& con) { con.screen.write("\x07"); }
bool deletes(int k) { return k == key::Backspace || k == key::Left; }
bool ends_entry(int k) { return k == key::Enter || k == key::Up || k == key::Down; }

// The field in the typed-value colours, with the end of the buffer that fits.
void draw_field(Console& con, const std::string& buffer, int x, int y, int width) {
  con.use(Role::TypedValue);
  con.blank_field(x, y, width);
  con.screen.goto_xy(x + 1, y);
  std::size_t room = width > 1 ? static_cast<std::size_t>(width - 1) : 0;
  if (buffer.size() > room)
    con.screen.write(std::string_view(buffer).substr(buffer.size() - room));
  else
    con.screen.write(buffer);
}

// Typing a number over the field; the number replaces the value when its
// check accepts it.
bool edit_real(Console& con, RealValue& real, int& key, int x, int y, int width) {
  if (key != '-' && key != '.' && !is_digit(key)) return false;
  std::string buffer(1, static_cast<char>(key));
  Typing state = Typing::Number;
  con.show_cursor(true);
  int k;
  do {
    draw_field(con, buffer, x, y, width);
    k = con.get_key();
    if (state == Typing::Suffix) {
      if (deletes(k)) {
        buffer.pop_back();
        if (buffer.empty())
          state = Typing::Empty;
        else if (!is_letter(static_cast<unsigned char>(buffer.back())))
          state = Typing::Number;
      } else if (is_letter(k)) {
        buffer.push_back(static_cast<char>(k));
      }
    } else if (k == '.') {
      if (buffer.find('.') == std::string::npos) buffer.push_back('.');
      state = Typing::Number;
    } else if (is_digit(k)) {
      buffer.push_back(static_cast<char>(k));
      state = Typing::Number;
    } else if (state == Typing::Empty) {
      if (k == key::Backspace || k == key::Enter || k == key::Left) {
        con.show_cursor(false);
        return false;
      }
      if (k == '-') {
        buffer.push_back('-');
        state = Typing::Number;
      } else if (is_letter(k)) {
        refuse_key(con);
      }
    } else {  // Typing::Number
      if (deletes(k)) {
        buffer.pop_back();
        if (buffer.empty()) state = Typing::Empty;
      } else if (is_prefix(k)) {
        buffer.push_back(static_cast<char>(k));
        state = Typing::Suffix;
      } else if (is_letter(k)) {
        refuse_key(con);
      }
    }
  } while (!ends_entry(k));

  double v = parse_number(buffer);
  bool accepted = apply_check(con, real.check, v);
  if (accepted) real.value = v;
  key = k;
  con.show_cursor(false);
  return accepted;
}

}  // namespace

bool apply_check(Console& con, appfunction check, double v) {
  const char* refusal = check_refusal(check, v);
  if (refusal) con.press_any_key(refusal);
  return refusal == nullptr;
}

std::string value_text(const Value& value) {
  if (const auto* real = dynamic_cast<const RealValue*>(&value))
    return eng_text(real->value) + real->unit;
  if (const auto* choice = dynamic_cast<const BooleanValue*>(&value)) return choice->text();
  return {};
}

void show_value(Console& con, const Value& value) { con.screen.write(value_text(value)); }

bool edit_value(Console& con, Value& value, int& key, int x, int y, int width) {
  if (auto* real = dynamic_cast<RealValue*>(&value)) return edit_real(con, *real, key, x, y, width);
  if (auto* choice = dynamic_cast<BooleanValue*>(&value)) return choice->choose(key);
  return false;
}

}  // namespace av
