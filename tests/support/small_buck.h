#pragma once
// A small buck design set by hand, its design file written out line by line
// from the file's layout, and damaged variants of that file: shared by the
// tests of the design-file core and of the save and recall dialogues.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "converters/buck/buck.h"
#include "files/design_file.h"

namespace av::test {

// The lines, each ended by CR LF.
inline std::string crlf_text(const std::vector<std::string>& lines) {
  std::string s;
  for (const auto& l : lines) s += l + "\r\n";
  return s;
}

// A buck whose lists and fields are set by hand, small enough to write its
// file out line by line.
inline void make_small_buck(buck& b) {
  set_real(*b.inputs, "Vinmin", 10);
  set_real(*b.inputs, "Vinmax", 20);
  set_real(*b.inputs, "Tamax", 50);
  set_real(*b.inputs, "Tamin", 0);
  set_real(*b.inputs, "Vout", 5);
  set_real(*b.inputs, "Ilmax", 1);
  b.limits->add("L", std::make_unique<RealValue>(2.4e-4, "H", appfunction::af_pos),
                "Minimum inductor value");
  set_relation(*b.limits, "L", '>');
  auto cout = std::make_unique<ComponentParam>(
      "Cout", std::make_unique<RealValue>(3.3e-4, "F", appfunction::af_pos),
      "Output capacitor value");
  add_value_property(*cout, "ESR", std::make_unique<RealValue>(0.1, "Ohm", appfunction::af_pos),
                     "ESR of this capacitor");
  add_text_property(*cout, "EEU-FR1E331", "Panasonic");
  add_text_property(*cout, "X", "");
  b.components->append_component(std::move(cout));
  b.misc->add("Mode", std::make_unique<BooleanValue>("CD", "Continuous", "Discontinuous"),
              "Continuous vs. discontinuous mode of operation");
  b.chip = VR6610;
  b.package = PackageT;
  b.suffix = Suffix5;
  b.make_regulator_part();
  b.vinmin = 10;
  b.vinmax = 20;
  b.tamax = 50;
  b.tamin = 0;
  b.vout = 5;
  b.ilmax = 1;
  b.vripple = 0.0125;
  b.ripple = 0.3;
  b.iswpeak = 1.15;
  b.inductance = 2.4e-4;
  b.cout_min = 3.3e-4;
  b.esr_max = 0.2;
  b.esr_min = 0.1;
  b.est_vin = 10;
  b.gain_factor = 51;
  b.est_current = 0.4;
  b.iswlimit = 1.3;
  b.duty = 0.25;
  b.user_inductor = 0;
  b.continuous = 1;
  b.vd = 0.5;
}

// Written by hand from the layout of a design file: keyword, the four list
// blocks, the regulator entry, the chip line, then the buck's own lines.
// clang-format off
inline const std::vector<std::string> kSmallBuck = {
    "BUCK",
    "Vinmin", "Real", " 1.0000000000E+01", "V", "af_pos", "=",
    "Minimum input voltage for this supply",
    "Vinmax", "Real", " 2.0000000000E+01", "V", "af_pos", "=",
    "Maximum input voltage for this supply",
    "Tamax", "Real", " 5.0000000000E+01", "C", "af_true", "=",
    "Maximum ambient temperature for operating environment",
    "Tamin", "Real", " 0.0000000000E+00", "C", "af_true", "=",
    "Minimum ambient temperature for operating environment",
    "Vout", "Real", " 5.0000000000E+00", "V", "af_pos", "=", "Nominal output voltage",
    "Ilmax", "Real", " 1.0000000000E+00", "A", "af_pos", "=", "Maximum load current",
    "Diode", "Boolean", "S", "SF", "Schottky", "Fast", "=",
    "Rectifier diode type: Schottky (type S) or Fast (type F)",
    "",
    "L", "Real", " 2.4000000000E-04", "H", "af_pos", ">", "Minimum inductor value",
    "",
    "Cout", "Real", " 3.3000000000E-04", "F", "af_pos", "=", "Output capacitor value",
    "ESR", "Real", " 1.0000000000E-01", "Ohm", "af_pos", "ESR of this capacitor",
    "",
    "Panasonic", "EEU-FR1E331",
    "none", "X",
    "",
    "",
    "Mode", "Boolean", "C", "CD", "Continuous", "Discontinuous", "=",
    "Continuous vs. discontinuous mode of operation",
    "",
    "U1", "Nil", "=", "Regulated output voltage of the switching regulator",
    "",
    "Veltrona Semiconductor", "VR6610T-5",
    "",
    "VR6610T-5",
    " 1.0000000000E+01", " 2.0000000000E+01", "schottky", " 5.0000000000E+01",
    " 0.0000000000E+00", " 5.0000000000E+00", " 1.0000000000E+00", " 1.2500000000E-02",
    " 3.0000000000E-01", " 1.1500000000E+00", " 2.4000000000E-04", " 0.0000000000E+00",
    " 3.3000000000E-04", " 2.0000000000E-01", " 1.0000000000E-01", " 1.0000000000E+01",
    " 5.1000000000E+01", " 0.0000000000E+00", " 4.0000000000E-01", " 1.3000000000E+00",
    " 2.5000000000E-01", "FALSE", "TRUE", " 5.0000000000E-01",
};
// clang-format on

// A damaged variant of the small buck's file: what reading it gives, and
// the start of the notice the engineer sees when recalling it.
struct BrokenDesign {
  const char* label;
  // Turns the good file's lines into the broken variant.
  std::function<void(std::vector<std::string>&)> spoil;
  RecalledDesign::Outcome outcome;
  const char* message;
};

inline std::function<void(std::vector<std::string>&)> cut_at(std::size_t n) {
  return [n](std::vector<std::string>& l) { l.resize(n); };
}

inline std::vector<BrokenDesign> broken_designs() {
  using Outcome = RecalledDesign::Outcome;
  constexpr const char* damaged = "The design file Bad.SAV is damaged and cannot be recalled:";
  constexpr const char* no_supply = "Input file does not represent a power supply!";
  return {
      {"cut_in_the_inputs", cut_at(5), Outcome::Damaged, damaged},
      {"cut_before_the_components", cut_at(59), Outcome::Damaged, damaged},
      {"cut_in_the_properties", cut_at(70), Outcome::Damaged, damaged},
      {"cut_before_the_chip_line", cut_at(96), Outcome::Damaged, damaged},
      {"cut_in_the_buck_lines", cut_at(110), Outcome::Damaged, damaged},
      {"bad_number", [](auto& l) { l[3] = " ten volts"; }, Outcome::Damaged, damaged},
      {"bad_number_in_the_buck_lines", [](auto& l) { l[l.size() - 1] = "x"; }, Outcome::Damaged,
       damaged},
      {"bad_kind_line", [](auto& l) { l[2] = "Complex"; }, Outcome::Damaged, damaged},
      {"lower_case_keyword", [](auto& l) { l[0] = "buck"; }, Outcome::NotAPowerSupply, no_supply},
      {"empty_file", [](auto& l) { l.clear(); }, Outcome::NotAPowerSupply, no_supply},
      // The flyback keyword without its outputs line: the next line is the
      // first input's name.
      {"flyback_keyword_without_outputs_line", [](auto& l) { l[0] = "FLYBACK"; }, Outcome::Damaged,
       damaged},
  };
}

// The two faults that end the program after their message: a parameter
// name the input column does not have, and a check name that is none of the
// five.
struct FatalDesign {
  const char* label;
  std::size_t line;  // 0-based line of the good file to spoil
  const char* text;
  const char* reason;  // what the engineer is told before the end
};

inline const FatalDesign kFatalDesigns[] = {
    {"unknown_parameter_name", 1, "Vbogus", "Illegal parameter in file: Vbogus"},
    {"unknown_check_name", 5, "af_maybe", "Illegal appfunction name passed to name_to_af:af_maybe"},
};

}  // namespace av::test
