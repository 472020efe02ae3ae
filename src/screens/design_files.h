#pragma once
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "catalogue/catalogue.h"
#include "console/console.h"
#include "converters/power_supply.h"

namespace av {

// True when at least one normal file ending in .SAV (any letter case) is in
// the current directory.
bool any_saved_designs();

// The pick list of saved designs; the chosen name without extension, or the
// empty text when there is none or the engineer escaped with END.
std::string pick_design_name(Console& con);

// Picks a design file and loads it into `current` (replacing what is there),
// a converter that talks to `engineer`. False when nothing was recalled; the
// engineer has been told why.
bool recall_design(Console& con, Engineer& engineer, Catalogue& catalogue,
                   std::unique_ptr<power_supply>& current);

// The whole save dialogue with the part-list file NAME.LST; `view` shows a
// document (the part list) when the engineer asks to.
bool save_design_file(Console& con, power_supply& design,
                      const std::function<void(const std::string& path)>& view);

}  // namespace av
