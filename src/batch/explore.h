#pragma once
// An exploration: every set of answers that can meet a requirement (the
// topology, the chip's package, the rectifiers, the inductance or the
// transformer, the high-voltage regulators, larger catalogue output
// capacitors and inductors) designed on all cores, each
// design scored from its typed value, its review and its efficiency, and the
// candidates ranked with the front of efficiency against board area marked.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "batch/request.h"
#include "review/review.h"
#include "review/review_settings.h"

namespace av {
class PartData;
}

namespace av::batch {

// What the candidates are ranked by (--rank).
enum class RankBy { Balanced, Efficiency, Area, Parts, Margin };

// "balanced", "efficiency", "area", "parts", "margin".
const char* rank_name(RankBy by);

struct ExploreCommand {
  // The requirement: the input and ambient ranges and the outputs (their
  // voltages and loads, and for the topologies that take them the minimum
  // load and the ripple); no topology and no choice.
  DesignRequest requirement;
  bool isolated = false;             // only topologies with isolated outputs
  std::optional<double> max_height;  // mm: taller designs are left out
  std::optional<double> max_area;    // mm^2: larger designs are left out
  RankBy rank = RankBy::Balanced;
  bool all = false;       // list the candidates with a serious finding too
  bool json = false;      // --format json
  std::string out;        // a CSV file of the candidates
  std::string plot;       // efficiency against area (.png or .svg)
  int pick = 0;           // 1-based rank of the candidate to save; 0: none
  std::string save;       // NAME of the picked candidate's NAME.SAV and NAME.LST
  int jobs = 0;           // 0: one per processor
  ReviewSettings review;  // the design review's thresholds (--review-*)
  bool help = false;
};

// What a candidate scores, each figure from its design, its review and its
// efficiency.
struct CandidateScores {
  // The lower of Vinmin's and Vinmax's efficiency at full and at half load
  // (fractions), and the larger of their losses at full load (W); nullopt
  // where the design has no loss model.
  std::optional<double> efficiency_full, efficiency_half, loss_w;
  // The thermal check's junction temperature and how far it stays below the
  // package's limit (C).
  std::optional<double> junction_c, junction_margin_c;
  // The phase margin at the worst corner of the loop (deg); nullopt where a
  // corner had no crossover.
  std::optional<double> phase_margin_deg;
  Severity review_worst = Severity::Ok;
  int warnings = 0, serious = 0;
  // The board area of the parts whose datasheet rows or packages give their
  // outline (mm^2), the tallest of them (mm), how many parts have an outline and
  // how many parts the design has (the component column, the transformer
  // and the regulator).
  double area_mm2 = 0;
  std::optional<double> height_mm;
  int sized_parts = 0, parts = 0;
  // The balanced score (0 to 1, higher is better), over the candidates
  // listed together.
  double balanced = 0;
};

struct Candidate {
  DesignRequest answers;               // the request `ampervale design` makes from its options
  std::vector<std::string> arguments;  // those options, as `ampervale design` takes them
  Topology topology = Topology::Buck;
  std::string chip;  // "VR6610T-5"
  char package = 'T';
  // The cooling the thermal check took: a heat sink (C/W, T and K) or the
  // copper area (square inches, N and M); neither for a T or K package
  // without a heat sink.
  std::optional<double> heat_sink_c_per_w, copper_area_sq_in;
  std::string magnetics;  // "L 240 uH (standard)", "T1 catalogue", ...
  CandidateScores scores;
  bool pareto = false;  // on the front of efficiency against area
  int designed = 0;     // where it came in the order of the designs (0-based)
};

struct Exploration {
  std::vector<Candidate> ranked;  // listed, best first
  int answers = 0;                // the sets of answers designed
  int designed = 0;               // every distinct design made
  int refused = 0;                // answers the program refused
  int serious_hidden = 0;         // left out for a serious review finding (without --all)
  int too_large = 0;              // left out by --max-height or --max-area
  double seconds = 0;             // the time the designs took
};

// The answers to design for the requirement, in a fixed order: each
// topology that produces the outputs, the regulators without and with the
// high-voltage versions, Schottky then fast rectifiers, the standard
// inductor or transformer, the packages N, M, T and K (each with the weakest
// cooling the thermal check accepts; the stronger coolings follow as
// variants of a designed set).
std::vector<DesignRequest> first_answers(const ExploreCommand& command);

// The requirement of a design as its input column holds it (the input and
// ambient ranges, each output's voltage, load, minimum load and ripple
// where the topology has them), typed as the command line types numbers.
DesignRequest requirement_request(const Requirements& r);

// The options of `ampervale design` that make the request `r`.
std::vector<std::string> design_arguments(const DesignRequest& r);

// The outline area (mm^2) and height (mm) of a part whose datasheet row in
// `parts` gives its size, of a diode whose row's package has an outline in
// the package table, and of the regulator (U1) of the chip family `family`
// ("VR6610") in the package `regulator` (N, M, T or K); nullopt for a part
// without a row or a size.
struct Outline {
  double area_mm2 = 0;
  std::optional<double> height_mm;
};
std::optional<Outline> part_outline(const DesignedPart& part, const PartData& parts, char regulator,
                                    std::string_view family);

// Designs, scores and ranks every candidate with `jobs` threads.
Exploration explore(const ExploreCommand& command, int jobs);

// Works out the balanced scores, marks the front of efficiency against
// area, and orders the candidates by `by`: those with a serious finding
// last, ties by the order they were designed in (whatever order they are
// given in).
void rank_candidates(std::vector<Candidate>& candidates, RankBy by);

}  // namespace av::batch
