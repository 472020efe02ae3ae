#include "schematic/printer_streams.h"

#include <string>

namespace av {

namespace {
constexpr char ESC = 27;

// ESC "A" n sets n/72-inch line spacing; ESC "2" selects it (some printers
// take only one of the two orders, so both are sent around it).
std::string line_spacing(char n) {
  return std::string{ESC, 'A', n, ESC, '2', ESC, 'A', n, '\r', '\n'};
}
}  // namespace

bool send_epson(TextSink& out, const PrintBitmap& bitmap, const std::function<bool()>& cancel) {
  if (!out.write(line_spacing(8))) return false;
  std::string line;
  for (int column = 0; column < PrintBitmap::kRowBytes; ++column) {
    // ESC "K" and the count of graphics columns, 480 = 224 + 1 * 256. The
    // bottom row of the bitmap prints first; bit 7 fires the top pin.
    line.assign({ESC, 'K', static_cast<char>(224), 1});
    for (int row = PrintBitmap::kHeight - 1; row >= 0; --row)
      line.push_back(static_cast<char>(bitmap.byte(row, column)));
    line += "\r\n";
    if (!out.write(line)) return false;
    if (cancel && cancel()) return out.write(line_spacing(12));
  }
  return out.write(line_spacing(12) + "\f\r\n");
}

bool send_hp(TextSink& out, const PrintBitmap& bitmap) {
  // 100 dpi, cursor to (250, 900) dots, start raster graphics at the cursor,
  // rows unencoded.
  if (!out.write(std::string{ESC} + "*t100R" + ESC + "*p250X" + ESC + "*p900Y" + ESC + "*r1A" +
                 ESC + "*b0M"))
    return false;
  std::string row;
  for (int r = 0; r < PrintBitmap::kHeight; ++r) {
    row.assign(1, ESC);
    row += "*b80W";
    for (int c = 0; c < PrintBitmap::kRowBytes; ++c)
      row.push_back(static_cast<char>(bitmap.byte(r, c)));
    if (!out.write(row)) return false;
  }
  return out.write(std::string{ESC} + "*rB" + "\f\r\n");
}

}  // namespace av
