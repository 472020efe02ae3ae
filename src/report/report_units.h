#pragma once
// The units as the report spells them: one spelling each, with the signs
// (µ, °, Ω) the screen's code page cannot show. The screen, the design
// files, the summary and the batch JSON and CSV keep their own spellings;
// the report turns them into these where it writes a value.
#include <regex>
#include <string>
#include <string_view>
#include <vector>

namespace av::report {

// "Ohm" and "Ohms" as "Ω", "Deg" and "deg" as "°", the Celsius "C" as
// "°C" (and "C/W" as "°C/W"), "V*S" as "V·s"; other units as they are.
inline std::string report_unit(std::string_view unit) {
  if (unit == "Ohm" || unit == "Ohms") return "\u03a9";
  if (unit == "Deg" || unit == "deg") return "\u00b0";
  if (unit == "C") return "\u00b0C";
  if (unit == "C/W") return "\u00b0C/W";
  if (unit == "V*S") return "V\u00b7s";
  return std::string(unit);
}

// A number with its engineering prefix as the screen writes it ("330.00 u",
// "20.16 ", blanks around it allowed) and a unit, as the report writes them:
// "330.00 µF", "65.31 mΩ", "50.00 °C", an angle without a blank ("20.16°").
inline std::string report_value(std::string_view eng, std::string_view unit) {
  const auto first = eng.find_first_not_of(' ');
  if (first == std::string_view::npos) return report_unit(unit);
  eng = eng.substr(first);
  std::string number(eng.substr(0, eng.find(' ')));
  std::string prefix;
  if (const auto blank = eng.find(' '); blank != std::string_view::npos) {
    const std::string_view rest = eng.substr(blank + 1);
    prefix = rest == "u" ? std::string("\u00b5") : std::string(rest);
  }
  const std::string u = report_unit(unit);
  if (u.empty() && prefix.empty()) return number;
  if (u == "\u00b0" && prefix.empty()) return number + u;
  return number + " " + prefix + u;
}

// A sentence that another part of the program wrote for the screen or the
// summary (a review's finding, a datasheet's conditions), with the numbers'
// units in the report's spelling: "0.0 C" and "25C" as "0.0 °C" and
// "25 °C", "30.0 deg" as "30.0°", "120 mOhm" as "120 mΩ", "47 uF" as
// "47 µF". Words without a number before them stay as they are.
inline std::string spelled(const std::string& text) {
  static const std::regex kCelsiusPerWatt(R"((\d) ?C/W\b)"), kCelsius(R"((\d) ?C\b)"),
      kDegrees(R"((\d) ?[Dd]eg\b)"), kOhms(R"((\d) ?([munpkM]?)Ohms?\b)"),
      kMicro(R"((\d) ?u([FHVAs])\b)");
  std::string s = std::regex_replace(text, kCelsiusPerWatt, "$1 \u00b0C/W");
  s = std::regex_replace(s, kCelsius, "$1 \u00b0C");
  s = std::regex_replace(s, kDegrees, "$1\u00b0");
  s = std::regex_replace(s, kOhms, "$1 $2\u03a9");
  return std::regex_replace(s, kMicro, "$1 \u00b5$2");
}

inline std::vector<std::string> spelled(const std::vector<std::string>& texts) {
  std::vector<std::string> out;
  for (const std::string& t : texts) out.push_back(spelled(t));
  return out;
}

}  // namespace av::report
