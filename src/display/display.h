#pragma once
#include <memory>
#include <string>

#include "console/console.h"
#include "schematic/drawing.h"

namespace av {

// A place to show a schematic to the engineer: a window, the terminal's
// sixel graphics, or the text screen itself.
class Display {
 public:
  virtual ~Display() = default;
  // Shows the drawing with its "Press any key to continue." line, waits for
  // one key and closes again; the caller redraws the text screen.
  virtual void show(const Drawing& drawing) = 0;
};

// A window of its own on the graphical desktop. nullptr, with the reason in
// `reason`, when there is no desktop or it refuses.
std::unique_ptr<Display> open_window_display(Console& con, std::string& reason);

// True when the back end is a real terminal and the terminal says, when
// asked for its attributes, that it shows sixel graphics.
bool terminal_shows_sixel(Console& con);
// The picture as sixel graphics over the whole terminal (which must show
// them, see above).
std::unique_ptr<Display> open_sixel_display(Console& con);
// Whether a terminal's answer to the primary device attributes query
// (ESC [ ? 62 ; 4 ; ... c) lists attribute 4, sixel graphics.
bool attributes_include_sixel(const std::string& reply);
// The drawing at `scale` as a sixel image of width x height pixels in black
// and white, with the prompt at its foot; empty when it cannot be encoded.
std::string sixel_image(const Drawing& drawing, int width, int height, double scale);

// The picture in braille dots and text; it works everywhere.
std::unique_ptr<Display> open_text_display(Console& con);

}  // namespace av
