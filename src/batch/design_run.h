#pragma once
// One design made without the terminal: the request of the command line
// turned into the design's requirements and choices, and the one design
// call of the converters.
#include <optional>
#include <string>
#include <vector>

#include "batch/request.h"
#include "catalogue/catalogue.h"
#include "converters/design_work.h"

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

  // The design call's outcome; its design is moved to `value`.
  DesignOutcome made;
  // The design as it stands: the finished design, or a refused one as far
  // as it went (its inputs, and its parts when it got that far).
  std::optional<Design> value;

  Topology topology = Topology::Buck;
  int outputs = 1;
  bool recalled = false;
  bool stability_checked = false;
  bool thermal_checked = false;

  // The converter the design was made in; nullptr when none could be made.
  power_supply* converter() { return made.converter(); }
  const power_supply* converter() const { return made.converter(); }
  Engineer& engineer() { return made.work->engineer(); }
  // What the design showed, in order.
  std::vector<Shown> shown() const;
};

// Makes the design `r` asks for. The catalogues are read through `kept`
// (once per run) when it is given, else from the data path at every
// look-up, as the interactive program does.
DesignRun run_design(const DesignRequest& r, CatalogueFiles* kept);

// The requirements a request gives for a design of topology `t`: each
// number as the input column reads it, unset where the request gives none.
Requirements requirements_of(const DesignRequest& r, Topology t);

// The command-line option an input of the input column comes from
// ("Vinmin" -> "--vin", "Ilmax2" -> "--iout").
std::string option_of_input(const std::string& input);

}  // namespace av::batch
