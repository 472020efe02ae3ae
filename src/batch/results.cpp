#include "batch/results.h"

#include "base/numbers.h"

namespace av::batch {

std::string value_text(const Param& row) {
  if (const RealValue* r = row.real()) return eng_text(r->value) + r->unit;
  if (const BooleanValue* b = row.boolean()) return b->text();
  return {};
}

std::string value_text(const DesignedPart& part) {
  return part.value ? eng_text(*part.value) + part.unit : std::string();
}

std::string row_text(const Param& row) {
  std::string name = row.name.substr(0, 20);
  if (name.size() < 8) name.insert(0, 8 - name.size(), ' ');
  return name + ' ' + row.relation + ' ' + value_text(row);
}

}  // namespace av::batch
