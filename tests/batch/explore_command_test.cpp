// `ampervale explore` as a script sees it: the candidates of requirements
// whose answer is known by hand, the order of each ranking read back from
// the JSON document, a picked candidate's files against `ampervale design
// --save` with the same answers, the plot, the CSV and the command lines it
// refuses.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <map>
#include <nlohmann/json.hpp>
#include <set>
#include <string>
#include <vector>

#include "batch/batch_run.h"
#include "batch/shipped_dir.h"

namespace av::test {
namespace {

using json = nlohmann::json;

json explore_json(const ShippedDir& d, const std::string& args) {
  const BatchResult r = run_batch(d.dir.path, "explore " + args + " --format json");
  EXPECT_EQ(r.exit_code, 0) << r.err;
  return r.exit_code == 0 ? json::parse(r.out) : json::object({{"candidates", json::array()}});
}

std::set<std::string> topologies_of(const json& doc) {
  std::set<std::string> t;
  for (const json& c : doc.at("candidates")) t.insert(c.at("topology").get<std::string>());
  return t;
}

double number_or(const json& x, double otherwise) {
  return x.is_null() ? otherwise : x.get<double>();
}

// 7 to 20 V in, 5 V out: the buck (below the lowest input) and the flyback
// can make it, the boost (above the highest) and the buck-boost (negative)
// cannot. The buck has one switch, one rectifier and one winding; the
// flyback adds a transformer with its leakage clamp and a second winding's
// copper: the buck is the more efficient.
TEST(ExploreCommand, FiveVoltsFromSevenToTwentyTheBuckIsMostEfficient) {
  ShippedDir d;
  const json doc = explore_json(d, "--vin 7:20 --ta 0:50 --vout 5 --iout 1 --all");
  EXPECT_EQ(topologies_of(doc), (std::set<std::string>{"buck", "flyback"}));
  const json& all = doc.at("candidates");
  ASSERT_FALSE(all.empty());
  const auto best = std::max_element(all.begin(), all.end(), [](const json& a, const json& b) {
    return number_or(a.at("efficiency_full"), 0) < number_or(b.at("efficiency_full"), 0);
  });
  EXPECT_EQ(best->at("topology"), "buck");
  // Every buck candidate beats every flyback candidate of the same
  // rectifier and package at full load.
  for (const json& b : all)
    for (const json& f : all)
      if (b.at("topology") == "buck" && f.at("topology") == "flyback" &&
          b.at("diode") == f.at("diode") && b.at("package") == f.at("package") &&
          b.at("magnetics") == "L standard") {
        EXPECT_GT(b.at("efficiency_full").get<double>(), f.at("efficiency_full").get<double>())
            << b.at("chip") << " against " << f.at("chip");
      }
  // The buck's light-load phase margin is below the review's serious 30
  // deg: without --all those candidates are left out, and said to be.
  const json shown = explore_json(d, "--vin 7:20 --ta 0:50 --vout 5 --iout 1");
  EXPECT_GT(shown.at("serious_hidden").get<int>(), 0);
  for (const json& c : shown.at("candidates")) EXPECT_NE(c.at("review_worst"), "serious");
  EXPECT_EQ(shown.at("candidates").size() + shown.at("serious_hidden").get<std::size_t>(),
            all.size());
}

// The regulator and the rectifier count with their packages' outlines: the
// same buck in the four packages differs in area by the packages' boards
// alone (19.4 x 7.9 mm DIP-16 lead rows, 15.4 x 10.3 mm SO-24 lead tips,
// a TO-220 standing 10.3 x 4.5 mm, the TO-3 flange 39.4 x 26.7 mm), and
// the TO-220's 15.1 mm is the tallest of its parts.
TEST(ExploreCommand, TheRegulatorAndTheRectifierCountWithTheirPackages) {
  ShippedDir d;
  const json doc = explore_json(d, "--vin 7:20 --ta 0:50 --vout 5 --iout 1 --all");
  std::map<std::string, const json*> buck;  // by package
  for (const json& c : doc.at("candidates"))
    if (c.at("topology") == "buck" && c.at("diode") == "schottky" &&
        c.at("magnetics") == "L standard")
      buck.emplace(c.at("package").get<std::string>(), &c);
  ASSERT_EQ(buck.size(), 4u);
  const double t = buck.at("T")->at("area_mm2").get<double>();
  const struct {
    const char* package;
    double more_than_t;  // mm^2
  } cases[] = {{"N", 19.4 * 7.9 - 10.3 * 4.5},
               {"M", 15.4 * 10.3 - 10.3 * 4.5},
               {"K", 39.4 * 26.7 - 10.3 * 4.5}};
  for (const auto& c : cases)
    EXPECT_NEAR(buck.at(c.package)->at("area_mm2").get<double>() - t, c.more_than_t, 1e-9)
        << c.package;
  for (const auto& [package, c] : buck) {
    // U1 and D1 at least: the buck's parts without a row or a size add nothing.
    EXPECT_GE(c->at("sized_parts").get<int>(), 2) << package;
    EXPECT_GT(c->at("area_mm2").get<double>(), 0) << package;
  }
  EXPECT_EQ(buck.at("T")->at("height_mm").get<double>(), 15.1);

  // At 0.2 A the VR6605 serves, in its own smaller packages: the 8-pin DIP's
  // 9.3 x 7.9 mm lead rows against the 14-pin small outline's 8.7 x 6.0 mm.
  const json light = explore_json(d, "--vin 7:12 --ta 0:50 --vout 5 --iout 0.2 --all");
  std::map<std::string, double> small;  // area by package
  for (const json& c : light.at("candidates"))
    if (c.at("chip").get<std::string>().rfind("VR6605", 0) == 0 && c.at("diode") == "schottky" &&
        c.at("magnetics") == "L standard")
      small.emplace(c.at("package").get<std::string>(), c.at("area_mm2").get<double>());
  ASSERT_TRUE(small.count("N") && small.count("M"));
  EXPECT_NEAR(small.at("N") - small.at("M"), 9.3 * 7.9 - 8.7 * 6.0, 1e-9);
}

TEST(ExploreCommand, WhichTopologiesQualify) {
  struct Case {
    const char* requirement;
    std::set<std::string> topologies;
  };
  const Case cases[] = {
      // A negative output: the buck-boost, or a flyback winding the other
      // way round.
      {"--vin 9:36 --ta -20:70 --vout -12 --iout 0.5", {"buckboost", "flyback"}},
      // Two isolated outputs: the flyback alone.
      {"--vin 18:36 --ta 0:50 --vout 5 --iout 0.5 --vout 12 --iout 0.2 --isolated", {"flyback"}},
      // One isolated output: the flyback alone too.
      {"--vin 7:20 --ta 0:50 --vout 5 --iout 1 --isolated", {"flyback"}},
      // 24 V from 9 to 18 V: above the highest input, the boost.
      {"--vin 9:18 --ta 0:50 --vout 24 --iout 0.3", {"boost", "flyback"}},
  };
  ShippedDir d;
  for (const Case& c : cases) {
    const json doc = explore_json(d, std::string(c.requirement) + " --all");
    EXPECT_EQ(topologies_of(doc), c.topologies) << c.requirement;
    // Each candidate's answers are the requirement's: a flyback's negative
    // output is typed as its magnitude.
    for (const json& k : doc.at("candidates")) {
      const std::vector<std::string> args = k.at("arguments");
      ASSERT_GE(args.size(), 8u);
      EXPECT_EQ(args[0], "--topology");
      EXPECT_EQ(args[1], k.at("topology"));
      const auto vout = std::find(args.begin(), args.end(), "--vout");
      ASSERT_NE(vout, args.end());
      if (k.at("topology") == "flyback") {
        EXPECT_NE(vout[1][0], '-') << c.requirement;
      }
      if (k.at("topology") == "buckboost") {
        EXPECT_EQ(vout[1], "-12");
      }
    }
  }
}

const json* named_row(const json& list, const std::string& name) {
  for (const json& r : list)
    if (r.at("name") == name) return &r;
  return nullptr;
}

// Besides the output capacitor the look-up takes first, the larger ones of
// the catalogue: each candidate with one typed in has a catalogue part of
// its own (a part number), of at least the limit's capacitance and within
// its ESR limit, as `ampervale design` with the candidate's options gives.
TEST(ExploreCommand, OtherCatalogueCapacitorsMeetTheLimits) {
  ShippedDir d;
  const json doc = explore_json(d, "--vin 9:36 --ta -20:70 --vout -12 --iout 0.5 --all");
  std::set<std::string> parts;
  for (const json& c : doc.at("candidates")) {
    const std::vector<std::string> args = c.at("arguments");
    if (std::find(args.begin(), args.end(), "--set") == args.end()) continue;
    if (c.at("package") != "K" || c.at("diode") != "schottky") continue;
    std::string line = "design";
    for (const std::string& a : args) line += " '" + a + "'";
    const BatchResult r = run_batch(d.dir.path, line + " --format json");
    ASSERT_EQ(r.exit_code, 0) << r.err;
    const json design = json::parse(r.out);
    const json* cout = named_row(design.at("components"), "Cout1");
    const json* limit = named_row(design.at("limits"), "Cout1");
    const json* esr_limit = named_row(design.at("limits"), "ESRmax1");
    ASSERT_TRUE(cout && limit && esr_limit) << line;
    ASSERT_FALSE(cout->at("parts").empty()) << line;
    parts.insert(cout->at("parts")[0].at("part_number").get<std::string>());
    EXPECT_GE(cout->at("value").get<double>(), limit->at("value").get<double>()) << line;
    const json* esr = named_row(cout->at("properties"), "ESR");
    ASSERT_NE(esr, nullptr) << line;
    EXPECT_LE(esr->at("value").get<double>(), esr_limit->at("value").get<double>()) << line;
  }
  // Three larger capacitances, three parts.
  EXPECT_EQ(parts.size(), 3u);
}

// Each ranking read back in order: candidates with a serious finding after
// the others, and within each group the objective never gets worse from one
// line to the next.
// 7 to 20 V in, 5 V at 0.5 A out: the buck's limits are L > 288 uH at an
// Iswpeak of 0.625 A. The first inductor of ind.cmp that meets them is the
// SRR1280A-331K (330 uH, 1.1 A; the 330 uH CDH80D48 before it is rated
// 0.57 A); the next larger ones rated for 0.625 A are the 390, 470 and
// 560 uH SRR1280A parts. Each is typed as the engineer's inductance, and
// `ampervale design` with the candidate's options takes that very part.
TEST(ExploreCommand, OtherCatalogueInductorsMeetTheLimits) {
  ShippedDir d;
  const json doc = explore_json(d, "--vin 7:20 --ta 0:50 --vout 5 --iout 0.5 --all");
  std::set<std::string> named, designed;
  for (const json& c : doc.at("candidates")) {
    if (c.at("topology") != "buck" || c.at("package") != "T" || c.at("diode") != "schottky")
      continue;
    const std::string magnetics = c.at("magnetics");
    const auto space = magnetics.rfind(' ');
    if (magnetics.find("SRR") == std::string::npos) continue;
    named.insert(magnetics.substr(space + 1));
    std::string line = "design";
    for (const std::string& a : c.at("arguments").get<std::vector<std::string>>())
      line += " '" + a + "'";
    const BatchResult r = run_batch(d.dir.path, line + " --format json");
    ASSERT_EQ(r.exit_code, 0) << r.err;
    const json design = json::parse(r.out);
    const json* l = named_row(design.at("components"), "L");
    ASSERT_NE(l, nullptr) << line;
    ASSERT_FALSE(l->at("parts").empty()) << line;
    designed.insert(l->at("parts")[0].at("part_number").get<std::string>());
  }
  const std::set<std::string> expected = {"SRR1280A-391K", "SRR1280A-471K", "SRR1280A-561K"};
  EXPECT_EQ(named, expected);
  EXPECT_EQ(designed, expected);
}

// Each package with the coolings the thermal check accepts: in T and K the
// weakest heat sink (or none) and sinks of half and a quarter of its
// resistance, or of the package's 55 C/W (TO-220) or 35 C/W (TO-3) in free
// air where it needs none, to a tenth of a C/W below; in N and M the least
// copper area and the 9 square inches past which copper no longer helps.
// A stronger cooling keeps the junction cooler.
TEST(ExploreCommand, EachPackageWithTheCoolingsTheThermalCheckAccepts) {
  ShippedDir d;
  const json doc = explore_json(d, "--vin 9:36 --ta -20:70 --vout 5 --iout 1.5 --all");
  // (topology, package) -> cooling figure (0: none) -> junction margin
  std::map<std::pair<std::string, std::string>, std::map<double, double>> groups;
  for (const json& c : doc.at("candidates")) {
    const std::string magnetics = c.at("magnetics");
    if (c.at("diode") != "schottky" || (magnetics != "L standard" && magnetics != "T1 standard"))
      continue;
    const double figure =
        number_or(c.at("heat_sink_c_per_w"), 0) + number_or(c.at("copper_area_sq_in"), 0);
    groups[{c.at("topology"), c.at("package")}][figure] = c.at("junction_margin_c").get<double>();
  }
  ASSERT_GE(groups.size(), 5u);
  auto tenth_below = [](double x) { return std::floor(x * 10 + 1e-9) / 10; };
  for (const auto& [key, coolings] : groups) {
    SCOPED_TRACE(key.first + " " + key.second);
    std::set<double> figures;
    for (const auto& [figure, margin] : coolings) figures.insert(figure);
    std::set<double> expected;
    if (key.second == "T" || key.second == "K") {
      // The largest sink, or none.
      const double weakest = figures.count(0) ? 0 : *figures.rbegin();
      const double base = weakest > 0 ? weakest : key.second == "T" ? 55 : 35;
      expected = {weakest, tenth_below(base / 2), tenth_below(base / 4)};
    } else {
      expected = {*figures.begin(), 9};
    }
    EXPECT_EQ(figures, expected);
    // From the weakest cooling to the strongest the margin grows.
    std::vector<double> margins;
    for (const auto& [figure, margin] : coolings) margins.push_back(margin);
    if (key.second == "T" || key.second == "K") {
      if (coolings.begin()->first == 0)
        std::rotate(margins.begin(), margins.begin() + 1, margins.end());
      EXPECT_TRUE(std::is_sorted(margins.rbegin(), margins.rend()));
    } else {
      EXPECT_TRUE(std::is_sorted(margins.begin(), margins.end()));
    }
  }
}

TEST(ExploreCommand, EachRankingIsInItsOrder) {
  struct Case {
    const char* rank;
    // The objective's key, larger is better.
    double (*key)(const json& c);
  };
  const Case cases[] = {
      {"efficiency", [](const json& c) { return number_or(c.at("efficiency_full"), -1e300); }},
      {"area", [](const json& c) { return -c.at("area_mm2").get<double>(); }},
      {"parts", [](const json& c) { return -c.at("parts").get<double>(); }},
      {"margin", [](const json& c) { return number_or(c.at("phase_margin_deg"), -1e300); }},
      {"balanced", [](const json& c) { return c.at("balanced_score").get<double>(); }},
  };
  ShippedDir d;
  for (const Case& c : cases) {
    const json doc = explore_json(
        d, std::string("--vin 9:36 --ta -20:70 --vout -12 --iout 0.5 --all --rank ") + c.rank);
    EXPECT_EQ(doc.at("rank"), c.rank);
    const json& list = doc.at("candidates");
    ASSERT_GT(list.size(), 4u) << c.rank;
    for (std::size_t i = 1; i < list.size(); ++i) {
      const bool was_serious = list[i - 1].at("review_worst") == "serious";
      const bool serious = list[i].at("review_worst") == "serious";
      EXPECT_FALSE(was_serious && !serious) << c.rank << " at " << i;
      if (was_serious == serious) {
        EXPECT_GE(c.key(list[i - 1]), c.key(list[i])) << c.rank << " at " << i;
      }
      EXPECT_EQ(list[i].at("rank").get<std::size_t>(), i + 1);
    }
  }
}

// The front of efficiency against area: a candidate is on it exactly when
// no other is at least as efficient and at most as large, and better in one.
TEST(ExploreCommand, TheFrontIsTheUndominatedCandidates) {
  ShippedDir d;
  const json doc = explore_json(d, "--vin 9:36 --ta -20:70 --vout -12 --iout 0.5 --all");
  const json& list = doc.at("candidates");
  int on_front = 0;
  for (const json& c : list) {
    const double e = c.at("efficiency_full").get<double>(), a = c.at("area_mm2").get<double>();
    bool dominated = false;
    for (const json& o : list) {
      const double oe = o.at("efficiency_full").get<double>(), oa = o.at("area_mm2").get<double>();
      dominated = dominated || (oe >= e && oa <= a && (oe > e || oa < a));
    }
    EXPECT_EQ(c.at("pareto").get<bool>(), !dominated) << c.at("rank");
    on_front += !dominated;
  }
  EXPECT_GE(on_front, 1);
}

// --pick N --save NAME writes what `ampervale design` with candidate N's
// options and --save NAME writes, byte for byte: a flyback with its
// standard transformer, one with a larger catalogue output capacitor typed
// in, a buck-boost with an inductance around its standard one, a buck.
TEST(ExploreCommand, PickWritesTheFilesOfDesignSave) {
  struct Case {
    const char* requirement;
    const char* topology;
    const char* magnetics;      // what the candidate's magnetics name holds
    const char* argument = "";  // what its `ampervale design` options hold
  };
  const Case cases[] = {
      {"--vin 9:36 --ta -20:70 --vout -12 --iout 0.5 --all", "flyback", "T1 standard"},
      {"--vin 9:36 --ta -20:70 --vout -12 --iout 0.5 --all", "flyback", "Cout1 "},
      {"--vin 9:36 --ta -20:70 --vout -12 --iout 0.5 --all", "buckboost", "uH"},
      {"--vin 7:20 --ta 0:50 --vout 5 --iout 1 --all", "buck", "uH"},
      {"--vin 7:20 --ta 0:50 --vout 5 --iout 0.5 --all", "buck", " SRR1280A-"},
      {"--vin 9:36 --ta -20:70 --vout 5 --iout 1.5 --all", "buck", "L standard", "--thermal T:"},
      {"--vin 9:36 --ta -20:70 --vout 5 --iout 1.5 --all", "flyback", "T1 standard",
       "--thermal M:9"},
  };
  for (const Case& c : cases) {
    ShippedDir explored, designed;
    const json doc = explore_json(explored, c.requirement);
    int pick = 0;
    std::vector<std::string> args;
    for (const json& k : doc.at("candidates"))
      if (k.at("topology") == c.topology &&
          k.at("magnetics").get<std::string>().find(c.magnetics) != std::string::npos) {
        args = k.at("arguments").get<std::vector<std::string>>();
        std::string joined;
        for (const std::string& a : args) joined += a + " ";
        if (joined.find(c.argument) == std::string::npos) continue;
        pick = k.at("rank").get<int>();
        break;
      }
    ASSERT_GT(pick, 0) << c.topology;
    const BatchResult e =
        run_batch(explored.dir.path, std::string("explore ") + c.requirement + " --pick " +
                                         std::to_string(pick) + " --save PICKED");
    ASSERT_EQ(e.exit_code, 0) << e.err;
    EXPECT_NE(
        e.out.find("Candidate " + std::to_string(pick) + " saved as PICKED.SAV and PICKED.LST."),
        std::string::npos)
        << e.out;
    std::string line = "design";
    for (const std::string& a : args) line += " '" + a + "'";
    const BatchResult r = run_batch(designed.dir.path, line + " --save PICKED");
    ASSERT_EQ(r.exit_code, 0) << r.err;
    for (const char* file : {"PICKED.SAV", "PICKED.LST"}) {
      const std::string a = slurp(explored.dir.path / file);
      ASSERT_FALSE(a.empty()) << file;
      EXPECT_EQ(a, slurp(designed.dir.path / file)) << c.topology << " " << file;
    }
  }
}

// The plot as PNG (its signature and the size in its header) and SVG.
TEST(ExploreCommand, PlotRenders) {
  ShippedDir d;
  const BatchResult r = run_batch(
      d.dir.path, "explore --vin 9:36 --ta -20:70 --vout -12 --iout 0.5 --plot front.png");
  ASSERT_EQ(r.exit_code, 0) << r.err;
  const std::string png = slurp(d.dir.path / "front.png");
  ASSERT_GT(png.size(), 24u);
  EXPECT_EQ(png.substr(1, 3), "PNG");
  auto be32 = [&](std::size_t at) {
    return (static_cast<unsigned>(static_cast<unsigned char>(png[at])) << 24) |
           (static_cast<unsigned>(static_cast<unsigned char>(png[at + 1])) << 16) |
           (static_cast<unsigned>(static_cast<unsigned char>(png[at + 2])) << 8) |
           static_cast<unsigned>(static_cast<unsigned char>(png[at + 3]));
  };
  EXPECT_EQ(be32(16), 1000u);
  EXPECT_EQ(be32(20), 680u);
  const BatchResult s = run_batch(
      d.dir.path, "explore --vin 9:36 --ta -20:70 --vout -12 --iout 0.5 --plot front.svg");
  ASSERT_EQ(s.exit_code, 0) << s.err;
  const std::string svg = slurp(d.dir.path / "front.svg");
  EXPECT_NE(svg.find("<svg"), std::string::npos);
  // One marker a candidate and the ring round the chosen one: circles drawn
  // as paths, more of them than candidates.
  EXPECT_NE(svg.find("<path"), std::string::npos);
}

// The CSV has a row per candidate, in the JSON's order, with its options.
TEST(ExploreCommand, CsvRowsAreTheCandidates) {
  ShippedDir d;
  const std::string req = "--vin 9:36 --ta -20:70 --vout -12 --iout 0.5 --rank area";
  const json doc = explore_json(d, req);
  const BatchResult r = run_batch(d.dir.path, "explore " + req + " --out c.csv");
  ASSERT_EQ(r.exit_code, 0) << r.err;
  std::ifstream in(d.dir.path / "c.csv");
  std::string line;
  std::vector<std::vector<std::string>> rows;
  while (std::getline(in, line)) rows.push_back(csv_fields(line));
  ASSERT_EQ(rows.size(), doc.at("candidates").size() + 1);
  EXPECT_EQ(rows[0].front(), "rank");
  EXPECT_EQ(rows[0].back(), "arguments");
  for (std::size_t i = 1; i < rows.size(); ++i) {
    const json& c = doc.at("candidates")[i - 1];
    EXPECT_EQ(rows[i][0], std::to_string(i));
    EXPECT_EQ(rows[i][1], c.at("topology"));
    EXPECT_EQ(rows[i][2], c.at("chip"));
    std::string args;
    for (const json& a : c.at("arguments"))
      args += (args.empty() ? "" : " ") + a.get<std::string>();
    EXPECT_EQ(rows[i].back(), args);
  }
}

// --max-height and --max-area leave out the larger designs and count them.
TEST(ExploreCommand, SizeLimitsLeaveOutLargerDesigns) {
  ShippedDir d;
  const std::string req = "--vin 9:36 --ta -20:70 --vout -12 --iout 0.5 --all";
  const json free = explore_json(d, req);
  double tallest = 0, largest = 0;
  for (const json& c : free.at("candidates")) {
    tallest = std::max(tallest, number_or(c.at("height_mm"), 0));
    largest = std::max(largest, c.at("area_mm2").get<double>());
  }
  ASSERT_GT(tallest, 0);
  struct Case {
    std::string option;
    const char* field;
    double limit;
  };
  const Case cases[] = {{"--max-height", "height_mm", tallest - 0.5},
                        {"--max-area", "area_mm2", largest - 1}};
  for (const Case& c : cases) {
    const json doc = explore_json(d, req + " " + c.option + " " + std::to_string(c.limit));
    EXPECT_GT(doc.at("too_large").get<int>(), 0) << c.option;
    for (const json& k : doc.at("candidates"))
      EXPECT_LE(number_or(k.at(c.field), 0), c.limit) << c.option;
    EXPECT_EQ(doc.at("candidates").size() + doc.at("too_large").get<std::size_t>(),
              free.at("candidates").size());
  }
}

TEST(ExploreCommand, RefusedCommandLines) {
  struct Case {
    const char* args;
    int exit_code;
    const char* message;
  };
  const std::string req = "explore --vin 9:36 --ta -20:70 --vout -12 --iout 0.5 ";
  const Case cases[] = {
      {"--topology buck", 2, "--topology: is a choice that 'ampervale explore' makes"},
      {"--inductor L=10u", 2, "--inductor: is a choice"},
      {"--thermal T", 2, "--thermal: is a choice"},
      {"--rank cost", 2, "--rank: takes efficiency, area, parts, margin or balanced"},
      {"--pick 1", 2, "--pick: give --save NAME too"},
      {"--save X", 2, "--save: saves the candidate --pick N names"},
      {"--pick 0 --save X", 2, "--pick: takes a candidate's number"},
      {"--plot front.pdf", 2, "--plot: the plot is a .png or .svg file"},
      {"--max-height 0", 2, "--max-height: takes a size in mm above 0"},
      {"--pick 999 --save X", 1, "--pick 999: there are"},
  };
  ShippedDir d;
  for (const Case& c : cases) {
    const BatchResult r = run_batch(d.dir.path, req + c.args);
    EXPECT_EQ(r.exit_code, c.exit_code) << c.args << "\n" << r.err;
    EXPECT_NE(r.err.find(c.message), std::string::npos) << c.args << "\n" << r.err;
  }
  EXPECT_FALSE(std::filesystem::exists(d.dir.path / "X.SAV"));
  const BatchResult missing = run_batch(d.dir.path, "explore --vin 9:36 --ta 0:50 --iout 1");
  EXPECT_EQ(missing.exit_code, 2);
  EXPECT_NE(missing.err.find("--vout: is missing"), std::string::npos) << missing.err;
}

}  // namespace
}  // namespace av::test
