// The painted report: the PDF pages and the HTML page of a report built by
// hand and of a designed buck's, read back with poppler's tools (pdfinfo,
// pdftoppm, pdftotext) and libxml2's xmllint, as a reader's viewer would
// read them.
#include <dlfcn.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <complex>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <numbers>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "efficiency/efficiency.h"
#include "report/report.h"
#include "report/report_analysis.h"
#include "report/report_rig.h"
#include "review/review.h"

namespace av::report {
namespace {

namespace fs = std::filesystem;

// Result of one command: the exit state as pclose gives it, and what the command wrote to standard
// output. The status stays -1 where no pipe could be opened, so a check for 0 fails then too.
struct Shell {
  int status = -1;
  std::string output;
};

// Runs the command through the system's shell and waits for it. Only standard output goes into the
// pipe, so callers that want a tool's warnings append 2>&1, and paths are put in single quotes by
// the caller.
Shell shell(const std::string& command) {
  Shell r;
  std::FILE* pipe = ::popen(command.c_str(), "r");
  if (!pipe) return r;
  char buffer[4096];
  // fread gives 0 at the end of the output, which ends the loop. The length n goes with each
  // append because the buffer is not null-terminated and the output may hold null bytes.
  for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;)
    r.output.append(buffer, n);
  // pclose waits for the command and returns its wait status, not the bare exit code: 0 still
  // means a normal exit with code 0, but an exit code of 1 comes back as 256.
  r.status = ::pclose(pipe);
  return r;
}

// Asks the shell whether the tool is on the PATH. Tests skip themselves on false, so a machine
// without the tool does not count as a failure.
bool have(const std::string& tool) {
  return shell("command -v " + tool + " >/dev/null 2>&1").status == 0;
}

// Binary mode keeps the bytes as written, which the check of a PDF's first bytes needs. A file
// that cannot be opened reads as an empty string.
std::string read_all(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

// The text with every run of white space taken out, so that a text wrapped
// over lines (or cells) is still found.
// Hyphens go too: pdftotext joins a word broken after one without it.
std::string squashed(const std::string& s) {
  std::string out;
  // The cast matters because the text is UTF-8: a byte of the degree sign may be negative as a
  // char, which isspace does not accept. Text to be looked for must be squashed as well, or be
  // written without spaces and hyphens: "2026-12-21" is found as "20261221".
  for (char c : s)
    if (!std::isspace(static_cast<unsigned char>(c)) && c != '-') out += c;
  return out;
}

// Every text that follows `mark` up to the next `end`, in order.
std::vector<std::string> all_after(const std::string& text, const std::string& mark,
                                   const std::string& end = "\"") {
  std::vector<std::string> found;
  // The search goes on one character after the last mark, not after the text found. `end` is a set
  // of characters, any of which ends the text; where none follows, the text runs to the end of the
  // input.
  for (std::size_t p = text.find(mark); p != std::string::npos; p = text.find(mark, p + 1)) {
    const std::size_t from = p + mark.size();
    found.push_back(text.substr(from, text.find_first_of(end, from) - from));
  }
  return found;
}
// The first text after the mark, or an empty string where the mark is missing. Numbers are taken
// with stod or stoi, which skip leading blanks but throw on an empty string.
std::string after(const std::string& text, const std::string& mark, const std::string& end = "\"") {
  const std::vector<std::string> found = all_after(text, mark, end);
  return found.empty() ? std::string() : found.front();
}

// Loads the report module straight from its built path, past the search that write_report makes,
// so these tests exercise the painting itself.
const ReportModule& module() {
  // The static is set once, on the first call. The handle is never closed, since the table of
  // functions returned by the entry point must stay valid for later tests.
  static const ReportModule* m = [] {
    // RTLD_NOW resolves every function symbol at load, so an unresolved one fails here and not in
    // the middle of a test.
    void* handle = ::dlopen(AV_REPORT_MODULE, RTLD_NOW | RTLD_LOCAL);
    if (!handle) return static_cast<const ReportModule*>(nullptr);
    auto entry = reinterpret_cast<ReportModuleEntry>(::dlsym(handle, kReportModuleEntry));
    return entry ? entry(kReportModuleVersion) : nullptr;
  }();
  if (!m) ADD_FAILURE() << "cannot load " << AV_REPORT_MODULE;
  return *m;
}

// A loop of one integrator and one pole: L(s) = K / (s (1 + s/wp)), K set
// for a crossover at exactly 5 kHz; with the pole at 8 kHz the margin is
// 90 - atan(5/8) = 57.995 degrees.
constexpr double kCrossover = 5000, kPole = 8000;
// The integrator takes 90 of the 180 degrees and the pole atan(f/fp) more; what is left at the
// crossover is the margin.
double phase_margin() { return 90 - std::atan(kCrossover / kPole) * 180 / std::numbers::pi; }

// Samples the loop at 40 points per decade from f_low. From 10 Hz to 26 kHz that is 137 points,
// the last near 25.1 kHz, so f_high itself need not be among them.
std::vector<BodePoint> loop_points(double f_low, double f_high) {
  // K makes the gain 1 at the crossover: |L| = K / (w sqrt(1 + (f/fp)^2)), so K = 2 pi 5000 *
  // sqrt(1 + 0.625^2), about 37047.
  const double k = 2 * std::numbers::pi * kCrossover * std::hypot(1.0, kCrossover / kPole);
  std::vector<BodePoint> points;
  // The small excess on f_high keeps the last point when repeated multiplication lands a rounding
  // error above it.
  for (double f = f_low; f <= f_high * 1.0001; f *= std::pow(10.0, 1.0 / 40)) {
    const std::complex<double> s(0, 2 * std::numbers::pi * f);
    const std::complex<double> gain = k / (s * (1.0 + s / (2 * std::numbers::pi * kPole)));
    // Unwrapped: the phase runs from -90 towards -180 degrees.
    points.push_back(
        {f, 20 * std::log10(std::abs(gain)), -90 - std::atan(f / kPole) * 180 / std::numbers::pi});
  }
  return points;
}

// The same loop at two input voltages: at Vinmin (8 V) its gain 6 dB lower,
// at Vinmax (40 V) the stability check's; the phase never reaches -180
// degrees, so each gain margin is the attenuation at 26 kHz.
std::vector<av::report::BodeCurve> loop_curves() {
  std::vector<av::report::BodeCurve> curves(2);
  curves[0].vin = 8;
  curves[0].points = loop_points(10, 26000);
  for (BodePoint& p : curves[0].points) p.magnitude_db -= 6;
  curves[1].vin = 40;
  curves[1].checked = true;
  curves[1].points = loop_points(10, 26000);
  for (av::report::BodeCurve& c : curves) {
    c.corner.vin = c.vin;
    c.corner.found = true;
    c.corner.phase_crossing = false;
    c.corner.phase_crossing_hz = 26000;
    c.corner.gain_margin_db = -c.points.back().magnitude_db;
  }
  curves[1].corner.crossover_hz = kCrossover;
  curves[1].corner.phase_margin_deg = phase_margin();
  return curves;
}

// Part numbers far wider than their column, so that cells wrap.
std::string part_number(int i) {
  // The running number keeps every part number distinct, so finding all 45 of them proves that no
  // row was lost.
  return "VRX-" + std::to_string(1000 + i) + "-EXTENDED-TEMPERATURE-TAPE-AND-REEL-" +
         std::to_string(i % 7);
}
std::string notice(int i) {
  // The colon right after the number keeps the notices apart: "Notice 1:" is not found inside
  // "Notice 10:".
  return "Notice " + std::to_string(i) +
         ": the output capacitor's ripple current rating is close to the ripple current at "
         "Vinmax; a part with a higher rating keeps its life at high temperature.";
}

// A notice longer than a page.
std::string long_notice() {
  std::string s;
  for (int i = 1; i <= 150; ++i) s += "Line " + std::to_string(i) + " of a long notice.\n";
  return s;
}

// A review of more checks than a page holds, their texts wider than their
// cells; every third a warning, every third serious, every fifth a margin
// (a value that must stay above its limit).
std::string review_quantity(int i) {
  return "Cout" + std::to_string(i) +
         " ripple current at 40.0 V, the worst of the input range at the highest ambient, from "
         "the charge swing and the ESR";
}
std::string review_advice(int i) {
  return "Advice " + std::to_string(i) + ": choose a larger can or two in parallel.";
}
Review long_review() {
  Review v;
  for (int i = 0; i < 30; ++i) {
    Finding f;
    f.check = "cout_ripple_current";
    f.quantity = review_quantity(i);
    f.severity = i % 3 == 0 ? Severity::Ok : i % 3 == 1 ? Severity::Warning : Severity::Serious;
    f.minimum = i % 5 == 0;
    f.unit = f.minimum ? "deg" : "A";
    f.value = f.minimum ? 38.5 : 1.1;
    f.limit = f.minimum ? 45 : 1.2;
    f.margin = f.value - f.limit;
    f.margin_pct = 100 * (f.limit - f.value) / f.limit;
    f.limit_source = "NORTHWIND-EEU-FR1H121L-EXTENDEDTEMPERATURESERIES datasheet (at 100kHz 105C)";
    f.advice = review_advice(i);
    v.checks.push_back(f);
  }
  v.loop_corners = {{.vin = 8, .load = 0.1, .found = false},
                    {.vin = 8,
                     .load = 1,
                     .found = true,
                     .crossover_hz = 5000,
                     .phase_margin_deg = 58,
                     .gain_margin_db = 12.5,
                     .phase_crossing = true,
                     .phase_crossing_hz = 21000},
                    {.vin = 40,
                     .load = 0.1,
                     .found = true,
                     .crossover_hz = 3100,
                     .phase_margin_deg = 71.2,
                     .gain_margin_db = 24,
                     .phase_crossing = false,
                     .phase_crossing_hz = 26000},
                    {.vin = 40,
                     .load = 1,
                     .found = true,
                     .crossover_hz = 6400,
                     .phase_margin_deg = 49.9,
                     .gain_margin_db = 9.5,
                     .phase_crossing = true,
                     .phase_crossing_hz = 19000}};
  v.not_checked = {"Cin: no ripple current rating (no catalogue part); it carries 453 mA rms.",
                   "Junction temperature: no thermal check was made."};
  return v;
}

// The loss model's figures of a design from 8 to 40 V: three curves from
// 1 % to full load, 21 loads a tenth of a decade apart, far apart in
// efficiency (each curve's efficiency is its full-load figure times
// 1.02 load / (load + 0.02)); at full load the terms below over an output
// of 7.5 W, the input capacitor's not known. Totals: 0.5, 1.5 and 3 W.
constexpr double kEfficiencyVin[] = {8, 24, 40};
struct FullLoadTerm {
  LossKind kind;
  double watts[3];
  const char* source;
};
const FullLoadTerm kFullLoadTerms[] = {
    {LossKind::SwitchConduction, {0.20, 0.50, 0.90}, "regulator figure"},
    {LossKind::Switching, {0.05, 0.25, 0.60}, "regulator figure"},
    {LossKind::ChipSupply, {0.05, 0.15, 0.30}, "regulator figure"},
    {LossKind::RectifierConduction, {0.15, 0.45, 0.90}, "NRW340 datasheet (VF at 3A 25C)"},
    {LossKind::Winding, {0.05, 0.15, 0.30}, "NRW-L33 datasheet (DCR max)"},
};
constexpr double kFullLoadOutput = 7.5;
double full_load_efficiency(std::size_t curve) {
  double loss = 0;
  for (const FullLoadTerm& t : kFullLoadTerms) loss += t.watts[curve];
  return kFullLoadOutput / (kFullLoadOutput + loss);
}
double curve_efficiency(std::size_t curve, double load) {
  return full_load_efficiency(curve) * 1.02 * load / (load + 0.02);
}

// An input voltage as the legend writes it: "8", "13.5".
std::string fixed_text_of(double v) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%g", v);
  return buf;
}

Efficiency efficiency_fixture() {
  Efficiency e;
  e.modelled = true;
  e.theta_ja = 40;
  e.theta_source = "the thermal check's, package TO-220";
  e.left_out = {"core losses: no maker states them", "the board's copper"};
  for (std::size_t c = 0; c < 3; ++c) {
    EfficiencyCurve curve;
    curve.vin = kEfficiencyVin[c];
    for (int k = 0; k <= 20; ++k) {
      av::LossPoint p;
      p.vin = curve.vin;
      p.load = std::pow(10.0, -2 + k / 10.0);
      p.efficiency = curve_efficiency(c, p.load);
      p.output_w = kFullLoadOutput * p.load;
      p.input_w = p.output_w / p.efficiency;
      p.loss_w = p.input_w - p.output_w;
      p.junction_c = 95 + 5 * static_cast<double>(c);
      for (int t = 0; t < kLossKinds; ++t)
        p.terms.push_back({static_cast<LossKind>(t), 0, "none", true});
      for (const FullLoadTerm& t : kFullLoadTerms)
        p.terms[static_cast<std::size_t>(t.kind)] = {t.kind, t.watts[c] * p.load, t.source, true};
      p.terms[static_cast<std::size_t>(LossKind::InputCapacitor)] = {LossKind::InputCapacitor, 0,
                                                                     "no catalogue part", false};
      curve.points.push_back(p);
    }
    e.curves.push_back(curve);
  }
  return e;
}

// A full report: every section present, the parts, the review and the
// notices too many for one page.
ReportData full_report() {
  ReportData r;
  r.title = "Buck converter";
  r.chip = "VR6610T-5";
  r.package = "TO-220";
  r.date = "2026-12-21";
  r.program = "AMPERVALE 3.01";
  r.inputs = {{"Input", "Value", "Unit"},
              {{"Vinmin", "8", "V"},
               {"Vinmax", "40", "V"},
               {"Vout", "5", "V"},
               {"Iout", "1.5", "A"},
               {"Ta max", "70", "C"}}};
  r.limits = {{"Limit", "Value", "Unit"},
              {{"Lmin", "33", "uH"}, {"Cout min", "220", "uF"}, {"ESR max", "0.12", "Ohm"}}};
  r.parts.header = {"Part", "Value", "Ratings", "Part number", "Maker"};
  for (int i = 0; i < 45; ++i)
    r.parts.rows.push_back({"C" + std::to_string(i + 1), std::to_string(10 * (i + 1)) + " uF",
                            "63 V, ESR 0.08 Ohm, ripple 1.2 A", part_number(i),
                            "Northwind Passive Components"});
  r.schematic.draw_line(40, 100, 600, 100);
  r.schematic.draw_rect(200, 60, 300, 160);
  r.schematic.draw_arc(400, 100, 0, 180, 8);
  r.schematic.draw_circle(500, 200, 10);
  r.schematic.junction(40, 100);
  r.schematic.label({250, 170, true, {{0, "U1"}, {10, "VR6610T-5"}}});
  r.loop_checked = true;
  r.loop_text = "Crossover      5000 Hz\nPhase margin   58.0 Deg";
  r.bode = loop_points(10, 26000);
  r.crossover_hz = kCrossover;
  r.phase_margin_deg = phase_margin();
  r.has_crossover = true;
  r.bode_curves = loop_curves();
  ToleranceAnalysis& t = r.tolerance;
  t.run = true;
  t.samples = 2000;
  t.valid = 1990;
  t.seed = 7;
  t.tolerances = {{"Part", "Quantity", "Nominal", "Range", "Source"},
                  {{"Cout", "capacitance", "220 uF", "+/-20 %", "default"},
                   {"L1", "inductance", "47 uH", "+/-20 %", "default"}}};
  t.crossover_hz = {5010, 3900, 6400};
  t.phase_margin_deg = {57.5, 41.2, 66.8};
  t.share_below_30 = 0.012;
  t.share_below_0 = 0.005;
  t.has_vout = true;
  t.vout = {5.001, 4.951, 5.049};
  t.vout_nominal = 5;
  t.histogram_low = 20;
  t.histogram_high = 80;
  t.histogram = {1, 2, 5, 9, 20, 44, 90, 160, 250, 330, 360, 300, 210, 120, 60, 20, 6, 2, 1, 0};
  r.losses = {{.vin = 8, .output_w = 7.5, .switch_w = 0.42, .diode_w = 0.31, .efficiency = 0.911},
              {.vin = 40, .output_w = 7.5, .switch_w = 0.95, .diode_w = 0.88, .efficiency = 0.804}};
  r.losses_left_out = {"inductor copper and core losses", "capacitor ESR losses",
                       "switching losses of the diode"};
  r.efficiency = efficiency_fixture();
  for (int k = 0; k < kLossKinds; ++k)
    r.loss_names.emplace_back(loss_name(static_cast<LossKind>(k)));
  r.review = long_review();
  r.thermal = {"Junction temperature   104 C", "Heat sink              12 C/W"};
  for (int i = 1; i <= 40; ++i) r.notices.push_back(notice(i));
  r.notices.push_back(long_notice());
  return r;
}

// A report of a design whose loop was not checked: no plot, no analysis.
ReportData sparse_report() {
  ReportData r;
  r.title = "Flyback converter";
  r.chip = "VR6620";
  r.date = "2026-12-21";
  r.program = "AMPERVALE 3.01";
  r.inputs = {{"Input", "Value"}, {{"Vinmin", "36"}}};
  r.tolerance.why_not = "Not run: the design has no loop to analyse.";
  return r;
}

const char* const kSections[] = {"Inputs",
                                 "Limit values",
                                 "Parts",
                                 "Schematic",
                                 "Loop gain",
                                 "Tolerance analysis",
                                 "Losses at full load",
                                 "Efficiency",
                                 "Design review",
                                 "Thermal check",
                                 "Notices"};

// Gives each test an empty place for its files and a way to write a report there.
class ReportPages : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process id keeps test programs that run at the same time out of each other's files.
    dir_ = fs::temp_directory_path() / ("av_report_" + std::to_string(::getpid()));
    fs::create_directories(dir_);
  }
  void TearDown() override {
    // Setting AV_KEEP, to whatever value, leaves the written pages in place to be looked at.
    if (!std::getenv("AV_KEEP")) fs::remove_all(dir_);
  }

  // The ending of `name` picks PDF or HTML. A failed write is recorded but does not stop the test,
  // as a fatal assertion cannot be used in a function that returns a value.
  fs::path write(const ReportData& r, const std::string& name, Paper paper = Paper::A4) {
    const fs::path path = dir_ / name;
    std::string error;
    EXPECT_TRUE(module().write(r, path.string(), paper, error)) << error;
    return path;
  }

  fs::path dir_;
};

// One word of pdftotext -bbox: its page and box in points.
struct Word {
  // Counted from 1, so the page's box is at index page - 1. The y values grow downwards from the
  // top of the page.
  int page;
  double x0, y0, x1, y1;
  std::string text;
};
struct PageBox {
  double width, height;
};

// Appends to both lists and does not clear them. It returns void because ASSERT_EQ needs that; a
// failure there leaves this function only, and the caller goes on.
void read_boxes(const fs::path& pdf, std::vector<PageBox>& pages, std::vector<Word>& words) {
  const Shell r = shell("pdftotext -bbox '" + pdf.string() + "' - 2>&1");
  ASSERT_EQ(r.status, 0) << r.output;
  std::istringstream in(r.output);
  for (std::string line; std::getline(in, line);) {
    // The tool prints a page's line ahead of its words, so the number of pages read so far is the
    // number of the page a word is on. The text of a word keeps its XML escapes.
    if (line.find("<page ") != std::string::npos)
      pages.push_back({std::stod(after(line, "width=\"")), std::stod(after(line, "height=\""))});
    else if (line.find("<word ") != std::string::npos)
      words.push_back({static_cast<int>(pages.size()), std::stod(after(line, "xMin=\"")),
                       std::stod(after(line, "yMin=\"")), std::stod(after(line, "xMax=\"")),
                       std::stod(after(line, "yMax=\"")), after(line, "\">", "<")});
  }
}

TEST_F(ReportPages, PdfPagesRenderAtTheirPaperSizeWithNothingOffThePageOrOverlapping) {
  if (!have("pdftoppm") || !have("pdfinfo") || !have("pdftotext"))
    GTEST_SKIP() << "poppler-utils (pdftoppm, pdfinfo, pdftotext) is not installed";
  // Sizes in points, 1/72 inch, rounded to whole ones; the check below allows one point for that.
  struct Case {
    Paper paper;
    const char* name;
    double width, height;
  };
  for (const Case& c :
       {Case{Paper::A4, "a4.pdf", 595, 842}, Case{Paper::Letter, "letter.pdf", 612, 792}}) {
    SCOPED_TRACE(c.name);
    const fs::path pdf = write(full_report(), c.name, c.paper);

    // Every page renders, and each is of the paper asked for.
    const Shell info = shell("pdfinfo -f 1 -l 999 '" + pdf.string() + "' 2>&1");
    ASSERT_EQ(info.status, 0) << info.output;
    const std::string count = after(info.output, "Pages:", "\n");
    ASSERT_FALSE(count.empty()) << info.output;
    const int pages = std::stoi(count);
    EXPECT_GE(pages, 4) << "45 parts and 40 notices do not fit on fewer pages";
    int sized = 0;
    std::istringstream lines(info.output);
    for (std::string line; std::getline(lines, line);) {
      // With a page range pdfinfo prints a size line and a rotation line per page. Only the size
      // lines count, and "Pages:" fails the test for a blank after "Page".
      if (line.rfind("Page ", 0) != 0 || line.find(" size:") == std::string::npos) continue;
      ++sized;
      double width = 0, height = 0;
      // The text is cut at the "p" of "pts", so "595.276 x 841.89 pts (A4)" leaves the two
      // numbers.
      ASSERT_EQ(std::sscanf(after(line, " size:", "p").c_str(), " %lf x %lf", &width, &height), 2)
          << line;
      EXPECT_NEAR(width, c.width, 1);
      EXPECT_NEAR(height, c.height, 1);
    }
    EXPECT_EQ(sized, pages);
    // Only a prefix: pdftoppm adds the page number and the extension. At 20 dots per inch an A4
    // page is about 165 by 234 pixels, enough to show that it renders.
    const fs::path png = dir_ / "page";
    const Shell render =
        shell("pdftoppm -r 20 -png '" + pdf.string() + "' '" + png.string() + "' 2>&1");
    EXPECT_EQ(render.status, 0) << render.output;
    // The tool can warn about a damaged page and still exit with 0, so it must also print nothing.
    EXPECT_EQ(render.output, "");
    int rendered = 0;
    for (const auto& e : fs::directory_iterator(dir_))
      if (e.path().extension() == ".png") {
        ++rendered;
        EXPECT_GT(fs::file_size(e.path()), 100u);
        // Removed at once, so that the pass for the next paper counts its own pages only.
        fs::remove(e.path());
      }
    EXPECT_EQ(rendered, pages);

    // No word outside the margins' reach, and no two words on top of each
    // other.
    std::vector<PageBox> boxes;
    std::vector<Word> words;
    read_boxes(pdf, boxes, words);
    // Fatal, because the boxes are indexed by page number below.
    ASSERT_EQ(static_cast<int>(boxes.size()), pages);
    for (const Word& w : words) {
      const PageBox& p = boxes[w.page - 1];
      EXPECT_TRUE(w.x0 >= 30 && w.x1 <= p.width - 30 && w.y0 >= 30 && w.y1 <= p.height - 20)
          << "'" << w.text << "' on page " << w.page << " at " << w.x0 << "," << w.y0 << "-" << w.x1
          << "," << w.y1;
    }
    int overlaps = 0;
    // Words come in page order, so the inner loop can stop at the first word of another page.
    for (std::size_t i = 0; i < words.size(); ++i)
      for (std::size_t j = i + 1; j < words.size() && words[j].page == words[i].page; ++j) {
        const Word &a = words[i], &b = words[j];
        // Width and height of the common area; either is negative or zero where the boxes do not
        // meet.
        const double w = std::min(a.x1, b.x1) - std::max(a.x0, b.x0);
        const double h = std::min(a.y1, b.y1) - std::max(a.y0, b.y0);
        const double smaller =
            std::min((a.x1 - a.x0) * (a.y1 - a.y0), (b.x1 - b.x0) * (b.y1 - b.y0));
        // Boxes include room above and below the letters, so neighbours may touch: up to a fifth
        // of the smaller box is allowed. For boxes of 40 x 10 and 20 x 10 that is 40 square
        // points. Only the first five overlaps of a paper are reported.
        if (w > 0 && h > 0 && w * h > 0.2 * smaller && overlaps++ < 5)
          ADD_FAILURE() << "'" << a.text << "' and '" << b.text << "' overlap on page " << a.page;
      }
  }
}

TEST_F(ReportPages, PdfHoldsTheSectionsInOrderAndAllTheirText) {
  if (!have("pdftotext")) GTEST_SKIP() << "poppler-utils (pdftotext) is not installed";
  const ReportData r = full_report();
  const fs::path pdf = write(r, "report.pdf");
  // In the order painted: a table row by row, each cell whole.
  const Shell text = shell("pdftotext -raw '" + pdf.string() + "' - 2>&1");
  ASSERT_EQ(text.status, 0) << text.output;
  const std::string all = squashed(text.output);

  std::size_t at = all.find(squashed("Buck converter"));
  EXPECT_NE(all.find(squashed("Regulator VR6610T-5, TO-220 package")), std::string::npos);
  EXPECT_NE(all.find(squashed("2026-12-21")), std::string::npos);
  for (const char* s : kSections) {
    const std::size_t next = all.find(squashed(s), at);
    EXPECT_NE(next, std::string::npos) << s << " missing or out of order";
    if (next != std::string::npos) at = next;
  }
  // Nothing cut off: every part number and every notice is there whole; the
  // parts table went on over a page under its heading row again.
  for (int i = 0; i < 45; ++i)
    EXPECT_NE(all.find(squashed(part_number(i))), std::string::npos) << i;
  for (int i = 1; i <= 40; ++i) EXPECT_NE(all.find(squashed(notice(i))), std::string::npos) << i;
  // The notice longer than a page: each line once, in order, over the pages.
  std::size_t line_at = 0;
  for (int i = 1; i <= 150; ++i) {
    const std::string line = squashed("Line " + std::to_string(i) + " of a long notice.");
    const std::size_t found = all.find(line, line_at);
    EXPECT_NE(found, std::string::npos) << line;
    if (found == std::string::npos) continue;
    EXPECT_EQ(all.find(line, found + 1), std::string::npos) << line << " twice";
    line_at = found;
  }
  EXPECT_NE(all.find("Parts(continued)"), std::string::npos);
  std::size_t heads = 0;
  for (std::size_t p = all.find("PartValueRatingsPartnumberMaker"); p != std::string::npos;
       p = all.find("PartValueRatingsPartnumberMaker", p + 1))
    ++heads;
  EXPECT_GE(heads, 2u);
  // The review likewise: every check's text whole, the advice of each that
  // is not ok, the table over two pages.
  const std::size_t review_at = all.find("Designreview");
  ASSERT_NE(review_at, std::string::npos);
  for (int i = 0; i < 30; ++i) {
    const std::size_t check = all.find(squashed(review_quantity(i)), review_at);
    EXPECT_NE(check, std::string::npos) << i;
    EXPECT_EQ(all.find(squashed(review_advice(i)), review_at) != std::string::npos, i % 3 != 0)
        << i;
  }
  EXPECT_NE(all.find("30checks:10serious,10warnings,10passed."), std::string::npos);
  EXPECT_NE(all.find("Designreview(continued)"), std::string::npos);
  std::size_t review_heads = 0;
  for (std::size_t p = all.find("SeverityCheckValueLimitMarginLimitfrom"); p != std::string::npos;
       p = all.find("SeverityCheckValueLimitMarginLimitfrom", p + 1))
    ++review_heads;
  EXPECT_GE(review_heads, 2u);
  // Margins in degrees, stresses in per cent of their rating; the gain
  // margin taken at half the switching frequency marked and explained.
  for (const char* s : {"38.5\u00b0\u226545.0\u00b06.5\u00b0", "1.10A\u22641.20A8.3%", "8V10%none",
                        "40V10%3.1kHz71.2\u00b024.0dB*", "40Vfull6.4kHz49.9\u00b09.5dB",
                        "*Thephasestaysabove180\u00b0upto26kHz"})
    EXPECT_NE(all.find(squashed(s), review_at), std::string::npos) << s;
  // The marks say what the design's stability check found.
  EXPECT_NE(all.find("fc=5kHz"), std::string::npos);
  EXPECT_NE(all.find("PM=58.0\u00b0"), std::string::npos);
  EXPECT_NE(all.find("Notincluded:inductorcopperandcorelosses"), std::string::npos);
  for (const char* s :
       {"FigureMedian1stpercentile99thpercentile", "57.5\u00b0", "41.2\u00b0", "66.8\u00b0", "1.2%",
        "0.5%", "5.049V", "91.1%", "80.4%", "Junctiontemperature104C"})
    EXPECT_NE(all.find(squashed(s)), std::string::npos) << s;
  const std::size_t first = all.find("Page1of");
  ASSERT_NE(first, std::string::npos);
  std::string pages;
  for (std::size_t p = first + 7;
       p < all.size() && std::isdigit(static_cast<unsigned char>(all[p])); ++p)
    pages += all[p];
  ASSERT_FALSE(pages.empty());
  EXPECT_NE(all.find("Page" + pages + "of" + pages), std::string::npos);
}

TEST_F(ReportPages, BodeMarksSitAtTheCrossoverOnTheFrequencyAxis) {
  if (!have("pdftotext")) GTEST_SKIP() << "poppler-utils (pdftotext) is not installed";
  const fs::path pdf = write(full_report(), "report.pdf");
  std::vector<PageBox> boxes;
  std::vector<Word> words;
  read_boxes(pdf, boxes, words);
  // The decade labels "100 Hz" and "1 kHz" under the phase pane give the
  // axis; the crossover's label starts just beside its line at 5 kHz.
  const auto find_pair = [&](const std::string& a, const std::string& b, int page) {
    // A label is two words to pdftotext. They must be neighbours on one line, and the middle of
    // the pair is the tick's position; -1 stands for not found and fails the assertions below.
    for (std::size_t i = 0; i + 1 < words.size(); ++i)
      if (words[i].text == a && words[i + 1].text == b && words[i].page == page &&
          std::fabs(words[i].y0 - words[i + 1].y0) < 1)
        return (words[i].x0 + words[i + 1].x1) / 2;
    return -1.0;
  };
  const auto fc =
      std::find_if(words.begin(), words.end(), [](const Word& w) { return w.text == "fc"; });
  ASSERT_NE(fc, words.end());
  const double x100 = find_pair("100", "Hz", fc->page), x1k = find_pair("1", "kHz", fc->page);
  ASSERT_GT(x100, 0);
  ASSERT_GT(x1k, x100);
  // On a logarithmic axis one decade is x1k - x100 wide, and 5 kHz lies log10(5) = 0.699 of a
  // decade past 1 kHz. With ticks at 200 and 300 points that is 369.9.
  const double x5k = x1k + (x1k - x100) * std::log10(5.0);
  EXPECT_NEAR(fc->x0, x5k + 4, 3);
  const auto pm =
      std::find_if(words.begin(), words.end(), [](const Word& w) { return w.text == "PM"; });
  ASSERT_NE(pm, words.end());
  // Searched from "PM" on, so that the same figure earlier in the text is not taken for the label.
  const auto m =
      std::find_if(pm, words.end(), [](const Word& w) { return w.text == "58.0\u00b0"; });
  ASSERT_NE(m, words.end());
  EXPECT_NEAR(m->x1, x5k - 6, 3) << "the margin's label ends just left of the line";
  EXPECT_GT(pm->y0, fc->y0) << "the margin is marked on the phase pane, under the magnitude";
}

// The loop at both ends of the input range, named in a legend, each with
// its gain margin marked; the caption says which input the stability check
// takes.
TEST_F(ReportPages, BodeDrawsVinminAndVinmaxWithTheirGainMargins) {
  if (!have("pdftotext")) GTEST_SKIP() << "poppler-utils (pdftotext) is not installed";
  const fs::path pdf = write(full_report(), "report.pdf");
  std::vector<PageBox> boxes;
  std::vector<Word> words;
  read_boxes(pdf, boxes, words);
  const auto fc =
      std::find_if(words.begin(), words.end(), [](const Word& w) { return w.text == "fc"; });
  ASSERT_NE(fc, words.end());
  std::string page;
  for (const Word& w : words)
    if (w.page == fc->page) page += w.text;
  // -20 log10 of the loop's gain at its last point (the fixture's corners
  // take the margin there), by the formula of loop_points.
  const double f = loop_points(10, 26000).back().hz;
  const double k = 2 * std::numbers::pi * kCrossover * std::hypot(1.0, kCrossover / kPole);
  const double gm = -20 * std::log10(k / (2 * std::numbers::pi * f * std::hypot(1.0, f / kPole)));
  char at_vinmax[64], at_vinmin[64];
  std::snprintf(at_vinmax, sizeof at_vinmax, "GM=%.1fdBatfs/2", gm);
  std::snprintf(at_vinmin, sizeof at_vinmin, "GM=%.1fdBatfs/2", gm + 6);
  for (const char* s : {"Vin=8V", "Vin=40V(stabilitycheck)", static_cast<const char*>(at_vinmax),
                        static_cast<const char*>(at_vinmin)})
    EXPECT_NE(page.find(s), std::string::npos) << s << " in " << page;
  const Shell text = shell("pdftotext -raw '" + pdf.string() + "' - 2>&1");
  const std::string all = squashed(text.output);
  EXPECT_NE(all.find("atfullloadatVin=8VandVin=40V."), std::string::npos);
  EXPECT_NE(all.find("ThestabilitychecktakestheloopatVin=40V."), std::string::npos);
}

// A report of the tolerance analysis alone: its histogram of `counts` from
// `low` to `high`.
ReportData histogram_report(double low, double high, std::vector<int> counts) {
  ReportData r = sparse_report();
  ToleranceAnalysis& t = r.tolerance;
  t.run = true;
  t.samples = t.valid = 1000;
  t.histogram_low = low;
  t.histogram_high = high;
  t.histogram = std::move(counts);
  return r;
}

// The histogram's axis holds the data with at most a sixth of their range
// beside them, the 30 and 0 degree markers drawn where they fall on it and
// the others named in the caption; two peaks are explained beneath.
TEST_F(ReportPages, HistogramAxisFitsItsData) {
  if (!have("pdftotext")) GTEST_SKIP() << "poppler-utils (pdftotext) is not installed";
  struct Case {
    double low, high;
    std::vector<int> counts;
    const char* caption;
  };
  const std::vector<Case> cases = {
      {20,
       80,
       {1, 5, 20, 90, 250, 360, 300, 120, 40, 10, 3, 1},
       "thedashedlinemarks30\u00b0;everysampleliesabove0\u00b0."},
      {6,
       36,
       {2, 40, 150, 180, 90, 60, 120, 140, 70, 10},
       "thedashedlinemarks30\u00b0;everysampleliesabove0\u00b0."},
      {-12,
       18,
       {5, 30, 80, 150, 200, 160, 90, 40, 10, 2},
       "thedashedlinemarks0\u00b0;everysampleliesbelow30\u00b0."},
      {40, 70, {5, 30, 80, 150, 200, 160}, "everysampleliesabove30\u00b0and0\u00b0."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.low);
    const fs::path pdf = write(histogram_report(c.low, c.high, c.counts), "h.pdf");
    std::vector<PageBox> boxes;
    std::vector<Word> words;
    read_boxes(pdf, boxes, words);
    // The tick labels: the degrees on the row above the axis title.
    const auto title = std::find_if(words.begin(), words.end(),
                                    [](const Word& w) { return w.text == "(\u00b0)"; });
    ASSERT_NE(title, words.end());
    std::vector<double> ticks;
    for (const Word& w : words)
      if (w.page == title->page && w.y1 <= title->y0 + 0.5 && w.y0 > title->y0 - 20 &&
          w.text.size() > 2 && w.text.ends_with("\u00b0"))
        ticks.push_back(std::stod(w.text));
    ASSERT_GE(ticks.size(), 3u);
    const auto [lo, hi] = std::minmax_element(ticks.begin(), ticks.end());
    const double slack = (c.high - c.low) / 6;
    EXPECT_LE(*lo, c.low);
    EXPECT_GE(*lo, c.low - slack);
    EXPECT_GE(*hi, c.high);
    EXPECT_LE(*hi, c.high + slack);
    const Shell text = shell("pdftotext -raw '" + pdf.string() + "' - 2>&1");
    EXPECT_NE(squashed(text.output).find(c.caption), std::string::npos) << text.output;
  }

  ReportData two = histogram_report(6, 36, cases[1].counts);
  ToleranceAnalysis& t = two.tolerance;
  t.bimodal = t.split_by_ambient = t.esr_bend_in_range = true;
  t.lower_peak_deg = 13, t.split_deg = 19, t.upper_peak_deg = 23;
  t.split_quantity = "the ambient temperature";
  t.split_lower = "32.9 \u00b0C", t.split_upper = "8.1 \u00b0C";
  const Shell text = shell("pdftotext -raw '" + write(two, "two.pdf").string() + "' - 2>&1");
  const std::string all = squashed(text.output);
  for (const char* s :
       {"Themarginsfallintotwogroups,around13.0\u00b0and23.0\u00b0,splitat19.0\u00b0.",
        "istheambienttemperature:itsmedianis32.9\u00b0Cinthelowergroupand8.1\u00b0C",
        "ESR,whichrisessteeplybelow20"})
    EXPECT_NE(all.find(squashed(s)), std::string::npos) << s;
}

// Without a junction from the thermal check (none made, or none feasible)
// the Junction column says why and the page says where the switch loss
// takes its junction from; with one it shows it.
TEST_F(ReportPages, LossesSayWhetherTheJunctionWasChecked) {
  if (!have("pdftotext")) GTEST_SKIP() << "poppler-utils (pdftotext) is not installed";
  struct Case {
    bool thermal, junction;
    const char *column, *note;
  };
  for (const Case& c : {Case{false, false, "notchecked", "Nothermalcheckwasmade"},
                        Case{true, false, "notfeasible", "foundthedesignnotfeasibleinitspackage"},
                        Case{true, true, "96\u00b0C", nullptr}}) {
    SCOPED_TRACE(c.column);
    ReportData r = sparse_report();
    r.tamax = 50;
    r.thermal_checked = c.thermal;
    r.junction_checked = c.junction;
    r.losses = {{.vin = 7,
                 .output_w = 5,
                 .switch_w = 0.841,
                 .diode_w = 0.07,
                 .junction_c = c.junction ? 96.3 : 50,
                 .efficiency = 0.846}};
    const Shell text = shell("pdftotext -raw '" + write(r, "l.pdf").string() + "' - 2>&1");
    const std::string all = squashed(text.output);
    EXPECT_NE(all.find(std::string("7V5W841mW70mW84.6%") + c.column), std::string::npos) << all;
    if (c.note) {
      EXPECT_NE(all.find(c.note), std::string::npos) << all;
    }
    EXPECT_EQ(all.find("saturationdrop") != std::string::npos, c.note != nullptr);
    EXPECT_EQ(all.find("ajunctionofTamax(50\u00b0C)") != std::string::npos, !c.thermal);
  }
}

// The ids of an HTML page, each once, and every reference to one.
void check_ids(const std::string& html) {
  // All figures are inlined in one page and share its ids. If two used the same one, a reference
  // in the second could resolve to an element of the first.
  std::map<std::string, int> ids;
  for (const std::string& id : all_after(html, " id=\"")) ++ids[id];
  EXPECT_FALSE(ids.empty());
  for (const auto& [id, count] : ids) EXPECT_EQ(count, 1) << "id " << id;
  int refs = 0;
  // The end set holds both a quote and a bracket, as the first mark's reference ends in one and
  // the second's in the other.
  for (const char* mark : {"href=\"#", "url(#"})
    for (const std::string& ref : all_after(html, mark, "\")")) {
      ++refs;
      EXPECT_EQ(ids.count(ref), 1u) << "reference to a missing id " << ref;
    }
  EXPECT_GT(refs, 0);
}

TEST_F(ReportPages, HtmlIsOneSelfContainedWellFormedPage) {
  if (!have("xmllint")) GTEST_SKIP() << "libxml2-utils (xmllint) is not installed";
  struct Case {
    const char* name;
    ReportData report;
    int figures;
    std::vector<std::string> says;
  };
  ReportData escaped = sparse_report();
  escaped.notices = {"R1 < 1k & \"R2\" > 'R3' <b>bold</b>"};
  const Case cases[] = {
      {"full",
       full_report(),
       5,
       {"fc = 5 kHz", "PM = 58.0\u00b0", "<tr class=\"serious\"><td>Serious</td>",
        "<tr class=\"warning\"><td>Warning</td>", "<tr><td>OK</td>"}},
      {"sparse",
       sparse_report(),
       0,
       {"The loop was not checked.", "Not run: the design has no loop to analyse.", "None."}},
      {"escaped",
       escaped,
       0,
       {"R1 &lt; 1k &amp; &quot;R2&quot; &gt; &#39;R3&#39; &lt;b&gt;bold&lt;/b&gt;"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const fs::path path = write(c.report, std::string(c.name) + ".html");
    const Shell lint = shell("xmllint --noout '" + path.string() + "' 2>&1");
    EXPECT_EQ(lint.status, 0) << lint.output;
    EXPECT_EQ(lint.output, "");
    const std::string html = read_all(path);
    EXPECT_EQ(html.rfind("<!DOCTYPE html>", 0), 0u);
    EXPECT_EQ(html.find("<script"), std::string::npos);
    EXPECT_EQ(html.find("<?xml"), std::string::npos);
    // Nothing is fetched: every src or href points into the page itself.
    for (const char* mark : {"src=\"", "href=\"", "src='", "href='"})
      for (const std::string& link : all_after(html, mark, "\"'"))
        EXPECT_EQ(link.rfind('#', 0), 0u) << mark << link;
    EXPECT_EQ(html.find("<link"), std::string::npos);
    EXPECT_EQ(html.find("@import"), std::string::npos);
    int svgs = 0;
    for (std::size_t p = html.find("<svg"); p != std::string::npos; p = html.find("<svg", p + 1))
      ++svgs;
    EXPECT_EQ(svgs, c.figures);
    if (c.figures > 0) check_ids(html);
    std::size_t at = 0;
    for (const char* s : kSections) {
      const std::size_t h = html.find(std::string("<h2>") + s + "</h2>", at);
      if (h != std::string::npos)
        at = h;
      else if (std::string(s) != "Thermal check")
        ADD_FAILURE() << s << " missing or out of order";
    }
    for (const std::string& s : c.says) EXPECT_NE(html.find(s), std::string::npos) << s;
  }
}

// The rendered page's pixels (pdftoppm: "P6 width height 255" and
// RGB bytes), at 72 dpi: one pixel per point.
struct Pixels {
  int width = 0, height = 0;
  std::string rgb;
  // The pixels inside the box (points) that are of the ink `is`.
  template <class Ink>
  int count(double x0, double y0, double x1, double y1, Ink is) const {
    int n = 0;
    for (int y = std::max(0, static_cast<int>(y0)); y < std::min(height, static_cast<int>(y1) + 1);
         ++y)
      for (int x = std::max(0, static_cast<int>(x0)); x < std::min(width, static_cast<int>(x1) + 1);
           ++x) {
        const auto* p = reinterpret_cast<const unsigned char*>(&rgb[3 * (y * width + x)]);
        if (is(p[0], p[1], p[2])) ++n;
      }
    return n;
  }
};

Pixels render_page(const fs::path& pdf, int page, const fs::path& stem) {
  Pixels px;
  const Shell r =
      shell("pdftoppm -r 72 -singlefile -f " + std::to_string(page) + " -l " +
            std::to_string(page) + " '" + pdf.string() + "' '" + stem.string() + "' 2>&1");
  EXPECT_EQ(r.status, 0) << r.output;
  std::istringstream in(read_all(stem.string() + ".ppm"));
  std::string magic;
  int depth = 0;
  in >> magic >> px.width >> px.height >> depth;
  in.get();
  EXPECT_EQ(magic, "P6");
  px.rgb.assign(std::istreambuf_iterator<char>(in), {});
  EXPECT_EQ(px.rgb.size(), 3u * px.width * px.height);
  if (px.rgb.size() != 3u * px.width * px.height) px = {};
  return px;
}

// The review of the buck from 7 to 20 V to 5 V at 1 A: its loop rings at
// 7 V (a phase margin below 30 degrees), and both forms of the report say
// so in the review's section, between the losses and the notices, with
// the finding marked serious and its advice; the section's text stays
// inside the page's margins.
TEST_F(ReportPages, ReviewOfADesignWithASeriousFinding) {
  if (!have("pdftotext") || !have("pdftoppm") || !have("xmllint"))
    GTEST_SKIP() << "poppler-utils or libxml2-utils is not installed";
  test::report::Designed d(test::report::design_named("buck 5 V"));
  ASSERT_TRUE(d.design);
  ReportOptions o;
  o.tolerance_analysis = false;
  o.program = "AMPERVALE 3.01";
  const ReportData r = build_report_data(*d.design, d.notices, o);
  const auto serious =
      std::find_if(r.review.checks.begin(), r.review.checks.end(),
                   [](const Finding& f) { return f.severity == Severity::Serious; });
  ASSERT_NE(serious, r.review.checks.end());
  EXPECT_EQ(serious->check, "phase_margin");
  EXPECT_LT(serious->value, 30);
  EXPECT_EQ(serious->quantity.rfind("Phase margin at 7.00 V", 0), 0u) << serious->quantity;

  // The PDF: the section in its place, the finding and its advice whole.
  const fs::path pdf = write(r, "buck.pdf");
  const Shell text = shell("pdftotext -raw '" + pdf.string() + "' - 2>&1");
  ASSERT_EQ(text.status, 0) << text.output;
  const std::string all = squashed(text.output);
  const std::size_t losses = all.find("Lossesatfullload");
  const std::size_t review = all.find("Designreview", losses);
  const std::size_t notices = all.find("Notices", review);
  ASSERT_NE(losses, std::string::npos);
  ASSERT_NE(review, std::string::npos);
  ASSERT_NE(notices, std::string::npos);
  const std::string section = all.substr(review, notices - review);
  EXPECT_NE(section.find(squashed("Serious" + serious->quantity)), std::string::npos) << section;
  EXPECT_NE(section.find(squashed(serious->quantity + ": " + serious->advice)), std::string::npos)
      << section;
  EXPECT_NE(section.find(std::to_string(r.review.count(Severity::Serious)) + "serious"),
            std::string::npos);

  // Every word from the section's heading to the notices' inside the body's
  // margins (56 points all round); the footers below them are left out.
  std::vector<PageBox> boxes;
  std::vector<Word> words;
  read_boxes(pdf, boxes, words);
  std::size_t first = words.size(), last = words.size();
  for (std::size_t i = 0; i + 1 < words.size(); ++i) {
    if (first == words.size() && words[i].text == "Design" && words[i + 1].text == "review")
      first = i;
    if (first != words.size() && words[i].text == "Notices") {
      last = i;
      break;
    }
  }
  ASSERT_LT(first, last);
  int ok_cells = 0;
  for (std::size_t i = first; i < last; ++i) {
    const Word& w = words[i];
    const PageBox& p = boxes[w.page - 1];
    if (w.y0 > p.height - 50) continue;  // the footer
    EXPECT_TRUE(w.x0 >= 55.5 && w.x1 <= p.width - 55.5 && w.y0 >= 55.5 && w.y1 <= p.height - 55.5)
        << "'" << w.text << "' on page " << w.page << " at " << w.x0 << "," << w.y0 << "-" << w.x1
        << "," << w.y1;
  }
  // The serious finding's mark in red, an ok one's in black.
  const auto red = [](int cr, int cg, int cb) { return cr > 150 && cg < 90 && cb < 90; };
  for (std::size_t i = first; i < last; ++i) {
    const Word& w = words[i];
    if (w.text != "Serious" && w.text != "OK") continue;
    const Pixels px = render_page(pdf, w.page, dir_ / ("page" + std::to_string(i)));
    const int reds = px.count(w.x0, w.y0, w.x1, w.y1, red);
    if (w.text == "Serious") {
      EXPECT_GT(reds, 5) << "the serious mark is not red";
    } else if (ok_cells++ == 0) {
      EXPECT_EQ(reds, 0) << "an ok mark in red";
      EXPECT_GT(px.count(w.x0, w.y0, w.x1, w.y1,
                         [](int cr, int cg, int cb) { return cr + cg + cb < 200; }),
                5);
    }
  }
  EXPECT_GT(ok_cells, 0);

  // The HTML page: the same section, the row marked serious.
  const fs::path html_path = write(r, "buck.html");
  const Shell lint = shell("xmllint --noout '" + html_path.string() + "' 2>&1");
  EXPECT_EQ(lint.status, 0) << lint.output;
  const std::string html = read_all(html_path);
  const std::size_t h_losses = html.find("<h2>Losses at full load</h2>");
  const std::size_t h_review = html.find("<h2>Design review</h2>");
  const std::size_t h_notices = html.find("<h2>Notices</h2>");
  EXPECT_LT(h_losses, h_review);
  EXPECT_LT(h_review, h_notices);
  EXPECT_NE(html.find("<tr class=\"serious\"><td>Serious</td><td>" + serious->quantity + "</td>",
                      h_review),
            std::string::npos);
  EXPECT_NE(html.find("<li>" + serious->quantity + ": " + serious->advice + "</li>", h_review),
            std::string::npos);
}

// The words of `words` from index `from` on that spell `run` one after the
// other; the index of the first, or words.size().
std::size_t find_run(const std::vector<Word>& words, const std::vector<std::string>& run,
                     std::size_t from = 0) {
  for (std::size_t i = from; i + run.size() <= words.size(); ++i) {
    std::size_t k = 0;
    while (k < run.size() && words[i + k].text == run[k]) ++k;
    if (k == run.size()) return i;
  }
  return words.size();
}

// The words on `page` below `top` and above `bottom` (points), in order,
// and their texts run together without white space.
std::vector<Word> words_between(const std::vector<Word>& words, int page, double top,
                                double bottom) {
  std::vector<Word> out;
  for (const Word& w : words)
    if (w.page == page && w.y0 >= top && w.y1 <= bottom) out.push_back(w);
  return out;
}
std::string joined(const std::vector<Word>& words) {
  std::string s;
  for (const Word& w : words) s += w.text;
  return squashed(s);
}

// The efficiency section of the hand-made report and of a designed buck's,
// in the PDF and in the HTML page: after the losses at full load and
// before the review, the plot with a legend entry for each input voltage,
// the bars with a legend of the terms that carry a loss (and none of those
// that do not), the table of the terms with their sources, the junctions
// and what the model leaves out. Each figure's texts lie inside the
// figure (between its heading and its caption, within the body's width),
// every word of the section inside the page's margins.
TEST_F(ReportPages, EfficiencySectionInBothForms) {
  if (!have("pdftotext") || !have("xmllint"))
    GTEST_SKIP() << "poppler-utils or libxml2-utils is not installed";
  test::report::Designed d(test::report::design_named("buck 5 V"));
  ASSERT_TRUE(d.design);
  ReportOptions o;
  o.tolerance_analysis = false;
  const ReportData buck = build_report_data(*d.design, d.notices, o);
  ASSERT_TRUE(buck.efficiency.modelled) << buck.efficiency.why;

  struct Case {
    const char* name;
    const ReportData* report;
    std::vector<std::string> legend;  // each curve's input voltage
    // In the PDF's and the HTML page's text.
    std::vector<std::string> says, html_says;
  };
  const ReportData hand = full_report();
  const Case cases[] = {
      {"hand-made",
       &hand,
       {"Vin = 8 V", "Vin = 24 V", "Vin = 40 V"},
       {"switch conduction 200 mW 500 mW 900 mW regulator figure",
        // The datasheet's conditions in the report's units.
        "rectifier conduction 150 mW 450 mW 900 mW NRW340 datasheet (VF at 3A 25 \u00b0C)",
        "input capacitor - - - not known: no catalogue part", "Total loss 500 mW 1.5 W 3 W",
        "95 \u00b0C at 8 V, 100 \u00b0C at 24 V and 105 \u00b0C at 40 V",
        "\u03b8ja = 40 \u00b0C/W (the thermal check's, package TO-220)",
        "core losses: no maker states them", "the board's copper"},
       {"<tr><td>switch conduction</td><td>200 mW</td><td>500 mW</td><td>900 mW</td>"
        "<td>regulator figure</td></tr>",
        "<tr><td>input capacitor</td><td>-</td><td>-</td><td>-</td>"
        "<td>not known: no catalogue part</td></tr>",
        "<tr><td>Efficiency</td><td>93.8 %</td><td>83.3 %</td><td>71.4 %</td><td></td></tr>",
        "<li>core losses: no maker states them</li>", "<li>the board&#39;s copper</li>"}},
      {"buck 5 V", &buck, {"Vin = 7 V", "Vin = 13.5 V", "Vin = 20 V"}, {}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const ReportData& r = *c.report;
    // The terms of more than 0 W at full load at some input voltage, and
    // those of none; the terms whose figures are not known.
    std::vector<std::string> carrying, idle, says = c.says, html_says = c.html_says;
    for (int k = 0; k < kLossKinds; ++k) {
      const auto kind = static_cast<LossKind>(k);
      bool carries = false, unknown = false;
      std::string source;
      for (const EfficiencyCurve& curve : r.efficiency.curves) {
        carries = carries || curve.points.back().term(kind).watts > 0;
        unknown = unknown || !curve.points.back().term(kind).known;
        source = curve.points.back().term(kind).source;
      }
      (carries ? carrying : idle).push_back(loss_name(kind));
      if (unknown) html_says.push_back("<td>not known: " + source + "</td>");
    }
    ASSERT_FALSE(carrying.empty());
    ASSERT_FALSE(idle.empty());

    // The PDF's text: the section between the losses and the review.
    const fs::path pdf = write(r, std::string(c.name) + ".pdf");
    const Shell text = shell("pdftotext -raw '" + pdf.string() + "' - 2>&1");
    ASSERT_EQ(text.status, 0) << text.output;
    const std::string all = squashed(text.output);
    const std::size_t losses = all.find("Lossesatfullload");
    const std::size_t axis = all.find("Load(%ofIlmax,logscale)", losses);
    const std::size_t review = all.find("Designreview", axis);
    ASSERT_NE(losses, std::string::npos);
    ASSERT_NE(axis, std::string::npos) << "no efficiency plot after the losses";
    ASSERT_NE(review, std::string::npos) << "no review after the efficiency";
    const std::string section = all.substr(axis, review - axis);
    for (const std::string& s : says) EXPECT_NE(section.find(squashed(s)), std::string::npos) << s;

    // The figures' words by their places.
    std::vector<PageBox> boxes;
    std::vector<Word> words;
    read_boxes(pdf, boxes, words);
    const std::size_t heading = find_run(words, {"Efficiency", "Vin", "="});
    ASSERT_LT(heading, words.size()) << "the plot's legend does not follow the heading";
    const std::size_t caption = find_run(words, {"Efficiency", "from"}, heading);
    const std::size_t bars = find_run(words, {"Loss", "terms", "at", "full", "load"}, caption);
    const std::size_t bars_caption =
        find_run(words, {"The", "losses", "at", "full", "load", "term"}, bars);
    const std::size_t end = find_run(words, {"Design", "review"}, bars_caption);
    ASSERT_LT(end, words.size());
    const Word &h = words[heading], &pc = words[caption], &b = words[bars],
               &bc = words[bars_caption];
    ASSERT_EQ(pc.page, h.page) << "the plot is whole on one page";
    ASSERT_EQ(bc.page, b.page) << "the bars are whole on one page";
    const PageBox& page = boxes[h.page - 1];
    const std::vector<Word> plot = words_between(words, h.page, h.y1, pc.y0);
    const std::vector<Word> chart = words_between(words, b.page, b.y1, bc.y0);
    for (const std::vector<Word>* figure : {&plot, &chart})
      for (const Word& w : *figure)
        EXPECT_TRUE(w.x0 >= 55.5 && w.x1 <= page.width - 55.5)
            << "'" << w.text << "' beside the figure at " << w.x0 << "-" << w.x1;
    const std::string plot_text = joined(plot), chart_text = joined(chart);
    for (const std::string& s : c.legend)
      EXPECT_NE(plot_text.find(squashed(s)), std::string::npos) << s;
    for (const char* s : {"Load(%ofIlmax,logscale)", "Efficiency(%)"})
      EXPECT_NE(plot_text.find(s), std::string::npos) << s;
    for (const std::string& s : carrying)
      EXPECT_NE(chart_text.find(squashed(s)), std::string::npos) << s;
    for (const std::string& s : idle)
      EXPECT_EQ(chart_text.find(squashed(s)), std::string::npos) << s << " of 0 W in the legend";
    EXPECT_NE(chart_text.find("Loss"), std::string::npos);
    if (&r == &hand) {
      for (const char* total : {"0.500W", "1.50W", "3.00W"})
        EXPECT_NE(chart_text.find(total), std::string::npos) << total;
    }
    for (std::size_t i = heading; i < end; ++i) {
      const Word& w = words[i];
      const PageBox& p = boxes[w.page - 1];
      if (w.y0 > p.height - 50) continue;  // the footer
      EXPECT_TRUE(w.x0 >= 55.5 && w.x1 <= p.width - 55.5 && w.y0 >= 55.5 && w.y1 <= p.height - 55.5)
          << "'" << w.text << "' on page " << w.page << " at " << w.x0 << "," << w.y0 << "-" << w.x1
          << "," << w.y1;
    }

    // The HTML page: the section in its place, the figures described with
    // the curves' input voltages and the terms' names, the table.
    const fs::path html_path = write(r, std::string(c.name) + ".html");
    const Shell lint = shell("xmllint --noout '" + html_path.string() + "' 2>&1");
    EXPECT_EQ(lint.status, 0) << lint.output;
    const std::string html = read_all(html_path);
    const std::size_t h_losses = html.find("<h2>Losses at full load</h2>");
    const std::size_t h_efficiency = html.find("<h2>Efficiency</h2>");
    const std::size_t h_review = html.find("<h2>Design review</h2>");
    ASSERT_LT(h_losses, h_efficiency);
    ASSERT_LT(h_efficiency, h_review);
    const std::string part = html.substr(h_efficiency, h_review - h_efficiency);
    const std::vector<std::string> labels = all_after(part, "aria-label=\"");
    ASSERT_EQ(labels.size(), 2u);
    for (const std::string& s : c.legend) EXPECT_NE(labels[0].find(s), std::string::npos) << s;
    for (const std::string& s : carrying) EXPECT_NE(labels[1].find(s), std::string::npos) << s;
    for (const std::string& s : idle) EXPECT_EQ(labels[1].find(s), std::string::npos) << s;
    for (const std::string& s : html_says) EXPECT_NE(part.find(s), std::string::npos) << s;
    for (int k = 0; k < kLossKinds; ++k)
      EXPECT_NE(part.find("<tr><td>" + std::string(loss_name(static_cast<LossKind>(k))) + "</td>"),
                std::string::npos)
          << loss_name(static_cast<LossKind>(k));
  }
}

// The plot's curves where its axes put them: the load's place on the log
// axis from the "1" and "100" labels under it, the efficiency's on the
// linear axis from its lowest and highest labels; at 10 % and at full load
// each curve passes there in its legend entry's colour, and no other curve
// does.
TEST_F(ReportPages, EfficiencyCurvesSitWhereTheAxesPutThem) {
  if (!have("pdftotext") || !have("pdftoppm"))
    GTEST_SKIP() << "poppler-utils (pdftotext, pdftoppm) is not installed";
  const fs::path pdf = write(full_report(), "report.pdf");
  std::vector<PageBox> boxes;
  std::vector<Word> words;
  read_boxes(pdf, boxes, words);
  const std::size_t heading = find_run(words, {"Efficiency", "Vin", "="});
  ASSERT_LT(heading, words.size());
  const std::size_t caption = find_run(words, {"Efficiency", "from"}, heading);
  ASSERT_LT(caption, words.size());
  const int page = words[heading].page;
  const std::vector<Word> plot = words_between(words, page, words[heading].y1, words[caption].y0);
  const auto number = [](const Word& w, double& v) {
    char* end = nullptr;
    v = std::strtod(w.text.c_str(), &end);
    return !w.text.empty() && *end == '\0';
  };
  // The load labels: the lowest row of numbers; the efficiency labels: the
  // numbers right-aligned at the pane's left edge.
  double lowest = 0;
  for (const Word& w : plot)
    if (double v; number(w, v)) lowest = std::max(lowest, w.y0);
  std::map<double, double> load_at, efficiency_at;  // value: its label's centre
  double left_labels = 1e9;
  for (const Word& w : plot)
    if (double v; number(w, v) && std::fabs(w.y0 - lowest) < 0.5) {
      load_at[v] = (w.x0 + w.x1) / 2;
      left_labels = std::min(left_labels, w.x0);
    }
  double column = 0;
  for (const Word& w : plot)
    if (double v; number(w, v) && w.x1 < left_labels + 1 && std::fabs(w.y0 - lowest) >= 0.5)
      column = std::max(column, w.x1);
  for (const Word& w : plot)
    if (double v; number(w, v) && std::fabs(w.x1 - column) < 0.5 && std::fabs(w.y0 - lowest) >= 0.5)
      efficiency_at[v] = (w.y0 + w.y1) / 2;
  ASSERT_TRUE(load_at.count(1) && load_at.count(100)) << ::testing::PrintToString(load_at);
  ASSERT_GE(efficiency_at.size(), 3u) << ::testing::PrintToString(efficiency_at);
  const auto [e0, y0] = *efficiency_at.begin();
  const auto [e1, y1] = *efficiency_at.rbegin();
  const auto x_of = [&](double load_pct) {
    return load_at[1] + (load_at[100] - load_at[1]) * std::log10(load_pct) / 2;
  };
  const auto y_of = [&](double pct) { return y0 + (y1 - y0) * (pct - e0) / (e1 - e0); };

  const Pixels px = render_page(pdf, page, dir_ / "efficiency");
  // Each legend entry's colour: the most saturated pixel of its line, left
  // of its words.
  struct Colour {
    int r, g, b;
  };
  std::vector<Colour> colours;
  for (std::size_t v = 0; v < 3; ++v) {
    const std::size_t at =
        find_run(words, {"Vin", "=", fixed_text_of(kEfficiencyVin[v]), "V"}, heading);
    ASSERT_LT(at, caption);
    const Word& w = words[at];
    Colour best{255, 255, 255};
    int saturation = -1;
    px.count(w.x0 - 18, w.y0, w.x0 - 4, w.y1, [&](int cr, int cg, int cb) {
      const int s = std::max({cr, cg, cb}) - std::min({cr, cg, cb});
      if (s > saturation) {
        saturation = s;
        best = {cr, cg, cb};
      }
      return false;
    });
    EXPECT_GT(saturation, 100) << "no coloured line beside " << w.text;
    colours.push_back(best);
  }
  for (std::size_t c = 0; c < 3; ++c)
    for (const double load : {0.1, 1.0}) {
      SCOPED_TRACE(::testing::Message() << "Vin " << kEfficiencyVin[c] << ", load " << load);
      const double x = x_of(100 * load), y = y_of(100 * curve_efficiency(c, load));
      for (std::size_t other = 0; other < 3; ++other) {
        const Colour k = colours[other];
        const int n = px.count(x - 2, y - 2, x + 2, y + 2, [k](int cr, int cg, int cb) {
          return std::abs(cr - k.r) < 60 && std::abs(cg - k.g) < 60 && std::abs(cb - k.b) < 60;
        });
        if (other == c) {
          EXPECT_GT(n, 0) << "the curve is not at " << x << "," << y;
        } else {
          EXPECT_EQ(n, 0) << "curve " << other << " at " << x << "," << y;
        }
      }
    }
}

TEST_F(ReportPages, SparseReportSaysWhatIsMissing) {
  if (!have("pdftotext")) GTEST_SKIP() << "poppler-utils (pdftotext) is not installed";
  const fs::path pdf = write(sparse_report(), "sparse.pdf", Paper::Letter);
  const Shell text = shell("pdftotext '" + pdf.string() + "' - 2>&1");
  ASSERT_EQ(text.status, 0) << text.output;
  const std::string all = squashed(text.output);
  for (const char* s :
       {"Theloopwasnotchecked.", "Notrun:thedesignhasnolooptoanalyse.", "Noschematicwasdrawn.",
        "Thelosseswerenotestimated.", "Theefficiencywasnotmodelled.", "Page1of1"})
    EXPECT_NE(all.find(s), std::string::npos) << s;
  EXPECT_EQ(all.find("Thermalcheck"), std::string::npos) << "no thermal check was made";
}

TEST_F(ReportPages, WritesRefusedWithTheReason) {
  struct Case {
    std::string path;
    std::string reason;
  };
  const std::string missing_dir = (dir_ / "no-such-dir" / "r.pdf").string();
  // The third path ends in a slash, so ".pdf" inside a directory's name must not count as the
  // ending. The last has a good ending and fails only when the file is opened, which gives the
  // system's own message.
  for (const Case& c : {Case{(dir_ / "r.txt").string(), "Report files end in .pdf or .html"},
                        Case{(dir_ / "report").string(), "Report files end in .pdf or .html"},
                        Case{(dir_ / "r.pdf.d" / "").string(), "Report files end in .pdf or .html"},
                        Case{missing_dir, "No such file or directory"}}) {
    SCOPED_TRACE(c.path);
    std::string error;
    EXPECT_FALSE(module().write(full_report(), c.path, Paper::A4, error));
    EXPECT_EQ(error, c.reason);
    // A refused write must leave no file behind.
    EXPECT_FALSE(fs::exists(c.path));
  }
  // The ending in any letter case.
  std::string error;
  EXPECT_TRUE(module().write(sparse_report(), (dir_ / "R.PDF").string(), Paper::A4, error))
      << error;
  // The first bytes show that the capital ending really chose the PDF format.
  EXPECT_EQ(read_all(dir_ / "R.PDF").rfind("%PDF-", 0), 0u);
}

TEST_F(ReportPages, LoaderRefusesOtherEndingsBeforeLookingForTheModule) {
  // The tests' directory holds no module: a PDF cannot be written from
  // here, and the reason says why; a wrong ending is refused first.
  std::string error;
  // With no module to be found, getting the reason about the ending proves that the ending is
  // checked first.
  EXPECT_FALSE(write_report(sparse_report(), (dir_ / "r.svg").string(), Paper::A4, error));
  EXPECT_EQ(error, "Report files end in .pdf or .html");
  // Cleared so that the next reason cannot be one left over from the first call.
  error.clear();
  EXPECT_FALSE(write_report(sparse_report(), (dir_ / "r.pdf").string(), Paper::A4, error));
  EXPECT_EQ(error, std::string(kReportModuleFile) + " not found");
  EXPECT_FALSE(fs::exists(dir_ / "r.pdf"));
}

}  // namespace
}  // namespace av::report
