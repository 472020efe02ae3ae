#include "modules/pictures/picture_files.h"

#include <cairo-pdf.h>
#include <cairo-svg.h>

#include <algorithm>
#include <cctype>
#include <cstdio>

#include "modules/common/cairo_picture.h"
#include "modules/common/file_stream.h"

namespace av {

namespace {

// Room around the labels (units): a character's width.
constexpr int kLabelMargin = 8;

// The 640 x 480 units of the drawing in the file's 640 x 480 (times
// `scale`), unless a label reaches past them or within a margin of their
// edge: then the view widens to hold it with the margin, and the drawing
// shrinks to fit, centred, so that no label is cut.
Placement file_placement(const Drawing& drawing, double scale) {
  return fitted(labelled_view(drawing, PictureView{}, kLabelMargin), 0, 0, 640 * scale,
                480 * scale);
}

bool paint_and_finish(cairo_surface_t* surface, const Drawing& drawing, double scale,
                      std::string& error) {
  if (cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS) {
    error = cairo_status_to_string(cairo_surface_status(surface));
    return false;
  }
  cairo_t* cr = cairo_create(surface);
  // The file's ground white, also where the fitted view leaves room.
  cairo_set_source_rgb(cr, 1, 1, 1);
  cairo_paint(cr);
  paint_schematic(cr, drawing, file_placement(drawing, scale), false);
  cairo_status_t status = cairo_status(cr);
  cairo_destroy(cr);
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

bool write_cairo_file(const std::string& path, const Drawing& drawing, std::string& error) {
  std::string ending = path.substr(std::min(path.size(), path.find_last_of('.')));
  std::transform(ending.begin(), ending.end(), ending.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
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
    // The file is ours to open and close (file_stream.h).
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (file == nullptr) {
      error = cairo_status_to_string(CAIRO_STATUS_WRITE_ERROR);
      return false;
    }
    bool ok;
    {
      SurfacePtr surface(ending == ".svg"
                             ? cairo_svg_surface_create_for_stream(write_to_file, file, 640, 480)
                             : cairo_pdf_surface_create_for_stream(write_to_file, file, 640, 480));
      ok = paint_and_finish(surface.get(), drawing, 1, error) && finish(surface.get(), error);
      cairo_surface_finish(surface.get());  // nothing reaches the file after this
    }
    if (std::fclose(file) != 0 && ok) {
      error = cairo_status_to_string(CAIRO_STATUS_WRITE_ERROR);
      ok = false;
    }
    return ok;
  }
  error = "unknown picture type (use .png, .svg or .pdf)";
  return false;
}

}  // namespace av
