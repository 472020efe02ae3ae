// The design review's box on the design screen and F2 for the whole review,
// through the built program with key scripts: where the box stands, that no
// key is awaited for it, that the questions, files and screens stay as they
// were without F2, and the review's options.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "e2e/run_program.h"
#include "sessions/design_scripts.h"

namespace av::test {
namespace {

namespace fs = std::filesystem;

const std::string kViewerLine =
    "        Use the <Page Up> and <Page Down> keys to move.  <END> to exit";

// The buck worked example (7..20 V to 5 V at 1 A, standard inductor) up to
// "Modify this design?": no component edits, no thermal check.
const std::string kWorkedBuck =
    "<Space> <Space> 3\n"
    "7<Enter> 20<Enter> 50<Enter> 0<Enter> 5<Enter> 1<Enter> <End>\n"
    "Y N N                           # standard inductor; no edits, no thermal check\n";

// The parts database of the source tree, as an installation has it beside
// the catalogues.
void add_parts_database(const fs::path& dir) {
  fs::copy(fs::path(AV_SOURCE_DIR) / "data" / "parts", dir / "parts", fs::copy_options::recursive);
}

// The lines inside the review's box, from under its top frame on row 4 to
// its bottom frame, trailing blanks removed; none when row 4 is not the
// box's top frame.
std::vector<std::string> review_box(const std::string& screen) {
  std::vector<std::string> lines;
  const std::string top = columns(row(screen, 4), 3, 78);
  if (top.rfind("╔", 0) != 0 || top.find(" Design review ") == std::string::npos) return lines;
  for (int r = 5; !row(screen, r).empty(); ++r) {
    if (columns(row(screen, r), 3, 3) != "║") break;
    lines.push_back(columns(row(screen, r), 5, 76));
  }
  return lines;
}

// Lines joined by single blanks, so that a phrase wrapped over two lines is
// found whole.
std::string joined(const std::vector<std::string>& lines) {
  std::string out;
  for (const std::string& line : lines) {
    for (char c : line) {
      if (c == ' ' && (out.empty() || out.back() == ' ')) continue;
      out += c;
    }
    if (!out.empty() && out.back() != ' ') out += ' ';
  }
  return out;
}

std::vector<std::string> screen_rows(const std::string& screen, int first, int last) {
  std::vector<std::string> rows;
  for (int r = first; r <= last; ++r) rows.push_back(row(screen, r));
  return rows;
}

// The number after the first ": " behind `quantity` in a finding's text
// ("Phase margin at 7.00 V, full load: 18.0 deg ...": 18.0).
double finding_value(const std::string& text, const std::string& quantity) {
  const std::size_t at = text.find(quantity);
  if (at == std::string::npos) return 1e9;
  const std::size_t colon = text.find(": ", at);
  return colon == std::string::npos ? 1e9 : std::atof(text.c_str() + colon + 2);
}

TEST(DesignReview, BoxAfterTheResultsAndF2ShowsTheWholeReviewWithoutChangingTheFlow) {
  const std::string tail = "N N N N N   # no saving, schematic, printing or other circuit\n";
  WorkDir dir;
  const RunResult with_f2 =
      run_program(dir.path, kWorkedBuck + "N <F2> <End>   # the whole review, then back\n" + tail);
  ASSERT_EQ(with_f2.exit_code, 0) << with_f2.err;

  // The box comes up once the thermal question is answered, over the
  // columns, under the column headings; the stability result box below it
  // and the rest of the screen stay as they were.
  const std::string results = screen_asking(with_f2, "Perform thermal check? (Y/N)");
  const std::string modify = screen_asking(with_f2, "Modify this design? (Y/N)");
  ASSERT_FALSE(results.empty());
  ASSERT_TRUE(review_box(results).empty());
  const std::vector<std::string> box = review_box(modify);
  ASSERT_GE(box.size(), 3u) << modify;
  EXPECT_EQ(screen_rows(modify, 2, 3), screen_rows(results, 2, 3));
  EXPECT_EQ(screen_rows(modify, 20, 25), screen_rows(results, 20, 25));
  EXPECT_NE(row(modify, 21).find("Crossover"), std::string::npos) << modify;
  EXPECT_NE(row(modify, 22).find("Phase margin"), std::string::npos) << modify;
  EXPECT_LE(4 + static_cast<int>(box.size()) + 1, 19) << "the box reaches the result box";

  // The headline counts at least one serious finding: the phase margin,
  // below the serious threshold of 30 degrees, held to the warning one.
  EXPECT_NE(box.front().find(" serious, "), std::string::npos) << box.front();
  EXPECT_GE(std::atoi(box.front().c_str()), 1) << box.front();
  const std::string text = joined(box);
  const std::size_t serious = text.find("SERIOUS Phase margin at ");
  ASSERT_NE(serious, std::string::npos) << text;
  EXPECT_LT(finding_value(text.substr(serious), "Phase margin"), 30.0) << text;
  EXPECT_NE(text.find("(at least 45.0 deg", serious), std::string::npos) << text;
  EXPECT_EQ(box.back().rfind("F2: the whole review", 0), 0u) << box.back();

  // F2 at the save question: the whole review in the viewer, from its
  // headline down; END gives back the screen and the question as they were.
  std::size_t f2 = 0;
  for (std::size_t i = 0; i < with_f2.screens.size(); ++i)
    if (row(with_f2.screens[i], 1) == kViewerLine) {
      f2 = i;
      break;
    }
  ASSERT_GT(f2, 0u) << "no viewer";
  const std::string& question = with_f2.screens[f2 - 1];
  const std::string& pager = with_f2.screens[f2];
  ASSERT_EQ(row(question, 1), "Would you like to save this design? (Y/N)");
  EXPECT_EQ(review_box(question), box);
  EXPECT_EQ(row(pager, 2), "Design review");
  EXPECT_EQ(row(pager, 4), box.front());
  const std::string whole = joined(screen_rows(pager, 4, 25));
  EXPECT_NE(whole.find("SERIOUS Phase margin at "), std::string::npos) << whole;
  // No thermal check was made: the whole review says the junction was not
  // checked, which the box had no room for.
  EXPECT_NE(whole.find("Not checked: Junction temperature"), std::string::npos) << whole;
  EXPECT_EQ(text.find("Junction temperature"), std::string::npos) << text;
  ASSERT_LT(f2 + 1, with_f2.screens.size());
  EXPECT_EQ(with_f2.screens[f2 + 1], question);

  // Without F2 the same keys give the same screens, key for key: the box
  // awaits no key of its own.
  WorkDir plain_dir;
  const RunResult plain = run_program(plain_dir.path, kWorkedBuck + "N\n" + tail);
  ASSERT_EQ(plain.exit_code, 0) << plain.err;
  std::vector<std::string> expected = with_f2.screens;
  expected.erase(expected.begin() + static_cast<long>(f2 - 1),
                 expected.begin() + static_cast<long>(f2 + 1));
  EXPECT_EQ(plain.screens, expected);
  EXPECT_EQ(row(plain.screens.back(), 1), "Do another circuit? (Y/N)");
}

// Every topology's design scripts: the box after the results with the
// result boxes in view, none for a design recalled and kept as it is; and
// the files each script writes are the same byte for byte whatever the
// review finds (another parts database, other thresholds, F2 pressed).
TEST(DesignReview, EveryTopologyShowsTheBoxAndItsFilesDoNotDependOnTheReview) {
  std::size_t installed_files = 0;
  {
    WorkDir fresh;
    for (const auto& e : fs::directory_iterator(fresh.path)) installed_files += e.is_regular_file();
  }
  for (const DesignScript& script : design_scripts()) {
    SCOPED_TRACE(script.name);
    WorkDir plain;
    const RunResult a = run_program(plain.path, script.keys, script.args);
    ASSERT_EQ(a.exit_code, 0) << a.err;
    const std::string modify = screen_asking(a, "Modify this design? (Y/N)");
    ASSERT_FALSE(modify.empty());
    const std::vector<std::string> box = review_box(modify);
    ASSERT_FALSE(box.empty()) << modify;
    EXPECT_EQ(box.back().rfind("F2: the whole review", 0), 0u);
    // The last result shown (stability, or thermal after it) stays below.
    const std::string results = row(modify, 21) + row(modify, 22);
    EXPECT_TRUE(results.find("Crossover") != std::string::npos ||
                results.find("Junction") != std::string::npos)
        << modify;
    const std::string recalled = screen_asking(a, "Change this design? (Y/N)");
    if (!recalled.empty()) {
      EXPECT_TRUE(review_box(recalled).empty()) << recalled;
    }

    // The same answers with F2 and END before the save question's answer,
    // the parts database beside the catalogues and other thresholds.
    std::string keys = script.keys;
    const std::size_t save = keys.find("<Enter> N ");
    const std::size_t line = keys.rfind("\nY ", save);
    const bool saves = save != std::string::npos && line != std::string::npos;
    if (saves) keys.insert(line + 1, "<F2> <End> ");
    WorkDir other;
    add_parts_database(other.path);
    const RunResult b = run_program(other.path, keys,
                                    std::string(script.args) +
                                        " --review-margin 89 --review-margin-serious 88"
                                        " --review-derating 10 --review-tj 100");
    ASSERT_EQ(b.exit_code, 0) << b.err;
    if (saves) {
      bool viewed = false;
      for (const std::string& s : b.screens)
        viewed = viewed || (row(s, 1) == kViewerLine && row(s, 2) == "Design review");
      EXPECT_TRUE(viewed) << keys;
    }
    EXPECT_NE(review_box(screen_asking(b, "Modify this design? (Y/N)")), box);

    std::map<std::string, std::string> files_a, files_b;
    for (auto [path, files] : {std::pair{plain.path, &files_a}, std::pair{other.path, &files_b}})
      for (const auto& e : fs::directory_iterator(path))
        if (e.is_regular_file() && e.path().filename().string().front() != '.')
          (*files)[e.path().filename().string()] = slurp(e.path());
    EXPECT_EQ(files_a, files_b);
    // The script wrote files of its own beside the installation's.
    EXPECT_GT(files_a.size(), installed_files);
  }
}

// The design call without the dialogue writes the same design file and
// part list as the buck script that saves BUCK1 with the review's box and
// F2 on the way.
TEST(DesignReview, SavedFilesAreTheDesignCallsOwn) {
  WorkDir interactive;
  add_parts_database(interactive.path);
  std::string keys = kBuckSaved;
  keys.insert(keys.find("Y BUCK1<Enter>"), "<F2> <PgDn> <End> ");
  const RunResult r = run_program(interactive.path, keys, "--printer printed.out");
  ASSERT_EQ(r.exit_code, 0) << r.err;
  ASSERT_TRUE(r.any_screen_has(kViewerLine));

  WorkDir batch;
  const std::string cmd = "cd '" + batch.path.string() +
                          "' && '" AV_BINARY
                          "' design --topology buck --vin 7:20 --ta 0:50 --vout 3.3 --iout 1"
                          " --save BUCK1 >/dev/null 2>&1 </dev/null";
  ASSERT_EQ(std::system(cmd.c_str()), 0);
  for (const char* name : {"BUCK1.SAV", "BUCK1.LST"}) {
    const std::string made = slurp(batch.path / name);
    ASSERT_FALSE(made.empty()) << name;
    EXPECT_EQ(slurp(interactive.path / name), made) << name;
  }
}

// A recalled design checked again is reviewed as it was when it was made.
TEST(DesignReview, ARecalledDesignCheckedAgainIsReviewedAsWhenItWasMade) {
  WorkDir dir;
  const RunResult made = run_program(dir.path, kBuckSaved, "--printer printed.out");
  ASSERT_EQ(made.exit_code, 0) << made.err;
  const RunResult r = run_program(
      dir.path,
      "<Space> <Space> O <Enter>       # the one design file\n"
      "Y N N N                         # change it: inputs, parts and thermal check kept\n"
      "N N N N N N                     # no modification, saving, schematic, printing\n");
  ASSERT_EQ(r.exit_code, 0) << r.err;
  const std::vector<std::string> box = review_box(screen_asking(made, "Modify this design? (Y/N)"));
  ASSERT_FALSE(box.empty());
  EXPECT_TRUE(review_box(screen_asking(r, "Change this design? (Y/N)")).empty());
  EXPECT_EQ(review_box(screen_asking(r, "Modify this design? (Y/N)")), box);
}

// The parts database found beside the catalogues gives the makers' figures
// of the chosen parts: with the shipped catalogues, which are made from it,
// the inductor's ratings are checked; without it they are not.
TEST(DesignReview, ThePartsDatabaseBesideTheCataloguesIsRead) {
  for (const bool parts : {false, true}) {
    SCOPED_TRACE(parts ? "with the parts database" : "without it");
    WorkDir dir(false);
    for (const auto& e : fs::directory_iterator(fs::path(AV_SOURCE_DIR) / "data"))
      if (e.is_regular_file()) fs::copy_file(e.path(), dir.path / e.path().filename());
    if (parts) add_parts_database(dir.path);
    const RunResult r = run_program(dir.path, kWorkedBuck + "N <F2> <End> N N N N N\n");
    ASSERT_EQ(r.exit_code, 0) << r.err;
    std::string whole;
    for (const std::string& s : r.screens)
      if (row(s, 1) == kViewerLine) whole = joined(screen_rows(s, 2, 25));
    ASSERT_NE(whole.find("Design review"), std::string::npos);
    EXPECT_EQ(whole.find("Not checked: L:") == std::string::npos, parts) << whole;
  }
}

TEST(DesignReview, ThresholdOptionsReachTheReviewAndFaultyOnesAreRefused) {
  WorkDir dir(false);
  const RunResult help = run_program(dir.path, "", "--help");
  EXPECT_EQ(help.exit_code, 0);
  for (const char* option : {"--review-margin", "--review-margin-serious", "--review-gain-margin",
                             "--review-gain-margin-serious", "--review-derating", "--review-tj",
                             "--review-disagreement", "--review-light-load"})
    EXPECT_NE(help.out.find(option), std::string::npos) << option;

  struct Case {
    const char* args;
    const char* says;
  } faulty[] = {
      {"--review-margin 100", "--review-margin"},
      {"--review-tj=abc", "--review-tj"},
      {"--review-derating", "needs a value"},
      // The serious threshold above the warning one (45 by default).
      {"--review-margin-serious 50", "--review-margin-serious"},
      {"--review-gain-margin 4", "--review-gain-margin"},
  };
  for (const Case& c : faulty) {
    const RunResult r = run_program(dir.path, "", c.args);
    EXPECT_EQ(r.exit_code, 2) << c.args;
    EXPECT_NE(r.err.find(c.says), std::string::npos) << c.args << ": " << r.err;
    EXPECT_TRUE(r.screens.empty()) << c.args;
  }

  WorkDir design;
  const RunResult r = run_program(design.path, kWorkedBuck + "N N N N N N N\n",
                                  "--review-margin=80 --review-margin-serious 70 --rows 40");
  ASSERT_EQ(r.exit_code, 0) << r.err;
  const std::string modify = screen_asking(r, "Modify this design? (Y/N)");
  const std::vector<std::string> box = review_box(modify);
  ASSERT_FALSE(box.empty()) << modify;
  const std::string text = joined(box);
  EXPECT_NE(text.find("(at least 80.0 deg"), std::string::npos) << text;
  EXPECT_EQ(text.find("(at least 45.0 deg"), std::string::npos) << text;
  // On 40 rows the box has room for the whole review, and ends above the
  // result box at rows 35 to 38.
  EXPECT_EQ(box.back(), "F2: the whole review");
  EXPECT_LT(4 + static_cast<int>(box.size()) + 1, 35);
  EXPECT_NE(row(modify, 36).find("Crossover"), std::string::npos) << modify;
}

}  // namespace
}  // namespace av::test
