// The efficiency's table for the screen and the summary.
#include "efficiency/efficiency_text.h"

#include <cmath>
#include <cstdio>

namespace av {

namespace {

std::string volts(double v) {
  char b[32];
  std::snprintf(b, sizeof b, v >= 99.95 ? "%.0f V" : v >= 9.995 ? "%.1f V" : "%.2f V", v);
  return b;
}

}  // namespace

std::vector<std::string> efficiency_lines(const Efficiency& e) {
  std::vector<std::string> out;
  if (!e.modelled) return out;
  char b[128];
  out.push_back("   Vin       10 %    50 %   100 %   loss at 100 %   junction");
  for (std::size_t i = 0; i < e.curves.size(); ++i) {
    std::string row = volts(e.curves[i].vin);
    row.insert(0, 8 - std::min<std::size_t>(row.size(), 8), ' ');
    // A load below the curve's first (the minimum load) has no figure.
    for (const double load : kTableLoads) {
      const LossPoint* p = e.at(i, load);
      if (p && std::fabs(p->load / load - 1) < 1e-6)
        std::snprintf(b, sizeof b, "%8.1f", 100 * p->efficiency);
      else
        std::snprintf(b, sizeof b, "%8s", "-");
      row += b;
    }
    const LossPoint& full = e.curves[i].points.back();
    std::snprintf(b, sizeof b, " %%  %9.2f W  %9.1f C", full.loss_w, full.junction_c);
    row += b;
    out.push_back(row);
  }
  return out;
}

}  // namespace av
