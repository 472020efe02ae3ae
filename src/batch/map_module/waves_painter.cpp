// The simulated waveforms painted with cairo: one column per simulated
// input voltage, three plots in each (switch node, inductor or primary
// current, output voltage) over the same time axis, each with its grid,
// ticks and labelled axes.
#include <cairo-svg.h>
#include <cairo.h>
#include <fontconfig/fontconfig.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "batch/map_module/waves_paint.h"
#include "spice/sim/waves_picture.h"

namespace av::spice {

namespace {

std::string lower_ending(const std::string& path) {
  const std::size_t dot = path.rfind('.');
  std::string ext = dot == std::string::npos ? "" : path.substr(dot);
  for (char& c : ext) c = static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
  return ext;
}

bool write_waves(const WavesPicture& picture, const std::string& path, std::string& error) {
  const std::string ext = lower_ending(path);
  const double width = waves_width(picture);
  const double height = waves_height();
  cairo_surface_t* surface = nullptr;
  if (ext == ".png") {
    surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, static_cast<int>(width),
                                         static_cast<int>(height));
  } else if (ext == ".svg") {
    surface = cairo_svg_surface_create(path.c_str(), width, height);
  } else {
    error = "the waveforms are a .png or .svg file";
    return false;
  }
  cairo_t* cr = cairo_create(surface);
  paint_waves(cr, picture, width, height);
  cairo_destroy(cr);
  cairo_status_t status = CAIRO_STATUS_SUCCESS;
  if (ext == ".png") {
    status = cairo_surface_write_to_png(surface, path.c_str());
  } else {
    cairo_surface_finish(surface);
    status = cairo_surface_status(surface);
  }
  cairo_surface_destroy(surface);
  cairo_debug_reset_static_data();
  FcFini();
  if (status != CAIRO_STATUS_SUCCESS) {
    error = cairo_status_to_string(status);
    return false;
  }
  return true;
}

constexpr WavesModule kWavesModule{write_waves};

}  // namespace

}  // namespace av::spice

extern "C" __attribute__((visibility("default"))) const av::spice::WavesModule*
ampervale_waves_module(int version) {
  return version == av::spice::kWavesModuleVersion ? &av::spice::kWavesModule : nullptr;
}
