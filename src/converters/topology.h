#pragma once

namespace av {

// The four circuits the program designs. The numbers are the keys of the
// main menu's question ("boost(1), flyback(2), buck(3) or buckboost(4)").
enum class Topology { Boost = 1, Flyback = 2, Buck = 3, BuckBoost = 4 };

}  // namespace av
