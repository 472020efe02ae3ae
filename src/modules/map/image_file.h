#pragma once
// A picture of the map module (the feasibility map, the simulated
// waveforms) written as a .png or .svg file by the ending of its name.
#include <cairo.h>

#include <functional>
#include <string>

namespace av::batch {

// Paints `width` x `height` units with `paint` into `path`; false with the
// reason: `wrong_ending` for an ending that is neither, else cairo's.
bool write_image_file(const std::string& path, double width, double height,
                      const std::function<void(cairo_t*)>& paint, const char* wrong_ending,
                      std::string& error);

}  // namespace av::batch
