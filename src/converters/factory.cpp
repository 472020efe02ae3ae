#include "converters/factory.h"

#include "converters/boost/boost.h"
#include "converters/buck/buck.h"
#include "converters/buckboost/buckboost.h"
#include "converters/flyback/flyback.h"

namespace av {

std::unique_ptr<power_supply> make_converter(Topology t, int outputs, Engineer& engineer,
                                             Catalogue& catalogue) {
  switch (t) {
    case Topology::Buck:
      return std::make_unique<buck>(engineer, catalogue);
    case Topology::BuckBoost:
      return std::make_unique<BuckBoostConverter>(engineer, catalogue);
    case Topology::Boost:
      return std::make_unique<BoostConverter>(engineer, catalogue);
    case Topology::Flyback:
      if (outputs < 1 || outputs > FlybackConverter::kMaxOutputs) return nullptr;
      return std::make_unique<FlybackConverter>(outputs, engineer, catalogue);
  }
  return nullptr;
}

}  // namespace av
