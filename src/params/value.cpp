#include "params/value.h"

#include <cfloat>
#include <cmath>

#include "params/block_lines.h"

namespace av {

const char* check_refusal(appfunction check, double v) {
  // A number beyond the range of the program's numbers (typed with some 310
  // digits) would only come back as infinities in everything worked out
  // from it.
  if (check != appfunction::af_false && !(std::fabs(v) < DBL_MAX))
    return "This number is too large.";
  switch (check) {
    case appfunction::af_true:
      return nullptr;
    case appfunction::af_pos:
      return v > 0 ? nullptr : "This value must be > 0";
    case appfunction::af_ge_zero:
      return v >= 0 ? nullptr : "This value must be >= 0";
    case appfunction::af_neg:
      return v < 0 ? nullptr : "This value must be < 0";
    case appfunction::af_false:
      break;
  }
  // af_false, and anything that is none of the five, accepts nothing.
  return "This value may not be changed here.";
}

std::string af_to_name(appfunction check) {
  switch (check) {
    case appfunction::af_true:
      return "af_true";
    case appfunction::af_pos:
      return "af_pos";
    case appfunction::af_ge_zero:
      return "af_ge_zero";
    case appfunction::af_neg:
      return "af_neg";
    case appfunction::af_false:
      break;
  }
  return "af_false";
}

std::optional<appfunction> name_to_af(std::string_view name) {
  if (name == "af_true") return appfunction::af_true;
  if (name == "af_pos") return appfunction::af_pos;
  if (name == "af_ge_zero") return appfunction::af_ge_zero;
  if (name == "af_neg") return appfunction::af_neg;
  if (name == "af_false") return appfunction::af_false;
  return std::nullopt;
}

// --- RealValue ---

void RealValue::write(LineWriter& f) const {
  f.line("Real");
  f.line(format_real17(value));
  f.line(unit);
  f.line(af_to_name(check));
}

void RealValue::read(LineReader& f) {
  std::string line;
  double v = 0;
  if (!block::line(f, line, "Value")) return;
  if (!read_real(line, v)) {
    // What the file holds is quoted only as far as a message line takes it.
    block::malformed(f, "Unreadable number \"" + clip_text(line, 40) + "\"");
    return;
  }
  std::string u;
  if (!block::text(f, u, 20, "Unit")) return;
  std::string name;
  if (!block::line(f, name, "Check name")) return;
  std::optional<appfunction> af = name_to_af(name);
  if (!af) {
    f.fail("Illegal appfunction name passed to name_to_af:" + clip_text(name, 40), /*fatal=*/true);
    return;
  }
  // Only a whole block changes the value.
  value = v;
  unit = std::move(u);
  check = *af;
}

void RealValue::print(TextSink& out) const { out.line(eng_text(value) + unit); }

// --- BooleanValue ---

bool BooleanValue::choose(int key) {
  int upper = (key >= 'a' && key <= 'z') ? key - 'a' + 'A' : key;
  if (upper < 'A' || upper > 'Z') return false;
  if (letters.find(static_cast<char>(upper)) == std::string::npos) return false;
  current = static_cast<char>(upper);
  return true;
}

void BooleanValue::write(LineWriter& f) const {
  f.line("Boolean");
  f.line(std::string(1, current));
  f.line(letters);
  f.line(text1);
  f.line(text2);
}

void BooleanValue::read(LineReader& f) {
  std::string state, two, t1, t2;
  if (!block::line(f, state, "Boolean state")) return;
  if (state.empty()) {
    block::malformed(f, "Empty Boolean state");
    return;
  }
  if (!block::line(f, two, "Boolean letters")) return;
  if (two.size() < 2) {
    block::malformed(f, "Boolean letters \"" + two + "\"");
    return;
  }
  if (!block::text(f, t1, 20, "Boolean text") || !block::text(f, t2, 20, "Boolean text")) return;
  current = state[0];
  letters = two.substr(0, 2);
  text1 = std::move(t1);
  text2 = std::move(t2);
}

void BooleanValue::print(TextSink& out) const { out.line(text()); }

// --- value blocks ---

std::unique_ptr<Value> read_value(LineReader& f) {
  std::string kind;
  if (!block::line(f, kind, "Value kind")) return nullptr;
  std::unique_ptr<Value> v;
  if (kind == "Real") {
    v = std::make_unique<RealValue>(0, "", appfunction::af_false);
  } else if (kind == "Boolean") {
    v = std::make_unique<BooleanValue>("", "", "");
  } else if (kind == "Nil") {
    return nullptr;
  } else {
    block::malformed(f, "Unknown value kind \"" + kind + "\"");
    return nullptr;
  }
  v->read(f);
  if (f.failed()) return nullptr;
  return v;
}

void write_value(LineWriter& f, const Value* v) {
  if (v)
    v->write(f);
  else
    f.line("Nil");
}

}  // namespace av
