// The efficiency in `ampervale design` and `ampervale sweep`: the JSON
// document's "efficiency" object, the summary's block and the CSV's
// columns. The figures are held to their definitions: the efficiency is the
// output over the input, the input the output and the losses, the losses the
// sum of their terms, the regulator's share its three terms, and that share
// settles the junction at Tamax behind the stated junction-to-ambient
// resistance; the output is Vout times the first output's current at each
// load, and the curves run from the minimum load (1 % without one) to full
// load at Vinmin, the middle of the input range and Vinmax.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "batch/batch_run.h"
#include "batch/shipped_dir.h"

namespace av::test {
namespace {

namespace fs = std::filesystem;
using json = nlohmann::json;

constexpr const char* kBuck = "--topology buck --vin 7:20 --ta 0:50 --vout 5 --iout 1";
const char* const kRegulatorTerms[] = {"switch_conduction", "switching", "regulator_supply"};

json design_json(const fs::path& dir, const std::string& inputs, int exit_code = 0) {
  const BatchResult r = run_batch(dir, "design " + inputs + " --format json");
  EXPECT_EQ(r.exit_code, exit_code) << r.err;
  return json::parse(r.out);
}

std::vector<std::string> lines_of(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

// The point of `curve` at `load`, or nullptr.
const json* point_at(const json& curve, double load) {
  for (const json& p : curve.at("points"))
    if (std::fabs(p.at("load").get<double>() / load - 1) < 1e-9) return &p;
  return nullptr;
}

TEST(EfficiencyCommand, JsonCurvesOfTheWorkedBuckHoldTheirDefinitions) {
  ShippedDir shipped;
  const json doc = design_json(shipped.dir.path, kBuck);
  EXPECT_TRUE(doc.at("efficiency_why").is_null());
  const json& e = doc.at("efficiency");
  ASSERT_TRUE(e.is_object()) << doc.dump();
  const double theta = e.at("theta_ja");
  EXPECT_GT(theta, 0);
  EXPECT_FALSE(e.at("theta_source").get<std::string>().empty());
  ASSERT_FALSE(e.at("left_out").empty());
  for (const json& l : e.at("left_out")) EXPECT_FALSE(l.get<std::string>().empty());

  // The terms' keys, each once, with a name.
  std::set<std::string> keys;
  for (const json& t : e.at("terms")) {
    EXPECT_FALSE(t.at("name").get<std::string>().empty());
    keys.insert(t.at("key").get<std::string>());
  }
  EXPECT_EQ(keys.size(), e.at("terms").size());
  for (const char* k : kRegulatorTerms) EXPECT_EQ(keys.count(k), 1u) << k;

  const json& curves = e.at("curves");
  ASSERT_EQ(curves.size(), 3u);
  ASSERT_EQ(e.at("full_load").size(), 3u);
  const double vins[] = {7, 13.5, 20};
  for (std::size_t c = 0; c < 3; ++c) {
    SCOPED_TRACE(vins[c]);
    EXPECT_DOUBLE_EQ(curves[c].at("vin").get<double>(), vins[c]);
    const json& points = curves[c].at("points");
    ASSERT_GE(points.size(), 3u);
    // The buck has no minimum load: from 1 % to full load, 10 % and 50 %
    // among the loads.
    EXPECT_NEAR(points.front().at("load").get<double>(), 0.01, 1e-12);
    EXPECT_EQ(points.back().at("load").get<double>(), 1.0);
    EXPECT_NE(point_at(curves[c], 0.1), nullptr);
    EXPECT_NE(point_at(curves[c], 0.5), nullptr);
    double last_load = 0;
    for (const json& p : points) {
      const double load = p.at("load");
      SCOPED_TRACE(load);
      EXPECT_GT(load, last_load);
      last_load = load;
      EXPECT_NEAR(p.at("iout").get<double>(), load * 1.0, 1e-12);
      const double out = p.at("output_w"), in = p.at("input_w"), loss = p.at("loss_w");
      EXPECT_NEAR(out, 5 * load, 1e-12);
      EXPECT_NEAR(in, out + loss, 1e-12);
      EXPECT_NEAR(p.at("efficiency").get<double>(), out / in, 1e-12);
      EXPECT_GT(p.at("efficiency").get<double>(), 0);
      EXPECT_LT(p.at("efficiency").get<double>(), 1);
      EXPECT_TRUE(p.at("continuous").is_boolean());
      // Every term, once; their sum the loss.
      const json& terms = p.at("terms");
      ASSERT_EQ(terms.size(), keys.size());
      double sum = 0;
      for (const std::string& k : keys) {
        const json& t = terms.at(k);
        EXPECT_GE(t.at("watts").get<double>(), 0) << k;
        EXPECT_TRUE(t.at("known").is_boolean()) << k;
        EXPECT_FALSE(t.at("source").get<std::string>().empty()) << k;
        sum += t.at("watts").get<double>();
      }
      EXPECT_NEAR(sum, loss, 1e-12);
      double chip = 0;
      for (const char* k : kRegulatorTerms) chip += terms.at(k).at("watts").get<double>();
      EXPECT_NEAR(p.at("chip_w").get<double>(), chip, 1e-12);
      // Tamax 50 C, the regulator's share behind theta.
      EXPECT_NEAR(p.at("junction_c").get<double>(), 50 + theta * chip, 1e-9);
    }
    // The full-load object is the curve's last point with its input voltage.
    json full = e.at("full_load")[c];
    EXPECT_DOUBLE_EQ(full.at("vin").get<double>(), vins[c]);
    full.erase("vin");
    EXPECT_EQ(full, points.back());
  }

  // A refused design has none, and says why.
  const json refused =
      design_json(shipped.dir.path, "--topology buck --vin 6:20 --ta 0:50 --vout 5 --iout 1", 1);
  EXPECT_TRUE(refused.at("efficiency").is_null());
  EXPECT_FALSE(refused.at("efficiency_why").get<std::string>().empty());
}

// The summary's block follows the review's, indented, within 80 columns; its
// table's figures are the JSON document's at 10 %, 50 % and full load (to
// the table's last digit), then what the model leaves out, one item each,
// and the junction's resistance with its source.
TEST(EfficiencyCommand, SummaryBlockTellsTheJsonFigures) {
  ShippedDir shipped;
  const json e = design_json(shipped.dir.path, kBuck).at("efficiency");
  ASSERT_TRUE(e.is_object());
  const BatchResult r = run_batch(shipped.dir.path, std::string("design ") + kBuck);
  ASSERT_EQ(r.exit_code, 0) << r.err;
  const std::vector<std::string> lines = lines_of(r.out);
  const auto review = std::find(lines.begin(), lines.end(), "Review");
  const auto block = std::find(lines.begin(), lines.end(), "Efficiency");
  ASSERT_NE(review, lines.end()) << r.out;
  ASSERT_NE(block, lines.end()) << r.out;
  ASSERT_LT(review, block);
  // The review's lines run up to the blank line before the block.
  EXPECT_EQ(std::find(review, block, ""), block - 1);
  const auto end = std::find(block, lines.end(), "");
  const std::vector<std::string> body(block + 1, end);
  for (const std::string& l : body) {
    EXPECT_EQ(l.rfind("  ", 0), 0u) << l;
    EXPECT_LE(l.size(), 80u) << l;
  }
  ASSERT_GE(body.size(), 4u);
  EXPECT_NE(body[0].find("10 %"), std::string::npos) << body[0];
  const json& curves = e.at("curves");
  for (std::size_t c = 0; c < 3; ++c) {
    SCOPED_TRACE(body[c + 1]);
    std::istringstream row(body[c + 1]);
    double vin = 0, at[3] = {0, 0, 0}, loss = 0, junction = 0;
    std::string v, percent, w, deg;
    row >> vin >> v >> at[0] >> at[1] >> at[2] >> percent >> loss >> w >> junction >> deg;
    ASSERT_FALSE(row.fail());
    EXPECT_EQ(v + percent + w + deg, "V%WC");
    EXPECT_NEAR(vin, curves[c].at("vin").get<double>(), 0.005);
    const double loads[] = {0.1, 0.5, 1.0};
    for (int k = 0; k < 3; ++k) {
      const json* p = point_at(curves[c], loads[k]);
      ASSERT_NE(p, nullptr);
      EXPECT_NEAR(at[k], 100 * p->at("efficiency").get<double>(), 0.05 + 1e-9) << loads[k];
    }
    const json& full = e.at("full_load")[c];
    EXPECT_NEAR(loss, full.at("loss_w").get<double>(), 0.005 + 1e-9);
    EXPECT_NEAR(junction, full.at("junction_c").get<double>(), 0.05 + 1e-9);
  }
  // Each item left out starts a line; its words run on the lines indented
  // below it.
  std::vector<std::string> items;
  for (std::size_t i = 4; i < body.size(); ++i) {
    if (body[i].rfind("  Not modelled: ", 0) == 0)
      items.push_back(body[i].substr(16));
    else if (body[i].rfind("    ", 0) == 0 && !items.empty())
      items.back() += " " + body[i].substr(4);
  }
  EXPECT_EQ(items, e.at("left_out").get<std::vector<std::string>>());
  const std::string& last = body.back();
  EXPECT_NE(last.find(e.at("theta_source").get<std::string>()), std::string::npos) << last;
  char theta[32];
  std::snprintf(theta, sizeof theta, "%.1f C/W", e.at("theta_ja").get<double>());
  EXPECT_NE(last.find(theta), std::string::npos) << last;
}

// The efficiency's eight columns come last, after the review's, the columns
// before them as they were; a designed point's figures are those of the same
// design made alone (at its Vinmin and Vinmax, full, half and a tenth of
// full load), empty where the curve does not reach the load; a refused
// point's are empty.
TEST(EfficiencyCommand, SweepCsvColumns) {
  const std::vector<std::string> efficiency = {
      "eff_full_vinmin",  "eff_full_vinmax",  "eff_half_vinmin",    "eff_half_vinmax",
      "eff_tenth_vinmin", "eff_tenth_vinmax", "loss_full_vinmin_w", "loss_full_vinmax_w"};
  struct Case {
    const char* what;
    std::string sweep;   // Vinmax 20 V designed, then one refused
    std::string alone;   // the designed point alone
    bool tenth_reached;  // a minimum load above 10 % starts the curves above it
  };
  const Case cases[] = {
      {"buck", "--topology buck --vinmin 7 --vinmax 20,45 --ta 0:50 --vout 5 --iout 1", kBuck,
       true},
      {"boost from a third of full load",
       "--topology boost --vinmin 5 --vinmax 10,60 --ta 0:50 --vout 15 --iout 0.3 --iout-min 0.1",
       "--topology boost --vin 5:10 --ta 0:50 --vout 15 --iout 0.3 --iout-min 0.1", false},
  };
  ShippedDir shipped;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const BatchResult r = run_batch(shipped.dir.path, "sweep " + c.sweep);
    ASSERT_EQ(r.exit_code, 0) << r.err;
    std::vector<std::vector<std::string>> rows;
    for (const std::string& line : lines_of(r.out)) rows.push_back(csv_fields(line));
    ASSERT_EQ(rows.size(), 3u);
    const std::vector<std::string>& head = rows[0];
    ASSERT_GT(head.size(), efficiency.size());
    for (const auto& row : rows) ASSERT_EQ(row.size(), head.size());
    const std::size_t at = head.size() - efficiency.size();
    EXPECT_EQ(std::vector<std::string>(head.begin() + static_cast<long>(at), head.end()),
              efficiency);
    EXPECT_EQ(head[at - 1], "lowest_phase_margin_deg");
    if (std::string(c.what) == "buck") {
      // The columns a buck's sweep had before, as the README lists them.
      const std::vector<std::string> before = {"vinmin",
                                               "vinmax",
                                               "tamin",
                                               "tamax",
                                               "vout",
                                               "iout",
                                               "diode",
                                               "status",
                                               "reason",
                                               "chip",
                                               "package",
                                               "L_design",
                                               "Cout",
                                               "Cout_part",
                                               "Cin",
                                               "Cin_part",
                                               "L",
                                               "L_part",
                                               "R1",
                                               "R1_part",
                                               "R2",
                                               "R2_part",
                                               "D1",
                                               "D1_part",
                                               "other_parts",
                                               "crossover_hz",
                                               "phase_margin_deg",
                                               "tj_c",
                                               "review_worst",
                                               "review_worst_check",
                                               "review_worst_margin_pct",
                                               "lowest_phase_margin_deg"};
      EXPECT_EQ(std::vector<std::string>(head.begin(), head.begin() + static_cast<long>(at)),
                before);
    }

    const json e = design_json(shipped.dir.path, c.alone).at("efficiency");
    ASSERT_TRUE(e.is_object());
    const json& curves = e.at("curves");
    const json* vinmin_curve = &curves.front();
    const json* vinmax_curve = &curves.back();
    const std::vector<std::string>& designed = rows[1];
    std::size_t k = at;
    for (const double load : {1.0, 0.5, 0.1})
      for (const json* curve : {vinmin_curve, vinmax_curve}) {
        SCOPED_TRACE(head[k]);
        const json* p = point_at(*curve, load);
        EXPECT_EQ(p != nullptr, load > 0.1 || c.tenth_reached);
        if (p)
          EXPECT_DOUBLE_EQ(std::stod(designed[k]), p->at("efficiency").get<double>());
        else
          EXPECT_EQ(designed[k], "");
        ++k;
      }
    EXPECT_DOUBLE_EQ(std::stod(designed[k]), e.at("full_load").front().at("loss_w").get<double>());
    EXPECT_DOUBLE_EQ(std::stod(designed[k + 1]),
                     e.at("full_load").back().at("loss_w").get<double>());

    const std::vector<std::string>& refused = rows[2];
    EXPECT_EQ(refused[static_cast<std::size_t>(std::find(head.begin(), head.end(), "status") -
                                               head.begin())],
              "refused");
    for (std::size_t i = at; i < head.size(); ++i) EXPECT_EQ(refused[i], "") << head[i];
  }
}

}  // namespace
}  // namespace av::test
