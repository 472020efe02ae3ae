#include "files/design_file.h"

#include "converters/registry.h"
#include "converters/table_engineer.h"
#include "files/file_names.h"

namespace av {

namespace {

// Design files, part lists and the marker file live in the current directory.
const std::filesystem::path kHere = ".";

// The file NAME + ext as it stands, or the new name in upper case.
std::filesystem::path target_file(const std::string& name, const char* ext) {
  auto existing = find_named_file(kHere, name, ext);
  return existing ? *existing : kHere / (name + ext);
}

// Why the design in `f` fails the input checks a typed design of its
// topology must pass (a buck's file under the buck-boost's keyword gives
// +5 V to an inverting converter), or empty when it passes them. The file
// is read again into a converter of its own that tells nobody; the
// high-voltage parts count as offered when the engineer's are, or when the
// design uses them.
std::string refused_inputs(const TopologyEntry& entry, int outputs, const LineReader& f,
                           bool high_voltage) {
  TableEngineer quiet;
  quiet.high_voltage = high_voltage;
  Catalogue no_parts(DataPath(std::vector<std::filesystem::path>{}), quiet);
  std::unique_ptr<power_supply> probe = make_converter(entry.topology, outputs, quiet, no_parts);
  LineReader again(f.name(), f.contents());
  std::string line;
  again.next(line);
  if (entry.numbered_outputs) again.next(line);
  probe->load_design(again);
  probe->input_slack = 1e-9;  // the file's numbers hold eleven digits
  if (again.failed() || probe->check_inputs()) return {};
  for (const std::string& n : quiet.notices())
    if (!n.empty()) return n;
  return "its inputs are refused";
}

}  // namespace

RecalledDesign read_design(LineReader& f, Engineer& engineer, Catalogue& catalogue) {
  using Outcome = RecalledDesign::Outcome;
  RecalledDesign r;
  std::string keyword;
  f.next(keyword);
  keyword = keyword.substr(0, 20);
  const TopologyEntry* entry = topology_by_keyword(keyword);
  if (!entry) {
    r.outcome = Outcome::NotAPowerSupply;
    return r;
  }
  int outputs = 1;
  if (entry->numbered_outputs) {
    std::string line;
    double count = 0;
    // In range before the conversion: a huge count or NaN has no int.
    if (!f.expect(line) || !read_real(line, count) ||
        !(count >= 1 && count <= entry->max_outputs) || count != static_cast<int>(count)) {
      r.outcome = Outcome::Damaged;
      r.reason = "Its number of outputs is not 1, 2 or 3.";
      return r;
    }
    outputs = static_cast<int>(count);
  }
  r.design = make_converter(entry->topology, outputs, engineer, catalogue);
  if (!r.design) {  // every keyword names a topology this program designs
    r.outcome = Outcome::Damaged;
    r.reason = "Its topology cannot be designed.";
    return r;
  }
  r.design->load_design(f);
  // The program ends every line with CR LF and writes a known number of
  // lines for each design: a last line without its end was cut (a number
  // in it may have lost digits), and lines after the design were added.
  if (!f.failed() && !f.at_end()) {
    f.fail(f.name() + " has lines after the end of the design, from line " +
           std::to_string(f.line_number() + 1) + ".");
  } else if (!f.failed() && !f.ends_with_line_end()) {
    f.fail(f.name() + " ends inside its last line (the line end is missing).");
  }
  if (f.failed()) {
    r.design.reset();
    r.outcome = f.fatal() ? Outcome::Fatal : Outcome::Damaged;
    r.reason = f.error();
    return r;
  }
  const std::string refused = refused_inputs(
      *entry, outputs, f, engineer.high_voltage_enabled() || r.design->hv_option == 1);
  if (!refused.empty()) {
    r.design.reset();
    r.outcome = Outcome::Damaged;
    r.reason =
        "Its inputs do not make a " + std::string(entry->prose_name) + " converter: " + refused;
    return r;
  }
  r.outcome = Outcome::Recalled;
  return r;
}

bool write_design(const power_supply& design, const std::string& name, int& error) {
  LineWriter out;
  design.save_design(out);
  return replace_file(target_file(name, ".SAV"), out.data(), error);
}

bool write_part_list(power_supply& design, const std::string& name, std::filesystem::path& path,
                     int& error) {
  path = target_file(name, ".LST");
  StringSink part_list;
  design.print_part_list(part_list);
  return replace_file(path, part_list.data, error);
}

}  // namespace av
