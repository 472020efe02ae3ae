#pragma once
#include <memory>

#include "catalogue/catalogue.h"
#include "converters/power_supply.h"

namespace av {

enum class Topology { Boost = 1, Flyback = 2, Buck = 3, BuckBoost = 4 };

// A new converter of that topology (flyback with `outputs` outputs), or
// nullptr for a flyback whose number of outputs is not 1, 2 or 3.
std::unique_ptr<power_supply> make_converter(Topology t, int outputs, Engineer& engineer,
                                             Catalogue& catalogue);

}  // namespace av
