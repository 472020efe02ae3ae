#pragma once
#include <memory>
#include <string>

#include "pictures/picture_module.h"

namespace av {

// The schematic window through SDL2; see PictureModule::open_window.
std::unique_ptr<PictureWindow> open_sdl_window(std::string& reason);

}  // namespace av
