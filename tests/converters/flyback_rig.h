#pragma once
// A flyback converter answered from a table, with the shipped catalogues or
// others, and the inputs of its designs.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "converters/boost_rig.h"
#include "converters/flyback/flyback.h"

namespace av::test::flyback_tests {

using boost_tests::expect_row_form;
using boost_tests::identities;
using boost_tests::names;
using boost_tests::row;
using boost_tests::RowForm;
using boost_tests::shipped_catalogues;

struct Output {
  double vout = 5, ilmax = 1, ilmin = 0;
  bool fast = false;
  double vripple = 0;  // left open: 1 % of |Vout|
};

// The one-output example: 5 V at 1 A from 10 to 20 V, Schottky.
struct FlybackInputs {
  double vinmin = 10, vinmax = 20, tamax = 50, tamin = 0;
  std::vector<Output> outputs = {Output{}};
};

// 12 V at 0.3 A and -5 V at 0.1 A (fast diode) from 18 to 36 V: the clamp
// from the switch voltage, the -12 chip.
inline FlybackInputs two_outputs() {
  return {18, 36, 50, 0, {{12, 0.3, 0.03, false, 0}, {-5, 0.1, 0.01, true, 0}}};
}

// 5 V at 0.5 A, 12 V and -12 V at 0.1 A from 10 to 20 V.
inline FlybackInputs three_outputs() {
  return {10,
          20,
          50,
          0,
          {{5, 0.5, 0.05, false, 0}, {12, 0.1, 0.01, false, 0}, {-12, 0.1, 0.01, false, 0}}};
}

// The symmetric pair +15/-15 V at 0.2 A from 10 to 20 V.
inline FlybackInputs symmetric_pair() {
  return {10, 20, 50, 0, {{15, 0.2, 0.02, false, 0}, {-15, 0.2, 0.02, false, 0}}};
}

// The automatic continuous design with the default leakage.
inline const std::vector<std::string> kContinuous = {"Y", "C", "0"};

struct FlybackRig {
  explicit FlybackRig(int outputs = 1, DataPath data = shipped_catalogues())
      : catalogue(std::move(data), engineer), f(outputs, engineer, catalogue) {}
  explicit FlybackRig(const FlybackInputs& in, DataPath data = shipped_catalogues())
      : FlybackRig(static_cast<int>(in.outputs.size()), std::move(data)) {}

  TableEngineer engineer;
  Catalogue catalogue;
  FlybackConverter f;

  // The values in the input column, then edit_inputs (the table edits
  // nothing).
  void enter(const FlybackInputs& in) {
    set_real(*f.inputs, "Vinmin", in.vinmin);
    set_real(*f.inputs, "Vinmax", in.vinmax);
    set_real(*f.inputs, "Tamax", in.tamax);
    set_real(*f.inputs, "Tamin", in.tamin);
    for (std::size_t i = 0; i < in.outputs.size(); ++i) {
      const std::string k = std::to_string(i + 1);
      const Output& o = in.outputs[i];
      set_real(*f.inputs, "Vout" + k, o.vout);
      set_real(*f.inputs, "Ilmax" + k, o.ilmax);
      set_real(*f.inputs, "Ilmin" + k, o.ilmin);
      set_real(*f.inputs, "Vripple" + k, o.vripple);
      f.inputs->find("Diode" + k)->boolean()->current = o.fast ? 'F' : 'S';
    }
    f.edit_inputs();
  }

  // Inputs accepted, then the transformer designed with `answers`: the
  // result of design_magnetics.
  bool magnetics(const FlybackInputs& in, const std::vector<std::string>& answers) {
    enter(in);
    EXPECT_TRUE(f.check_inputs()) << ::testing::PrintToString(engineer.notices());
    for (const std::string& a : answers) engineer.answers.push_back(a);
    return f.design_magnetics();
  }

  // Through the transformer, the operating-mode notes (kept: their record
  // is cleared; they have tests of their own) and the limit values.
  void limits(const FlybackInputs& in, const std::vector<std::string>& answers = kContinuous) {
    ASSERT_TRUE(magnetics(in, answers)) << ::testing::PrintToString(engineer.notices());
    ASSERT_TRUE(f.check_switch());
    engineer.standing_answers["Modify the input parameters?"] = "N";
    ASSERT_TRUE(f.check_operation());
    engineer.standing_answers.clear();
    engineer.clear_record();
    f.choose_comp();
  }

  // ... and the parts picked.
  void parts(const FlybackInputs& in, const std::vector<std::string>& answers = kContinuous) {
    ASSERT_NO_FATAL_FAILURE(limits(in, answers));
    f.select_components();
  }

  // The notices shown since the last call; the record is cleared.
  std::vector<std::string> notices() {
    std::vector<std::string> out = engineer.notices();
    engineer.clear_record();
    return out;
  }

  // The questions asked since the record was last cleared, in order.
  std::vector<std::string> questions() const {
    std::vector<std::string> out;
    for (const auto& e : engineer.events) {
      using Kind = TableEngineer::Event::Kind;
      if (e.kind == Kind::YesNo || e.kind == Kind::Choice || e.kind == Kind::Number)
        out.push_back(e.text);
    }
    return out;
  }
};

}  // namespace av::test::flyback_tests
