#pragma once
#include <string>

#include "pictures/picture_module.h"
#include "schematic/drawing.h"
#include "schematic/print_bitmap.h"

namespace av {

// The print bitmap as a binary portable bitmap (P4): the header, then the
// 38400 bytes as they are, since both put the leftmost pixel in bit 7 and
// ink as 1.
std::string pbm_image(const PrintBitmap& bitmap);

// Writes the schematic to `path` in the format of its ending, in upper or
// lower case: .pbm, the print bitmap exactly; .png (1280 x 960 pixels), .svg
// and .pdf (640 x 480 points, vectors), all painted from the drawing itself
// by the picture module. False, with the reason in `error`, when the ending
// is unknown, the module cannot be loaded or the file cannot be written.
bool write_picture_file(const std::string& path, const Drawing& drawing, const PrintBitmap& bitmap,
                        PictureModules& modules, std::string& error);

}  // namespace av
