// The picture files of the picture module: every label of every layout
// inside the picture, none cut at its edge.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "display/built_module.h"
#include "schematic/drawing.h"
#include "schematic/layouts.h"
#include "support/scratch_dir.h"

namespace av::test {
namespace {

// A grey picture read from a binary PGM (P5, 8 bits) as pdftoppm writes it.
struct Pgm {
  int width = 0, height = 0;
  std::string pixels;
  unsigned char at(int x, int y) const {
    return static_cast<unsigned char>(pixels[static_cast<std::size_t>(y) * width + x]);
  }
};

bool read_pgm(const std::string& path, Pgm& out) {
  std::ifstream in(path, std::ios::binary);
  std::string magic;
  int max = 0;
  if (!(in >> magic >> out.width >> out.height >> max) || magic != "P5" || max != 255) return false;
  in.get();
  out.pixels.assign(std::istreambuf_iterator<char>(in), {});
  return out.pixels.size() == static_cast<std::size_t>(out.width) * out.height;
}

SchematicRequest request(SchematicRequest::Layout layout, const char* chip) {
  SchematicRequest r;
  r.layout = layout;
  r.chip_name = chip;
  r.package = 1;
  return r;
}

// One design of each layout; the flyback's labels reach both edges of the
// drawing surface ("Vin" at its left, "Vout1 12.0 V" at its right).
std::vector<SchematicRequest> every_layout() {
  using Layout = SchematicRequest::Layout;
  std::vector<SchematicRequest> out;
  SchematicRequest buck = request(Layout::Buck, "VR6610T-5");
  buck.vinmin = 7, buck.vinmax = 20, buck.cin = 47e-6, buck.l = 270e-6;
  buck.cout = {330e-6}, buck.vout = {5}, buck.ilmax = {1}, buck.fast_diode = {false};
  out.push_back(buck);
  SchematicRequest boost = request(Layout::Boost, "VR6650T-12");
  boost.vinmin = 5, boost.vinmax = 9, boost.cin = 100e-6, boost.rc = 2200, boost.cc = 1e-6;
  boost.l = 47e-6, boost.cout = {470e-6}, boost.vout = {12}, boost.ilmax = {0.4};
  out.push_back(boost);
  SchematicRequest buckboost = request(Layout::BuckBoost, "VR6610T-ADJ");
  buckboost.vinmin = 10, buckboost.vinmax = 15, buckboost.cin = 100e-6, buckboost.r1 = 1000;
  buckboost.r2 = 3010, buckboost.l = 100e-6, buckboost.cout = {470e-6}, buckboost.vout = {-5};
  buckboost.ilmax = {0.5};
  out.push_back(buckboost);
  SchematicRequest flyback = request(Layout::Flyback, "VR6650T-12");
  flyback.vinmin = 18, flyback.vinmax = 36, flyback.cin = 47e-6, flyback.cin2 = 1e-6;
  flyback.rc = 750, flyback.cc = 470e-9, flyback.rs = 6800, flyback.cs = 6.8e-9;
  flyback.lp = 102e-6, flyback.outputs = 2;
  flyback.cout = {120e-6, 100e-6}, flyback.vout = {12, -5}, flyback.ilmax = {0.3, 0.1};
  flyback.n = {2.04, 0.898}, flyback.fast_diode = {false, false};
  out.push_back(flyback);
  return out;
}

// Each layout's PDF file rendered at a pixel a unit: the picture has ink,
// and none within 3 pixels of its edges, where a label cut by the edge
// would leave it.
TEST(PictureFile, EveryLabelLiesInsideThePicture) {
  if (std::system("command -v pdftoppm >/dev/null 2>&1") != 0)
    GTEST_SKIP() << "poppler-utils (pdftoppm) is not installed";
  ScratchDir dir;
  for (const SchematicRequest& r : every_layout()) {
    SCOPED_TRACE(r.chip_name + (r.outputs > 1 ? " flyback" : ""));
    Drawing d;
    draw_schematic(
        d, [](std::string_view) {}, r);
    const std::string pdf = (dir.path / "s.pdf").string(), pgm = (dir.path / "s").string();
    std::string error;
    ASSERT_TRUE(built_module().write_file(pdf, d, error)) << error;
    ASSERT_EQ(std::system(("pdftoppm -gray -r 72 -singlefile '" + pdf + "' '" + pgm + "'").c_str()),
              0);
    Pgm image;
    ASSERT_TRUE(read_pgm(pgm + ".pgm", image));
    ASSERT_EQ(image.width, 640);
    ASSERT_EQ(image.height, 480);
    int ink = 0, at_edge = 0;
    for (int y = 0; y < image.height; ++y)
      for (int x = 0; x < image.width; ++x) {
        if (image.at(x, y) > 128) continue;
        ++ink;
        if (x < 3 || y < 3 || x >= image.width - 3 || y >= image.height - 3) ++at_edge;
      }
    EXPECT_GT(ink, 2000);
    EXPECT_EQ(at_edge, 0);
  }
}

}  // namespace
}  // namespace av::test
