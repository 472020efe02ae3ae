#include <cairo.h>
#include <sixel.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "display/display.h"
#include "display/raw_tty.h"
#include "pictures/cairo_picture.h"

namespace av {

namespace {

// The attributes of a primary device attributes answer, ESC [ ? a ; b ... c.
std::vector<int> device_attributes(const std::string& reply) {
  std::vector<int> attributes;
  const auto start = reply.find("[?");
  if (start == std::string::npos) return attributes;
  std::istringstream in(reply.substr(start + 2));
  int n;
  while (in >> n) {
    attributes.push_back(n);
    if (in.peek() != ';') break;
    in.get();
  }
  return attributes;
}

int append_sixel(char* data, int size, void* priv) {
  static_cast<std::string*>(priv)->append(data, static_cast<std::size_t>(size));
  return 0;
}

}  // namespace

std::string sixel_image(const Drawing& drawing, int width, int height, double scale) {
  std::unique_ptr<cairo_surface_t, decltype(&cairo_surface_destroy)> surface(
      cairo_image_surface_create(CAIRO_FORMAT_RGB24, width, height), &cairo_surface_destroy);
  {
    std::unique_ptr<cairo_t, decltype(&cairo_destroy)> cr(cairo_create(surface.get()),
                                                          &cairo_destroy);
    cairo_set_source_rgb(cr.get(), 1, 1, 1);
    cairo_paint(cr.get());
    paint_schematic(cr.get(), drawing, scale, 0, 0, true);
  }
  cairo_surface_flush(surface.get());
  const unsigned char* data = cairo_image_surface_get_data(surface.get());
  const int stride = cairo_image_surface_get_stride(surface.get());
  // Palette index 0 is ink, 1 the white ground.
  std::vector<unsigned char> pixels(static_cast<std::size_t>(width) * height);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) {
      const unsigned char* p = data + y * stride + 4 * x;
      pixels[static_cast<std::size_t>(y) * width + x] = (p[0] + p[1] + p[2]) >= 3 * 128 ? 1 : 0;
    }

  std::string out;
  sixel_output_t* output = nullptr;
  if (SIXEL_FAILED(sixel_output_new(&output, append_sixel, &out, nullptr))) return {};
  sixel_dither_t* dither = nullptr;
  if (SIXEL_FAILED(sixel_dither_new(&dither, 2, nullptr))) {
    sixel_output_unref(output);
    return {};
  }
  unsigned char palette[6] = {0, 0, 0, 255, 255, 255};
  sixel_dither_set_palette(dither, palette);
  sixel_dither_set_pixelformat(dither, SIXEL_PIXELFORMAT_PAL8);
  const SIXELSTATUS status = sixel_encode(pixels.data(), width, height, 1, dither, output);
  sixel_dither_unref(dither);
  sixel_output_unref(output);
  return SIXEL_SUCCEEDED(status) ? out : std::string();
}

namespace {

class SixelDisplay final : public Display {
 public:
  explicit SixelDisplay(Console& con) : con_(con) {}

  void show(const Drawing& drawing) override {
    con_.backend.suspend();
    {
      RawTty tty;
      int columns = 80, rows = con_.rows, width_px = 0, height_px = 0;
      tty.size(columns, rows, width_px, height_px);
      if (width_px == 0 || height_px == 0) {
        // Ask the terminal for the size of its text area: ESC [ 4 ; h ; w t.
        tty.write("\x1b[14t");
        const std::string reply = tty.read_reply('t', 300);
        int h = 0, w = 0;
        if (std::sscanf(reply.c_str(), "\x1b[4;%d;%dt", &h, &w) == 2) width_px = w, height_px = h;
      }
      // As large as fits above the last text row, never below half size.
      double scale = 1;
      if (width_px > 0 && height_px > 0 && rows > 1) {
        const double usable_height = height_px - static_cast<double>(height_px) / rows;
        scale = std::clamp(std::min(width_px / 640.0, usable_height / 480.0), 0.5, 8.0);
      }
      const int width = static_cast<int>(std::lround(640 * scale));
      const int height = static_cast<int>(std::lround(480 * scale));
      tty.write("\x1b[0m\x1b[?25l\x1b[H\x1b[2J");
      tty.write(sixel_image(drawing, width, height, scale));
    }
    // Read straight from the back end: the exit question would not be seen
    // behind the picture.
    con_.backend.read_key(con_.screen);
    {
      RawTty tty;
      tty.write("\x1b[H\x1b[2J");
    }
    con_.backend.resume();
  }

 private:
  Console& con_;
};

}  // namespace

bool terminal_shows_sixel(Console& con) {
  if (!con.backend.is_terminal()) return false;
  con.backend.suspend();
  std::string reply;
  {
    RawTty tty;
    if (tty.write("\x1b[c")) reply = tty.read_reply('c', 500);
    tty.drain();
  }
  con.backend.resume();
  return attributes_include_sixel(reply);
}

bool attributes_include_sixel(const std::string& reply) {
  const std::vector<int> attributes = device_attributes(reply);
  return std::find(attributes.begin(), attributes.end(), 4) != attributes.end();
}

std::unique_ptr<Display> open_sixel_display(Console& con) {
  return std::make_unique<SixelDisplay>(con);
}

}  // namespace av
