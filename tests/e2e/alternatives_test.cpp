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

// In the window the keys of the status line rank the list as `ampervale
// explore --rank` does; Enter takes the first under the last ranking.
TEST(Alternatives, TheWindowsKeysRankAsTheCommandDoes) {
  WorkDir dir, explored;
  const RunResult r = run_program(dir.path, std::string(kInputs) +
                                                "<F3> e A p M <Enter>  # each ranking, then\n"
                                                "N N N N N N N N\n");
  ASSERT_EQ(r.exit_code, 0) << r.err;
  struct Case {
    const char* rank;
    const char* heading;
  };
  const Case cases[] = {{"balanced", "best first by the balanced score"},
                        {"efficiency", "best first by efficiency"},
                        {"area", "best first by area"},
                        {"parts", "best first by parts"},
                        {"margin", "best first by margin"}};
  int nth = 0;
  std::string first_topology;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.rank);
    const std::string window =
        screen_asking(r, "Select an alternative.  Press enter to take it, end to go back.", ++nth);
    ASSERT_FALSE(window.empty());
    EXPECT_NE(row(window, 4).find(c.heading), std::string::npos) << row(window, 4);
    EXPECT_EQ(
        status_row(window).rfind(" Rank by B balanced, E efficiency, A area, P parts, M margin", 0),
        0u)
        << status_row(window);
    const BatchResult x =
        run_batch(explored.path, std::string("explore --vin 7:20 --ta 0:50 --vout 5 --iout 1 "
                                             "--all --format json --rank ") +
                                     c.rank);
    ASSERT_EQ(x.exit_code, 0) << x.err;
    const nlohmann::json best = nlohmann::json::parse(x.out).at("candidates").at(0);
    // The first line of the list: rank 1 and that candidate's chip and package.
    const std::string first = row(window, 6);
    EXPECT_NE(first.find(" 1 "), std::string::npos) << first;
    EXPECT_NE(first.find(best.at("chip").get<std::string>() + " " +
                         best.at("package").get<std::string>() + " "),
              std::string::npos)
        << first;
    first_topology = best.at("topology");
  }
  const std::string taken = screen_asking(r, "Change any component values? (Y/N)", 2);
  ASSERT_FALSE(taken.empty());
  EXPECT_NE(row(taken, 25).find(first_topology == "flyback" ? "Flyback" : "Buck"),
            std::string::npos)
      << row(taken, 25);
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
