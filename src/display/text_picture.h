#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "display/terminal_graphics.h"
#include "pictures/picture_module.h"
#include "schematic/surface.h"

namespace av {

// A schematic in a grid of text cells: the strokes as symbols (made by the
// picture module), every label written as text at its place, over the
// cells of `area`, which show the picture's `view`; the prompt centred on
// the last row. A label's cells, from its first to its last character,
// hold the label alone, so that no stroke crosses a letter.
class TextPicture final : public Surface {
 public:
  TextPicture(int columns, int rows, const CellArea& area, const PictureView& view);
  // The whole picture stretched over all rows but the last.
  TextPicture(int columns, int rows)
      : TextPicture(columns, rows, CellArea{1, 1, columns, rows - 1}, PictureView{}) {}

  int columns() const { return columns_; }
  int rows() const { return rows_; }
  const CellArea& area() const { return area_; }
  // The strokes, one symbol for each cell of the area, row by row (blank
  // or 0 where none passes).
  void set_strokes(const std::vector<char32_t>& symbols);
  // The character of a cell (1-based): a text character, a symbol, or 0
  // for an empty cell.
  char32_t at(int col, int row) const;
  // The text character of a cell, 0 when it holds none.
  char text_at(int col, int row) const { return text_[index(col, row)]; }
  // A row as UTF-8, empty cells as blanks, trailing blanks removed.
  std::string row_text(int row) const;

  // Surface: the labels and the prompt; strokes come as symbols instead.
  void draw_line(int, int, int, int) override {}
  void draw_rect(int, int, int, int) override {}
  void draw_arc(int, int, int, int, int) override {}
  void draw_circle(int, int, int) override {}
  void half_circle(int, int, HalfCircle) override {}
  void junction(int, int) override {}
  void label(const Label& label) override;
  void prompt(std::string_view text) override;

 private:
  std::size_t index(int col, int row) const {
    return static_cast<std::size_t>((row - 1) * columns_ + (col - 1));
  }
  // The label's characters from its first to its last non-blank one, on
  // `row` from `col`; blanks among them clear their cells.
  void put_text(int col, int row, std::string_view s);

  int columns_, rows_;
  CellArea area_;
  PictureView view_;
  std::vector<char32_t> symbols_;  // per cell, 0 for none
  std::vector<char> text_;         // per cell, 0 for none
};

}  // namespace av
