#pragma once
#include <string>
#include <vector>

#include "pictures/picture_module.h"
#include "schematic/drawing.h"

// Terminal pictures through libchafa: see PictureModule for what each does.
namespace av {

std::string chafa_terminal_image(const Drawing& drawing, TerminalImage protocol,
                                 const ImageCells& cells);
std::vector<char32_t> chafa_symbol_cells(const Drawing& drawing, int columns, int rows,
                                         SymbolSet set);
std::vector<TerminalImage> chafa_known_protocols(const std::vector<std::string>& environment);

}  // namespace av
