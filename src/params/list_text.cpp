// The text blocks of parameters, parts and whole lists in design files.
#include "params/block_lines.h"
#include "params/param_list.h"

namespace av {

namespace {

// Value, relation and help after an item's name line. The item changes only
// when the whole block reads.
bool read_item_body(LineReader& f, Param& item, std::string_view name) {
  std::unique_ptr<Value> v = read_value(f);
  std::string relation, help;
  if (!block::line(f, relation, "Relation")) return false;
  if (relation.empty()) {
    block::malformed(f, "Empty relation");
    return false;
  }
  if (!block::text(f, help, 80, "Help text")) return false;
  item.name = clip_text(std::string(name), 20);
  item.value = std::move(v);
  item.relation = relation[0];
  item.help = std::move(help);
  return true;
}

// The value properties up to an empty line, then the text properties up to
// an empty line.
bool read_properties(LineReader& f, ComponentParam& cp) {
  while (block::more_items(f)) {
    std::string name, help;
    block::text(f, name, 20, "Property name");
    std::unique_ptr<Value> v = read_value(f);
    block::text(f, help, 80, "Property help");
    if (f.failed()) return false;
    add_value_property(cp, std::move(name), std::move(v), std::move(help));
  }
  if (!block::end_of_block(f, true, "End of value properties")) return false;
  while (block::more_items(f)) {
    std::string text, name;
    block::text(f, text, 30, "Text property");
    block::text(f, name, 20, "Text property name");
    if (f.failed()) return false;
    if (text == "none") text.clear();
    add_text_property(cp, std::move(name), std::move(text));
  }
  return block::end_of_block(f, true, "End of text properties");
}

}  // namespace

void Param::write(LineWriter& f) const {
  f.line(name);
  write_value(f, value.get());
  f.line(std::string(1, relation));
  f.line(help);
}

void Param::read(LineReader& f, std::string_view name_) { read_item_body(f, *this, name_); }

void ComponentParam::write(LineWriter& f) const {
  Param::write(f);
  for (const ValueProperty& p : value_properties) {
    f.line(p.name);
    write_value(f, p.value.get());
    f.line(p.help);
  }
  f.line("");
  // An empty text would read as the end of the block: it is stored as "none".
  for (const TextProperty& p : text_properties) {
    f.line(p.text.empty() ? "none" : p.text);
    f.line(p.name);
  }
  f.line("");
}

std::unique_ptr<Param> load_param(LineReader& f) {
  std::string name;
  if (!block::text(f, name, 20, "Parameter name")) return nullptr;
  auto p = std::make_unique<Param>(name, nullptr, "");
  if (!read_item_body(f, *p, name)) return nullptr;
  return p;
}

std::unique_ptr<ComponentParam> load_component(LineReader& f) {
  std::string name;
  if (!block::text(f, name, 20, "Part name")) return nullptr;
  auto cp = std::make_unique<ComponentParam>(name, nullptr, "");
  if (!read_item_body(f, *cp, name) || !read_properties(f, *cp)) return nullptr;
  return cp;
}

void store_list(LineWriter& f, const ParamList& list) {
  for (const auto& p : list.items()) p->write(f);
  f.line("");
}

namespace {

// The item blocks of a list up to its empty line, each placed in the column
// as it is read; `load` reads one item block.
template <typename Load>
void load_items(LineReader& f, ParamList& list, Load load) {
  while (block::more_items(f)) {
    std::unique_ptr<Param> p = load(f);
    if (!p) return;
    list.place_and_append(std::move(p));
  }
  block::end_of_block(f, false, "End of list");
}

}  // namespace

void load_list(LineReader& f, ParamList& list) { load_items(f, list, load_param); }

void load_components(LineReader& f, ComponentList& list) { load_items(f, list, load_component); }

void load_values(LineReader& f, ParamList& list) {
  while (block::more_items(f)) {
    std::string name;
    block::text(f, name, 20, "Parameter name");
    Param* p = list.find(name);
    if (!p) {
      f.fail("Illegal parameter in file: " + name, /*fatal=*/true);
      return;
    }
    p->read(f, name);
  }
  block::end_of_block(f, false, "End of list");
}

}  // namespace av
