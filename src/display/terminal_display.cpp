#include <sys/ioctl.h>
#include <unistd.h>

#include <cstdlib>
#include <string_view>

#include "display/display.h"
#include "display/raw_tty.h"
#include "display/text_picture.h"

namespace av {

namespace {

// How long a terminal may take to answer the queries: long enough for a
// terminal at the end of a network link, short enough that one which never
// answers costs no visible delay.
constexpr int kAnswerTimeoutMs = 200;

// Unicode symbols in a UTF-8 locale, on the Linux console only those its
// font holds; ASCII elsewhere.
SymbolSet symbol_set() {
  if (!locale_is_utf8()) return SymbolSet::Ascii;
  const char* term = std::getenv("TERM");
  return term && std::string_view(term) == "linux" ? SymbolSet::Console : SymbolSet::Unicode;
}

std::string cursor_to(int row, int col) {
  return "\x1b[" + std::to_string(row) + ";" + std::to_string(col) + "H";
}

// The terminal's size in cells and, where the kernel knows it, of a cell in
// pixels (0 when not).
struct TerminalSize {
  int columns = 80, rows = 25;
  int cell_width = 0, cell_height = 0;
  bool operator==(const TerminalSize&) const = default;
};

TerminalSize terminal_size(const Console& con) {
  TerminalSize t{con.columns, con.rows};
  winsize ws{};
  if (::ioctl(STDOUT_FILENO, TIOCGWINSZ, &ws) == 0 && ws.ws_col >= 1 && ws.ws_row >= 2) {
    t.columns = ws.ws_col;
    t.rows = ws.ws_row;
    if (ws.ws_xpixel > 0 && ws.ws_ypixel > 0) {
      t.cell_width = ws.ws_xpixel / ws.ws_col;
      t.cell_height = ws.ws_ypixel / ws.ws_row;
    }
  }
  return t;
}

class TerminalDisplay final : public Display {
 public:
  TerminalDisplay(Console& con, const PictureModule& module, TerminalSetup& setup)
      : con_(con), module_(module), setup_(setup) {}

  // The text screen is suspended while the picture takes the terminal; the
  // key is read straight from the back end, as the exit question would not
  // be seen behind the picture. The raw terminal settings end before the
  // text screen takes the terminal back, or they would undo its own.
  void show(const Drawing& drawing) override {
    con_.backend.suspend();
    {
      RawTty tty;
      TerminalSize size = terminal_size(con_);
      find_out(tty, size);
      tty.write(picture(drawing, size));
      while (!con_.backend.key_waiting()) {
        // A resize is seen within a tenth of a second.
        tty.wait_for_input(100);
        const TerminalSize now = terminal_size(con_);
        if (now == size) continue;
        size = now;
        tty.write(picture(drawing, size));
      }
      con_.backend.read_key(con_.screen);
      tty.write(clear());
    }
    con_.backend.resume();
  }

 private:
  const TerminalGraphics& graphics() const { return *setup_.graphics; }
  bool kitty() const { return graphics().image == TerminalImage::Kitty; }

  // How the picture is shown and how large a cell is, once a session:
  // asked of the terminal when the mode is not given (and for the cell
  // size, when an image needs it and the kernel does not know it).
  void find_out(RawTty& tty, const TerminalSize& size) {
    const bool detect = !setup_.graphics;
    const bool need_cell = setup_.cell_width == 0 && size.cell_width == 0 &&
                           (detect || setup_.graphics->image.has_value());
    if (!detect && !need_cell) return;
    TerminalAnswers answers;
    if (tty.write(kTerminalQueries)) {
      answers = parse_answers(tty.read_reply(answers_complete, kAnswerTimeoutMs), size.columns,
                              size.rows);
      // The rest of a late answer is not taken for keys.
      tty.drain();
    }
    if (answers.cell_width > 0 && answers.cell_height > 0) {
      setup_.cell_width = answers.cell_width;
      setup_.cell_height = answers.cell_height;
    } else if (need_cell) {
      setup_.cell_width = kDefaultCellWidth;
      setup_.cell_height = kDefaultCellHeight;
    }
    if (detect) {
      const std::vector<std::string> environment = process_environment();
      const Multiplexer multiplexer = find_multiplexer(environment, ask_tmux);
      setup_.graphics = choose_terminal_graphics(
          module_.known_protocols(environment), answers, multiplexer,
          multiplexer.passthrough ? module_.known_protocols(multiplexer.outside)
                                  : std::vector<TerminalImage>{});
    }
  }

  // The pixels of a cell: as the kernel says now, else as the terminal
  // said, else the default.
  void cell_pixels(const TerminalSize& size, int& width, int& height) const {
    width = size.cell_width, height = size.cell_height;
    if (width > 0 && height > 0) return;
    width = setup_.cell_width > 0 ? setup_.cell_width : kDefaultCellWidth;
    height = setup_.cell_height > 0 ? setup_.cell_height : kDefaultCellHeight;
  }

  std::string wrapped(std::string_view sequences) const {
    return graphics().passthrough ? tmux_passthrough(sequences) : std::string(sequences);
  }

  // Everything a kitty terminal still shows of the picture, deleted.
  std::string forget_images() const { return kitty() ? wrapped("\x1b_Ga=d,d=A\x1b\\") : ""; }

  // The whole terminal: the image or the symbols over all rows but the
  // last, which holds the prompt.
  std::string picture(const Drawing& drawing, const TerminalSize& size) const {
    int cell_width, cell_height;
    cell_pixels(size, cell_width, cell_height);
    const CellArea area =
        picture_area(size.columns, size.rows - 1, cell_width, cell_height, kLayoutView);
    TextPicture text(size.columns, size.rows, area, kLayoutView);
    drawing.replay(text);
    std::string out = forget_images() + "\x1b[0m\x1b[?25l\x1b[H\x1b[2J";
    std::string image;
    if (graphics().image)
      image = module_.terminal_image(drawing, *graphics().image,
                                     ImageCells{area.columns, area.rows, cell_width, cell_height});
    if (!image.empty()) {
      out += cursor_to(area.top, area.left) + wrapped(image);
    } else {
      // No image (or none that could be made): the symbol picture.
      text.set_strokes(module_.symbol_cells(drawing, area.columns, area.rows, symbol_set()));
      for (int r = 1; r < size.rows; ++r) out += cursor_to(r, 1) + text.row_text(r);
    }
    return out + cursor_to(size.rows, 1) + text.row_text(size.rows);
  }

  // No image, text or colour of the picture left behind.
  std::string clear() const { return forget_images() + "\x1b[0m\x1b[H\x1b[2J"; }

  Console& con_;
  const PictureModule& module_;
  TerminalSetup& setup_;
};

}  // namespace

std::unique_ptr<Display> open_terminal_display(Console& con, const PictureModule& module,
                                               TerminalSetup& setup) {
  return std::make_unique<TerminalDisplay>(con, module, setup);
}

}  // namespace av
