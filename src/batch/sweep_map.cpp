#include "batch/sweep_map.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>
#include <vector>

#include "converters/registry.h"

namespace av::batch {

namespace {

using Colour = FeasibilityMap::Colour;

constexpr Colour kRed = {0.84, 0.15, 0.16};
constexpr Colour kAmber = {1.00, 0.68, 0.05};
constexpr Colour kGreen = {0.17, 0.63, 0.17};
constexpr Colour kPurple = {0.42, 0.18, 0.55};
constexpr Colour kDarkGrey = {0.35, 0.35, 0.35};

std::string degrees(double x) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%g deg", x);
  return buf;
}

// The classes of a map by classes, in legend order, by the index the cells
// carry until the map is finished.
std::vector<FeasibilityMap::Class> mode_classes(MapColouring by, const ReviewSettings& s) {
  switch (by) {
    case MapColouring::Margin:
      return {{"below " + degrees(s.margin_serious_deg), kRed},
              {degrees(s.margin_serious_deg) + " to " + degrees(s.margin_warning_deg), kAmber},
              {degrees(s.margin_warning_deg) + " or more", kGreen},
              {"no crossover", kPurple}};
    case MapColouring::Review:
      return {{"serious", kRed}, {"warning", kAmber}, {"ok", kGreen}};
    case MapColouring::Tj:
      return {{"not feasible", kDarkGrey}};
    case MapColouring::Efficiency:
      return {{"not modelled", kDarkGrey}};
    case MapColouring::Chip:
      break;
  }
  return {};
}

const char* what_it_shows(MapColouring by) {
  switch (by) {
    case MapColouring::Margin:
      return "lowest phase margin";
    case MapColouring::Tj:
      return "junction temperature";
    case MapColouring::Review:
      return "design review";
    case MapColouring::Efficiency:
      return "full-load efficiency";
    case MapColouring::Chip:
      break;
  }
  return "regulator";
}

const char* legend_title(MapColouring by) {
  switch (by) {
    case MapColouring::Margin:
      return "Lowest phase margin";
    case MapColouring::Tj:
      return "Junction (C)";
    case MapColouring::Review:
      return "Design review";
    case MapColouring::Efficiency:
      return "Efficiency (%)";
    case MapColouring::Chip:
      break;
  }
  return "";
}

}  // namespace

MarginClass margin_class(const std::optional<double>& pm, const ReviewSettings& s) {
  if (!pm) return MarginClass::NoCrossover;
  if (*pm < s.margin_serious_deg) return MarginClass::Serious;
  if (*pm < s.margin_warning_deg) return MarginClass::Warning;
  return MarginClass::Ok;
}

std::string axis_label(const Axis& a) {
  static const std::map<std::string, std::string> names = {
      {"vinmin", "Vinmin"},         {"vinmax", "Vinmax"},       {"tamin", "Tamin"},
      {"tamax", "Tamax"},           {"vout", "Vout"},           {"iout", "Ilmax"},
      {"iout_min", "Ilmin"},        {"vripple", "Vripple"},     {"inductance", "L"},
      {"ripple", "Ripple current"}, {"heat_sink", "Heat sink"}, {"copper_area", "Copper area"}};
  std::string base = a.name, n;
  while (!base.empty() && base.back() >= '0' && base.back() <= '9') {
    n.insert(n.begin(), base.back());
    base.pop_back();
  }
  auto it = names.find(base);
  std::string label = it != names.end() ? it->second + n : a.name;
  if (!a.unit.empty()) label += " (" + a.unit + ")";
  return label;
}

SweepMap::SweepMap(const SweepCommand& command) : command_(command) {
  nx_ = command.axes.at(0).values.size();
  ny_ = command.axes.at(1).values.size();
  map_.cells.assign(nx_ * ny_, FeasibilityMap::kEmpty);
  if (command.map_by == MapColouring::Tj || command.map_by == MapColouring::Efficiency)
    map_.values.assign(nx_ * ny_, std::numeric_limits<double>::quiet_NaN());
}

void SweepMap::add(std::size_t index, const PointOutcome& o) {
  const std::size_t x = index / ny_, y = index % ny_;
  const std::size_t at = y * nx_ + x;
  if (at >= map_.cells.size()) return;
  int cell = FeasibilityMap::kRefused;
  if (!o.designed) {
    ++refused_;
  } else {
    switch (command_.map_by) {
      case MapColouring::Chip: {
        auto [it, fresh] = chip_index_.emplace(o.chip_family, static_cast<int>(chip_index_.size()));
        (void)fresh;
        cell = it->second;
        break;
      }
      case MapColouring::Margin:
        cell = static_cast<int>(margin_class(o.lowest_phase_margin_deg, command_.review));
        break;
      case MapColouring::Review:
        cell = o.review_worst == Severity::Serious   ? 0
               : o.review_worst == Severity::Warning ? 1
                                                     : 2;
        break;
      case MapColouring::Tj:
        if (o.junction_c) {
          cell = FeasibilityMap::kScaled;
          map_.values[at] = *o.junction_c;
        } else {
          cell = 0;
        }
        break;
      case MapColouring::Efficiency:
        // In per cent on the scale.
        if (o.full_load_efficiency) {
          cell = FeasibilityMap::kScaled;
          map_.values[at] = 100 * *o.full_load_efficiency;
        } else {
          cell = 0;
        }
        break;
    }
    if (cell >= 0 && command_.map_by != MapColouring::Chip) used_[cell] = true;
  }
  map_.cells[at] = cell;
}

FeasibilityMap SweepMap::finish() {
  FeasibilityMap m = std::move(map_);
  if (command_.map_by == MapColouring::Chip) {
    // The legend in the order of the chip names; the cells follow.
    std::vector<int> order(chip_index_.size());
    for (auto& [name, i] : chip_index_) {
      order[static_cast<std::size_t>(i)] = static_cast<int>(m.chips.size());
      m.chips.push_back(name);
    }
    for (int& c : m.cells)
      if (c >= 0) c = order[static_cast<std::size_t>(c)];
  } else {
    // The mode's classes that occur, in the mode's order.
    const std::vector<FeasibilityMap::Class> all = mode_classes(command_.map_by, command_.review);
    std::vector<int> order(all.size(), -1);
    for (std::size_t i = 0; i < all.size(); ++i)
      if (used_.count(static_cast<int>(i))) {
        order[i] = static_cast<int>(m.classes.size());
        m.classes.push_back(all[i]);
      }
    for (int& c : m.cells)
      if (c >= 0) c = order[static_cast<std::size_t>(c)];
    m.legend_title = legend_title(command_.map_by);
  }
  if (command_.map_by == MapColouring::Tj || command_.map_by == MapColouring::Efficiency) {
    bool any = false;
    for (double v : m.values) {
      if (!std::isfinite(v)) continue;
      m.scale_low = any ? std::min(m.scale_low, v) : v;
      m.scale_high = any ? std::max(m.scale_high, v) : v;
      any = true;
    }
    const bool efficiency = command_.map_by == MapColouring::Efficiency;
    m.scale_unit = efficiency ? "%" : "C";
    // The least efficient points in the hot colours, as the hottest
    // junctions are.
    m.scale_reversed = efficiency;
  }
  m.x_label = axis_label(command_.axes[0]);
  m.y_label = axis_label(command_.axes[1]);
  m.x_values = command_.axes[0].values;
  m.y_values = command_.axes[1].values;
  const std::size_t total = nx_ * ny_;
  m.title = std::string(topology_entry(*command_.base.topology).title) + ": " +
            what_it_shows(command_.map_by) + " by " + m.y_label + " and " + m.x_label + " (" +
            std::to_string(total - refused_) + " designed, " + std::to_string(refused_) +
            " refused)";
  return m;
}

}  // namespace av::batch
