// The body of the part list, common to every topology: the circuit
// parameters, the calculated results and the components with the regulator.
// The limit values are not part of it.
#include <string>

#include "converters/power_supply.h"

namespace av {

void power_supply::print_part_list_body(TextSink& out) const {
  engineer.show_message("Printing part list.  Press ESC to cancel...");
  const std::function<bool()> cancel = [this] { return engineer.cancel_requested(); };
  out.line(std::string(68, '-'));
  out.line();

  // ESC stops the list being printed; the report goes on with the next one.
  out.line("Circuit Parameters");
  out.line("------------------");
  inputs->print_all(out, cancel);
  out.line();

  out.line("Misc calculated information");
  out.line("---------------------------");
  misc->print_all(out, cancel);
  out.line();

  out.line("Component List");
  out.line("--------------");
  components->print_all(out, cancel);
  if (regulator_part)
    regulator_part->print(out);
  else
    new_regulator_part()->print(out);  // components were never selected

  engineer.show_message("");
}

}  // namespace av
