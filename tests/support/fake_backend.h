#pragma once
// A back end for unit tests: keys from a queue, the screen kept in memory.
#include <deque>
#include <initializer_list>
#include <memory>
#include <string>
#include <string_view>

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
    if (keys.empty()) return key::NoInput;
    int k = keys.front();
    keys.pop_front();
    return k;
  }
  // Keys count as waiting (type-ahead) only when `typeahead` is set.
  bool key_waiting() override { return typeahead && !keys.empty(); }
  void bell() override { ++bells; }
  void restore() override { ++restores; }

  std::deque<int> keys;
  bool typeahead = false;
  int presents = 0, reads = 0, bells = 0, restores = 0;
  std::string last_screen_text;  // the screen as it was at the last key read

 private:
  int rows_;
  bool colour_;
};

// A console over a fake back end, with no printer.
struct TestConsole {
  explicit TestConsole(int rows = 25) : backend(rows), printer(""), con(backend, ColourTable::colour(), printer) {}
  FakeBackend backend;
  PrinterChannel printer;
  Console con;
};

}  // namespace av::test
