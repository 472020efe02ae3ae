#include "base/text_io.h"

#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>

namespace av {

LineReader::LineReader(std::string name, std::string contents)
    : name_(std::move(name)), data_(std::move(contents)) {
  // Text files written on DOS may end with a Ctrl-Z; nothing after it is text.
  if (auto eof = data_.find('\x1a'); eof != std::string::npos) data_.resize(eof);
}

std::unique_ptr<LineReader> LineReader::open(const std::string& path) {
  std::error_code ec;
  if (std::filesystem::is_directory(path, ec)) return nullptr;
  std::ifstream in(path, std::ios::binary);
  if (!in) return nullptr;
  std::ostringstream contents;
  contents << in.rdbuf();
  if (in.bad()) return nullptr;
  return std::make_unique<LineReader>(path, std::move(contents).str());
}

namespace {
// The line starting at `pos` (without its CR LF or LF) and where the next one starts.
std::size_t line_at(const std::string& data, std::size_t pos, std::string& line) {
  std::size_t end = data.find('\n', pos);
  std::size_t next = end == std::string::npos ? data.size() : end + 1;
  if (end == std::string::npos) end = data.size();
  std::size_t stop = end;
  if (stop > pos && data[stop - 1] == '\r') --stop;
  line.assign(data, pos, stop - pos);
  return next;
}
}  // namespace

bool LineReader::next(std::string& line) {
  if (at_end()) return false;
  pos_ = line_at(data_, pos_, line);
  ++line_no_;
  return true;
}

bool LineReader::peek(std::string& line) const {
  if (at_end()) return false;
  line_at(data_, pos_, line);
  return true;
}

void LineReader::fail(std::string message, bool fatal) {
  if (failed_) return;
  failed_ = true;
  fatal_ = fatal;
  error_ = std::move(message);
}

bool LineReader::expect(std::string& line) {
  if (failed_) return false;
  if (next(line)) return true;
  fail(name_ + " ended early.");
  return false;
}

bool TextSink::line(std::string_view text) {
  bool ok = write(text);
  ok = write("\r\n") && ok;
  return ok;
}

}  // namespace av
