#pragma once
// The review's numbers and lines as the engineer reads them.
#include <string>

namespace av {

// A quantity with its unit: three significant figures with an engineering
// prefix for V, A, Ohm, Hz ("69.7 mV", "1.15 A", "8.95 kHz"), one decimal
// for degrees, decibels, Celsius and per cent ("28.4 deg", "124.4 C").
std::string number_text(double value, const std::string& unit);

struct Finding;
// A finding's value against its limit: "28.4 deg (at least 45.0 deg, margin
// -16.6 deg)", "1.15 A (limit 1.20 A, margin 4.2 %)".
std::string finding_figures(const Finding& f);

}  // namespace av
