#pragma once
// The netlist of a finished design written to a file (--spice-out).
#include <string>

#include "converters/power_supply.h"

namespace av::spice {

// Writes the netlist at Vinmin with its transient to steady state. False
// with the reason when the design has no circuit yet or the file cannot be
// written.
bool write_netlist_file(const power_supply& design, const std::string& path, std::string& error);

}  // namespace av::spice
