// What the topologies' stress facets share.
#include "converters/stress.h"

#include <cmath>

namespace av {

double pulsed_rms(double mean, double swing, double d) {
  return std::sqrt(d * (mean * mean + swing * swing / 12));
}

}  // namespace av
