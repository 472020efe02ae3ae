// Writes a picture of a text screen as the terminal shows it:
//   ampervale-screen-picture TEXT_FILE PNG_FILE
// TEXT_FILE holds the rows of the screen in UTF-8 (as tmux's capture-pane
// writes them); each character is painted in its own cell of a fixed grid,
// white on the screen's blue, so that the box lines meet whatever the
// font's advance. scripts/make-readme-pictures.sh makes the README's
// picture of the design screen with it.
#include <cairo.h>

#include <cmath>
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

namespace {

constexpr std::size_t kColumns = 80, kRows = 25;
constexpr double kFontSize = 16;

// The font the screen is painted in.
void select_font(cairo_t* cr) {
  cairo_select_font_face(cr, "monospace", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_NORMAL);
  cairo_set_font_size(cr, kFontSize);
}

// The UTF-8 sequences of a line, one a character.
std::vector<std::string> characters(const std::string& line) {
  std::vector<std::string> out;
  for (std::size_t i = 0; i < line.size();) {
    const auto lead = static_cast<unsigned char>(line[i]);
    const std::size_t length = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
    out.push_back(line.substr(i, length));
    i += length;
  }
  return out;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: ampervale-screen-picture TEXT_FILE PNG_FILE\n");
    return 2;
  }
  std::ifstream in(argv[1]);
  if (!in) {
    std::fprintf(stderr, "cannot read %s\n", argv[1]);
    return 1;
  }
  std::vector<std::string> rows;
  for (std::string line; rows.size() < kRows && std::getline(in, line);) rows.push_back(line);

  // A cell as wide as the font's advance and as high as its ascent and
  // descent, which its box-drawing characters span, so that the lines of a
  // box join from cell to cell.
  cairo_font_extents_t font;
  {
    cairo_surface_t* probe = cairo_image_surface_create(CAIRO_FORMAT_RGB24, 1, 1);
    cairo_t* measure = cairo_create(probe);
    select_font(measure);
    cairo_font_extents(measure, &font);
    cairo_destroy(measure);
    cairo_surface_destroy(probe);
  }
  const double cell_width = std::ceil(font.max_x_advance);
  const double cell_height = std::ceil(font.ascent + font.descent);
  cairo_surface_t* surface =
      cairo_image_surface_create(CAIRO_FORMAT_RGB24, static_cast<int>(kColumns * cell_width),
                                 static_cast<int>(kRows * cell_height));
  cairo_t* cr = cairo_create(surface);
  cairo_set_source_rgb(cr, 0, 0, 0.67);
  cairo_paint(cr);
  select_font(cr);
  cairo_set_source_rgb(cr, 1, 1, 1);
  for (std::size_t r = 0; r < rows.size(); ++r) {
    const std::vector<std::string> cells = characters(rows[r]);
    for (std::size_t c = 0; c < cells.size() && c < kColumns; ++c) {
      if (cells[c] == " ") continue;
      cairo_text_extents_t e;
      cairo_text_extents(cr, cells[c].c_str(), &e);
      // Centred in its cell, on the cell's baseline.
      cairo_move_to(cr, static_cast<double>(c) * cell_width + (cell_width - e.x_advance) / 2,
                    static_cast<double>(r) * cell_height + font.ascent);
      cairo_show_text(cr, cells[c].c_str());
    }
  }
  cairo_destroy(cr);
  const cairo_status_t status = cairo_surface_write_to_png(surface, argv[2]);
  cairo_surface_destroy(surface);
  if (status != CAIRO_STATUS_SUCCESS) {
    std::fprintf(stderr, "cannot write %s: %s\n", argv[2], cairo_status_to_string(status));
    return 1;
  }
  return 0;
}
