#pragma once
// The topology's own lines of a design file, after the common part: one
// value per line, listed once per topology by a visitor so that saving and
// loading cannot drift apart.
#include <string>
#include <type_traits>
#include <vector>

#include "base/numbers.h"
#include "base/text_io.h"

namespace av {

// How a value stands on its line: a real in the 17-character form, the
// rectifier word ("fast" / "schottky"), or a flag ("TRUE" / "FALSE").
enum class BodyLine { Real, DiodeWord, Flag };

// Writes the lines `for_each(design, visit)` visits, in that order.
template <class Design, class ForEach>
void save_body_lines(LineWriter& f, const Design& design, ForEach for_each) {
  for_each(design, [&f](BodyLine kind, const auto& field) {
    switch (kind) {
      case BodyLine::Real:
        f.line(format_real17(static_cast<double>(field)));
        break;
      case BodyLine::DiodeWord:
        f.line(field ? "fast" : "schottky");
        break;
      case BodyLine::Flag:
        f.line(field ? "TRUE" : "FALSE");
        break;
    }
  });
}

// Reads the same lines back. All lines are read before any field changes,
// so a file that ends early or holds an unreadable number fails the reader
// and leaves the fields as they were. Any word but "fast" is a Schottky
// diode, any word but "TRUE" a cleared flag.
template <class Design, class ForEach>
void load_body_lines(LineReader& f, Design& design, ForEach for_each) {
  std::vector<double> values;
  for_each(design, [&f, &values](BodyLine kind, const auto&) {
    std::string line;
    if (f.failed() || !f.expect(line)) return;
    double x = 0;
    switch (kind) {
      case BodyLine::Real:
        if (!read_real(line, x)) {
          f.fail("Unreadable number in line " + std::to_string(f.line_number()) + " of " +
                 f.name());
          return;
        }
        break;
      case BodyLine::DiodeWord:
        x = line == "fast" ? 1 : 0;
        break;
      case BodyLine::Flag:
        x = line == "TRUE" ? 1 : 0;
        break;
    }
    values.push_back(x);
  });
  if (f.failed()) return;
  std::size_t i = 0;
  for_each(design, [&values, &i](BodyLine, auto& field) {
    field = static_cast<std::remove_reference_t<decltype(field)>>(values[i++]);
  });
}

}  // namespace av
