// A command whose standard output cannot take what it prints (a full disk)
// ends with an error and says so, instead of exit code 0.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "e2e/run_program.h"

namespace av::test {
namespace {

TEST(StandardOutput, AFailedWriteIsAnError) {
  const std::string design = "design --topology buck --vin 7:20 --ta 0:50 --vout 5 --iout 1";
  const std::vector<std::string> commands = {
      design,
      design + " --format json",
      "sweep --topology buck --vin 7:20 --ta 0:50 --vout 5 --iout 0.5,1",
      "design --help",
      "sweep --help",
      "--help",
      "--version",
  };
  WorkDir dir;
  for (const std::string& args : commands) {
    SCOPED_TRACE(args);
    const auto err = dir.path / "err.txt";
    const std::string run = "cd '" + dir.path.string() + "' && '" + std::string(AV_BINARY) + "' " +
                            args + " >/dev/full 2>'" + err.string() + "' </dev/null";
    const int status = std::system(run.c_str());
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 1);
    EXPECT_NE(slurp(err).find("could not"), std::string::npos) << slurp(err);
  }
}

}  // namespace
}  // namespace av::test
