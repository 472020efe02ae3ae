#pragma once
// A text of at most N characters kept inside its owner (a help line, a
// column's prompt): a design makes a few dozen of them, and none needs the
// heap. A longer text is cut at N characters, as the file format and the
// screen line cut it.
#include <cstddef>
#include <cstring>
#include <ostream>
#include <string>
#include <string_view>

namespace av {

template <std::size_t N>
class InlineText {
 public:
  InlineText() = default;
  InlineText(std::string_view text) { assign(text); }  // NOLINT: a text is a text
  InlineText(const char* text) : InlineText(std::string_view(text)) {}
  InlineText(const std::string& text) : InlineText(std::string_view(text)) {}
  InlineText& operator=(std::string_view text) {
    assign(text);
    return *this;
  }
  InlineText& operator=(const char* text) { return *this = std::string_view(text); }
  InlineText& operator=(const std::string& text) { return *this = std::string_view(text); }

  operator std::string_view() const { return {data_, size_}; }  // NOLINT
  std::string str() const { return {data_, size_}; }
  std::string_view view() const { return {data_, size_}; }
  const char* data() const { return data_; }
  std::size_t size() const { return size_; }
  bool empty() const { return size_ == 0; }

  friend bool operator==(const InlineText& a, const InlineText& b) { return a.view() == b.view(); }
  friend bool operator==(const InlineText& a, std::string_view b) { return a.view() == b; }
  friend bool operator==(const InlineText& a, const std::string& b) { return a.view() == b; }
  friend bool operator==(const InlineText& a, const char* b) { return a.view() == b; }
  friend std::ostream& operator<<(std::ostream& out, const InlineText& t) {
    return out << t.view();
  }

 private:
  void assign(std::string_view text) {
    size_ = text.size() < N ? text.size() : N;
    if (size_) std::memcpy(data_, text.data(), size_);
  }
  char data_[N];
  std::size_t size_ = 0;
};

}  // namespace av
