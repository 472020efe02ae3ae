#pragma once
// Directories of a test's own, removed afterwards: test runs of other builds
// at the same time must not see (or delete) each other's files.
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>

namespace av::test {

class ScratchDir {
 public:
  ScratchDir() {
    std::string pattern =
        (std::filesystem::temp_directory_path() / "ampervale-test-XXXXXX").string();
    if (::mkdtemp(pattern.data()) == nullptr) std::abort();
    path = pattern;
  }
  ~ScratchDir() {
    std::error_code ec;
    std::filesystem::remove_all(path, ec);
  }
  ScratchDir(const ScratchDir&) = delete;
  ScratchDir& operator=(const ScratchDir&) = delete;

  std::filesystem::path path;
};

// A scratch directory that is the current directory while it lives; the
// previous one is current again afterwards.
class InScratchDir {
 public:
  InScratchDir() : previous_(std::filesystem::current_path()) {
    std::filesystem::current_path(dir_.path);
  }
  ~InScratchDir() {
    std::error_code ec;
    std::filesystem::current_path(previous_, ec);
  }
  InScratchDir(const InScratchDir&) = delete;
  InScratchDir& operator=(const InScratchDir&) = delete;

  const std::filesystem::path& path() const { return dir_.path; }

 private:
  std::filesystem::path previous_;
  ScratchDir dir_;
};

}  // namespace av::test
