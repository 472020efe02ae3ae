// Broken modules beside the program (a copy cut short, a text file, a
// FIFO, a folder, the zero device): the program neither crashes nor hangs,
// says what is wrong with the module, and goes on as it does when the
// module is missing.
#include "e2e/broken_modules.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace av::test {
namespace {

namespace fs = std::filesystem;

struct ModuleUse {
  const char* file;
  const char* command;  // the program's arguments that need the module
  const char* output;   // the file the module would have written
  const char* missing;  // what the program says without the module
  bool names_place;     // the reason of a broken one follows its path
};

const ModuleUse kModuleUses[] = {
    {"ampervale-pictures.so",
     "design --topology buck --vin 7:20 --ta 0:50 --vout 5 --iout 1 --schematic-out s.png", "s.png",
     "picture module not found", false},
    {"ampervale-report.so",
     "design --topology buck --vin 7:20 --ta 0:50 --vout 5 --iout 1 --report-out r.pdf", "r.pdf",
     "ampervale-report.so not found", true},
    {"ampervale-map.so",
     "sweep --topology buck --vinmin 7 --vinmax 12:14:1 --ta 0:50 --vout 5 --iout 0.5:1:0.5 "
     "--out b.csv --map-out b.png",
     "b.png", "ampervale-map.so not found", true},
};

// What the program says of the broken module `module` for `use`.
std::string broken_text(const ModuleUse& use, const fs::path& module, const char* reason) {
  if (!use.names_place) return std::string("picture module: ") + reason;
  return std::string(use.file) + ": " + module.string() + ": " + reason;
}

TEST(BrokenModule, TheCommandsSayWhyAndGoOnAsWithoutIt) {
  for (const ModuleUse& use : kModuleUses) {
    const fs::path real = fs::path(AV_BINARY).parent_path() / use.file;
    ASSERT_TRUE(fs::is_regular_file(real)) << real;
    WorkDir bare;
    const RunResult missing =
        run_bounded(bare.path, "'" + program_copy(bare.path).string() + "' " + use.command);
    ASSERT_NE(missing.err.find(use.missing), std::string::npos) << missing.err;
    for (const BrokenModule& broken : kBrokenModules) {
      SCOPED_TRACE(std::string(use.file) + ", " + broken.kind);
      WorkDir dir;
      const fs::path program = program_copy(dir.path);
      const fs::path module = program.parent_path() / use.file;
      lay_broken_module(broken, real, module);
      const RunResult r = run_bounded(dir.path, "'" + program.string() + "' " + use.command);
      EXPECT_EQ(r.exit_code, missing.exit_code) << r.err;
      EXPECT_EQ(r.err, replaced(missing.err, use.missing, broken_text(use, module, broken.reason)));
      EXPECT_EQ(r.out, missing.out);
      EXPECT_FALSE(fs::exists(dir.path / use.output));
    }
  }
}

// At "Display schematic?" a broken picture module is a graphics error, as
// a missing one is, and the session goes on to its end.
TEST(BrokenModule, DisplaySchematicIsAGraphicsErrorAndTheSessionGoesOn) {
  // A buck of 7-20 V in and 5 V 1 A out, N to every question but "Display
  // schematic?", a key for the graphics error; the window is tried on a
  // desktop that is named but not there.
  const std::string keys =
      "<Space> <Space> 3\n"
      "7<Enter> 20<Enter> 50<Enter> 0<Enter> 5<Enter> 1<Enter> <End>\n"
      "Y N N N N Y <Space> N N N\n";
  const std::string command =
      "env DISPLAY=:ampervale-no-such-display bin/ampervale --graphics window";
  WorkDir bare;
  program_copy(bare.path);
  const RunResult missing = run_bounded(bare.path, command, keys);
  ASSERT_EQ(missing.exit_code, 0) << missing.err;
  ASSERT_TRUE(missing.any_screen_has("Graphics error: picture module not found"));
  const fs::path real = fs::path(AV_BINARY).parent_path() / "ampervale-pictures.so";
  for (const BrokenModule& broken : kBrokenModules) {
    SCOPED_TRACE(broken.kind);
    WorkDir dir;
    lay_broken_module(broken, real, program_copy(dir.path).parent_path() / real.filename());
    const RunResult r = run_bounded(dir.path, command, keys);
    EXPECT_EQ(r.exit_code, 0) << r.err;
    ASSERT_EQ(r.screens.size(), missing.screens.size());
    for (std::size_t i = 0; i < r.screens.size(); ++i)
      EXPECT_EQ(r.screens[i], replaced(missing.screens[i], "picture module not found",
                                       std::string("picture module: ") + broken.reason));
  }
}

}  // namespace
}  // namespace av::test
