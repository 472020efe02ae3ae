#pragma once
#include <memory>
#include <string>
#include <string_view>

struct termios;

namespace av {

// The terminal on standard input and output, taken over while the text
// screen is suspended (Backend::suspend) for a full-terminal picture or a
// question to the terminal: input without line editing or echo, output as
// raw bytes. The previous terminal modes return when it goes.
class RawTty {
 public:
  RawTty();
  ~RawTty();
  RawTty(const RawTty&) = delete;
  RawTty& operator=(const RawTty&) = delete;

  bool write(std::string_view bytes);
  // One byte of input, waiting at most `timeout_ms` (-1: no limit); -1 when
  // none came.
  int read_byte(int timeout_ms);
  // Reads a terminal's answer up to and including `last` (at most 256 bytes,
  // `timeout_ms` in all); empty when no full answer came.
  std::string read_reply(char last, int timeout_ms);
  // Throws away input already typed, such as the rest of an answer.
  void drain();

  // The terminal size in cells and, when the terminal tells, in pixels
  // (0 when it does not).
  bool size(int& columns, int& rows, int& width_px, int& height_px) const;

 private:
  std::unique_ptr<termios> saved_;  // the modes to give back; none when not a terminal
};

// True when the locale in force writes UTF-8.
bool locale_is_utf8();

}  // namespace av
