#pragma once
// Helpers of the schematic tests: the ink of a bitmap as a set of points,
// and P4 bitmap files.
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <sstream>
#include <string>
#include <utility>

#include "schematic/print_bitmap.h"

namespace av::test {

using Point = std::pair<int, int>;
using Points = std::set<Point>;

inline Points ink(const PrintBitmap& b) {
  Points p;
  for (int y = 0; y < PrintBitmap::kHeight; ++y)
    for (int x = 0; x < PrintBitmap::kWidth; ++x)
      if (b.pixel(x, y)) p.insert({x, y});
  return p;
}

// The points of an axis-parallel run, both ends included.
inline void add_run(Points& p, int x1, int y1, int x2, int y2) {
  for (int y = std::min(y1, y2); y <= std::max(y1, y2); ++y)
    for (int x = std::min(x1, x2); x <= std::max(x1, x2); ++x) p.insert({x, y});
}

// Reads a P4 file of 640 x 480 into `out`; false when it is not one.
inline bool read_pbm(const std::filesystem::path& path, PrintBitmap& out) {
  std::ifstream in(path, std::ios::binary);
  std::string data((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  const std::string header = "P4\n640 480\n";
  if (data.size() != header.size() + PrintBitmap::kBytes || data.compare(0, header.size(), header))
    return false;
  out.clear();
  for (int y = 0; y < PrintBitmap::kHeight; ++y)
    for (int x = 0; x < PrintBitmap::kWidth; ++x) {
      const unsigned char byte = data[header.size() + y * 80 + x / 8];
      if (byte & (0x80 >> (x % 8))) out.set_pixel(x, y);
    }
  return true;
}

}  // namespace av::test
