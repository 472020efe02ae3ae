#include "modules/map/image_file.h"

#include <cairo-svg.h>
#include <fontconfig/fontconfig.h>

#include <cstdio>

#include "modules/common/file_stream.h"

namespace av::batch {

namespace {

std::string lower_ending(const std::string& path) {
  const std::size_t dot = path.rfind('.');
  std::string ext = dot == std::string::npos ? "" : path.substr(dot);
  for (char& c : ext) c = static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
  return ext;
}

}  // namespace

bool write_image_file(const std::string& path, double width, double height,
                      const std::function<void(cairo_t*)>& paint, const char* wrong_ending,
                      std::string& error) {
  const std::string ext = lower_ending(path);
  cairo_surface_t* surface = nullptr;
  // An SVG goes into a file of the module's own (file_stream.h), whose close
  // is looked at.
  std::FILE* file = nullptr;
  if (ext == ".png") {
    surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, static_cast<int>(width),
                                         static_cast<int>(height));
  } else if (ext == ".svg") {
    file = std::fopen(path.c_str(), "wb");
    if (!file) {
      error = cairo_status_to_string(CAIRO_STATUS_WRITE_ERROR);
      return false;
    }
    surface = cairo_svg_surface_create_for_stream(write_to_file, file, width, height);
  } else {
    error = wrong_ending;
    return false;
  }
  cairo_t* cr = cairo_create(surface);
  paint(cr);
  cairo_destroy(cr);
  cairo_status_t status = CAIRO_STATUS_SUCCESS;
  if (ext == ".png") {
    status = cairo_surface_write_to_png(surface, path.c_str());
  } else {
    cairo_surface_finish(surface);
    status = cairo_surface_status(surface);
  }
  cairo_surface_destroy(surface);
  if (file && std::fclose(file) != 0 && status == CAIRO_STATUS_SUCCESS)
    status = CAIRO_STATUS_WRITE_ERROR;
  // A run writes one picture: the font caches that the labels filled are
  // given back now rather than left to the end of the program.
  cairo_debug_reset_static_data();
  FcFini();
  if (status != CAIRO_STATUS_SUCCESS) {
    error = cairo_status_to_string(status);
    return false;
  }
  return true;
}

}  // namespace av::batch
