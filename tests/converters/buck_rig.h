#pragma once
// A buck converter on a scripted console, with the shipped catalogues, and
// a record of every press-any-key notice it showed.
#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "catalogue/catalogue.h"
#include "console/console.h"
#include "converters/buck/buck.h"
#include "support/fake_backend.h"

namespace av::test {

// Keeps the message line as it stood at every key read.
class RecordingBackend : public FakeBackend {
 public:
  int read_key(const TextScreen& screen) override {
    message_lines.push_back(screen.row_utf8(1));
    return FakeBackend::read_key(screen);
  }
  std::vector<std::string> message_lines;
};

struct BuckInputs {
  double vinmin = 7, vinmax = 20, vout = 5, ilmax = 1;
  bool fast = false;
  double tamax = 50, tamin = 0;
};

struct BuckRig {
  BuckRig() { con.high_voltage_enabled = false; }

  RecordingBackend backend;
  PrinterChannel printer{""};
  Console con{backend, ColourTable::colour(), printer,
              DataPath({std::string(AV_SOURCE_DIR) + "/data"})};
  Catalogue catalogue{con};
  buck b{con, catalogue};

  // Puts the values into the input column and runs edit_inputs (the editor
  // is left at once with END).
  void enter(const BuckInputs& in) {
    set_real(*b.inputs, "Vinmin", in.vinmin);
    set_real(*b.inputs, "Vinmax", in.vinmax);
    set_real(*b.inputs, "Tamax", in.tamax);
    set_real(*b.inputs, "Tamin", in.tamin);
    set_real(*b.inputs, "Vout", in.vout);
    set_real(*b.inputs, "Ilmax", in.ilmax);
    b.inputs->find("Diode")->boolean()->current = in.fast ? 'F' : 'S';
    backend.press({key::End});
    b.edit_inputs();
  }

  // The notices shown with press_any_key since the last call, without the
  // "  Press any key to continue." tail.
  std::vector<std::string> notices() {
    static constexpr std::string_view tail = "  Press any key to continue.";
    std::vector<std::string> out;
    for (const std::string& line : backend.message_lines) {
      if (line.size() >= tail.size() &&
          line.compare(line.size() - tail.size(), tail.size(), tail) == 0)
        out.push_back(line.substr(0, line.size() - tail.size()));
    }
    backend.message_lines.clear();
    return out;
  }

  // Inputs accepted, standard inductor, switch checked: the result of
  // check_switch. Fails the test when the inputs are refused.
  bool design_standard(const BuckInputs& in) {
    enter(in);
    EXPECT_TRUE(b.check_inputs());
    backend.type("Y");
    EXPECT_TRUE(b.design_magnetics());
    return b.check_switch();
  }
};

inline Param* row(const ParamList& list, std::string_view name) {
  Param* p = list.find(name);
  EXPECT_NE(p, nullptr) << "no row " << name;
  return p;
}

inline std::vector<std::string> names(const ParamList& list) {
  std::vector<std::string> out;
  for (const auto& p : list.items()) out.push_back(p->name);
  return out;
}

}  // namespace av::test
