#pragma once
#include <cstdio>
#include <memory>
#include <string>
#include <string_view>

// Line-oriented text files with CR LF line ends (design files, part lists,
// catalogues) and the byte sinks that part lists and printer streams write to.
namespace av {

// The most a text file of ours (a design file, a part list, a document) may
// hold; anything bigger is not one of them.
constexpr std::size_t kMaxTextFileBytes = 16u << 20;

enum class FileRead { Ok, Missing, NotRegular, TooLarge, Unreadable };

// Reads the whole of the regular file `path` into `contents`. It is opened
// without waiting, so a FIFO or a device in its place is refused at once
// (NotRegular) instead of blocking the program, and a file over `limit`
// bytes is refused (TooLarge) instead of filling the memory.
FileRead read_regular_file(const std::string& path, std::string& contents,
                           std::size_t limit = kMaxTextFileBytes);

// Reads lines from a whole-file buffer. A line is returned without its CR LF
// (a lone LF also ends a line). Once a loader finds the file is not what it
// should be it calls fail(); everything that reads checks failed().
class LineReader {
 public:
  LineReader(std::string name, std::string contents);
  // Reads the whole file; nullptr when it cannot be opened or read_regular_file
  // refuses it.
  static std::unique_ptr<LineReader> open(const std::string& path);

  // Next line into `line`; false at the end of the file.
  bool next(std::string& line);
  // Next line without consuming it; false at the end of the file.
  bool peek(std::string& line) const;
  bool at_end() const { return pos_ >= data_.size(); }
  // True when the text is empty or its last line has its line end.
  bool ends_with_line_end() const { return data_.empty() || data_.back() == '\n'; }
  int line_number() const { return line_no_; }  // of the line last read
  const std::string& name() const { return name_; }
  // The whole text, read or not.
  const std::string& contents() const { return data_; }

  // Marks the file malformed. `fatal` marks the cases that end the program
  // ("Illegal appfunction name passed to name_to_af:", "Illegal parameter in
  // file: "). The first failure is kept.
  void fail(std::string message, bool fatal = false);
  bool failed() const { return failed_; }
  bool fatal() const { return fatal_; }
  const std::string& error() const { return error_; }

  // Convenience for loaders: the next line, or fail("... ended early").
  bool expect(std::string& line);

 private:
  std::string name_, data_;
  std::size_t pos_ = 0;
  int line_no_ = 0;
  bool failed_ = false, fatal_ = false;
  std::string error_;
};

// A sink of bytes: the printer channel, a part-list file, a test buffer.
class TextSink {
 public:
  virtual ~TextSink() = default;
  virtual bool write(std::string_view bytes) = 0;
  virtual bool flush() { return true; }
  // `text`, then CR LF.
  bool line(std::string_view text = {});
};

// Collects everything in memory (tests, design files before they are moved
// into place).
class StringSink : public TextSink {
 public:
  bool write(std::string_view bytes) override {
    data += bytes;
    return true;
  }
  std::string data;
};

// Writes the lines of a design file (CR LF each) into memory; the files layer
// puts the finished text on disk.
class LineWriter {
 public:
  void line(std::string_view text) {
    data_ += text;
    data_ += "\r\n";
  }
  const std::string& data() const { return data_; }

 private:
  std::string data_;
};

}  // namespace av
