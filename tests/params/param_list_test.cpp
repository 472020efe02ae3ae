// Lists: placement into columns, look-up and removal, numbers by name,
// replacing a part, property numbers, and the part-list lines.
#include "params/param_list.h"

#include <gtest/gtest.h>

namespace av {
namespace {

std::unique_ptr<Value> volts(double v) {
  return std::make_unique<RealValue>(v, "V", appfunction::af_pos);
}

std::unique_ptr<ComponentParam> capacitor(const char* name, double farads) {
  auto cp = std::make_unique<ComponentParam>(
      name, std::make_unique<RealValue>(farads, "F", appfunction::af_pos),
      "Output capacitor value");
  add_value_property(*cp, "ESR", std::make_unique<RealValue>(0.1, "Ohm", appfunction::af_pos),
                     "Equivalent series resistance");
  add_value_property(*cp, "Vmax", std::make_unique<RealValue>(25, "V", appfunction::af_false),
                     "Rated voltage");
  add_text_property(*cp, "Part number", "ECE-A1EU101");
  add_text_property(*cp, "Manufacturer", "Panacap");
  return cp;
}

TEST(Placement, FillsAColumnThenOpensTheNextOne) {
  ParamList list(2, 27, 5, 23, {15, 1}, "prompt");
  std::vector<Param*> items;
  for (int i = 0; i < 30; ++i) items.push_back(list.add("P" + std::to_string(i), volts(i), ""));
  ASSERT_EQ(list.count(), 30u);
  for (int i = 0; i < 30; ++i) {
    SCOPED_TRACE(i);
    const Param& p = *items[i];
    // Rows 5..23 hold 19 items; the 20th starts the column 26 to the right.
    EXPECT_EQ(p.x, i < 19 ? 2 : 28);
    EXPECT_EQ(p.y, i < 19 ? 5 + i : 5 + (i - 19));
    EXPECT_EQ(p.fg, 15);
    EXPECT_EQ(p.bg, 1);
    EXPECT_EQ(p.up, i == 0 ? nullptr : items[i - 1]);
    EXPECT_EQ(p.down, i == 29 ? nullptr : items[i + 1]);
    EXPECT_EQ(p.left, nullptr);
    EXPECT_EQ(p.right, nullptr);
  }
  EXPECT_EQ(list.head(), items[0]);
  EXPECT_EQ(list.tail(), items[29]);
}

TEST(Placement, AppendingWithoutPlacementKeepsTheItemsPlace) {
  ParamList list(28, 53, 5, 23, {15, 1}, "");
  list.add("A", volts(1), "");
  auto loose = std::make_unique<Param>("B", volts(2), "");
  loose->x = 60;
  loose->y = 3;
  Param* b = loose.get();
  list.append(std::move(loose));
  EXPECT_EQ(b->x, 60);
  EXPECT_EQ(b->y, 3);
  EXPECT_EQ(b->up, nullptr);
  EXPECT_EQ(list.head()->down, nullptr);
  // The next placed item follows the list's last item, wherever it is.
  Param* c = list.add("C", volts(3), "");
  EXPECT_EQ(c->x, 60);
  EXPECT_EQ(c->y, 4);
  EXPECT_EQ(c->up, b);
}

TEST(Params, InitialFieldsAndTextFields) {
  Param p(std::string(25, 'N'), volts(1), std::string(90, 'h'));
  EXPECT_EQ(p.name, std::string(20, 'N'));
  EXPECT_EQ(p.help, std::string(80, 'h'));
  EXPECT_EQ(p.relation, '=');
  EXPECT_FALSE(p.changed);
  EXPECT_EQ(p.x, 1);
  EXPECT_EQ(p.y, 1);
  EXPECT_EQ(p.width, 26);
  EXPECT_EQ(p.fg, 15);
  EXPECT_EQ(p.bg, 0);
  ComponentParam cp("R1", nullptr, "");
  add_text_property(cp, "Part number", std::string(40, 'x'));
  EXPECT_EQ(cp.text_properties[0].text, std::string(30, 'x'));
}

TEST(Lookup, FindIsExactAndCaseSensitive) {
  ParamList list(2, 27, 5, 23, {15, 1}, "");
  Param* vinmin = list.add("Vinmin", volts(10), "");
  list.add("Vinmax", volts(20), "");
  Param* twin = list.add("Vinmin", volts(99), "");
  EXPECT_EQ(list.find("Vinmin"), vinmin);  // the first of that name
  EXPECT_NE(list.find("Vinmin"), twin);
  EXPECT_EQ(list.find("vinmin"), nullptr);
  EXPECT_EQ(list.find("VINMIN"), nullptr);
  EXPECT_EQ(list.find("Vinmi"), nullptr);
  EXPECT_EQ(list.find("Vinmin "), nullptr);
  EXPECT_EQ(list.find(""), nullptr);
}

TEST(Lookup, NumbersAndRelationsByName) {
  ParamList list(2, 27, 5, 23, {15, 1}, "");
  list.add("Vout", volts(5), "");
  list.add("Diode", std::make_unique<BooleanValue>("SF", "Schottky", "Fast"), "");
  list.add("U1", nullptr, "");
  EXPECT_EQ(get_real(list, "Vout"), 5);
  set_real(list, "Vout", 12);
  EXPECT_EQ(get_real(list, "Vout"), 12);
  set_relation(list, "Vout", '<');
  EXPECT_EQ(list.find("Vout")->relation, '<');
  // Names that are absent, or hold no number, change nothing and read 0.
  EXPECT_EQ(get_real(list, "Vin"), 0);
  EXPECT_EQ(get_real(list, "Diode"), 0);
  EXPECT_EQ(get_real(list, "U1"), 0);
  set_real(list, "Vin", 3);
  set_real(list, "Diode", 3);
  set_relation(list, "Vin", '>');
  EXPECT_EQ(list.count(), 3u);
  EXPECT_EQ(list.find("Diode")->boolean()->current, 'S');
}

TEST(Removal, RemovingAnItemLinksItsNeighboursPastIt) {
  ParamList list(28, 53, 5, 23, {15, 1}, "");
  Param* a = list.add("Crossover Freq", volts(1), "");
  list.add("Phase margin", volts(2), "");
  Param* c = list.add("Junction Temp", volts(3), "");
  list.remove_named("Phase margin");
  EXPECT_EQ(list.count(), 2u);
  EXPECT_EQ(list.find("Phase margin"), nullptr);
  EXPECT_EQ(a->down, c);
  EXPECT_EQ(c->up, a);
  list.remove_named("No such row");  // absent rows are no error
  EXPECT_EQ(list.count(), 2u);
  list.remove(c);
  EXPECT_EQ(a->down, nullptr);
  EXPECT_EQ(list.tail(), a);
  Param* d = list.add("Sink to ambient", volts(4), "");
  EXPECT_EQ(d->y, 6);
  EXPECT_EQ(a->down, d);
}

TEST(Properties, TheFirstValuePropertyOfThatName) {
  auto cp = capacitor("Cout", 1e-4);
  add_value_property(*cp, "ESR", std::make_unique<RealValue>(9, "Ohm", appfunction::af_pos), "");
  add_value_property(*cp, "Kind", std::make_unique<BooleanValue>("AB", "a", "b"), "");
  EXPECT_DOUBLE_EQ(property_real(*cp, "ESR"), 0.1);
  EXPECT_DOUBLE_EQ(property_real(*cp, "Vmax"), 25);
  EXPECT_EQ(property_real(*cp, "esr"), 0);
  EXPECT_EQ(property_real(*cp, "Tolerance"), 0);
  EXPECT_EQ(property_real(*cp, "Kind"), 0);
  clear_text_properties(*cp);
  EXPECT_TRUE(cp->text_properties.empty());
  EXPECT_EQ(cp->value_properties.size(), 4u);
}

struct ReplaceCase {
  const char* what;
  double old_farads, new_farads;
  bool replaced;
};

TEST(ReplaceComponent, OnlyWithinOneThousandth) {
  const ReplaceCase cases[] = {
      {"101 uF for 100 uF", 100e-6, 101e-6, false},
      {"100.05 uF for 100 uF", 100e-6, 100.05e-6, true},
      {"the same value", 100e-6, 100e-6, true},
      {"99.95 uF for 100 uF", 100e-6, 99.95e-6, true},
      {"100.2 uF for 100 uF", 100e-6, 100.2e-6, false},
      {"99.8 uF for 100 uF", 100e-6, 99.8e-6, false},
      {"a part of 0 F", 100e-6, 0, false},
      {"both 0 F", 0, 0, true},
  };
  for (const ReplaceCase& c : cases) {
    SCOPED_TRACE(c.what);
    ComponentList list(54, 79, 5, 23, {15, 1}, "");
    ComponentParam* l1 = list.append_component(capacitor("L1", 1e-4));
    ComponentParam* old = list.append_component(capacitor("Cout", c.old_farads));
    ComponentParam* d1 = list.append_component(capacitor("D1", 1e-4));
    old->fg = 3;
    old->bg = 2;
    old->x = 60;
    old->y = 9;
    auto fresh = capacitor("Cout", c.new_farads);
    fresh->text_properties[0].text = "new part";
    ComponentParam* cp = fresh.get();
    EXPECT_EQ(replace_component(list, std::move(fresh)), c.replaced);
    ASSERT_EQ(list.count(), 3u);
    ComponentParam* now = list.find_component("Cout");
    if (!c.replaced) {
      EXPECT_EQ(now, old);
      EXPECT_EQ(now->text_properties[0].text, "ECE-A1EU101");
      continue;
    }
    EXPECT_EQ(now, cp);
    EXPECT_EQ(list.items()[1].get(), cp);  // in the old item's place in the chain
    EXPECT_EQ(cp->x, 60);
    EXPECT_EQ(cp->y, 9);
    EXPECT_EQ(cp->fg, 3);
    EXPECT_EQ(cp->bg, 2);
    EXPECT_EQ(cp->up, l1);
    EXPECT_EQ(cp->down, d1);
    EXPECT_EQ(l1->down, cp);
    EXPECT_EQ(d1->up, cp);
    EXPECT_EQ(cp->text_properties[0].text, "new part");
  }
}

TEST(ReplaceComponent, TheLastItemAndSideLinks) {
  ComponentList list(54, 79, 5, 23, {15, 1}, "");
  ComponentParam* l1 = list.append_component(capacitor("L1", 1e-4));
  ComponentParam* cout = list.append_component(capacitor("Cout", 1e-4));
  l1->right = cout;
  cout->left = l1;
  cout->right = cout;
  auto fresh = capacitor("Cout", 1e-4);
  ComponentParam* cp = fresh.get();
  ASSERT_TRUE(replace_component(list, std::move(fresh)));
  EXPECT_EQ(list.tail(), cp);
  EXPECT_EQ(l1->down, cp);
  EXPECT_EQ(l1->right, cp);  // no link is left to the destroyed item
  EXPECT_EQ(cp->left, l1);
  EXPECT_EQ(cp->right, cp);  // a link to itself stays one
  // A new item is placed after the replacement.
  ComponentParam* d1 = list.append_component(capacitor("D1", 1e-4));
  EXPECT_EQ(cp->down, d1);
  EXPECT_EQ(d1->y, 7);
}

TEST(ReplaceComponent, AnAbsentNameChangesNothing) {
  ComponentList list(54, 79, 5, 23, {15, 1}, "");
  list.append_component(capacitor("Cin", 1e-4));
  EXPECT_FALSE(replace_component(list, capacitor("Cout", 1e-4)));
  EXPECT_EQ(list.count(), 1u);
  EXPECT_FALSE(replace_component(list, nullptr));
}

// --- part-list lines ---

TEST(Printing, ParameterLinesHaveTheirNamesIn20Columns) {
  struct Case {
    std::unique_ptr<Param> p;
    const char* line;
  };
  Case cases[] = {
      {std::make_unique<Param>("Vinmin", volts(10), "help"),
       "              Vinmin :   10.00 V\r\n"},
      {std::make_unique<Param>("Diode", std::make_unique<BooleanValue>("SF", "Schottky", "Fast"),
                               ""),
       "               Diode : Schottky\r\n"},
      {std::make_unique<Param>("Nothing", nullptr, ""), "             Nothing : \r\n"},
      {std::make_unique<Param>("A name of twenty chr", volts(1), ""),
       "A name of twenty chr :    1.00 V\r\n"},
  };
  for (const Case& c : cases) {
    StringSink out;
    c.p->print(out);
    EXPECT_EQ(out.data, c.line);
  }
}

TEST(Printing, APartPrintsItsNameWithoutFieldThenItsProperties) {
  auto cp = capacitor("Cout", 1e-4);
  StringSink out;
  cp->print(out);
  EXPECT_EQ(out.data,
            "Cout :  100.00 uF\r\n"
            "                 ESR :    0.10 Ohm\r\n"
            "                Vmax :   25.00 V\r\n"
            "         Part number : ECE-A1EU101\r\n"
            "        Manufacturer : Panacap\r\n");
  ComponentParam u1("U1", nullptr, "");
  add_text_property(u1, "VR6610T-ADJ", "Veltrona Semiconductor");
  StringSink out2;
  u1.print(out2);
  EXPECT_EQ(out2.data, "U1 : \r\n         VR6610T-ADJ : Veltrona Semiconductor\r\n");
}

TEST(Printing, PrintAllAsksAfterEveryItemAndStopsWhenCancelled) {
  auto make = [] {
    auto list = std::make_unique<ParamList>(2, 27, 5, 23, ColourPair{15, 1}, "");
    list->add("Vinmin", volts(10), "");
    list->add("Vinmax", volts(20), "");
    list->add("Tamax", volts(30), "");
    return list;
  };
  const std::string all =
      "              Vinmin :   10.00 V\r\n"
      "              Vinmax :   20.00 V\r\n"
      "               Tamax :   30.00 V\r\n";
  {
    StringSink out;
    make()->print_all(out);  // nobody to ask
    EXPECT_EQ(out.data, all);
  }
  {
    // Asked after each item, with that item's line already written.
    StringSink out;
    std::vector<std::size_t> written;
    make()->print_all(out, [&] {
      written.push_back(out.data.size());
      return false;
    });
    EXPECT_EQ(out.data, all);
    EXPECT_EQ(written, (std::vector<std::size_t>{34, 68, 102}));
  }
  {
    StringSink out;
    int asked = 0;
    make()->print_all(out, [&] { return ++asked == 1; });
    EXPECT_EQ(out.data, "              Vinmin :   10.00 V\r\n");
    EXPECT_EQ(asked, 1);
  }
}

TEST(Ownership, ListsOwnTheirItemsAndItemsTheirValues) {
  // Run under the address sanitizer, this finds leaks and double frees.
  auto list = std::make_unique<ComponentList>(54, 79, 5, 23, ColourPair{15, 1}, "");
  for (int i = 0; i < 5; ++i) list->append_component(capacitor("C", 1e-6 * (i + 1)));
  list->remove(list->items()[2].get());
  EXPECT_TRUE(replace_component(*list, capacitor("C", 1e-6)));
  list.reset();
}

}  // namespace
}  // namespace av
