// Numbers beyond what a part or a supply can be are refused on the command
// line: they only carried a design past every number ("designed" with an
// inductance of infinity henries and a ripple that is not a number).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "batch/batch_run.h"
#include "e2e/run_program.h"

namespace av::test {
namespace {

TEST(NumberRange, NumbersBeyondAnyPartAreRefused) {
  const std::string buck = "design --topology buck --vin 7:20 --ta 0:50 --vout 5";
  struct Case {
    std::string args, option;
  };
  const std::vector<Case> cases = {
      {buck + " --iout 1e-320", "--iout"},
      {"design --topology buckboost --vin 8:15 --ta 0:50 --vout -5 --iout 1e-320", "--iout"},
      {buck + " --iout 1 --inductor L=1e308", "--inductor"},
      {buck + " --iout 1 --inductor I=1e-320", "--inductor"},
      {buck + " --iout 1 --set Cout=1e300", "--set Cout"},
      {"sweep --topology buck --vin 7:20 --ta 0:50 --vout 5 --iout 1,1e20", "--iout"},
  };
  WorkDir dir;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args);
    const BatchResult r = run_batch(dir.path, c.args);
    EXPECT_EQ(r.exit_code, 2);
    EXPECT_NE(r.err.find(c.option + ": "), std::string::npos) << r.err;
    EXPECT_NE(r.err.find("out of range"), std::string::npos) << r.err;
  }
  // At the ends of the range every figure is still a number.
  for (const std::string& args : {buck + " --iout 1e-15", buck + " --iout 1 --inductor L=1e15",
                                  buck + " --iout 1 --inductor I=1e-15"}) {
    SCOPED_TRACE(args);
    const BatchResult r = run_batch(dir.path, args);
    EXPECT_EQ(r.exit_code, 0) << r.err;
    EXPECT_EQ(r.out.find("inf"), std::string::npos) << r.out;
    EXPECT_EQ(r.out.find("nan"), std::string::npos) << r.out;
  }
}

}  // namespace
}  // namespace av::test
