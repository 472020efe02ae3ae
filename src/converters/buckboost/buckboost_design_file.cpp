// The buck-boost's body of a design file: the keyword, the common part, then
// its own values one per line. Cin is not kept; choose_comp works it out.
#include "converters/buckboost/buckboost.h"
#include "converters/design_body.h"

namespace av {

namespace {

// The buck-boost's own lines, in file order, for saving and loading alike.
// The divider values are there only with the adjustable chip.
template <class Design, class Visit>
void for_each_body_line(Design& b, Visit visit) {
  visit(BodyLine::Real, b.vinmin);
  visit(BodyLine::Real, b.vinmax);
  visit(BodyLine::DiodeWord, b.fast_diode);
  visit(BodyLine::Real, b.tamax);
  visit(BodyLine::Real, b.tamin);
  visit(BodyLine::Real, b.vout);
  visit(BodyLine::Real, b.ilmax);
  visit(BodyLine::Real, b.vripple);
  visit(BodyLine::Real, b.inductance);
  visit(BodyLine::Real, b.reserved);
  if (b.suffix == SuffixADJ) {
    visit(BodyLine::Real, b.r1);
    visit(BodyLine::Real, b.r2);
  }
  visit(BodyLine::Real, b.cout_min);
  visit(BodyLine::Real, b.esr_max);
  visit(BodyLine::Real, b.esr_min);
  visit(BodyLine::Real, b.reserved);
  visit(BodyLine::Real, b.reserved);
  visit(BodyLine::Real, b.ipk);
  visit(BodyLine::Real, b.iswpeak);
  visit(BodyLine::Real, b.gain_factor);
  visit(BodyLine::Real, b.iswmax);
  visit(BodyLine::Real, b.reserved);
  visit(BodyLine::Real, b.dmax);
  visit(BodyLine::Flag, b.custom_inductor);
  visit(BodyLine::Flag, b.continuous_mode);
  visit(BodyLine::Real, b.vf);
}

struct BodyLines {
  template <class Design, class Visit>
  void operator()(Design& b, Visit visit) const {
    for_each_body_line(b, visit);
  }
};

}  // namespace

void BuckBoostConverter::save_design(LineWriter& f) const {
  f.line("BUCKBOOST");
  save_common(f);
  save_body_lines(f, *this, BodyLines{});
}

void BuckBoostConverter::load_design(LineReader& f) {
  load_common(f);  // restores the suffix that decides whether R1 and R2 follow
  if (f.failed()) return;
  load_body_lines(f, *this, BodyLines{});
  // The reserved lines carry nothing; what was read there is not kept.
  reserved = 0;
}

}  // namespace av
