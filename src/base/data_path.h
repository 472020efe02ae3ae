#pragma once
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace av {

// Where the program's data files are looked for: the catalogues (*.cmp),
// readme.doc, the high-voltage marker highvolt.doc and the parts database
// parts/. Every one of them is looked up alike, in this order: the current
// directory, the directory named by AMPERVALE_DATA, then the data beside
// the program (the copy a build puts next to it in data/, or the installed
// share/ampervale). Design files and part lists are always in the current
// directory.
class DataPath {
 public:
  DataPath();  // the standard order above
  explicit DataPath(std::vector<std::filesystem::path> dirs) : dirs_(std::move(dirs)) {}
  // The first existing file of that name; the name in the first directory
  // when none exists (so a failed open reports the plain name).
  std::filesystem::path find(const std::string& name) const;
  // The first directory that holds an entry of that name (a file, a folder
  // or anything else), as the path to open; nothing when none does.
  std::optional<std::filesystem::path> locate(const std::string& name) const;
  const std::vector<std::filesystem::path>& dirs() const { return dirs_; }

 private:
  std::vector<std::filesystem::path> dirs_;
};

// The high-voltage marker "highvolt.doc": the first one on the data path
// that can be read, as the path to delete; nothing when there is none (the
// high-voltage option is then on). Only asked whether it can be read, never
// opened: a FIFO in its place must not stop the program.
std::optional<std::filesystem::path> find_high_voltage_marker(const DataPath& data);

// The data directories beside the program at `program` (its own path):
// `data/` next to it, then `relative_data_dir` from its folder; only
// `installed_data_dir` when the program's path is not known.
std::vector<std::filesystem::path> data_beside_program(
    const std::filesystem::path& program, const std::filesystem::path& relative_data_dir,
    const std::filesystem::path& installed_data_dir);

}  // namespace av
