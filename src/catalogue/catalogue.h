#pragma once
#include <array>
#include <filesystem>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "base/data_path.h"
#include "base/notices.h"
#include "params/param_list.h"

namespace av {

// Tests of a catalogue number against its limit(s).
enum CatalogueTest : int { AtLeast = 0, AtMost = 1, Between = 2, Equal = 3 };

// The 0.1 % allowance: test 0 1.001*x >= lower; 1 1.001*lower >= x;
// 2 both bounds; 3 within 0.1 % of lower. Inline: it runs for every record
// a look-up reads.
inline bool within_limit(double lower, double upper, int test, double x) {
  // The allowance of 0.1 % lets a catalogue value rounded to its printed
  // digits (99.95 uF for a 100 uF limit) still count as meeting the limit.
  constexpr double allowance = 1.001;
  switch (test) {
    case AtLeast:
      return allowance * x >= lower;
    case AtMost:
      return allowance * lower >= x;
    case Between:
      return allowance * x >= lower && allowance * upper >= x;
    case Equal:
      return allowance * x >= lower && allowance * lower >= x;
    default:
      return false;
  }
}

// The identification text of a record: text before the first '\', name after.
// False (no text property) when nothing is left or there is no '\'.
bool split_identity(std::string_view rest, std::string& text, std::string& name);

struct CatalogueQuery {
  int n = 0;                       // numbers per record
  std::array<double, 10> lower{};  // limits
  std::array<double, 10> upper{};
  std::array<int, 10> tests{};
};

struct CatalogueMatch {
  bool found = false;
  std::array<double, 10> numbers{};       // the record's numbers, or the lower limits
  std::vector<std::string> texts, names;  // up to 10 identification texts
};

// Searches one catalogue file in memory. Malformed record lines are reported
// through `malformed` (line number, 1-based) and treated as not fitting.
CatalogueMatch search_buffer(std::string_view contents, const CatalogueQuery& q,
                             std::vector<int>* malformed = nullptr);

// A catalogue file in memory with its records read once, for `n` numbers a
// record: a search of it gives what search_buffer gives on the file's text,
// without reading the numbers again.
class ParsedCatalogue {
 public:
  ParsedCatalogue(std::string_view contents, int n);
  CatalogueMatch search(const CatalogueQuery& q, std::vector<int>* malformed = nullptr) const;
  // True when the file has no record line at all (only comments and blanks).
  bool empty() const { return records_.empty(); }

 private:
  struct Record {
    int line = 0;           // 1-based
    bool readable = false;  // false: numbers that cannot be read
    std::array<double, 10> numbers{};
    std::string_view rest;  // the identification text after the numbers
  };
  int n_;
  std::vector<Record> records_;  // comment and empty lines left out
};

// True when a catalogue's text has at least one record line: a line that is
// neither empty, nor blank, nor a comment ('#').
bool holds_records(std::string_view contents);

// Reads a whole catalogue file in one go; false when it cannot be opened or
// read.
bool read_catalogue_file(const std::filesystem::path& path, std::string& contents);

// The whole of a catalogue file in memory for one look-up: mapped in one go
// (read into memory where the file cannot be mapped), released on
// destruction.
class CatalogueText {
 public:
  CatalogueText() = default;
  ~CatalogueText();
  CatalogueText(const CatalogueText&) = delete;
  CatalogueText& operator=(const CatalogueText&) = delete;

  // False when the file cannot be opened or read.
  bool open(const std::filesystem::path& path);
  std::string_view contents() const {
    return mapped_ ? std::string_view(static_cast<const char*>(mapped_), size_) : copy_;
  }

 private:
  void* mapped_ = nullptr;
  std::size_t size_ = 0;
  std::string copy_;
};

// The notice for records whose numbers could not be read (line numbers
// 1-based, in file order), e.g. "Unreadable numbers in cap.cmp line 17; part
// skipped."
std::string unreadable_lines_message(const std::string& file, const std::vector<int>& lines);

// The catalogue files of one batch run, each read from the data path at its
// first look-up and kept unchanged to the end of the run, so that thousands
// of designs read every file once. One set serves the catalogues of several
// threads at once; each thread looks through a view of its own, which asks
// the shared set (under its lock) only the first time for each file.
class CatalogueFiles {
 public:
  explicit CatalogueFiles(DataPath data) : data_(std::move(data)) {}
  // One thread's view of `shared`.
  explicit CatalogueFiles(CatalogueFiles& shared) : shared_(&shared) {}
  CatalogueFiles(const CatalogueFiles&) = delete;
  CatalogueFiles& operator=(const CatalogueFiles&) = delete;

  // The catalogue `file` with its records of `n` numbers, or nullptr when
  // it cannot be opened (asked again, the same answer: it is not looked for
  // again).
  const ParsedCatalogue* records(const std::string& file, int n);
  // Where the file `file` is looked for.
  std::filesystem::path where(const std::string& file) const {
    return shared_ ? shared_->where(file) : data_.find(file);
  }

 private:
  struct Entry {
    bool readable = false;
    std::string contents;
    std::map<int, std::unique_ptr<ParsedCatalogue>> parsed;  // by numbers per record
  };
  DataPath data_;
  std::mutex mutex_;
  std::map<std::string, Entry, std::less<>> files_;
  CatalogueFiles* shared_ = nullptr;
  std::map<std::pair<std::string, int>, const ParsedCatalogue*> seen_;  // a view's
};

// The look-ups. Each opens, reads and closes its file (found through the
// data path), and returns a new component owned by the caller; when nothing
// fits the part is built from the limits (find_transformer returns nullptr).
// A file that cannot be opened and records that cannot be read are told to
// the engineer through `notices`. A catalogue made on a set of kept files
// reads them from there instead, and an edited file takes effect only in the
// next run.
class Catalogue {
 public:
  Catalogue(DataPath data, Notices& notices) : data_(std::move(data)), notices_(notices) {}
  // The kept files are found through their own data path: this one stays
  // empty (a data path of the installation would be worked out for nothing
  // at every design of a sweep).
  Catalogue(CatalogueFiles& kept, Notices& notices)
      : data_(std::vector<std::filesystem::path>{}), notices_(notices), kept_(&kept) {}

  CatalogueMatch search_catalogue(const std::string& file, const CatalogueQuery& q);

  std::unique_ptr<ComponentParam> find_capacitor(std::string name, double vmin, double cmin,
                                                 double iripple, double esr_max,
                                                 std::string_view help);
  std::unique_ptr<ComponentParam> find_esr_capacitor(std::string name, double vmin, double cmin,
                                                     double iripple, double esr_min, double esr_max,
                                                     std::string_view help);
  std::unique_ptr<ComponentParam> find_general_capacitor(std::string name, double cmin,
                                                         std::string_view help);
  std::unique_ptr<ComponentParam> find_inductor(std::string name, double lmin, double imin,
                                                std::string_view help);
  std::unique_ptr<ComponentParam> find_inductor_exact(std::string name, double l, double imin,
                                                      std::string_view help);
  std::unique_ptr<ComponentParam> find_disc_inductor(std::string name, double lmax, double imin,
                                                     std::string_view help);
  std::unique_ptr<ComponentParam> find_transformer(std::string name, double nmin, double nmax,
                                                   double lpmin, std::string_view help);
  std::unique_ptr<ComponentParam> find_resistor(std::string name, double rmin, double tol_max,
                                                std::string_view help);
  std::unique_ptr<ComponentParam> find_comp_resistor(std::string name, double rmax,
                                                     std::string_view help);
  std::unique_ptr<ComponentParam> find_fast_diode(std::string name, double vmin, double imin,
                                                  std::string_view help);
  std::unique_ptr<ComponentParam> find_schottky_diode(std::string name, double vmin, double imin,
                                                      std::string_view help);

 private:
  DataPath data_;
  Notices& notices_;
  CatalogueFiles* kept_ = nullptr;
};

}  // namespace av
