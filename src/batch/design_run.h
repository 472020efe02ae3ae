#pragma once
// One design made without the terminal: the steps of the interactive
// program's main loop in its order, every question answered from the
// request.
#include <memory>
#include <string>
#include <vector>

#include "batch/batch_engineer.h"
#include "batch/request.h"
#include "catalogue/catalogue.h"
#include "converters/power_supply.h"

namespace av::batch {

struct DesignRun {
  enum class Outcome {
    Designed,
    Refused,   // the program refused the design; `reasons` say why
    BadInput,  // a value of the command line that the input column refuses
  };
  Outcome outcome = Outcome::Refused;
  std::vector<std::string> reasons;  // Refused and BadInput
  std::string bad_option;            // BadInput: the option the value came with

  // Destroyed in the reverse order: the design talks to the catalogue and
  // the engineer, the catalogue to the engineer.
  std::unique_ptr<BatchEngineer> engineer;
  std::unique_ptr<Catalogue> catalogue;
  std::unique_ptr<power_supply> design;

  Topology topology = Topology::Buck;
  int outputs = 1;
  bool recalled = false;
  bool stability_checked = false;
  bool thermal_checked = false;
};

// Makes the design `r` asks for. The catalogues are read through `kept`
// (once per run) when it is given, else from the data path at every
// look-up, as the interactive program does.
DesignRun run_design(const DesignRequest& r, CatalogueFiles* kept);

// The command-line option an input of the input column comes from
// ("Vinmin" -> "--vin", "Ilmax2" -> "--iout").
std::string option_of_input(const std::string& input);

}  // namespace av::batch
