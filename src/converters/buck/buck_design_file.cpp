// The buck's body of a design file: the keyword, the common part, then its
// own values one per line.
#include <string>
#include <type_traits>
#include <vector>

#include "converters/buck/buck.h"

namespace av {

namespace {

// How a value stands on its line.
enum class Line { Real, DiodeWord, Flag };

// The buck's own lines, in file order, for saving and loading alike. The
// divider values are there only with the adjustable chip.
template <class Buck, class Visit>
void for_each_body_line(Buck& b, Visit visit) {
  visit(Line::Real, b.vinmin);
  visit(Line::Real, b.vinmax);
  visit(Line::DiodeWord, b.diode_fast);
  visit(Line::Real, b.tamax);
  visit(Line::Real, b.tamin);
  visit(Line::Real, b.vout);
  visit(Line::Real, b.ilmax);
  visit(Line::Real, b.vripple);
  visit(Line::Real, b.ripple);
  visit(Line::Real, b.iswpeak);
  visit(Line::Real, b.inductance);
  visit(Line::Real, b.reserved_1);
  if (b.suffix == SuffixADJ) {
    visit(Line::Real, b.r1);
    visit(Line::Real, b.r2);
  }
  visit(Line::Real, b.cout_min);
  visit(Line::Real, b.esr_max);
  visit(Line::Real, b.esr_min);
  visit(Line::Real, b.est_vin);
  visit(Line::Real, b.gain_factor);
  visit(Line::Real, b.reserved_2);
  visit(Line::Real, b.est_current);
  visit(Line::Real, b.iswlimit);
  visit(Line::Real, b.duty);
  visit(Line::Flag, b.user_inductor);
  visit(Line::Flag, b.continuous);
  visit(Line::Real, b.vd);
}

}  // namespace

void buck::save_design(LineWriter& f) const {
  f.line("BUCK");
  save_common(f);
  for_each_body_line(*this, [&f](Line kind, const auto& field) {
    switch (kind) {
      case Line::Real:
        f.line(format_real17(field));
        break;
      case Line::DiodeWord:
        f.line(field ? "fast" : "schottky");
        break;
      case Line::Flag:
        f.line(field ? "TRUE" : "FALSE");
        break;
    }
  });
}

void buck::load_design(LineReader& f) {
  load_common(f);  // restores the suffix that decides whether R1 and R2 follow
  if (f.failed()) return;

  // All lines are read before any field changes, so a file that ends early
  // or holds an unreadable number leaves the fields as they were.
  std::vector<double> values;
  for_each_body_line(*this, [&f, &values](Line kind, const auto&) {
    std::string line;
    if (f.failed() || !f.expect(line)) return;
    double x = 0;
    switch (kind) {
      case Line::Real:
        if (!read_real(line, x)) {
          f.fail("Unreadable number in line " + std::to_string(f.line_number()) + " of " +
                 f.name());
          return;
        }
        break;
      case Line::DiodeWord:
        x = line == "fast" ? 1 : 0;  // any other word is a Schottky diode
        break;
      case Line::Flag:
        x = line == "TRUE" ? 1 : 0;
        break;
    }
    values.push_back(x);
  });
  if (f.failed()) return;

  std::size_t i = 0;
  for_each_body_line(*this, [&values, &i](Line, auto& field) {
    field = static_cast<std::remove_reference_t<decltype(field)>>(values[i++]);
  });
}

}  // namespace av
