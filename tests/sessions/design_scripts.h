#pragma once
// Whole designs of every topology as key scripts, the ones the end-to-end
// tests run: new designs with component edits, the stability and thermal
// checks, saving, the schematic on the screen, printing, and recalling.
// Each starts at the title screen of a working directory without saved
// designs (no "Create new or recall old design?" question).
#include <string>
#include <vector>

namespace av::test {

struct DesignScript {
  const char* name;
  const char* keys;
  // Program options beyond --keys and --screen-log.
  const char* args;
};

// Buck, 7..20 V to 5 V at 1 A: Cout and its ESR typed, the thermal check in
// TO-220, the part list printed.
inline const char* const kBuckEdited =
    "<Space> <Space> 3\n"
    "7<Enter> 20<Enter> 50<Enter> 0<Enter> 5<Enter> 1<Enter> <End>\n"
    "Y                               # standard inductor\n"
    "Y <Space> 470u<Enter> <End>     # Cout typed\n"
    "N Y N                           # no thermal check; modify, inputs unchanged\n"
    "Y <Space> <Space> 100m<Enter> <End> <End>  # the ESR of Cout\n"
    "Y T N                           # thermal check in TO-220, no heat sink\n"
    "N N N N                         # modify, save, display, print schematic\n"
    "Y N                             # print part list; no other circuit\n";

// Buck, 3.3 V on the adjustable chip, saved as BUCK1; the schematic on the
// screen and printed for an HP laser.
inline const char* const kBuckSaved =
    "<Space> <Space> 3\n"
    "7<Enter> 20<Enter> 50<Enter> 0<Enter> 3.3<Enter> 1<Enter> <End>\n"
    "Y N N N                         # standard inductor; no edits, checks or changes\n"
    "Y BUCK1<Enter> N                # saved, part list not viewed\n"
    "Y <Space> Y L                   # the schematic shown, printed\n"
    "N N                             # no part list, no other circuit\n";

// Boost, 5..9 V to 15 V at 0.4 A with the military chip: a typed
// inductance, all parts typed, the thermal check, saved as BOOST1.
inline const char* const kBoostMilitary =
    "<Space> <Space> 1\n"
    "5<Enter> 9<Enter> 50<Enter> -41<Enter> 15<Enter> 0.4<Enter> 0.1<Enter>\n"
    "<Down> <End>                    # Schottky, Vripple left open\n"
    "<Space> <Space>                 # the military part; the cold ESR box\n"
    "N L 47u<Enter>                  # a typed inductance\n"
    "Y <Space>                       # change component values; the note\n"
    "470u<Enter> 100u<Enter> 1u<Enter> <Down> 2.2k<Enter> <End>\n"
    "Y N                             # thermal check, no heat sink\n"
    "N                               # no modification\n"
    "Y BOOST1<Enter> N               # saved, part list not viewed\n"
    "N N Y N                         # no schematic, no printing; the part list; done\n";

// Buck-boost, 10..15 V to -5 V at 0.5 A: saved as BB1, the schematic and
// the part list printed, then BB1 recalled unchanged in the same session.
inline const char* const kBuckBoost =
    "<Space> <Space> 4\n"
    "10<Enter> 15<Enter> 50<Enter> 0<Enter> -5<Enter> 0.5<Enter> <End>\n"
    "Y N                             # standard inductor; no component edits\n"
    "Y T N                           # thermal check in TO-220, no heat sink\n"
    "N                               # no change\n"
    "Y BB1<Enter> N                  # saved, part list not viewed\n"
    "N Y E                           # no display; the schematic to an Epson printer\n"
    "Y                               # the part list too\n"
    "Y O <Enter> N                   # another circuit: recall BB1 unchanged\n"
    "N N N N\n";

// Flyback, one output: 5 V at 1 A from 10..20 V, the automatic continuous
// design, thermal check, saved as FLY1, the part list printed.
inline const char* const kFlybackOne =
    "<Space> <Space> 2 1\n"
    "10<Enter> 20<Enter> 50<Enter> 0<Enter> 5<Enter> 1<Enter> 0<Enter> <Down> <End>\n"
    "Y C 2<Enter>                    # automatic, continuous, 2 % leakage\n"
    "<Space> <Space> N               # the two notes; the inputs stay\n"
    "N                               # no component changes\n"
    "Y T N                           # thermal check in TO-220, no heat sink\n"
    "N                               # no modification\n"
    "Y FLY1<Enter> N                 # saved, part list not viewed\n"
    "N N Y N                         # no schematic, no printing; the part list; done\n";

// Flyback, two outputs (12 V and -5 V from 18..36 V) with the clamp: Rs
// typed above its limit, the warning, thermal check, saved as FLY2.
inline const char* const kFlybackTwo =
    "<Space> <Space> 2 2\n"
    "18<Enter> 36<Enter> 50<Enter> 0<Enter>\n"
    "12<Enter> 0.3<Enter> 0.03<Enter> <Down> <Down>\n"
    "-5<Enter> 0.1<Enter> 0.01<Enter> F <End>\n"
    "Y C <Enter>                     # automatic, continuous, the default leakage\n"
    "<Space> N                       # the short-circuit note\n"
    "Y <Space>                       # change component values; the note\n"
    "<Down> <Down> <Down> <Down> <Down> <Down> <Down> <Down> <Down> 10k<Enter> <End>\n"
    "<Space>                         # the clamp warning\n"
    "Y T N                           # thermal check in TO-220, no heat sink\n"
    "N                               # no modification\n"
    "Y FLY2<Enter> N                 # saved, part list not viewed\n"
    "N N N N                         # no schematic, no printing, no other circuit\n";

// Flyback, three outputs (5 V, 12 V, -12 V from 10..20 V), saved as FLY3.
inline const char* const kFlybackThree =
    "<Space> <Space> 2 3\n"
    "10<Enter> 20<Enter> 50<Enter> 0<Enter>\n"
    "5<Enter> 0.5<Enter> 0.05<Enter> <Down> <Down>\n"
    "12<Enter> 0.1<Enter> 0.01<Enter> <Down> <Down>\n"
    "-12<Enter> 0.1<Enter> 0.01<Enter> <End>\n"
    "Y C 0<Enter>                    # automatic, continuous, the default leakage\n"
    "<Space> N                       # the short-circuit note\n"
    "N N N                           # no component changes, thermal check, modification\n"
    "Y FLY3<Enter> N                 # saved, part list not viewed\n"
    "N N N N                         # no schematic, no printing, no other circuit\n";

// A directory's one design file recalled unchanged, its schematic drawn.
inline const char* const kRecallOnly =
    "<Space> <Space> O <Enter>       # the one design file\n"
    "N N N N N                       # unchanged; no schematic, printing or other circuit\n";

inline const std::vector<DesignScript>& design_scripts() {
  static const std::vector<DesignScript> scripts = {
      {"BuckEdited", kBuckEdited, "--printer printed.out"},
      {"BuckSaved", kBuckSaved, "--printer printed.out --schematic-out picture.pbm"},
      {"BoostMilitary", kBoostMilitary, "--printer printed.out --schematic-out picture.png"},
      {"BuckBoost", kBuckBoost, "--printer printed.out --schematic-out picture.pbm"},
      {"FlybackOne", kFlybackOne, "--printer printed.out --schematic-out picture.svg"},
      {"FlybackTwo", kFlybackTwo, "--schematic-out picture.pbm"},
      {"FlybackThree", kFlybackThree, "--schematic-out picture.pbm"},
  };
  return scripts;
}

}  // namespace av::test
