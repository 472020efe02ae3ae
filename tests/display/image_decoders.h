#pragma once
// Readers for what the terminal graphics protocols carry, written from the
// protocols' descriptions, so that a test sees the pixels a terminal would
// show: sixel images, kitty's chunked RGBA transmissions and iTerm2's inline
// files (libchafa sends those as uncompressed TIFF).
#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace av::test {

// An image as grey levels 0 (black) to 255 (white), row by row.
struct Grey {
  int width = 0, height = 0;
  std::vector<std::uint8_t> pixels;
  std::uint8_t at(int x, int y) const { return pixels[static_cast<std::size_t>(y) * width + x]; }
};

inline std::string base64_decode(std::string_view in) {
  auto value = [](char c) -> int {
    if (c >= 'A' && c <= 'Z') return c - 'A';
    if (c >= 'a' && c <= 'z') return c - 'a' + 26;
    if (c >= '0' && c <= '9') return c - '0' + 52;
    if (c == '+') return 62;
    if (c == '/') return 63;
    return -1;
  };
  std::string out;
  unsigned bits = 0;
  int count = 0;
  for (char c : in) {
    const int v = value(c);
    if (v < 0) continue;  // padding
    bits = (bits << 6) | static_cast<unsigned>(v);
    count += 6;
    if (count >= 8) {
      count -= 8;
      out += static_cast<char>((bits >> count) & 0xFF);
    }
  }
  return out;
}

// A sixel image: ESC P ... q, raster attributes " Pan ; Pad ; Ph ; Pv,
// colour definitions # n ; 2 ; r ; g ; b (per cent), colour choices # n,
// data characters ? .. ~ (six pixels down, least significant bit on top),
// ! n repeats, $ back to the band's start, - the next band; ESC \ ends it.
// Pixels no colour was put on stay white. Empty on a malformed image.
inline Grey decode_sixel(std::string_view s) {
  Grey g;
  const std::size_t q = s.find('q');
  if (s.substr(0, 2) != "\x1bP" || q == std::string_view::npos) return g;
  std::size_t i = q + 1;
  auto number = [&] {
    int n = 0;
    while (i < s.size() && s[i] >= '0' && s[i] <= '9') n = n * 10 + (s[i++] - '0');
    return n;
  };
  std::map<int, std::uint8_t> palette;
  int colour = 0, x = 0, band = 0;
  auto put = [&](int px, int py) {
    if (px >= g.width || py >= g.height) return;
    g.pixels[static_cast<std::size_t>(py) * g.width + px] = palette[colour];
  };
  while (i < s.size()) {
    const char c = s[i];
    if (c == '\x1b') return s.substr(i, 2) == "\x1b\\" ? g : Grey{};
    if (c == '"') {
      ++i;
      number();
      ++i;
      number();
      ++i;
      g.width = number();
      ++i;
      g.height = number();
      g.pixels.assign(static_cast<std::size_t>(g.width) * g.height, 255);
    } else if (c == '#') {
      ++i;
      colour = number();
      if (i < s.size() && s[i] == ';') {
        ++i;
        const int system = number();
        int rgb[3] = {0, 0, 0};
        for (int& v : rgb) {
          ++i;
          v = number();
        }
        if (system == 2)
          palette[colour] = static_cast<std::uint8_t>((rgb[0] + rgb[1] + rgb[2]) * 255 / 300);
      }
    } else if (c == '!') {
      ++i;
      const int repeat = number();
      const int bits = s[i++] - '?';
      for (int n = 0; n < repeat; ++n, ++x)
        for (int b = 0; b < 6; ++b)
          if (bits & (1 << b)) put(x, band * 6 + b);
    } else if (c == '$') {
      x = 0;
      ++i;
    } else if (c == '-') {
      x = 0;
      ++band;
      ++i;
    } else if (c >= '?' && c <= '~') {
      const int bits = c - '?';
      for (int b = 0; b < 6; ++b)
        if (bits & (1 << b)) put(x, band * 6 + b);
      ++x;
      ++i;
    } else {
      ++i;
    }
  }
  return Grey{};
}

// The control data of a kitty graphics command, "a=T,f=32,s=4" as a map.
inline std::map<std::string, std::string> kitty_keys(std::string_view control) {
  std::map<std::string, std::string> keys;
  while (!control.empty()) {
    const std::size_t comma = control.find(',');
    const std::string_view pair = control.substr(0, comma);
    const std::size_t eq = pair.find('=');
    if (eq != std::string_view::npos)
      keys[std::string(pair.substr(0, eq))] = std::string(pair.substr(eq + 1));
    if (comma == std::string_view::npos) break;
    control.remove_prefix(comma + 1);
  }
  return keys;
}

// A kitty image sent in chunks: ESC _ G <control> ; <base64> ESC \ each,
// m=1 on all but the last; the first carries the control data. The keys of
// the first command go to `first`.
inline Grey decode_kitty(std::string_view s, std::map<std::string, std::string>& first) {
  Grey g;
  std::string payload;
  bool more = true;
  bool started = false;
  std::size_t at = 0;
  while (more) {
    if (s.substr(at, 3) != "\x1b_G") return Grey{};
    const std::size_t end = s.find("\x1b\\", at);
    if (end == std::string_view::npos) return Grey{};
    const std::string_view body = s.substr(at + 3, end - at - 3);
    const std::size_t semi = body.find(';');
    const auto keys = kitty_keys(body.substr(0, semi));
    if (!started) first = keys, started = true;
    if (semi != std::string_view::npos) payload += base64_decode(body.substr(semi + 1));
    more = keys.count("m") && keys.at("m") == "1";
    at = end + 2;
  }
  if (at != s.size() || first["f"] != "32") return Grey{};
  g.width = std::stoi(first["s"]);
  g.height = std::stoi(first["v"]);
  if (payload.size() != static_cast<std::size_t>(g.width) * g.height * 4) return Grey{};
  for (std::size_t p = 0; p < payload.size(); p += 4) {
    const auto r = static_cast<unsigned char>(payload[p]),
               gr = static_cast<unsigned char>(payload[p + 1]),
               b = static_cast<unsigned char>(payload[p + 2]);
    g.pixels.push_back(static_cast<std::uint8_t>((r + gr + b) / 3));
  }
  return g;
}

// An iTerm2 inline image, ESC ] 1337 ; File = <arguments> : <base64> BEL,
// whose file is a little-endian TIFF of one uncompressed strip of 8-bit
// RGBA or RGB samples. The arguments go to `arguments`.
inline Grey decode_iterm2(std::string_view s, std::string& arguments) {
  const std::string_view lead = "\x1b]1337;File=";
  const std::size_t colon = s.find(':');
  if (s.substr(0, lead.size()) != lead || colon == std::string_view::npos || s.back() != '\a')
    return Grey{};
  arguments = std::string(s.substr(lead.size(), colon - lead.size()));
  const std::string tiff = base64_decode(s.substr(colon + 1, s.size() - colon - 2));
  auto u16 = [&](std::size_t at) {
    return static_cast<unsigned>(static_cast<unsigned char>(tiff.at(at)) |
                                 static_cast<unsigned char>(tiff.at(at + 1)) << 8);
  };
  auto u32 = [&](std::size_t at) { return u16(at) | u16(at + 2) << 16; };
  if (tiff.size() < 8 || tiff.compare(0, 4, std::string("II*\0", 4)) != 0) return Grey{};
  const std::size_t ifd = u32(4);
  unsigned width = 0, height = 0, samples = 1, compression = 1, strip = 0;
  for (unsigned n = 0, count = u16(ifd); n < count; ++n) {
    const std::size_t entry = ifd + 2 + 12 * n;
    const unsigned tag = u16(entry), type = u16(entry + 2);
    const unsigned value = type == 3 ? u16(entry + 8) : u32(entry + 8);
    if (tag == 256) width = value;
    if (tag == 257) height = value;
    if (tag == 259) compression = value;
    if (tag == 273) strip = value;
    if (tag == 277) samples = value;
  }
  Grey g;
  if (compression != 1 || samples < 3 || strip + width * height * samples > tiff.size()) return g;
  g.width = static_cast<int>(width);
  g.height = static_cast<int>(height);
  for (std::size_t p = strip; p < strip + width * height * samples; p += samples)
    g.pixels.push_back(static_cast<std::uint8_t>((static_cast<unsigned char>(tiff[p]) +
                                                  static_cast<unsigned char>(tiff[p + 1]) +
                                                  static_cast<unsigned char>(tiff[p + 2])) /
                                                 3));
  return g;
}

}  // namespace av::test
