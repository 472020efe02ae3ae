#include <sys/ioctl.h>
#include <unistd.h>

#include "display/display.h"
#include "display/raw_tty.h"
#include "display/text_picture.h"

namespace av {

namespace {

class TextDisplay final : public Display {
 public:
  explicit TextDisplay(Console& con) : con_(con) {}

  void show(const Drawing& drawing) override {
    if (con_.backend.is_terminal())
      show_on_terminal(drawing);
    else
      show_in_screen(drawing);
  }

 private:
  // On a real terminal the picture takes the whole terminal, dots and all,
  // while the text screen is suspended. The key is read straight from the
  // back end: the exit question would not be seen behind the picture.
  void show_on_terminal(const Drawing& drawing) {
    int columns = con_.columns, rows = con_.rows;
    winsize ws{};
    if (::ioctl(STDOUT_FILENO, TIOCGWINSZ, &ws) == 0 && ws.ws_col >= 80 && ws.ws_row >= 2) {
      columns = ws.ws_col;
      rows = ws.ws_row;
    }
    TextPicture picture(columns, rows);
    drawing.replay(picture);
    const bool ascii = !locale_is_utf8();
    std::string out = "\x1b[0m\x1b[?25l\x1b[H\x1b[2J";
    for (int r = 1; r <= rows; ++r)
      out += "\x1b[" + std::to_string(r) + ";1H" + picture.row_text(r, ascii);
    con_.backend.suspend();
    {
      // The raw terminal settings end before the text screen takes the
      // terminal back, or they would undo its own settings.
      RawTty tty;
      tty.write(out);
      con_.backend.read_key(con_.screen);
      tty.write("\x1b[H\x1b[2J");
    }
    con_.backend.resume();
  }

  // Elsewhere (the scripted back end) the text screen carries the labels
  // and the prompt, each at its place, so that the screen log holds them.
  void show_in_screen(const Drawing& drawing) {
    TextPicture picture(con_.columns, con_.rows);
    drawing.replay(picture);
    con_.screen.full_window();
    con_.use(Role::Help);
    con_.screen.clear_window();
    for (int r = 1; r <= con_.rows; ++r)
      for (int c = 1; c <= con_.columns; ++c)
        if (const char ch = picture.text_at(c, r)) {
          con_.screen.goto_xy(c, r);
          con_.screen.write_char(static_cast<std::uint8_t>(ch));
        }
    con_.get_key();
  }

  Console& con_;
};

}  // namespace

std::unique_ptr<Display> open_text_display(Console& con) {
  return std::make_unique<TextDisplay>(con);
}

}  // namespace av
