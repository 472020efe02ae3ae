#pragma once
#include <string>
#include <string_view>

// The one place where numbers are parsed and formatted: screen, printer,
// schematic labels and design files all use these.
namespace av {

// The real value of a typed text with an optional engineering prefix
// (M k/K m u/U n/N p/P) after the longest convertible beginning.
double parse_number(std::string_view text);

// The text write_eng/print_eng put out: 7-character field, 2 decimals, then
// " M", " k", " ", " m", " u", " n" or " p" (e.g. '   4.70 u', '  12.00 ').
std::string eng_text(double x);

// The short schematic label form, at most 7 characters (' 4.70u', '  100 ').
std::string format_eng(double x);

// The 17-character design-file form of a real, rounded to 11 significant
// digits: ' 1.0000000000E+01', '-5.0000000000E+00', ' 0.0000000000E+00'.
// Exponents beyond two digits keep all their digits (' 1.0000000000E+100').
std::string format_real17(double x);

// Reads a real in standard syntax from the start of `line` (leading blanks
// skipped, the rest ignored). False when no number is there.
bool read_real(std::string_view line, double& out);

// `value` with `decimals` decimals right-justified in `width` columns (the
// Pascal-style `x:width:decimals` used in messages).
std::string fixed(double value, int width, int decimals);

inline bool nearly_equal(double a, double b) { return (a - b < 0 ? b - a : a - b) < 1e-8; }
inline double rmax(double a, double b) { return a > b ? a : b; }
inline double rmin(double a, double b) { return a < b ? a : b; }
inline int imax(int a, int b) { return a > b ? a : b; }
inline int imin(int a, int b) { return a < b ? a : b; }

}  // namespace av
