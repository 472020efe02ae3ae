#pragma once
#include <functional>

#include "base/text_io.h"
#include "schematic/print_bitmap.h"

// The print bitmap as printer graphics, byte for byte.
namespace av {

// 9-pin dot-matrix printers, bit-image mode: the picture turned a quarter
// turn clockwise, one print line of 480 single-density columns per byte
// column of the bitmap, at 8/72-inch line spacing. `cancel` is asked after
// every print line; when it says yes the job ends there with the usual
// 12/72-inch spacing restored and no form feed. False when a write failed
// (nothing more is sent then).
bool send_epson(TextSink& out, const PrintBitmap& bitmap, const std::function<bool()>& cancel);

// Laser printers, raster graphics at 100 dots per inch: the rows top first,
// unencoded, then end of graphics and a form feed. False when a write failed.
bool send_hp(TextSink& out, const PrintBitmap& bitmap);

}  // namespace av
