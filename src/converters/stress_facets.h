#pragma once
// Each topology's stress facets, which the registry's entries carry: what
// its parts carry at an operating point, and its chip's ratings. Each
// topology's are in its folder's <topology>_stress.cpp.
#include "converters/stress.h"

namespace av {

class buck;
class BoostConverter;
class BuckBoostConverter;
class FlybackConverter;

// The stresses at input `vin` (V) and `load` (the fraction of each
// output's Ilmax) of the circuit `model` of the design.
OperatingStress buck_stress(const buck& design, const CircuitModel& model, double vin, double load);
OperatingStress boost_stress(const BoostConverter& design, const CircuitModel& model, double vin,
                             double load);
OperatingStress buckboost_stress(const BuckBoostConverter& design, const CircuitModel& model,
                                 double vin, double load);
OperatingStress flyback_stress(const FlybackConverter& design, const CircuitModel& model,
                               double vin, double load);

SwitchRatings buck_switch_ratings(const buck& design);
SwitchRatings boost_switch_ratings(const BoostConverter& design);
SwitchRatings buckboost_switch_ratings(const BuckBoostConverter& design);
SwitchRatings flyback_switch_ratings(const FlybackConverter& design);

}  // namespace av
