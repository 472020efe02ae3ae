#pragma once
// Each topology's circuit facets, which the registry's entries carry: the
// finished design as a circuit, the program's own figures for it, and the
// circuit's power stage in the netlist. Each topology's are in its folder's
// <topology>_circuit.cpp.
#include <string>

#include "converters/circuit_model.h"

namespace av {

class buck;
class BoostConverter;
class BuckBoostConverter;
class FlybackConverter;

// The topology's own parts, outputs and regulator model over what every
// topology shares (which `model` already holds). False with the reason in
// `why`.
bool buck_circuit(const buck& design, CircuitModel& model, std::string& why);
bool boost_circuit(const BoostConverter& design, CircuitModel& model, std::string& why);
bool buckboost_circuit(const BuckBoostConverter& design, CircuitModel& model, std::string& why);
bool flyback_circuit(const FlybackConverter& design, CircuitModel& model, std::string& why);

// The program's own figures at input `vin` for the circuit `model`.
ProgramFigures buck_figures(const buck& design, const CircuitModel& model, double vin);
ProgramFigures boost_figures(const BoostConverter& design, const CircuitModel& model, double vin);
ProgramFigures buckboost_figures(const BuckBoostConverter& design, const CircuitModel& model,
                                 double vin);
ProgramFigures flyback_figures(const FlybackConverter& design, const CircuitModel& model,
                               double vin);

// The power stage of the circuit `model` at input `vin`.
PowerStage buck_stage(const CircuitModel& model, double vin);
PowerStage boost_stage(const CircuitModel& model, double vin);
PowerStage buckboost_stage(const CircuitModel& model, double vin);
PowerStage flyback_stage(const CircuitModel& model, double vin);

}  // namespace av
