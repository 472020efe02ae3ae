#pragma once
// What tests of written files make and look at: the names in a folder, and
// the devices and FIFOs that may stand where a file is written.
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <filesystem>
#include <optional>
#include <set>
#include <string>

namespace av::test {

// The names directly in `dir`.
inline std::set<std::string> names_in(const std::filesystem::path& dir) {
  std::set<std::string> names;
  for (const auto& e : std::filesystem::directory_iterator(dir))
    names.insert(e.path().filename().string());
  return names;
}

inline bool char_device_at(const std::filesystem::path& p) {
  struct stat st {};
  return ::stat(p.c_str(), &st) == 0 && S_ISCHR(st.st_mode);
}

inline bool fifo_at(const std::filesystem::path& p) {
  struct stat st {};
  return ::stat(p.c_str(), &st) == 0 && S_ISFIFO(st.st_mode);
}

// A device of the kernel's memory driver (minor 3: null, 7: full) to write
// to. Where the system lets us make device nodes, a node of our own in
// `dir`, so that a program that renamed over the device would replace that
// node and never the system's /dev files; otherwise the one in /dev, which
// such a program could not touch without the right to write in /dev.
// Nothing when neither is safe to use.
inline std::optional<std::filesystem::path> memory_device(const std::filesystem::path& dir,
                                                          const char* name, unsigned minor) {
  const std::filesystem::path node = dir / name;
  if (::mknod(node.c_str(), S_IFCHR | 0666, makedev(1, minor)) == 0) {
    const int fd = ::open(node.c_str(), O_WRONLY | O_CLOEXEC);
    if (fd >= 0) {
      ::close(fd);
      return node;
    }
    std::filesystem::remove(node);
  }
  if (::geteuid() == 0) return std::nullopt;
  return std::filesystem::path(minor == 3 ? "/dev/null" : "/dev/full");
}

}  // namespace av::test
