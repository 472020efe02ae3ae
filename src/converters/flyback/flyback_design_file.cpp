// The flyback's body of a design file: the keyword and the number of
// outputs, the common part, its own values one per line, then the
// transformer part.
#include <string>

#include "converters/design_body.h"
#include "converters/flyback/flyback.h"

namespace av {

namespace {

// The flyback's own lines, in file order, for saving and loading alike:
// the inputs, then per output its input values, then per output its turns
// ratio and limits. The divider values are there only with the adjustable
// chip.
struct BodyLines {
  template <class Design, class Visit>
  void operator()(Design& d, Visit visit) const {
    visit(BodyLine::Real, d.vinmin);
    visit(BodyLine::Real, d.vinmax);
    visit(BodyLine::Real, d.tamax);
    visit(BodyLine::Real, d.tamin);
    for (int i = 0; i < d.outputs; ++i) {
      visit(BodyLine::Real, d.vout[i]);
      visit(BodyLine::Real, d.ilmax[i]);
      visit(BodyLine::Real, d.vripple[i]);
      visit(BodyLine::Real, d.ilmin[i]);
      visit(BodyLine::DiodeWord, d.fast_diode[i]);
      visit(BodyLine::Real, d.vf[i]);
    }
    for (int i = 0; i < d.outputs; ++i) {
      visit(BodyLine::Real, d.n[i]);
      visit(BodyLine::Real, d.cout_min[i]);
      visit(BodyLine::Real, d.esr_max[i]);
      visit(BodyLine::Real, d.isec_pk[i]);
    }
    visit(BodyLine::Real, d.cin);
    visit(BodyLine::Real, d.cin2);
    visit(BodyLine::Real, d.ieq);
    visit(BodyLine::Real, d.vrefl);
    visit(BodyLine::Real, d.pmin);
    visit(BodyLine::Real, d.pout);
    visit(BodyLine::Real, d.vf_sc);
    visit(BodyLine::Real, d.n_sc);
    visit(BodyLine::Real, d.lleak);
    visit(BodyLine::Real, d.rc);
    visit(BodyLine::Real, d.cc);
    if (d.suffix == SuffixADJ) {
      visit(BodyLine::Real, d.r1);
      visit(BodyLine::Real, d.r2);
    }
    visit(BodyLine::Real, d.rs);
    visit(BodyLine::Real, d.cs);
    visit(BodyLine::Real, d.ipk);
    visit(BodyLine::Real, d.vclamp);
    visit(BodyLine::Real, d.vsw_off);
    visit(BodyLine::Real, d.p_rs);
    visit(BodyLine::Real, d.lp);
    visit(BodyLine::Real, d.iswmax);
    visit(BodyLine::Real, d.dmax);
    visit(BodyLine::Flag, d.reserved_flag);
    visit(BodyLine::Flag, d.continuous);
  }
};

}  // namespace

void FlybackConverter::save_design(LineWriter& f) const {
  f.line("FLYBACK");
  f.line(std::to_string(outputs));
  save_common(f);
  save_body_lines(f, *this, BodyLines{});
  if (transformer) {
    transformer->write(f);
  } else {
    // Saved before a transformer was designed: the part the fields make,
    // so the file still reads back.
    designed_transformer()->write(f);
  }
}

void FlybackConverter::load_design(LineReader& f) {
  load_common(f);  // restores the suffix that decides whether R1 and R2 follow
  if (f.failed()) return;
  load_body_lines(f, *this, BodyLines{});
  if (f.failed()) return;
  std::unique_ptr<ComponentParam> t = load_component(f);
  if (f.failed()) return;
  if (!t) {
    f.fail("No transformer part in " + f.name());
    return;
  }
  transformer = std::move(t);
  // The loop and dissipation models divide by the parts and the design's
  // values: a file that would make them divide by zero is not recalled.
  if (const char* why = unusable_model()) f.fail(why);
}

}  // namespace av
