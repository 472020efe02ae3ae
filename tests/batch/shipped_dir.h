#pragma once
// A working directory with the shipped catalogues and parts database, and
// the fields of a CSV line, for the tests of the batch commands' reports.
#include <filesystem>
#include <string>
#include <vector>

#include "e2e/run_program.h"

namespace av::test {

// The shipped catalogues and, unless `parts` is false, the parts database.
struct ShippedDir {
  explicit ShippedDir(bool parts = true) : dir(false) {
    namespace fs = std::filesystem;
    const fs::path data = fs::path(AV_SOURCE_DIR) / "data";
    for (const auto& e : fs::directory_iterator(data))
      if (e.is_regular_file()) fs::copy_file(e.path(), dir.path / e.path().filename());
    if (parts) fs::copy(data / "parts", dir.path / "parts", fs::copy_options::recursive);
  }
  WorkDir dir;
};

// A CSV line's fields, quotes taken off.
inline std::vector<std::string> csv_fields(const std::string& line) {
  std::vector<std::string> out(1);
  bool quoted = false;
  for (char ch : line) {
    if (ch == '"')
      quoted = !quoted;
    else if (ch == ',' && !quoted)
      out.emplace_back();
    else
      out.back() += ch;
  }
  return out;
}

}  // namespace av::test
