// The scan of one catalogue file held in memory: the first record whose
// numbers meet every limit, and the identities of the records that follow it
// with exactly the same numbers.
#include <charconv>
#include <cmath>
#include <cstring>

#include "catalogue/catalogue.h"

namespace av {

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

// The real at `p` as from_chars reads it (after an optional '+', which
// standard real syntax allows and from_chars does not take), ending at a
// blank or the end of the line, and finite. Returns the end of the number, or
// nullptr when the text is not such a number.
const char* read_real(const char* p, const char* end, double& x) {
  if (*p == '+' && p + 1 < end && *(p + 1) != '-' && *(p + 1) != '+') ++p;
  auto [q, ec] = std::from_chars(p, end, x);
  if (ec != std::errc() || (q < end && !is_blank(*q)) || !std::isfinite(x)) return nullptr;
  return q;
}

bool is_digit(char c) { return static_cast<unsigned char>(c - '0') < 10; }

// The same decision as read_real without the conversion, for the numbers of
// a record that has already failed a limit: they are only checked for being
// readable. Numbers that could lie outside the range of a double (three or
// more exponent digits, very long numbers) are left to read_real.
const char* skip_real(const char* p, const char* end) {
  const char* start = p;
  if (*p == '+' && p + 1 < end && *(p + 1) != '-' && *(p + 1) != '+') ++p;
  if (p < end && *p == '-') ++p;
  const char* digits = p;
  while (p < end && is_digit(*p)) ++p;
  bool any_digit = p != digits;
  if (p < end && *p == '.') {
    digits = ++p;
    while (p < end && is_digit(*p)) ++p;
    any_digit = any_digit || p != digits;
  }
  if (!any_digit) return nullptr;
  bool out_of_range_possible = p - start > 250;
  if (p < end && (*p | 0x20) == 'e') {
    ++p;
    if (p < end && (*p == '+' || *p == '-')) ++p;
    digits = p;
    while (p < end && is_digit(*p)) ++p;
    if (p == digits) return nullptr;
    out_of_range_possible = out_of_range_possible || p - digits >= 3;
  }
  if (p < end && !is_blank(*p)) return nullptr;
  if (out_of_range_possible) {
    double x;
    return read_real(start, end, x);
  }
  return p;
}

// Reads the n numbers of a record line into `x`, offering each to `accept`
// (number index, value) in turn; once one is refused the rest are only
// checked for being readable, and `accepted` is false. `rest` is what follows
// the last number (the identification text). Comment lines and lines holding
// nothing but blanks are skipped; a record whose numbers cannot all be read
// is unreadable.
template <typename Accept>
LineKind read_record(Line line, int n, double* x, Accept accept, bool& accepted,
                     const char*& rest) {
  const char* p = line.begin;
  const char* end = line.end;
  if (p == end || *p == '#') return LineKind::Skip;
  const bool starts_blank = is_blank(*p);
  ++p;  // the first character of a record is not data (records start with a blank)
  accepted = true;
  for (int i = 0; i < n; ++i) {
    while (p < end && is_blank(*p)) ++p;
    if (p == end) return i == 0 && starts_blank ? LineKind::Skip : LineKind::Unreadable;
    if (accepted) {
      p = read_real(p, end, x[i]);
      if (p && !accept(i, x[i])) accepted = false;
    } else {
      p = skip_real(p, end);
    }
    if (!p) return LineKind::Unreadable;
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

  // The first record that meets every limit. A part's ratings are all above
  // zero: a record with a zero or negative number (a damaged line) never
  // fits, or a 0 Ohm resistor would pass every upper limit.
  auto meets_limits = [&q](int i, double number) {
    return number > 0 && within_limit(q.lower[i], q.upper[i], q.tests[i], number);
  };
  bool fits = false;
  while (lines.next(line)) {
    LineKind kind = read_record(line, n, x, meets_limits, fits, rest);
    if (kind == LineKind::Skip) continue;
    if (kind == LineKind::Unreadable) {
      report(lines.number());
      continue;
    }
    if (!fits) continue;
    m.found = true;
    for (int i = 0; i < n; ++i) m.numbers[i] = x[i];
    add_identity(m, rest, line.end);
    break;
  }
  if (!m.found) return m;

  // Records right after it with exactly the same numbers are the same part
  // under further names (other makers, other order codes).
  auto same_numbers = [&m](int i, double number) { return number == m.numbers[i]; };
  bool same = false;
  while (static_cast<int>(m.texts.size()) < max_identities && lines.next(line)) {
    LineKind kind = read_record(line, n, x, same_numbers, same, rest);
    if (kind == LineKind::Skip) continue;
    if (kind == LineKind::Unreadable) {
      report(lines.number());
      break;
    }
    if (!same) break;
    add_identity(m, rest, line.end);
  }
  return m;
}

ParsedCatalogue::ParsedCatalogue(std::string_view contents, int n)
    : n_(n < 0 ? 0 : (n > 10 ? 10 : n)) {
  LineCursor lines(contents);
  Line line{};
  auto any = [](int, double) { return true; };
  while (lines.next(line)) {
    Record r;
    r.line = lines.number();
    const char* rest = nullptr;
    bool accepted = false;
    const LineKind kind = read_record(line, n_, r.numbers.data(), any, accepted, rest);
    if (kind == LineKind::Skip) continue;
    r.readable = kind == LineKind::Record;
    if (r.readable) r.rest = std::string_view(rest, static_cast<std::size_t>(line.end - rest));
    records_.push_back(r);
  }
}

CatalogueMatch ParsedCatalogue::search(const CatalogueQuery& q, std::vector<int>* malformed) const {
  // The same walk as search_buffer, over records already read.
  constexpr std::size_t max_identities = 10;
  CatalogueMatch m;
  m.numbers = q.lower;
  auto report = [&](int number) {
    if (malformed) malformed->push_back(number);
  };
  std::size_t i = 0;
  for (; i < records_.size(); ++i) {
    const Record& r = records_[i];
    if (!r.readable) {
      report(r.line);
      continue;
    }
    bool fits = true;
    for (int k = 0; k < n_ && fits; ++k)
      fits = r.numbers[k] > 0 && within_limit(q.lower[k], q.upper[k], q.tests[k], r.numbers[k]);
    if (!fits) continue;
    m.found = true;
    for (int k = 0; k < n_; ++k) m.numbers[k] = r.numbers[k];
    add_identity(m, r.rest.data(), r.rest.data() + r.rest.size());
    break;
  }
  if (!m.found) return m;
  for (++i; i < records_.size() && m.texts.size() < max_identities; ++i) {
    const Record& r = records_[i];
    if (!r.readable) {
      report(r.line);
      break;
    }
    bool same = true;
    for (int k = 0; k < n_ && same; ++k) same = r.numbers[k] == m.numbers[k];
    if (!same) break;
    add_identity(m, r.rest.data(), r.rest.data() + r.rest.size());
  }
  return m;
}

bool holds_records(std::string_view contents) {
  std::size_t start = 0;
  while (start < contents.size()) {
    std::size_t end = contents.find('\n', start);
    if (end == std::string_view::npos) end = contents.size();
    std::string_view line = contents.substr(start, end - start);
    // The lines the record scan skips: empty once the CR of its line end is
    // gone, a comment, or blanks and tabs alone. Any other line is a record,
    // readable or not.
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    const std::size_t first = line.find_first_not_of(" \t");
    if (first != std::string_view::npos && line[0] != '#') return true;
    start = end + 1;
  }
  return false;
}

}  // namespace av
