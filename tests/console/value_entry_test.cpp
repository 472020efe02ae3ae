// Values on the console: the refusals of the checks as notices, a value
// shown in its field, typing a number over a RealValue, and the letters of a
// BooleanValue.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "console/list_editor.h"
#include "params/value.h"
#include "support/check_cases.h"
#include "support/fake_backend.h"

namespace av {
namespace {

using test::colours_at;
using test::TestConsole;
using test::text_at;

constexpr int BS = key::Backspace, CR = key::Enter, UP = key::Up, DOWN = key::Down,
              LEFT = key::Left, RIGHT = key::Right;

// --- the checks' refusals ---

TEST(ApplyCheck, ARefusalIsANoticeWithTheChecksMessage) {
  for (const test::CheckCase& c : test::kCheckCases) {
    SCOPED_TRACE(af_to_name(c.check) + " " + std::to_string(c.v));
    TestConsole rig;
    if (c.message) rig.backend.type("x");  // the key that answers the notice
    EXPECT_EQ(apply_check(rig.con, c.check, c.v), c.accepted);
    if (c.message) {
      ASSERT_EQ(rig.backend.shots.size(), 1u);
      EXPECT_EQ(rig.backend.shots[0].row_utf8(1),
                std::string(c.message) + "  Press any key to continue.");
      EXPECT_EQ(rig.backend.bells, 1);
    } else {
      EXPECT_EQ(rig.backend.reads, 0);
    }
  }
}

TEST(ApplyCheck, AMemberOutsideTheFiveAcceptsNothing) {
  const auto odd = static_cast<appfunction>(17);
  TestConsole rig;
  rig.backend.type("x");
  EXPECT_FALSE(apply_check(rig.con, odd, 1));
  EXPECT_EQ(rig.backend.shots.at(0).row_utf8(1),
            "This value may not be changed here.  Press any key to continue.");
}

// --- a value in its field ---

TEST(ShowValue, ShownAtTheCursorAsThePrinterHasIt) {
  struct Case {
    double v;
    const char* unit;
    const char* shown;
  };
  const Case cases[] = {
      {12, "V", "  12.00 V"},      {1e-4, "F", " 100.00 uF"},    {4.7e-6, "F", "   4.70 uF"},
      {0.1, "Ohm", "   0.10 Ohm"}, {52000, "Hz", "  52.00 kHz"}, {-5, "V", "  -5.00 V"},
  };
  for (const Case& c : cases) {
    TestConsole rig;
    RealValue v(c.v, c.unit, appfunction::af_true);
    rig.con.screen.goto_xy(5, 3);
    show_value(rig.con, v);
    EXPECT_EQ(text_at(rig.con.screen, 5, 3, static_cast<int>(std::string(c.shown).size())),
              c.shown);
    StringSink out;
    v.print(out);
    EXPECT_EQ(out.data, std::string(c.shown) + "\r\n");
  }
  TestConsole rig;
  BooleanValue d("SF", "Schottky", "Fast");
  d.current = 'F';
  rig.con.screen.goto_xy(1, 2);
  show_value(rig.con, d);
  EXPECT_EQ(rig.con.screen.row_utf8(2), "Fast");
}

// --- the letters of a choice ---

TEST(BooleanValueEdit, TakesOnlyItsTwoLettersInEitherCaseAndReadsNoKey) {
  struct Case {
    int key;
    bool taken;
    char after;
  };
  const Case cases[] = {
      {'f', true, 'F'},      {'F', true, 'F'},         {'s', true, 'S'},
      {'S', true, 'S'},      {'x', false, 'S'},        {'5', false, 'S'},
      {key::Up, false, 'S'}, {key::Space, false, 'S'}, {'F' + 128, false, 'S'},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.key);
    TestConsole rig;
    BooleanValue d("SF", "Schottky", "Fast");
    int key = c.key;
    EXPECT_EQ(edit_value(rig.con, d, key, 12, 5, 15), c.taken);
    EXPECT_EQ(d.current, c.after);
    EXPECT_EQ(key, c.key);
    EXPECT_EQ(rig.backend.reads, 0);
  }
  // From the second state back to the first.
  TestConsole rig;
  BooleanValue d("SF", "Schottky", "Fast");
  d.current = 'F';
  int key = 's';
  EXPECT_TRUE(edit_value(rig.con, d, key, 12, 5, 15));
  EXPECT_EQ(d.text(), "Schottky");
}

// --- typing a number ---

struct TypingCase {
  const char* what;
  appfunction check;
  int first;              // the key that starts the edit
  std::vector<int> keys;  // the keys read afterwards (a notice's answer included)
  bool accepted;
  double value;  // the value afterwards (the old one is 7)
  int key_after;
};

TEST(RealValueEdit, TypingStateMachine) {
  const TypingCase cases[] = {
      {"prefix u", appfunction::af_pos, '4', {'.', '7', 'u', CR}, true, 4.7e-6, CR},
      {"mega", appfunction::af_pos, '1', {'0', 'M', CR}, true, 1e7, CR},
      {"milli", appfunction::af_pos, '1', {'0', 'm', CR}, true, 0.01, CR},
      {"unit letters after the prefix",
       appfunction::af_pos,
       '2',
       {'k', 'H', 'z', CR},
       true,
       2000,
       CR},
      {"digits after the prefix are ignored",
       appfunction::af_true,
       '2',
       {'k', '5', '.', CR},
       true,
       2000,
       CR},
      {"a second point is ignored",
       appfunction::af_true,
       '1',
       {'.', '5', '.', '2', CR},
       true,
       1.52,
       CR},
      {"leading point", appfunction::af_true, '.', {'5', CR}, true, 0.5, CR},
      {"minus only at the start", appfunction::af_neg, '-', {'-', '3', CR}, true, -3, CR},
      {"letters that are no prefix are ignored",
       appfunction::af_true,
       '2',
       {'x', 'A', CR},
       true,
       2,
       CR},
      {"Right is ignored", appfunction::af_true, '1', {RIGHT, '2', CR}, true, 12, CR},
      {"Left deletes", appfunction::af_true, '1', {'2', LEFT, '3', CR}, true, 13, CR},
      {"removed point may be typed again",
       appfunction::af_true,
       '1',
       {'.', BS, '2', '.', '5', CR},
       true,
       12.5,
       CR},
      {"deleting the prefix returns to digits",
       appfunction::af_true,
       '1',
       {'k', BS, '5', CR},
       true,
       15,
       CR},
      {"deleting a unit letter stays after the prefix",
       appfunction::af_true,
       '1',
       {'k', 'V', BS, '5', CR},
       true,
       1000,
       CR},
      {"emptied, then minus", appfunction::af_true, '1', {BS, '-', '2', CR}, true, -2, CR},
      {"Up ends and is handed back", appfunction::af_true, '5', {UP}, true, 5, UP},
      {"Down ends and is handed back", appfunction::af_true, '5', {DOWN}, true, 5, DOWN},
      {"Up on an empty buffer judges 0", appfunction::af_ge_zero, '1', {BS, UP}, true, 0, UP},
      {"refused: must be > 0", appfunction::af_pos, '-', {'5', CR, 'x'}, false, 7, CR},
      {"refused: may not be changed", appfunction::af_false, '3', {CR, 'x'}, false, 7, CR},
      {"refused 0 from an empty buffer",
       appfunction::af_pos,
       '1',
       {LEFT, DOWN, 'x'},
       false,
       7,
       DOWN},
      {"1, Backspace, Enter abandons", appfunction::af_false, '1', {BS, CR}, false, 7, '1'},
      {"1, Left, Left abandons", appfunction::af_false, '1', {LEFT, LEFT}, false, 7, '1'},
      {"emptied after a prefix, Backspace abandons",
       appfunction::af_false,
       '1',
       {'k', BS, BS, BS},
       false,
       7,
       '1'},
  };
  for (const TypingCase& c : cases) {
    SCOPED_TRACE(c.what);
    TestConsole rig;
    for (int k : c.keys) rig.backend.press({k});
    RealValue v(7, "F", c.check);
    int key = c.first;
    EXPECT_EQ(edit_value(rig.con, v, key, 40, 10, 15), c.accepted);
    EXPECT_NEAR(v.value, c.value, std::fabs(c.value) * 1e-12);
    EXPECT_EQ(key, c.key_after);
    EXPECT_TRUE(rig.backend.keys.empty()) << "keys left over";
    EXPECT_FALSE(rig.con.screen.cursor_visible());
  }
}

// A letter typed where the number cannot take it is not taken, and the bell
// says so, as for other refused keys; the prefixes and a unit's letters
// after one are taken without it.
TEST(RealValueEdit, LettersTheNumberCannotTakeRingTheBell) {
  struct Case {
    const char* what;
    int first;
    std::vector<int> keys;
    double value;
    int bells;
  };
  const Case cases[] = {
      {"two letters after digits", '2', {'x', 'A', CR}, 2, 2},
      {"a letter in the emptied field", '1', {BS, 'q', '3', CR}, 3, 1},
      {"prefix and unit", '2', {'k', 'H', 'z', CR}, 2000, 0},
      {"digits and a point", '1', {'.', '5', CR}, 1.5, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TestConsole rig;
    for (int k : c.keys) rig.backend.press({k});
    RealValue v(7, "F", appfunction::af_true);
    int key = c.first;
    EXPECT_TRUE(edit_value(rig.con, v, key, 40, 10, 15));
    EXPECT_NEAR(v.value, c.value, c.value * 1e-12);
    EXPECT_EQ(rig.backend.bells, c.bells);
  }
}

TEST(RealValueEdit, ARefusalShowsTheChecksMessage) {
  TestConsole rig;
  rig.backend.press({'5', CR, 'x'});
  RealValue v(7, "V", appfunction::af_pos);
  int key = '-';
  EXPECT_FALSE(edit_value(rig.con, v, key, 40, 10, 15));
  ASSERT_EQ(rig.backend.shots.size(), 3u);
  EXPECT_EQ(rig.backend.shots[2].row_utf8(1), "This value must be > 0  Press any key to continue.");
}

TEST(RealValueEdit, AbandoningRunsNoCheck) {
  TestConsole rig;
  rig.backend.press({BS, CR});
  RealValue v(7, "V", appfunction::af_false);
  int key = '1';
  EXPECT_FALSE(edit_value(rig.con, v, key, 40, 10, 15));
  EXPECT_EQ(rig.backend.reads, 2);  // no notice waited for a key
  EXPECT_EQ(rig.backend.bells, 0);
}

TEST(RealValueEdit, KeysThatStartNoTypingAreLeftAlone) {
  for (int k : std::initializer_list<int>{'a', 'k', CR, UP, DOWN, key::Space, key::End, BS, '+'}) {
    TestConsole rig;
    RealValue v(7, "V", appfunction::af_true);
    int key = k;
    EXPECT_FALSE(edit_value(rig.con, v, key, 40, 10, 15));
    EXPECT_EQ(key, k);
    EXPECT_EQ(rig.backend.reads, 0);
    EXPECT_EQ(v.value, 7);
  }
}

TEST(RealValueEdit, TheFieldShowsTheEndOfTheBufferInTypedValueColours) {
  TestConsole rig;
  rig.con.use(Role::InputList);
  rig.con.screen.goto_xy(30, 10);
  rig.con.screen.write("########");  // what was there before
  rig.backend.press({'2', '3', '4', '5', CR});
  RealValue v(7, "V", appfunction::af_true);
  int key = '1';
  ASSERT_TRUE(edit_value(rig.con, v, key, 30, 10, 4));
  EXPECT_EQ(v.value, 12345);
  const ColourPair typed = rig.con.colours[Role::TypedValue];
  // At each read: a blank at x, then the last width - 1 characters.
  const char* expected[] = {" 1  ", " 12 ", " 123", " 234", " 345"};
  ASSERT_EQ(rig.backend.shots.size(), 5u);
  for (int i = 0; i < 5; ++i) {
    const TextScreen& s = rig.backend.shots[i];
    EXPECT_EQ(text_at(s, 30, 10, 4), expected[i]) << i;
    for (int x = 30; x < 34; ++x) EXPECT_EQ(colours_at(s, x, 10), typed) << x;
    EXPECT_EQ(text_at(s, 34, 10, 4), "####");  // the field ends at x + width - 1
    EXPECT_TRUE(s.cursor_visible());
  }
}

}  // namespace
}  // namespace av
