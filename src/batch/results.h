#pragma once
// What a design says about itself, read the same way for the summary, the
// JSON document and the sweep's rows.
#include <string>
#include <vector>

#include "batch/design_run.h"

namespace av::batch {

// A row's value as the screen column shows it ("  240.00 uH", "Continuous").
std::string value_text(const Param& row);
// A row as the screen column shows it: "       L >  240.00 uH".
std::string row_text(const Param& row);
// A part's value as the screen column shows it.
std::string value_text(const DesignedPart& part);

}  // namespace av::batch
