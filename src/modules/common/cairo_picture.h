#pragma once
#include <cairo.h>

#include <memory>

#include "pictures/picture_module.h"
#include "schematic/drawing.h"

namespace av {

// Where a drawing's view lands in cairo's current user space: its top-left
// corner at (left, top), each unit `scale` wide and high.
struct Placement {
  PictureView view;
  double scale = 1;
  double left = 0, top = 0;
};

// Paints a schematic with cairo as vectors: black strokes one unit wide,
// true arcs, filled connection dots, and the labels as the 8 x 8 font's
// pixels, so that the picture is crisp at any size, on a white ground that
// covers the view. `with_prompt` adds the display's "Press any key to
// continue." line at the foot.
void paint_schematic(cairo_t* cr, const Drawing& drawing, const Placement& placement,
                     bool with_prompt);

// `base` widened to hold every label of the drawing with `margin` units
// around it (a layout may set a label against the surface's edge).
PictureView labelled_view(const Drawing& drawing, const PictureView& base, int margin);

// The placement that fits `view` into a box of `width` x `height`, as large
// as it goes without distortion, centred.
Placement fitted(const PictureView& view, double left, double top, double width, double height);

// An opaque white image (cairo's ARGB32) of width x height pixels with the
// view painted into it as large as fits without distortion, centred;
// nullptr when cairo cannot make one.
struct SurfaceDeleter {
  void operator()(cairo_surface_t* s) const { cairo_surface_destroy(s); }
};
using SurfacePtr = std::unique_ptr<cairo_surface_t, SurfaceDeleter>;
SurfacePtr paint_fitted(const Drawing& drawing, const PictureView& view, int width, int height,
                        bool with_prompt);

// The strokes of the view (no labels, no prompt) for a picture in `columns`
// x `rows` text cells, black on white at 8 x 8 pixels a cell: every end
// point and centre moves to the middle of the cell it falls in, so that
// wires run through the middle of their cells, where the line symbols draw
// them; strokes are one pixel wide, arcs two.
SurfacePtr paint_on_cells(const Drawing& drawing, const PictureView& view, int columns, int rows);

}  // namespace av
