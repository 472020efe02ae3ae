#include "console/console.h"

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>

namespace av {

namespace {

bool is_letter(int key) { return (key >= 'A' && key <= 'Z') || (key >= 'a' && key <= 'z'); }
bool is_digit(int key) { return key >= '0' && key <= '9'; }
// The engineering prefixes a typed number may end in.
bool is_prefix_letter(int key) {
  return key > 0 && key < 128 &&
         std::string_view("KMNPUkmnpu").find(static_cast<char>(key)) != std::string_view::npos;
}

// Texts are at most 255 characters long; typing stops there.
constexpr std::size_t kMaxText = 255;

}  // namespace

Console::Console(Backend& backend_, ColourTable colours_, PrinterChannel& printer_, DataPath data_)
    : screen(backend_.rows()),
      backend(backend_),
      colours(colours_),
      printer(printer_),
      data(std::move(data_)),
      rows(screen.rows()) {}

void Console::top_line(Role role, std::string_view text) {
  screen.full_window();
  use(role);
  screen.goto_xy(1, 1);
  screen.clear_eol();
  // The message line is one row: a longer text would run on over the frame.
  screen.write(text.substr(0, static_cast<std::size_t>(std::max(columns, 0))));
}

void Console::show_message(std::string_view text) {
  top_line(Role::Message, text);
  last_message = std::string(text);
}

void Console::show_status(std::string_view text) {
  screen.full_window();
  use(Role::Status);
  screen.goto_xy(1, rows);
  screen.write_blanks(68);
  screen.goto_xy(2, rows);
  // A help text longer than the row stops at its last column: going on
  // would wrap below the last row and scroll the whole screen.
  screen.write(text.substr(0, static_cast<std::size_t>(columns - 1)));
}

void Console::restore_status(const TextScreen& before) {
  const int x = screen.where_x(), y = screen.where_y();
  const int wx1 = screen.window_x1(), wy1 = screen.window_y1();
  const int wx2 = screen.window_x2(), wy2 = screen.window_y2();
  const std::uint8_t fg = screen.fg(), bg = screen.bg();
  screen.full_window();
  for (int col = 1; col <= 68; ++col) {
    const Cell& c = before.at(col, rows);
    screen.goto_xy(col, rows);
    screen.set_fg(c.fg);
    screen.set_bg(c.bg);
    screen.write_char(c.ch);
  }
  screen.set_fg(fg);
  screen.set_bg(bg);
  screen.window(wx1, wy1, wx2, wy2);
  screen.goto_xy(x, y);
}

void Console::press_any_key(std::string_view text) {
  // The prompt always shows: a notice too long for the line beside it is
  // cut, and the cut marked.
  constexpr std::string_view prompt = "  Press any key to continue.";
  const std::size_t room = columns > static_cast<int>(prompt.size())
                               ? static_cast<std::size_t>(columns) - prompt.size()
                               : 0;
  std::string shown(text);
  if (shown.size() > room) shown = shown.substr(0, room > 3 ? room - 3 : 0) + "...";
  top_line(Role::PressAnyKey, shown);
  screen.write(prompt);
  screen.write("\x07");
  get_key();
}

void Console::clear_screen() {
  screen.full_window();
  use(Role::InputList);
  screen.clear_window();
  show_message("");
  show_status("");
}

void Console::blank_field(int x, int y, int n) {
  screen.full_window();
  screen.goto_xy(x, y);
  screen.write_blanks(n);
}

void Console::put_char(int x, int y, std::uint8_t ch) {
  if (x < 1 || y < 1 || x > columns || y > rows) return;
  screen.goto_xy(x, y);
  screen.write_char(ch);
}

void Console::draw_box(int x1, int y1, int x2, int y2) {
  // Clear the inside and the frame in the current colours; only the part
  // that lies on the screen.
  int cx1 = std::max(x1, 1), cy1 = std::max(y1, 1);
  int cx2 = std::min(x2, columns), cy2 = std::min(y2, rows);
  if (cx1 <= cx2 && cy1 <= cy2) {
    screen.window(cx1, cy1, cx2, cy2);
    screen.clear_window();
  }
  screen.full_window();
  // Double-line frame: 201 205 187 on top, 186 at the sides, 200 205 188 below.
  put_char(x1, y1, 201);
  for (int x = x1 + 1; x <= x2 - 1; ++x) put_char(x, y1, 205);
  put_char(x2, y1, 187);
  put_char(x1, y2, 200);
  for (int x = x1 + 1; x <= x2 - 1; ++x) put_char(x, y2, 205);
  put_char(x2, y2, 188);
  for (int y = y1 + 1; y <= y2 - 1; ++y) {
    put_char(x1, y, 186);
    put_char(x2, y, 186);
  }
}

void Console::text_box(const std::vector<std::string>& lines) {
  const int n = static_cast<int>(std::min<std::size_t>(lines.size(), 23));
  // The box with its frame and margins stays inside the screen: longer
  // lines are cut.
  const std::size_t widest = static_cast<std::size_t>(std::max(columns - 4, 1));
  int w = 0;
  for (int i = 0; i < n; ++i) w = std::max(w, static_cast<int>(std::min(lines[i].size(), widest)));
  const int left = (columns - w) / 2 - 1;
  const int right = (columns + w) / 2 + 2;
  const int top = rows - n - 3;
  const int bottom = rows - 2;
  use(Role::TextBox);
  draw_box(left, top, right, bottom);
  for (int i = 1; i <= n; ++i) {
    // On a screen too low for all the lines the top ones fall off it.
    if (top + i < 1) continue;
    screen.goto_xy(std::max(left + 2, 1), top + i);
    screen.write(std::string_view(lines[i - 1]).substr(0, widest));
  }
}

int Console::get_key() {
  if (screen.take_bell()) backend.bell();
  int k = backend.read_key(screen);
  if (k == key::NoInput) quit(3);
  if (k == 0) {
    // An extended key in its two-code form: 0, then the scan code.
    int scan = backend.read_key(screen);
    if (scan == key::NoInput) quit(3);
    k = (scan + 128) % 256;
  }
  if (k == key::Esc) {
    const std::string remembered = last_message;
    if (ask_yes_no("Are you sure you want to exit?")) quit(0);  // restores the text mode
    show_message(remembered);
    return key::Esc;
  }
  return k;
}

bool Console::ask_yes_no(std::string_view prompt) {
  // N as the other key adds none.
  return ask_yes_no_or(prompt, 'N') == 'Y';
}

int Console::ask_yes_no_or(std::string_view prompt, int other) {
  return ask_yes_no_or(prompt, other, other);
}

int Console::ask_yes_no_or(std::string_view prompt, int other, int another) {
  const std::string question = std::string(prompt) + " (Y/N)";
  for (;;) {
    show_message(question);
    const int k = key::upper(get_key());
    if (k == 'Y' || k == 'N' || k == other || k == another) return k;
  }
}

char Console::ask_choice(std::string_view prompt, std::string_view letters) {
  std::string question(prompt);
  question += '(';
  for (std::size_t i = 0; i < letters.size(); ++i) {
    if (i > 0) question += '/';
    question += letters[i];
  }
  question += ')';
  show_message(question);
  if (letters.empty()) return 0;
  for (;;) {
    int k = key::upper(get_key());
    if (k > 0 && k < 256 && letters.find(static_cast<char>(k)) != std::string_view::npos)
      return static_cast<char>(k);
  }
}

std::string Console::read_text(std::string_view prompt, std::size_t max_length) {
  std::string text;
  show_message(prompt);
  int k;
  do {
    k = get_key();
    if (is_digit(k) || is_letter(k) || k == ':' || k == '\\') {
      if (text.size() < std::min(max_length, kMaxText))
        text += static_cast<char>(k);
      else
        screen.write("\x07");
    } else if (k == key::Backspace && !text.empty()) {
      text.pop_back();
    }
    show_message(std::string(prompt) + text);
  } while (k != key::Enter);
  return text;
}

double Console::read_number(std::string_view prompt) { return read_number_impl(prompt, true); }

double Console::read_plain_number(std::string_view prompt) {
  return read_number_impl(prompt, false);
}

// The typed number passes through three states: nothing typed yet, a number
// (digits, one point, a leading minus), and after an engineering prefix the
// letters of a unit (4.7uF, 10kHz).
double Console::read_number_impl(std::string_view prompt, bool allow_suffix) {
  enum class State { Empty, Number, Suffix };
  State state = State::Empty;
  std::string buffer;
  for (;;) {
    show_message(std::string(prompt) + buffer);
    const int k = get_key();
    if (k == key::Enter) {
      if (state == State::Empty) show_message("Please enter a valid number: ");
      break;
    }
    const bool room = buffer.size() < kMaxText;
    switch (state) {
      case State::Empty:
      case State::Number:
        if (k == '.') {
          if (buffer.find('.') == std::string::npos && room) buffer += '.';
          state = State::Number;
        } else if (is_digit(k)) {
          if (room) buffer += static_cast<char>(k);
          state = State::Number;
        } else if (state == State::Empty) {
          if (k == '-') {
            buffer += '-';
            state = State::Number;
          } else if (k == key::Backspace) {
            show_message("Please enter a valid number: ");
          } else if (is_letter(k)) {
            screen.write("\x07");
          }
        } else if (k == key::Backspace) {
          buffer.pop_back();
          if (buffer.empty()) state = State::Empty;
        } else if (allow_suffix && is_prefix_letter(k) && room) {
          buffer += static_cast<char>(k);
          state = State::Suffix;
        } else if (is_letter(k)) {
          // A letter that cannot stand here is not taken; the bell says so.
          screen.write("\x07");
        }
        break;
      case State::Suffix:
        if (k == key::Backspace) {
          buffer.pop_back();
          if (buffer.empty()) {
            state = State::Empty;
          } else if (!is_letter(static_cast<unsigned char>(buffer.back()))) {
            state = State::Number;
          }
        } else if (is_letter(k) && room) {
          buffer += static_cast<char>(k);
        }
        break;
    }
  }
  const double value = parse_number(buffer);
  show_message("");
  return value;
}

bool Console::printer_ready() {
  bool ok = printer.begin_job();
  if (ok) ok = printer.line() && printer.flush();
  if (!ok) {
    if (printer.in_job()) printer.end_job();
    press_any_key("Unable to access printer.");
    return false;
  }
  return true;
}

void Console::restore_text_mode() { backend.restore(); }

void Console::quit(int code, std::string_view message) {
  // A second way out while the first is still unwinding ends at once.
  if (quitting_) std::_Exit(code);
  quitting_ = true;
  backend.restore();
  throw QuitProgram{code, std::string(message)};
}

void Console::console_startup() {
  // The marker file present means the high-voltage regulator versions have
  // not been enabled for this installation; it is looked up on the data
  // path like every data file, as the batch commands look it up.
  high_voltage_marker = find_high_voltage_marker(data);
  high_voltage_enabled = !high_voltage_marker;
  screen.set_cursor_visible(false);
}

}  // namespace av
