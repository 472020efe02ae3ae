#pragma once
// The data the program ships (data/: the catalogues and the parts
// database), read once per test program, and designs made with it.
#include <string>
#include <vector>

#include "catalogue/part_data.h"
#include "converters/design_work.h"

namespace av::test {

inline const PartData& shipped_parts_database() {
  static const PartData data = [] {
    std::vector<std::string> errors;
    return PartData::read_directory(std::string(AV_SOURCE_DIR) + "/data/parts", errors);
  }();
  return data;
}

inline DesignOutcome shipped_design(const Requirements& r, const DesignChoices& choices = {}) {
  static CatalogueFiles files{DataPath({std::string(AV_SOURCE_DIR) + "/data"})};
  return design_supply(r, choices, PartSource{&files});
}

}  // namespace av::test
