#pragma once
#include <cstdio>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace av {

// The longest design name: the save prompt and the name fit the message
// line, and the folder NAME.SAV.new-XXXXXX that its new file is made in fits
// every filesystem's file names.
constexpr std::size_t kMaxDesignName = 40;

// The design files in a directory: regular files whose name ends in ".SAV"
// in any letter case, sorted by name without regard to case.
std::vector<std::filesystem::path> saved_design_files(const std::filesystem::path& dir);

// The existing file NAME + ext in `dir`, matching the name and the extension
// in any letter case (the exact spelling first); none when there is none.
std::optional<std::filesystem::path> find_named_file(const std::filesystem::path& dir,
                                                     std::string_view name, std::string_view ext);

// The new text of a file, put in place whole. Where the target is a regular
// file or nothing yet, the text goes into a new file and is moved over the
// target only after it was written and flushed to the disk, so that the old
// file stays whole until the new one is complete. The new file is made
// fresh, under the target's own name, in a folder made for it beside the
// target (TARGET.new-XXXXXX, a name no other writer has): nothing that stands
// beside the target is ever written through, and of two writers of one
// target at once each moves its own complete file into place. A symbolic
// link is written through: the file it points to is replaced and the link
// stays. A device or a FIFO in the target's place (itself or behind a link)
// is never replaced: it is written into, opened without waiting, so that a
// FIFO nobody reads fails at once (ENXIO). A folder there is refused
// (EISDIR), and so is a folder named TARGET.new beside it, as a folder where
// the new file would go always has been.
//
// On failure the target is untouched (a device keeps what it took), the new
// file and its folder are removed, and `error` holds the system's error
// number.
class FileReplacement {
 public:
  FileReplacement() = default;
  // A replacement not committed is discarded.
  ~FileReplacement() { discard(); }
  FileReplacement(const FileReplacement&) = delete;
  FileReplacement& operator=(const FileReplacement&) = delete;

  // Opens the file the new text of `target` goes into.
  bool begin(const std::filesystem::path& target, int& error);
  // Writes `bytes` whole to the file (not with stream()).
  bool write(std::string_view bytes, int& error);
  // The file as a stream, for text written piece by piece; it stays the
  // replacement's, which flushes and closes it.
  std::FILE* stream();
  // The text is complete: flushed to the disk, the file closed and moved
  // into place. A stream whose error flag is set fails with EIO.
  bool commit(int& error);
  // Gives up: the new file and its folder are removed.
  void discard();

  // The new file and the folder made for it while the text is written;
  // empty when the target is written into directly or nothing is open.
  const std::string& new_file() const { return file_; }
  const std::string& new_folder() const { return folder_; }

 private:
  bool begin_in_place(const std::filesystem::path& target, int& error, bool& regular);
  void close_file();

  std::filesystem::path target_;
  std::string folder_, file_;
  int fd_ = -1;
  std::FILE* stream_ = nullptr;
};

// Replaces `target` with `contents` through a FileReplacement.
bool replace_file(const std::filesystem::path& target, const std::string& contents, int& error);

}  // namespace av
