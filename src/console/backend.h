#pragma once
#include <string>

#include "console/screen.h"

namespace av {

// A back end presents the text screen and delivers keys. The terminal back
// end draws with ncurses; the scripted back end reads keys from a key file and
// appends snapshots to a screen log.
class Backend {
 public:
  virtual ~Backend() = default;

  // Screen height to lay out for (the width is always 80).
  virtual int rows() const = 0;
  // True when the colour scheme applies, false for the monochrome scheme.
  virtual bool has_colour() const = 0;

  // Show the screen as it is now.
  virtual void present(const TextScreen& screen) = 0;
  // Show the screen, then wait for one key and return its code (console/keys.h),
  // or key::NoInput when no key can ever come.
  virtual int read_key(const TextScreen& screen) = 0;
  // True when a key is waiting to be read.
  virtual bool key_waiting() = 0;
  virtual void bell() = 0;
  // Leave the terminal as it was found; safe to call more than once.
  virtual void restore() = 0;
  // Suspend the text screen (for a full-terminal picture) and take it back.
  virtual void suspend() {}
  virtual void resume() {}
  // True when the back end sits on a real terminal (sixel, window choices).
  virtual bool is_terminal() const { return false; }
  // What went wrong with the back end's own output (a screen log that could
  // not be written), or empty; the program then ends with exit code 2.
  virtual std::string failure() const { return {}; }
};

}  // namespace av
