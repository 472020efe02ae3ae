// The review's numbers and its lines for a text box or a summary.
#include "review/review_text.h"

#include <cmath>
#include <cstdio>

#include "review/review.h"

namespace av {

std::string number_text(double value, const std::string& unit) {
  char buf[64];
  if (!std::isfinite(value)) return "-- " + unit;
  if (unit == "deg" || unit == "dB" || unit == "C" || unit == "%") {
    std::snprintf(buf, sizeof buf, "%.1f", value);
    return unit == "%" ? std::string(buf) + " %" : std::string(buf) + " " + unit;
  }
  static const struct {
    double scale;
    const char* prefix;
  } kPrefixes[] = {{1e6, "M"}, {1e3, "k"}, {1, ""}, {1e-3, "m"}, {1e-6, "u"}, {1e-9, "n"}};
  const double a = std::fabs(value);
  double scale = 1;
  const char* prefix = "";
  if (a > 0) {
    for (const auto& p : kPrefixes) {
      scale = p.scale;
      prefix = p.prefix;
      if (a >= p.scale * 0.9995) break;
    }
  }
  const double x = value / scale;
  const double ax = std::fabs(x);
  const int decimals = ax >= 99.95 ? 0 : ax >= 9.995 ? 1 : 2;
  std::snprintf(buf, sizeof buf, "%.*f", decimals, x);
  return std::string(buf) + " " + prefix + unit;
}

namespace {

// `text` broken into lines of at most `width`, the first as it stands and
// the rest after `indent`.
void wrap(std::vector<std::string>& out, const std::string& text, std::size_t width,
          const std::string& first_indent, const std::string& indent) {
  std::string line = first_indent;
  std::size_t i = 0;
  bool fresh = true;
  while (i < text.size()) {
    std::size_t j = text.find(' ', i);
    if (j == std::string::npos) j = text.size();
    const std::string word = text.substr(i, j - i);
    if (!fresh && line.size() + 1 + word.size() > width) {
      out.push_back(line);
      line = indent;
      fresh = true;
    }
    if (!fresh) line += ' ';
    line += word;
    fresh = false;
    i = j + 1;
  }
  if (!fresh) out.push_back(line);
}

}  // namespace

std::string finding_figures(const Finding& f) {
  if (!f.has_value) return "limit " + number_text(f.limit, f.unit);
  if (f.minimum)
    return number_text(f.value, f.unit) + " (at least " + number_text(f.limit, f.unit) +
           ", margin " + number_text(f.margin, f.unit) + ")";
  return number_text(f.value, f.unit) + " (limit " + number_text(f.limit, f.unit) + ", margin " +
         number_text(f.margin_pct, "%") + ")";
}

std::vector<std::string> review_lines(const Review& review, std::size_t width, bool everything) {
  std::vector<std::string> out;
  const std::vector<const Finding*> findings = review.findings();
  const int ok = review.count(Severity::Ok);
  if (findings.empty()) {
    out.push_back("All " + std::to_string(ok) + " checks passed.");
  } else {
    out.push_back(std::to_string(review.count(Severity::Serious)) + " serious, " +
                  std::to_string(review.count(Severity::Warning)) + " warning" +
                  (review.count(Severity::Warning) == 1 ? "" : "s") + "; " + std::to_string(ok) +
                  " checks passed.");
  }
  for (const Finding* f : findings) {
    const std::string tag = f->severity == Severity::Serious ? "SERIOUS  " : "WARNING  ";
    const std::string figures = finding_figures(*f);
    wrap(out, f->quantity + ": " + figures, width, tag, "         ");
    wrap(out, f->advice, width, "         ", "         ");
  }
  for (const std::string& n : review.not_checked) wrap(out, "Not checked: " + n, width, "", "  ");
  if (everything) {
    bool first = true;
    for (const Finding& f : review.checks) {
      if (f.severity != Severity::Ok) continue;
      if (first) out.push_back("Passed:");
      first = false;
      wrap(out, f.quantity + ": " + finding_figures(f), width, "OK       ", "         ");
    }
    if (!review.loop_corners.empty()) out.push_back("The loop at the corners:");
    for (const LoopCorner& c : review.loop_corners) {
      const std::string where =
          number_text(c.vin, "V") + ", " +
          (c.load >= 1 ? std::string("full load") : number_text(100 * c.load, "%") + " load");
      if (!c.found) {
        wrap(out, where + ": no crossover below the switching frequency", width, "  ", "    ");
        continue;
      }
      wrap(out,
           where + ": crossover " + number_text(c.crossover_hz, "Hz") + ", phase margin " +
               number_text(c.phase_margin_deg, "deg") + ", gain margin " +
               number_text(c.gain_margin_db, "dB") +
               (c.phase_crossing
                    ? ""
                    : " (its attenuation at " + number_text(c.phase_crossing_hz, "Hz") + ")"),
           width, "  ", "    ");
    }
  }
  return out;
}

}  // namespace av
