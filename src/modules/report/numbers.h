#pragma once
// Numbers as the report's figures and tables show them.
#include <string>

namespace av::report {

// A frequency with the prefix that keeps it between 1 and 1000 (Hz, kHz,
// MHz) and `significant` figures, trailing zeros of the fraction dropped:
// "10 Hz", "1 kHz", "12.35 kHz".
std::string hz_text(double hz, int significant = 4);
// A value with `decimals` decimals, "-0" shown as "0".
std::string fixed_text(double value, int decimals);
// A share 0..1 as a percentage with one decimal: "1.5 %".
std::string percent_text(double share);
// A power in watts with three significant figures, in mW below 1 W.
std::string watt_text(double w);
// A quantity in the design review's unit ("deg", "dB", "C", "%", "Hz", "V",
// "A", "Ohm", ...): degrees, decibels, Celsius and per cent with one
// decimal ("28.4°", "6.0 dB", "99.6 °C", "4.2 %"), a frequency as
// hz_text gives it, any other unit with three significant figures and an
// engineering prefix, in the report's units ("1.15 A", "69.7 mV",
// "120 mΩ").
std::string unit_text(double value, const std::string& unit);

// Steps of 1, 2 or 5 times a power of ten that divide [low, high] into
// about `count` parts.
double nice_step(double low, double high, int count);

}  // namespace av::report
