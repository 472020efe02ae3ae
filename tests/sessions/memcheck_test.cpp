// Whole scripted sessions of every topology under valgrind's memcheck: new
// designs with their parts, the stability and thermal checks, saving, the
// schematic shown, drawn into files and printed, and the saved designs
// recalled. No read or write outside a block, no use of an undefined
// value, and nothing definitely or indirectly lost at the end.
//
// valgrind cannot run a program built with the address sanitizer: in that
// build the test is skipped (the sanitizers check the same sessions there).
#include <gtest/gtest.h>

#include <cstdlib>
#include <ostream>
#include <string>
#include <vector>

#include "sessions/design_scripts.h"
#include "sessions/session_run.h"

#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#define AV_ADDRESS_SANITIZER 1
#endif
#endif
#if defined(__SANITIZE_ADDRESS__)
#define AV_ADDRESS_SANITIZER 1
#endif

namespace av::test {
namespace {

// The exit code valgrind gives when it found an error or a lost block.
constexpr int kValgrindError = 97;

const char* const kValgrind =
    "valgrind -q --error-exitcode=97 --leak-check=full --errors-for-leak-kinds=definite,indirect "
    "--show-leak-kinds=definite,indirect --num-callers=30 --log-file=.valgrind.log";

// The runs of one case, in one working directory, one after the other.
struct MemcheckCase {
  const char* name;
  std::vector<const char*> scripts;  // design script names, "Recall" for kRecallOnly
};

const std::vector<MemcheckCase>& cases() {
  static const std::vector<MemcheckCase> all = {
      {"BuckEditedAndPrinted", {"BuckEdited"}},
      {"BuckSavedShownPrintedRecalled", {"BuckSaved", "Recall"}},
      {"BoostSavedRecalled", {"BoostMilitary", "Recall"}},
      {"BuckBoostSavedPrintedRecalled", {"BuckBoost"}},
      {"FlybackOneOutput", {"FlybackOne"}},
      {"FlybackTwoOutputs", {"FlybackTwo"}},
      {"FlybackThreeOutputsRecalled", {"FlybackThree", "Recall"}},
  };
  return all;
}

const DesignScript& script_named(const std::string& name) {
  static const DesignScript recall = {"Recall", kRecallOnly, "--schematic-out recalled.pbm"};
  if (name == recall.name) return recall;
  for (const DesignScript& s : design_scripts())
    if (name == s.name) return s;
  ADD_FAILURE() << "no script " << name;
  return recall;
}

// Why memcheck cannot run here, or empty.
std::string memcheck_unavailable() {
#if defined(AV_ADDRESS_SANITIZER)
  return "valgrind cannot run a program built with the address sanitizer; memcheck runs in the "
         "normal build";
#else
  if (std::system("valgrind --version >/dev/null 2>&1") != 0)
    return "valgrind is not installed (scripts/install-deps.sh installs it)";
  if (std::system("valgrind -q --error-exitcode=97 /bin/true >/dev/null 2>&1") != 0)
    return "valgrind is installed but cannot run programs on this machine";
  return {};
#endif
}

void PrintTo(const MemcheckCase& c, std::ostream* os) { *os << c.name; }

class Memcheck : public ::testing::TestWithParam<MemcheckCase> {};

TEST_P(Memcheck, WholeSessionHasNoInvalidAccessAndLosesNothing) {
  if (const std::string why = memcheck_unavailable(); !why.empty()) GTEST_SKIP() << why;
  WorkDir dir;
  for (const char* name : GetParam().scripts) {
    const DesignScript& script = script_named(name);
    const SessionRun run = run_session(dir.path, script.keys, script.args, 600, kValgrind);
    const std::string report = slurp(dir.path / ".valgrind.log");
    ASSERT_FALSE(run.timed_out) << name;
    EXPECT_NE(run.result.exit_code, kValgrindError) << name << ": memcheck found faults:\n"
                                                    << report;
    // The whole design ran to its normal end.
    ASSERT_EQ(run.result.exit_code, 0) << name << "\n" << run.result.err << report;
    EXPECT_FALSE(has_checker_report(run.result.err)) << run.result.err;
    if (std::string(name) == "Recall") {
      EXPECT_TRUE(run.result.any_screen_has("Change this design?")) << run.result.last_screen();
    } else {
      EXPECT_TRUE(run.result.any_screen_has("Do another circuit?")) << run.result.last_screen();
    }
  }
}

INSTANTIATE_TEST_SUITE_P(EveryTopology, Memcheck, ::testing::ValuesIn(cases()),
                         [](const ::testing::TestParamInfo<MemcheckCase>& batch_info) {
                           return std::string(batch_info.param.name);
                         });

}  // namespace
}  // namespace av::test
