#pragma once
// A console for the screens' tests, whose data path is the current
// directory, and what the tests read off a recorded screen.
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "console/console.h"
#include "support/fake_backend.h"

namespace av::test {

struct ScreenConsole : TestConsole {
  explicit ScreenConsole(int rows = 25,
                         DataPath data = DataPath(std::vector<std::filesystem::path>{"."}))
      : TestConsole(rows, std::move(data)) {}
};

// The whole row as plain characters, trailing blanks removed.
inline std::string row_text(const TextScreen& s, int row) {
  std::string out = text_at(s, 1, row, s.columns());
  out.erase(out.find_last_not_of(' ') + 1);
  return out;
}

inline bool same_cells(const TextScreen& a, const TextScreen& b) {
  if (a.rows() != b.rows()) return false;
  for (int r = 1; r <= a.rows(); ++r)
    for (int c = 1; c <= a.columns(); ++c)
      if (!(a.at(c, r) == b.at(c, r))) return false;
  return true;
}

}  // namespace av::test
