// Catalogue files of any contents: the scan of the text and the scan of the
// records read once give the same part and the same unreadable lines, and
// each look-up gives the same part and the same notices whether it reads
// the file itself (the interactive program) or through the files kept for a
// batch run.
#include "catalogue/catalogue.h"

#include <unistd.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "converters/table_engineer.h"
#include "fuzz_support.h"

namespace {

namespace fs = std::filesystem;

// A limit of any size, or one of the odd values a design may hand over.
double limit(av::fuzz::Input& in) {
  const std::uint8_t b = in.byte();
  switch (b) {
    case 255:
      return NAN;
    case 254:
      return INFINITY;
    case 253:
      return -1;
    case 252:
      return 0;
    default:
      break;
  }
  const double mantissa = (in.byte() + 1) / 10.0;
  return mantissa * std::pow(10.0, static_cast<int>(b % 24) - 14);
}

bool same(const av::CatalogueMatch& a, const av::CatalogueMatch& b, int n) {
  if (a.found != b.found || a.texts != b.texts || a.names != b.names) return false;
  for (int i = 0; i < n; ++i)
    if (!(a.numbers[i] == b.numbers[i] || (std::isnan(a.numbers[i]) && std::isnan(b.numbers[i]))))
      return false;
  return true;
}

// The scratch directory the look-ups read their catalogue from (in memory
// where /dev/shm is there), removed when the run ends.
const fs::path& scratch() {
  static const fs::path dir = [] {
    std::string pattern =
        (fs::is_directory("/dev/shm") ? "/dev/shm" : fs::temp_directory_path().string());
    pattern += "/av-fuzz-catalogue-XXXXXX";
    if (!mkdtemp(pattern.data())) av::fuzz::fail("no scratch directory");
    std::atexit([] {
      std::error_code ec;
      fs::remove_all(scratch(), ec);
    });
    return fs::path(pattern);
  }();
  return dir;
}

constexpr const char* kFiles[] = {"cap.cmp",     "esrcap.cmp",  "capgen.cmp", "ind.cmp",
                                  "discind.cmp", "trans.cmp",   "res.cmp",    "rc.cmp",
                                  "fast.cmp",    "schottky.cmp"};

// One look-up of the eleven, on the catalogue it reads.
std::unique_ptr<av::ComponentParam> look_up(av::Catalogue& c, unsigned which, const double* x) {
  switch (which) {
    case 0:
      return c.find_capacitor("Cout", x[0], x[1], x[2], x[3], "h");
    case 1:
      return c.find_esr_capacitor("Cout", x[0], x[1], x[2], x[3], x[4], "h");
    case 2:
      return c.find_general_capacitor("Cin", x[0], "h");
    case 3:
      return c.find_inductor("L", x[0], x[1], "h");
    case 4:
      return c.find_inductor_exact("L", x[0], x[1], "h");
    case 5:
      return c.find_disc_inductor("L", x[0], x[1], "h");
    case 6:
      return c.find_transformer("T1", x[0], x[1], x[2], "h");
    case 7:
      return c.find_resistor("R1", x[0], x[1], "h");
    case 8:
      return c.find_comp_resistor("Rc", x[0], "h");
    case 9:
      return c.find_fast_diode("D1", x[0], x[1], "h");
    default:
      return c.find_schottky_diode("D1", x[0], x[1], "h");
  }
}

// The file each look-up reads.
constexpr unsigned kFileOf[] = {0, 1, 2, 3, 3, 4, 5, 6, 7, 8, 9};

std::string written(const av::ComponentParam* cp) {
  if (!cp) return "(none)";
  av::LineWriter out;
  cp->write(out);
  return out.data();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  av::fuzz::Input in(data, size);

  // Any query over the text.
  av::CatalogueQuery q;
  q.n = static_cast<int>(in.below(11));
  for (int i = 0; i < 10; ++i) {
    q.tests[i] = static_cast<int>(in.below(5));
    q.lower[i] = limit(in);
    q.upper[i] = limit(in);
  }
  const unsigned which = in.below(11);
  double x[5];
  for (double& v : x) v = limit(in);
  const std::string_view contents = in.rest();

  std::vector<int> unreadable, unreadable_parsed;
  const av::CatalogueMatch scanned = av::search_buffer(contents, q, &unreadable);
  const av::ParsedCatalogue parsed(contents, q.n);
  const av::CatalogueMatch looked = parsed.search(q, &unreadable_parsed);
  if (!same(scanned, looked, q.n)) av::fuzz::fail("the kept records give another part");
  if (unreadable != unreadable_parsed) av::fuzz::fail("the kept records give other lines");
  if (q.n > 0 && parsed.empty() == av::holds_records(contents))
    av::fuzz::fail("records and holds_records disagree");
  if (!unreadable.empty()) (void)av::unreadable_lines_message("cap.cmp", unreadable);

  // The same file through a look-up, read as the interactive program reads
  // it and as a batch run keeps it.
  const fs::path file = scratch() / kFiles[kFileOf[which]];
  {
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out.write(contents.data(), static_cast<std::streamsize>(contents.size()));
    if (!out.flush()) av::fuzz::fail("scratch file not written");
  }
  av::TableEngineer direct_notices, kept_notices;
  av::Catalogue direct(av::DataPath({scratch()}), direct_notices);
  av::CatalogueFiles kept_files(av::DataPath({scratch()}));
  av::Catalogue kept(kept_files, kept_notices);
  const auto a = look_up(direct, which, x);
  const auto b = look_up(kept, which, x);
  if (written(a.get()) != written(b.get())) av::fuzz::fail("the kept file gives another part");
  if (direct_notices.notices() != kept_notices.notices()) {
    std::string both = "the kept file gives other notices:";
    for (const auto& n : direct_notices.notices()) both += "\n  read: " + n;
    for (const auto& n : kept_notices.notices()) both += "\n  kept: " + n;
    av::fuzz::fail(both);
  }
  return 0;
}
