#pragma once
// What the modules' cairo painters share: a colour, setting it, and a text
// placed by its alignment.
#include <cairo.h>

#include <string>

namespace av {

struct Rgb {
  double r, g, b;
};

inline void set(cairo_t* cr, Rgb c) { cairo_set_source_rgb(cr, c.r, c.g, c.b); }

// `s` with its ink box's point (align_x, align_y), from (0, 0) top left to
// (1, 1) bottom right, at (x, y).
inline void text_at(cairo_t* cr, const std::string& s, double x, double y, double align_x,
                    double align_y) {
  cairo_text_extents_t e;
  cairo_text_extents(cr, s.c_str(), &e);
  cairo_move_to(cr, x - e.x_bearing - e.width * align_x, y - e.y_bearing - e.height * align_y);
  cairo_show_text(cr, s.c_str());
}

}  // namespace av
