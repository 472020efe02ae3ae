#pragma once
// A console for the screens' tests: keys from a queue, and a copy of the
// whole text screen (characters and colours) every time a key is read.
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>
#include <vector>

#include "console/console.h"
#include "support/fake_backend.h"

namespace av::test {

class RecordingBackend : public FakeBackend {
 public:
  explicit RecordingBackend(int rows) : FakeBackend(rows) {}
  int read_key(const TextScreen& screen) override {
    shots.push_back(screen);
    return FakeBackend::read_key(screen);
  }
  std::vector<TextScreen> shots;  // the screen as each key was awaited
};

struct ScreenConsole {
  explicit ScreenConsole(int rows = 25,
                         DataPath data = DataPath(std::vector<std::filesystem::path>{"."}))
      : backend(rows), printer(""), con(backend, ColourTable::colour(), printer, std::move(data)) {}
  RecordingBackend backend;
  PrinterChannel printer;
  Console con;
};

// `length` characters of a row from column `col` on, as CP437 codes.
inline std::string text_at(const TextScreen& s, int col, int row, int length) {
  std::string out;
  for (int c = col; c < col + length; ++c) out += static_cast<char>(s.at(c, row).ch);
  return out;
}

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

inline void write_file(const std::filesystem::path& path, std::string_view contents) {
  std::ofstream out(path, std::ios::binary);
  out << contents;
}

// Runs a test in a fresh empty directory of its own and goes back afterwards.
class InTempDir {
 public:
  InTempDir() : previous_(std::filesystem::current_path()) {
    std::string pattern = (std::filesystem::temp_directory_path() / "av_screens_XXXXXX").string();
    if (::mkdtemp(pattern.data()) == nullptr) std::abort();
    dir_ = pattern;
    std::filesystem::current_path(dir_);
  }
  ~InTempDir() {
    std::filesystem::current_path(previous_);
    std::error_code ec;
    std::filesystem::remove_all(dir_, ec);
  }
  InTempDir(const InTempDir&) = delete;
  InTempDir& operator=(const InTempDir&) = delete;
  const std::filesystem::path& path() const { return dir_; }

 private:
  std::filesystem::path previous_, dir_;
};

}  // namespace av::test
