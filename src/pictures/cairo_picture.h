#pragma once
#include <cairo.h>

#include "schematic/drawing.h"

namespace av {

// Paints a schematic with cairo as vectors: black strokes one unit wide,
// true arcs, filled connection dots, and the labels as the 8 x 8 font's
// pixels, so that the picture is crisp at any size. The 640 x 480 units of
// the schematic are scaled by `scale` and placed at (left, top) in cairo's
// current user space, on a white ground. `with_prompt` adds the display's
// "Press any key to continue." line at the foot.
void paint_schematic(cairo_t* cr, const Drawing& drawing, double scale, double left, double top,
                     bool with_prompt);

}  // namespace av
