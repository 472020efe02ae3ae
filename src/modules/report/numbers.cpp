#include "modules/report/numbers.h"

#include <cmath>
#include <cstdio>

#include "report/report_units.h"

namespace av::report {

namespace {

std::string drop_zeros(std::string s) {
  if (s.find('.') == std::string::npos) return s;
  while (s.back() == '0') s.pop_back();
  if (s.back() == '.') s.pop_back();
  return s;
}

// `significant` figures of a value between 1 and 1000 (or zero).
std::string significant_text(double v, int significant) {
  const int whole = v >= 1 ? static_cast<int>(std::floor(std::log10(v))) + 1 : 1;
  const int decimals = significant > whole ? significant - whole : 0;
  return drop_zeros(fixed_text(v, decimals));
}

}  // namespace

std::string fixed_text(double value, int decimals) {
  char buffer[64];
  std::snprintf(buffer, sizeof buffer, "%.*f", decimals, value);
  std::string s = buffer;
  if (s.find_first_not_of("-0.") == std::string::npos && s[0] == '-') s.erase(0, 1);
  return s;
}

std::string hz_text(double hz, int significant) {
  if (!std::isfinite(hz)) return "-";
  const char* unit = "Hz";
  double v = hz;
  // Rounding first, so that 999.96 Hz reads "1 kHz", not "1000 Hz".
  const auto rounds_to_1000 = [significant](double x) {
    return x >= 1 && std::stod(significant_text(x, significant)) >= 1000;
  };
  if (v >= 1e6 || (v >= 1e3 && rounds_to_1000(v / 1e3))) {
    v /= 1e6;
    unit = "MHz";
  } else if (v >= 1e3 || rounds_to_1000(v)) {
    v /= 1e3;
    unit = "kHz";
  }
  return significant_text(v, significant) + " " + unit;
}

std::string percent_text(double share) { return fixed_text(share * 100, 1) + " %"; }

std::string watt_text(double w) {
  if (!std::isfinite(w)) return "-";
  if (w == 0) return "0 W";
  const std::string sign = w < 0 ? "-" : "";
  if (std::fabs(w) < 1) return sign + significant_text(std::fabs(w) * 1000, 3) + " mW";
  return sign + significant_text(std::fabs(w), 3) + " W";
}

std::string unit_text(double value, const std::string& unit) {
  if (!std::isfinite(value)) return "-";
  if (unit == "deg") return fixed_text(value, 1) + "\u00b0";
  if (unit == "C") return fixed_text(value, 1) + " \u00b0C";
  if (unit == "dB" || unit == "%") return fixed_text(value, 1) + " " + unit;
  if (unit == "Hz") return (value < 0 ? "-" : "") + hz_text(std::fabs(value));
  static const struct {
    double scale;
    const char* prefix;
  } kPrefixes[] = {{1e6, "M"}, {1e3, "k"}, {1, ""}, {1e-3, "m"}, {1e-6, "\u00b5"}, {1e-9, "n"}};
  const double a = std::fabs(value);
  const std::string unit_spelling = report_unit(unit);
  if (a == 0) return "0 " + unit_spelling;
  // The prefix after rounding to three figures, so that 999.96 mV reads
  // "1.00 V".
  for (const auto& p : kPrefixes) {
    if (a < p.scale * 0.9995 && p.scale > 1e-9) continue;
    const double x = a / p.scale;
    const int decimals = x >= 99.95 ? 0 : x >= 9.995 ? 1 : 2;
    return (value < 0 ? "-" : "") + fixed_text(x, decimals) + " " + p.prefix + unit_spelling;
  }
  return fixed_text(value, 2) + " " + unit_spelling;
}

double nice_step(double low, double high, int count) {
  const double span = std::fabs(high - low);
  if (!(span > 0) || !std::isfinite(span)) return 1;
  const double raw = span / count;
  const double magnitude = std::pow(10, std::floor(std::log10(raw)));
  for (const double m : {1.0, 2.0, 5.0})
    if (raw <= m * magnitude * 1.0000001) return m * magnitude;
  return 10 * magnitude;
}

}  // namespace av::report
