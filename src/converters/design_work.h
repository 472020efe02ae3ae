#pragma once
// The converter a design call works in, with the engineer that answers its
// decision points from the choices and the catalogue it takes parts from.
#include <memory>
#include <vector>

#include "converters/design.h"
#include "converters/power_supply.h"

namespace av {

class ChoiceEngineer;

class DesignWork {
 public:
  DesignWork(PartSource parts, bool high_voltage);
  ~DesignWork();
  DesignWork(const DesignWork&) = delete;
  DesignWork& operator=(const DesignWork&) = delete;

  // The design's side of the dialogue (notices go to its record), and the
  // catalogue it looks parts up in.
  Engineer& engineer();
  Catalogue& catalogue() { return *catalogue_; }
  power_supply* converter() { return converter_.get(); }
  const power_supply* converter() const { return converter_.get(); }
  void adopt(std::unique_ptr<power_supply> converter) { converter_ = std::move(converter); }

  // What the design has shown so far, in order.
  std::vector<Shown> shown() const;

  bool recalled = false;
  bool stability_checked = false;
  bool thermal_checked = false;

 private:
  friend DesignOutcome design_supply(const Requirements&, const DesignChoices&, PartSource);
  friend DesignOutcome review_recalled(std::unique_ptr<DesignWork>, std::unique_ptr<power_supply>,
                                       const Requirements&, bool, const DesignChoices&);
  // Destroyed in the reverse order: the converter talks to the catalogue
  // and the engineer, the catalogue to the engineer.
  std::unique_ptr<ChoiceEngineer> engineer_;
  std::unique_ptr<Catalogue> catalogue_;
  std::unique_ptr<power_supply> converter_;
};

// A recalled design (read with `work`'s engineer and catalogue), designed
// anew from `requirements` when `redesign` is set, else reviewed with the
// part edits and the thermal check of `choices` when it asks for either.
DesignOutcome review_recalled(std::unique_ptr<DesignWork> work,
                              std::unique_ptr<power_supply> recalled,
                              const Requirements& requirements, bool redesign,
                              const DesignChoices& choices);

// The notices and boxes as one text each, a box's lines joined by a blank.
std::vector<std::string> shown_texts(const std::vector<Shown>& shown);

}  // namespace av
