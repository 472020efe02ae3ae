#pragma once
// The five checks of a typed number: which numbers each accepts, and the
// message of each refusal.
#include <cmath>

#include "params/value.h"

namespace av::test {

struct CheckCase {
  appfunction check;
  double v;
  bool accepted;
  const char* message;  // nullptr: no message
};

inline constexpr CheckCase kCheckCases[] = {
    {appfunction::af_true, -1e9, true, nullptr},
    {appfunction::af_pos, 1e-12, true, nullptr},
    {appfunction::af_pos, 0, false, "This value must be > 0"},
    {appfunction::af_pos, -5, false, "This value must be > 0"},
    {appfunction::af_ge_zero, 0, true, nullptr},
    {appfunction::af_ge_zero, -1e-12, false, "This value must be >= 0"},
    {appfunction::af_neg, -1, true, nullptr},
    {appfunction::af_neg, 0, false, "This value must be < 0"},
    {appfunction::af_false, 5, false, "This value may not be changed here."},
    {appfunction::af_false, 0, false, "This value may not be changed here."},
    // Beyond the range of the program's numbers (some 310 digits typed, or
    // a prefix that takes the largest number past it), whatever the check.
    {appfunction::af_true, 1.7976931348623157e308, false, "This number is too large."},
    {appfunction::af_pos, HUGE_VAL, false, "This number is too large."},
    {appfunction::af_neg, -HUGE_VAL, false, "This number is too large."},
    {appfunction::af_true, 1e308, true, nullptr},
    {appfunction::af_false, HUGE_VAL, false, "This value may not be changed here."},
};

}  // namespace av::test
