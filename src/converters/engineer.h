#pragma once
// How a design talks to the engineer. The converters, the stability search
// and the thermal check ask their questions and show their notices only
// through this interface; the console implements it for the interactive
// program and a table of answers implements it for tests and batch runs.
#include <string>
#include <string_view>
#include <vector>

#include "base/colour_pair.h"
#include "base/notices.h"
#include "params/param_list.h"

namespace av {

// Where the three parameter columns stand: the screen height they are laid
// out for and the colours of each column.
struct ColumnLayout {
  int rows = 25;
  ColourPair inputs{}, limits{}, components{};
};

// One line of a result box: a label, the value in engineering notation, then
// the unit text as it stands after the value.
struct ResultLine {
  const char* label;
  double value;
  const char* unit;
};

// The two result boxes a design shows at the foot of the screen.
enum class ResultBox { Stability, Thermal };

// Every point of a design at which the engineer decides: each question the
// design asks carries one of these, so that an answer can be given by what
// is decided rather than by the wording of the question.
enum class Decision {
  StandardInductor,    // yes/no: the standard inductor (buck, boost, buck-boost)
  InductanceOrRipple,  // L or I: give the inductance or the ripple current
  Inductance,          // number, H
  RippleCurrent,       // number, A peak to peak
  ModifyInputs,        // yes/no: back to the inputs after an operating-mode note
  CustomTransformer,   // yes/no: design a transformer although a standard one fits
  AutoTransformer,     // yes/no: the program works out Lp and the turns ratios
  TransformerMode,     // C or D: continuous or discontinuous transformer
  LeakagePercent,      // plain number, % of Lp (0: the default)
  PrimaryInductance,   // number, H: the engineer's own Lp
  TurnsRatio,          // number: the engineer's own N1
  LeakageInductance,   // number, H (0: the default)
  Package,             // N, M, T or K
  CopperWeight,        // 1, 2 or 3
  AnotherPackage,      // yes/no: try another package after an infeasible one
  HeatSinkUsed,        // yes/no: a heat sink on a T or K package
  HeatSinkResistance,  // number, C/W
  CopperArea,          // number, square inches
};

class Engineer : public Notices {
 public:
  // The message line: a prompt or a notice that waits for nothing.
  virtual void show_message(std::string_view text) = 0;
  // A question that takes Y or N (" (Y/N)" is added).
  virtual bool ask_yes_no(Decision decision, std::string_view prompt) = 0;
  // A question that takes one of `letters` (shown in parentheses after it).
  virtual char ask_choice(Decision decision, std::string_view prompt, std::string_view letters) = 0;
  // A typed number with an optional engineering prefix.
  virtual double read_number(Decision decision, std::string_view prompt) = 0;
  // A typed number without a prefix: digits, one point and a leading minus
  // only (a percentage, say).
  virtual double read_plain_number(Decision decision, std::string_view prompt) = 0;
  // A framed box of at most 23 lines; it stays until the screen is redrawn.
  virtual void text_box(const std::vector<std::string>& lines) = 0;
  // The engineer edits the list in its column (a component list also its
  // parts' properties); true when a new value was accepted.
  virtual bool edit_list(ParamList& list) = 0;
  // Draws the list in its column afresh.
  virtual void show_list(const ParamList& list) = 0;
  // The three-column frame with its heading and the design's name.
  virtual void show_header(std::string_view topology_name) = 0;
  // A result box; it stays until the next repaint.
  virtual void show_results(ResultBox box, const ResultLine& top, const ResultLine& bottom) = 0;
  // Asked while a part list is written: true when the engineer wants it
  // stopped (ESC on the console).
  virtual bool cancel_requested() = 0;
  // Whether the high-voltage versions of the regulators are offered.
  virtual bool high_voltage_enabled() const = 0;
  // After a step of the design refused it: true when the design goes back
  // to its inputs for the engineer to correct them (the dialogue), false
  // when it ends there, refused.
  virtual bool back_to_inputs() { return true; }
  virtual ColumnLayout column_layout() const = 0;
};

}  // namespace av
