// AMPERVALE_NGSPICE_LIB naming a file that is there but is no library the
// program can load (a copy cut short, a text file, a FIFO, a folder, the
// zero device, a program): `design --simulate` neither crashes nor hangs,
// reports the simulation as failed with the reason, and goes on as it does
// without ngspice.
#include <dlfcn.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "e2e/broken_modules.h"

namespace av::test {
namespace {

namespace fs = std::filesystem;

const char* const kDesign =
    "design --topology buck --vin 7:20 --ta 0:50 --vout 5 --iout 1 --simulate";

// What the program says when `library` cannot be loaded for `reason`.
std::string cannot_load(const fs::path& library, const std::string& reason) {
  return "ngspice's library cannot be loaded (" + reason + "): " + library.string();
}

// The dynamic loader's own reason for refusing `file`, without the path it
// starts with.
std::string loader_reason(const fs::path& file) {
  void* handle = ::dlopen(file.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (handle) {
    ::dlclose(handle);
    return "loaded";
  }
  const std::string why = ::dlerror();
  const std::string prefix = file.string() + ": ";
  return why.rfind(prefix, 0) == 0 ? why.substr(prefix.size()) : why;
}

TEST(BrokenSimulator, DesignSaysWhyTheSimulationFailedAndGoesOn) {
  WorkDir dir;
  const fs::path missing_library = dir.path / "none" / "libngspice.so.0";
  const RunResult missing =
      run_bounded(dir.path, "env AMPERVALE_NGSPICE_LIB='" + missing_library.string() +
                                "' '" AV_BINARY "' " + kDesign);
  const std::string not_installed =
      "ngspice is not installed (" + missing_library.string() + " not found)";
  ASSERT_NE(missing.err.find(not_installed), std::string::npos) << missing.err;
  ASSERT_EQ(missing.exit_code, 1);

  const fs::path real = fs::path(AV_BINARY).parent_path() / "ampervale-map.so";
  ASSERT_TRUE(fs::is_regular_file(real)) << real;
  struct Case {
    std::string kind;
    fs::path library;
    std::string reason;
  };
  std::vector<Case> cases;
  for (const BrokenModule& broken : kBrokenModules) {
    const fs::path library = dir.path / ("lib" + std::to_string(cases.size()) + ".so");
    lay_broken_module(broken, real, library);
    cases.push_back({broken.kind, library, broken.reason});
  }
  cases.push_back({"the zero device itself", "/dev/zero", "not a regular file"});
  // A shared object by its header that the loader refuses, the program
  // itself (position-independent): its reason is the loader's.
  const fs::path program = dir.path / "ampervale-copy";
  fs::copy_file(AV_BINARY, program);
  if (slurp(program).substr(16, 2) == std::string("\3\0", 2))  // e_type ET_DYN
    cases.push_back({"a program", program, loader_reason(program)});

  for (const Case& c : cases) {
    SCOPED_TRACE(c.kind);
    const RunResult r = run_bounded(dir.path, "env AMPERVALE_NGSPICE_LIB='" + c.library.string() +
                                                  "' '" AV_BINARY "' " + kDesign);
    EXPECT_EQ(r.exit_code, missing.exit_code) << r.err;
    EXPECT_EQ(r.err, replaced(missing.err, not_installed, cannot_load(c.library, c.reason)));
    EXPECT_EQ(r.out, replaced(missing.out, not_installed, cannot_load(c.library, c.reason)));
  }
}

}  // namespace
}  // namespace av::test
