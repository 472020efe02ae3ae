#include "base/numbers.h"

#include <cfloat>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <system_error>

namespace av {

namespace {

// -0 is written like 0 everywhere: a value that is zero has no sign.
double unsigned_zero(double x) { return x == 0 ? 0.0 : x; }

bool is_digit(char c) { return c >= '0' && c <= '9'; }

// The length of the real in standard syntax at the start of `s`: optional
// sign, digits with an optional decimal point (at least one digit in all),
// then an optional exponent (E or e, optional sign, digits). 0 when there is
// none. Leading blanks are not skipped here.
std::size_t real_syntax_length(std::string_view s) {
  std::size_t i = 0;
  if (i < s.size() && (s[i] == '+' || s[i] == '-')) ++i;
  std::size_t digits = 0;
  while (i < s.size() && is_digit(s[i])) ++i, ++digits;
  if (i < s.size() && s[i] == '.') {
    ++i;
    while (i < s.size() && is_digit(s[i])) ++i, ++digits;
  }
  if (digits == 0) return 0;
  if (i < s.size() && (s[i] == 'E' || s[i] == 'e')) {
    std::size_t j = i + 1;
    if (j < s.size() && (s[j] == '+' || s[j] == '-')) ++j;
    if (j < s.size() && is_digit(s[j])) {
      while (j < s.size() && is_digit(s[j])) ++j;
      i = j;
    }
  }
  return i;
}

// Where the decimal point of the number lies relative to its first significant
// digit, roughly log10 of its magnitude: positive for too large a number,
// negative for too small a one. Used only when the conversion ran out of range.
long decimal_magnitude(std::string_view s) {
  std::size_t i = 0;
  if (i < s.size() && (s[i] == '+' || s[i] == '-')) ++i;
  long magnitude = 0;
  bool significant = false;
  while (i < s.size() && is_digit(s[i])) {
    if (s[i] != '0') significant = true;
    if (significant) ++magnitude;
    ++i;
  }
  if (i < s.size() && s[i] == '.') {
    ++i;
    while (i < s.size() && is_digit(s[i])) {
      if (significant) break;
      if (s[i] != '0')
        significant = true;
      else
        --magnitude;
      ++i;
    }
    while (i < s.size() && is_digit(s[i])) ++i;
  }
  if (i < s.size() && (s[i] == 'E' || s[i] == 'e')) {
    ++i;
    bool negative = false;
    if (i < s.size() && (s[i] == '+' || s[i] == '-')) negative = s[i++] == '-';
    long e = 0;
    while (i < s.size() && is_digit(s[i])) {
      if (e < 100000000) e = e * 10 + (s[i] - '0');
      ++i;
    }
    magnitude += negative ? -e : e;
  }
  return magnitude;
}

// Converts exactly `s` (which must be a whole real in standard syntax). A
// number too large for a double becomes the largest double of its sign, one
// too small becomes zero: a value written rounded up to 11 digits, like the
// largest double, still reads back.
double convert(std::string_view s) {
  bool negative = !s.empty() && s[0] == '-';
  std::string_view digits = s;
  if (!digits.empty() && (digits[0] == '+' || digits[0] == '-')) digits.remove_prefix(1);
  double value = 0;
  auto [ptr, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), value,
                                   std::chars_format::general);
  (void)ptr;
  if (ec == std::errc::result_out_of_range) {
    value = decimal_magnitude(digits) > 0 ? DBL_MAX : 0.0;
  } else if (ec != std::errc()) {
    value = 0;
  }
  return negative ? -value : value;
}

std::size_t skip_blanks(std::string_view s) {
  std::size_t i = 0;
  while (i < s.size() && (s[i] == ' ' || s[i] == '\t')) ++i;
  return i;
}

// The whole of `text` as a real (leading blanks allowed, nothing after it).
bool convert_whole(std::string_view text, double& out) {
  std::string_view s = text.substr(skip_blanks(text));
  std::size_t n = real_syntax_length(s);
  if (n == 0 || n != s.size()) return false;
  out = convert(s);
  return true;
}

// `value` with `decimals` decimals right-justified in `width` columns. A value
// exactly halfway between two results is rounded away from zero (2.5 gives
// 3, 0.125 gives 0.13), as a reader of the printout expects; printf alone
// would round such ties to even.
std::string printf_fixed(double value, int width, int decimals) {
  value = unsigned_zero(value);
  if (std::isfinite(value) && value != 0) {
    // The exact decimal expansion of a tie ends in the 5 just after the last
    // decimal kept, so thirty more digits show it followed only by zeros.
    char exact[450];
    int n = std::snprintf(exact, sizeof exact, "%.*f", decimals + 30, std::fabs(value));
    if (n > 0 && n < static_cast<int>(sizeof exact)) {
      std::string_view digits(exact, static_cast<std::size_t>(n));
      std::size_t tie = digits.find('.') + 1 + static_cast<std::size_t>(decimals);
      if (tie < digits.size() && digits[tie] == '5' &&
          digits.find_first_not_of('0', tie + 1) == std::string_view::npos)
        value = std::nextafter(value, value > 0 ? HUGE_VAL : -HUGE_VAL);
    }
  }
  char buf[450];
  std::snprintf(buf, sizeof buf, "%*.*f", width, decimals, value);
  return buf;
}

// `x` in exponent form right-justified in `width` columns, with as many
// decimals (2 at most) as fit: '1.00E+10', '-1.8E+308'.
std::string exponent_text(double x, int width) {
  char buf[64];
  for (int decimals = 2; decimals > 0; --decimals) {
    const int n = std::snprintf(buf, sizeof buf, "%*.*E", width, decimals, x);
    if (n <= width) return buf;
  }
  std::snprintf(buf, sizeof buf, "%*.0E", width, x);
  return buf;
}

}  // namespace

double parse_number(std::string_view text) {
  double value = 0;
  if (convert_whole(text, value)) return value;

  // Find the longest convertible beginning (of at most 80 characters); the
  // character after it may be an engineering prefix.
  std::string_view head = text.substr(0, 80);
  std::size_t len = head.size();
  bool found = false;
  while (len > 0) {
    --len;
    if (len > 0 && convert_whole(head.substr(0, len), value)) {
      found = true;
      break;
    }
  }
  if (!found) return 0;

  double multiplier = 1;
  switch (head[len]) {
    case 'M':
      multiplier = 1e6;
      break;
    case 'K':
    case 'k':
      multiplier = 1e3;
      break;
    case 'm':
      multiplier = 1e-3;
      break;
    case 'U':
    case 'u':
      multiplier = 1e-6;
      break;
    case 'N':
    case 'n':
      multiplier = 1e-9;
      break;
    case 'P':
    case 'p':
      multiplier = 1e-12;
      break;
    default:
      break;
  }
  return value * multiplier;
}

std::string eng_text(double x) {
  x = unsigned_zero(x);
  const double a = std::fabs(x);
  double v;
  const char* prefix;
  if (a >= 999990) {
    v = x / 1e6, prefix = " M";
  } else if (a >= 999.99) {
    v = x / 1e3, prefix = " k";
  } else if (a >= 0.09999 || x == 0) {
    v = x, prefix = " ";
  } else if (a >= 0.00099999) {
    v = x * 1e3, prefix = " m";
  } else if (a >= 9.9999e-7) {
    v = x * 1e6, prefix = " u";
  } else if (a >= 9.9999e-10) {
    v = x * 1e9, prefix = " n";
  } else {
    v = x * 1e12, prefix = " p";
  }
  // A number that is none has no prefix.
  if (!std::isfinite(x)) return printf_fixed(x, 7, 2) + " ";
  std::string text = printf_fixed(v, 7, 2);
  // Beyond 9999.99 M the digits would run over the next column: such a
  // value is written in exponent form in the same nine characters, the
  // unit after a blank as usual.
  if (text.size() > 7) return exponent_text(x, 8) + " ";
  return text + prefix;
}

std::string format_eng(double x) {
  x = unsigned_zero(x);
  const double a = std::fabs(x);
  double v;
  char prefix;
  if (a >= 999000) {
    v = x / 1e6, prefix = 'M';
  } else if (a >= 999) {
    v = x / 1e3, prefix = 'k';
  } else if (a >= 0.099 || x == 0) {
    v = x, prefix = ' ';
  } else if (a >= 0.000999) {
    v = x * 1e3, prefix = 'm';
  } else if (a >= 9.99e-7) {
    v = x * 1e6, prefix = 'u';
  } else if (a >= 9.98999999999e-10) {
    v = x * 1e9, prefix = 'n';
  } else {
    v = x * 1e12, prefix = 'p';
  }
  // Fewer decimals for larger values keep the label short; a negative value
  // always gets 3 and is cut, so -12 reads '-12.00 '.
  int d = v > 99.9 ? 0 : v > 9.99 ? 1 : v > 0.999 ? 2 : 3;
  std::string s = printf_fixed(v, 5, d);
  // A value too large for the label's digits (beyond 99999 M) is written in
  // exponent form rather than cut to digits that mean something else.
  if (std::fabs(v) > 99999.5) return exponent_text(x, 7);
  s = s.substr(0, 6);
  s += prefix;
  return s;
}

std::string format_real17(double x) {
  x = unsigned_zero(x);
  char buf[64];
  // %.10E rounds to 11 significant digits and carries into the exponent
  // (9.99999999999e5 becomes 1.0000000000E+06); exponents of three digits
  // are written whole.
  std::snprintf(buf, sizeof buf, "%.10E", x);
  std::string s = buf;
  if (s[0] != '-') s.insert(s.begin(), ' ');
  return s;
}

bool read_real(std::string_view line, double& out) {
  std::string_view s = line.substr(skip_blanks(line));
  std::size_t n = real_syntax_length(s);
  if (n == 0) {
    // Infinities and NaN as printf writes them, so every written value reads back.
    std::size_t i = (!s.empty() && s[0] == '+') ? 1 : 0;
    if (i == 1 && s.size() > 1 && s[1] == '-') return false;
    double v = 0;
    auto [ptr, ec] = std::from_chars(s.data() + i, s.data() + s.size(), v);
    if (ec != std::errc() || ptr == s.data() + i) return false;
    out = v;
    return true;
  }
  out = convert(s.substr(0, n));
  return true;
}

std::string fixed(double value, int width, int decimals) {
  if (decimals < 0) decimals = 0;
  if (width < 0) width = 0;
  if (width > 300) width = 300;
  if (decimals > 60) decimals = 60;
  if (!std::isfinite(value)) return printf_fixed(value, width, decimals);
  if (std::fabs(value) >= 1e300) {
    // Too wide for the buffer in fixed form; written whole in scientific form.
    char buf[64];
    std::snprintf(buf, sizeof buf, "%*.*E", width, decimals, value);
    return buf;
  }
  return printf_fixed(value, width, decimals);
}

}  // namespace av
