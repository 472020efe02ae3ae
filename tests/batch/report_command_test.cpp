// The design report from `ampervale design` for every topology, and from the
// interactive program at the end of a design: a PDF every page of which
// renders, an HTML page that parses, the same figures for the same seed.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <string>

#include "batch/batch_run.h"
#include "e2e/run_program.h"

namespace av::test {
namespace {

namespace fs = std::filesystem;

bool have(const char* tool) {
  return std::system((std::string("command -v ") + tool + " >/dev/null 2>&1").c_str()) == 0;
}

int pages_rendered(const fs::path& pdf) {
  const fs::path dir = pdf.parent_path() / "pages";
  fs::create_directories(dir);
  const std::string cmd =
      "pdftoppm -png -r 20 '" + pdf.string() + "' '" + (dir / "p").string() + "' >/dev/null 2>&1";
  if (std::system(cmd.c_str()) != 0) return -1;
  int n = 0;
  for (const auto& e : fs::directory_iterator(dir)) n += e.path().extension() == ".png";
  fs::remove_all(dir);
  return n;
}

std::string pdf_text(const fs::path& pdf) {
  const fs::path txt = pdf.string() + ".txt";
  std::system(("pdftotext '" + pdf.string() + "' '" + txt.string() + "' >/dev/null 2>&1").c_str());
  return slurp(txt);
}

// The figures of the tolerance analysis as the page states them.
std::string spreads(const std::string& text) {
  const std::size_t at = text.find("Spreads");
  return at == std::string::npos ? "" : text.substr(at, 300);
}

TEST(ReportCommand, EveryTopologyGivesAPdfAndAnHtmlPage) {
  if (!have("pdftoppm") || !have("pdftotext") || !have("xmllint"))
    GTEST_SKIP() << "poppler-utils or xmllint is not installed";
  const struct {
    const char* what;
    const char* args;
    const char* chip;
  } cases[] = {
      {"buck", "--topology buck --vin 7:20 --ta 0:50 --vout 5 --iout 1 --thermal T", "VR6610T-5"},
      {"boost", "--topology boost --vin 5:8 --ta 0:50 --vout 12 --iout 0.3", "VR66"},
      {"buck-boost", "--topology buckboost --vin 10:20 --ta 0:50 --vout -9 --iout 0.5", "VR66"},
      {"flyback",
       "--topology flyback --vin 18:36 --ta 0:50 --vout 12 --iout 0.2 --vout -12 "
       "--iout 0.2",
       "VR"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    WorkDir dir;
    const BatchResult pdf =
        run_batch(dir.path, std::string("design ") + c.args + " --report-out r.pdf");
    ASSERT_EQ(pdf.exit_code, 0) << pdf.err;
    EXPECT_GE(pages_rendered(dir.path / "r.pdf"), 2);
    const std::string text = pdf_text(dir.path / "r.pdf");
    // The sections in their order.
    std::size_t at = 0;
    for (const char* heading : {"Inputs", "Limit values", "Parts", "Schematic", "Loop gain",
                                "Tolerance analysis", "Losses at full load", "Notices"}) {
      const std::size_t next = text.find(heading, at);
      ASSERT_NE(next, std::string::npos) << heading << "\n" << text;
      at = next;
    }
    EXPECT_NE(text.find(c.chip), std::string::npos);

    const BatchResult html =
        run_batch(dir.path, std::string("design ") + c.args + " --report-out r.html --format json");
    ASSERT_EQ(html.exit_code, 0) << html.err;
    EXPECT_NE(html.out.find("\"report\": \"r.html\""), std::string::npos) << html.out;
    EXPECT_EQ(
        std::system(("xmllint --html --noout '" + (dir.path / "r.html").string() + "' 2>/dev/null")
                        .c_str()),
        0);
    const std::string page = slurp(dir.path / "r.html");
    EXPECT_EQ(page.find("<script"), std::string::npos);
    // The schematic, the Bode plot, the histogram, the efficiency plot and
    // the loss bars.
    int figures = 0;
    for (std::size_t p = page.find("<svg"); p != std::string::npos; p = page.find("<svg", p + 1))
      ++figures;
    EXPECT_EQ(figures, 5);
  }
}

// The report's design review is the command's: the engineer's thresholds
// and the run's parts database, so its serious rows are the JSON's serious
// findings, at the default thresholds and at lenient ones that clear the
// phase margin's.
TEST(ReportCommand, TheReportsReviewIsTheCommandsReview) {
  const std::string design =
      "design --topology buck --vin 7:20 --ta 0:50 --vout 5 --iout 1 --format json "
      "--report-out r.html ";
  int serious[2] = {0, 0};
  const char* options[2] = {"", "--review-margin 5 --review-margin-serious 1"};
  for (int i = 0; i < 2; ++i) {
    SCOPED_TRACE(options[i]);
    WorkDir dir;
    const BatchResult r = run_batch(dir.path, design + options[i]);
    ASSERT_EQ(r.exit_code, 0) << r.err;
    const nlohmann::json doc = nlohmann::json::parse(r.out);
    serious[i] = doc["review_summary"]["serious"].get<int>();
    const std::string page = slurp(dir.path / "r.html");
    int rows = 0;
    for (std::size_t at = page.find("<tr class=\"serious\">"); at != std::string::npos;
         at = page.find("<tr class=\"serious\">", at + 1))
      ++rows;
    EXPECT_EQ(rows, serious[i]);
  }
  // The buck's phase margin is serious by default and not at the lenient
  // thresholds.
  EXPECT_GT(serious[0], serious[1]);
}

TEST(ReportCommand, TheSameSeedGivesTheSameFiguresAndAnotherSeedOthers) {
  if (!have("pdftotext")) GTEST_SKIP() << "poppler-utils is not installed";
  WorkDir dir;
  const std::string design = "design --topology buck --vin 7:20 --ta 0:50 --vout 5 --iout 1 ";
  std::string figures[3];
  const char* seeds[] = {"7", "7", "8"};
  for (int i = 0; i < 3; ++i) {
    const BatchResult r =
        run_batch(dir.path, design + "--seed " + seeds[i] + " --report-out r.pdf");
    ASSERT_EQ(r.exit_code, 0) << r.err;
    figures[i] = spreads(pdf_text(dir.path / "r.pdf"));
    ASSERT_FALSE(figures[i].empty());
  }
  EXPECT_EQ(figures[0], figures[1]);
  EXPECT_NE(figures[0], figures[2]);
}

// With --simulate the report holds the simulated figures beside the
// program's and the waveforms of each input voltage.
TEST(ReportCommand, ASimulatedDesignShowsItsSimulationAndWaveforms) {
  if (!have("pdftotext")) GTEST_SKIP() << "poppler-utils is not installed";
  WorkDir dir;
  const std::string design =
      "design --topology buck --vin 7:20 --ta 0:50 --vout 5 --iout 1 --simulate ";
  const BatchResult pdf = run_batch(dir.path, design + "--report-out r.pdf");
  if (pdf.err.find("ngspice is not installed") != std::string::npos)
    GTEST_SKIP() << "ngspice is not installed";
  ASSERT_EQ(pdf.exit_code, 0) << pdf.err;
  const std::string text = pdf_text(dir.path / "r.pdf");
  const std::size_t at = text.find("Simulation");
  ASSERT_NE(at, std::string::npos) << text;
  EXPECT_LT(at, text.find("Notices"));
  // The figures as a table: its heading row, each input's rows, then the
  // waveforms.
  for (const char* figure :
       {"Operating point", "Simulated", "Program", "Difference", "Vin = 7.00 V", "Vout average",
        "Duty cycle", "Vin = 20.00 V", "Output voltage (V)", "Inductor current (A)"})
    EXPECT_NE(text.find(figure, at), std::string::npos) << figure;
  EXPECT_EQ(text.find("At Vin = 7.00 V:"), std::string::npos) << "the text box's lines";
  // The transient responses: their table and a figure for each, named.
  const std::size_t responses = text.find("Transient responses", at);
  ASSERT_NE(responses, std::string::npos) << text;
  for (const char* figure :
       {"Load step", "Start-up", "Load 50 % to 100 % and back at Vin = 7.00 V",
        "Load 10 % to 100 % and back at Vin = 20.00 V", "Input 7.00 V to 20.00 V and back",
        "Start-up: input 0 V to 20.00 V in 1 ms", "Time (ms)"})
    EXPECT_NE(text.find(figure, responses), std::string::npos) << figure;

  const BatchResult html = run_batch(dir.path, design + "--report-out r.html");
  ASSERT_EQ(html.exit_code, 0) << html.err;
  const std::string page = slurp(dir.path / "r.html");
  int figures = 0;
  for (std::size_t p = page.find("<svg"); p != std::string::npos; p = page.find("<svg", p + 1))
    ++figures;
  // The schematic, the Bode plot, the histogram, the efficiency plot, the
  // loss bars, the waveforms at two input voltages, and the transient
  // responses: four load steps, the line step, two starts.
  EXPECT_EQ(figures, 14);
}

TEST(ReportCommand, AReportThatCannotBeWrittenIsAnErrorAndTheDesignStands) {
  WorkDir dir;
  const BatchResult r = run_batch(dir.path,
                                  "design --topology buck --vin 7:20 --ta 0:50 --vout 5 --iout 1 "
                                  "--report-out no/such/dir/r.pdf --save KEPT");
  EXPECT_EQ(r.exit_code, 1);
  EXPECT_NE(r.err.find("the report could not be written to no/such/dir/r.pdf"), std::string::npos)
      << r.err;
  EXPECT_TRUE(fs::exists(dir.path / "KEPT.SAV"));
}

// The interactive program writes the report once the design is complete,
// with its thermal check; a recalled design kept as it is gets its loop
// checked for the report.
TEST(ReportCommand, TheInteractiveProgramWritesItWhenTheDesignIsComplete) {
  if (!have("pdftotext")) GTEST_SKIP() << "poppler-utils is not installed";
  WorkDir dir;
  const RunResult made =
      run_program(dir.path,
                  "<Space> <Space> 3\n"
                  "7<Enter> 20<Enter> 50<Enter> 0<Enter> 5<Enter> 1<Enter> <End>\n"
                  "Y N Y T N        # standard inductor, no edits, thermal check in TO-220\n"
                  "N Y KEEP<Enter> N # save it; no part list view\n"
                  "N N N N\n",
                  "--report-out new.pdf");
  ASSERT_EQ(made.exit_code, 0) << made.err;
  const std::string text = pdf_text(dir.path / "new.pdf");
  EXPECT_NE(text.find("Junction Temp = 96.27 \u00b0C"), std::string::npos) << text;
  EXPECT_NE(text.find("fc = 8.894 kHz"), std::string::npos) << text;

  const RunResult recalled =
      run_program(dir.path, "<Space> <Space> O <Enter> N N N N N\n", "--report-out old.html");
  ASSERT_EQ(recalled.exit_code, 0) << recalled.err;
  const std::string page = slurp(dir.path / "old.html");
  EXPECT_NE(page.find("fc = 8.894 kHz"), std::string::npos);
  EXPECT_NE(page.find("Crossover Freq = 8.89 kHz"), std::string::npos);
}

}  // namespace
}  // namespace av::test
