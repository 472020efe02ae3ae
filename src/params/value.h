#pragma once
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "base/numbers.h"
#include "base/text_io.h"

namespace av {

// Texts are fixed-length fields: names and units 20 characters, help texts
// 80, part texts 30. Longer texts are cut to the field.
inline std::string clip_text(std::string text, std::size_t max) {
  if (text.size() > max) text.resize(max);
  return text;
}

// The check of a RealValue: decides whether a typed number is accepted.
enum class appfunction { af_true, af_pos, af_ge_zero, af_neg, af_false };

// The check's refusal of `v`: the message the engineer is shown, or nullptr
// when the check accepts the number.
const char* check_refusal(appfunction check, double v);
// "af_true", "af_pos", ... . A member outside the five cannot be made by
// this program (the enum is scoped); should one appear it is written as
// "af_false", the check that accepts nothing.
std::string af_to_name(appfunction check);
// The member of an exact, case-sensitive name; none for any other text.
std::optional<appfunction> name_to_af(std::string_view name);

class RealValue;
class BooleanValue;

// A parameter's value: a real with unit and check, or a choice of two letters.
class Value {
 public:
  virtual ~Value() = default;
  // The value as what it is, or nullptr: asked of every row many times a
  // design, cheaper than a cast.
  virtual RealValue* as_real() { return nullptr; }
  virtual BooleanValue* as_boolean() { return nullptr; }
  // The value block with its kind line ("Real" / "Boolean").
  virtual void write(LineWriter& f) const = 0;
  // The value block after its kind line; on a malformed block calls f.fail().
  virtual void read(LineReader& f) = 0;
  // The value and its unit, then CR LF.
  virtual void print(TextSink& out) const = 0;
};

class RealValue : public Value {
 public:
  RealValue* as_real() override { return this; }
  RealValue(double value_, std::string unit_, appfunction check_)
      : value(value_), unit(clip_text(std::move(unit_), 20)), check(check_) {}
  void write(LineWriter& f) const override;
  void read(LineReader& f) override;
  void print(TextSink& out) const override;

  double value;
  std::string unit;  // at most 20 characters
  appfunction check;
};

class BooleanValue : public Value {
 public:
  BooleanValue* as_boolean() override { return this; }
  BooleanValue(std::string letters_, std::string text1_, std::string text2_)
      : letters(clip_text(std::move(letters_), 2)),
        text1(clip_text(std::move(text1_), 20)),
        text2(clip_text(std::move(text2_), 20)),
        current(this->letters.empty() ? ' ' : this->letters[0]) {}
  void write(LineWriter& f) const override;
  void read(LineReader& f) override;
  void print(TextSink& out) const override;
  // Takes a typed letter (either case) when it is one of the two; true
  // when it was.
  bool choose(int key);
  const std::string& text() const {
    return letters.empty() || current == letters[0] ? text1 : text2;
  }

  std::string letters;  // two upper-case letters, e.g. "SF"
  std::string text1, text2;
  char current;
};

// Reads a kind line and its block: "Real", "Boolean" or "Nil" (no value,
// nullptr). Any other kind line fails the reader and gives nullptr.
std::unique_ptr<Value> read_value(LineReader& f);
// Writes a value block, or "Nil" for no value.
void write_value(LineWriter& f, const Value* v);

}  // namespace av
