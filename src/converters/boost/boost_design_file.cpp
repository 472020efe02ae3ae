// The boost's body of a design file: the keyword, the common part, then its
// own values one per line.
#include "converters/boost/boost.h"
#include "converters/design_body.h"

namespace av {

namespace {

// The boost's own lines, in file order, for saving and loading alike. The
// divider values are there only with the adjustable chip.
struct BodyLines {
  template <class Design, class Visit>
  void operator()(Design& b, Visit visit) const {
    visit(BodyLine::Real, b.vinmin);
    visit(BodyLine::Real, b.vinmax);
    visit(BodyLine::DiodeWord, b.fast_diode);
    visit(BodyLine::Real, b.tamax);
    visit(BodyLine::Real, b.tamin);
    visit(BodyLine::Real, b.vout);
    visit(BodyLine::Real, b.ilmax);
    visit(BodyLine::Real, b.ilmin);
    visit(BodyLine::Real, b.vripple);
    visit(BodyLine::Real, b.inductance);
    visit(BodyLine::Real, b.et);
    visit(BodyLine::Real, b.rc);
    visit(BodyLine::Real, b.cc);
    if (b.suffix == SuffixADJ) {
      visit(BodyLine::Real, b.r1);
      visit(BodyLine::Real, b.r2);
    }
    visit(BodyLine::Real, b.cout_min);
    visit(BodyLine::Real, b.esr_max);
    visit(BodyLine::Real, b.cin);
    visit(BodyLine::Real, b.ipk);
    visit(BodyLine::Real, b.di);
    visit(BodyLine::Real, b.iswpeak);
    visit(BodyLine::Real, b.iswmax);
    visit(BodyLine::Real, b.dmin);
    visit(BodyLine::Flag, b.custom_inductor);
    visit(BodyLine::Real, b.vf);
    visit(BodyLine::Real, b.tj);
  }
};

}  // namespace

void BoostConverter::save_design(LineWriter& f) const {
  f.line("BOOST");
  save_common(f);
  save_body_lines(f, *this, BodyLines{});
}

void BoostConverter::load_design(LineReader& f) {
  load_common(f);  // restores the suffix that decides whether R1 and R2 follow
  if (f.failed()) return;
  load_body_lines(f, *this, BodyLines{});
  if (f.failed()) return;
  // The loop and dissipation models divide by the parts and the design's
  // values: a file that would make them divide by zero is not recalled.
  if (const char* why = unusable_model()) f.fail(why);
}

}  // namespace av
