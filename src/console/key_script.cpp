#include "console/key_script.h"

#include <array>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "console/keys.h"

namespace av {

namespace {

struct NamedKey {
  const char* name;  // upper case
  int code;
};

constexpr std::array<NamedKey, 18> kNamedKeys{{
    {"ENTER", key::Enter},
    {"ESC", key::Esc},
    {"SPACE", key::Space},
    {"BS", key::Backspace},
    {"TAB", key::Tab},
    {"F1", key::F1},
    {"F2", key::F2},
    {"F3", key::F3},
    {"UP", key::Up},
    {"DOWN", key::Down},
    {"LEFT", key::Left},
    {"RIGHT", key::Right},
    {"PGUP", key::PgUp},
    {"PGDN", key::PgDn},
    {"HOME", key::Home},
    {"END", key::End},
    {"LT", '<'},
    {"HASH", '#'},
}};

int named_key(std::string_view name) {
  std::string upper(name);
  for (char& c : upper)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  for (const auto& k : kNamedKeys)
    if (upper == k.name) return k.code;
  return 0;
}

std::string byte_text(unsigned char c) {
  char buf[8];
  std::snprintf(buf, sizeof buf, "0x%02X", c);
  return buf;
}

}  // namespace

bool parse_key_script(std::string_view text, std::vector<int>& keys, KeyScriptError& error) {
  int line = 1;
  std::size_t i = 0;
  auto fail = [&](std::string message) {
    error.line = line;
    error.message = std::move(message);
    return false;
  };
  while (i < text.size()) {
    const unsigned char c = static_cast<unsigned char>(text[i]);
    if (c == '\n') {
      ++line;
      ++i;
    } else if (c == ' ' || c == '\t' || c == '\r') {
      ++i;
    } else if (c == '#') {
      while (i < text.size() && text[i] != '\n') ++i;
    } else if (c == '<') {
      const std::size_t close = text.find_first_of(">\n", i + 1);
      if (close == std::string_view::npos || text[close] != '>')
        return fail("'<' without its closing '>' (write <Lt> for the < key)");
      const std::string_view name = text.substr(i + 1, close - i - 1);
      const int code = named_key(name);
      if (code == 0) return fail("unknown key name <" + std::string(name) + ">");
      keys.push_back(code);
      i = close + 1;
    } else if (c > ' ' && c < 127) {
      keys.push_back(c);
      ++i;
    } else {
      return fail("character " + byte_text(c) +
                  " is not a key (only printable ASCII and <named> keys)");
    }
  }
  return true;
}

bool load_key_script(const std::string& path, std::vector<int>& keys, std::string& message) {
  std::error_code ec;
  if (std::filesystem::is_directory(path, ec)) {
    message = "cannot read the key file " + path + ": it is a directory";
    return false;
  }
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    message = "cannot read the key file " + path + ": " + std::strerror(errno);
    return false;
  }
  std::ostringstream text;
  text << in.rdbuf();
  if (in.bad()) {
    message = "cannot read the key file " + path + ": " + std::strerror(errno);
    return false;
  }
  KeyScriptError error;
  if (!parse_key_script(text.str(), keys, error)) {
    message = path + ": line " + std::to_string(error.line) + ": " + error.message;
    return false;
  }
  return true;
}

}  // namespace av
