// The picture module as the built and the installed program find it: next
// to the program, in the installed library directory, or nowhere (a
// graphics error, and the rest of the program goes on).
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "e2e/run_program.h"

namespace av::test {
namespace {

namespace fs = std::filesystem;

// Past the title screens, a buck of 7-20 V in and 5 V 1 A out, N to every
// question up to "Display schematic?", `display` there (the answer and a
// key for each notice that follows), then no printing and no other circuit.
std::string design_keys(const std::string& display) {
  return "<Space> <Space> 3\n"
         "7<Enter> 20<Enter> 50<Enter> 0<Enter> 5<Enter> 1<Enter> <End>\n"
         "Y N N N N\n" +
         display + "\nN N N\n";
}

// `program` run like run_program runs the built one.
RunResult run_copy(const fs::path& program, const fs::path& dir, const std::string& display,
                   const std::string& args) {
  spit(dir / ".keys.txt", design_keys(display));
  const std::string cmd = "cd '" + dir.string() + "' && '" + program.string() +
                          "' --keys .keys.txt --screen-log .screen.log " + args +
                          " >.stdout 2>.stderr </dev/null";
  const int status = std::system(cmd.c_str());
  RunResult r;
  r.exit_code = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  r.err = slurp(dir / ".stderr");
  r.screens = split_screen_log(slurp(dir / ".screen.log"));
  return r;
}

// A desktop that is named but not there: the window is tried, so the
// module is needed.
class NamedDesktop {
 public:
  NamedDesktop() {
    if (const char* v = std::getenv("DISPLAY")) saved_ = v, had_ = true;
    setenv("DISPLAY", ":ampervale-no-such-display", 1);
  }
  ~NamedDesktop() {
    if (had_)
      setenv("DISPLAY", saved_.c_str(), 1);
    else
      unsetenv("DISPLAY");
  }

 private:
  std::string saved_;
  bool had_ = false;
};

TEST(PictureModule, WithoutItTheProgramSaysSoAndGoesOn) {
  NamedDesktop desktop;
  struct Case {
    const char* module;  // what lies next to the program, nullptr for nothing
    const char* reason;
  };
  for (Case c : {Case{nullptr, "picture module not found"},
                 Case{"not a shared library\n", "picture module: "}}) {
    WorkDir dir;
    // A copy of the program with no installed library directory beside it.
    fs::create_directories(dir.path / "bin");
    const fs::path program = dir.path / "bin" / "ampervale";
    fs::copy_file(AV_BINARY, program);
    if (c.module) spit(dir.path / "bin" / "ampervale-pictures.so", c.module);

    const RunResult shown = run_copy(program, dir.path, "Y <Space>", "--graphics window");
    ASSERT_EQ(shown.exit_code, 0) << shown.err;
    EXPECT_TRUE(shown.any_screen_has(std::string("Graphics error: ") + c.reason)) << c.reason;

    // The picture file that needs the module is not written, the print
    // bitmap's is.
    const RunResult png = run_copy(program, dir.path, "N <Space>", "--schematic-out s.png");
    ASSERT_EQ(png.exit_code, 0) << png.err;
    EXPECT_TRUE(png.any_screen_has("The schematic could not be written to"));
    EXPECT_TRUE(png.any_screen_has(c.reason));
    EXPECT_FALSE(fs::exists(dir.path / "s.png"));
    const RunResult pbm = run_copy(program, dir.path, "N", "--schematic-out s.pbm");
    ASSERT_EQ(pbm.exit_code, 0) << pbm.err;
    EXPECT_EQ(slurp(dir.path / "s.pbm").substr(0, 11), "P4\n640 480\n");
  }
}

// Installed with cmake under a prefix of its own, the program finds the
// module in the library directory and paints the picture file with it.
TEST(PictureModule, TheInstalledProgramFindsItInTheLibraryDirectory) {
  if (std::system("cmake --version >/dev/null 2>&1") != 0) GTEST_SKIP() << "no cmake";
  WorkDir dir;
  const fs::path prefix = dir.path / "prefix";
  const fs::path build = fs::path(AV_BINARY).parent_path();
  ASSERT_EQ(std::system(("cmake --install '" + build.string() + "' --prefix '" + prefix.string() +
                         "' >/dev/null")
                            .c_str()),
            0);
  const fs::path program = prefix / "bin" / "ampervale";
  ASSERT_TRUE(fs::exists(program));
  EXPECT_FALSE(fs::exists(prefix / "bin" / "ampervale-pictures.so"));
  bool in_libdir = false;
  for (const auto& e : fs::recursive_directory_iterator(prefix))
    in_libdir |= e.path().filename() == "ampervale-pictures.so" &&
                 e.path().parent_path().filename() == "ampervale" &&
                 e.path().parent_path().parent_path().filename().string().rfind("lib", 0) == 0;
  EXPECT_TRUE(in_libdir);
  const RunResult r = run_copy(program, dir.path, "N", "--schematic-out s.png");
  ASSERT_EQ(r.exit_code, 0) << r.err;
  EXPECT_FALSE(r.any_screen_has("could not be written"));
  EXPECT_EQ(slurp(dir.path / "s.png").substr(0, 8), "\x89PNG\r\n\x1a\n");
}

}  // namespace
}  // namespace av::test
