#include "console/colours.h"

namespace av {

namespace {
// Rows in Role order: monochrome pair, colour pair.
constexpr ColourPair kMono[] = {
    {7, 0},  {7, 0},  {7, 0},  {15, 0}, {15, 0}, {9, 7}, {15, 7},
    {15, 0}, {15, 0}, {15, 0}, {15, 0}, {15, 0}, {0, 7}, {15, 0},
};
constexpr ColourPair kColour[] = {
    {15, 1}, {15, 1}, {15, 1}, {0, 7},  {14, 1}, {15, 4}, {7, 1},
    {15, 4}, {15, 4}, {15, 1}, {15, 1}, {15, 4}, {4, 7},  {15, 4},
};
static_assert(sizeof(kMono) / sizeof(kMono[0]) == static_cast<int>(Role::Count));
static_assert(sizeof(kColour) / sizeof(kColour[0]) == static_cast<int>(Role::Count));
}  // namespace

ColourTable ColourTable::colour() {
  ColourTable t;
  for (int i = 0; i < static_cast<int>(Role::Count); ++i) t.pairs_[i] = kColour[i];
  return t;
}

ColourTable ColourTable::monochrome() {
  ColourTable t;
  for (int i = 0; i < static_cast<int>(Role::Count); ++i) t.pairs_[i] = kMono[i];
  return t;
}

}  // namespace av
