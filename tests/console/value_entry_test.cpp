// Typing a number over a RealValue in its list field.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "params/value.h"
#include "rig.h"

namespace av {
namespace {

using test::Rig;

constexpr int BS = key::Backspace, CR = key::Enter, UP = key::Up, DOWN = key::Down,
              LEFT = key::Left, RIGHT = key::Right;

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
    Rig rig;
    for (int k : c.keys) rig.backend.press({k});
    RealValue v(7, "F", c.check);
    int key = c.first;
    EXPECT_EQ(v.edit(rig.con, key, 40, 10, 15), c.accepted);
    EXPECT_NEAR(v.value, c.value, std::fabs(c.value) * 1e-12);
    EXPECT_EQ(key, c.key_after);
    EXPECT_TRUE(rig.backend.keys.empty()) << "keys left over";
    EXPECT_FALSE(rig.con.screen.cursor_visible());
  }
}

TEST(RealValueEdit, ARefusalShowsTheChecksMessage) {
  Rig rig;
  rig.backend.press({'5', CR, 'x'});
  RealValue v(7, "V", appfunction::af_pos);
  int key = '-';
  EXPECT_FALSE(v.edit(rig.con, key, 40, 10, 15));
  ASSERT_EQ(rig.backend.shots.size(), 3u);
  EXPECT_EQ(rig.backend.shots[2].row_utf8(1), "This value must be > 0  Press any key to continue.");
}

TEST(RealValueEdit, AbandoningRunsNoCheck) {
  Rig rig;
  rig.backend.press({BS, CR});
  RealValue v(7, "V", appfunction::af_false);
  int key = '1';
  EXPECT_FALSE(v.edit(rig.con, key, 40, 10, 15));
  EXPECT_EQ(rig.backend.reads, 2);  // no notice waited for a key
  EXPECT_EQ(rig.backend.bells, 0);
}

TEST(RealValueEdit, KeysThatStartNoTypingAreLeftAlone) {
  for (int k : std::initializer_list<int>{'a', 'k', CR, UP, DOWN, key::Space, key::End, BS, '+'}) {
    Rig rig;
    RealValue v(7, "V", appfunction::af_true);
    int key = k;
    EXPECT_FALSE(v.edit(rig.con, key, 40, 10, 15));
    EXPECT_EQ(key, k);
    EXPECT_EQ(rig.backend.reads, 0);
    EXPECT_EQ(v.value, 7);
  }
}

TEST(RealValueEdit, TheFieldShowsTheEndOfTheBufferInTypedValueColours) {
  Rig rig;
  rig.con.use(Role::InputList);
  rig.con.screen.goto_xy(30, 10);
  rig.con.screen.write("########");  // what was there before
  rig.backend.press({'2', '3', '4', '5', CR});
  RealValue v(7, "V", appfunction::af_true);
  int key = '1';
  ASSERT_TRUE(v.edit(rig.con, key, 30, 10, 4));
  EXPECT_EQ(v.value, 12345);
  const ColourPair typed = rig.con.colours[Role::TypedValue];
  // At each read: a blank at x, then the last width - 1 characters.
  const char* expected[] = {" 1  ", " 12 ", " 123", " 234", " 345"};
  ASSERT_EQ(rig.backend.shots.size(), 5u);
  for (int i = 0; i < 5; ++i) {
    const TextScreen& s = rig.backend.shots[i];
    EXPECT_EQ(Rig::text_at(s, 30, 10, 4), expected[i]) << i;
    for (int x = 30; x < 34; ++x) EXPECT_EQ(Rig::colours_at(s, x, 10), typed) << x;
    EXPECT_EQ(Rig::text_at(s, 34, 10, 4), "####");  // the field ends at x + width - 1
    EXPECT_TRUE(s.cursor_visible());
  }
}

}  // namespace
}  // namespace av
