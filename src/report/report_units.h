#pragma once
// The units as the report spells them: one spelling each, with the signs
// (µ, °, Ω) the screen's code page cannot show. The screen, the design
// files, the summary and the batch JSON and CSV keep their own spellings;
// the report turns them into these where it writes a value.
#include <cctype>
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
// "47 µF". A unit counts only right after a number (a blank between them
// or none) and as a whole word; other words stay as they are.
inline std::string spelled(const std::string& text) {
  const auto word_char = [](char c) {
    return std::isalnum(static_cast<unsigned char>(c)) != 0 || c == '_';
  };
  const auto ends_word = [&](std::size_t at) { return at >= text.size() || !word_char(text[at]); };
  const auto one_of = [&](std::size_t at, std::string_view set) {
    return at < text.size() && set.find(text[at]) != std::string_view::npos;
  };
  std::string out;
  for (std::size_t i = 0; i < text.size();) {
    out += text[i];
    if (std::isdigit(static_cast<unsigned char>(text[i])) == 0) {
      ++i;
      continue;
    }
    std::size_t j = i + 1;
    if (j < text.size() && text[j] == ' ') ++j;
    const auto at = [&](std::size_t k, std::string_view w) {
      return k <= text.size() && std::string_view(text).substr(k).starts_with(w);
    };
    std::string unit;
    std::size_t end = j;
    if (at(j, "C/W") && ends_word(j + 3)) {
      unit = " \u00b0C/W", end = j + 3;
    } else if (at(j, "C") && ends_word(j + 1)) {
      unit = " \u00b0C", end = j + 1;
    } else if ((at(j, "deg") || at(j, "Deg")) && ends_word(j + 3)) {
      unit = "\u00b0", end = j + 3;
    } else if (at(j, "u") && one_of(j + 1, "FHVAs") && ends_word(j + 2)) {
      unit = std::string(" \u00b5") + text[j + 1], end = j + 2;
    } else {
      const std::size_t k = one_of(j, "munpkM") ? j + 1 : j;
      std::size_t e = k + 3;
      if (at(e, "s")) ++e;
      if (at(k, "Ohm") && ends_word(e)) unit = " " + text.substr(j, k - j) + "\u03a9", end = e;
    }
    if (unit.empty()) {
      ++i;
    } else {
      out += unit;
      i = end;
    }
  }
  return out;
}

inline std::vector<std::string> spelled(const std::vector<std::string>& texts) {
  std::vector<std::string> out;
  for (const std::string& t : texts) out.push_back(spelled(t));
  return out;
}

}  // namespace av::report
