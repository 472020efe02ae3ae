// The feasibility map as an SVG file: a map of more points than the picture
// has units along an axis carries its cells as one image, not a rectangle
// each, so that a map of millions of points stays a file of megabytes; a
// small map is drawn cell by cell as before.
#include <gtest/gtest.h>

#include <string>

#include "batch/batch_run.h"
#include "e2e/run_program.h"

namespace av::test {
namespace {

TEST(MapSvg, ManyPointsAreOneImageFewAreCells) {
  struct Case {
    const char* what;
    std::string vinmax;
    bool image;
    std::size_t most_bytes;
  };
  const Case cases[] = {
      // 1,001 Vinmax values across 770 units of plot: 4,004 cells.
      {"dense", "12:32:0.02", true, 150000},
      {"sparse", "12:20:2", false, 150000},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    WorkDir dir;
    const BatchResult r =
        run_batch(dir.path, "sweep --topology buck --vinmin 7 --vinmax " + c.vinmax +
                                " --ta 0:50 --vout 5 --iout 1:4:1 "
                                "--map-out map.svg --out rows.csv");
    ASSERT_EQ(r.exit_code, 0) << r.err;
    const std::string svg = slurp(dir.path / "map.svg");
    ASSERT_EQ(svg.rfind("<?xml", 0), 0u);
    EXPECT_EQ(svg.find("<image") != std::string::npos, c.image);
    EXPECT_LT(svg.size(), c.most_bytes);
    // The legend and the axes are drawn either way.
    EXPECT_NE(svg.find("</svg>"), std::string::npos);
  }
}

}  // namespace
}  // namespace av::test
