#pragma once
#include <string>

#include "schematic/drawing.h"

namespace av {

// The .png, .svg or .pdf file of the whole drawing, as its ending (in any
// letter case) says; see PictureModule::write_file.
bool write_cairo_file(const std::string& path, const Drawing& drawing, std::string& error);

}  // namespace av
