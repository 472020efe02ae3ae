#pragma once
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "pictures/picture_module.h"

// Which graphics a terminal shows, found from its answers to the standard
// queries and from its identity, and how a picture reaches it through a
// terminal multiplexer.
namespace av {

// The queries, in the order they are sent: the kitty graphics query (a one
// pixel image to check, not to show), the cell size and the text area in
// pixels, and the primary device attributes. Every terminal answers the
// last, and answers in order, so once its answer is in, all are.
inline constexpr std::string_view kTerminalQueries =
    "\x1b_Gi=31,s=1,v=1,a=q,t=d,f=24;AAAA\x1b\\"
    "\x1b[16t"
    "\x1b[14t"
    "\x1b[c";

// What the answers say.
struct TerminalAnswers {
  bool answered = false;                // the device attributes came back
  bool sixel = false;                   // ... listing attribute 4, sixel graphics
  bool kitty = false;                   // the kitty graphics query was answered OK
  int cell_width = 0, cell_height = 0;  // pixels of a cell; 0 when not told
};
// True once `replies` holds the device attributes answer, ESC [ ? ... c.
bool answers_complete(std::string_view replies);
// The answers in `replies`; the text area in pixels (ESC [ 4 ; h ; w t)
// gives the cell size when the terminal does not tell it, divided by the
// terminal's `columns` and `rows`.
TerminalAnswers parse_answers(std::string_view replies, int columns, int rows);

// A terminal multiplexer between the program and the terminal.
struct Multiplexer {
  enum class Kind { None, Tmux, Screen };
  Kind kind = Kind::None;
  // tmux passes escape sequences on to the terminal it runs in.
  bool passthrough = false;
  // The environment as the terminal outside would have given it: the
  // terminal type tmux reports for its client, and what else the
  // environment holds (a variable such as LC_TERMINAL survives tmux).
  std::vector<std::string> outside;
};
// The multiplexer of `environment` ("NAME=value" entries). `ask_tmux`
// answers a tmux format (such as "#{allow-passthrough}") for the program's
// pane, empty when tmux does not answer.
Multiplexer find_multiplexer(const std::vector<std::string>& environment,
                             const std::function<std::string(const std::string&)>& ask_tmux);

// How a picture is shown on the terminal: an image of `image`'s protocol,
// through the multiplexer's passthrough when `passthrough`, or with no
// image the symbol picture.
struct TerminalGraphics {
  std::optional<TerminalImage> image;
  bool passthrough = false;
  bool operator==(const TerminalGraphics&) const = default;
};
// The best of kitty, iTerm2 and sixel that the terminal shows: known from
// its identity (`known`, libchafa's protocols for its environment) or said
// by its answers. Inside a multiplexer its identity is the multiplexer's:
// only the answers count, and, through tmux's passthrough, the identity of
// the terminal outside (`known_outside`).
TerminalGraphics choose_terminal_graphics(const std::vector<TerminalImage>& known,
                                          const TerminalAnswers& answers,
                                          const Multiplexer& multiplexer,
                                          const std::vector<TerminalImage>& known_outside);

// The escape sequences of a picture wrapped one by one for tmux to pass on
// (ESC P tmux ; ... ESC \, every ESC inside doubled).
std::string tmux_passthrough(std::string_view sequences);

// The cell size in pixels that pictures are made for when the terminal
// tells none.
inline constexpr int kDefaultCellWidth = 10, kDefaultCellHeight = 20;

// The cells a picture of the view's proportions takes at most in `columns`
// x `rows` cells of `cell_width` x `cell_height` pixels, centred: its first
// column and row (from 1) and its size in cells.
struct CellArea {
  int left = 1, top = 1, columns = 0, rows = 0;
};
CellArea picture_area(int columns, int rows, int cell_width, int cell_height,
                      const PictureView& view = kLayoutView);

// What the tmux of the program's pane says of a format, by its command
// line; empty when no tmux answers.
std::string ask_tmux(const std::string& format);

// The process environment as "NAME=value" entries.
std::vector<std::string> process_environment();

}  // namespace av
