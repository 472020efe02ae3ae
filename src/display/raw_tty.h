#pragma once
#include <functional>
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
  // Waits at most `timeout_ms` for input; true when some is there.
  bool wait_for_input(int timeout_ms);
  // One byte of input, waiting at most `timeout_ms` (-1: no limit); -1 when
  // none came.
  int read_byte(int timeout_ms);
  // Reads a terminal's answers until `complete` holds for what came (at most
  // 4096 bytes, `timeout_ms` in all); what came, complete or not.
  std::string read_reply(const std::function<bool(std::string_view)>& complete, int timeout_ms);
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
