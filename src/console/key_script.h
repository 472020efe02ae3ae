#pragma once
#include <string>
#include <string_view>
#include <vector>

namespace av {

// Key files for scripted runs. Every printable ASCII character other than
// blank, '<' and '#' is the key of that character; blanks, tabs and line
// ends between keys are ignored; '#' starts a comment to the end of the line;
// named keys stand in angle brackets, in any letter case:
//   <Enter> <Esc> <Space> <BS> <Tab> <F1> <Up> <Down> <Left> <Right>
//   <PgUp> <PgDn> <Home> <End> <Lt> (a '<') <Hash> (a '#')
// The result is the key codes of console/keys.h, in order.
struct KeyScriptError {
  int line = 0;         // 1-based line of the fault
  std::string message;  // what is wrong there
};

// False, with the first fault in `error`, when `text` is not a key file;
// `keys` then holds the keys before the fault.
bool parse_key_script(std::string_view text, std::vector<int>& keys, KeyScriptError& error);

// Reads and parses the key file `path`. False, with a one-line report naming
// the file and the line in `message`, when it cannot be read or is malformed.
bool load_key_script(const std::string& path, std::vector<int>& keys, std::string& message);

}  // namespace av
