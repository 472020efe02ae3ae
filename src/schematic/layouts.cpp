#include "schematic/layouts.h"

#include <array>

#include "base/numbers.h"
#include "schematic/symbols.h"

namespace av {

namespace {

// One pin's number in each package (K, T, N, M). A null text marks a package
// that does not exist for this chip; an empty one a package without numbers
// (the TO-3 can has none drawn).
struct PinNumber {
  const char* text;
  int x, y;
};
struct PinRow {
  bool centred;
  std::array<PinNumber, 4> by_package;
};

constexpr PinNumber kNone{"", 0, 0};
constexpr PinNumber kIllegal{nullptr, 0, 0};

void pin_number(Surface& s, const Notice& notice, int package, const PinRow& row) {
  const PinNumber* p = package >= 0 && package <= 3 ? &row.by_package[package] : &kIllegal;
  if (p->text == nullptr) {
    notice("Illegal package type in draw_base_BF");
    return;
  }
  if (*p->text == '\0') return;
  if (row.centred)
    label_centred(s, p->x, p->y, p->text);
  else
    label1(s, p->x, p->y, p->text);
}

// Pins of the boost/flyback regulator.
constexpr PinRow kBfVin{false, {kNone, {"5", 170, 226}, {"8", 170, 226}, {"8", 170, 226}}};
constexpr PinRow kBfSwitch{false, {kNone, {"4", 280, 226}, {"6", 280, 226}, {"5-7", 260, 226}}};
constexpr PinRow kBfComp{false, {kNone, {"1", 164, 272}, {"3", 164, 272}, {"2", 164, 272}}};
constexpr PinRow kBfGround{true,
                           {kNone, {"3", 232, 324}, {"5,11-14", 232, 324}, {"1,4,12", 232, 324}}};
constexpr PinRow kBfFeedback{true, {kNone, {"2", 288, 308}, {"4", 288, 308}, {"3", 288, 308}}};

// The pins of a buck regulator.
struct BuckPins {
  PinRow vin, output, feedback, ground, on_off;
};

// The small buck regulator, which comes in N and M packages only.
constexpr BuckPins k6605Pins{
    {false, {kIllegal, kIllegal, {"5", 176, 226}, {"10", 170, 226}}},
    {false, {kIllegal, kIllegal, {"7", 280, 226}, {"12", 274, 226}}},
    {true, {kIllegal, kIllegal, {"1", 288, 284}, {"3", 288, 284}}},
    {false, {kIllegal, kIllegal, {"2,4", 170, 320}, {"4,6", 170, 320}}},
    {true, {kIllegal, kIllegal, {"3", 280, 324}, {"5", 280, 324}}},
};

// The other buck regulators.
constexpr BuckPins kBuckPins{
    {false, {kNone, {"1", 176, 226}, {"16", 170, 226}, {"14,15", 164, 226}}},
    {false, {kNone, {"2", 280, 226}, {"3", 280, 226}, {"17,18", 254, 226}}},
    {true, {kNone, {"4", 288, 284}, {"7", 288, 284}, {"7", 288, 284}}},
    {false, {kNone, {"3", 176, 320}, {"5,11-14", 164, 320}, {"1,8,12", 164, 320}}},
    {true, {kNone, {"5", 280, 324}, {"9", 280, 324}, {"10", 280, 324}}},
};

std::string volts(double v) { return format_eng(v) + "V"; }
std::string amps(double a) { return format_eng(a) + "A"; }

void input_label(Surface& s, int x, int y, double vinmin, double vinmax) {
  label3(s, x, y, "Vin", ">" + format_eng(vinmin), "<" + format_eng(vinmax));
}

// An output rail at height y from x = from to its terminal at x = 550, with
// the output capacitor (plus sign at its upper plate when plus_up) at
// x = 504 down to ground.
void output_rail(Surface& s, int from, int y, const char* vout_name, double vout, double ilmax,
                 const char* cout_name, double cout, bool plus_up) {
  s.draw_line(from, y, 550, y);
  s.junction(550, y);
  label3(s, 562, y, vout_name, volts(vout), amps(ilmax));
  capacitor(s, 504, y, 504, y + 72, plus_up, true);
  label2(s, 520, y + 36, cout_name, format_eng(cout));
  s.junction(504, y);
  ground(s, 504, y + 72);
}

// The feedback divider of the buck and buck-boost: from the rail at
// (472, 216) through the upper resistor to the Feedback tap at (472, 280),
// then through the lower one to ground.
void feedback_divider(Surface& s, const char* upper_name, double upper, const char* lower_name,
                      double lower) {
  s.draw_line(360, 280, 472, 280);
  s.junction(472, 280);
  resistor(s, 472, 216, 472, 280);
  label2(s, 480, 248, upper_name, format_eng(upper));
  resistor(s, 472, 280, 472, 344);
  label2(s, 480, 312, lower_name, format_eng(lower));
  s.draw_line(472, 344, 472, 360);
  ground(s, 472, 360);
}

}  // namespace

std::string chip_suffix(const std::string& chip_name) {
  return chip_name.size() <= 3 ? chip_name : chip_name.substr(chip_name.size() - 3);
}

void draw_base_BF(Surface& s, const Notice& notice, double rc, double cc, double r1, double r2,
                  const std::string& chip_name, int package) {
  s.prompt("Press any key to continue.");
  s.draw_line(176, 192, 176, 214);
  label_centred(s, 160, 210, "Vin");
  pin_number(s, notice, package, kBfVin);
  ground(s, 80, 248);
  s.draw_line(280, 192, 280, 214);
  label_centred(s, 252, 210, "Switch");
  pin_number(s, notice, package, kBfSwitch);
  s.draw_rect(160, 328, 296, 214);
  label1(s, 184, 268, chip_name);
  label1(s, 216, 284, "U1");
  s.draw_line(80, 272, 160, 272);
  label_centred(s, 140, 268, "Comp");
  pin_number(s, notice, package, kBfComp);
  capacitor(s, 80, 272, 80, 312, true, false);
  label2(s, 16, 292, "Cc", format_eng(cc));
  resistor(s, 80, 312, 80, 368);
  label2(s, 16, 340, "Rc", format_eng(rc));
  ground(s, 80, 368);
  s.draw_line(232, 328, 232, 352);
  label1(s, 236, 340, "Ground");
  pin_number(s, notice, package, kBfGround);
  ground(s, 232, 352);
  if (chip_suffix(chip_name) == "ADJ") {
    s.draw_line(416, 192, 416, 248);
    resistor(s, 416, 248, 416, 304);
    label2(s, 424, 276, "R1", format_eng(r1));
    resistor(s, 416, 296, 416, 368);
    label2(s, 424, 332, "R2", format_eng(r2));
    ground(s, 416, 368);
    s.junction(416, 304);
  } else {
    s.draw_line(416, 192, 416, 304);
  }
  s.draw_line(296, 304, 416, 304);
  label_centred(s, 332, 300, "Feedback");
  pin_number(s, notice, package, kBfFeedback);
}

void draw_base_buck(Surface& s, const Notice& notice, double vinmin, double vinmax, double cin,
                    double cout, double vout, double ilmax, const std::string& chip_name,
                    int package) {
  const BuckPins& pins = chip_name.rfind("VR6605", 0) == 0 ? k6605Pins : kBuckPins;
  s.prompt("Press any key to continue.");
  s.junction(56, 192);
  input_label(s, 0, 176, vinmin, vinmax);
  s.draw_line(56, 192, 176, 192);
  s.draw_line(176, 192, 176, 214);
  label1(s, 180, 206, "Vin");
  pin_number(s, notice, package, pins.vin);
  capacitor(s, 80, 192, 80, 248, true, true);
  label2(s, 16, 228, "Cin", format_eng(cin));
  ground(s, 80, 248);
  s.junction(80, 192);
  s.draw_line(280, 136, 280, 214);
  label1(s, 284, 206, "Output");
  pin_number(s, notice, package, pins.output);
  s.draw_line(280, 136, 360, 136);
  s.junction(360, 136);
  ground(s, 360, 232);
  output_rail(s, 472, 136, "Vout", vout, ilmax, "Cout", cout, vout > 0);
  s.draw_rect(160, 328, 296, 214);
  label1(s, 184, 268, chip_name);
  label1(s, 216, 284, "U1");
  s.draw_line(296, 280, 360, 280);
  label1(s, 300, 272, "Feedback");
  pin_number(s, notice, package, pins.feedback);
  s.draw_line(176, 328, 176, 360);
  label1(s, 180, 344, "Ground");
  pin_number(s, notice, package, pins.ground);
  s.draw_line(280, 328, 280, 360);
  s.draw_line(284, 333, 300, 333);  // the bar over "ON": active low
  label1(s, 284, 344, "ON/OFF");
  pin_number(s, notice, package, pins.on_off);
}

void draw_boost_schematic(Surface& s, const Notice& notice, const SchematicRequest& r) {
  draw_base_BF(s, notice, r.rc, r.cc, r.r1, r.r2, r.chip_name, r.package);
  s.junction(80, 192);
  s.junction(56, 192);
  input_label(s, 0, 176, r.vinmin, r.vinmax);
  s.draw_line(56, 192, 176, 192);
  s.junction(176, 192);
  capacitor(s, 80, 192, 80, 248, true, true);
  label2(s, 16, 228, "Cin", format_eng(r.cin));
  // The output stage: L from the input to the switch node, D to the output.
  inductor(s, 176, 192, 280, 192);
  label_centred2(s, 228, 184, "L", format_eng(r.l));
  s.junction(280, 192);
  diode(s, 280, 192, 416, 192, true, !r.fast_diode[0]);
  label_centred(s, 348, 180, "D");
  s.junction(416, 192);
  output_rail(s, 416, 192, "Vout", r.vout[0], r.ilmax[0], "Cout", r.cout[0], true);
}

void draw_flyback_schematic(Surface& s, const Notice& notice, const SchematicRequest& r) {
  draw_base_BF(s, notice, r.rc, r.cc, r.r1, r.r2, r.chip_name, r.package);

  // Primary side, the same for every number of outputs.
  s.draw_line(176, 192, 176, 40);
  s.draw_line(176, 40, 296, 40);
  s.draw_line(56, 40, 176, 40);
  s.junction(176, 40);
  capacitor(s, 80, 72, 80, 128, true, true);
  label2(s, 16, 92, "Cin", format_eng(r.cin));
  ground(s, 80, 128);
  s.draw_line(80, 40, 80, 72);
  s.junction(80, 40);
  s.junction(56, 40);
  s.junction(176, 192);
  input_label(s, 0, 40, r.vinmin, r.vinmax);
  s.draw_line(80, 192, 176, 192);
  capacitor(s, 80, 192, 80, 248, true, true);
  label2(s, 16, 228, "Cin2", format_eng(r.cin2));
  primary_winding(s, 296, 40, 296, 136, 5);
  label_centred(s, 312, 48, "T1");
  label2(s, 242, 82, "Lp", format_eng(r.lp));
  s.draw_line(296, 136, 280, 136);
  s.draw_line(280, 136, 280, 192);
  diode(s, 328, 40, 416, 40, true, !r.fast_diode[0]);
  label_centred(s, 372, 28, "D1");
  s.junction(416, 40);
  s.draw_line(416, 40, 550, 40);
  s.junction(550, 40);
  s.draw_line(416, 40, 416, 192);
  capacitor(s, 504, 40, 504, 112, true, true);
  s.junction(504, 40);
  ground(s, 504, 112);

  if (r.outputs <= 1) {
    label2(s, 520, 76, "Cout", format_eng(r.cout[0]));
    label3(s, 580, 40, "Vout", volts(r.vout[0]), amps(r.ilmax[0]));
    label2(s, 340, 92, "N1", format_eng(r.n[0]));
    secondary_winding(s, 328, 40, 328, 136, 5, false);
    s.draw_line(328, 136, 344, 136);
    s.draw_line(344, 136, 344, 152);
    ground(s, 344, 152);
    core(s, 312, 68, 312, 108);
  } else {
    // Outputs 1 and 2 share a tapped secondary; a negative output 2 has its
    // dot at the bottom, its diode reversed and its plus sign below.
    const bool positive2 = r.vout[1] > 0;
    label2(s, 520, 76, "Cout1", format_eng(r.cout[0]));
    label3(s, 580, 40, "Vout1", volts(r.vout[0]), amps(r.ilmax[0]));
    label2(s, 340, 68, "N1", format_eng(r.n[0]));
    label2(s, 390, 110, "N2", format_eng(r.n[1]));
    s.draw_line(328, 40, 328, 56);
    secondary_winding(s, 328, 56, 328, 88, 3, false);
    secondary_winding(s, 328, 88, 328, 120, 3, positive2);
    core(s, 312, 60, 312, 116);
    s.draw_line(328, 120, 328, 136);
    diode(s, 328, 136, 416, 136, positive2, !r.fast_diode[1]);
    label_centred(s, 372, 124, "D2");
    output_rail(s, 416, 136, "Vout2", r.vout[1], r.ilmax[1], "Cout2", r.cout[1], positive2);
    s.draw_line(328, 88, 368, 88);
    s.draw_line(368, 88, 368, 96);
    ground(s, 368, 96);

    if (r.outputs >= 3) {
      const bool positive3 = r.vout[2] > 0;
      s.draw_line(344, 88, 344, 152);
      s.junction(344, 88);
      s.draw_line(344, 152, 328, 152);
      secondary_winding(s, 328, 152, 328, 232, 3, positive3);
      core(s, 312, 116, 312, 204);
      diode(s, 328, 232, 416, 232, positive3, !r.fast_diode[2]);
      label_centred(s, 372, 220, "D3");
      label2(s, 340, 178, "N3", format_eng(r.n[2]));
      output_rail(s, 416, 232, "Vout3", r.vout[2], r.ilmax[2], "Cout3", r.cout[2], positive3);
    }
  }

  // The RC-diode clamp from the input rail to the switch node.
  if (r.rs != 0) {
    resistor(s, 176, 98, 240, 98);
    label_centred2(s, 208, 90, "Rs", format_eng(r.rs));
    s.junction(176, 98);
    s.draw_line(240, 98, 240, 154);
    capacitor(s, 176, 154, 240, 154, false, false);
    label_centred2(s, 208, 138, "Cs", format_eng(r.cs));
    s.junction(240, 154);
    diode(s, 240, 154, 280, 154, false, false);
    label_centred(s, 260, 142, "Ds");
    s.junction(280, 154);
    s.junction(176, 154);
  }
}

void draw_buck_schematic(Surface& s, const Notice& notice, const SchematicRequest& r) {
  draw_base_buck(s, notice, r.vinmin, r.vinmax, r.cin, r.cout[0], r.vout[0], r.ilmax[0],
                 r.chip_name, r.package);
  ground(s, 176, 360);
  ground(s, 280, 360);
  diode(s, 360, 136, 360, 232, true, !r.fast_diode[0]);
  label1(s, 380, 184, "D1");
  inductor(s, 360, 136, 472, 136);
  label_centred2(s, 416, 128, "L1", format_eng(r.l));
  s.junction(472, 136);
  s.draw_line(472, 136, 472, 216);
  if (chip_suffix(r.chip_name) == "ADJ") {
    feedback_divider(s, "R1", r.r1, "R2", r.r2);
  } else {
    s.draw_line(360, 280, 472, 280);
    s.draw_line(472, 216, 472, 280);
  }
}

void draw_buckboost_schematic(Surface& s, const Notice& notice, const SchematicRequest& r) {
  draw_base_buck(s, notice, r.vinmin, r.vinmax, r.cin, r.cout[0], r.vout[0], r.ilmax[0],
                 r.chip_name, r.package);
  // The regulator's ground rides on the negative output.
  s.draw_line(176, 360, 440, 360);
  s.junction(280, 360);
  s.draw_line(440, 360, 440, 136);
  s.junction(440, 136);
  inductor(s, 360, 136, 360, 232);
  label2(s, 372, 184, "L1", format_eng(r.l));
  diode(s, 360, 136, 472, 136, false, !r.fast_diode[0]);
  label_centred(s, 416, 124, "D1");
  if (chip_suffix(r.chip_name) == "ADJ") {
    // Here the upper divider resistor is R2 and the lower one R1.
    s.junction(472, 136);
    s.draw_line(472, 136, 472, 216);
    feedback_divider(s, "R2", r.r2, "R1", r.r1);
  } else {
    s.draw_line(360, 280, 360, 312);
    ground(s, 360, 312);
  }
}

void draw_schematic(Surface& s, const Notice& notice, const SchematicRequest& r) {
  switch (r.layout) {
    case SchematicRequest::Layout::Buck:
      draw_buck_schematic(s, notice, r);
      break;
    case SchematicRequest::Layout::BuckBoost:
      draw_buckboost_schematic(s, notice, r);
      break;
    case SchematicRequest::Layout::Boost:
      draw_boost_schematic(s, notice, r);
      break;
    case SchematicRequest::Layout::Flyback:
      draw_flyback_schematic(s, notice, r);
      break;
  }
}

}  // namespace av
