#pragma once
// What the fuzz targets share: reading a fuzz input as a stream of choices,
// keys of the console made of bytes, a back end that plays them with no
// terminal, and the shipped catalogues read once for the whole run.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "base/data_path.h"
#include "catalogue/catalogue.h"
#include "console/backend.h"
#include "console/keys.h"

namespace av::fuzz {

// Reports a broken property on standard error and stops the run, so that
// libFuzzer keeps the input that showed it.
[[noreturn]] inline void fail(const std::string& what) {
  std::fprintf(stderr, "fuzz property broken: %s\n", what.c_str());
  std::fflush(stderr);
  __builtin_trap();
}

// The fuzz input taken from the front: bytes, small numbers, texts; zeros
// once it has run out.
class Input {
 public:
  Input(const std::uint8_t* data, std::size_t size) : p_(data), end_(data + size) {}

  bool empty() const { return p_ == end_; }
  std::size_t left() const { return static_cast<std::size_t>(end_ - p_); }
  std::uint8_t byte() { return p_ < end_ ? *p_++ : 0; }
  // A number in [0, n).
  unsigned below(unsigned n) { return n == 0 ? 0 : byte() % n; }
  std::uint16_t u16() {
    const unsigned lo = byte();
    return static_cast<std::uint16_t>(lo | (unsigned{byte()} << 8));
  }
  // The next `n` bytes (fewer when the input ends).
  std::string_view take(std::size_t n) {
    if (n > left()) n = left();
    std::string_view s(reinterpret_cast<const char*>(p_), n);
    p_ += n;
    return s;
  }
  std::string_view rest() { return take(left()); }

 private:
  const std::uint8_t* p_;
  const std::uint8_t* end_;
};

// The key a byte stands for: below 0x80 the character itself (0 starts the
// two-code form of an extended key, as the back ends deliver it), above it
// the keys the screens answer to, the digits and the answer letters.
inline int key_of_byte(std::uint8_t b) {
  if (b < 0x80) return b;
  static constexpr int kKeys[] = {key::Enter,
                                  key::Up,
                                  key::Down,
                                  key::Left,
                                  key::Right,
                                  key::PgUp,
                                  key::PgDn,
                                  key::Home,
                                  key::End,
                                  key::F1,
                                  key::Esc,
                                  key::Space,
                                  key::Backspace,
                                  key::Tab,
                                  'N',
                                  'Y',
                                  '0',
                                  '1',
                                  '2',
                                  '3',
                                  '4',
                                  '5',
                                  '6',
                                  '7',
                                  '8',
                                  '9',
                                  '.',
                                  '-',
                                  'k',
                                  'm',
                                  'u',
                                  'M'};
  return kKeys[b % (sizeof kKeys / sizeof kKeys[0])];
}

inline std::vector<int> keys_of_bytes(std::string_view bytes) {
  std::vector<int> keys;
  keys.reserve(bytes.size());
  for (unsigned char c : bytes) keys.push_back(key_of_byte(c));
  return keys;
}

// Plays a list of keys and draws nothing; when they run out no key can come
// any more (the console then ends the program with exit code 3).
class KeyBackend : public Backend {
 public:
  KeyBackend(std::vector<int> keys, int rows) : keys_(std::move(keys)), rows_(rows) {}
  int rows() const override { return rows_; }
  bool has_colour() const override { return true; }
  void present(const TextScreen&) override {}
  int read_key(const TextScreen&) override {
    return next_ < keys_.size() ? keys_[next_++] : key::NoInput;
  }
  bool key_waiting() override { return false; }
  void bell() override {}
  void restore() override {}

 private:
  std::vector<int> keys_;
  std::size_t next_ = 0;
  int rows_;
};

// The shipped catalogues, read once for the whole run.
inline CatalogueFiles& shipped_catalogues() {
  static CatalogueFiles files(DataPath({std::string(AV_SOURCE_DIR) + "/data"}));
  return files;
}

}  // namespace av::fuzz
