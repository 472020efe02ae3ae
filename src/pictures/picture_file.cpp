#include "pictures/picture_file.h"

#include <cairo-pdf.h>
#include <cairo-svg.h>
#include <cairo.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstring>
#include <fstream>
#include <memory>

#include "pictures/cairo_picture.h"

namespace av {

namespace {

struct SurfaceDeleter {
  void operator()(cairo_surface_t* s) const { cairo_surface_destroy(s); }
};
struct ContextDeleter {
  void operator()(cairo_t* c) const { cairo_destroy(c); }
};
using SurfacePtr = std::unique_ptr<cairo_surface_t, SurfaceDeleter>;
using ContextPtr = std::unique_ptr<cairo_t, ContextDeleter>;

std::string lower_ending(const std::string& path) {
  const auto slash = path.find_last_of('/');
  const auto dot = path.find_last_of('.');
  if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return {};
  std::string ending = path.substr(dot);
  std::transform(ending.begin(), ending.end(), ending.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return ending;
}

bool paint_and_finish(cairo_surface_t* surface, const Drawing& drawing, double scale,
                      std::string& error) {
  if (cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS) {
    error = cairo_status_to_string(cairo_surface_status(surface));
    return false;
  }
  ContextPtr cr(cairo_create(surface));
  paint_schematic(cr.get(), drawing, scale, 0, 0, false);
  cairo_status_t status = cairo_status(cr.get());
  cr.reset();
  cairo_surface_flush(surface);
  if (status == CAIRO_STATUS_SUCCESS) status = cairo_surface_status(surface);
  if (status != CAIRO_STATUS_SUCCESS) {
    error = cairo_status_to_string(status);
    return false;
  }
  return true;
}

bool finish(cairo_surface_t* surface, std::string& error) {
  cairo_surface_finish(surface);
  const cairo_status_t status = cairo_surface_status(surface);
  if (status != CAIRO_STATUS_SUCCESS) {
    error = cairo_status_to_string(status);
    return false;
  }
  return true;
}

}  // namespace

std::string pbm_image(const PrintBitmap& bitmap) {
  std::string image = "P4\n640 480\n";
  image.append(reinterpret_cast<const char*>(bitmap.bytes().data()), bitmap.bytes().size());
  return image;
}

bool write_picture_file(const std::string& path, const Drawing& drawing, const PrintBitmap& bitmap,
                        std::string& error) {
  const std::string ending = lower_ending(path);
  if (ending == ".pbm") {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    if (!out) {
      error = std::strerror(errno);
      return false;
    }
    out << pbm_image(bitmap);
    out.close();
    if (!out) {
      error = "write error";
      return false;
    }
    return true;
  }
  if (ending == ".png") {
    constexpr int kScale = 2;
    SurfacePtr surface(cairo_image_surface_create(CAIRO_FORMAT_RGB24, 640 * kScale, 480 * kScale));
    if (!paint_and_finish(surface.get(), drawing, kScale, error)) return false;
    const cairo_status_t status = cairo_surface_write_to_png(surface.get(), path.c_str());
    if (status != CAIRO_STATUS_SUCCESS) {
      error = cairo_status_to_string(status);
      return false;
    }
    return true;
  }
  if (ending == ".svg" || ending == ".pdf") {
    SurfacePtr surface(ending == ".svg" ? cairo_svg_surface_create(path.c_str(), 640, 480)
                                        : cairo_pdf_surface_create(path.c_str(), 640, 480));
    if (!paint_and_finish(surface.get(), drawing, 1, error)) return false;
    return finish(surface.get(), error);
  }
  error = "unknown picture type (use .png, .svg, .pdf or .pbm)";
  return false;
}

}  // namespace av
