// The list editor: drawing a column, walking it, typing values in place, the
// pop-up of a part's value properties, and a list printed from the console.
#include "console/list_editor.h"

#include <gtest/gtest.h>

#include "console/console_engineer.h"
#include "params/param_list.h"
#include "support/fake_backend.h"

namespace av {
namespace {

using test::colours_at;
using test::TestConsole;
using test::text_at;

constexpr int CR = key::Enter, UP = key::Up, DOWN = key::Down, LEFT = key::Left, RIGHT = key::Right,
              END = key::End, SPACE = key::Space;
constexpr const char* kPrompt = " Move with arrow keys.  Enter new values.  Press <END> when done";
constexpr const char* kPopUpPrompt =
    " Move with arrow keys.  Edit property values and press <END> when done.";

// The last argument decides which typed values the editor takes: in these tests an af_pos value
// refuses -5, and an af_false value refuses any change.
std::unique_ptr<Value> real(double v, const char* unit, appfunction af) {
  return std::make_unique<RealValue>(v, unit, af);
}

// The four common inputs, as the converters build them.
std::unique_ptr<ParamList> inputs(const Console& con) {
  // The numbers are the left and right column, 26 cells apart in all, and the first and last row.
  // On the 25-row screen that is rows 5 to 23, so Vinmin stands on row 5 and Tamin on row 8. Tests
  // below rely on these positions.
  auto list =
      std::make_unique<ParamList>(2, 27, 5, con.rows - 2, con.colours[Role::InputList], kPrompt);
  list->add("Vinmin", real(10, "V", appfunction::af_pos), "Minimum input voltage for this supply");
  list->add("Vinmax", real(20, "V", appfunction::af_pos), "Maximum input voltage for this supply");
  list->add("Tamax", real(25, "C", appfunction::af_true),
            "Maximum ambient temperature for operating environment");
  list->add("Tamin", real(0, "C", appfunction::af_true),
            "Minimum ambient temperature for operating environment");
  return list;
}

// A part with both kinds of property. The value properties appear in the pop-up, where ESR can be
// edited and Vmax cannot; the text properties identify the part and are dropped when it is edited.
std::unique_ptr<ComponentParam> capacitor(const char* name) {
  auto cp = std::make_unique<ComponentParam>(name, real(1e-4, "F", appfunction::af_pos),
                                             "Output capacitor value");
  cp->relation = '>';
  add_value_property(*cp, "ESR", real(0.1, "Ohm", appfunction::af_pos),
                     "Equivalent series resistance");
  add_value_property(*cp, "Vmax", real(25, "V", appfunction::af_false), "Rated voltage");
  add_text_property(*cp, "Part number", "ECE-A1EU101");
  add_text_property(*cp, "Manufacturer", "Panacap");
  return cp;
}

// Cout on row 5 has value and text properties, L1 on row 6 has only a text property, and U1 on row
// 7 has neither a value nor properties. The navigation in the tests depends on this order.
std::unique_ptr<ComponentList> components(const Console& con) {
  auto list = std::make_unique<ComponentList>(
      54, 79, 5, con.rows - 2, con.colours[Role::ComponentList],
      " Enter new values.  Press <SPACE> to edit properties.  Press<END> when done.");
  list->append_component(capacitor("Cout"));
  auto l1 = std::make_unique<ComponentParam>("L1", real(3.3e-5, "H", appfunction::af_pos),
                                             "Inductor value");
  add_text_property(*l1, "Part number", "PE-92108");
  list->append_component(std::move(l1));
  list->append_component(std::make_unique<ComponentParam>("U1", nullptr, "Regulator"));
  return list;
}

// The highlight as the editor is expected to draw it. The mask drops the bright bit of the
// foreground before it becomes a background, so {15, 1} turns into {1, 7}.
ColourPair swapped(ColourPair p) { return {p.bg, static_cast<std::uint8_t>(p.fg & 7)}; }

TEST(ListEditor, EndAtOnceChangesNothing) {
  TestConsole rig;
  auto list = inputs(rig.con);
  // The marks are set beforehand so that the check below proves edit_list clears old ones, even
  // when nothing is typed.
  for (const auto& p : list->items()) p->changed = true;
  // The backend keeps a screen for each key read, taken while that key was awaited. With keys
  // counted from 0, shots.at(n) therefore shows the effect of the keys before number n, not of key
  // n itself.
  rig.backend.press({END});
  EXPECT_FALSE(edit_list(rig.con, *list));
  for (const auto& p : list->items()) EXPECT_FALSE(p->changed) << p->name;
  EXPECT_EQ(get_real(*list, "Vinmin"), 10);
  // While it waited: the prompt, the first item highlighted, its help.
  const TextScreen& s = rig.backend.shots.at(0);
  const ColourPair column = rig.con.colours[Role::InputList];
  EXPECT_EQ(s.row_utf8(1), kPrompt);
  // The name is right-aligned in 8 cells and followed by " = ", so the value field starts 11 cells
  // into the item. The rest is padded with blanks up to column 27.
  EXPECT_EQ(text_at(s, 2, 5, 26), "  Vinmin =   10.00 V      ");
  EXPECT_EQ(colours_at(s, 2, 5), swapped(column));
  EXPECT_EQ(colours_at(s, 27, 5), swapped(column));
  EXPECT_EQ(colours_at(s, 2, 6), column);
  EXPECT_EQ(text_at(s, 2, 8, 20), "   Tamin =    0.00 C");
  EXPECT_EQ(s.row_utf8(25), " Minimum input voltage for this supply");
  // Afterwards: drawn normally, status line empty.
  const TextScreen& after = rig.con.screen;
  EXPECT_EQ(colours_at(after, 2, 5), column);
  EXPECT_EQ(text_at(after, 2, 25, 60), std::string(60, ' '));
}

TEST(ListEditor, DownOnTheLastItemStaysThere) {
  TestConsole rig;
  auto list = inputs(rig.con);
  // Three DOWNs reach Tamin and the fourth has nowhere to go. If the highlight wrapped round, the
  // 7 would land in Vinmin instead.
  rig.backend.press({DOWN, DOWN, DOWN, DOWN, '7', CR, END});
  EXPECT_TRUE(edit_list(rig.con, *list));
  EXPECT_EQ(get_real(*list, "Tamin"), 7);
  EXPECT_EQ(get_real(*list, "Tamax"), 25);
  EXPECT_TRUE(list->find("Tamin")->changed);
  EXPECT_FALSE(list->find("Tamax")->changed);
  const ColourPair column = rig.con.colours[Role::InputList];
  const TextScreen& s = rig.backend.shots.at(4);  // reading '7'
  EXPECT_EQ(colours_at(s, 2, 8), swapped(column));
  EXPECT_EQ(colours_at(s, 2, 7), column);
}

TEST(ListEditor, TypingThenUpStoresAndMovesUp) {
  TestConsole rig;
  auto list = inputs(rig.con);
  // UP both closes the typing and moves: the 5 is stored in Vinmax without Enter, then the
  // highlight goes to Vinmin, which takes the 9. Screen 3 is the first one after that move.
  rig.backend.press({DOWN, '5', UP, '9', CR, END});
  EXPECT_TRUE(edit_list(rig.con, *list));
  EXPECT_EQ(get_real(*list, "Vinmax"), 5);
  EXPECT_EQ(get_real(*list, "Vinmin"), 9);
  EXPECT_TRUE(list->find("Vinmin")->changed);
  EXPECT_TRUE(list->find("Vinmax")->changed);
  EXPECT_FALSE(list->find("Tamax")->changed);
  const TextScreen& s = rig.backend.shots.at(3);  // reading '9'
  EXPECT_EQ(text_at(s, 2, 6, 20), "  Vinmax =    5.00 V");
  EXPECT_EQ(colours_at(s, 2, 5), swapped(rig.con.colours[Role::InputList]));
  EXPECT_EQ(s.row_utf8(1), kPrompt);
}

TEST(ListEditor, ARefusedValueKeepsTheEditorOnTheItem) {
  TestConsole rig;
  auto list = inputs(rig.con);
  // Enter on -5 brings up the notice, and the x merely answers it without being typed into the
  // value. The 3 then goes to the same item; had the highlight moved on, Vinmax would have changed
  // instead.
  rig.backend.press({'-', '5', CR, 'x', '3', CR, END});
  EXPECT_TRUE(edit_list(rig.con, *list));
  EXPECT_EQ(get_real(*list, "Vinmin"), 3);
  EXPECT_EQ(get_real(*list, "Vinmax"), 20);
  const TextScreen& notice = rig.backend.shots.at(3);  // reading 'x'
  EXPECT_EQ(notice.row_utf8(1), "This value must be > 0  Press any key to continue.");
  const TextScreen& again = rig.backend.shots.at(4);  // reading '3'
  EXPECT_EQ(again.row_utf8(1), kPrompt);
  EXPECT_EQ(text_at(again, 2, 5, 20), "  Vinmin =   10.00 V");
}

TEST(ListEditor, SideLinksAndKeysThatMoveNowhere) {
  TestConsole rig;
  // Rows 5 and 6 hold two items, so C opens a second column at 28, right after column 27.
  ParamList list(2, 27, 5, 6, rig.con.colours[Role::InputList], kPrompt);
  Param* a = list.add("A", real(1, "V", appfunction::af_true), "");
  list.add("B", real(2, "V", appfunction::af_true), "");
  Param* c = list.add("C", real(3, "V", appfunction::af_true), "");  // second column
  list.add("D", real(4, "V", appfunction::af_true), "");
  // A side link works in one direction, so both ends are set. The pointers refer to items that the
  // list owns.
  a->right = c;
  c->left = a;
  // LEFT on A finds no link, and the n answers the question that ESC raises. RIGHT goes to C,
  // where Enter stores 4 and moves down to D. LEFT on D finds no link either, so the 6 stays in D
  // and A keeps its 1.
  rig.backend.press({LEFT, 'q', key::Esc, 'n', RIGHT, '4', CR, LEFT, '6', CR, END});
  EXPECT_TRUE(edit_list(rig.con, list));
  EXPECT_EQ(get_real(list, "A"), 1);
  EXPECT_EQ(get_real(list, "B"), 2);
  EXPECT_EQ(get_real(list, "C"), 4);
  EXPECT_EQ(get_real(list, "D"), 6);
  EXPECT_EQ(c->x, 28);
}

TEST(ListEditor, ChoicesAndItemsWithoutValue) {
  TestConsole rig;
  auto list = inputs(rig.con);
  list->add("Diode", std::make_unique<BooleanValue>("SF", "Schottky", "Fast"),
            "Rectifier diode type");
  list->add("Note", nullptr, "No value here");
  // Four DOWNs reach Diode. There the f takes effect at once, with no Enter. Note has a null
  // value, so the 5 and the Enter typed on it must be passed over without setting its mark.
  rig.backend.press({DOWN, DOWN, DOWN, DOWN, 'x', 'f', DOWN, '5', CR, END});
  EXPECT_TRUE(edit_list(rig.con, *list));
  EXPECT_EQ(list->find("Diode")->boolean()->current, 'F');
  EXPECT_TRUE(list->find("Diode")->changed);
  EXPECT_FALSE(list->find("Note")->changed);
  EXPECT_EQ(text_at(rig.con.screen, 2, 9, 15), "   Diode = Fast");
  EXPECT_EQ(text_at(rig.con.screen, 2, 10, 26), "    Note =                ");
  // A letter that is no choice is not taken ('x'); the letter of the present
  // state is, and counts as a new value.
  TestConsole rig2;
  auto list2 = inputs(rig2.con);
  list2->add("Diode", std::make_unique<BooleanValue>("SF", "Schottky", "Fast"), "");
  rig2.backend.press({DOWN, DOWN, DOWN, DOWN, 'x', 's', END});
  EXPECT_TRUE(edit_list(rig2.con, *list2));  // 's' is accepted, though it is the same state
  EXPECT_EQ(list2->find("Diode")->boolean()->current, 'S');
}

TEST(ListEditor, ALongNameIsStillEditedFromColumnElevenOfTheItem) {
  TestConsole rig;
  ParamList misc(28, 53, 5, 23, rig.con.colours[Role::LimitList], kPrompt);
  misc.add("Crossover Freq", real(52000, "Hz", appfunction::af_pos), "");
  // The first typed character replaces the old value instead of adding to it, so the result is 1
  // and nothing of 52000 remains.
  rig.backend.press({'1', CR, END});
  ASSERT_TRUE(edit_list(rig.con, misc));
  EXPECT_EQ(get_real(misc, "Crossover Freq"), 1);
  // Before typing the name pushes the value right.
  EXPECT_EQ(text_at(rig.backend.shots.at(0), 28, 5, 26), "Crossover Freq =   52.00 k");
  const TextScreen& typing = rig.backend.shots.at(1);
  // Typing starts at the fixed offset, column 28 + 11 = 39, even though this 14-letter name
  // reaches further, so the end of the name is covered. Column 39 stays blank and the 1 stands in
  // column 40.
  EXPECT_EQ(text_at(typing, 28, 5, 13), "Crossover F 1");
  // The typing colours fill the field from column 39 to the list's right edge at 53, not just the
  // cells typed so far.
  EXPECT_EQ(colours_at(typing, 39, 5), rig.con.colours[Role::TypedValue]);
  EXPECT_EQ(colours_at(typing, 53, 5), rig.con.colours[Role::TypedValue]);
  EXPECT_NE(colours_at(typing, 38, 5), rig.con.colours[Role::TypedValue]);
  // The cursor shows while a value is being typed and is hidden again by the time the editor
  // returns.
  EXPECT_TRUE(typing.cursor_visible());
  EXPECT_FALSE(rig.con.screen.cursor_visible());
  EXPECT_EQ(text_at(rig.con.screen, 28, 5, 26), "Crossover Freq =    1.00 H");
}

// A line made of what a design file may hold (a name or unit of any
// length, the largest number) ends at its column's edge: the next column
// and the frame are left as they are.
TEST(ListEditor, AnItemLineStaysInsideItsColumn) {
  TestConsole rig;
  rig.con.screen.goto_xy(1, 5);
  // Filling the row first makes a write past column 53 visible as a missing '#'.
  rig.con.screen.write(std::string(80, '#'));
  ParamList list(28, 53, 5, 23, rig.con.colours[Role::LimitList], kPrompt);
  list.add("R1", real(1.7976931348623157e308, "OhmOhmOhmOhmOhmOhmOh", appfunction::af_pos), "");
  list.add("AVeryLongNameFromAFile", real(1, "V", appfunction::af_pos), "");
  show_list(rig.con, list);
  const TextScreen& s = rig.con.screen;
  // The cells add up to 8 for the name, 3 for " = ", 8 for the number and 1 blank, which leaves 6
  // of the 26 for the 20-letter unit.
  EXPECT_EQ(text_at(s, 28, 5, 26), "      R1 = 1.8E+308 OhmOhm");
  EXPECT_EQ(text_at(s, 54, 5, 27), std::string(27, '#'));
  // The 22-letter name is cut to 20; with " = " that makes 23 cells, so only the 3 leading blanks
  // of the value still fit.
  EXPECT_EQ(text_at(s, 28, 6, 26), "AVeryLongNameFromAFi =    ");  // names keep 20
  EXPECT_EQ(text_at(s, 54, 6, 1), " ");
}

TEST(ListEditor, ShowListClearsTheColumnAndDrawsEveryItem) {
  TestConsole rig;
  rig.con.screen.goto_xy(1, 12);
  rig.con.screen.write(std::string(80, '#'));
  auto list = inputs(rig.con);
  show_list(rig.con, *list);
  const TextScreen& s = rig.con.screen;
  // Row 12 lies below the four items, so this shows that the unused rows of the column are cleared
  // too. The marks in columns 1 and 28, just outside the list, must survive.
  EXPECT_EQ(text_at(s, 1, 12, 28), "#" + std::string(26, ' ') + "#");
  EXPECT_EQ(colours_at(s, 2, 12), rig.con.colours[Role::InputList]);
  EXPECT_EQ(text_at(s, 2, 7, 20), "   Tamax =   25.00 C");
  // Drawing must leave the window at full screen, or later writes would be placed relative to the
  // list's column.
  EXPECT_EQ(s.window_x1(), 1);
  EXPECT_EQ(s.window_y2(), 25);
}

// --- component lists and the property pop-up ---

TEST(ComponentEditor, SpaceEditsTheEsrAndTheEditedPartLosesItsIdentity) {
  TestConsole rig;
  auto list = components(rig.con);
  // The first END closes the pop-up and only the second one leaves the list.
  rig.backend.press({SPACE, '0', '.', '0', '5', CR, END, END});
  EXPECT_TRUE(edit_list(rig.con, *list));
  ComponentParam* cout = list->find_component("Cout");
  ComponentParam* l1 = list->find_component("L1");
  EXPECT_DOUBLE_EQ(property_real(*cout, "ESR"), 0.05);
  EXPECT_DOUBLE_EQ(property_real(*cout, "Vmax"), 25);
  // There are two separate marks: a property edit sets props_changed, while changed belongs to the
  // part's own value. Either kind of edit empties the text properties.
  EXPECT_TRUE(cout->props_changed);
  EXPECT_FALSE(cout->changed);
  EXPECT_TRUE(cout->text_properties.empty());
  EXPECT_FALSE(l1->props_changed);
  ASSERT_EQ(l1->text_properties.size(), 1u);
  // The pop-up works on the part's own values and has to give them back, so both properties must
  // still be there and the first must not be null.
  ASSERT_EQ(cout->value_properties.size(), 2u);
  ASSERT_NE(cout->value_properties[0].value, nullptr);

  // The pop-up right under the part, while the ESR was being typed over.
  const TextScreen& popup = rig.backend.shots.at(1);
  const ColourPair pop = rig.con.colours[Role::PopUp];
  EXPECT_EQ(popup.row_utf8(1), kPopUpPrompt);
  EXPECT_EQ(text_at(popup, 54, 6, 22), "     ESR =    0.10 Ohm");
  EXPECT_EQ(colours_at(popup, 54, 6), swapped(pop));
  EXPECT_EQ(text_at(popup, 54, 7, 20), "    Vmax =   25.00 V");
  EXPECT_EQ(colours_at(popup, 79, 7), pop);
  EXPECT_EQ(popup.row_utf8(25), " Equivalent series resistance");
  // Back in the list, the pop-up is gone.
  const TextScreen& back = rig.backend.shots.back();
  // Two properties covered rows 6 and 7. Closing the pop-up has to redraw L1 on row 6 and put the
  // list's colours back on the empty rows below.
  EXPECT_EQ(text_at(back, 54, 6, 20), "      L1 =   33.00 u");
  EXPECT_EQ(colours_at(back, 54, 7), rig.con.colours[Role::ComponentList]);
  EXPECT_EQ(colours_at(back, 54, 8), rig.con.colours[Role::ComponentList]);
  EXPECT_EQ(back.row_utf8(1),
            " Enter new values.  Press <SPACE> to edit properties.  Press<END> when done.");
}

TEST(ComponentEditor, AnEditedValueLosesTheIdentityOnlyOfThatPart) {
  TestConsole rig;
  auto list = components(rig.con);
  // The suffix scales the number, so 220u is stored as 220e-6.
  rig.backend.press({'2', '2', '0', 'u', CR, END});
  EXPECT_TRUE(edit_list(rig.con, *list));
  ComponentParam* cout = list->find_component("Cout");
  EXPECT_DOUBLE_EQ(cout->real()->value, 220e-6);
  EXPECT_TRUE(cout->changed);
  EXPECT_TRUE(cout->text_properties.empty());
  EXPECT_EQ(list->find_component("L1")->text_properties.size(), 1u);
}

TEST(ComponentEditor, NothingEditedKeepsEveryIdentity) {
  TestConsole rig;
  auto list = components(rig.con);
  // Open and close the pop-up; refuse a value for the rated voltage.
  rig.backend.press({SPACE, DOWN, '3', '5', CR, 'x', END, END});
  EXPECT_FALSE(edit_list(rig.con, *list));
  ComponentParam* cout = list->find_component("Cout");
  EXPECT_FALSE(cout->props_changed);
  EXPECT_EQ(cout->text_properties.size(), 2u);
  EXPECT_DOUBLE_EQ(property_real(*cout, "Vmax"), 25);
  EXPECT_EQ(rig.backend.shots.at(5).row_utf8(1),
            "This value may not be changed here.  Press any key to continue.");
}

TEST(ComponentEditor, APartWithoutPropertiesSaysSo) {
  TestConsole rig;
  auto list = components(rig.con);
  // Two DOWNs reach U1. Key 3, the x, only dismisses the notice, and screen 4 shows that the
  // list's own prompt has come back.
  rig.backend.press({DOWN, DOWN, SPACE, 'x', END});
  EXPECT_FALSE(edit_list(rig.con, *list));
  EXPECT_EQ(rig.backend.shots.at(3).row_utf8(1),
            "This part has no properties to edit.  Press any key to continue.");
  EXPECT_EQ(rig.backend.shots.at(4).row_utf8(1),
            " Enter new values.  Press <SPACE> to edit properties.  Press<END> when done.");
}

TEST(ComponentEditor, APlainParameterInAComponentListHasNoProperties) {
  TestConsole rig;
  ComponentList list(54, 79, 5, 23, rig.con.colours[Role::ComponentList], "parts");
  // add puts in an ordinary parameter where append_component would put in a part, so the editor
  // cannot treat each item of a ComponentList as having properties.
  list.add("Note", real(1, "V", appfunction::af_true), "");
  rig.backend.press({SPACE, 'x', END});
  EXPECT_FALSE(edit_list(rig.con, list));
  EXPECT_EQ(rig.backend.shots.at(1).row_utf8(1),
            "This part has no properties to edit.  Press any key to continue.");
}

TEST(ListEditor, AnEmptyListWaitsForEnd) {
  TestConsole rig;
  ParamList list(28, 53, 5, 23, rig.con.colours[Role::LimitList], kPrompt);
  // With no item to highlight or change, the 5 and the DOWN are read and dropped. The empty queue
  // afterwards shows that the editor did wait for END and did not return at once.
  rig.backend.press({'5', DOWN, END});
  EXPECT_FALSE(edit_list(rig.con, list));
  EXPECT_TRUE(rig.backend.keys.empty());
}

// One placement: a part on part_row with this many value properties should get a pop-up filling
// first_row to last_row, both included.
struct PopUpCase {
  int part_row, properties, first_row, last_row;
};

TEST(ComponentEditor, ThePopUpEndsAboveTheStatusLine) {
  // 25 rows: the pop-up may reach row 23 at most.
  const PopUpCase cases[] = {
      {22, 3, 21, 23},  // rows - 3 with three properties: rows - 4 .. rows - 2
      {5, 2, 6, 7},    {10, 4, 11, 14}, {20, 3, 21, 23}, {23, 1, 23, 23}, {23, 2, 22, 23},
  };
  // The pop-up starts one row below the part, or higher if it would pass row 23: first_row is the
  // smaller of part_row + 1 and 24 - properties. For a part on row 22 with three properties that
  // is min(23, 21) = 21.
  for (const PopUpCase& c : cases) {
    SCOPED_TRACE(c.part_row);
    SCOPED_TRACE(c.properties);
    TestConsole rig;
    const ColourPair pop = rig.con.colours[Role::PopUp];
    ComponentParam cp("T1", real(1e-4, "H", appfunction::af_pos), "");
    // The pop-up is placed by the part's own x and y. This part is in no list that could set them,
    // so the test does.
    cp.x = 54;
    cp.y = static_cast<std::int16_t>(c.part_row);
    for (int i = 0; i < c.properties; ++i)
      add_value_property(cp, "P" + std::to_string(i), real(i, "", appfunction::af_true), "");
    rig.backend.press({END});
    EXPECT_FALSE(edit_properties(rig.con, cp));
    const TextScreen& s = rig.backend.shots.at(0);
    for (int row = 1; row <= 25; ++row) {
      bool inside = row >= c.first_row && row <= c.last_row;
      // The first property is the highlighted one while the pop-up waits for its first key.
      ColourPair expected = row == c.first_row ? swapped(pop) : pop;
      if (inside) {
        EXPECT_EQ(colours_at(s, 54, row), expected) << row;
        EXPECT_EQ(colours_at(s, 79, row), expected) << row;
        EXPECT_EQ(text_at(s, 54, row, 8), "      P" + std::to_string(row - c.first_row)) << row;
      } else if (row != 1 && row != 25) {
        // Rows 1 and 25 are left out of this check because they hold the prompt and the help text.
        EXPECT_NE(colours_at(s, 54, row), pop) << row;
      }
      EXPECT_NE(colours_at(s, 80, row), pop) << row;
    }
    // The values went back to the part.
    for (int i = 0; i < c.properties; ++i) EXPECT_EQ(property_real(cp, "P" + std::to_string(i)), i);
  }
}

// --- printing a list from the console ---

// ESC typed ahead stops a list being printed; other keys typed ahead are
// used up and the printing goes on.
TEST(PrintingFromTheConsole, EscapeWaitingStopsTheListAndOtherKeysAreDropped) {
  // Builds a fresh list for each run, so the three cases share no state.
  auto make = [] {
    auto list = std::make_unique<ParamList>(2, 27, 5, 23, ColourPair{15, 1}, "");
    list->add("Vinmin", real(10, "V", appfunction::af_pos), "");
    list->add("Vinmax", real(20, "V", appfunction::af_pos), "");
    list->add("Tamax", real(30, "V", appfunction::af_pos), "");
    return list;
  };
  const std::string all =
      "              Vinmin :   10.00 V\r\n"
      "              Vinmax :   20.00 V\r\n"
      "               Tamax :   30.00 V\r\n";
  auto print = [&](TestConsole& rig) {
    ConsoleEngineer engineer(rig.con);
    StringSink out;
    // print_all asks the callback between rows and stops once it returns true; the engineer
    // answers by looking for a waiting key.
    make()->print_all(out, [&] { return engineer.cancel_requested(); });
    return out.data;
  };
  {
    TestConsole rig;  // no key waiting
    EXPECT_EQ(print(rig), all);
  }
  {
    TestConsole rig;
    // This makes the queued keys count as already waiting, which is what cancel_requested looks
    // for.
    rig.backend.typeahead = true;
    rig.backend.press({'x'});  // dropped after the first row
    EXPECT_EQ(print(rig), all);
    // A single read shows that the x was used up once and that later rows did not wait for a key.
    EXPECT_EQ(rig.backend.reads, 1);
  }
  {
    TestConsole rig;
    rig.backend.typeahead = true;
    // The n declines to leave the program, yet the list still ends after its first row: ESC alone
    // decides that.
    rig.backend.press({key::Esc, 'n'});  // ESC, "Are you sure you want to exit?" N
    EXPECT_EQ(print(rig), "              Vinmin :   10.00 V\r\n");
  }
}

}  // namespace
}  // namespace av
