#pragma once
#include <functional>
#include <string>
#include <string_view>

#include "converters/schematic_request.h"
#include "schematic/surface.h"

// The four schematic layouts and their two regulator bases, drawn in the
// 640 x 480 units of the picture and labelled with the component values, the
// chip name and the pin numbers of the package. A value label is the value's
// format_eng text.
namespace av {

// Where a layout reports an impossible package ("Illegal package type in
// draw_base_BF"); the drawing goes on without that pin number.
using Notice = std::function<void(std::string_view)>;

// The last three characters of the chip name ("ADJ", "-12", "-15", "T-5").
std::string chip_suffix(const std::string& chip_name);

// The regulator block of the boost and the flyback: Vin, Switch, Comp with
// its Rc-Cc network, Ground and Feedback, with R1/R2 for an adjustable chip.
void draw_base_BF(Surface& s, const Notice& notice, double rc, double cc, double r1, double r2,
                  const std::string& chip_name, int package);
// The regulator block of the buck and the buck-boost: input, Cin, the Output
// pin to the switch node, the output rail with Cout, Feedback, Ground, ON/OFF.
void draw_base_buck(Surface& s, const Notice& notice, double vinmin, double vinmax, double cin,
                    double cout, double vout, double ilmax, const std::string& chip_name,
                    int package);

void draw_boost_schematic(Surface& s, const Notice& notice, const SchematicRequest& r);
void draw_flyback_schematic(Surface& s, const Notice& notice, const SchematicRequest& r);
void draw_buck_schematic(Surface& s, const Notice& notice, const SchematicRequest& r);
void draw_buckboost_schematic(Surface& s, const Notice& notice, const SchematicRequest& r);

// The layout that `r` names.
void draw_schematic(Surface& s, const Notice& notice, const SchematicRequest& r);

}  // namespace av
