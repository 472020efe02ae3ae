#include "schematic/layouts.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "bitmap_support.h"
#include "pictures/picture_file.h"

namespace av::test {
namespace {

using Layout = SchematicRequest::Layout;

SchematicRequest request(Layout layout, const std::string& chip, int package) {
  SchematicRequest r;
  r.layout = layout;
  r.chip_name = chip;
  r.package = package;
  return r;
}

// The layouts whose print bitmaps are kept in fixtures/<name>.pbm. The
// fixtures were drawn by fixtures/make_fixtures.py, which holds the same
// values, and checked by eye.
struct LayoutCase {
  const char* name;
  SchematicRequest r;
};

void PrintTo(const LayoutCase& c, std::ostream* os) { *os << c.name; }

std::vector<LayoutCase> layout_cases() {
  std::vector<LayoutCase> cases;
  auto add = [&](const char* name, SchematicRequest r) { cases.push_back({name, r}); };
  {
    auto r = request(Layout::Buck, "VR6610T-ADJ", 1);
    r.vinmin = 8, r.vinmax = 20, r.cin = 220e-6, r.r1 = 3010, r.r2 = 1000, r.l = 68e-6;
    r.cout = {330e-6}, r.vout = {5}, r.ilmax = {1.5}, r.fast_diode = {false};
    add("buck_adj", r);
  }
  {
    auto r = request(Layout::Buck, "VR6630N-12", 2);
    r.vinmin = 18, r.vinmax = 30, r.cin = 100e-6, r.l = 150e-6;
    r.cout = {220e-6}, r.vout = {12}, r.ilmax = {0.5}, r.fast_diode = {true, true, true};
    add("buck_12", r);
  }
  {
    auto r = request(Layout::Buck, "VR6605M-5", 3);
    r.vinmin = 7, r.vinmax = 15, r.cin = 22e-6, r.l = 100e-6;
    r.cout = {47e-6}, r.vout = {5}, r.ilmax = {0.25};
    add("buck_6605m", r);
  }
  {
    auto r = request(Layout::Boost, "VR4430K-15", 0);
    r.vinmin = 5, r.vinmax = 9, r.cin = 100e-6, r.rc = 2200, r.cc = 1e-6, r.l = 47e-6;
    r.cout = {470e-6}, r.vout = {15}, r.ilmax = {0.4};
    add("boost_k", r);
  }
  {
    auto r = request(Layout::Boost, "VR6650T-ADJ", 1);
    r.vinmin = 5, r.vinmax = 9, r.cin = 100e-6, r.rc = 2200, r.cc = 1e-6, r.r1 = 10700, r.r2 = 1000,
    r.l = 47e-6;
    r.cout = {470e-6}, r.vout = {14.4}, r.ilmax = {0.4}, r.fast_diode = {true, true, true};
    add("boost_t", r);
  }
  {
    auto r = request(Layout::Boost, "VR6650N-ADJ", 2);
    r.vinmin = 4.5, r.vinmax = 5.5, r.cin = 47e-6, r.rc = 1500, r.cc = 2.2e-6, r.r1 = 6.8e3,
    r.r2 = 1.2e3, r.l = 33e-6;
    r.cout = {1e-3}, r.vout = {8.2}, r.ilmax = {0.2};
    add("boost_n", r);
  }
  {
    auto r = request(Layout::Boost, "VR6650M-12", 3);
    r.vinmin = 5, r.vinmax = 8, r.cin = 47e-6, r.rc = 1000, r.cc = 4.7e-7, r.l = 68e-6;
    r.cout = {680e-6}, r.vout = {12}, r.ilmax = {0.3};
    add("boost_m", r);
  }
  {
    auto r = request(Layout::Flyback, "VR6650T-ADJ", 1);
    r.vinmin = 20, r.vinmax = 30, r.cin = 100e-6, r.cin2 = 0.1e-6, r.rc = 1000, r.cc = 1e-6,
    r.r1 = 3010, r.r2 = 1000, r.lp = 200e-6, r.outputs = 1;
    r.cout = {1e-3}, r.vout = {5}, r.ilmax = {2}, r.n = {0.25};
    add("flyback_1", r);
  }
  {
    auto r = request(Layout::Flyback, "VR6650N-12", 2);
    r.vinmin = 10, r.vinmax = 14, r.cin = 220e-6, r.cin2 = 0.1e-6, r.rc = 4700, r.cc = 0.47e-6,
    r.lp = 150e-6, r.outputs = 2;
    r.cout = {470e-6, 470e-6}, r.vout = {12, -12}, r.ilmax = {0.3, 0.2}, r.n = {1, 1};
    r.fast_diode = {false, true, false};
    add("flyback_2_neg", r);
  }
  {
    auto r = request(Layout::Flyback, "VR4430M-ADJ", 3);
    r.vinmin = 36, r.vinmax = 72, r.cin = 47e-6, r.cin2 = 0.1e-6, r.rc = 2000, r.cc = 1e-6,
    r.r1 = 3010, r.r2 = 1000, r.rs = 1500, r.cs = 2.2e-9, r.lp = 1e-3, r.outputs = 3;
    r.cout = {1e-3, 220e-6, 220e-6}, r.vout = {5, 15, -15}, r.ilmax = {1, 0.1, 0.1};
    r.n = {0.1, 0.3, 0.3}, r.fast_diode = {false, true, true};
    add("flyback_3_snubber", r);
  }
  {
    auto r = request(Layout::BuckBoost, "VR6610T-ADJ", 1);
    r.vinmin = 10, r.vinmax = 15, r.cin = 100e-6, r.r1 = 1000, r.r2 = 3010, r.l = 100e-6;
    r.cout = {470e-6}, r.vout = {-5}, r.ilmax = {0.5};
    add("buckboost_adj", r);
  }
  {
    auto r = request(Layout::BuckBoost, "VR6610M-12", 3);
    r.vinmin = 9, r.vinmax = 16, r.cin = 220e-6, r.l = 82e-6;
    r.cout = {680e-6}, r.vout = {-12}, r.ilmax = {0.3}, r.fast_diode = {true, true, true};
    add("buckboost_12", r);
  }
  return cases;
}

struct Drawn {
  PrintBitmap bitmap;
  std::vector<std::string> notices;
};

Drawn draw(const SchematicRequest& r) {
  Drawn d;
  draw_schematic(
      d.bitmap, [&](std::string_view t) { d.notices.emplace_back(t); }, r);
  return d;
}

class LayoutFixture : public ::testing::TestWithParam<LayoutCase> {};

TEST_P(LayoutFixture, PrintBitmapMatchesBitForBit) {
  const LayoutCase& c = GetParam();
  const Drawn d = draw(c.r);
  EXPECT_TRUE(d.notices.empty());
  PrintBitmap expected;
  const auto fixture =
      std::filesystem::path(AV_TEST_DIR) / "fixtures" / (std::string(c.name) + ".pbm");
  ASSERT_TRUE(read_pbm(fixture, expected)) << fixture;
  if (!(d.bitmap == expected)) {
    // Left next to the build for a look.
    std::filesystem::create_directories("schematic-actual");
    const std::string out = "schematic-actual/" + std::string(c.name) + ".pbm";
    std::ofstream(out, std::ios::binary) << pbm_image(d.bitmap);
    const Points got = ink(d.bitmap), want = ink(expected);
    int extra = 0, missing = 0;
    for (const Point& p : got) extra += !want.count(p);
    for (const Point& p : want) missing += !got.count(p);
    ADD_FAILURE() << c.name << ": " << extra << " pixels too many, " << missing
                  << " missing; the drawn bitmap is in " << std::filesystem::absolute(out);
  }
}

INSTANTIATE_TEST_SUITE_P(Layouts, LayoutFixture, ::testing::ValuesIn(layout_cases()),
                         [](const auto& c) { return std::string(c.param.name); });

TEST(LayoutDetails, ChipSuffixIsTheLastThreeCharacters) {
  EXPECT_EQ(chip_suffix("VR6610T-ADJ"), "ADJ");
  EXPECT_EQ(chip_suffix("VR6630N-12"), "-12");
  EXPECT_EQ(chip_suffix("VR6605M-5"), "M-5");
  EXPECT_EQ(chip_suffix("AD"), "AD");
}

// The area a pin number's label covers, one unit of slack around it.
struct Box {
  int x1, y1, x2, y2;
  bool holds(Point p) const {
    return p.first >= x1 - 1 && p.first <= x2 + 1 && p.second >= y1 - 1 && p.second <= y2 + 1;
  }
};

// Package K draws the same picture as T without any pin number.
TEST(LayoutDetails, PackageKDrawsNoPinNumbers) {
  struct Case {
    Layout layout;
    const char* chip_k;
    const char* chip_t;
    std::vector<Box> numbers;  // the labels of the T numbers (label1: top y - 4)
  };
  const std::vector<Case> cases = {
      {Layout::Boost,
       "VR4430K-ADJ",
       "VR4430T-ADJ",
       {{170, 222, 177, 229},
        {280, 222, 287, 229},
        {164, 268, 171, 275},
        {228, 316, 235, 323},
        {284, 300, 291, 307}}},
      {Layout::Buck,
       "VR6610K-ADJ",
       "VR6610T-ADJ",
       {{176, 222, 183, 229},
        {280, 222, 287, 229},
        {284, 276, 291, 283},
        {176, 316, 183, 323},
        {276, 316, 283, 323}}},
  };
  for (const Case& c : cases) {
    auto k = request(c.layout, c.chip_k, 0), t = request(c.layout, c.chip_t, 1);
    // The chip names differ in one letter inside the regulator block.
    const Box name{184, 264, 184 + 8 * 11, 271};
    const Drawn dk = draw(k), dt = draw(t);
    EXPECT_TRUE(dk.notices.empty());
    const Points pk = ink(dk.bitmap), pt = ink(dt.bitmap);
    for (const Point& p : pk)
      EXPECT_TRUE(pt.count(p) || name.holds(p)) << p.first << "," << p.second;
    int numbers = 0;
    for (const Point& p : pt) {
      if (pk.count(p) || name.holds(p)) continue;
      bool in_number = false;
      for (const Box& b : c.numbers) in_number = in_number || b.holds(p);
      EXPECT_TRUE(in_number) << p.first << "," << p.second;
      ++numbers;
    }
    EXPECT_GT(numbers, 0);
  }
}

TEST(LayoutDetails, ImpossiblePackagesAreReportedAtEveryPinStep) {
  struct Case {
    Layout layout;
    const char* chip;
    int package;
    int notices;
  };
  for (const Case& c :
       {Case{Layout::Boost, "VR6650T-ADJ", 4, 5}, Case{Layout::Flyback, "VR6650T-ADJ", -1, 5},
        Case{Layout::Buck, "VR6610T-ADJ", 7, 5},
        // The small buck chip has neither K nor T numbers.
        Case{Layout::Buck, "VR6605T-5", 1, 5}, Case{Layout::BuckBoost, "VR6605K-5", 0, 5},
        Case{Layout::Buck, "VR6605N-5", 2, 0}, Case{Layout::Buck, "VR6610K-5", 0, 0}}) {
    auto r = request(c.layout, c.chip, c.package);
    r.outputs = 1;
    const Drawn d = draw(r);
    ASSERT_EQ(static_cast<int>(d.notices.size()), c.notices) << c.chip << " " << c.package;
    for (const auto& n : d.notices) EXPECT_EQ(n, "Illegal package type in draw_base_BF");
    // The picture is drawn all the same, without those numbers: for the
    // chips that have a TO-3 can, just as in it.
    EXPECT_FALSE(ink(d.bitmap).empty());
    if (c.notices && std::string(c.chip).rfind("VR6605", 0) != 0) {
      auto k = r;
      k.package = 0;
      EXPECT_EQ(d.bitmap, draw(k).bitmap);
    }
  }
}

TEST(LayoutDetails, AdjustableChipsDrawTheDivider) {
  // The boost's divider: R1 between 248 and 304 at x = 416 (its body from
  // 260 to 292), the feedback tap dot at (416, 304); a fixed chip has a
  // plain wire there.
  auto adj = request(Layout::Boost, "VR6650T-ADJ", 1),
       fixed = request(Layout::Boost, "VR6650T-12", 1);
  const Points a = ink(draw(adj).bitmap), f = ink(draw(fixed).bitmap);
  EXPECT_TRUE(a.count({412, 264}));  // the first zigzag corner of R1: (x - 4, ya + 4)
  EXPECT_FALSE(f.count({412, 264}));
  EXPECT_TRUE(a.count({414, 303}));  // the junction dot
  EXPECT_FALSE(f.count({414, 303}));
  for (int y = 192; y <= 304; ++y) EXPECT_TRUE(f.count({416, y})) << y;
}

TEST(LayoutDetails, SnubberOnlyWithAResistance) {
  auto plain = request(Layout::Flyback, "VR6650T-ADJ", 1);
  auto snubbed = plain;
  snubbed.rs = 1000;
  snubbed.cs = 1e-9;
  const Points p = ink(draw(plain).bitmap), s = ink(draw(snubbed).bitmap);
  // Rs runs from x = 176 to 240 at y = 98; its wire to Cs at x = 240.
  for (int y = 98; y <= 154; ++y) {
    EXPECT_TRUE(s.count({240, y})) << y;
    EXPECT_FALSE(p.count({240, y})) << y;
  }
  for (const Point& q : p) EXPECT_TRUE(s.count(q));
}

}  // namespace
}  // namespace av::test
