#pragma once
#include <termios.h>

#include <deque>
#include <memory>
#include <string>
#include <string_view>

#include "console/backend.h"

struct screen;  // the curses terminal, kept out of this header

namespace av {

// The size of the terminal on standard output, read from the kernel before
// curses starts, so that a refusal can be printed before anything is drawn.
// False when standard output is not a terminal or reports no size.
bool terminal_size(int& columns, int& rows);

// The key code of a terminal key sequence, given the bytes after its ESC
// ("[A", "OA", "[5~", "[[A", ...), or 0 for a key the program does not use.
int escape_sequence_key(std::string_view tail);

// The text screen on a real terminal through curses (wide characters).
// CP437 frames and blocks become Unicode in a UTF-8 locale and ASCII
// stand-ins otherwise; the 16 text colours map onto the terminal's colours
// (bright ones through bold on 8-colour terminals). ESC is taken at once,
// key sequences of the usual terminals arrive as the program's key codes,
// a resize redraws, and every way out (normal end, SIGINT, SIGTERM, SIGHUP,
// a crash) gives the terminal back as it was found.
class TerminalBackend : public Backend {
 public:
  // Starts curses for a screen of `rows` rows, with the terminal's colours
  // when `colour_wanted` (false: NO_COLOR is set). nullptr, with the reason
  // in `error`, when standard input and output are not a usable terminal.
  static std::unique_ptr<TerminalBackend> start(int rows, bool colour_wanted, std::string& error);
  ~TerminalBackend() override;
  TerminalBackend(const TerminalBackend&) = delete;
  TerminalBackend& operator=(const TerminalBackend&) = delete;

  int rows() const override { return rows_; }
  bool has_colour() const override { return colour_; }
  void present(const TextScreen& screen) override;
  int read_key(const TextScreen& screen) override;
  bool key_waiting() override;
  void bell() override;
  void restore() override;
  void suspend() override;
  void resume() override;
  bool is_terminal() const override { return true; }

 private:
  struct Token {
    explicit Token() = default;
  };

 public:
  // Use start().
  TerminalBackend(Token, int rows) : rows_(rows) {}

 private:
  bool begin(bool colour_wanted, std::string& error);
  void setup_colours();

  // Key input on the curses screen: a code, 0 for input that is no key of
  // the program, -1 when nothing is waiting.
  int next_curses_key();
  int curses_escape_key();
  // Key input while curses is suspended or ended, straight from the tty.
  int next_raw_key(int timeout_ms);
  // Blocks until input or a signal arrives.
  void wait_for_input(int timeout_ms) const;
  // Ends the program when SIGINT, SIGTERM or SIGHUP has arrived.
  void act_on_signal();

  void ensure_program_tty() const;
  bool too_small() const;
  void draw_size_notice();
  void draw_cell(int col, int row, std::uint8_t ch, std::uint8_t fg, std::uint8_t bg);

  int rows_;
  screen* term_ = nullptr;
  bool colour_ = false;
  bool sixteen_colours_ = false;  // the terminal has bright colours of its own
  bool utf8_ = false;
  bool suspended_ = false;
  bool ended_ = false;
  bool resize_pending_ = false;
  bool showed_notice_ = false;
  // ESC was taken while the terminal is too small: its Y or N is taken too.
  bool esc_while_small_ = false;
  std::deque<int> pending_;  // keys read ahead (key_waiting, Alt+key)
  termios program_tty_{};    // the tty modes curses set up
  bool have_program_tty_ = false;
};

}  // namespace av
