// The design review in `ampervale design` and `ampervale sweep`: the JSON
// document's "review" and "review_summary", the summary's block, the CSV's
// columns, the thresholds of the command line and the map by the review's
// figures. The worked buck (7..20 V, 5 V, 1 A, Schottky) is designed with the
// shipped catalogues and parts database; its loop at the 7 V corners is
// worked out here from the buck's loop formula (continuous mode: the LC
// filter loaded by Rl with the capacitor's ESR zero, the 15 kHz modulator
// pole, DC gain G Vin 1.235 k / (0.8 Vout) with G = 51 for the 5 V chip and
// D = (Vout + 0.5) / (Vin - 1.1 + 0.5) >= 0.55, so k = 1), its rectifier's
// stresses from the switch's 1.1 V drop, and its ratings from the row of
// data/parts/diodes.txt.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <complex>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "batch/batch_run.h"
#include "batch/shipped_dir.h"
#include "batch/sweep_map.h"
#include "e2e/run_program.h"
#include "support/program_without_data.h"

namespace av::test {
namespace {

namespace fs = std::filesystem;
using json = nlohmann::json;

constexpr const char* kBuck = "--topology buck --vin 7:20 --ta 0:50 --vout 5 --iout 1";

const json* part(const json& doc, const std::string& name) {
  for (const json& c : doc.at("components"))
    if (c.at("name") == name) return &c;
  return nullptr;
}

double property(const json& part, const std::string& name) {
  for (const json& p : part.at("properties"))
    if (p.at("name") == name) return p.at("value").get<double>();
  ADD_FAILURE() << "no property " << name;
  return 0;
}

const json* check(const json& review, const std::string& name) {
  for (const json& f : review)
    if (f.at("check") == name) return &f;
  return nullptr;
}

// The buck's loop in continuous mode at `vin` and `load` (a fraction of
// 1 A) for L, Cout and its ESR: the crossover (the highest frequency where
// the gain falls through 1, found on a fine grid and refined by bisection)
// and the phase margin 180 + arg(T).
struct HandLoop {
  bool continuous = false;
  double crossover_hz = 0, phase_margin_deg = 0;
};

HandLoop buck_loop(double vin, double load, double l, double c, double esr) {
  constexpr double kPi = 3.14159265358979323846;
  const double vout = 5, f_sw = 52000;
  const double d = (vout + 0.5) / (vin - 1.1 + 0.5);
  const double k = d >= 0.55 ? 1 : std::exp(-2.302 * (0.55 - d));
  const double dc = 51 * vin * 1.235 * k / (0.8 * vout);
  const double r = vout / load;
  const double w_esr = 1 / (c * esr), w_pole = 2 * kPi * 15000;
  HandLoop h;
  h.continuous = l * f_sw / r > (1 - d) / 2;
  auto t = [&](double w) {
    const std::complex<double> j(0, 1);
    return dc * (1.0 + j * w / w_esr) /
           ((1 - w * w * l * c + j * w * (1 / w_esr + l / r)) * (1.0 + j * w / w_pole));
  };
  double lo = 0, hi = 0;
  for (double w = 1; w < 2 * kPi * f_sw; w *= 1.001)
    if (std::abs(t(w)) >= 1 && std::abs(t(w * 1.001)) < 1) lo = w, hi = w * 1.001;
  if (lo == 0) return h;
  for (int i = 0; i < 200; ++i) {
    const double m = std::sqrt(lo * hi);
    (std::abs(t(m)) >= 1 ? lo : hi) = m;
  }
  h.crossover_hz = lo / (2 * kPi);
  h.phase_margin_deg = 180 + std::arg(t(lo)) * 180 / kPi;
  return h;
}

json design_json(const fs::path& dir, const std::string& options = "",
                 const std::string& program = AV_BINARY) {
  const BatchResult r =
      run_batch(dir, std::string("design ") + kBuck + " --format json " + options, program);
  EXPECT_EQ(r.exit_code, 0) << r.err;
  return json::parse(r.out);
}

TEST(ReviewCommand, JsonReviewOfTheWorkedBuck) {
  ShippedDir shipped;
  const json doc = design_json(shipped.dir.path);
  const json& review = doc.at("review");
  ASSERT_TRUE(review.is_array());
  ASSERT_FALSE(review.empty());
  // Every check has every key, of its type.
  for (const json& f : review) {
    SCOPED_TRACE(f.dump());
    for (const char* key : {"check", "part", "quantity", "unit", "limit_source", "advice"})
      EXPECT_TRUE(f.at(key).is_string()) << key;
    for (const char* key : {"value", "limit", "margin", "margin_pct"})
      EXPECT_TRUE(f.at(key).is_number()) << key;
    EXPECT_TRUE(f.at("minimum").is_boolean());
    const std::string severity = f.at("severity");
    EXPECT_TRUE(severity == "ok" || severity == "warning" || severity == "serious");
    // The margin by its definition: how far the value is inside its limit.
    const double value = f.at("value"), limit = f.at("limit"), margin = f.at("margin");
    EXPECT_NEAR(margin, f.at("minimum").get<bool>() ? value - limit : limit - value, 1e-9);
    if (limit != 0) {
      EXPECT_NEAR(f.at("margin_pct").get<double>(), 100 * margin / limit, 1e-9);
    }
  }

  // The loop at its four corners: 7 V and 20 V, 10 % (the buck has no
  // minimum load) and full load.
  const json* l = part(doc, "L");
  const json* cout = part(doc, "Cout");
  ASSERT_NE(l, nullptr);
  ASSERT_NE(cout, nullptr);
  const double lh = l->at("value"), cf = cout->at("value"), esr = property(*cout, "ESR");
  const json& summary = doc.at("review_summary");
  const json& corners = summary.at("loop_corners");
  ASSERT_EQ(corners.size(), 4u);
  const double where[4][2] = {{7, 0.1}, {7, 1}, {20, 0.1}, {20, 1}};
  double lowest = 1e9;
  for (std::size_t i = 0; i < 4; ++i) {
    SCOPED_TRACE(i);
    const json& c = corners[i];
    EXPECT_DOUBLE_EQ(c.at("vin").get<double>(), where[i][0]);
    EXPECT_DOUBLE_EQ(c.at("load").get<double>(), where[i][1]);
    ASSERT_TRUE(c.at("found").get<bool>());
    for (const char* key :
         {"crossover_hz", "phase_margin_deg", "gain_margin_db", "phase_crossing_hz"})
      EXPECT_TRUE(c.at(key).is_number()) << key;
    EXPECT_TRUE(c.at("phase_crossing").is_boolean());
    lowest = std::min(lowest, c.at("phase_margin_deg").get<double>());
    if (where[i][0] == 7) {
      const HandLoop hand = buck_loop(7, where[i][1], lh, cf, esr);
      ASSERT_TRUE(hand.continuous);
      EXPECT_NEAR(c.at("crossover_hz").get<double>(), hand.crossover_hz, 0.5);
      EXPECT_NEAR(c.at("phase_margin_deg").get<double>(), hand.phase_margin_deg, 0.01);
    }
  }
  // Vinmax at full load is the point of the design's own loop check.
  EXPECT_NEAR(corners[3].at("phase_margin_deg").get<double>(),
              doc.at("stability").at("phase_margin_deg").get<double>(), 1e-9);
  EXPECT_NEAR(corners[3].at("crossover_hz").get<double>(),
              doc.at("stability").at("crossover_hz").get<double>(), 1e-6);
  EXPECT_NEAR(summary.at("lowest_phase_margin_deg").get<double>(), lowest, 1e-12);

  // The phase margin is held to the worst corner: 7 V, below 30 deg there.
  const HandLoop light = buck_loop(7, 0.1, lh, cf, esr);
  ASSERT_LT(light.phase_margin_deg, 30);
  const json* pm = check(review, "phase_margin");
  ASSERT_NE(pm, nullptr);
  EXPECT_EQ(pm->at("severity"), "serious");
  EXPECT_TRUE(pm->at("minimum").get<bool>());
  EXPECT_NEAR(pm->at("value").get<double>(), light.phase_margin_deg, 0.01);
  EXPECT_DOUBLE_EQ(pm->at("limit").get<double>(), 45);
  EXPECT_NE(pm->at("quantity").get<std::string>().find("7.00 V"), std::string::npos);

  // The counts, the worst and the worst check by their definitions.
  int counts[3] = {0, 0, 0};
  const json* worst = nullptr;
  auto rank = [](const json& f) {
    return f.at("severity") == "serious" ? 2 : f.at("severity") == "warning" ? 1 : 0;
  };
  for (const json& f : review) {
    ++counts[rank(f)];
    if (rank(f) > 0 && (!worst || rank(f) > rank(*worst) ||
                        (rank(f) == rank(*worst) && f.at("margin_pct") < worst->at("margin_pct"))))
      worst = &f;
  }
  EXPECT_EQ(summary.at("passed"), counts[0]);
  EXPECT_EQ(summary.at("warnings"), counts[1]);
  EXPECT_EQ(summary.at("serious"), counts[2]);
  EXPECT_EQ(summary.at("worst"), "serious");
  ASSERT_NE(worst, nullptr);
  EXPECT_EQ(summary.at("worst_check"), worst->at("check"));
  // No thermal check was asked for.
  const json& not_checked = summary.at("not_checked");
  ASSERT_TRUE(not_checked.is_array());
  EXPECT_TRUE(std::any_of(not_checked.begin(), not_checked.end(), [](const json& s) {
    return s.get<std::string>().rfind("Junction temperature", 0) == 0;
  }));
  // What was there before stays.
  EXPECT_EQ(doc.at("chip"), "VR6610T-5");
  EXPECT_TRUE(doc.at("stability").is_object());
}

// The parts database, where the run finds one, gives the rectifier's
// ratings from its datasheet row; without it the catalogue's rating stands.
// Either way the diode blocks Vinmax less the switch's drop, 20 - 1.1 V, and
// carries (1 - D) Iout on average at Vinmax, D = 5.5 / 19.4.
TEST(ReviewCommand, PartDataOfTheDataPathGivesTheDatasheetRatings) {
  struct Case {
    const char* what;
    bool parts;
    const char* source;  // the start of the limit's source
  };
  const Case cases[] = {
      {"with the parts database", true, "STPS2H100A datasheet"},
      {"catalogues only", false, "catalogue rating"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ShippedDir shipped(c.parts);
    const json doc = design_json(shipped.dir.path, "", program_without_data());
    const json& review = doc.at("review");
    const json* v = check(review, "rectifier_voltage");
    const json* a = check(review, "rectifier_current");
    ASSERT_NE(v, nullptr);
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(v->at("part"), "D1");
    EXPECT_NEAR(v->at("value").get<double>(), 20 - 1.1, 1e-9);
    EXPECT_NEAR(a->at("value").get<double>(), 1 - 5.5 / 19.4, 1e-9);
    EXPECT_EQ(v->at("limit_source").get<std::string>().rfind(c.source, 0), 0u)
        << v->at("limit_source");
    // diodes.txt: STPS2H100A | ... | 100V | 2A | 75A
    if (c.parts) {
      EXPECT_DOUBLE_EQ(v->at("limit").get<double>(), 100);
      EXPECT_DOUBLE_EQ(a->at("limit").get<double>(), 2);
      const json* peak = check(review, "rectifier_peak");
      ASSERT_NE(peak, nullptr);
      EXPECT_DOUBLE_EQ(peak->at("limit").get<double>(), 75);
    } else {
      EXPECT_EQ(check(review, "rectifier_peak"), nullptr);
    }
  }
}

// The thresholds of the command line reach the review: the worked buck's
// lowest margin (worked out above, 18 deg or so with the shipped parts) is
// serious, a warning or passes as the thresholds lie around it.
TEST(ReviewCommand, ThresholdsOfTheCommandLineGradeTheMargin) {
  ShippedDir shipped;
  const json base = design_json(shipped.dir.path);
  const json* l = part(base, "L");
  const json* cout = part(base, "Cout");
  ASSERT_NE(l, nullptr);
  ASSERT_NE(cout, nullptr);
  const double pm =
      buck_loop(7, 0.1, l->at("value"), cout->at("value"), property(*cout, "ESR")).phase_margin_deg;
  struct Case {
    double warning, serious;
    const char* severity;
  };
  const Case cases[] = {
      {45, 30, "serious"},
      {pm + 1, pm - 1, "warning"},
      {pm - 1, pm - 2, "ok"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.severity);
    const json doc =
        design_json(shipped.dir.path, "--review-margin " + std::to_string(c.warning) +
                                          " --review-margin-serious=" + std::to_string(c.serious));
    const json* f = check(doc.at("review"), "phase_margin");
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(f->at("severity"), c.severity);
    EXPECT_NEAR(f->at("limit").get<double>(), c.warning, 1e-6);
  }
}

TEST(ReviewCommand, SummaryBlockAfterTheLoopAndThermalLinesAndNoReviewWhenRefused) {
  ShippedDir shipped;
  const BatchResult r = run_batch(shipped.dir.path, std::string("design ") + kBuck);
  ASSERT_EQ(r.exit_code, 0) << r.err;
  std::vector<std::string> lines;
  std::istringstream in(r.out);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  const auto thermal = std::find(lines.begin(), lines.end(), "Thermal    not checked");
  ASSERT_NE(thermal, lines.end()) << r.out;
  ASSERT_GE(lines.end() - thermal, 4);
  EXPECT_EQ(thermal[-1].rfind("Stability  crossover ", 0), 0u);
  EXPECT_EQ(thermal[1], "");
  EXPECT_EQ(thermal[2], "Review");
  // The block's lines are indented as the other blocks' are, and it names
  // the serious margin.
  bool serious = false;
  for (auto it = thermal + 3; it != lines.end() && !it->empty(); ++it) {
    EXPECT_EQ(it->rfind("  ", 0), 0u) << *it;
    EXPECT_LE(it->size(), 80u) << *it;
    serious = serious || it->find("SERIOUS  Phase margin at 7.00 V") != std::string::npos;
  }
  EXPECT_TRUE(serious) << r.out;

  // A refused design has no review.
  const BatchResult refused =
      run_batch(shipped.dir.path,
                "design --topology buck --vin 6:20 --ta 0:50 --vout 5 --iout 1 --format json");
  EXPECT_EQ(refused.exit_code, 1);
  const json doc = json::parse(refused.out);
  EXPECT_TRUE(doc.at("review").is_null());
  EXPECT_TRUE(doc.at("review_summary").is_null());
}

TEST(ReviewCommand, OptionsThatAreNotTakenStartNoDesign) {
  struct Case {
    const char* command;
    const char* options;
    const char* message;  // what standard error names
  };
  const Case cases[] = {
      {"design", "--review-margin 100", "--review-margin: takes degrees from 0 to 90"},
      {"design", "--review-derating x", "--review-derating: takes per cent"},
      {"design", "--review-margin-serious 50", "--review-margin-serious (50) must not be above"},
      {"design", "--review-tj", "--review-tj: needs a value"},
      {"sweep", "--iout 1,2 --review-gain-margin-serious 12",
       "--review-gain-margin-serious (12) must not be above"},
      {"sweep", "--iout 1,2 --review-light-load 0", "--review-light-load: takes per cent"},
      {"sweep", "--vinmax 20,30 --iout 1,2 --map-out m.png --map-by heat",
       "--map-by: takes chip, margin, tj or review"},
      {"sweep", "--vinmax 20,30 --iout 1,2 --map-by margin", "--map-by: colours the map; give"},
      {"sweep", "--vinmax 20,30 --iout 1,2 --map-out m.png --map-by tj",
       "--map-by tj: the junction temperature comes from the thermal check"},
      {"sweep", "--vinmax 20,30 --iout 1,2 --map-by efficiency", "--map-by: colours the map; give"},
      {"sweep", "--vinmax 20,30 --iout 1 --map-out m.png --map-by efficiency",
       "--map-out: the map shows two swept inputs; 1 is swept"},
      {"sweep", "--vinmax 20,30 --iout 1,2 --map-out m.png --map-by efficiency --map-by tj",
       "--map-by: is given twice"},
  };
  WorkDir dir;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.options);
    // A sweep's Vinmax alone: the sweep's own cases sweep it.
    const std::string inputs =
        std::string(c.command) == "sweep" ? "--topology buck --vinmin 7 --ta 0:50 --vout 5" : kBuck;
    std::string args = std::string(c.command) + " " + inputs + " " + c.options;
    if (std::string(c.options).find("--vinmax") == std::string::npos &&
        std::string(c.command) == "sweep")
      args += " --vinmax 20";
    const BatchResult r = run_batch(dir.path, args);
    EXPECT_EQ(r.exit_code, 2);
    EXPECT_TRUE(r.out.empty()) << r.out;
    EXPECT_NE(r.err.find(std::string("ampervale ") + c.command + ": " + c.message),
              std::string::npos)
        << r.err;
    EXPECT_FALSE(fs::exists(dir.path / "m.png"));
  }
  for (const char* command : {"design", "sweep"}) {
    const BatchResult help = run_batch(dir.path, std::string(command) + " --help");
    EXPECT_NE(help.out.find("--review-margin-serious DEG"), std::string::npos) << command;
  }
}

// The CSV's review columns come after the columns a sweep always had (and
// before the efficiency's eight);
// a designed point's figures are those of the same design made alone, a
// refused point's are empty.
TEST(ReviewCommand, SweepCsvColumns) {
  ShippedDir shipped;
  const BatchResult r =
      run_batch(shipped.dir.path,
                "sweep --topology buck --vinmin 7 --vinmax 20,45 --ta 0:50 --vout 5 "
                "--iout 1");
  ASSERT_EQ(r.exit_code, 0) << r.err;
  std::vector<std::vector<std::string>> rows;
  std::istringstream in(r.out);
  for (std::string line; std::getline(in, line);) rows.push_back(csv_fields(line));
  ASSERT_EQ(rows.size(), 3u);
  const std::vector<std::string> before = {"other_parts", "crossover_hz", "phase_margin_deg",
                                           "tj_c"};
  const std::vector<std::string> review = {"review_worst", "review_worst_check",
                                           "review_worst_margin_pct", "lowest_phase_margin_deg"};
  const std::vector<std::string>& full = rows[0];
  ASSERT_GE(full.size(), 16u);
  const std::vector<std::string> head(full.begin(), full.end() - 8);
  EXPECT_EQ(std::vector<std::string>(head.end() - 8, head.end() - 4), before);
  EXPECT_EQ(std::vector<std::string>(head.end() - 4, head.end()), review);
  for (const auto& row : rows) ASSERT_EQ(row.size(), full.size());

  const json doc = design_json(shipped.dir.path);
  const json& summary = doc.at("review_summary");
  const json* worst = check(doc.at("review"), summary.at("worst_check"));
  ASSERT_NE(worst, nullptr);
  const std::vector<std::string>& designed = rows[1];
  const std::size_t at = head.size() - 4;
  EXPECT_EQ(designed[at], summary.at("worst").get<std::string>());
  EXPECT_EQ(designed[at + 1], worst->at("check").get<std::string>());
  EXPECT_NEAR(std::stod(designed[at + 2]), worst->at("margin_pct").get<double>(), 1e-9);
  EXPECT_NEAR(std::stod(designed[at + 3]), summary.at("lowest_phase_margin_deg").get<double>(),
              1e-9);
  // Vinmax 45 V is refused without the high-voltage parts.
  const std::vector<std::string>& refused = rows[2];
  const auto status = std::find(head.begin(), head.end(), "status") - head.begin();
  EXPECT_EQ(refused[static_cast<std::size_t>(status)], "refused");
  for (std::size_t i = at; i < head.size(); ++i) EXPECT_EQ(refused[i], "") << head[i];
}

// The margin's classes as the review grades the margin: serious below the
// serious threshold, a warning below the warning one, no crossover apart.
TEST(ReviewMap, MarginClassesAtTheThresholds) {
  ReviewSettings s;
  s.margin_warning_deg = 45;
  s.margin_serious_deg = 30;
  struct Case {
    std::optional<double> pm;
    batch::MarginClass expected;
  };
  const Case cases[] = {
      {std::nullopt, batch::MarginClass::NoCrossover},
      {-5, batch::MarginClass::Serious},
      {29.999, batch::MarginClass::Serious},
      {30, batch::MarginClass::Warning},
      {44.999, batch::MarginClass::Warning},
      {45, batch::MarginClass::Ok},
      {120, batch::MarginClass::Ok},
  };
  for (const Case& c : cases)
    EXPECT_EQ(batch::margin_class(c.pm, s), c.expected) << (c.pm ? *c.pm : -1);
}

// The map's cells and legend by each colouring: the classes that occur, in
// their fixed order; the junction on its scale between the sweep's lowest
// and highest; refused points marked.
TEST(ReviewMap, CellsAndLegendOfEachColouring) {
  batch::SweepCommand command;
  std::string error;
  ASSERT_TRUE(
      batch::parse_sweep_command({"--topology", "buck", "--vinmin", "7", "--vinmax", "20,30",
                                  "--ta", "0:50", "--vout", "5", "--iout", "1,2", "--thermal", "T"},
                                 command, error))
      << error;
  ASSERT_EQ(command.axes.size(), 2u);
  // Points 0..3: (20 V, 1 A), (20 V, 2 A), (30 V, 1 A), (30 V, 2 A).
  std::vector<batch::PointOutcome> points(4);
  points[0] = {true, "VR6610", Severity::Ok, 50.0, 80.0, 0.80};
  points[1] = {true, "VR6630", Severity::Serious, std::nullopt, 110.0, 0.70};
  points[2] = {true, "VR6610", Severity::Warning, 35.0, std::nullopt, std::nullopt};
  points[3] = {};  // refused
  struct Case {
    batch::MapColouring by;
    std::vector<std::string> legend;
    std::vector<int> cells;  // [y * 2 + x]: x the Vinmax, y the current
  };
  const int R = batch::FeasibilityMap::kRefused, S = batch::FeasibilityMap::kScaled;
  const std::vector<Case> cases = {
      {batch::MapColouring::Chip, {"VR6610", "VR6630"}, {0, 0, 1, R}},
      {batch::MapColouring::Margin,
       {"30 deg to 45 deg", "45 deg or more", "no crossover"},
       {1, 0, 2, R}},
      {batch::MapColouring::Review, {"serious", "warning", "ok"}, {2, 1, 0, R}},
      {batch::MapColouring::Tj, {"not feasible"}, {S, 0, S, R}},
      {batch::MapColouring::Efficiency, {"not modelled"}, {S, 0, S, R}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.by));
    command.map_by = c.by;
    batch::SweepMap map(command);
    for (std::size_t i = 0; i < points.size(); ++i) map.add(i, points[i]);
    const batch::FeasibilityMap m = map.finish();
    std::vector<std::string> legend;
    if (m.classes.empty())
      legend = m.chips;
    else
      for (const auto& k : m.classes) legend.push_back(k.label);
    EXPECT_EQ(legend, c.legend);
    EXPECT_EQ(m.cells, c.cells);
    EXPECT_NE(m.title.find("(3 designed, 1 refused)"), std::string::npos) << m.title;
    if (c.by == batch::MapColouring::Tj) {
      EXPECT_DOUBLE_EQ(m.scale_low, 80);
      EXPECT_DOUBLE_EQ(m.scale_high, 110);
      EXPECT_DOUBLE_EQ(m.values[0], 80);
      EXPECT_DOUBLE_EQ(m.values[2], 110);
      EXPECT_FALSE(m.scale_reversed);
    }
    // The efficiency in per cent, its lowest in the hot colour.
    if (c.by == batch::MapColouring::Efficiency) {
      EXPECT_DOUBLE_EQ(m.scale_low, 70);
      EXPECT_DOUBLE_EQ(m.scale_high, 80);
      EXPECT_DOUBLE_EQ(m.values[0], 80);
      EXPECT_DOUBLE_EQ(m.values[2], 70);
      EXPECT_EQ(m.scale_unit, "%");
      EXPECT_TRUE(m.scale_reversed);
    }
  }
}

bool is_png_of_the_map(const std::string& png) {
  auto be32 = [&png](std::size_t at) {
    return (static_cast<unsigned char>(png[at]) << 24) |
           (static_cast<unsigned char>(png[at + 1]) << 16) |
           (static_cast<unsigned char>(png[at + 2]) << 8) | static_cast<unsigned char>(png[at + 3]);
  };
  return png.size() > 24 && png.substr(0, 8) == "\x89PNG\r\n\x1a\n" && be32(16) == 1100u &&
         be32(20) == 760u;
}

// Every colouring paints a map; --map-by chip is the map without the option
// to the byte, the others differ from it.
TEST(ReviewMap, EveryColouringPaintsAPicture) {
  ShippedDir shipped;
  const std::string sweep =
      "sweep --topology buck --vinmin 7 --vinmax 12:44:8 --ta 0:50 --vout 5 --iout 0.5:3:0.5 "
      "--thermal T --out rows.csv ";
  ASSERT_EQ(run_batch(shipped.dir.path, sweep + "--map-out plain.png").exit_code, 0);
  const std::string plain = slurp(shipped.dir.path / "plain.png");
  ASSERT_TRUE(is_png_of_the_map(plain));
  for (const char* by : {"chip", "margin", "tj", "review", "efficiency"}) {
    SCOPED_TRACE(by);
    const BatchResult r =
        run_batch(shipped.dir.path, sweep + "--map-out " + by + ".png --map-by " + by);
    ASSERT_EQ(r.exit_code, 0) << r.err;
    const std::string png = slurp(shipped.dir.path / (std::string(by) + ".png"));
    EXPECT_TRUE(is_png_of_the_map(png));
    EXPECT_EQ(png == plain, std::string(by) == "chip");
  }
}

}  // namespace
}  // namespace av::test
