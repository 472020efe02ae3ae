/*
 * Checks the parser that turns key script text into a vector of key codes, and the loader that
 * reads such text from disk. Good input goes through parse_ok, which checks for success and hands
 * back the keys; faulty input calls parse_key_script directly, so that the line number and message
 * can be compared. The last test works on a temporary file, since the loader takes a path and puts
 * its failure into a single message.
 */
#include "console/key_script.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

namespace av {
namespace {

// EXPECT_TRUE is used because ASSERT_TRUE does not compile in a function that returns a value.
// After a failed parse the caller therefore still compares whatever keys there are.
std::vector<int> parse_ok(const std::string& text) {
  std::vector<int> keys;
  KeyScriptError error;
  EXPECT_TRUE(parse_key_script(text, keys, error)) << text << ": " << error.message;
  return keys;
}

// Codes of the key table: Backspace/Ctrl-H 8, Tab 9, Enter 13, ESC 27,
// space 32, F1 187, Home 199, Up 200, PgUp 201, Left 203, Right 205, End
// 207, Down 208, PgDn 209.
TEST(KeyScript, EveryNamedKeyGivesItsCode) {
  struct Case {
    const char* text;
    int code;
  } cases[] = {
      {"<Enter>", 13}, {"<Esc>", 27},    {"<Space>", 32}, {"<BS>", 8},
      {"<Tab>", 9},    {"<F1>", 187},    {"<Up>", 200},   {"<Down>", 208},
      {"<Left>", 203}, {"<Right>", 205}, {"<PgUp>", 201}, {"<PgDn>", 209},
      {"<Home>", 199}, {"<End>", 207},   {"<Lt>", '<'},   {"<Hash>", '#'},
  };
  // The whole vector is compared, so a name that gave its code and a stray second key would fail
  // too.
  for (const auto& c : cases) EXPECT_EQ(parse_ok(c.text), std::vector<int>{c.code}) << c.text;
}

TEST(KeyScript, NamesIgnoreLetterCase) {
  EXPECT_EQ(parse_ok("<ENTER><enter><eNtEr>"), (std::vector<int>{13, 13, 13}));
  EXPECT_EQ(parse_ok("<pgdn><PGUP><f1><bs><lt><HASH>"),
            (std::vector<int>{209, 201, 187, 8, '<', '#'}));
}

TEST(KeyScript, PrintableCharactersAreTheirOwnKeys) {
  // Everything printable but blank, '<' and '#' stands for itself, '>' too.
  EXPECT_EQ(parse_ok("nY3a>.-\\~"),
            (std::vector<int>{'n', 'Y', '3', 'a', '>', '.', '-', '\\', '~'}));
}

TEST(KeyScript, BlanksLineEndsAndCommentsAreSkipped) {
  EXPECT_EQ(parse_ok("  a \t b\r\n\n c  "), (std::vector<int>{'a', 'b', 'c'}));
  // The comment after n needs no blank before its '#', and it swallows <Esc>; the line end closes
  // it, so the 3 counts again.
  EXPECT_EQ(parse_ok("# title screen\n<Enter> <Enter>   # two keys\nn#<Esc> not a key\n3"),
            (std::vector<int>{13, 13, 'n', '3'}));
  EXPECT_TRUE(parse_ok("").empty());
  EXPECT_TRUE(parse_ok("# only a comment").empty());
}

TEST(KeyScript, LtAndHashStandForTheCharactersThatAreSpecialOtherwise) {
  EXPECT_EQ(parse_ok("1<Lt>2<Hash>3"), (std::vector<int>{'1', '<', '2', '#', '3'}));
}

TEST(KeyScript, MalformedFilesNameTheLineOfTheFault) {
  struct Case {
    const char* text;
    int line;
    const char* says;
  } cases[] = {
      {"<Foo>", 1, "<Foo>"},
      {"ab\ncd\n<PageDown>", 3, "<PageDown>"},
      {"<>", 1, "<>"},
      {"<Enter\n>", 1, "'<'"},         // a name does not run over a line end
      {"a\n\n<Enter", 3, "'<'"},       // nor past the end of the file
      {"a\n< Enter>", 2, "< Enter>"},  // no blanks inside the brackets
      {"# fine\n\x01", 2, "0x01"},     // control characters are no keys
      {"x\n\xc3\xa9", 2, "0xC3"},      // nor are bytes beyond ASCII
      {"# <Bad> in a comment is fine\n<Up><Bad>", 2, "<Bad>"},
  };
  for (const auto& c : cases) {
    std::vector<int> keys;
    KeyScriptError error;
    EXPECT_FALSE(parse_key_script(c.text, keys, error)) << c.text;
    EXPECT_EQ(error.line, c.line) << c.text;
    EXPECT_NE(error.message.find(c.says), std::string::npos) << c.text << ": " << error.message;
  }
}

TEST(KeyScript, LoadingReportsTheFileAndTheLine) {
  char name[] = "/tmp/ampervale-keys-XXXXXX";
  // mkstemp writes the final name over the Xs, so name must be a writable array. The descriptor is
  // closed because the streams below open the file by name.
  const int fd = mkstemp(name);
  ASSERT_GE(fd, 0);
  close(fd);
  {
    // The inner block destroys the stream, which flushes the text to disk before the loader reads
    // it.
    std::ofstream out(name, std::ios::binary);
    out << "<Enter>\n\n  n <Bogus>\n";
  }
  std::vector<int> keys;
  std::string message;
  EXPECT_FALSE(load_key_script(name, keys, message));
  EXPECT_NE(message.find(name), std::string::npos) << message;
  EXPECT_NE(message.find("line 3"), std::string::npos) << message;
  {
    std::ofstream out(name, std::ios::binary);
    out << "<Enter> y\n";
  }
  // Valid keys stand before <Bogus>, so the vector is emptied to keep the next comparison
  // independent of what the failed load left there.
  keys.clear();
  EXPECT_TRUE(load_key_script(name, keys, message)) << message;
  EXPECT_EQ(keys, (std::vector<int>{13, 'y'}));
  std::remove(name);

  keys.clear();
  EXPECT_FALSE(load_key_script("/nonexistent/ampervale/keys.txt", keys, message));
  EXPECT_NE(message.find("/nonexistent/ampervale/keys.txt"), std::string::npos);
}

}  // namespace
}  // namespace av
