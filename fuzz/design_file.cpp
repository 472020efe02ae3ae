// Recalling a design file of any bytes, into whichever converter its keyword
// line names: a file is recalled, or refused with a reason, never half
// read; a recalled design is shown, listed and drawn as after a recall at
// the keyboard, and saved again it recalls to the same bytes.
#include "files/design_file.h"

#include <cstdint>
#include <string>
#include <string_view>

#include "catalogue/catalogue.h"
#include "console/console.h"
#include "console/list_editor.h"
#include "converters/table_engineer.h"
#include "fuzz_support.h"
#include "schematic/drawing.h"
#include "schematic/layouts.h"

namespace {

using av::RecalledDesign;

std::string saved(const av::power_supply& design) {
  av::LineWriter out;
  design.save_design(out);
  return out.data();
}

// What the program does with a design just recalled: its three columns on
// the screen, its part list and its schematic.
void use_recalled(av::power_supply& design) {
  av::fuzz::KeyBackend backend({}, 25);
  av::PrinterChannel printer("");
  av::Console con(backend, av::ColourTable::colour(), printer);
  av::show_list(con, *design.inputs);
  av::show_list(con, *design.limits);
  av::show_list(con, *design.components);
  av::StringSink part_list;
  design.print_part_list(part_list);
  av::Drawing drawing;
  av::draw_schematic(
      drawing, [](std::string_view) {}, design.schematic_request());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  av::TableEngineer engineer;
  av::Catalogue catalogue(av::fuzz::shipped_catalogues(), engineer);
  av::LineReader file("FUZZ.SAV", std::string(reinterpret_cast<const char*>(data), size));
  RecalledDesign r = av::read_design(file, engineer, catalogue);
  if (r.outcome != RecalledDesign::Outcome::Recalled) {
    if (r.design) av::fuzz::fail("a refused file left a design");
    if (r.outcome != RecalledDesign::Outcome::NotAPowerSupply && r.reason.empty())
      av::fuzz::fail("a damaged file without a reason");
    return 0;
  }
  if (!r.design) av::fuzz::fail("recalled without a design");
  const std::string first = saved(*r.design);
  use_recalled(*r.design);

  av::TableEngineer engineer2;
  av::Catalogue catalogue2(av::fuzz::shipped_catalogues(), engineer2);
  av::LineReader file2("FUZZ.SAV", first);
  RecalledDesign again = av::read_design(file2, engineer2, catalogue2);
  if (again.outcome != RecalledDesign::Outcome::Recalled)
    av::fuzz::fail("a saved design does not recall: " + again.reason);
  if (saved(*again.design) != first) av::fuzz::fail("a recalled design saves other bytes");
  return 0;
}
