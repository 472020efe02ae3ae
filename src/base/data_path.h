#pragma once
#include <filesystem>
#include <string>
#include <vector>

namespace av {

// Where the installation's data files (catalogues, readme.doc) are looked
// for: the current directory first, then the installed data directory.
// Design files, part lists and the high-voltage marker are always in the
// current directory.
class DataPath {
 public:
  DataPath();  // "." then the installed share/ampervale directory
  explicit DataPath(std::vector<std::filesystem::path> dirs) : dirs_(std::move(dirs)) {}
  // The first existing file of that name; the name in the first directory
  // when none exists (so a failed open reports the plain name).
  std::filesystem::path find(const std::string& name) const;
  const std::vector<std::filesystem::path>& dirs() const { return dirs_; }

 private:
  std::vector<std::filesystem::path> dirs_;
};

}  // namespace av
