// F3 at "Change any component values?": the ranked alternatives for the
// inputs entered, in a window; one taken goes on as the design, as the file
// `ampervale explore --pick` writes for it goes on when it is recalled.
// Without F3 the dialogue and its files are those of a design that never
// offered it.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>

#include "batch/batch_run.h"
#include "e2e/run_program.h"

namespace av::test {
namespace {

// The worked buck example's inputs, the standard inductor.
constexpr const char* kInputs =
    "<Space> <Space> 3\n"
    "7<Enter> 20<Enter> 50<Enter> 0<Enter> 5<Enter> 1<Enter> <End>\n"
    "Y                     # standard inductor\n";

// The screen's last row, trailing blanks removed.
std::string status_row(const std::string& screen, int rows = 25) {
  std::string s = row(screen, rows);
  while (!s.empty() && s.back() == ' ') s.pop_back();
  return s;
}

TEST(Alternatives, TheOneTakenGoesOnAsThatDesignRecalled) {
  WorkDir dir, recalled_dir;
  const std::string after =
      "N N N                 # no edits, thermal check or changes\n"
      "Y ALT<Enter> N        # saved as ALT\n"
      "N N N N\n";
  const RunResult r = run_program(dir.path, std::string(kInputs) +
                                                "<F3>                  # the alternatives\n"
                                                "<Down> <Enter>        # the second one\n" +
                                                after);
  ASSERT_EQ(r.exit_code, 0) << r.err;
  const std::string window =
      screen_asking(r, "Select an alternative.  Press enter to take it, end to go back.");
  ASSERT_FALSE(window.empty());
  EXPECT_NE(window.find("best first by the balanced score"), std::string::npos);

  // The same requirement explored: its second candidate is the design the
  // dialogue went on with, on the screen and in the files.
  const BatchResult picked = run_batch(
      recalled_dir.path,
      "explore --vin 7:20 --ta 0:50 --vout 5 --iout 1 --all --pick 2 --save PICKED --format json");
  ASSERT_EQ(picked.exit_code, 0) << picked.err;
  const nlohmann::json second = nlohmann::json::parse(picked.out).at("candidates").at(1);
  const std::string taken = screen_asking(r, "Change any component values? (Y/N)", 2);
  ASSERT_FALSE(taken.empty());
  EXPECT_NE(row(taken, 25).find(second.at("topology") == "flyback" ? "Flyback" : "Buck"),
            std::string::npos)
      << row(taken, 25);
  EXPECT_NE(window.find(second.at("chip").get<std::string>()), std::string::npos);
  // PICKED recalled and taken through the same questions: the stability
  // check runs again in both, so both files order its rows alike.
  const RunResult recalled =
      run_program(recalled_dir.path,
                  "<Space> <Space> O <Enter>  # recall PICKED\n"
                  "Y N                        # change it, inputs as they are\n" +
                      after);
  ASSERT_EQ(recalled.exit_code, 0) << recalled.err;
  const std::string saved = slurp(dir.path / "ALT.SAV");
  ASSERT_FALSE(saved.empty());
  EXPECT_EQ(saved, slurp(recalled_dir.path / "ALT.SAV"));
  EXPECT_EQ(slurp(dir.path / "ALT.LST"), slurp(recalled_dir.path / "ALT.LST"));
}

// F3 and END back at the question, then N: the same files as N at once, and
// the status line names F3 only while the question is asked.
TEST(Alternatives, GoingBackLeavesTheDesignAsItWas) {
  WorkDir plain_dir, back_dir;
  const std::string rest =
      "N N N                 # no edits, thermal check or changes\n"
      "Y BUCK1<Enter> N      # saved as BUCK1\n"
      "N N N N\n";
  const RunResult plain = run_program(plain_dir.path, std::string(kInputs) + rest);
  const RunResult back = run_program(back_dir.path, std::string(kInputs) + "<F3> <End>\n" + rest);
  ASSERT_EQ(plain.exit_code, 0) << plain.err;
  ASSERT_EQ(back.exit_code, 0) << back.err;
  for (const char* file : {"BUCK1.SAV", "BUCK1.LST"}) {
    const std::string a = slurp(plain_dir.path / file);
    ASSERT_FALSE(a.empty()) << file;
    EXPECT_EQ(a, slurp(back_dir.path / file)) << file;
  }
  const std::string asked = screen_asking(plain, "Change any component values? (Y/N)");
  ASSERT_FALSE(asked.empty());
  EXPECT_EQ(status_row(asked),
            " F3: ranked alternatives for these inputs                            Buck");
  // The question after it finds the status line as the question found it.
  const std::string next = screen_asking(plain, "Perform thermal check? (Y/N)");
  ASSERT_FALSE(next.empty());
  EXPECT_EQ(status_row(next), std::string(69, ' ') + "Buck");
  // Back from the window, the question is asked again on the screen it was
  // asked on.
  const std::string again = screen_asking(back, "Change any component values? (Y/N)", 2);
  ASSERT_FALSE(again.empty());
  EXPECT_EQ(again, asked);
}

}  // namespace
}  // namespace av::test
