// The thermal check: package choice, the weakest cooling that keeps the
// regulator's junction within its limit, the engineer's actual heat sink or
// copper area, and the junction temperature that results.
#include <cmath>

#include "converters/power_supply.h"

namespace av {

namespace {

// Int(x): the fraction dropped.
double int_part(double x) { return std::trunc(x); }

// A quartic fit k0 + k1 x + k2 x^2 + k3 x^3 + k4 x^4 of the thermal
// conductance (W/C) of a copper fin of width x inches.
struct Quartic {
  double k0, k1, k2, k3, k4;
  double operator()(double x) const { return k0 + x * (k1 + x * (k2 + x * (k3 + x * k4))); }
};

void infeasible_in_package_box(Engineer& engineer, const char* third_line) {
  engineer.text_box({"This design is not feasible in this package.",
                     "If power dissipation and/or Tamax can not be", third_line, "",
                     "Note that power dissipation can be lowered by",
                     "decreasing the output current, increasing the",
                     "minimum input voltage, or decreasing the maximum", "input voltage."});
}

}  // namespace

void power_supply::thermal_dialog() {
  misc->remove_named("Sink to ambient");
  misc->remove_named("Copper area");

  bool ok = false;
  if (package != PackageK) {
    for (;;) {
      get_package();
      ok = calc_min_sink();
      if (ok ||
          !engineer.ask_yes_no(Decision::AnotherPackage, "Do you wish to try another package?"))
        break;
    }
  } else {
    ok = calc_min_sink();
  }

  if (ok) {
    sink_area_entry(sink_ra != -1);
    choose_package();
    power_loss();

    engineer.show_results(ResultBox::Thermal, {"Junction Temp", tj, "C    "},
                          {"Junction to ambient thermal resistance", theta_ja, "C/W  "});

    misc->remove_named("Junction Temp");
    misc->add("Junction Temp", std::make_unique<RealValue>(tj, "C", appfunction::af_pos), "");
  }

  // The chip or package may have changed.
  make_regulator_part();
}

void power_supply::get_package() {
  char answer = 0;
  switch (chip) {
    case VR4410:
    case VR4430:
      package = PackageK;  // the military chips come in TO-3 only
      break;
    case VR6630:
      package = PackageT;
      break;
    case VR6605:
      engineer.text_box(
          {"Please choose a package from the list below.", "",
           "N -- Plastic 8 pin dual in line package",
           "     -40 < Tj < 125 C, thermal res = 120 typical",
           "     using 1 square inch of copper area", "M -- Plastic 14 pin surface mount package ",
           "     -40 < Tj < 125 C, thermal res = 130 typical",
           "     using 1 square inch of copper area", "T -- Plastic 5 in TO-220 package",
           "     -40 < Tj < 125 C, thermal res = 65 typical", "K -- Hermetic 4-pin TO-3 package",
           "     -55 < Tj < 150 C, thermal res = 35 typical", " ",
           "Both M and N packages require a minimum of 1 square", "inch of copper area on the PCB.",
           "", "For high Tamax or lowest thermal resistance,", "choose T or K."});
      answer = engineer.ask_choice(
          Decision::Package, "Will you use an N(N-08), M(SO-14), T(TO-220), or a K(TO-3) package?",
          "NMTK");
      break;
    case VR6610:
    case VR6650:
      engineer.text_box(
          {"Please choose a package type from the list below.", "",
           "N -- Plastic 16 pin power dual in line package", "     with special lead frame",
           "     -40 < Tj < 125 C, thermal res = 90 typical",
           "     using 1 square inch of copper area", "M -- Plastic 24 pin power surface mount",
           "     package with special lead frame",
           "     -40 < Tj < 125 C, thermal res = 100 typical",
           "     using 1 square inch of copper area", "T -- Plastic 5 in TO-220 package",
           "     -40 < Tj < 125 C, thermal res = 65 typical", "K -- Hermetic 4-pin TO-3 package",
           "     -55 < Tj < 150 C, thermal res = 35 typical", "",
           "Both M and N packages require a minimum of 1 square",
           "inch of copper area on the PCB."});
      answer = engineer.ask_choice(
          Decision::Package, "Will you use an N(N-16), M(SO-24), T(TO-220), or a K(TO-3) package?",
          "NMTK");
      break;
    default:
      break;
  }

  // The chip the answer needs: the VR6605 has no TO-220 version (the VR6610
  // has), and the TO-3 parts are the military ones.
  switch (answer) {
    case 0:  // no choice offered
      break;
    case 'N':
      package = PackageN;
      break;
    case 'M':
      package = PackageM;
      break;
    case 'T':
      if (chip == VR6605) chip = VR6610;
      package = PackageT;
      break;
    case 'K':
      chip = chip == VR6650 ? VR4430 : VR4410;
      package = PackageK;
      break;
    default:
      engineer.press_any_key("Illegal package type in power_supply.get_package.");
  }

  if (package == PackageN || package == PackageM)
    copper_weight = engineer.ask_choice(
        Decision::CopperWeight, "Copper trace thickness on PCB? (1=1/2 oz, 2=1 oz, 3=2 oz)", "123");
  show_header();
  show_lists();
}

bool power_supply::calc_min_sink() {
  switch (package) {
    case PackageK:
    case PackageT: {
      const double limit = package == PackageK ? 150 : 125;  // junction limit, C
      sink_ra = -1;
      choose_package();
      power_loss();
      if (tj <= limit) return true;  // no heat sink needed

      // The largest sink-to-ambient resistance that keeps the junction half
      // a degree below its limit.
      double lo = 0.1, hi = 100;  // C/W
      do {
        sink_ra = (lo + hi) / 2;
        choose_package();
        power_loss();
        if (tj <= limit - 0.5)
          lo = sink_ra;
        else
          hi = sink_ra;
      } while (hi - lo >= 0.1);

      if (tj > limit || sink_ra < 0.5) {
        if (package == PackageT) {
          infeasible_in_package_box(engineer, "reduced, then try the K package");
        } else {
          engineer.text_box({"This design is not feasible.  Try lowering",
                             "the power dissipation by decreasing the output",
                             "current, increasing the min input voltage, or",
                             "decreasing the max input voltage."});
        }
        engineer.press_any_key("");
        return false;
      }
      sink_ra = int_part(sink_ra * 10) / 10;
      return true;
    }
    case PackageN:
    case PackageM: {
      copper_area = 9;
      choose_package();
      power_loss();
      if (tj > 125) {
        if (chip != VR6605) {
          infeasible_in_package_box(engineer, "reduced, then try another package");
          return false;
        }
        // The VR6610 in the larger 16-pin N or 24-pin M package spreads its
        // heat better; try it at the same area.
        chip = VR6610;
        choose_package();
        power_loss();
        if (tj > 125) {
          infeasible_in_package_box(engineer, "reduced, then try another package");
          chip = VR6605;
          return false;
        }
        engineer.text_box({package == PackageM ? "Package changed from SO-14 to SO-24 in order"
                                               : "Package changed from N-08 to N-16 in order",
                           "to meet minimum cooling requirements."});
        engineer.press_any_key("");
        show_lists();
      }

      // The smallest copper area (square inches) that keeps the junction
      // at or below 125 C.
      double lo = 1, hi = 9;
      do {
        copper_area = (lo + hi) / 2;
        choose_package();
        power_loss();
        if (tj > 125)
          lo = copper_area;
        else
          hi = copper_area;
      } while (hi - lo >= 0.01);
      copper_area = int_part(copper_area * 10 + 0.5) / 10;
      return true;
    }
    default:
      engineer.press_any_key("Illegal package in calc_min_sink.");
      return false;
  }
}

void power_supply::choose_package() {
  switch (package) {
    case PackageK:
    case PackageT: {
      // Junction to case, then case to ambient: through the heat sink (plus
      // about 1 C/W for the mounting interface) or through free air.
      const bool k = package == PackageK;
      const double theta_jc = k ? 1.5 : 2;
      const double theta_ca = sink_ra > 0 ? sink_ra + 1 : (k ? 33.5 : 53);
      theta_ja = theta_jc + theta_ca;
      return;
    }
    case PackageN:
    case PackageM:
      break;
    default:
      engineer.press_any_key("Illegal package type in power_supply.thermal_check.");
      return;
  }

  // Copper-area model: the pad is taken as a square of side s inches (more
  // than 3 inches of side no longer helps); the package leads and tab spread
  // heat into fins of width x1 and x2 either side of the body.
  const double s = std::fmin(std::sqrt(copper_area), 3);
  const bool small_chip = chip == VR6605;  // 8-pin N / 14-pin M
  const bool m = package == PackageM;
  const double a = m ? 0.35 : 0.25;
  const double b = small_chip ? (m ? 0.35 : 0.387) : (m ? 0.65 : 0.85);
  const double x1 = (s - a) / 2;
  const double x2 = (s - b) / 2;

  Quartic pa{}, pb{};
  switch (copper_weight) {
    case '1':  // 1/2 oz
      pa = {-0.000174, 0.0117, -0.0041921, 0.0002246, 0};
      pb = {-0.000001973, -0.00176, 0.04923, -0.0476, 0.0136};
      break;
    case '2':  // 1 oz
      pa = {-0.0000769, 0.01074, -0.0017, -0.000485, 0};
      pb = {0.000353, -0.005294, 0.05636, -0.04367, 0.010336};
      break;
    case '3':  // 2 oz
      pa = {-0.00002134, 0.0102, -0.000449, -0.000621, 0};
      pb = {0.000339, -0.0045, 0.04963, -0.02676, 0.003914};
      break;
    default:
      engineer.press_any_key("Illegal Cu thick in choose_package.");
      return;
  }
  const double r1 = 1 / pa(x1);
  const double r2 = 1 / pa(x2);
  const double r3 = 1 / pb(x1);

  // Thermal resistances of the package (C/W): the fins' divisors, the paths
  // through the board (Rb) and the air (Ra), junction to leads (Rjl) and
  // from the top of the package (Rtop).
  struct Constants {
    double r1_divisor, r2_divisor, rb, ra, rjl, rtop;
  };
  const Constants c = small_chip ? (m ? Constants{0.35, 0.6, 1666.666667, 442, 59, 300}
                                      : Constants{0.224, 0.5, 1808.78553, 333, 50, 300})
                                 : (m ? Constants{1, 0.6, 897.435897, 443, 20, 440}
                                      : Constants{1.3, 0.5, 823.529412, 333, 12, 350});

  const double rpar =
      1 / (1 / c.ra + 1 / c.rb + 1 / r3 + 1 / (r2 / c.r2_divisor) + 1 / (r1 / c.r1_divisor));
  theta_ja = 1 / (1 / c.rtop + 1 / (c.rjl + rpar));
}

void power_supply::sink_area_entry(bool sink_needed) {
  if (package == PackageK || package == PackageT) {
    if (!sink_needed) {
      engineer.text_box({"A heatsink is not required for this design.", "",
                         "Junction temperature = " + fixed(tj, 3, 1) + ".", "",
                         "If you want to lower this temperature, answer",
                         "Y and specify a heatsink."});
      if (engineer.ask_yes_no(Decision::HeatSinkUsed, "Will a heatsink be used?")) {
        for (;;) {
          sink_ra = engineer.read_number(Decision::HeatSinkResistance,
                                         "Thermal resistance of heat sink (in C/W)? ");
          if (sink_ra > 0) break;
          engineer.press_any_key("Only positive values are acceptable.");
        }
        misc->add("Sink to ambient",
                  std::make_unique<RealValue>(sink_ra, "C/W", appfunction::af_pos), "");
      }
    } else {
      const double needed = sink_ra;  // the largest sink resistance that will do, C/W
      engineer.text_box({"Please enter a value for the thermal",
                         "resistance of a heat sink in C/W.  A",
                         "heat sink of less than " + fixed(needed, 3, 1) + " C/W", "is required."});
      double value = 0;
      for (;;) {
        value = engineer.read_number(Decision::HeatSinkResistance,
                                     "Thermal resistance of heat sink (in C/W)? ");
        if (value <= 0)
          engineer.press_any_key("Only positive values are acceptable.");
        else if (value > 1.001 * needed)
          engineer.press_any_key("A value less than " + fixed(needed, 3, 1) + " must be entered.");
        else
          break;
      }
      sink_ra = value;
      misc->add("Sink to ambient", std::make_unique<RealValue>(sink_ra, "C/W", appfunction::af_pos),
                "");
    }
  } else {
    const double needed = copper_area;  // the smallest area that will do, square inches
    engineer.text_box({"Please enter a value for the area", "of a copper in square inches.  An",
                       "area of more than " + fixed(needed, 2, 1) + " square",
                       "inches is required."});
    double value = 0;
    for (;;) {
      value =
          engineer.read_number(Decision::CopperArea, "What is the copper area in square inches? ");
      if (value >= needed) break;
      engineer.press_any_key("The copper area must be greater than " + fixed(needed, 2, 1) +
                             " sq in.");
    }
    copper_area = value;
    misc->add("Copper area",
              std::make_unique<RealValue>(value, "square inches", appfunction::af_pos), "");
  }
  show_lists();
}

}  // namespace av
