#include "batch/request.h"

#include "base/numbers.h"

namespace av::batch {

bool DesignRequest::changes_inputs() const {
  if (topology || !vinmin.empty() || !vinmax.empty() || !tamin.empty() || !tamax.empty())
    return true;
  if (!outputs.empty() || inductor != InductorChoice::Standard || !inductor_value.empty())
    return true;
  return transformer != TransformerChoice::Standard || !leakage.empty() || high_voltage;
}

const char* topology_option_name(Topology t) { return topology_entry(t).option_name; }

namespace {
bool digit(char c) { return c >= '0' && c <= '9'; }
bool letter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
}  // namespace

bool is_number_text(const std::string& text) {
  std::size_t i = 0;
  const std::size_t n = text.size();
  if (i < n && text[i] == '-') ++i;
  std::size_t digits = 0;
  while (i < n && digit(text[i])) ++i, ++digits;
  if (i < n && text[i] == '.') {
    ++i;
    while (i < n && digit(text[i])) ++i, ++digits;
  }
  if (digits == 0) return false;
  // An exponent only when digits follow it; otherwise the 'e' is a letter
  // of the unit.
  if (i < n && (text[i] == 'e' || text[i] == 'E')) {
    std::size_t j = i + 1;
    if (j < n && (text[j] == '+' || text[j] == '-')) ++j;
    if (j < n && digit(text[j])) {
      i = j;
      while (i < n && digit(text[i])) ++i;
    }
  }
  while (i < n && letter(text[i])) ++i;
  return i == n;
}

double number_value(const std::string& text) { return parse_number(text); }

}  // namespace av::batch
