// The scan of one catalogue file held in memory: the first record whose
// numbers meet every limit, and the identities of the records that follow it
// with exactly the same numbers.
#include <charconv>
#include <cmath>
#include <cstring>

#include "catalogue/catalogue.h"

namespace av {

bool within_limit(double lower, double upper, int test, double x) {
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

namespace {

bool is_blank(char c) { return c == ' ' || c == '\t'; }

std::string_view trim_line_end(std::string_view s) {
  while (!s.empty() && (is_blank(s.back()) || s.back() == '\r' || s.back() == '\n'))
    s.remove_suffix(1);
  return s;
}

}  // namespace

bool split_identity(std::string_view rest, std::string& text, std::string& name) {
  text.clear();
  name.clear();
  std::size_t start = 0;
  while (start < rest.size() && is_blank(rest[start])) ++start;
  rest = trim_line_end(rest.substr(start));
  if (rest.empty()) return false;
  std::size_t slash = rest.find('\\');
  if (slash == std::string_view::npos) return false;
  text.assign(rest.substr(0, slash));
  name.assign(rest.substr(slash + 1));
  return true;
}

namespace {

enum class LineKind { Skip, Record, Unreadable };

// One line of a catalogue, without its line end.
struct Line {
  const char* begin;
  const char* end;
};

// Reads the n numbers of a record line into `x`; `rest` is what follows the
// last number (the identification text). Comment lines and lines holding
// nothing but blanks are skipped; a record whose numbers cannot all be read
// is unreadable.
LineKind read_record(Line line, int n, double* x, const char*& rest) {
  const char* p = line.begin;
  const char* end = line.end;
  if (p == end || *p == '#') return LineKind::Skip;
  const bool starts_blank = is_blank(*p);
  ++p;  // the first character of a record is not data (records start with a blank)
  for (int i = 0; i < n; ++i) {
    while (p < end && is_blank(*p)) ++p;
    if (p == end) return i == 0 && starts_blank ? LineKind::Skip : LineKind::Unreadable;
    // A leading '+' is standard real syntax that from_chars does not take.
    if (*p == '+' && p + 1 < end && *(p + 1) != '-' && *(p + 1) != '+') ++p;
    auto [q, ec] = std::from_chars(p, end, x[i]);
    if (ec != std::errc() || (q < end && !is_blank(*q)) || !std::isfinite(x[i]))
      return LineKind::Unreadable;
    p = q;
  }
  rest = p;
  return LineKind::Record;
}

// Splits the buffer into lines one at a time; line numbers are 1-based.
class LineCursor {
 public:
  explicit LineCursor(std::string_view contents)
      : p_(contents.data()), end_(contents.data() + contents.size()) {}

  bool next(Line& line) {
    if (p_ >= end_) return false;
    const void* nl = std::memchr(p_, '\n', static_cast<std::size_t>(end_ - p_));
    const char* line_end = nl ? static_cast<const char*>(nl) : end_;
    line.begin = p_;
    line.end = line_end;
    if (line.end > line.begin && *(line.end - 1) == '\r') --line.end;
    p_ = nl ? line_end + 1 : end_;
    ++number_;
    return true;
  }
  int number() const { return number_; }

 private:
  const char* p_;
  const char* end_;
  int number_ = 0;
};

void add_identity(CatalogueMatch& m, const char* rest, const char* end) {
  std::string text, name;
  split_identity(std::string_view(rest, static_cast<std::size_t>(end - rest)), text, name);
  m.texts.push_back(std::move(text));
  m.names.push_back(std::move(name));
}

}  // namespace

CatalogueMatch search_buffer(std::string_view contents, const CatalogueQuery& q,
                             std::vector<int>* malformed) {
  constexpr int max_identities = 10;
  CatalogueMatch m;
  m.numbers = q.lower;
  const int n = q.n < 0 ? 0 : (q.n > 10 ? 10 : q.n);
  double x[10];
  const char* rest = nullptr;
  Line line{};
  LineCursor lines(contents);

  auto report = [&](int number) {
    if (malformed) malformed->push_back(number);
  };

  // The first record that meets every limit.
  while (lines.next(line)) {
    LineKind kind = read_record(line, n, x, rest);
    if (kind == LineKind::Skip) continue;
    if (kind == LineKind::Unreadable) {
      report(lines.number());
      continue;
    }
    bool fits = true;
    for (int i = 0; i < n && fits; ++i)
      fits = within_limit(q.lower[i], q.upper[i], q.tests[i], x[i]);
    if (!fits) continue;
    m.found = true;
    for (int i = 0; i < n; ++i) m.numbers[i] = x[i];
    add_identity(m, rest, line.end);
    break;
  }
  if (!m.found) return m;

  // Records right after it with exactly the same numbers are the same part
  // under further names (other makers, other order codes).
  while (static_cast<int>(m.texts.size()) < max_identities && lines.next(line)) {
    LineKind kind = read_record(line, n, x, rest);
    if (kind == LineKind::Skip) continue;
    if (kind == LineKind::Unreadable) {
      report(lines.number());
      break;
    }
    bool same = true;
    for (int i = 0; i < n && same; ++i) same = x[i] == m.numbers[i];
    if (!same) break;
    add_identity(m, rest, line.end);
  }
  return m;
}

}  // namespace av
