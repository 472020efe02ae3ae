#pragma once
// The built program copied alone into a folder of its own. The build's
// program finds the data beside it (build/data); this copy has none there,
// as an installation whose data files are missing, so a test sees only the
// data files of its working directory (and AMPERVALE_DATA, when it sets it).
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>

namespace av::test {

inline const std::string& program_without_data() {
  static const std::string program = [] {
    char tmpl[] = "/tmp/ampervale-alone-XXXXXX";
    const std::filesystem::path dir = mkdtemp(tmpl);
    const std::filesystem::path copy = dir / "ampervale";
    std::filesystem::copy_file(AV_BINARY, copy);
    static const std::string remove_at_exit = dir.string();
    std::atexit([] {
      std::error_code ec;
      std::filesystem::remove_all(remove_at_exit, ec);
    });
    return copy.string();
  }();
  return program;
}

}  // namespace av::test
