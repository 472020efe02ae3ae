#pragma once
// A console over a scripted back end that keeps a copy of the screen, and
// whether the text cursor was shown, at every key read.
#include <string>
#include <vector>

#include "console/console.h"
#include "support/fake_backend.h"

namespace av::test {

class SnapshotBackend : public FakeBackend {
 public:
  using FakeBackend::FakeBackend;
  int read_key(const TextScreen& screen) override {
    shots.push_back(screen);
    return FakeBackend::read_key(screen);
  }
  std::vector<TextScreen> shots;
};

struct Rig {
  explicit Rig(int rows = 25)
      : backend(rows), printer(""), con(backend, ColourTable::colour(), printer) {}
  SnapshotBackend backend;
  PrinterChannel printer;
  Console con;

  // Columns x .. x + n - 1 of a row of a screen.
  static std::string text_at(const TextScreen& s, int x, int y, int n) {
    std::string out;
    for (int c = x; c < x + n && c <= s.columns(); ++c) out += static_cast<char>(s.at(c, y).ch);
    return out;
  }
  static ColourPair colours_at(const TextScreen& s, int x, int y) {
    return {s.at(x, y).fg, s.at(x, y).bg};
  }
};

}  // namespace av::test
