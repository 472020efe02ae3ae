#pragma once
// A small design for the part-list tests, and the body its part list must
// have: the converters' tests print it through the table of answers, the
// console's tests through the screen and the printer channel.
#include <memory>
#include <string>
#include <vector>

#include "converters/core_fake_topology.h"

namespace av::test::core {

inline std::string crlf(const std::vector<std::string>& lines) {
  std::string s;
  for (const std::string& l : lines) s += l + "\r\n";
  return s;
}

// Vinmin 10 V, Vinmax 20 V, Tamax 70 C, Tamin 0 C; one output capacitor with
// an ESR and a part number; the regulator VR6610T-ADJ.
inline void small_design(FakeTopology& ps) {
  set_real(*ps.inputs, "Vinmin", 10);
  set_real(*ps.inputs, "Vinmax", 20);
  set_real(*ps.inputs, "Tamax", 70);
  auto cout = std::make_unique<ComponentParam>(
      "Cout", std::make_unique<RealValue>(1e-4, "F", appfunction::af_pos),
      "Output capacitor value");
  add_value_property(*cout, "ESR", std::make_unique<RealValue>(0.1, "Ohm", appfunction::af_pos),
                     "");
  add_text_property(*cout, "Part number", "UPL1C101");
  ps.components->append_component(std::move(cout));
  ps.limits->add("ESRmax", std::make_unique<RealValue>(0.2, "Ohm", appfunction::af_pos), "");
  ps.make_regulator_part();
}

inline const std::vector<std::string> kHead = {std::string(68, '-'), "", "Circuit Parameters",
                                               "------------------"};
inline const std::vector<std::string> kInputs = {
    "              Vinmin :   10.00 V", "              Vinmax :   20.00 V",
    "               Tamax :   70.00 C", "               Tamin :    0.00 C"};
inline const std::vector<std::string> kComponents = {
    "Component List",
    "--------------",
    "Cout :  100.00 uF",
    "                 ESR :    0.10 Ohm",
    "         Part number : UPL1C101",
    "U1 : ",
    "         VR6610T-ADJ : Veltrona Semiconductor",
};

inline std::string expected_body(const std::vector<std::string>& inputs,
                                 const std::vector<std::string>& misc) {
  std::vector<std::string> lines = kHead;
  lines.insert(lines.end(), inputs.begin(), inputs.end());
  lines.insert(lines.end(), {"", "Misc calculated information", "---------------------------"});
  lines.insert(lines.end(), misc.begin(), misc.end());
  lines.push_back("");
  lines.insert(lines.end(), kComponents.begin(), kComponents.end());
  return crlf(lines);
}

}  // namespace av::test::core
