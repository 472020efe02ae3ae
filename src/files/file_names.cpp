#include "files/file_names.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <ctime>

namespace av {

namespace {

bool iequals(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i)
    if (std::toupper(static_cast<unsigned char>(a[i])) !=
        std::toupper(static_cast<unsigned char>(b[i])))
      return false;
  return true;
}

std::string upper(std::string s) {
  for (auto& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return s;
}

// A FIFO whose reader has gone away fails the write with EPIPE instead of
// ending the program: SIGPIPE is held for this thread while it writes, and
// one that the writes raised is taken back before it is let through again.
class HoldBrokenPipe {
 public:
  HoldBrokenPipe() {
    sigemptyset(&pipe_);
    sigaddset(&pipe_, SIGPIPE);
    sigset_t pending;
    was_pending_ = sigpending(&pending) == 0 && sigismember(&pending, SIGPIPE) == 1;
    active_ = pthread_sigmask(SIG_BLOCK, &pipe_, &previous_) == 0;
  }
  ~HoldBrokenPipe() {
    if (!active_) return;
    sigset_t pending;
    if (!was_pending_ && sigpending(&pending) == 0 && sigismember(&pending, SIGPIPE) == 1) {
      const timespec now{};
      while (sigtimedwait(&pipe_, nullptr, &now) < 0 && errno == EINTR) {
      }
    }
    pthread_sigmask(SIG_SETMASK, &previous_, nullptr);
  }
  HoldBrokenPipe(const HoldBrokenPipe&) = delete;
  HoldBrokenPipe& operator=(const HoldBrokenPipe&) = delete;

 private:
  sigset_t pipe_{}, previous_{};
  bool was_pending_ = false, active_ = false;
};

// fsync where a file can be synced: a device or a FIFO, and a filesystem
// that keeps nothing to sync, answer EINVAL or EROFS, which is no failure.
bool synced(int fd, int& error) {
  if (::fsync(fd) == 0 || errno == EINVAL || errno == EROFS) return true;
  error = errno;
  return false;
}

}  // namespace

std::vector<std::filesystem::path> saved_design_files(const std::filesystem::path& dir) {
  std::vector<std::filesystem::path> found;
  std::error_code ec;
  for (auto it = std::filesystem::directory_iterator(dir, ec);
       !ec && it != std::filesystem::directory_iterator(); it.increment(ec)) {
    std::error_code fec;
    if (!it->is_regular_file(fec)) continue;
    std::string name = it->path().filename().string();
    if (name.size() > 4 && iequals(std::string_view(name).substr(name.size() - 4), ".SAV"))
      found.push_back(it->path());
  }
  std::sort(found.begin(), found.end(), [](const auto& a, const auto& b) {
    auto ua = upper(a.filename().string()), ub = upper(b.filename().string());
    return ua != ub ? ua < ub : a.filename().string() < b.filename().string();
  });
  return found;
}

std::optional<std::filesystem::path> find_named_file(const std::filesystem::path& dir,
                                                     std::string_view name, std::string_view ext) {
  std::error_code ec;
  std::optional<std::filesystem::path> other_case;
  for (auto it = std::filesystem::directory_iterator(dir, ec);
       !ec && it != std::filesystem::directory_iterator(); it.increment(ec)) {
    std::error_code fec;
    if (!it->is_regular_file(fec)) continue;
    std::string file = it->path().filename().string();
    if (file.size() != name.size() + ext.size()) continue;
    // Names, like their endings, are the same in any letter case: OLD.SAV
    // is the file "old" means. The exact spelling wins where both exist.
    const std::string_view stem = std::string_view(file).substr(0, name.size());
    const std::string_view e = std::string_view(file).substr(name.size());
    if (stem == name && e == ext) return it->path();
    if (iequals(stem, name) && iequals(e, ext)) other_case = it->path();
  }
  return other_case;
}

bool FileReplacement::begin(const std::filesystem::path& link_or_file, int& error) {
  discard();
  // A device or a FIFO (also behind a link) is written into; renaming over
  // it would put a plain file in its place.
  struct stat st {};
  if (::stat(link_or_file.c_str(), &st) == 0 && !S_ISREG(st.st_mode)) {
    if (S_ISDIR(st.st_mode)) {
      error = EISDIR;
      return false;
    }
    bool regular = false;
    if (begin_in_place(link_or_file, error, regular)) return true;
    if (!regular) return false;
    // A file took its place meanwhile: that is replaced like any other.
  }
  // Saving through a symbolic link writes the file it points to and keeps
  // the link: the new text is made beside that file and moved over it.
  std::filesystem::path target = link_or_file;
  std::error_code ec;
  if (std::filesystem::is_symlink(link_or_file, ec)) {
    const std::filesystem::path resolved = std::filesystem::weakly_canonical(link_or_file, ec);
    if (!ec) target = resolved;
  }
  // A folder in the way of TARGET.new refuses the replacement, as a folder
  // where the new file would go always has; anything else there is left
  // alone.
  const std::string beside = target.string() + ".new";
  if (::lstat(beside.c_str(), &st) == 0 && S_ISDIR(st.st_mode)) {
    error = EISDIR;
    return false;
  }
  // The folder of the new file, which nobody else writes to: named after the
  // target where the name leaves room for it.
  std::string folder = beside + "-XXXXXX";
  bool made = ::mkdtemp(folder.data()) != nullptr;
  if (!made && errno == ENAMETOOLONG) {
    folder = (target.parent_path() / ".new-XXXXXX").string();
    made = ::mkdtemp(folder.data()) != nullptr;
  }
  if (!made) {
    error = errno;
    return false;
  }
  const std::string file = folder + "/" + target.filename().string();
  fd_ = ::open(file.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
  if (fd_ < 0) {
    error = errno;
    ::rmdir(folder.c_str());
    return false;
  }
  target_ = target;
  folder_ = folder;
  file_ = file;
  return true;
}

bool FileReplacement::begin_in_place(const std::filesystem::path& target, int& error,
                                     bool& regular) {
  // O_NONBLOCK: a FIFO nobody reads gives ENXIO instead of waiting for a
  // reader for ever, and a device's open does not wait for it to come up.
  // The writes then wait as writes to it always do.
  const int fd = ::open(target.c_str(), O_WRONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) {
    error = errno;
    return false;
  }
  struct stat st {};
  if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode)) {
    regular = true;
    ::close(fd);
    return false;
  }
  const int flags = ::fcntl(fd, F_GETFL);
  if (flags < 0 || ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) != 0) {
    error = errno;
    ::close(fd);
    return false;
  }
  fd_ = fd;
  target_ = target;
  return true;
}

bool FileReplacement::write(std::string_view bytes, int& error) {
  if (fd_ < 0) {
    error = EBADF;
    return false;
  }
  std::optional<HoldBrokenPipe> held;
  if (file_.empty()) held.emplace();
  std::size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t n = ::write(fd_, bytes.data() + done, bytes.size() - done);
    if (n < 0) {
      if (errno == EINTR) continue;
      error = errno;
      return false;
    }
    done += static_cast<std::size_t>(n);
  }
  return true;
}

std::FILE* FileReplacement::stream() {
  if (stream_ == nullptr && fd_ >= 0) {
    stream_ = ::fdopen(fd_, "wb");
    if (stream_ != nullptr) fd_ = -1;
  }
  return stream_;
}

bool FileReplacement::commit(int& error) {
  bool ok = true;
  if (stream_ != nullptr) {
    if (std::fflush(stream_) != 0) {
      error = errno;
      ok = false;
    } else if (std::ferror(stream_)) {
      error = EIO;
      ok = false;
    }
  }
  const int fd = stream_ != nullptr ? ::fileno(stream_) : fd_;
  if (fd < 0) {
    error = EBADF;
    return false;
  }
  if (ok) ok = synced(fd, error);
  const bool closed = stream_ != nullptr ? std::fclose(stream_) == 0 : ::close(fd) == 0;
  if (ok && !closed) {
    error = errno;
    ok = false;
  }
  stream_ = nullptr;
  fd_ = -1;
  if (ok && !file_.empty() && std::rename(file_.c_str(), target_.c_str()) != 0) {
    error = errno;
    ok = false;
  }
  if (!ok) {
    discard();
    return false;
  }
  if (!folder_.empty()) ::rmdir(folder_.c_str());
  folder_.clear();
  file_.clear();
  return true;
}

void FileReplacement::close_file() {
  if (stream_ != nullptr) std::fclose(stream_);
  if (fd_ >= 0) ::close(fd_);
  stream_ = nullptr;
  fd_ = -1;
}

void FileReplacement::discard() {
  const int saved = errno;
  close_file();
  if (!file_.empty()) ::unlink(file_.c_str());
  if (!folder_.empty()) ::rmdir(folder_.c_str());
  file_.clear();
  folder_.clear();
  errno = saved;
}

bool replace_file(const std::filesystem::path& target, const std::string& contents, int& error) {
  FileReplacement replacement;
  return replacement.begin(target, error) && replacement.write(contents, error) &&
         replacement.commit(error);
}

}  // namespace av
