// The design-file blocks of parameters, parts and lists, and reading them back.
#include <gtest/gtest.h>

#include "params/param_list.h"

namespace av {
namespace {

constexpr ColourPair kColumn{15, 1};

// A part that touches each piece of the block: a relation other than the default '=', two value
// properties with different checks, and two texts of which one is empty.
std::unique_ptr<ComponentParam> capacitor() {
  auto cp = std::make_unique<ComponentParam>(
      "Cout", std::make_unique<RealValue>(1e-4, "F", appfunction::af_pos),
      "Output capacitor value");
  cp->relation = '>';
  add_value_property(*cp, "ESR", std::make_unique<RealValue>(0.1, "Ohm", appfunction::af_pos),
                     "Equivalent series resistance");
  add_value_property(*cp, "Vmax", std::make_unique<RealValue>(25, "V", appfunction::af_false),
                     "Rated voltage");
  add_text_property(*cp, "Part number", "ECE-A1EU101");
  add_text_property(*cp, "Manufacturer", "");
  return cp;
}

// Two numbers, a Boolean and an item without a value. The last one also has an empty help text, so
// its block ends in an empty line that a reader must take as help and not as the end of the list.
void fill_inputs(ParamList& list) {
  list.add("Vinmin", std::make_unique<RealValue>(10, "V", appfunction::af_pos),
           "Minimum input voltage for this supply");
  list.add("Vinmax", std::make_unique<RealValue>(20, "V", appfunction::af_pos),
           "Maximum input voltage for this supply");
  list.add("Diode", std::make_unique<BooleanValue>("SF", "Schottky", "Fast"),
           "Rectifier diode type");
  Param* none = list.add("Note", nullptr, "");
  none->relation = '<';
}

// A number takes seven lines: name, kind, value, unit, check, relation and help. Without a value
// only name, "Nil", relation and help remain, and the help line is written even when it is empty.
TEST(ParamBlock, SevenLinesForAnInputParameter) {
  Param p("Vinmin", std::make_unique<RealValue>(10, "V", appfunction::af_pos),
          "Minimum input voltage for this supply");
  LineWriter w;
  p.write(w);
  EXPECT_EQ(w.data(),
            "Vinmin\r\nReal\r\n 1.0000000000E+01\r\nV\r\naf_pos\r\n=\r\n"
            "Minimum input voltage for this supply\r\n");
  Param none("U1", nullptr, "");
  LineWriter w2;
  none.write(w2);
  EXPECT_EQ(w2.data(), "U1\r\nNil\r\n=\r\n\r\n");
}

// A value property has no relation line, so it takes six lines where a parameter takes seven. The
// first empty line closes the value properties and the second closes the texts, in which the text
// comes before its name.
TEST(ComponentBlock, PropertiesThenTextsWithNoneForAnEmptyText) {
  LineWriter w;
  capacitor()->write(w);
  EXPECT_EQ(w.data(),
            "Cout\r\nReal\r\n 1.0000000000E-04\r\nF\r\naf_pos\r\n>\r\nOutput capacitor value\r\n"
            "ESR\r\nReal\r\n 1.0000000000E-01\r\nOhm\r\naf_pos\r\nEquivalent series resistance\r\n"
            "Vmax\r\nReal\r\n 2.5000000000E+01\r\nV\r\naf_false\r\nRated voltage\r\n"
            "\r\n"
            "ECE-A1EU101\r\nPart number\r\n"
            "none\r\nManufacturer\r\n"
            "\r\n");
}

// Both closing lines are written even when there is nothing to close, because the reader expects
// one for the value properties and one for the texts.
TEST(ComponentBlock, NoPropertiesIsTheParamBlockAndTwoEmptyLines) {
  ComponentParam u1("U1", nullptr, "Regulated output voltage of the switching regulator");
  LineWriter w;
  u1.write(w);
  EXPECT_EQ(w.data(),
            "U1\r\nNil\r\n=\r\nRegulated output voltage of the switching regulator\r\n\r\n\r\n");
  LineReader f("t.SAV", w.data());
  auto back = load_component(f);
  ASSERT_NE(back, nullptr) << f.error();
  EXPECT_TRUE(back->value_properties.empty());
  EXPECT_TRUE(back->text_properties.empty());
  EXPECT_EQ(back->value, nullptr);
  EXPECT_TRUE(f.at_end());
}

TEST(ComponentBlock, ReadsBackWithNoneAsAnEmptyText) {
  LineWriter w;
  capacitor()->write(w);
  LineReader f("t.SAV", w.data());
  auto cp = load_component(f);
  ASSERT_NE(cp, nullptr) << f.error();
  EXPECT_TRUE(f.at_end());
  EXPECT_EQ(cp->name, "Cout");
  EXPECT_EQ(cp->relation, '>');
  EXPECT_EQ(cp->help, "Output capacitor value");
  EXPECT_DOUBLE_EQ(cp->real()->value, 1e-4);
  // Read on its own, a part has no place on the screen yet and stays at 1, 1; it gets its position
  // when a list takes it in.
  EXPECT_EQ(cp->x, 1);
  EXPECT_EQ(cp->y, 1);
  ASSERT_EQ(cp->value_properties.size(), 2u);
  EXPECT_EQ(cp->value_properties[0].name, "ESR");
  EXPECT_EQ(cp->value_properties[0].help, "Equivalent series resistance");
  EXPECT_DOUBLE_EQ(property_real(*cp, "ESR"), 0.1);
  auto* vmax = dynamic_cast<RealValue*>(cp->value_properties[1].value.get());
  ASSERT_NE(vmax, nullptr);
  // The check that differs from the other values in this part, so a reader that fell back on one
  // fixed check would be noticed.
  EXPECT_EQ(vmax->check, appfunction::af_false);
  EXPECT_EQ(vmax->unit, "V");
  ASSERT_EQ(cp->text_properties.size(), 2u);
  EXPECT_EQ(cp->text_properties[0].name, "Part number");
  EXPECT_EQ(cp->text_properties[0].text, "ECE-A1EU101");
  EXPECT_EQ(cp->text_properties[1].name, "Manufacturer");
  EXPECT_EQ(cp->text_properties[1].text, "");
}

// The extra line after the list shows where reading stops. In a design file the next block follows
// directly, so taking one line too many or too few would shift everything behind it.
TEST(ListBlock, AnEmptyListIsOneEmptyLine) {
  ParamList empty(28, 53, 5, 23, kColumn, "");
  LineWriter w;
  store_list(w, empty);
  EXPECT_EQ(w.data(), "\r\n");
  LineReader f("t.SAV", w.data() + "next\r\n");
  ParamList back(28, 53, 5, 23, kColumn, "");
  load_list(f, back);
  EXPECT_FALSE(f.failed());
  EXPECT_TRUE(back.empty());
  std::string rest;
  ASSERT_TRUE(f.next(rest));
  EXPECT_EQ(rest, "next");  // exactly the empty line was consumed
}

// The end of the file is accepted only between two items. Here the last item is complete, its
// empty help line included, and just the closing line has been cut off.
TEST(ListBlock, TheEndOfTheFileEndsAList) {
  ParamList list(28, 53, 5, 23, kColumn, "");
  fill_inputs(list);
  LineWriter w;
  store_list(w, list);
  std::string text = w.data();
  text.resize(text.size() - 2);  // no closing empty line
  LineReader f("t.SAV", text);
  ParamList back(28, 53, 5, 23, kColumn, "");
  load_list(f, back);
  EXPECT_FALSE(f.failed()) << f.error();
  EXPECT_EQ(back.count(), 4u);
}

TEST(ListBlock, ParametersReadBackWithValuesUnitsChecksRelationsAndHelp) {
  ParamList list(28, 53, 5, 6, kColumn, "");
  fill_inputs(list);
  LineWriter w;
  store_list(w, list);
  LineReader f("t.SAV", w.data());
  ParamList back(28, 53, 5, 6, kColumn, "");
  load_list(f, back);
  ASSERT_FALSE(f.failed()) << f.error();
  EXPECT_TRUE(f.at_end());
  ASSERT_EQ(back.count(), list.count());
  // The values are compared by writing both out again, which covers numbers, the Boolean and the
  // missing value alike. The up links point into different lists, so only whether there is one can
  // be compared.
  for (std::size_t i = 0; i < list.count(); ++i) {
    const Param& a = *list.items()[i];
    const Param& b = *back.items()[i];
    SCOPED_TRACE(a.name);
    EXPECT_EQ(b.name, a.name);
    EXPECT_EQ(b.relation, a.relation);
    EXPECT_EQ(b.help, a.help);
    // Placed as they are read: two rows, then the next column.
    EXPECT_EQ(b.x, a.x);
    EXPECT_EQ(b.y, a.y);
    EXPECT_EQ(b.up == nullptr, a.up == nullptr);
    LineWriter wa, wb;
    write_value(wa, a.value.get());
    write_value(wb, b.value.get());
    EXPECT_EQ(wb.data(), wa.data());
  }
  // Rows 5 and 6 hold two items, so the third starts the next column. A column from 28 to 53 is 26
  // wide, which puts it at 54, back in row 5.
  EXPECT_EQ(back.items()[2]->x, 28 + 26);
  EXPECT_EQ(back.items()[2]->y, 5);
}

// Writing the list again and comparing the bytes covers the contents; the checks after it cover
// what the file does not hold, the positions and the link to the item above, which are rebuilt
// while loading.
TEST(ListBlock, ComponentsReadBackInTheirColumn) {
  ComponentList list(54, 79, 5, 23, kColumn, "");
  list.append_component(capacitor());
  auto l1 = std::make_unique<ComponentParam>(
      "L1", std::make_unique<RealValue>(3.3e-5, "H", appfunction::af_pos), "Inductor value");
  add_text_property(*l1, "Part number", "PE-92108");
  list.append_component(std::move(l1));
  LineWriter w;
  store_list(w, list);
  LineReader f("t.SAV", w.data());
  ComponentList back(54, 79, 5, 23, kColumn, "");
  load_components(f, back);
  ASSERT_FALSE(f.failed()) << f.error();
  EXPECT_TRUE(f.at_end());
  ASSERT_EQ(back.count(), 2u);
  LineWriter again;
  store_list(again, back);
  EXPECT_EQ(again.data(), w.data());
  ComponentParam* b = back.find_component("L1");
  ASSERT_NE(b, nullptr);
  EXPECT_EQ(b->x, 54);
  EXPECT_EQ(b->y, 6);
  EXPECT_EQ(b->up, back.find("Cout"));
}

// Unlike load_list(), load_values() adds nothing: it looks up each saved name and reads into the
// item that is already there. Pointers to it stay valid and it keeps its row, 6 for the second
// item, while value and help come from the file.
TEST(LoadValues, ReadsIntoTheNamedItemsAndKeepsTheOthers) {
  ParamList saved(2, 27, 5, 23, kColumn, "");
  saved.add("Vinmax", std::make_unique<RealValue>(36, "V", appfunction::af_pos), "Saved help");
  LineWriter w;
  store_list(w, saved);
  ParamList inputs(2, 27, 5, 23, kColumn, "");
  fill_inputs(inputs);
  Param* vinmax = inputs.find("Vinmax");
  LineReader f("t.SAV", w.data() + "after\r\n");
  load_values(f, inputs);
  ASSERT_FALSE(f.failed()) << f.error();
  EXPECT_EQ(inputs.count(), 4u);
  EXPECT_EQ(inputs.find("Vinmax"), vinmax);  // the same item, read in place
  EXPECT_EQ(get_real(inputs, "Vinmax"), 36);
  EXPECT_EQ(vinmax->help, "Saved help");
  EXPECT_EQ(get_real(inputs, "Vinmin"), 10);
  EXPECT_EQ(vinmax->y, 6);
  std::string rest;
  f.next(rest);
  EXPECT_EQ(rest, "after");
}

// The first block is valid, so the failure comes from the name Voutt alone. It is marked fatal,
// unlike the damaged blocks in the tests below, and its message has neither file name nor line
// number.
TEST(LoadValues, AnUnknownNameIsAFatalFailure) {
  ParamList inputs(2, 27, 5, 23, kColumn, "");
  fill_inputs(inputs);
  LineReader f("t.SAV",
               "Vinmin\r\nReal\r\n 1.2000000000E+01\r\nV\r\naf_pos\r\n=\r\nh\r\n"
               "Voutt\r\nReal\r\n 5.0000000000E+00\r\nV\r\naf_pos\r\n=\r\nh\r\n\r\n");
  load_values(f, inputs);
  EXPECT_TRUE(f.failed());
  EXPECT_TRUE(f.fatal());
  EXPECT_EQ(f.error(), "Illegal parameter in file: Voutt");
  EXPECT_EQ(inputs.count(), 4u);
}

struct CutCase {
  const char* what;
  const char* contents;
  const char* error;
};

TEST(ListBlock, ACutOrMalformedFileFailsAndAddsNoBrokenItem) {
  const CutCase cases[] = {
      // The fixture's first item takes lines 1 to 4.
      {"cut after the name", "Vinmin\r\n", "Value kind missing in t.SAV line 6"},
      {"cut before the help", "Vinmin\r\nNil\r\n=\r\n", "Help text missing in t.SAV line 8"},
      {"empty relation", "Vinmin\r\nNil\r\n\r\nhelp\r\n\r\n", "Empty relation in t.SAV line 7"},
      {"bad kind", "Vinmin\r\nInteger\r\n3\r\n=\r\nhelp\r\n\r\n",
       "Unknown value kind \"Integer\" in t.SAV line 6"},
  };
  for (const CutCase& c : cases) {
    SCOPED_TRACE(c.what);
    LineReader f("t.SAV", std::string("A\r\nNil\r\n=\r\nfirst\r\n") + c.contents);
    ParamList list(2, 27, 5, 23, kColumn, "");
    load_list(f, list);
    EXPECT_TRUE(f.failed());
    EXPECT_FALSE(f.fatal());
    EXPECT_EQ(f.error(), c.error);
    ASSERT_EQ(list.count(), 1u);
    EXPECT_EQ(list.head()->name, "A");
  }
}

// The end of the file may close a list but not a part. Even when only the last empty line is gone
// and all the properties have been read, the part is refused and the list stays empty.
TEST(ComponentBlock, ACutPartFails) {
  LineWriter w;
  capacitor()->write(w);
  const std::string whole = w.data();
  // Cut after the value properties' empty line, and before the last empty line.
  for (std::size_t keep : {whole.find("ECE"), whole.size() - 2}) {
    LineReader f("t.SAV", whole.substr(0, keep));
    ComponentList list(54, 79, 5, 23, kColumn, "");
    load_components(f, list);
    EXPECT_TRUE(f.failed());
    EXPECT_TRUE(list.empty());
  }
}

// The item must keep its old number and help, so nothing may be stored in it before its value has
// been read successfully. The message quotes the text it could not read and the line it stood in.
TEST(LoadValues, AMalformedValueLeavesTheItemAsItWas) {
  ParamList inputs(2, 27, 5, 23, kColumn, "");
  fill_inputs(inputs);
  LineReader f("t.SAV", "Vinmin\r\nReal\r\nlots\r\nV\r\naf_pos\r\n=\r\nh\r\n\r\n");
  load_values(f, inputs);
  EXPECT_TRUE(f.failed());
  EXPECT_EQ(f.error(), "Unreadable number \"lots\" in t.SAV line 3");
  ASSERT_NE(inputs.find("Vinmin")->real(), nullptr);
  EXPECT_EQ(get_real(inputs, "Vinmin"), 10);
  EXPECT_EQ(inputs.find("Vinmin")->help, "Minimum input voltage for this supply");
}

}  // namespace
}  // namespace av
