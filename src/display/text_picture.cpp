#include "display/text_picture.h"

#include <algorithm>
#include <cmath>

#include "console/screen.h"

namespace av {

TextPicture::TextPicture(int columns, int rows, const CellArea& area, const PictureView& view)
    : columns_(std::max(columns, 1)),
      rows_(std::max(rows, 2)),
      area_(area),
      view_(view),
      symbols_(static_cast<std::size_t>(columns_ * rows_), 0),
      text_(static_cast<std::size_t>(columns_ * rows_), 0) {}

void TextPicture::set_strokes(const std::vector<char32_t>& symbols) {
  for (int r = 0; r < area_.rows; ++r)
    for (int c = 0; c < area_.columns; ++c) {
      const std::size_t from = static_cast<std::size_t>(r * area_.columns + c);
      const int col = area_.left + c, row = area_.top + r;
      if (from < symbols.size() && col >= 1 && col <= columns_ && row >= 1 && row <= rows_)
        symbols_[index(col, row)] = symbols[from] == U' ' ? 0 : symbols[from];
    }
}

char32_t TextPicture::at(int col, int row) const {
  const std::size_t i = index(col, row);
  if (text_[i]) return static_cast<unsigned char>(text_[i]);
  return symbols_[i];
}

std::string TextPicture::row_text(int row) const {
  std::string out;
  for (int col = 1; col <= columns_; ++col) {
    const char32_t c = at(col, row);
    if (c == 0)
      out += ' ';
    else if (c < 128)
      out += static_cast<char>(c);
    else
      append_utf8(out, c);
  }
  while (!out.empty() && out.back() == ' ') out.pop_back();
  return out;
}

void TextPicture::put_text(int col, int row, std::string_view s) {
  if (row < 1 || row > rows_) return;
  const std::size_t first = s.find_first_not_of(' ');
  if (first == std::string_view::npos) return;
  const std::size_t last = s.find_last_not_of(' ');
  for (std::size_t n = first; n <= last; ++n) {
    const int c = col + static_cast<int>(n);
    if (c >= 1 && c <= columns_) text_[index(c, row)] = s[n];
  }
}

// A label's first line goes on the row that holds the middle of its
// characters; a row may be taller than a label's text lines of 8 units, so
// every further line takes at least the next row. A centred line keeps its
// centre: its characters, narrower or wider than in the picture, spread
// from there.
void TextPicture::label(const Label& l) {
  const double columns_per_unit = static_cast<double>(area_.columns) / view_.width;
  const double rows_per_unit = static_cast<double>(area_.rows) / view_.height;
  bool first = true;
  int previous_row = 0;
  for (const LabelLine& line : l.lines) {
    const double length = static_cast<double>(line.text.size());
    const double left = l.centred ? (l.x - view_.x) * columns_per_unit - length / 2
                                  : (l.x - view_.x) * columns_per_unit;
    const double middle = l.y + line.dy + 4 - view_.y;
    int row = area_.top + static_cast<int>(std::floor(middle * rows_per_unit));
    if (!first) row = std::max(row, previous_row + 1);
    first = false;
    previous_row = row;
    if (row > rows_ - 1) continue;
    put_text(area_.left + static_cast<int>(std::floor(left)), row, line.text);
  }
}

void TextPicture::prompt(std::string_view text) {
  const int col = 1 + (columns_ - static_cast<int>(text.size())) / 2;
  put_text(col, rows_, text);
}

}  // namespace av
