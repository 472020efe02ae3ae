// The review's options, each a number in a range.
#include "review/review_settings.h"

#include <array>
#include <cmath>
#include <cstdlib>

namespace av {

namespace {

struct ReviewOption {
  const char* name;
  double ReviewSettings::*field;
  double low, high;  // the values it takes
  const char* unit;
};

const std::array<ReviewOption, 9> kOptions = {{
    {"--review-margin", &ReviewSettings::margin_warning_deg, 0, 90, "degrees"},
    {"--review-margin-serious", &ReviewSettings::margin_serious_deg, 0, 90, "degrees"},
    {"--review-gain-margin", &ReviewSettings::gain_margin_warning_db, 0, 40, "dB"},
    {"--review-gain-margin-serious", &ReviewSettings::gain_margin_serious_db, 0, 40, "dB"},
    {"--review-derating", &ReviewSettings::derating_pct, 10, 100, "per cent"},
    {"--review-tj", &ReviewSettings::tj_warning_c, 0, 100, "degrees Celsius"},
    {"--review-disagreement", &ReviewSettings::disagreement_deg, 0, 90, "degrees"},
    {"--review-voltage-disagreement", &ReviewSettings::disagreement_pct, 0, 100, "per cent"},
    {"--review-light-load", &ReviewSettings::light_load_pct, 1, 100, "per cent"},
}};

const ReviewOption* option_named(std::string_view arg) {
  for (const ReviewOption& o : kOptions)
    if (arg == o.name) return &o;
  return nullptr;
}

std::string number(double x) {
  std::string s = std::to_string(x);
  while (!s.empty() && s.back() == '0') s.pop_back();
  if (!s.empty() && s.back() == '.') s.pop_back();
  return s;
}

}  // namespace

bool is_review_option(std::string_view arg) { return option_named(arg) != nullptr; }

bool apply_review_option(std::string_view arg, const std::string& value, ReviewSettings& settings,
                         std::string& error) {
  const ReviewOption* o = option_named(arg);
  if (!o) {
    error = "is not an option of the review";
    return false;
  }
  char* end = nullptr;
  const double x = std::strtod(value.c_str(), &end);
  if (value.empty() || end != value.c_str() + value.size() || !std::isfinite(x) || x < o->low ||
      x > o->high) {
    error = "takes " + std::string(o->unit) + " from " + number(o->low) + " to " + number(o->high) +
            ", not '" + value + "'";
    return false;
  }
  settings.*(o->field) = x;
  return true;
}

bool check_review_settings(const ReviewSettings& s, std::string& error) {
  if (s.margin_serious_deg > s.margin_warning_deg) {
    error = "--review-margin-serious (" + number(s.margin_serious_deg) +
            ") must not be above --review-margin (" + number(s.margin_warning_deg) + ")";
    return false;
  }
  if (s.gain_margin_serious_db > s.gain_margin_warning_db) {
    error = "--review-gain-margin-serious (" + number(s.gain_margin_serious_db) +
            ") must not be above --review-gain-margin (" + number(s.gain_margin_warning_db) + ")";
    return false;
  }
  return true;
}

std::string review_usage() {
  return "Design review (after every complete design):\n"
         "  --review-margin DEG   phase margin below this at any corner: a warning (45)\n"
         "  --review-margin-serious DEG\n"
         "                        ... below this: serious (30)\n"
         "  --review-gain-margin DB\n"
         "                        gain margin below this: a warning (10)\n"
         "  --review-gain-margin-serious DB\n"
         "                        ... below this: serious (6)\n"
         "  --review-derating PCT a stress above this % of its rating: a warning (80)\n"
         "  --review-tj C         a junction within C of its maximum: a warning (10)\n"
         "  --review-disagreement DEG\n"
         "                        the formula's and the simulated circuit's phase margins\n"
         "                        further apart than this are reported (10)\n"
         "  --review-voltage-disagreement PCT\n"
         "                        ... and their switch voltages, in per cent (10)\n"
         "  --review-light-load PCT\n"
         "                        the loop's light-load corner without a minimum load (10)\n";
}

}  // namespace av
