#pragma once
// The efficiency as the engineer reads it on the screen and in a summary.
#include <string>
#include <vector>

#include "efficiency/efficiency.h"

namespace av {

// The loads of the screen's and the summary's table: 10 %, 50 % and full.
constexpr double kTableLoads[] = {0.1, 0.5, 1.0};

// A table of the efficiency at 10 %, 50 % and full load, one row per input
// voltage:
//     "   Vin      10 %    50 %   100 %"
//     "  7.00 V    71.6    79.6    77.7 %"
// then the full-load loss and junction temperature at each input; "-" at a
// load below the curve's first (the design's minimum load). Empty when the
// design has no model.
std::vector<std::string> efficiency_lines(const Efficiency& e);

}  // namespace av
