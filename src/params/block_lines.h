#pragma once
#include <string>
#include <string_view>

#include "base/text_io.h"

// Reading the lines of value and list blocks in design files. A block that
// is cut short or holds something that cannot be read fails the reader with
// "<what> in <file> line N"; every read after a failure does nothing, so a
// loader can read on and check failed() once.
namespace av::block {

inline std::string where(const LineReader& f, int line) {
  return " in " + f.name() + " line " + std::to_string(line);
}

// The next line; a missing line fails the reader.
inline bool line(LineReader& f, std::string& out, std::string_view what) {
  if (f.failed()) return false;
  if (!f.next(out)) {
    f.fail(std::string(what) + " missing" + where(f, f.line_number() + 1));
    return false;
  }
  return true;
}

// The next line cut to a text field of `max` characters.
inline bool text(LineReader& f, std::string& out, std::size_t max, std::string_view what) {
  if (!line(f, out, what)) return false;
  if (out.size() > max) out.resize(max);
  return true;
}

// Fails the reader about the line last read.
inline void malformed(LineReader& f, std::string_view what) {
  f.fail(std::string(what) + where(f, f.line_number()));
}

// True when the next line exists and is not empty (a list block goes on).
inline bool more_items(const LineReader& f) {
  std::string next;
  return !f.failed() && f.peek(next) && !next.empty();
}

// Consumes the empty line that ends a block; `required` makes the end of the
// file a cut block.
inline bool end_of_block(LineReader& f, bool required, std::string_view what) {
  if (f.failed()) return false;
  std::string next;
  if (!f.peek(next)) {
    if (required) f.fail(std::string(what) + " missing" + where(f, f.line_number() + 1));
    return !required;
  }
  if (!next.empty()) {
    f.fail(std::string(what) + " missing" + where(f, f.line_number() + 1));
    return false;
  }
  f.next(next);
  return true;
}

}  // namespace av::block
