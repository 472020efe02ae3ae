#pragma once
// Design files NAME.SAV and part-list files NAME.LST in the current
// directory: reading a design back into a converter and writing both files.
#include <filesystem>
#include <memory>
#include <string>

#include "catalogue/catalogue.h"
#include "converters/engineer.h"
#include "converters/power_supply.h"

namespace av {

// What reading a design file gave.
struct RecalledDesign {
  enum class Outcome {
    Recalled,         // `design` holds it
    NotAPowerSupply,  // the keyword line names no topology
    Damaged,          // `reason` says what is wrong, and where
    Fatal,            // a fault that ends the program ("Illegal parameter in file: " ...)
  };
  Outcome outcome = Outcome::Damaged;
  std::unique_ptr<power_supply> design;
  std::string reason;
};

// Reads a design file from its start into a new converter that talks to
// `engineer`.
RecalledDesign read_design(LineReader& f, Engineer& engineer, Catalogue& catalogue);

// Writes NAME.SAV (an existing name.sav in another letter case is replaced
// in place); false with the system's error number when it cannot.
bool write_design(const power_supply& design, const std::string& name, int& error);

// Writes the part list of `design` to NAME.LST the same way; the path
// written is left in `path`.
bool write_part_list(power_supply& design, const std::string& name, std::filesystem::path& path,
                     int& error);

}  // namespace av
