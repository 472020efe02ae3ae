#pragma once
#include <memory>
#include <optional>
#include <string>

#include "console/console.h"
#include "display/terminal_graphics.h"
#include "pictures/picture_module.h"
#include "schematic/drawing.h"

namespace av {

// A place to show a schematic to the engineer: a window, the terminal's
// graphics or symbols, or the text screen itself.
class Display {
 public:
  virtual ~Display() = default;
  // Shows the drawing with its "Press any key to continue." line, waits for
  // one key and closes again; the caller redraws the text screen.
  virtual void show(const Drawing& drawing) = 0;
};

// A window of its own on the graphical desktop. nullptr, with the reason in
// `reason`, when there is no desktop, no picture module, or the desktop
// refuses.
std::unique_ptr<Display> open_window_display(Console& con, PictureModules& modules,
                                             std::string& reason);

// What a terminal picture needs to know of the terminal, found out once in
// a session: how the picture is shown (asked of the terminal on first use
// when not given) and the size of a cell in pixels.
struct TerminalSetup {
  std::optional<TerminalGraphics> graphics;  // nothing yet: ask the terminal
  int cell_width = 0, cell_height = 0;       // 0: not known yet
};

// The picture over the whole terminal (the back end must sit on one), as
// the terminal's graphics or as a symbol picture with the labels as text;
// it is drawn again when the terminal changes its size, and the terminal is
// left clean when a key closes it.
std::unique_ptr<Display> open_terminal_display(Console& con, const PictureModule& module,
                                               TerminalSetup& setup);

// The labels and the prompt at their places in the text screen, for a back
// end that is not a terminal (the scripted runs, whose screen log then
// holds them).
std::unique_ptr<Display> open_screen_display(Console& con);

}  // namespace av
