#include "modules/pictures/chafa_pictures.h"

#include <chafa.h>

#include <memory>

#include "modules/common/cairo_picture.h"

namespace av {

namespace {

struct ConfigDeleter {
  void operator()(ChafaCanvasConfig* c) const { chafa_canvas_config_unref(c); }
};
struct CanvasDeleter {
  void operator()(ChafaCanvas* c) const { chafa_canvas_unref(c); }
};
struct SymbolMapDeleter {
  void operator()(ChafaSymbolMap* m) const { chafa_symbol_map_unref(m); }
};
struct TermInfoDeleter {
  void operator()(ChafaTermInfo* t) const { chafa_term_info_unref(t); }
};
using ConfigPtr = std::unique_ptr<ChafaCanvasConfig, ConfigDeleter>;
using CanvasPtr = std::unique_ptr<ChafaCanvas, CanvasDeleter>;
using SymbolMapPtr = std::unique_ptr<ChafaSymbolMap, SymbolMapDeleter>;
using TermInfoPtr = std::unique_ptr<ChafaTermInfo, TermInfoDeleter>;

// The image on a canvas of `config`; cairo's ARGB32 is premultiplied BGRA
// in memory on the little-endian machines the program runs on.
CanvasPtr draw_canvas(ChafaCanvasConfig* config, cairo_surface_t* image) {
  CanvasPtr canvas(chafa_canvas_new(config));
  chafa_canvas_draw_all_pixels(
      canvas.get(), CHAFA_PIXEL_BGRA8_PREMULTIPLIED, cairo_image_surface_get_data(image),
      cairo_image_surface_get_width(image), cairo_image_surface_get_height(image),
      cairo_image_surface_get_stride(image));
  return canvas;
}

// The characters of a symbol set, as libchafa's tags or single characters.
SymbolMapPtr symbol_map(SymbolSet set) {
  SymbolMapPtr map(chafa_symbol_map_new());
  auto add = [&](std::u32string_view chars) {
    for (char32_t c : chars) chafa_symbol_map_add_by_range(map.get(), c, c);
  };
  switch (set) {
    case SymbolSet::Unicode:
      // Light lines, their half-cell ends, diagonals and round corners.
      add(U" ─│┌┐└┘├┤┬┴┼╴╵╶╷╱╲╭╮╯╰");
      break;
    case SymbolSet::Console:
      // The light lines of the console's font.
      add(U" ─│┌┐└┘├┤┬┴┼");
      break;
    case SymbolSet::Ascii:
      add(U" -|+/\\");
      break;
  }
  return map;
}

}  // namespace

std::string chafa_terminal_image(const Drawing& drawing, TerminalImage protocol,
                                 const ImageCells& cells) {
  if (cells.columns <= 0 || cells.rows <= 0 || cells.cell_width <= 0 || cells.cell_height <= 0)
    return {};
  const int width = cells.columns * cells.cell_width;
  int height = cells.rows * cells.cell_height;
  ChafaPixelMode mode = CHAFA_PIXEL_MODE_KITTY;
  switch (protocol) {
    case TerminalImage::Kitty:
      break;
    case TerminalImage::Iterm2:
      mode = CHAFA_PIXEL_MODE_ITERM2;
      break;
    case TerminalImage::Sixel:
      mode = CHAFA_PIXEL_MODE_SIXELS;
      // A sixel image is whole bands of six pixel rows: painted at the size
      // libchafa sends, the picture reaches the terminal without rescaling.
      height -= height % 6;
      break;
  }
  if (height <= 0) return {};
  SurfacePtr image = paint_fitted(drawing, kLayoutView, width, height, false);
  if (!image) return {};

  ConfigPtr config(chafa_canvas_config_new());
  chafa_canvas_config_set_pixel_mode(config.get(), mode);
  chafa_canvas_config_set_geometry(config.get(), cells.columns, cells.rows);
  chafa_canvas_config_set_cell_geometry(config.get(), cells.cell_width, cells.cell_height);
  CanvasPtr canvas = draw_canvas(config.get(), image.get());
  // The fallback description holds the sequences of every protocol.
  TermInfoPtr info(chafa_term_db_get_fallback_info(chafa_term_db_get_default()));
  GString* out = chafa_canvas_print(canvas.get(), info.get());
  std::string bytes(out->str, out->len);
  g_string_free(out, TRUE);
  return bytes;
}

std::vector<char32_t> chafa_symbol_cells(const Drawing& drawing, int columns, int rows,
                                         SymbolSet set) {
  std::vector<char32_t> cells;
  if (columns <= 0 || rows <= 0) return cells;
  // Eight by eight pixels a cell, the grain libchafa matches its symbols in.
  SurfacePtr image = paint_on_cells(drawing, kLayoutView, columns, rows);
  if (!image) return cells;

  ConfigPtr config(chafa_canvas_config_new());
  chafa_canvas_config_set_pixel_mode(config.get(), CHAFA_PIXEL_MODE_SYMBOLS);
  chafa_canvas_config_set_canvas_mode(config.get(), CHAFA_CANVAS_MODE_FGBG);
  chafa_canvas_config_set_geometry(config.get(), columns, rows);
  // Ink is the terminal's own text colour, paper its background.
  chafa_canvas_config_set_fg_color(config.get(), 0x000000);
  chafa_canvas_config_set_bg_color(config.get(), 0xffffff);
  chafa_canvas_config_set_work_factor(config.get(), 1.0f);
  chafa_canvas_config_set_preprocessing_enabled(config.get(), FALSE);
  SymbolMapPtr map = symbol_map(set);
  chafa_canvas_config_set_symbol_map(config.get(), map.get());
  CanvasPtr canvas = draw_canvas(config.get(), image.get());
  cells.reserve(static_cast<std::size_t>(columns) * rows);
  for (int y = 0; y < rows; ++y)
    for (int x = 0; x < columns; ++x) cells.push_back(chafa_canvas_get_char_at(canvas.get(), x, y));
  return cells;
}

std::vector<TerminalImage> chafa_known_protocols(const std::vector<std::string>& environment) {
  std::vector<gchar*> envp;
  envp.reserve(environment.size() + 1);
  for (const std::string& entry : environment) envp.push_back(const_cast<gchar*>(entry.c_str()));
  envp.push_back(nullptr);
  TermInfoPtr info(chafa_term_db_detect(chafa_term_db_get_default(), envp.data()));
  std::vector<TerminalImage> known;
  if (chafa_term_info_have_seq(info.get(), CHAFA_TERM_SEQ_BEGIN_KITTY_IMMEDIATE_IMAGE_V1))
    known.push_back(TerminalImage::Kitty);
  if (chafa_term_info_have_seq(info.get(), CHAFA_TERM_SEQ_BEGIN_ITERM2_IMAGE))
    known.push_back(TerminalImage::Iterm2);
  if (chafa_term_info_have_seq(info.get(), CHAFA_TERM_SEQ_BEGIN_SIXELS))
    known.push_back(TerminalImage::Sixel);
  return known;
}

}  // namespace av
