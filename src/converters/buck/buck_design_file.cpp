// The buck's body of a design file: the keyword, the common part, then its
// own values one per line.
#include "converters/buck/buck.h"
#include "converters/design_body.h"

namespace av {

namespace {

// The buck's own lines, in file order, for saving and loading alike. The
// divider values are there only with the adjustable chip.
struct BodyLines {
  template <class Buck, class Visit>
  void operator()(Buck& b, Visit visit) const {
    visit(BodyLine::Real, b.vinmin);
    visit(BodyLine::Real, b.vinmax);
    visit(BodyLine::DiodeWord, b.diode_fast);
    visit(BodyLine::Real, b.tamax);
    visit(BodyLine::Real, b.tamin);
    visit(BodyLine::Real, b.vout);
    visit(BodyLine::Real, b.ilmax);
    visit(BodyLine::Real, b.vripple);
    visit(BodyLine::Real, b.ripple);
    visit(BodyLine::Real, b.iswpeak);
    visit(BodyLine::Real, b.inductance);
    visit(BodyLine::Real, b.reserved_1);
    if (b.suffix == SuffixADJ) {
      visit(BodyLine::Real, b.r1);
      visit(BodyLine::Real, b.r2);
    }
    visit(BodyLine::Real, b.cout_min);
    visit(BodyLine::Real, b.esr_max);
    visit(BodyLine::Real, b.esr_min);
    visit(BodyLine::Real, b.est_vin);
    visit(BodyLine::Real, b.gain_factor);
    visit(BodyLine::Real, b.reserved_2);
    visit(BodyLine::Real, b.est_current);
    visit(BodyLine::Real, b.iswlimit);
    visit(BodyLine::Real, b.duty);
    visit(BodyLine::Flag, b.user_inductor);
    visit(BodyLine::Flag, b.continuous);
    visit(BodyLine::Real, b.vd);
  }
};

}  // namespace

void buck::save_design(LineWriter& f) const {
  f.line("BUCK");
  save_common(f);
  save_body_lines(f, *this, BodyLines{});
}

void buck::load_design(LineReader& f) {
  load_common(f);  // restores the suffix that decides whether R1 and R2 follow
  if (f.failed()) return;
  load_body_lines(f, *this, BodyLines{});
}

}  // namespace av
