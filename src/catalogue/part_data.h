#pragma once
// The parts database (data/parts/): for every orderable part number the
// maker's figures as its datasheet states them, the conditions they hold
// at, and the datasheet they come from. The ten .cmp catalogues are derived
// from it (catalogue_rules.h); the analyses of a finished design read the
// figures the catalogues do not carry (DCR, saturation current, the
// capacitor's impedance when cold, the diode's forward voltage, sizes).
//
// A table file: '#' comment lines and blank lines are ignored; the first
// other line names the columns, separated by '|'; every further line is one
// part, its cells separated by '|' and trimmed of blanks. '-' stands for a
// figure the datasheet does not state. A quantity is a number followed by
// its unit with an optional SI prefix (p n u m k M): "10uH", "24.3mOhm",
// "260mA", "-10C". The last cell of a row names its datasheet in
// sources.txt, followed by " + " and further documents where they bear the
// row out.
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/data_path.h"

namespace av {

// A datasheet figure in SI units (degrees Celsius, percent, millimetres for
// sizes); nullopt where the datasheet does not state it.
using Figure = std::optional<double>;

// One datasheet: its id in the rows, its maker, its own title and
// revision, and where it was found.
struct Datasheet {
  std::string id, maker, title, revision, found_at;
  int line = 0;
};

// What every row has: the orderable part number, its maker, the series it
// belongs to, the id of its datasheet (and of further documents that bear
// it out: "avx-x7r + avx-partbuilder-x7r") and where the row stands.
struct PartRow {
  std::string part, maker, series, source;
  std::vector<std::string> further_sources;
  std::string file;
  int line = 0;
};

struct InductorData : PartRow {
  double inductance = 0;  // nominal
  Figure tolerance_pct, dcr_typ, dcr_max;
  Figure isat;                 // at the inductance drop isat_drop
  std::string isat_drop;       // "30%"
  Figure irms;                 // at the temperature rise irms_rise
  std::string irms_rise;       // "40C"
  std::string size, mounting;  // "12.3x12.3x8.0mm"; SMD or THT
};

struct CapacitorData : PartRow {
  std::string dielectric;  // Al-electrolytic, Al-polymer, Ta-polymer
  double rated_v = 0, capacitance = 0;
  Figure tolerance_pct;
  double esr = 0;                // the maximum ESR or impedance ...
  std::string esr_kind, esr_at;  // ... "ESR" or "Z", at "100kHz 20C"
  Figure esr_cold;               // the same at the low temperature
  std::string esr_cold_at;       // "100kHz -10C"
  Figure ripple;                 // rated ripple current, rms
  std::string ripple_at;         // "100kHz 105C"
  std::string size, endurance;   // "D10x12.5mm"; "2000h 105C"
};

struct GeneralCapacitorData : PartRow {
  double capacitance = 0;
  Figure tolerance_pct;
  double rated_v = 0;
  std::string dielectric, size;  // C0G, X7R ...; "0603 (1608M)"
};

struct ResistorData : PartRow {
  double resistance = 0, tolerance_pct = 0;
  Figure tcr_ppm_per_k, power;
  std::string power_at, size;  // "70C"; "0603 (1608M)"
};

struct DiodeData : PartRow {
  std::string kind;  // schottky, SiC-schottky, ultrafast, superfast, fast, small-signal
  double vrrm = 0, if_av = 0;
  Figure ifsm, vf;
  std::string vf_at;                      // "1A 25C"
  Figure recovery_time, recovery_charge;  // trr, or a SiC part's charge
  std::string recovery_at, package;
};

struct TransformerData : PartRow {
  int windings = 0;
  std::string turns;              // "1:1:1:1:1:1"
  double winding_inductance = 0;  // of one winding
  Figure tolerance_pct, isat;
  std::string isat_at;  // what the saturation current applies to
  Figure dcr_winding, energy, leakage;
  std::string size;
};

// A part's outline where its size cell gives one: "LxWxHmm" (footprint and
// height), "DdxLmm" (a radial can standing on the board) or an EIA chip size
// with its metric code "0603 (1608M)" (footprint only).
struct Dimensions {
  double length_mm = 0, width_mm = 0;
  std::optional<double> height_mm;
};
std::optional<Dimensions> dimensions_of(std::string_view size);

// A semiconductor package's outline (packages.txt): `part` is its name as
// the diode rows spell it, `maker` the outline standard it conforms to.
struct PackageData : PartRow {
  std::vector<std::string> also;  // further spellings of the same package
  Dimensions body;                // length x width x height (mm)
  // The board the part covers with its leads (length x width, mm), where
  // the standard gives it; nullopt for leads bent to the board's holes.
  std::optional<Dimensions> footprint;
};

// A quantity cell: the number in SI units, or nullopt for "-". False when
// the cell is not a number followed by `unit` with an optional prefix.
bool parse_quantity(std::string_view cell, std::string_view unit, Figure& out);

class PartData {
 public:
  // The file names of the database, each read by read_directory.
  static const std::vector<std::string>& file_names();

  // Reads every file of a database directory. A row that cannot be read is
  // left out and described in errors ("inductors.txt:12: ..."); a row whose
  // source is not in sources.txt is an error too.
  static PartData read_directory(const std::filesystem::path& dir,
                                 std::vector<std::string>& errors);

  // Adds the rows of one file's text (file_name says which kind it holds).
  void add_text(std::string_view file_name, std::string_view text,
                std::vector<std::string>& errors);
  // Rows naming a source that no sources file holds.
  void check_sources(std::vector<std::string>& errors) const;

  const std::vector<Datasheet>& sources() const { return sources_; }
  const std::vector<InductorData>& inductors() const { return inductors_; }
  const std::vector<CapacitorData>& capacitors() const { return capacitors_; }
  const std::vector<GeneralCapacitorData>& general_capacitors() const { return general_; }
  const std::vector<ResistorData>& resistors() const { return resistors_; }
  const std::vector<DiodeData>& diodes() const { return diodes_; }
  const std::vector<TransformerData>& transformers() const { return transformers_; }
  const std::vector<PackageData>& packages() const { return packages_; }

  // Look-ups by the maker's part number, as the catalogues and the part
  // list name it; nullptr when the database has no such part.
  const Datasheet* source(std::string_view id) const;
  const InductorData* inductor(std::string_view part) const;
  const CapacitorData* capacitor(std::string_view part) const;
  const GeneralCapacitorData* general_capacitor(std::string_view part) const;
  const ResistorData* resistor(std::string_view part) const;
  const DiodeData* diode(std::string_view part) const;
  const TransformerData* transformer(std::string_view part) const;
  // The outline of a package by its name or one of its further spellings.
  const PackageData* package(std::string_view name) const;
  // Any row of that part number, whatever its kind.
  const PartRow* part(std::string_view part) const;

 private:
  std::vector<Datasheet> sources_;
  std::vector<InductorData> inductors_;
  std::vector<CapacitorData> capacitors_;
  std::vector<GeneralCapacitorData> general_;
  std::vector<ResistorData> resistors_;
  std::vector<DiodeData> diodes_;
  std::vector<TransformerData> transformers_;
  std::vector<PackageData> packages_;
};

// The parts database of the data path: the first of its directories with a
// "parts" folder holding sources.txt. nullopt when there is none; rows that
// cannot be read are left out, as read_directory does.
std::optional<PartData> find_part_data(const DataPath& path);

}  // namespace av
