// The efficiency's and the design review's boxes on the design screen and
// F2 for the whole review, through the built program with key scripts:
// where the boxes stand, that no key is awaited for them, that the
// questions, files and screens stay as they were without F2, the figures
// of the efficiency's box against the loss model of the same design, and
// the review's options.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "base/data_path.h"
#include "catalogue/catalogue.h"
#include "catalogue/part_data.h"
#include "converters/design.h"
#include "converters/requirements_of.h"
#include "e2e/run_program.h"
#include "efficiency/efficiency.h"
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

// The lines inside the box over the columns whose top frame, titled
// `title`, is on row `top`, down to its bottom frame, trailing blanks
// removed; none when row `top` is not that box's top frame.
std::vector<std::string> box_at(const std::string& screen, int top, const std::string& title) {
  std::vector<std::string> lines;
  const std::string frame = columns(row(screen, top), 3, 78);
  if (frame.rfind("╔", 0) != 0 || frame.find(title) == std::string::npos) return lines;
  for (int r = top + 1; !row(screen, r).empty(); ++r) {
    if (columns(row(screen, r), 3, 3) != "║") break;
    lines.push_back(columns(row(screen, r), 5, 76));
  }
  return lines;
}

// The efficiency's box: its top frame on row 4, under the column headings.
std::vector<std::string> efficiency_box(const std::string& screen) {
  return box_at(screen, 4, " Efficiency ");
}

// The row of the review's top frame: right under the efficiency's box, or
// row 4 without one.
int review_top(const std::string& screen) {
  const std::size_t efficiency = efficiency_box(screen).size();
  return efficiency == 0 ? 4 : 4 + static_cast<int>(efficiency) + 2;
}

// The lines inside the review's box, none when it is not where it belongs.
std::vector<std::string> review_box(const std::string& screen) {
  return box_at(screen, review_top(screen), " Design review ");
}

// One row of the efficiency's table: the input voltage, the efficiency in
// % at each of the table's loads, the full-load loss and junction.
struct TableRow {
  double vin = 0, at[3] = {0, 0, 0}, loss = 0, junction = 0;
};
// A load below the design's minimum load reads "-": NaN here.
bool table_row(const std::string& text, TableRow& r) {
  std::istringstream in(text);
  std::string unit, load[3], percent, watts, celsius;
  if (!(in >> r.vin >> unit >> load[0] >> load[1] >> load[2] >> percent >> r.loss >> watts >>
        r.junction >> celsius))
    return false;
  for (int k = 0; k < 3; ++k) r.at[k] = load[k] == "-" ? std::nan("") : std::stod(load[k]);
  return unit == "V" && percent == "%" && watts == "W" && celsius == "C";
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
  const RunResult with_f2 = run_program(
      dir.path, kWorkedBuck + "N <F2> <PgDn> <End>   # the whole review, then back\n" + tail);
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
  EXPECT_LE(review_top(modify) + static_cast<int>(box.size()) + 1, 19)
      << "the box reaches the result box";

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

  // F2 at the save question: the efficiency's table, then the whole review
  // in the viewer from its headline down (two pages); END gives back the
  // screen and the question as they were.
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
  ASSERT_LT(f2 + 1, with_f2.screens.size());
  ASSERT_EQ(row(with_f2.screens[f2 + 1], 1), kViewerLine);
  int heading = 0;
  for (int r = 2; r <= 25 && heading == 0; ++r)
    if (row(pager, r) == "Design review") heading = r;
  ASSERT_GT(heading, 2) << pager;
  EXPECT_EQ(row(pager, heading + 2), box.front());
  std::vector<std::string> pages = screen_rows(pager, heading + 2, 25);
  for (const std::string& line : screen_rows(with_f2.screens[f2 + 1], 2, 25)) pages.push_back(line);
  const std::string whole = joined(pages);
  EXPECT_NE(whole.find("SERIOUS Phase margin at "), std::string::npos) << whole;
  // No thermal check was made: the whole review says the junction was not
  // checked, which the box had no room for.
  EXPECT_NE(whole.find("Not checked: Junction temperature"), std::string::npos) << whole;
  EXPECT_EQ(text.find("Junction temperature"), std::string::npos) << text;
  ASSERT_LT(f2 + 2, with_f2.screens.size());
  EXPECT_EQ(with_f2.screens[f2 + 2], question);

  // Without F2 the same keys give the same screens, key for key: the boxes
  // await no key of their own.
  WorkDir plain_dir;
  const RunResult plain = run_program(plain_dir.path, kWorkedBuck + "N\n" + tail);
  ASSERT_EQ(plain.exit_code, 0) << plain.err;
  std::vector<std::string> expected = with_f2.screens;
  expected.erase(expected.begin() + static_cast<long>(f2 - 1),
                 expected.begin() + static_cast<long>(f2 + 2));
  EXPECT_EQ(plain.screens, expected);
  EXPECT_EQ(row(plain.screens.back(), 1), "Do another circuit? (Y/N)");
}

// The buck worked example's efficiency's box holds the loss model's figures
// of the same design with the same catalogues and parts database (the
// shipped ones, whose parts the database knows), worked out here by the
// design call; its rows are Vinmin, the middle of the input range and
// Vinmax. At Vinmax the chip's supply current and the
// switching losses, which do not shrink with the load, weigh most at 10 %:
// the efficiency rises from there to 50 %. The box stands above the
// review's, the stability result stays below, and F2's view opens with the
// same table.
TEST(DesignReview, EfficiencyBoxHoldsTheLossModelOfTheDesignAboveTheReview) {
  WorkDir dir(false);
  for (const auto& f : fs::directory_iterator(fs::path(AV_SOURCE_DIR) / "data"))
    if (f.is_regular_file()) fs::copy_file(f.path(), dir.path / f.path().filename());
  add_parts_database(dir.path);
  const RunResult r = run_program(dir.path, kWorkedBuck + "N <F2> <End> N N N N N\n");
  ASSERT_EQ(r.exit_code, 0) << r.err;

  CatalogueFiles catalogues{DataPath({dir.path})};
  const DesignOutcome made =
      design_supply(test::requirements(Topology::Buck, 7, 20, {{5, 1}}), {}, {&catalogues});
  ASSERT_TRUE(made.design.has_value());
  const std::optional<PartData> parts = find_part_data(DataPath({dir.path}));
  ASSERT_TRUE(parts.has_value());
  const Efficiency e = efficiency_of(*made.design, *made.converter(), &*parts);
  ASSERT_TRUE(e.modelled) << e.why;
  ASSERT_EQ(e.curves.size(), 3u);
  const LossPoint* light = e.at(2, 0.1);
  const LossPoint* half = e.at(2, 0.5);
  ASSERT_TRUE(light && half);
  EXPECT_LT(light->efficiency, half->efficiency);

  const std::string modify = screen_asking(r, "Modify this design? (Y/N)");
  const std::vector<std::string> table = efficiency_box(modify);
  ASSERT_EQ(table.size(), 4u) << modify;
  const double vin[] = {7, 13.5, 20};
  for (std::size_t i = 0; i < 3; ++i) {
    SCOPED_TRACE(table[i + 1]);
    TableRow t;
    ASSERT_TRUE(table_row(table[i + 1], t));
    EXPECT_NEAR(t.vin, vin[i], 0.005);
    for (std::size_t k = 0; k < 3; ++k) {
      const double load = k == 0 ? 0.1 : k == 1 ? 0.5 : 1.0;
      const LossPoint* p = e.at(i, load);
      ASSERT_TRUE(p);
      EXPECT_NEAR(p->load, load, 1e-9);
      EXPECT_GT(t.at[k], 0);
      EXPECT_LT(t.at[k], 100);
      EXPECT_NEAR(t.at[k], 100 * p->efficiency, 0.05);
    }
    const LossPoint& full = e.curves[i].points.back();
    EXPECT_NEAR(t.loss, full.loss_w, 0.005);
    EXPECT_NEAR(t.junction, full.junction_c, 0.05);
    if (i == 2) {
      EXPECT_LT(t.at[0], t.at[1]);
    }
  }

  // The review's box right under it, and the stability result below both.
  const std::vector<std::string> review = review_box(modify);
  ASSERT_GE(review.size(), 2u) << modify;
  EXPECT_EQ(review.back().rfind("F2: the whole review", 0), 0u) << review.back();
  EXPECT_LE(review_top(modify) + static_cast<int>(review.size()) + 1, 19) << modify;
  EXPECT_NE(row(modify, 21).find("Crossover"), std::string::npos) << modify;
  EXPECT_NE(row(modify, 22).find("Phase margin"), std::string::npos) << modify;
  // Both stay under the save question, which F2 is pressed at.
  const std::string save = screen_asking(r, "Would you like to save this design? (Y/N)");
  EXPECT_EQ(efficiency_box(save), table);
  EXPECT_EQ(review_box(save), review);

  std::string pager;
  for (const std::string& s : r.screens)
    if (row(s, 1) == kViewerLine) pager = s;
  ASSERT_FALSE(pager.empty());
  EXPECT_EQ(row(pager, 2), "Efficiency");
  EXPECT_EQ(screen_rows(pager, 4, 7), table);
  EXPECT_NE(pager.find("\nDesign review\n\n" + review.front() + "\n"), std::string::npos) << pager;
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
    // Above it the efficiency's table: a heading and a row for each of
    // Vinmin, the middle and Vinmax, with efficiencies of a working supply.
    const std::vector<std::string> table = efficiency_box(modify);
    ASSERT_EQ(table.size(), 4u) << modify;
    for (std::size_t i = 1; i < table.size(); ++i) {
      TableRow t;
      ASSERT_TRUE(table_row(table[i], t)) << table[i];
      // Full load always has its figure; a lighter load may lie below the
      // design's minimum load.
      EXPECT_FALSE(std::isnan(t.at[2])) << table[i];
      for (const double at : t.at) {
        if (std::isnan(at)) continue;
        EXPECT_GT(at, 0) << table[i];
        EXPECT_LT(at, 100) << table[i];
      }
      EXPECT_GT(t.loss, 0) << table[i];
    }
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
        viewed = viewed || (row(s, 1) == kViewerLine && row(s, 2) == "Efficiency" &&
                            s.find("\nDesign review\n") != std::string::npos);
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
    const RunResult r =
        run_program(dir.path, kWorkedBuck + "N <F2> <End> N N N N N\n", "", program_without_data());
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
  EXPECT_LT(review_top(modify) + static_cast<int>(box.size()) + 1, 35);
  EXPECT_NE(row(modify, 36).find("Crossover"), std::string::npos) << modify;
}

}  // namespace
}  // namespace av::test
