#include "base/text_io.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>

namespace av {

LineReader::LineReader(std::string name, std::string contents)
    : name_(std::move(name)), data_(std::move(contents)) {
  // Text files written on DOS may end with a Ctrl-Z; nothing after it is text.
  if (auto eof = data_.find('\x1a'); eof != std::string::npos) data_.resize(eof);
}

FileRead read_regular_file(const std::string& path, std::string& contents, std::size_t limit) {
  contents.clear();
  const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return errno == ENOENT ? FileRead::Missing : FileRead::Unreadable;
  FileRead result = FileRead::Ok;
  struct stat st {};
  if (fstat(fd, &st) != 0) {
    result = FileRead::Unreadable;
  } else if (!S_ISREG(st.st_mode)) {
    result = FileRead::NotRegular;
  } else if (static_cast<std::uintmax_t>(st.st_size) > limit) {
    result = FileRead::TooLarge;
  } else {
    contents.resize(static_cast<std::size_t>(st.st_size));
    std::size_t got = 0;
    // Read to the end, not to the size seen: the file may be growing.
    for (;;) {
      if (got == contents.size()) {
        if (contents.size() > limit) {
          result = FileRead::TooLarge;
          break;
        }
        contents.resize(std::min(limit + 1, std::max<std::size_t>(4096, contents.size() * 2)));
      }
      const ssize_t n = ::read(fd, contents.data() + got, contents.size() - got);
      if (n < 0 && errno == EINTR) continue;
      if (n < 0) {
        result = FileRead::Unreadable;
        break;
      }
      if (n == 0) break;
      got += static_cast<std::size_t>(n);
    }
    contents.resize(got);
  }
  ::close(fd);
  if (result != FileRead::Ok) contents.clear();
  return result;
}

std::unique_ptr<LineReader> LineReader::open(const std::string& path) {
  std::string contents;
  if (read_regular_file(path, contents) != FileRead::Ok) return nullptr;
  return std::make_unique<LineReader>(path, std::move(contents));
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
