// The ranking of an exploration on three candidates whose scores are set
// by hand: the balanced score worked out from its documented weights, the
// front of efficiency against area, and each objective's order with the
// candidate of a serious finding last.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "batch/explore.h"

namespace av::batch {
namespace {

Candidate candidate(const char* chip, double efficiency, double area, int parts,
                    std::optional<double> margin, std::optional<double> junction_margin,
                    Severity worst) {
  Candidate c;
  c.chip = chip;
  c.scores.efficiency_full = efficiency;
  c.scores.area_mm2 = area;
  c.scores.parts = parts;
  c.scores.phase_margin_deg = margin;
  c.scores.junction_margin_c = junction_margin;
  c.scores.review_worst = worst;
  return c;
}

// A: 80 %, 100 mm^2, 10 parts, 60 deg, 50 C below its limit.
// B: 90 %, 200 mm^2, 12 parts, 30 deg, 25 C.
// C: 85 %, 300 mm^2, 8 parts, no crossover at a corner, no thermal margin,
//    a serious finding.
std::vector<Candidate> three() {
  return {candidate("A", 0.80, 100, 10, 60, 50, Severity::Ok),
          candidate("B", 0.90, 200, 12, 30, 25, Severity::Warning),
          candidate("C", 0.85, 300, 8, std::nullopt, std::nullopt, Severity::Serious)};
}

std::string order(const std::vector<Candidate>& list) {
  std::string s;
  for (const Candidate& c : list) s += c.chip;
  return s;
}

const Candidate& named(const std::vector<Candidate>& list, const char* chip) {
  for (const Candidate& c : list)
    if (c.chip == chip) return c;
  return list.front();
}

TEST(ExploreRanking, BalancedScoreAndFront) {
  std::vector<Candidate> list = three();
  rank_candidates(list, RankBy::Balanced);
  // 0.4 efficiency + 0.25 area + 0.15 parts + 0.2 margin, each term from 0
  // (the worst of the three) to 1 (the best); the margin term half the
  // phase margin over 60 deg, half the junction's over 50 C, each at most 1.
  // A: 0.4*0 + 0.25*1 + 0.15*(1 - 2/4) + 0.2*(0.5*1 + 0.5*1) = 0.525
  // B: 0.4*1 + 0.25*0.5 + 0.15*0 + 0.2*(0.5*0.5 + 0.5*0.5) = 0.625
  // C: 0.4*0.5 + 0.25*0 + 0.15*1 + 0.2*0 = 0.35
  EXPECT_NEAR(named(list, "A").scores.balanced, 0.525, 1e-12);
  EXPECT_NEAR(named(list, "B").scores.balanced, 0.625, 1e-12);
  EXPECT_NEAR(named(list, "C").scores.balanced, 0.35, 1e-12);
  // B is more efficient and smaller than C; A is the smallest, B the most
  // efficient.
  EXPECT_TRUE(named(list, "A").pareto);
  EXPECT_TRUE(named(list, "B").pareto);
  EXPECT_FALSE(named(list, "C").pareto);
}

TEST(ExploreRanking, EachObjectiveOrdersWithTheSeriousLast) {
  struct Case {
    RankBy by;
    const char* order;
  };
  // C has the fewest parts and beats A on efficiency, but its serious
  // finding puts it last whatever the objective.
  const Case cases[] = {{RankBy::Balanced, "BAC"},
                        {RankBy::Efficiency, "BAC"},
                        {RankBy::Area, "ABC"},
                        {RankBy::Parts, "ABC"},
                        {RankBy::Margin, "ABC"}};
  for (const Case& c : cases) {
    std::vector<Candidate> list = three();
    rank_candidates(list, c.by);
    EXPECT_EQ(order(list), c.order) << rank_name(c.by);
  }
  // Equal scores keep the order the candidates were designed in.
  std::vector<Candidate> same = {candidate("X", 0.8, 100, 10, 60, 50, Severity::Ok),
                                 candidate("Y", 0.8, 100, 10, 60, 50, Severity::Ok)};
  same[1].designed = 1;
  rank_candidates(same, RankBy::Efficiency);
  EXPECT_EQ(order(same), "XY");
  // ... also when a list ranked by another objective is ranked again (the
  // interactive window's keys).
  std::swap(same[0], same[1]);
  rank_candidates(same, RankBy::Area);
  EXPECT_EQ(order(same), "XY");
}

}  // namespace
}  // namespace av::batch
