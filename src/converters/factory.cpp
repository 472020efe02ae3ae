#include "converters/factory.h"

#include "converters/boost/boost.h"
#include "converters/buck/buck.h"
#include "converters/buckboost/buckboost.h"

namespace av {

std::unique_ptr<power_supply> make_converter(Topology t, int outputs, Engineer& engineer,
                                             Catalogue& catalogue) {
  (void)outputs;  // the number of flyback outputs, once the flyback is designed
  switch (t) {
    case Topology::Buck:
      return std::make_unique<buck>(engineer, catalogue);
    case Topology::BuckBoost:
      return std::make_unique<BuckBoostConverter>(engineer, catalogue);
    case Topology::Boost:
      return std::make_unique<BoostConverter>(engineer, catalogue);
    case Topology::Flyback:
      return nullptr;
  }
  return nullptr;
}

}  // namespace av
