#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "schematic/surface.h"

namespace av {

// A schematic drawn in a grid of text cells for screens without graphics:
// the strokes as Unicode braille dots, two across and four down in every
// cell, over all rows but the last; every label written as text at its
// place (its lines on successive rows, blanks letting the dots show); the
// prompt centred on the last row.
class TextPicture final : public Surface {
 public:
  TextPicture(int columns, int rows);

  int columns() const { return columns_; }
  int rows() const { return rows_; }
  // The character of a cell (1-based): a text character, a braille pattern
  // (U+2801..U+28FF), or 0 for an empty cell.
  char32_t at(int col, int row) const;
  // The text character of a cell, 0 when it holds none.
  char text_at(int col, int row) const { return text_[index(col, row)]; }
  // A row as UTF-8, empty cells as blanks, trailing blanks removed; with
  // `ascii`, cells of dots become '.' for terminals without Unicode.
  std::string row_text(int row, bool ascii = false) const;

  // Surface
  void draw_line(int x1, int y1, int x2, int y2) override;
  void draw_rect(int x1, int y1, int x2, int y2) override;
  void draw_arc(int x, int y, int start, int end, int r) override;
  void draw_circle(int x, int y, int r) override { draw_arc(x, y, 0, 360, r); }
  void half_circle(int, int, HalfCircle) override {}
  void junction(int x, int y) override;
  void label(const Label& label) override;
  void prompt(std::string_view text) override;

 private:
  std::size_t index(int col, int row) const {
    return static_cast<std::size_t>((row - 1) * columns_ + (col - 1));
  }
  // Picture units to dots, and dots to cells.
  int dot_x(double x) const;
  int dot_y(double y) const;
  void dot(int dx, int dy);
  void dot_line(int dx1, int dy1, int dx2, int dy2);
  void put_text(int col, int row, std::string_view s);

  int columns_, rows_;
  int dots_wide_, dots_high_;
  std::vector<std::uint8_t> dots_;  // braille bits per cell
  std::vector<char> text_;          // text per cell, 0 for none
};

}  // namespace av
