// The shipped parts database and the catalogues generated from it: the
// catalogues are exactly what the database gives, every row has its
// datasheet, part numbers agree with the figures of their rows, and sample
// figures read from the datasheets by hand stand in the rows.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <map>
#include <optional>
// GCC 12 warns of an uninitialised std::function inside <regex> at -O2, a
// false alarm of the library's own code.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#endif
#include <regex>
#include <set>
#include <string>
#include <vector>

#include "catalogue/catalogue_rules.h"
#include "catalogue/part_data.h"
#include "support/text_files.h"

namespace av {
namespace {

namespace fs = std::filesystem;

const fs::path data_dir = fs::path(AV_SOURCE_DIR) / "data";

const PartData& shipped() {
  static const PartData data = [] {
    std::vector<std::string> errors;
    PartData d = PartData::read_directory(data_dir / "parts", errors);
    for (const std::string& e : errors) ADD_FAILURE() << e;
    return d;
  }();
  return data;
}

TEST(ShippedCatalogues, AreWhatThePartsDatabaseGives) {
  ASSERT_EQ(catalogue_file_names().size(), 10u);
  for (const std::string& name : catalogue_file_names()) {
    SCOPED_TRACE(name);
    const std::string generated = catalogue_text(shipped(), name);
    ASSERT_FALSE(generated.empty());
    // Run scripts/make-catalogues.sh after changing data/parts/.
    EXPECT_TRUE(test::slurp(data_dir / name) == generated)
        << name << " is not what data/parts/ gives: run scripts/make-catalogues.sh";
  }
}

TEST(PartsDatabase, EveryRowHasItsDatasheetAndEveryDatasheetARow) {
  const PartData& d = shipped();
  std::set<std::string> used;
  std::set<std::string> parts;
  auto rows = [&](const auto& list) {
    for (const PartRow& r : list) {
      used.insert(r.source);
      used.insert(r.further_sources.begin(), r.further_sources.end());
      EXPECT_NE(d.source(r.source), nullptr) << r.file << ":" << r.line;
      EXPECT_TRUE(parts.insert(r.part).second) << r.part << " is in the database twice";
    }
    return list.size();
  };
  EXPECT_GT(rows(d.inductors()), 20u);
  EXPECT_GT(rows(d.capacitors()), 50u);
  EXPECT_GT(rows(d.general_capacitors()), 8u);
  EXPECT_GT(rows(d.resistors()), 1000u);
  EXPECT_GT(rows(d.diodes()), 40u);
  EXPECT_GT(rows(d.transformers()), 3u);
  EXPECT_GT(rows(d.packages()), 15u);
  for (const Datasheet& s : d.sources()) {
    SCOPED_TRACE(s.id);
    EXPECT_TRUE(used.count(s.id)) << "sources.txt:" << s.line << " names no row's datasheet";
    EXPECT_FALSE(s.title.empty());
    EXPECT_FALSE(s.revision.empty());
    EXPECT_EQ(s.found_at.rfind("http", 0), 0u) << "found at: " << s.found_at;
  }
}

// "4R7" = 4.7, "101" = 10 x 10^1: the three-character value codes of
// capacitors and inductors, in the unit the maker codes in.
double value_code(const std::string& code) {
  if (code.find('R') != std::string::npos) {
    std::string c = code;
    c[c.find('R')] = '.';
    return std::stod(c);
  }
  return std::stod(code.substr(0, 2)) * std::pow(10.0, code[2] - '0');
}

// A resistor's value as Yageo and Vishay code it: "10K", "4K99", "97R6",
// "1M", "10R0", "1M00".
double resistor_code(const std::string& code) {
  for (const auto& [letter, factor] : {std::pair{'R', 1.0}, {'K', 1e3}, {'M', 1e6}}) {
    const auto at = code.find(letter);
    if (at == std::string::npos) continue;
    std::string c = code;
    c[at] = '.';
    return std::stod(c) * factor;
  }
  return std::stod(code);
}

bool near(double a, double b) {
  return std::abs(a - b) <= 1e-9 * std::max(std::abs(a), std::abs(b));
}

// What a part number says of its part, by the maker's numbering scheme.
struct Coded {
  std::optional<double> value;  // H, F or Ohm
  std::optional<double> tolerance_pct, volts, amps, esr;
};

const std::map<char, double> tolerance_letters = {{'F', 1}, {'J', 5}, {'K', 10}, {'M', 20}};

// The schemes' patterns, compiled once.
const std::regex& scheme(const char* pattern) {
  static std::map<const char*, std::regex> compiled;
  auto at = compiled.find(pattern);
  if (at == compiled.end()) at = compiled.emplace(pattern, std::regex(pattern)).first;
  return at->second;
}

std::optional<Coded> coded(const std::string& part) {
  std::smatch m;
  auto tol = [](const std::string& s) { return tolerance_letters.at(s[0]); };
  // Coilcraft MSS1278-103MLB: nanohenries.
  if (std::regex_match(part, m, scheme(R"(MSS\d{4}-(\d{3})([MK])L[BCD])")))
    return Coded{value_code(m[1]) * 1e-9, tol(m[2]), {}, {}, {}};
  // Bourns SRR1280A-101M, SDR1005-680KL: microhenries.
  if (std::regex_match(part, m, scheme(R"((?:SRR|SDR)\d{4}A?-(\d{3})([MK])L?)")))
    return Coded{value_code(m[1]) * 1e-6, tol(m[2]), {}, {}, {}};
  // Sumida CDRH38D16RNP-101MC, CDH80D48NP-102K and Eaton DR73-820-R:
  // microhenries (N = 30 %).
  if (std::regex_match(part, m, scheme(R"(CD\w+NP-(\d{3})([MNK])C?)"))) {
    const char t = m.str(2)[0];
    return Coded{value_code(m[1]) * 1e-6, t == 'N' ? 30.0 : tol(m[2]), {}, {}, {}};
  }
  if (std::regex_match(part, m, scheme(R"(DR73-(\d{3})-R)")))
    return Coded{value_code(m[1]) * 1e-6, {}, {}, {}, {}};
  // Panasonic EEU-FR1V102: the voltage code, microfarads.
  static const std::map<std::string, double> panasonic_volts = {{"0J", 6.3}, {"1A", 10}, {"1C", 16},
                                                                {"1E", 25},  {"1V", 35}, {"1H", 50},
                                                                {"1J", 63},  {"2A", 100}};
  if (std::regex_match(part, m, scheme(R"(EEU-F[RC](\d[A-Z])(\d{3}|\dR\d)[A-Z]?)")))
    return Coded{value_code(m[2]) * 1e-6, {}, panasonic_volts.at(m[1]), {}, {}};
  // KEMET T520Y477M006ATE015: picofarads, the voltage in tenths of volts
  // written as three digits (006 = 6.3 V), the ESR in milliohms.
  if (std::regex_match(part, m, scheme(R"(T520[A-Z](\d{3})([MK])(\d{3})AT([E])(\d{3}))"))) {
    const double v = std::stod(m[3]);
    return Coded{value_code(m[1]) * 1e-12, tol(m[2]), v == 6 ? 6.3 : v, {}, std::stod(m[5]) * 1e-3};
  }
  // Murata GRM1885C2A101JA01D: dielectric, voltage 2A = 100 V, picofarads.
  if (std::regex_match(part, m, scheme(R"(GRM\d{3}(5C|R7)2A(\d{3}|\dR\d)([JK])\w+)")))
    return Coded{value_code(m[2]) * 1e-12, tol(m[3]), 100, {}, {}};
  // AVX 06031A101JAT2A: the case, 1 = 100 V, A = C0G or C = X7R, picofarads.
  if (std::regex_match(part, m, scheme(R"(\d{4}1[AC](\d{3}|\dR\d)([JK])AT2A)")))
    return Coded{value_code(m[1]) * 1e-12, tol(m[2]), 100, {}, {}};
  // Yageo RC0603FR-0710KL and Vishay CRCW060310K0FKEA.
  if (std::regex_match(part, m, scheme(R"(RC\d{4}([FJ])R-07(\w+)L)")))
    return Coded{resistor_code(m[2]), tol(m[1]), {}, {}, {}};
  if (std::regex_match(part, m, scheme(R"(CRCW\d{4}(\w{4})([FJ])(?:KEA|NEA))")))
    return Coded{resistor_code(m[1]), tol(m[2]), {}, {}, {}};
  // Rectifiers whose type number codes current and voltage.
  static const std::map<char, double> es_letters = {{'A', 50},  {'B', 100}, {'D', 200},
                                                    {'G', 400}, {'J', 600}, {'M', 1000}};
  if (std::regex_match(part, m, scheme(R"((?:ES|US)(\d)([ABDGJM]))")))
    return Coded{{}, {}, es_letters.at(m.str(2)[0]), std::stod(m[1]), {}};
  if (std::regex_match(part, m, scheme(R"(MUR(\d)(\d\d)G)")))
    return Coded{{}, {}, std::stod(m[2]) * 10, std::stod(m[1]), {}};
  if (std::regex_match(part, m, scheme(R"(B(\d)(\d)0-13-F)")))
    return Coded{{}, {}, std::stod(m[2]) * 10, std::stod(m[1]), {}};
  if (std::regex_match(part, m, scheme(R"(STPS(\d)H?(\d{3})[A-Z]*)")))
    return Coded{{}, {}, std::stod(m[2]), std::stod(m[1]), {}};
  return std::nullopt;
}

TEST(PartsDatabase, EveryDiodePackageHasAnOutlineTheLeadsCoveringTheBody) {
  const PartData& d = shipped();
  for (const DiodeData& r : d.diodes())
    EXPECT_NE(d.package(r.package), nullptr) << r.file << ":" << r.line << " " << r.package;
  std::set<std::string> names;
  for (const PackageData& p : d.packages()) {
    SCOPED_TRACE(p.part);
    EXPECT_TRUE(names.insert(p.part).second);
    for (const std::string& n : p.also) EXPECT_TRUE(names.insert(n).second) << n;
    // Leads reach beyond the body; they never make a part's board smaller.
    if (p.footprint) {
      EXPECT_GE(p.footprint->length_mm, p.body.length_mm);
      EXPECT_GE(p.footprint->width_mm, p.body.width_mm);
    }
  }
}

TEST(PartsDatabase, PartNumbersAgreeWithTheFiguresOfTheirRows) {
  const PartData& d = shipped();
  int checked = 0;
  auto check = [&](const PartRow& r, std::optional<double> value, std::optional<double> tol,
                   std::optional<double> volts, std::optional<double> amps,
                   std::optional<double> esr) {
    const auto c = coded(r.part);
    if (!c) return;
    ++checked;
    SCOPED_TRACE(r.file + ":" + std::to_string(r.line) + " " + r.part);
    auto same = [](std::optional<double> coded_as, std::optional<double> row) {
      return !coded_as || (row && near(*coded_as, *row));
    };
    EXPECT_TRUE(same(c->value, value)) << "value " << value.value_or(0);
    EXPECT_TRUE(same(c->tolerance_pct, tol)) << "tolerance " << tol.value_or(0);
    EXPECT_TRUE(same(c->volts, volts)) << "volts " << volts.value_or(0);
    EXPECT_TRUE(same(c->amps, amps)) << "amps " << amps.value_or(0);
    EXPECT_TRUE(same(c->esr, esr)) << "ESR " << esr.value_or(0);
  };
  for (const auto& r : d.inductors()) check(r, r.inductance, r.tolerance_pct, {}, {}, {});
  for (const auto& r : d.capacitors())
    check(r, r.capacitance, r.tolerance_pct, r.rated_v, {}, r.esr);
  for (const auto& r : d.general_capacitors())
    check(r, r.capacitance, r.tolerance_pct, r.rated_v, {}, {});
  for (const auto& r : d.resistors()) check(r, r.resistance, r.tolerance_pct, {}, {}, {});
  for (const auto& r : d.diodes()) check(r, {}, {}, r.vrrm, r.if_av, {});
  // Most of the database is coded; a scheme that stopped matching would
  // check nothing.
  EXPECT_GT(checked, 1500);
}

// A figure of a row by the name of its column.
std::optional<double> figure_of(const PartData& d, const std::string& part,
                                const std::string& column) {
  if (const InductorData* r = d.inductor(part)) {
    if (column == "L") return r->inductance;
    if (column == "DCR max") return r->dcr_max;
    if (column == "DCR typ") return r->dcr_typ;
    if (column == "Isat") return r->isat;
    if (column == "Irms") return r->irms;
  } else if (const CapacitorData* c = d.capacitor(part)) {
    if (column == "C") return c->capacitance;
    if (column == "ESR") return c->esr;
    if (column == "ESR cold") return c->esr_cold;
    if (column == "ripple") return c->ripple;
  } else if (const GeneralCapacitorData* g = d.general_capacitor(part)) {
    if (column == "C") return g->capacitance;
    if (column == "V") return g->rated_v;
  } else if (const ResistorData* x = d.resistor(part)) {
    if (column == "TCR") return x->tcr_ppm_per_k;
    if (column == "P") return x->power;
  } else if (const DiodeData* k = d.diode(part)) {
    if (column == "VF") return k->vf;
    if (column == "IFSM") return k->ifsm;
    if (column == "IF(AV)") return k->if_av;
    if (column == "trr") return k->recovery_time;
    if (column == "Qc") return k->recovery_charge;
  } else if (const TransformerData* t = d.transformer(part)) {
    if (column == "L winding") return t->winding_inductance;
    if (column == "Isat") return t->isat;
  }
  return std::nullopt;
}

TEST(PartsDatabase, SampleFiguresStandAsTheirDatasheetsGiveThem) {
  // Read from the datasheets a second time, by hand (at least one figure of
  // every series); SI units.
  struct Sample {
    const char* part;
    const char* column;
    double value;
  };
  const Sample samples[] = {
      {"MSS1278-103MLB", "DCR max", 24.3e-3},
      {"MSS7331-103MLB", "DCR max", 0.052},
      {"SRR1280A-101M", "DCR max", 0.150},
      {"SRR1280A-101M", "Irms", 2.10},
      {"SRR1280A-101M", "Isat", 2.00},
      {"SDR1005-680KL", "DCR max", 0.24},
      {"SDR1005-680KL", "Irms", 1.20},
      {"SDR1005-680KL", "Isat", 1.40},
      {"SDR1105-100ML", "DCR max", 0.045},
      {"SDR1105-100ML", "Irms", 4.00},
      {"SDR1105-100ML", "Isat", 8.0},
      {"SRR1210A-100M", "DCR max", 0.018},
      {"VP1-1400-R", "L winding", 89.6e-6},
      {"VP1-1400-R", "Isat", 0.06},
      {"EEU-FR1V102", "ESR", 0.018},
      {"EEU-FR1V102", "ESR cold", 0.045},
      {"EEU-FR1V102", "ripple", 2.600},
      {"EEU-FR1J471", "ESR", 0.027},
      {"EEU-FR1J471", "ESR cold", 0.092},
      {"EEU-FR1J471", "ripple", 1.995},
      {"T520Y477M006ATE015", "ESR", 15e-3},
      {"T520Y477M006ATE015", "ripple", 4.0},
      {"GRM188R72A104KA35D", "C", 100e-9},
      {"GRM188R72A104KA35D", "V", 100},
      {"06031A101JAT2A", "V", 100},
      {"12061C105KAT2A", "C", 1e-6},
      {"12061C105KAT2A", "V", 100},
      {"RC0603FR-0710KL", "TCR", 100},
      {"CRCW060310K0FKEA", "P", 0.10},
      {"CRCW060310K0FKEA", "TCR", 100},
      {"ES3D", "trr", 20e-9},
      {"ES2D", "VF", 0.90},
      {"US1M", "IFSM", 30},
      {"MUR120G", "VF", 0.875},
      {"MUR420G", "IFSM", 125},
      {"MUR820G", "IFSM", 100},
      {"B140-13-F", "VF", 0.5},
      {"B340-13-F", "VF", 0.5},
      {"1N5819", "VF", 0.60},
      {"1N5822", "VF", 0.525},
      {"MBR160", "IFSM", 25},
      {"MBR360", "IFSM", 80},
      {"STPS1H100AY", "VF", 0.77},
      {"STPS1150", "VF", 0.82},
      {"STPS2H100A", "IFSM", 75},
      {"STPS3H100U", "VF", 0.84},
      {"STPS5H100B", "VF", 0.73},
      {"BAT54", "VF", 0.8},
      {"C4D02120A", "VF", 1.8},
      {"C4D05120A", "Qc", 34.5e-9},
      {"MBR745", "VF", 0.84},
  };
  for (const Sample& s : samples) {
    SCOPED_TRACE(std::string(s.part) + " " + s.column);
    const auto f = figure_of(shipped(), s.part, s.column);
    ASSERT_TRUE(f.has_value()) << "no such part or figure in the database";
    EXPECT_TRUE(near(*f, s.value)) << *f;
  }
}

}  // namespace
}  // namespace av
