#pragma once
// The five checks of a typed number: which numbers each accepts, and the
// message of each refusal.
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
};

}  // namespace av::test
