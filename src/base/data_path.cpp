#include "base/data_path.h"

#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <system_error>

namespace av {

namespace {

std::filesystem::path path_of_program() {
  std::error_code ec;
  std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", ec);
  return ec ? std::filesystem::path() : self;
}

std::filesystem::path string_path(const std::filesystem::path& p, const std::filesystem::path& dir,
                                  const std::string& name) {
  return dir == "." ? std::filesystem::path(name) : p;
}

}  // namespace

std::vector<std::filesystem::path> data_beside_program(
    const std::filesystem::path& program, const std::filesystem::path& relative_data_dir,
    const std::filesystem::path& installed_data_dir) {
  std::vector<std::filesystem::path> dirs;
  auto add = [&dirs](const std::filesystem::path& dir) {
    if (dir.empty()) return;
    const std::filesystem::path clean = dir.lexically_normal();
    if (std::find(dirs.begin(), dirs.end(), clean) == dirs.end()) dirs.push_back(clean);
  };
  if (program.empty()) {
    add(installed_data_dir);
    return dirs;
  }
  const std::filesystem::path folder = program.parent_path();
  add(folder / "data");
  if (!relative_data_dir.empty()) add(folder / relative_data_dir);
  return dirs;
}

DataPath::DataPath() {
  dirs_.emplace_back(".");
  if (const char* env = std::getenv("AMPERVALE_DATA"); env != nullptr && *env != '\0')
    dirs_.emplace_back(env);
#ifdef AV_DATA_RELDIR
  const std::filesystem::path relative = AV_DATA_RELDIR;
#else
  const std::filesystem::path relative;
#endif
#ifdef AV_DATA_DIR
  const std::filesystem::path installed = AV_DATA_DIR;
#else
  const std::filesystem::path installed;
#endif
  for (auto& dir : data_beside_program(path_of_program(), relative, installed))
    dirs_.push_back(std::move(dir));
}

std::filesystem::path DataPath::find(const std::string& name) const {
  for (const auto& dir : dirs_) {
    std::filesystem::path candidate = dir / name;
    std::error_code ec;
    if (std::filesystem::is_regular_file(candidate, ec)) return string_path(candidate, dir, name);
  }
  if (dirs_.empty() || dirs_.front() == ".") return name;
  return dirs_.front() / name;
}

std::optional<std::filesystem::path> DataPath::locate(const std::string& name) const {
  for (const auto& dir : dirs_) {
    std::filesystem::path candidate = dir / name;
    std::error_code ec;
    if (std::filesystem::exists(std::filesystem::symlink_status(candidate, ec)))
      return string_path(candidate, dir, name);
  }
  return std::nullopt;
}

std::optional<std::filesystem::path> find_high_voltage_marker(const DataPath& data) {
  for (const auto& dir : data.dirs()) {
    const std::filesystem::path marker = dir / "highvolt.doc";
    if (::access(marker.c_str(), R_OK) == 0) return string_path(marker, dir, "highvolt.doc");
  }
  return std::nullopt;
}

}  // namespace av
