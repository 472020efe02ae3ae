#include "base/data_path.h"

#include <system_error>

namespace av {

DataPath::DataPath() {
  dirs_.emplace_back(".");
#ifdef AV_DATA_DIR
  dirs_.emplace_back(AV_DATA_DIR);
#endif
}

std::filesystem::path DataPath::find(const std::string& name) const {
  for (const auto& dir : dirs_) {
    std::filesystem::path candidate = dir / name;
    std::error_code ec;
    if (std::filesystem::is_regular_file(candidate, ec))
      return dir == "." ? std::filesystem::path(name) : candidate;
  }
  if (dirs_.empty() || dirs_.front() == ".") return name;
  return dirs_.front() / name;
}

}  // namespace av
