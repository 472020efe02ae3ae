// Numbers typed at the keyboard: at a number prompt (with and without the
// engineering prefixes) and over the values of a design's columns in the
// list editor, with the part properties behind SPACE. A value the editor
// takes is one its check accepts, and the design goes on from it.
#include <cmath>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "batch/design_run.h"
#include "console/console.h"
#include "console/list_editor.h"
#include "converters/table_engineer.h"
#include "files/design_file.h"
#include "fuzz_support.h"

namespace {

// The design files of one design of each topology (the flyback with one and
// with three outputs), made once.
const std::vector<std::string>& designs() {
  static const std::vector<std::string> files = [] {
    auto request = [](av::Topology t, std::vector<av::batch::OutputRequest> outs) {
      av::batch::DesignRequest r;
      r.topology = t;
      r.vinmin = "10";
      r.vinmax = "20";
      r.tamin = "0";
      r.tamax = "50";
      r.outputs = std::move(outs);
      return r;
    };
    const std::vector<av::batch::DesignRequest> requests = {
        request(av::Topology::Buck, {{"5", "1", "", "", 0}}),
        request(av::Topology::Boost, {{"28", "0.3", "0.1", "", 0}}),
        request(av::Topology::BuckBoost, {{"-5", "0.5", "", "", 0}}),
        request(av::Topology::Flyback, {{"5", "1", "", "", 0}}),
        request(av::Topology::Flyback,
                {{"5", "1", "", "", 0}, {"12", "0.2", "", "", 0}, {"-12", "0.2", "", "", 0}}),
    };
    std::vector<std::string> out;
    for (const auto& r : requests) {
      av::batch::DesignRun run = av::batch::run_design(r, &av::fuzz::shipped_catalogues());
      if (run.outcome != av::batch::DesignRun::Outcome::Designed)
        av::fuzz::fail("a fixed design was refused");
      av::LineWriter w;
      run.converter()->save_design(w);
      out.push_back(w.data());
    }
    return out;
  }();
  return files;
}

struct Snapshot {
  const av::RealValue* value;  // compared as an address only
  double before;
};

// Every real value of a list, with the value properties of its parts.
std::vector<Snapshot> reals_of(const av::ParamList& list) {
  std::vector<Snapshot> out;
  for (const auto& item : list.items()) {
    if (const av::RealValue* r = item->real()) out.push_back({r, r->value});
    if (const auto* cp = dynamic_cast<const av::ComponentParam*>(item.get()))
      for (const auto& p : cp->value_properties)
        if (const auto* r = dynamic_cast<const av::RealValue*>(p.value.get()))
          out.push_back({r, r->value});
  }
  return out;
}

// A value typed over one that is still there passed its check. A part
// looked up afresh in the catalogue for a typed value is a new part, whose
// numbers are the catalogue's.
void check_taken(const std::vector<Snapshot>& before, const av::ParamList& list) {
  for (const Snapshot& now : reals_of(list)) {
    for (const Snapshot& was : before) {
      if (was.value != now.value) continue;
      const double v = now.value->value;
      const bool same = v == was.before || (std::isnan(v) && std::isnan(was.before));
      if (!same && av::check_refusal(now.value->check, v))
        av::fuzz::fail("the editor took a value its check refuses");
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  av::fuzz::Input in(data, size);
  const unsigned mode = in.below(4);
  const unsigned which = in.below(static_cast<unsigned>(designs().size()));
  const int rows = 25 + static_cast<int>(in.below(4)) * 10;
  av::fuzz::KeyBackend backend(av::fuzz::keys_of_bytes(in.rest()), rows);
  av::PrinterChannel printer("");
  av::Console con(backend, av::ColourTable::colour(), printer);

  if (mode < 2) {
    try {
      const double v = mode == 0 ? con.read_number("Input inductance in Henrys: ")
                                 : con.read_plain_number("Input Lp in Henrys: ");
      (void)av::eng_text(v);
    } catch (const av::QuitProgram&) {
    }
    return 0;
  }

  av::TableEngineer engineer;
  av::Catalogue catalogue(av::fuzz::shipped_catalogues(), engineer);
  av::LineReader file("FUZZ.SAV", designs()[which]);
  av::RecalledDesign r = av::read_design(file, engineer, catalogue);
  if (r.outcome != av::RecalledDesign::Outcome::Recalled) av::fuzz::fail("a design not recalled");
  av::power_supply& design = *r.design;
  av::ParamList& list = mode == 2 ? *design.inputs : *design.components;
  const std::vector<Snapshot> reals = reals_of(list);
  bool edited = false;
  try {
    av::show_list(con, *design.inputs);
    av::show_list(con, *design.limits);
    av::show_list(con, *design.components);
    edited = av::edit_list(con, list);
  } catch (const av::QuitProgram&) {
  }
  check_taken(reals, list);
  if (edited) {
    // What the design does next with the values typed.
    if (mode == 2) {
      (void)design.check_inputs();
    } else {
      design.edit_components();
      design.check_stability();
    }
  }
  return 0;
}
