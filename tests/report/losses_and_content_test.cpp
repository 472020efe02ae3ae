// The losses at full load and the content of the report of every topology.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "base/data_path.h"
#include "catalogue/part_data.h"
#include "converters/boost/boost.h"
#include "converters/design.h"
#include "converters/flyback/flyback.h"
#include "efficiency/efficiency.h"
#include "report/report_analysis.h"
#include "report/report_rig.h"
#include "review/review.h"

namespace av::test::report {

using av::report::build_report_data;
using av::report::full_load_losses;
using av::report::ReportOptions;

namespace {

bool contains(const std::string& text, std::string_view part) {
  return text.find(part) != std::string::npos;
}

// The two reviews say the same, check by check and corner by corner.
void expect_same_review(const Review& got, const Review& want) {
  ASSERT_EQ(got.checks.size(), want.checks.size());
  for (std::size_t i = 0; i < want.checks.size(); ++i) {
    const Finding &g = got.checks[i], &w = want.checks[i];
    SCOPED_TRACE(w.quantity);
    EXPECT_EQ(g.check, w.check);
    EXPECT_EQ(g.part, w.part);
    EXPECT_EQ(g.quantity, w.quantity);
    EXPECT_EQ(g.severity, w.severity);
    EXPECT_EQ(g.value, w.value);
    EXPECT_EQ(g.limit, w.limit);
    EXPECT_EQ(g.unit, w.unit);
    EXPECT_EQ(g.minimum, w.minimum);
    EXPECT_EQ(g.margin, w.margin);
    EXPECT_EQ(g.margin_pct, w.margin_pct);
    EXPECT_EQ(g.limit_source, w.limit_source);
    EXPECT_EQ(g.advice, w.advice);
  }
  ASSERT_EQ(got.loop_corners.size(), want.loop_corners.size());
  for (std::size_t i = 0; i < want.loop_corners.size(); ++i) {
    const LoopCorner &g = got.loop_corners[i], &w = want.loop_corners[i];
    EXPECT_EQ(g.vin, w.vin);
    EXPECT_EQ(g.load, w.load);
    EXPECT_EQ(g.found, w.found);
    EXPECT_EQ(g.phase_margin_deg, w.phase_margin_deg);
    EXPECT_EQ(g.gain_margin_db, w.gain_margin_db);
    EXPECT_EQ(g.phase_crossing, w.phase_crossing);
  }
  EXPECT_EQ(got.not_checked, want.not_checked);
}

// The two efficiencies say the same, curve by curve and term by term.
void expect_same_efficiency(const Efficiency& got, const Efficiency& want) {
  EXPECT_EQ(got.modelled, want.modelled);
  EXPECT_EQ(got.why, want.why);
  EXPECT_EQ(got.theta_ja, want.theta_ja);
  EXPECT_EQ(got.theta_source, want.theta_source);
  EXPECT_EQ(got.left_out, want.left_out);
  ASSERT_EQ(got.curves.size(), want.curves.size());
  for (std::size_t c = 0; c < want.curves.size(); ++c) {
    EXPECT_EQ(got.curves[c].vin, want.curves[c].vin);
    ASSERT_EQ(got.curves[c].points.size(), want.curves[c].points.size());
    for (std::size_t i = 0; i < want.curves[c].points.size(); ++i) {
      const av::LossPoint &g = got.curves[c].points[i], &w = want.curves[c].points[i];
      SCOPED_TRACE(::testing::Message() << "Vin " << w.vin << ", load " << w.load);
      EXPECT_EQ(g.load, w.load);
      EXPECT_EQ(g.continuous, w.continuous);
      EXPECT_EQ(g.efficiency, w.efficiency);
      EXPECT_EQ(g.output_w, w.output_w);
      EXPECT_EQ(g.loss_w, w.loss_w);
      EXPECT_EQ(g.junction_c, w.junction_c);
      ASSERT_EQ(g.terms.size(), w.terms.size());
      for (std::size_t k = 0; k < w.terms.size(); ++k) {
        EXPECT_EQ(g.terms[k].kind, w.terms[k].kind);
        EXPECT_EQ(g.terms[k].watts, w.terms[k].watts);
        EXPECT_EQ(g.terms[k].source, w.terms[k].source);
        EXPECT_EQ(g.terms[k].known, w.terms[k].known);
      }
    }
  }
}

PartData shipped_parts() {
  std::vector<std::string> errors;
  PartData parts = PartData::read_directory(std::string(AV_SOURCE_DIR) + "/data/parts", errors);
  EXPECT_TRUE(errors.empty()) << ::testing::PrintToString(errors);
  return parts;
}

}  // namespace

// At Vinmin the loss is the thermal check's: the junction it settles at is
// the design's "Junction Temp"; at Vinmax it is worked out anew.
TEST(FullLoadLosses, AtVinminTheThermalChecksJunction) {
  for (const DesignCase& wanted : every_topology()) {
    SCOPED_TRACE(wanted.name);
    Designed d(wanted);
    ASSERT_TRUE(d.design);
    const Param* junction = d.design->misc->find("Junction Temp");
    ASSERT_NE(junction, nullptr);
    const std::vector<LossPoint> losses = full_load_losses(*d.design);
    ASSERT_EQ(losses.size(), 2u);
    EXPECT_EQ(losses[0].vin, d.design->vinmin);
    EXPECT_EQ(losses[1].vin, d.design->vinmax);
    EXPECT_EQ(losses[0].junction_c, junction->real()->value);
    EXPECT_EQ(losses[0].junction_c, d.design->tj);
    for (const LossPoint& p : losses) {
      EXPECT_GT(p.switch_w, 0);
      EXPECT_GT(p.diode_w, 0);
      // The junction sits the loss times theta_ja above Tamax, to the
      // iteration's quarter of a degree.
      EXPECT_NEAR(p.junction_c, d.design->tamax + p.switch_w * d.design->theta_ja, 0.3);
      const double in = p.output_w + p.switch_w + p.diode_w + p.clamp_w;
      EXPECT_DOUBLE_EQ(p.efficiency, p.output_w / in);
      EXPECT_GT(p.efficiency, 0.5);
      EXPECT_LT(p.efficiency, 1);
    }
    // The thermal check itself is left as it was.
    d.design->power_loss();
    EXPECT_EQ(d.design->tj, junction->real()->value);
  }
}

// The boost of 12 V at 0.5 A from 5 V, worked by hand at a junction of
// 27 C (no thermal resistance, Tamax 27 C): the regulator's resistance
// 0.18 Ohm, drop 0.08 V, driver 0.0111 (1 + 0.125 I) A/A, quiescent
// 7.5 mA, and its switching loss from the inductor current at turn-on and
// turn-off; the Schottky rectifier's 0.5 V at the load current.
TEST(FullLoadLosses, BoostByHand) {
  Designed d(design_named("boost 12 V"));
  ASSERT_TRUE(d.design);
  auto& b = dynamic_cast<BoostConverter&>(*d.design);
  b.theta_ja = 0;
  b.tamax = 27;
  const double L = get_real(*b.components, "L");
  const double vin = 5, vout = 12, iout = 0.5, vf = 0.5, f = 52000;
  const double duty = (vout + vf - vin) / (vout + vf - 1.1);
  const double ripple = (vin - 1.1) * duty / (L * f);
  const double il = iout / (1 - duty);
  const double i_on = il - ripple / 2, i_off = il + ripple / 2;
  const double p_switching = vout * i_off * 0.002 + vout * i_on * 0.000455;
  const double drive = std::max(0.0111 * (1 + 0.125 * il), 0.0125);
  const double p_chip = 0.0075 * vin + il * drive * vin * duty + il * 0.08 * duty +
                        il * il * 0.18 * duty + p_switching;

  const std::vector<LossPoint> losses = full_load_losses(b);
  ASSERT_EQ(losses[0].vin, vin);
  EXPECT_NEAR(losses[0].switch_w, p_chip, 1e-12);
  EXPECT_DOUBLE_EQ(losses[0].diode_w, vf * iout);
  EXPECT_DOUBLE_EQ(losses[0].output_w, vout * iout);
  EXPECT_DOUBLE_EQ(losses[0].junction_c, 27);
  EXPECT_NEAR(losses[0].efficiency, 6 / (6 + p_chip + 0.25), 1e-12);
}

// The flyback's clamp resistor counts where the clamp is fitted.
TEST(FullLoadLosses, FlybackClampWhereFitted) {
  struct Case {
    const char* design;
    bool clamp;
  };
  for (const Case& c : {Case{"flyback 12 V, -5 V", true}, Case{"flyback 5 V", false}}) {
    SCOPED_TRACE(c.design);
    Designed d(design_named(c.design));
    ASSERT_TRUE(d.design);
    const auto& f = dynamic_cast<const FlybackConverter&>(*d.design);
    ASSERT_EQ(f.components->find_component("Rs") != nullptr, c.clamp);
    for (const LossPoint& p : full_load_losses(f)) {
      EXPECT_EQ(p.clamp_w, c.clamp ? f.p_rs : 0);
      double rectifiers = 0, out = 0;
      for (int i = 0; i < f.outputs; ++i) {
        rectifiers += f.vf[i] * f.ilmax[i];
        out += std::fabs(f.vout[i]) * f.ilmax[i];
      }
      EXPECT_DOUBLE_EQ(p.diode_w, rectifiers);
      EXPECT_DOUBLE_EQ(p.output_w, out);
    }
  }
}

// Every section of the report of every topology, from the design's lists.
TEST(ReportContent, EveryTopologyFillsEverySection) {
  for (const DesignCase& wanted : every_topology()) {
    SCOPED_TRACE(wanted.name);
    Designed d(wanted);
    ASSERT_TRUE(d.design);
    power_supply& p = *d.design;
    ReportOptions o;
    o.date = "2026-12-21";
    o.program = "AMPERVALE 3.01";
    o.thermal_checked = true;
    o.tolerance.samples = 2000;
    const std::vector<std::string> notices = {"Note: a notice", "Another"};
    const ReportData r = build_report_data(p, notices, o);

    const std::string expected_title =
        p.topology_name == "Buck Boost" ? "Buck-boost converter" : p.topology_name + " converter";
    EXPECT_EQ(r.title.rfind(expected_title, 0), 0u) << r.title;
    if (p.topology_name == "Flyback" && wanted.outputs > 1) {
      EXPECT_TRUE(contains(r.title, std::to_string(wanted.outputs) + " outputs"));
    }
    EXPECT_EQ(r.chip, p.get_chip_name());
    EXPECT_EQ(r.package, "TO-220");
    EXPECT_EQ(r.date, "2026-12-21");
    EXPECT_EQ(r.program, "AMPERVALE 3.01");

    // The inputs and limits: one row per row of the column, with its value
    // as the column shows it and its relation.
    ASSERT_EQ(r.inputs.rows.size(), p.inputs->count());
    for (std::size_t i = 0; i < r.inputs.rows.size(); ++i) {
      EXPECT_EQ(r.inputs.rows[i][0], p.inputs->items()[i]->name);
      EXPECT_EQ(r.inputs.rows[i].size(), r.inputs.header.size());
    }
    EXPECT_EQ(r.inputs.rows[0][1], trimmed_eng(get_real(*p.inputs, "Vinmin")) + "V");
    ASSERT_EQ(r.limits.rows.size(), p.limits->count());
    for (std::size_t i = 0; i < r.limits.rows.size(); ++i) {
      const Param& row = *p.limits->items()[i];
      EXPECT_EQ(r.limits.rows[i][0], row.name);
      if (row.relation != '=') {
        EXPECT_EQ(r.limits.rows[i][1][0], row.relation) << row.name;
      }
    }

    // The parts: every component, the transformer of the flyback, and the
    // regulator, each with its catalogue identity where it has one.
    std::vector<std::string> named;
    for (const auto& row : r.parts.rows) {
      ASSERT_EQ(row.size(), 5u);
      if (!row[0].empty()) named.push_back(row[0]);
    }
    for (const auto& item : p.components->items())
      EXPECT_NE(std::find(named.begin(), named.end(), item->name), named.end()) << item->name;
    EXPECT_EQ(named.back(), "U1");
    EXPECT_EQ(r.parts.rows.back()[3], p.get_chip_name());
    EXPECT_EQ(std::count(named.begin(), named.end(), "T1"), p.topology_name == "Flyback" ? 1 : 0);
    for (const auto& row : r.parts.rows) {
      if (row[0] == "Cout" || row[0] == "Cout1") {
        EXPECT_TRUE(contains(row[2], "ESR ")) << row[2];
        EXPECT_TRUE(contains(row[2], "Vmax ")) << row[2];
        EXPECT_FALSE(row[3].empty());
        EXPECT_FALSE(row[4].empty());
      }
    }

    EXPECT_FALSE(r.schematic.ops().empty());

    EXPECT_TRUE(r.loop_checked);
    EXPECT_TRUE(r.has_crossover);
    EXPECT_EQ(r.crossover_hz, get_real(*p.misc, "Crossover Freq"));
    EXPECT_EQ(r.phase_margin_deg, get_real(*p.misc, "Phase margin"));
    EXPECT_TRUE(contains(r.loop_text, "Crossover Freq = ")) << r.loop_text;
    EXPECT_TRUE(contains(r.loop_text, "Phase margin = ")) << r.loop_text;
    EXPECT_GT(r.bode.size(), 100u);

    EXPECT_TRUE(r.tolerance.run) << r.tolerance.why_not;
    EXPECT_EQ(r.tolerance.samples, 2000);
    EXPECT_FALSE(r.tolerance.tolerances.rows.empty());
    EXPECT_LE(r.tolerance.phase_margin_deg.p1, r.tolerance.phase_margin_deg.median);
    EXPECT_LE(r.tolerance.phase_margin_deg.median, r.tolerance.phase_margin_deg.p99);
    EXPECT_LE(r.tolerance.crossover_hz.p1, r.tolerance.crossover_hz.p99);
    EXPECT_LT(r.tolerance.histogram_low, r.tolerance.histogram_high);
    EXPECT_LE(r.tolerance.histogram.size(), 24u);

    ASSERT_EQ(r.losses.size(), 2u);
    EXPECT_FALSE(r.losses_left_out.empty());
    EXPECT_TRUE(
        contains(r.losses_left_out[0], p.topology_name == "Flyback" ? "Transformer" : "Inductor"));

    ASSERT_GE(r.thermal.size(), 3u);
    EXPECT_TRUE(contains(r.thermal[1], "Junction Temp = ")) << r.thermal[1];

    ASSERT_GE(r.notices.size(), 2u);
    EXPECT_EQ(r.notices[0], notices[0]);
    EXPECT_EQ(r.notices[1], notices[1]);
  }
}

// The report reviews the design as review_design does with the default
// thresholds and the parts database of the data path; a review the caller
// made (its own thresholds) is carried as given.
TEST(ReportContent, CarriesTheDesignsReview) {
  const std::optional<PartData> parts = find_part_data(DataPath());
  for (const DesignCase& wanted : every_topology()) {
    SCOPED_TRACE(wanted.name);
    Designed d(wanted);
    ASSERT_TRUE(d.design);
    ReportOptions o;
    o.tolerance_analysis = false;
    o.thermal_checked = true;
    const Design value = design_value(*d.design, true, {});
    const Review own = review_design(value, *d.design, parts ? &*parts : nullptr);
    ASSERT_FALSE(own.checks.empty());
    ASSERT_EQ(own.loop_corners.size(), 4u);
    expect_same_review(build_report_data(*d.design, {}, o).review, own);

    // Phase margins of 90 degrees and more asked for: the loop's margin
    // check is serious in the caller's review, whatever it is by default.
    ReviewSettings strict;
    strict.margin_warning_deg = 120;
    strict.margin_serious_deg = 90;
    const Review callers = review_design(value, *d.design, nullptr, strict);
    o.review = &callers;
    const Review carried = build_report_data(*d.design, {}, o).review;
    expect_same_review(carried, callers);
    const auto margin = std::find_if(carried.checks.begin(), carried.checks.end(),
                                     [](const Finding& f) { return f.check == "phase_margin"; });
    ASSERT_NE(margin, carried.checks.end());
    EXPECT_EQ(margin->severity, Severity::Serious);
    EXPECT_EQ(margin->limit, 120);
  }
}

// The report carries the loss model's efficiency of the design, worked out
// with the parts database the caller gives, else with the data path's, and
// the terms' names.
TEST(ReportContent, CarriesTheEfficiencyOfTheDesign) {
  const PartData shipped = shipped_parts();
  const std::optional<PartData> data_path = find_part_data(DataPath());
  for (const DesignCase& wanted : every_topology()) {
    SCOPED_TRACE(wanted.name);
    Designed d(wanted);
    ASSERT_TRUE(d.design);
    ReportOptions o;
    o.tolerance_analysis = false;
    o.thermal_checked = true;
    const Design value = design_value(*d.design, true, {});
    const ReportData own = build_report_data(*d.design, {}, o);
    expect_same_efficiency(own.efficiency,
                           efficiency_of(value, *d.design, data_path ? &*data_path : nullptr));
    o.parts = &shipped;
    const ReportData r = build_report_data(*d.design, {}, o);
    ASSERT_TRUE(r.efficiency.modelled) << r.efficiency.why;
    EXPECT_EQ(r.efficiency.curves.size(), 3u);
    expect_same_efficiency(r.efficiency, efficiency_of(value, *d.design, &shipped));
    ASSERT_EQ(r.loss_names.size(), static_cast<std::size_t>(kLossKinds));
    for (int k = 0; k < kLossKinds; ++k)
      EXPECT_EQ(r.loss_names[static_cast<std::size_t>(k)], loss_name(static_cast<LossKind>(k)));
  }
  // The rectifier of the adjustable buck is in the shipped database: its
  // drop is the datasheet's from it, the family's from a database without
  // it.
  Designed d(design_named("buck 3.3 V adjustable"));
  ASSERT_TRUE(d.design);
  ReportOptions o;
  o.tolerance_analysis = false;
  const Design value = design_value(*d.design, false, {});
  const PartData empty;
  std::vector<std::string> sources;
  for (const PartData* parts : {&shipped, &empty}) {
    o.parts = parts;
    const ReportData r = build_report_data(*d.design, {}, o);
    expect_same_efficiency(r.efficiency, efficiency_of(value, *d.design, parts));
    ASSERT_FALSE(r.efficiency.curves.empty());
    sources.push_back(
        r.efficiency.curves.front().points.back().term(LossKind::RectifierConduction).source);
  }
  EXPECT_NE(sources[0], sources[1]);
}

// Without a thermal check nothing thermal is stated; without a stability
// check no loop is drawn.
TEST(ReportContent, ChecksNotMadeStateNothing) {
  DesignCase wanted = design_named("buck 5 V");
  wanted.thermal = false;
  Designed d(wanted);
  ASSERT_TRUE(d.design);
  d.design->misc->remove_named("Crossover Freq");
  d.design->misc->remove_named("Phase margin");
  ReportOptions o;
  o.tolerance.samples = 100;
  const ReportData r = build_report_data(*d.design, {}, o);
  EXPECT_TRUE(r.thermal.empty());
  EXPECT_FALSE(r.loop_checked);
  EXPECT_FALSE(r.has_crossover);
  EXPECT_TRUE(r.bode.empty());
  EXPECT_FALSE(r.tolerance.run);
  EXPECT_EQ(r.loop_text, "The stability check was not made.");
  // The losses do not need the thermal check: the junction is taken at Tamax.
  ASSERT_EQ(r.losses.size(), 2u);
  EXPECT_EQ(r.losses[0].junction_c, d.design->tamax);
}

// The report writes its units with their signs and one spelling each (µ,
// Ω, °, °C), never the screen's "u", "Ohm", "Ohms", "Deg" or a bare "C",
// in every table and text it takes from the design.
TEST(ReportContent, UnitsWithTheirSigns) {
  for (const DesignCase& wanted : every_topology()) {
    SCOPED_TRACE(wanted.name);
    Designed d(wanted);
    ASSERT_TRUE(d.design);
    ReportOptions o;
    o.thermal_checked = true;
    o.tolerance.samples = 200;
    const ReportData r = build_report_data(*d.design, {}, o);
    std::string all = r.loop_text + "\n";
    for (const av::report::Table* t : {&r.inputs, &r.limits, &r.parts, &r.tolerance.tolerances})
      for (const auto& row : t->rows)
        for (const std::string& cell : row) all += cell + "\n";
    for (const std::string& line : r.thermal) all += line + "\n";
    // The screen's spellings after a value, each cell ending its line.
    for (const char* screen : {" uF", " uH", " uV", "Ohm", "Deg", " C\n", " C ", " C/W"})
      EXPECT_FALSE(contains(all, screen)) << "\"" << screen << "\" in\n" << all;
    for (const char* sign : {"\u00b5F", "\u00b5H", "\u03a9", "\u00b0C", "\u00b0C/W", "\u00b0"})
      EXPECT_TRUE(contains(all, sign)) << sign;
  }
}

// The Bode curves: the loop at full load at Vinmin and at Vinmax through
// loop_at, each crossing 0 dB at its review corner's crossover, one of them
// the stability check's (its crossover and margin).
TEST(ReportContent, BodeCurvesAtBothEndsOfTheInput) {
  for (const DesignCase& wanted : every_topology()) {
    SCOPED_TRACE(wanted.name);
    Designed d(wanted);
    ASSERT_TRUE(d.design);
    ReportOptions o;
    o.tolerance_analysis = false;
    const ReportData r = build_report_data(*d.design, {}, o);
    ASSERT_EQ(r.bode_curves.size(), 2u);
    EXPECT_EQ(r.bode_curves[0].vin, d.design->vinmin);
    EXPECT_EQ(r.bode_curves[1].vin, d.design->vinmax);
    int checked = 0;
    for (const av::report::BodeCurve& c : r.bode_curves) {
      ASSERT_TRUE(c.corner.found);
      EXPECT_EQ(c.corner.load, 1);
      // The magnitude through 0 dB at the corner's crossover, between the
      // points on either side.
      const auto above = std::find_if(c.points.begin(), c.points.end(), [&](const BodePoint& p) {
        return p.hz >= c.corner.crossover_hz;
      });
      ASSERT_NE(above, c.points.end());
      ASSERT_NE(above, c.points.begin());
      EXPECT_GE((above - 1)->magnitude_db, -0.05);
      EXPECT_LE(above->magnitude_db, 0.05);
      if (c.checked) {
        ++checked;
        EXPECT_NEAR(c.corner.crossover_hz, r.crossover_hz, 0.005 * r.crossover_hz);
        EXPECT_NEAR(c.corner.phase_margin_deg, r.phase_margin_deg, 0.1);
      }
    }
    EXPECT_EQ(checked, 1);
  }
}

// The buck's margins over the parts' tolerances fall into two groups when
// Cout's ESR follows the ambient (steeply below 20 C, slowly above): the
// analysis finds the ambient as what splits them, the cold samples above
// the split. With the ESR kept at its catalogue value the groups are gone.
TEST(ReportContent, TwoGroupsOfMarginsFollowTheAmbient) {
  DesignCase wanted = design_named("buck 5 V");
  wanted.thermal = false;
  Designed d(wanted);
  ASSERT_TRUE(d.design);
  av::report::ToleranceOptions o;
  const ToleranceAnalysis t = av::report::tolerance_analysis(*d.design, o);
  ASSERT_TRUE(t.run);
  EXPECT_TRUE(t.bimodal);
  EXPECT_TRUE(t.split_by_ambient) << t.split_quantity;
  EXPECT_TRUE(t.esr_bend_in_range);
  EXPECT_LT(t.lower_peak_deg, t.split_deg);
  EXPECT_LT(t.split_deg, t.upper_peak_deg);
  EXPECT_GT(std::stod(t.split_lower), std::stod(t.split_upper)) << "warm below, cold above";
  o.esr_cold_ratio = o.esr_hot_ratio = 1;
  const ToleranceAnalysis flat = av::report::tolerance_analysis(*d.design, o);
  EXPECT_FALSE(flat.bimodal) << flat.split_deg;
  EXPECT_FALSE(flat.esr_bend_in_range);
}

// An unstable loop is still drawn, with the check's word for it.
TEST(ReportContent, UnstableLoopDrawnWithTheChecksWord) {
  Designed d(design_named("buck 5 V"));
  ASSERT_TRUE(d.design);
  d.design->misc->remove_named("Crossover Freq");
  d.design->misc->remove_named("Phase margin");
  ReportOptions o;
  o.tolerance_analysis = false;
  const ReportData r = build_report_data(*d.design, {"Warning!  This circuit is unstable!"}, o);
  EXPECT_TRUE(r.loop_checked);
  EXPECT_FALSE(r.has_crossover);
  EXPECT_EQ(r.loop_text, "Warning!  This circuit is unstable!");
  EXPECT_FALSE(r.bode.empty());
  EXPECT_FALSE(r.tolerance.run);
}

}  // namespace av::test::report
