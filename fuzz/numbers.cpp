// Numbers as they are typed and as design files hold them: the engineering
// prefixes of a typed value, the 17-character form of the files read back,
// and every printed form of the value that results.
#include "base/numbers.h"

#include <cmath>
#include <cstdint>
#include <string>
#include <string_view>

#include "fuzz_support.h"

namespace {

// A value written to a design file reads back as a value that is written
// the same way: after one rounding to 11 digits nothing changes any more.
void check_file_form(double x, const char* where) {
  const std::string once = av::format_real17(x);
  double back = 0;
  if (!av::read_real(once, back)) av::fuzz::fail(std::string(where) + ": '" + once + "' unread");
  const std::string twice = av::format_real17(back);
  if (twice != once)
    av::fuzz::fail(std::string(where) + ": '" + once + "' reads back as '" + twice + "'");
  if (std::isnan(x) != std::isnan(back)) av::fuzz::fail(std::string(where) + ": NaN lost");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);

  // As typed: the value with its prefix, in each of the forms it is shown.
  const double typed = av::parse_number(text);
  (void)av::eng_text(typed);
  (void)av::format_eng(typed);
  const int width = size > 0 ? data[0] % 40 : 0;
  const int decimals = size > 1 ? data[1] % 12 : 2;
  (void)av::fixed(typed, width, decimals);
  check_file_form(typed, "typed");

  // As written in a file.
  double read = 0;
  if (av::read_real(text, read)) {
    (void)av::eng_text(read);
    (void)av::format_eng(read);
    (void)av::fixed(read, 9, 2);
    check_file_form(read, "read");
  }
  return 0;
}
