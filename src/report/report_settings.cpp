#include "report/report_settings.h"

#include <cerrno>
#include <cstdlib>
#include <ctime>

namespace av::report {

namespace {

// `text` as a whole number from `low` to `high`.
bool whole(const std::string& text, unsigned long long low, unsigned long long high,
           unsigned long long& out) {
  if (text.empty() || text[0] == '-' || text[0] == '+') return false;
  char* end = nullptr;
  errno = 0;
  const unsigned long long n = std::strtoull(text.c_str(), &end, 10);
  if (errno != 0 || *end != '\0' || n < low || n > high) return false;
  out = n;
  return true;
}

// `text` as a plain number in [low, high] (`open_high`: below high).
bool real(const std::string& text, double low, double high, bool open_high, double& out) {
  if (text.empty()) return false;
  char* end = nullptr;
  errno = 0;
  const double v = std::strtod(text.c_str(), &end);
  if (errno != 0 || *end != '\0' || !(v >= low) || (open_high ? !(v < high) : !(v <= high)))
    return false;
  out = v;
  return true;
}

std::string quoted(const std::string& v) { return "'" + v + "'"; }

}  // namespace

bool is_report_option(std::string_view arg) {
  for (const char* o : {"--report-out", "--paper", "--samples", "--seed", "--tol-cout", "--tol-l",
                        "--tol-cc", "--tol-rc", "--tol-r", "--tol-vref", "--esr-cold", "--esr-hot"})
    if (arg == o) return true;
  return false;
}

bool apply_report_option(std::string_view arg, const std::string& value, ReportSettings& s,
                         std::string& error) {
  ToleranceOptions& t = s.tolerance;
  double pct = 0;
  auto percent = [&](double high, bool open_high) {
    if (real(value, 0, high, open_high, pct)) return true;
    error = "takes a tolerance in percent from 0 to " + std::string(open_high ? "below " : "") +
            std::to_string(static_cast<int>(high)) + ", not " + quoted(value);
    return false;
  };
  if (arg == "--report-out") {
    std::string ending = value.size() >= 5 ? value.substr(value.size() - 5) : value;
    for (char& c : ending) c = static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
    if (!ending.ends_with(".pdf") && ending != ".html") {
      error = "needs a .pdf or .html file name, not " + quoted(value);
      return false;
    }
    s.out = value;
  } else if (arg == "--paper") {
    std::string p = value;
    for (char& c : p) c = static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
    if (p == "a4") {
      s.paper = Paper::A4;
    } else if (p == "letter") {
      s.paper = Paper::Letter;
    } else {
      error = "takes a4 or letter, not " + quoted(value);
      return false;
    }
  } else if (arg == "--samples") {
    unsigned long long n = 0;
    if (!whole(value, 10000, 10000000, n)) {
      error = "takes a number of samples from 10000 to 10000000, not " + quoted(value);
      return false;
    }
    t.samples = static_cast<int>(n);
  } else if (arg == "--seed") {
    unsigned long long n = 0;
    if (!whole(value, 0, ~0ULL, n)) {
      error = "takes a whole number, not " + quoted(value);
      return false;
    }
    t.seed = n;
  } else if (arg == "--tol-cout") {
    if (!percent(100, true)) return false;
    t.cout_pct = pct;
  } else if (arg == "--tol-l") {
    if (!percent(100, true)) return false;
    t.inductance_pct = pct;
  } else if (arg == "--tol-cc") {
    if (!percent(100, true)) return false;
    t.cc_pct = pct;
  } else if (arg == "--tol-rc") {
    if (!percent(100, true)) return false;
    t.rc_pct = pct;
  } else if (arg == "--tol-r") {
    if (!percent(100, true)) return false;
    t.resistor_pct = pct;
  } else if (arg == "--tol-vref") {
    if (!percent(100, true)) return false;
    t.reference_pct = pct;
  } else if (arg == "--esr-cold" || arg == "--esr-hot") {
    double ratio = 0;
    if (!real(value, 0.01, 100, false, ratio)) {
      error = "takes a ratio from 0.01 to 100, not " + quoted(value);
      return false;
    }
    (arg == "--esr-cold" ? t.esr_cold_ratio : t.esr_hot_ratio) = ratio;
  } else {
    error = "is not an option of the report";
    return false;
  }
  return true;
}

std::string report_usage() {
  return "Design report:\n"
         "  --report-out FILE     the design report as .pdf or .html, once the design is\n"
         "                        complete (inputs, limits, parts, schematic, Bode plot,\n"
         "                        tolerance analysis, losses, efficiency)\n"
         "  --paper a4|letter     the PDF's paper (default a4)\n"
         "  --samples N           tolerance analysis samples (default 10000)\n"
         "  --seed N              its random seed (default 1): the same seed, the same figures\n"
         "  --tol-cout PCT        output capacitance tolerance, +- % (default 20)\n"
         "  --tol-l PCT           inductance (flyback: primary) tolerance (default 20)\n"
         "  --tol-cc PCT          compensation capacitor tolerance (default 10)\n"
         "  --tol-rc PCT          compensation resistor (default: its own, else 5)\n"
         "  --tol-r PCT           divider resistors (default: their own, else 1)\n"
         "  --tol-vref PCT        feedback reference (default 0)\n"
         "  --esr-cold RATIO      Cout's ESR at -40 C over its catalogue value (default 4)\n"
         "  --esr-hot RATIO       Cout's ESR at 105 C over its catalogue value (default 0.5)\n";
}

bool make_report(power_supply& design, const std::vector<std::string>& shown,
                 const ReportSettings& settings, bool thermal_checked, const std::string& program,
                 std::string& error, const Simulation* simulation, const Review* review,
                 const PartData* parts) {
  ReportOptions options;
  char date[16] = {};
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  if (localtime_r(&now, &local)) std::strftime(date, sizeof date, "%Y-%m-%d", &local);
  options.date = date;
  options.program = program;
  options.tolerance = settings.tolerance;
  options.thermal_checked = thermal_checked;
  options.review = review;
  options.parts = parts;
  // The questions' explanations (the package list, the note before the
  // part editor) are dialogue, not something the design raised.
  std::vector<std::string> notices;
  for (const std::string& text : shown)
    if (!text.starts_with("Please choose a package") &&
        !text.starts_with("Please note that editing actual component values"))
      notices.push_back(text);
  ReportData data = build_report_data(design, notices, options);
  if (simulation) data.simulation = *simulation;
  return write_report(data, settings.out, settings.paper, error);
}

}  // namespace av::report
