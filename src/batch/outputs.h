#pragma once
// What a batch design leaves behind besides its summary: the design and
// part-list files, the schematic picture, printouts.
#include <string>

#include "converters/power_supply.h"

namespace av::batch {

// NAME.SAV and NAME.LST, written as the save dialogue writes them; false
// with the reason when one of them cannot be written. `design_file` and
// `part_list_file` are the names written.
bool save_design_files(power_supply& design, const std::string& name, std::string& design_file,
                       std::string& part_list_file, std::string& error);

// The schematic as a picture file (.png, .svg, .pdf or .pbm by its ending).
bool write_schematic(const power_supply& design, const std::string& path, Notices& notices,
                     std::string& error);

// A print job on the printer target: the schematic as Epson ('E') or HP
// laser ('L') raster graphics when `schematic` is one of them, then the part
// list when `part_list` is set. False with the reason when the printer
// cannot be reached.
bool print_design(power_supply& design, const std::string& target, char schematic, bool part_list,
                  std::string& error);

}  // namespace av::batch
