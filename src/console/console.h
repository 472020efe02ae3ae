#pragma once
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/data_path.h"
#include "base/numbers.h"
#include "console/backend.h"
#include "console/colours.h"
#include "console/keys.h"
#include "console/printer.h"
#include "console/screen.h"

namespace av {

// Thrown by Console::quit and caught at the top of the program, so the way
// out unwinds through every caller and their destructors run.
struct QuitProgram {
  int code = 0;
  std::string message;  // for standard error once the terminal is given back
};

// The program-wide console dialogue: the text screen, the colour table, the
// message and status lines, questions, typed text and numbers, framed boxes,
// the printer check, and the high-voltage switch. main creates one and hands
// it down; tests create their own over a scripted back end.
class Console {
 public:
  Console(Backend& backend, ColourTable colours, PrinterChannel& printer,
          DataPath data = DataPath());

  TextScreen screen;
  Backend& backend;
  ColourTable colours;
  PrinterChannel& printer;
  DataPath data;
  const int rows;
  const int columns = 80;
  std::string last_message;
  bool high_voltage_enabled = false;
  // The marker file "highvolt.doc" found at start-up, the file enabling the
  // option deletes; nothing while the option is on.
  std::optional<std::filesystem::path> high_voltage_marker;

  // The colours of a screen element.
  void use(Role role) { screen.set_colours(colours[role]); }

  // Line and screen output (all on the whole screen).
  void show_message(std::string_view text);
  void show_status(std::string_view text);
  // The status line's text (the part show_status writes) back as it stands
  // on `before`, with the current colours and the cursor kept.
  void restore_status(const TextScreen& before);
  void press_any_key(std::string_view text);
  void clear_screen();
  void blank_field(int x, int y, int n);
  void draw_box(int x1, int y1, int x2, int y2);
  void text_box(const std::vector<std::string>& lines);  // at most 23 lines
  void write_eng(double x) { screen.write(eng_text(x)); }

  // Keys and questions.
  int get_key();  // ESC asks "Are you sure you want to exit?"
  bool key_waiting() { return backend.key_waiting(); }
  bool ask_yes_no(std::string_view prompt);
  // The same question taking one more key, `other` (a function key whose
  // action the caller takes before it asks again): 'Y', 'N' or `other`.
  int ask_yes_no_or(std::string_view prompt, int other);
  // ... and taking two more keys: 'Y', 'N', `other` or `another`.
  int ask_yes_no_or(std::string_view prompt, int other, int another);
  char ask_choice(std::string_view prompt, std::string_view letters);
  // Letters, digits, ':' and '\\' up to `max_length` of them; a key past
  // the limit rings the bell and is not taken.
  std::string read_text(std::string_view prompt, std::size_t max_length = 255);
  double read_number(std::string_view prompt);
  double read_plain_number(std::string_view prompt);

  // Writes the empty line that starts every print job; "Unable to access
  // printer." and false when the printer cannot take it.
  bool printer_ready();

  void show_cursor(bool visible) { screen.set_cursor_visible(visible); }
  void restore_text_mode();
  // Ends the program with `code`: restores the terminal and unwinds to the
  // top of the program (QuitProgram), which leaves `message`, if any, on
  // standard error.
  [[noreturn]] void quit(int code, std::string_view message = {});

  // Records the screen size and looks for the marker file "highvolt.doc" on
  // the data path.
  void console_startup();

 private:
  double read_number_impl(std::string_view prompt, bool allow_suffix);
  // Row 1 in the colours of `role`, holding `text` alone (message line and
  // press-any-key line).
  void top_line(Role role, std::string_view text);
  // One frame character at an absolute place; nothing outside the screen.
  void put_char(int x, int y, std::uint8_t ch);

  bool quitting_ = false;
};

}  // namespace av
