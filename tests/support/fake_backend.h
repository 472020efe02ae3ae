#pragma once
// The one back end of the unit tests: keys from a queue, the screen kept in
// memory, and a record of the screen at every key read (the whole grid with
// its colours, its text, and the message line), so a test sees every notice
// that was waited on and every box that stood on the screen.
#include <deque>
#include <initializer_list>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "console/backend.h"
#include "console/console.h"
#include "console/keys.h"

namespace av::test {

class FakeBackend : public Backend {
 public:
  explicit FakeBackend(int rows = 25, bool colour = true) : rows_(rows), colour_(colour) {}

  // Every character of `text` is one key.
  void type(std::string_view text) {
    for (unsigned char c : text) keys.push_back(c);
  }
  void press(std::initializer_list<int> codes) {
    for (int c : codes) keys.push_back(c);
  }

  int rows() const override { return rows_; }
  bool has_colour() const override { return colour_; }
  void present(const TextScreen&) override { ++presents; }
  int read_key(const TextScreen& screen) override {
    ++reads;
    last_screen_text.clear();
    for (int r = 1; r <= screen.rows(); ++r) last_screen_text += screen.row_utf8(r) + "\n";
    shots.push_back(screen);
    screens.push_back(last_screen_text);
    message_lines.push_back(screen.row_utf8(1));
    if (keys.empty()) return key::NoInput;
    int k = keys.front();
    keys.pop_front();
    return k;
  }
  // Keys count as waiting (type-ahead) only when `typeahead` is set.
  bool key_waiting() override { return typeahead && !keys.empty(); }
  void bell() override { ++bells; }
  void restore() override { ++restores; }

  // The notices shown with press_any_key since the last call, without the
  // "  Press any key to continue." tail; the record is cleared.
  std::vector<std::string> take_notices() {
    static constexpr std::string_view tail = "  Press any key to continue.";
    std::vector<std::string> out;
    for (const std::string& line : message_lines) {
      if (line.size() >= tail.size() &&
          line.compare(line.size() - tail.size(), tail.size(), tail) == 0)
        out.push_back(line.substr(0, line.size() - tail.size()));
    }
    clear_record();
    return out;
  }
  void clear_record() {
    shots.clear();
    screens.clear();
    message_lines.clear();
  }

  std::deque<int> keys;
  bool typeahead = false;
  int presents = 0, reads = 0, bells = 0, restores = 0;
  std::string last_screen_text;            // the screen as it was at the last key read
  std::vector<TextScreen> shots;           // the whole screen at every key read
  std::vector<std::string> screens;        // its text, rows joined by '\n'
  std::vector<std::string> message_lines;  // row 1 at every key read

 private:
  int rows_;
  bool colour_;
};

// A console over a fake back end, with no printer.
struct TestConsole {
  explicit TestConsole(int rows = 25, DataPath data = DataPath())
      : backend(rows), printer(""), con(backend, ColourTable::colour(), printer, std::move(data)) {}
  FakeBackend backend;
  PrinterChannel printer;
  Console con;
};

// Columns x .. x + n - 1 of a row of a screen, as CP437 codes.
inline std::string text_at(const TextScreen& s, int x, int y, int n) {
  std::string out;
  for (int c = x; c < x + n && c <= s.columns(); ++c) out += static_cast<char>(s.at(c, y).ch);
  return out;
}

// The colours of one cell.
inline ColourPair colours_at(const TextScreen& s, int x, int y) {
  return {s.at(x, y).fg, s.at(x, y).bg};
}

}  // namespace av::test
