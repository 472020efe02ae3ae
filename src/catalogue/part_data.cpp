#include "catalogue/part_data.h"

#include <algorithm>
#include <charconv>
#include <cmath>

#include "catalogue/catalogue.h"

namespace av {
namespace {

std::string_view trimmed(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r'))
    s.remove_suffix(1);
  return s;
}

std::vector<std::string_view> cells_of(std::string_view line) {
  std::vector<std::string_view> cells;
  for (;;) {
    const auto bar = line.find('|');
    cells.push_back(trimmed(line.substr(0, bar)));
    if (bar == std::string_view::npos) break;
    line.remove_prefix(bar + 1);
  }
  return cells;
}

// The columns of each file, in order: the header must name exactly these.
struct TableKind {
  std::string_view file;
  std::vector<std::string_view> columns;
};

const std::vector<TableKind>& table_kinds() {
  static const std::vector<TableKind> kinds = {
      {"sources.txt", {"source", "maker", "title", "revision", "found at"}},
      {"inductors.txt",
       {"part", "maker", "series", "L", "tolerance", "DCR typ", "DCR max", "Isat", "Isat drop",
        "Irms", "Irms rise", "size", "mounting", "source"}},
      {"capacitors.txt",
       {"part", "maker", "series", "dielectric", "V", "C", "tolerance", "ESR", "ESR kind", "ESR at",
        "ESR cold", "ESR cold at", "ripple", "ripple at", "size", "endurance", "source"}},
      {"general_capacitors.txt",
       {"part", "maker", "series", "C", "tolerance", "V", "dielectric", "size", "source"}},
      {"resistors.txt",
       {"part", "maker", "series", "R", "tolerance", "TCR", "P", "P at", "size", "source"}},
      {"diodes.txt",
       {"part", "maker", "kind", "VRRM", "IF(AV)", "IFSM", "VF", "VF at", "recovery", "recovery at",
        "package", "source"}},
      {"transformers.txt",
       {"part", "maker", "series", "windings", "turns", "L winding", "tolerance", "Isat", "Isat at",
        "DCR winding", "energy", "leakage", "size", "source"}},
      {"packages.txt", {"package", "standard", "also", "body", "footprint", "source"}},
  };
  return kinds;
}

double prefix_factor(char p) {
  switch (p) {
    case 'p':
      return 1e-12;
    case 'n':
      return 1e-9;
    case 'u':
      return 1e-6;
    case 'm':
      return 1e-3;
    case 'k':
      return 1e3;
    case 'M':
      return 1e6;
    default:
      return 0;
  }
}

// One row being read: its cells and the errors it gives.
class RowReader {
 public:
  RowReader(const TableKind& kind, std::vector<std::string_view> cells, std::string where,
            std::vector<std::string>& errors)
      : kind_(kind), cells_(std::move(cells)), where_(std::move(where)), errors_(errors) {}

  bool ok() const { return ok_; }

  std::string text(std::string_view column, bool required = true) {
    const std::string_view cell = cell_of(column);
    if (cell == "-" || cell.empty()) {
      if (required) fail(std::string(column) + " must be given");
      return {};
    }
    return std::string(cell);
  }

  Figure figure(std::string_view column, std::string_view unit) {
    Figure f;
    const std::string_view cell = cell_of(column);
    if (!parse_quantity(cell, unit, f))
      fail(std::string(column) + " \"" + std::string(cell) + "\" is not a number in " +
           std::string(unit));
    return f;
  }

  double required(std::string_view column, std::string_view unit) {
    const Figure f = figure(column, unit);
    if (ok_ && !f) fail(std::string(column) + " must be given");
    if (f && *f <= 0) fail(std::string(column) + " must be above zero");
    return f.value_or(0);
  }

  void fill(PartRow& row, const std::string& file, int line) {
    row.part = text("part");
    row.maker = text("maker");
    if (has("series")) row.series = text("series");
    fill_source(row, file, line);
    if (row.part.find('\\') != std::string::npos || row.maker.find('\\') != std::string::npos)
      fail("a part or maker must not hold '\\'");
  }

  void fill_source(PartRow& row, const std::string& file, int line) {
    // "datasheet-id + further-id ...": the first is the row's datasheet.
    std::string sources = text("source");
    for (std::size_t from = 0; from <= sources.size();) {
      const auto plus = std::min(sources.find('+', from), sources.size());
      const std::string id(trimmed(std::string_view(sources).substr(from, plus - from)));
      if (id.empty()) fail("source \"" + sources + "\" has an empty id");
      if (row.source.empty())
        row.source = id;
      else
        row.further_sources.push_back(id);
      from = plus + 1;
    }
    row.file = file;
    row.line = line;
  }

  void fail(const std::string& what) {
    if (ok_) errors_.push_back(where_ + ": " + what);
    ok_ = false;
  }

 private:
  bool has(std::string_view column) const {
    return std::find(kind_.columns.begin(), kind_.columns.end(), column) != kind_.columns.end();
  }
  std::string_view cell_of(std::string_view column) const {
    const auto at = std::find(kind_.columns.begin(), kind_.columns.end(), column);
    return cells_[static_cast<std::size_t>(at - kind_.columns.begin())];
  }

  const TableKind& kind_;
  std::vector<std::string_view> cells_;
  std::string where_;
  std::vector<std::string>& errors_;
  bool ok_ = true;
};

template <class Row>
const Row* by_part(const std::vector<Row>& rows, std::string_view part) {
  for (const Row& r : rows)
    if (r.part == part) return &r;
  return nullptr;
}

}  // namespace

bool parse_quantity(std::string_view cell, std::string_view unit, Figure& out) {
  cell = trimmed(cell);
  if (cell == "-") {
    out.reset();
    return true;
  }
  double x = 0;
  const char* first = cell.data();
  const char* last = cell.data() + cell.size();
  if (first != last && *first == '+') ++first;
  const auto [end, ec] = std::from_chars(first, last, x);
  if (ec != std::errc() || end == first || !std::isfinite(x)) return false;
  std::string_view suffix(end, static_cast<std::size_t>(last - end));
  double factor = 1;
  if (suffix != unit) {
    if (suffix.size() != unit.size() + 1 || suffix.substr(1) != unit || unit.empty() ||
        unit == "%" || unit == "mm" || unit == "ppm/K")
      return false;
    factor = prefix_factor(suffix[0]);
    if (factor == 0) return false;
  }
  out = x * factor;
  return true;
}

std::optional<Dimensions> dimensions_of(std::string_view size) {
  size = trimmed(size);
  auto numbers = [](std::string_view s, std::vector<double>& out) {
    while (!s.empty()) {
      double x = 0;
      const auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), x);
      if (ec != std::errc() || !(x > 0)) return false;
      out.push_back(x);
      s.remove_prefix(static_cast<std::size_t>(end - s.data()));
      if (s.empty()) break;
      if (s.front() != 'x') return false;
      s.remove_prefix(1);
    }
    return true;
  };
  if (size.size() > 2 && size.substr(size.size() - 2) == "mm") {
    std::string_view body = size.substr(0, size.size() - 2);
    const bool can = !body.empty() && body.front() == 'D';
    if (can) body.remove_prefix(1);
    std::vector<double> x;
    if (!numbers(body, x)) return std::nullopt;
    if (can && x.size() == 2) return Dimensions{x[0], x[0], x[1]};
    if (!can && x.size() == 3) return Dimensions{x[0], x[1], x[2]};
    if (!can && x.size() == 2) return Dimensions{x[0], x[1], std::nullopt};
    return std::nullopt;
  }
  // "0603 (1608M)": the metric code's first two digits are the length and
  // the last two the width, in tenths of a millimetre.
  const auto open = size.find('(');
  if (open != std::string_view::npos && size.size() >= open + 7 && size[open + 5] == 'M') {
    const std::string_view code = size.substr(open + 1, 4);
    if (std::all_of(code.begin(), code.end(), [](char c) { return c >= '0' && c <= '9'; })) {
      const double l = (code[0] - '0') * 10 + (code[1] - '0');
      const double w = (code[2] - '0') * 10 + (code[3] - '0');
      return Dimensions{l / 10, w / 10, std::nullopt};
    }
  }
  return std::nullopt;
}

const std::vector<std::string>& PartData::file_names() {
  static const std::vector<std::string> names = [] {
    std::vector<std::string> n;
    for (const auto& k : table_kinds()) n.emplace_back(k.file);
    return n;
  }();
  return names;
}

PartData PartData::read_directory(const std::filesystem::path& dir,
                                  std::vector<std::string>& errors) {
  PartData data;
  for (const std::string& name : file_names()) {
    std::string text;
    if (!read_catalogue_file(dir / name, text)) {
      errors.push_back(name + ": cannot be read");
      continue;
    }
    data.add_text(name, text, errors);
  }
  data.check_sources(errors);
  return data;
}

std::optional<PartData> find_part_data(const DataPath& path) {
  for (const std::filesystem::path& dir : path.dirs()) {
    std::error_code ec;
    if (!std::filesystem::is_regular_file(dir / "parts" / "sources.txt", ec)) continue;
    std::vector<std::string> errors;
    return PartData::read_directory(dir / "parts", errors);
  }
  return std::nullopt;
}

void PartData::add_text(std::string_view file_name, std::string_view text,
                        std::vector<std::string>& errors) {
  const auto kind = std::find_if(table_kinds().begin(), table_kinds().end(),
                                 [&](const TableKind& k) { return k.file == file_name; });
  const std::string file(file_name);
  if (kind == table_kinds().end()) {
    errors.push_back(file + ": not a file of the parts database");
    return;
  }
  bool header_seen = false;
  int line_number = 0;
  std::size_t start = 0;
  while (start < text.size()) {
    std::size_t end = text.find('\n', start);
    if (end == std::string_view::npos) end = text.size();
    const std::string_view line = trimmed(text.substr(start, end - start));
    start = end + 1;
    ++line_number;
    if (line.empty() || line.front() == '#') continue;
    const std::string where = file + ":" + std::to_string(line_number);
    auto cells = cells_of(line);
    if (!header_seen) {
      header_seen = true;
      if (cells != kind->columns) {
        std::string expected;
        for (auto c : kind->columns) expected += (expected.empty() ? "" : " | ") + std::string(c);
        errors.push_back(where + ": the columns must be: " + expected);
        return;
      }
      continue;
    }
    if (cells.size() != kind->columns.size()) {
      errors.push_back(where + ": " + std::to_string(cells.size()) +
                       " cells where the header has " + std::to_string(kind->columns.size()));
      continue;
    }
    RowReader r(*kind, std::move(cells), where, errors);
    if (file_name == "sources.txt") {
      Datasheet s;
      s.id = r.text("source");
      s.maker = r.text("maker");
      s.title = r.text("title");
      s.revision = r.text("revision");
      s.found_at = r.text("found at");
      s.line = line_number;
      if (r.ok() && source(s.id)) r.fail("source " + s.id + " is given twice");
      if (r.ok()) sources_.push_back(std::move(s));
      continue;
    }
    if (file_name == "inductors.txt") {
      InductorData d;
      r.fill(d, file, line_number);
      d.inductance = r.required("L", "H");
      d.tolerance_pct = r.figure("tolerance", "%");
      d.dcr_typ = r.figure("DCR typ", "Ohm");
      d.dcr_max = r.figure("DCR max", "Ohm");
      d.isat = r.figure("Isat", "A");
      d.isat_drop = r.text("Isat drop", d.isat.has_value());
      d.irms = r.figure("Irms", "A");
      d.irms_rise = r.text("Irms rise", d.irms.has_value());
      d.size = r.text("size", false);
      d.mounting = r.text("mounting");
      if (r.ok() && d.mounting != "SMD" && d.mounting != "THT") r.fail("mounting is SMD or THT");
      if (r.ok() && !d.isat && !d.irms) r.fail("Isat or Irms must be given");
      if (r.ok()) inductors_.push_back(std::move(d));
    } else if (file_name == "capacitors.txt") {
      CapacitorData d;
      r.fill(d, file, line_number);
      d.dielectric = r.text("dielectric");
      d.rated_v = r.required("V", "V");
      d.capacitance = r.required("C", "F");
      d.tolerance_pct = r.figure("tolerance", "%");
      d.esr = r.required("ESR", "Ohm");
      d.esr_kind = r.text("ESR kind");
      if (r.ok() && d.esr_kind != "ESR" && d.esr_kind != "Z") r.fail("ESR kind is ESR or Z");
      d.esr_at = r.text("ESR at");
      d.esr_cold = r.figure("ESR cold", "Ohm");
      d.esr_cold_at = r.text("ESR cold at", d.esr_cold.has_value());
      d.ripple = r.figure("ripple", "A");
      d.ripple_at = r.text("ripple at", d.ripple.has_value());
      d.size = r.text("size", false);
      d.endurance = r.text("endurance", false);
      if (r.ok()) capacitors_.push_back(std::move(d));
    } else if (file_name == "general_capacitors.txt") {
      GeneralCapacitorData d;
      r.fill(d, file, line_number);
      d.capacitance = r.required("C", "F");
      d.tolerance_pct = r.figure("tolerance", "%");
      d.rated_v = r.required("V", "V");
      d.dielectric = r.text("dielectric");
      d.size = r.text("size", false);
      if (r.ok()) general_.push_back(std::move(d));
    } else if (file_name == "resistors.txt") {
      ResistorData d;
      r.fill(d, file, line_number);
      d.resistance = r.required("R", "Ohm");
      d.tolerance_pct = r.required("tolerance", "%");
      d.tcr_ppm_per_k = r.figure("TCR", "ppm/K");
      d.power = r.figure("P", "W");
      d.power_at = r.text("P at", d.power.has_value());
      d.size = r.text("size", false);
      if (r.ok()) resistors_.push_back(std::move(d));
    } else if (file_name == "diodes.txt") {
      DiodeData d;
      r.fill(d, file, line_number);
      d.kind = r.text("kind");
      static const std::string_view kinds[] = {"schottky",  "SiC-schottky", "ultrafast",
                                               "superfast", "fast",         "small-signal"};
      if (r.ok() && std::find(std::begin(kinds), std::end(kinds), d.kind) == std::end(kinds))
        r.fail("kind " + d.kind + " is not one of the diode kinds");
      d.vrrm = r.required("VRRM", "V");
      d.if_av = r.required("IF(AV)", "A");
      d.ifsm = r.figure("IFSM", "A");
      d.vf = r.figure("VF", "V");
      d.vf_at = r.text("VF at", false);  // some datasheets give the figure alone
      // The recovery is a time (trr) or, for a silicon carbide part, a charge.
      std::string recovery = r.text("recovery", false);
      if (!recovery.empty()) {
        Figure f;
        if (parse_quantity(recovery, "s", f)) {
          d.recovery_time = f;
        } else if (parse_quantity(recovery, "C", f)) {
          d.recovery_charge = f;
        } else {
          r.fail("recovery \"" + recovery + "\" is neither a time nor a charge");
        }
      }
      d.recovery_at = r.text("recovery at", false);
      d.package = r.text("package");
      if (r.ok()) diodes_.push_back(std::move(d));
    } else if (file_name == "transformers.txt") {
      TransformerData d;
      r.fill(d, file, line_number);
      const double windings = r.required("windings", "");
      d.windings = static_cast<int>(windings);
      if (r.ok() && (windings != d.windings || d.windings < 2))
        r.fail("windings is a count of 2 or more");
      d.turns = r.text("turns");
      d.winding_inductance = r.required("L winding", "H");
      d.tolerance_pct = r.figure("tolerance", "%");
      d.isat = r.figure("Isat", "A");
      d.isat_at = r.text("Isat at", d.isat.has_value());
      d.dcr_winding = r.figure("DCR winding", "Ohm");
      d.energy = r.figure("energy", "J");
      d.leakage = r.figure("leakage", "H");
      d.size = r.text("size", false);
      if (r.ok()) transformers_.push_back(std::move(d));
    } else if (file_name == "packages.txt") {
      PackageData d;
      d.part = r.text("package");
      d.maker = r.text("standard");
      r.fill_source(d, file, line_number);
      const std::string also = r.text("also", false);
      for (std::size_t from = 0; !also.empty() && from <= also.size();) {
        const auto comma = std::min(also.find(',', from), also.size());
        const std::string name(trimmed(std::string_view(also).substr(from, comma - from)));
        if (name.empty()) r.fail("also \"" + also + "\" has an empty name");
        d.also.push_back(name);
        from = comma + 1;
      }
      const std::string body = r.text("body");
      const std::optional<Dimensions> outline = dimensions_of(body);
      if (r.ok() && (!outline || !outline->height_mm))
        r.fail("body \"" + body + "\" is not a length x width x height in mm");
      if (outline) d.body = *outline;
      const std::string footprint = r.text("footprint", false);
      if (!footprint.empty()) {
        d.footprint = dimensions_of(footprint);
        if (!d.footprint || d.footprint->height_mm)
          r.fail("footprint \"" + footprint + "\" is not a length x width in mm");
      }
      if (r.ok()) packages_.push_back(std::move(d));
    }
  }
  if (!header_seen) errors.push_back(file + ": has no header line");
}

void PartData::check_sources(std::vector<std::string>& errors) const {
  auto check = [&](const auto& rows) {
    for (const PartRow& r : rows) {
      if (!source(r.source))
        errors.push_back(r.file + ":" + std::to_string(r.line) + ": source " + r.source +
                         " is not in sources.txt");
      for (const std::string& id : r.further_sources)
        if (!source(id))
          errors.push_back(r.file + ":" + std::to_string(r.line) + ": source " + id +
                           " is not in sources.txt");
    }
  };
  check(inductors_);
  check(capacitors_);
  check(general_);
  check(resistors_);
  check(diodes_);
  check(transformers_);
  check(packages_);
}

const Datasheet* PartData::source(std::string_view id) const {
  for (const Datasheet& s : sources_)
    if (s.id == id) return &s;
  return nullptr;
}
const InductorData* PartData::inductor(std::string_view part) const {
  return by_part(inductors_, part);
}
const CapacitorData* PartData::capacitor(std::string_view part) const {
  return by_part(capacitors_, part);
}
const GeneralCapacitorData* PartData::general_capacitor(std::string_view part) const {
  return by_part(general_, part);
}
const ResistorData* PartData::resistor(std::string_view part) const {
  return by_part(resistors_, part);
}
const DiodeData* PartData::diode(std::string_view part) const { return by_part(diodes_, part); }
const TransformerData* PartData::transformer(std::string_view part) const {
  return by_part(transformers_, part);
}

const PackageData* PartData::package(std::string_view name) const {
  for (const PackageData& p : packages_)
    if (p.part == name || std::find(p.also.begin(), p.also.end(), name) != p.also.end()) return &p;
  return nullptr;
}

const PartRow* PartData::part(std::string_view part) const {
  if (const PartRow* r = inductor(part)) return r;
  if (const PartRow* r = capacitor(part)) return r;
  if (const PartRow* r = general_capacitor(part)) return r;
  if (const PartRow* r = resistor(part)) return r;
  if (const PartRow* r = diode(part)) return r;
  return transformer(part);
}

}  // namespace av
