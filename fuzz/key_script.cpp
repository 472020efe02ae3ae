// Key files of scripted runs: any text either gives keys or names the line
// of its first fault, and the keys written back as a key file give the same
// keys again.
#include "console/key_script.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "console/keys.h"
#include "fuzz_support.h"

namespace {

// The names a key file gives the keys that are not printable characters
// (in mixed letter cases: names are read in any case).
struct KeyName {
  int code;
  const char* name;
};
constexpr KeyName kNames[] = {
    {av::key::Enter, "<Enter>"},
    {av::key::Esc, "<esc>"},
    {av::key::Space, "<SPACE>"},
    {av::key::Backspace, "<BS>"},
    {av::key::Tab, "<Tab>"},
    {av::key::F1, "<f1>"},
    {av::key::F2, "<F2>"},
    {av::key::F3, "<f3>"},
    {av::key::Up, "<Up>"},
    {av::key::Down, "<DOWN>"},
    {av::key::Left, "<Left>"},
    {av::key::Right, "<Right>"},
    {av::key::PgUp, "<PgUp>"},
    {av::key::PgDn, "<pgdn>"},
    {av::key::Home, "<Home>"},
    {av::key::End, "<End>\n"},
    {'<', "<Lt>"},
    {'#', "<Hash>"},
};

// The key file that stands for `keys`: printable characters as themselves,
// every other key by its name.
std::string key_file_of(const std::vector<int>& keys) {
  std::string out;
  for (int k : keys) {
    const KeyName* named = nullptr;
    for (const KeyName& n : kNames)
      if (n.code == k) named = &n;
    if (named) {
      out += named->name;
    } else if (k > ' ' && k < 127) {
      out += static_cast<char>(k);
    } else {
      av::fuzz::fail("key code " + std::to_string(k) + " made");
    }
  }
  return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  std::vector<int> keys;
  av::KeyScriptError error;
  const bool ok = av::parse_key_script(text, keys, error);
  if (!ok) {
    int lines = 1;
    for (char c : text) lines += c == '\n';
    if (error.line < 1 || error.line > lines)
      av::fuzz::fail("fault on line " + std::to_string(error.line) + " of " +
                     std::to_string(lines));
    if (error.message.empty()) av::fuzz::fail("fault without a message");
  }
  // The keys before a fault are keys too: written back, they read the same.
  const std::string again_text = key_file_of(keys);
  std::vector<int> again;
  av::KeyScriptError again_error;
  if (!av::parse_key_script(again_text, again, again_error))
    av::fuzz::fail("written keys refused: " + again_error.message);
  if (again != keys) av::fuzz::fail("written keys read back differently");
  return 0;
}
