#include "console/printer.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <string>

namespace av {

namespace {

// While bytes go into a print command's pipe, a command that has gone away
// must turn into a failed write, not end the program: SIGPIPE is ignored for
// the duration of each write, flush and close of the pipe, and the previous
// disposition is put back afterwards (so the commands we start inherit the
// normal one).
class IgnoreBrokenPipe {
 public:
  IgnoreBrokenPipe() {
    struct sigaction ignore {};
    ignore.sa_handler = SIG_IGN;
    sigemptyset(&ignore.sa_mask);
    active_ = sigaction(SIGPIPE, &ignore, &previous_) == 0;
  }
  ~IgnoreBrokenPipe() {
    if (active_) sigaction(SIGPIPE, &previous_, nullptr);
  }
  IgnoreBrokenPipe(const IgnoreBrokenPipe&) = delete;
  IgnoreBrokenPipe& operator=(const IgnoreBrokenPipe&) = delete;

 private:
  struct sigaction previous_ {};
  bool active_ = false;
};

// True when an executable file `name` lies in one of the PATH directories.
bool on_path(const std::string& name) {
  const char* path = std::getenv("PATH");
  if (path == nullptr) return false;
  std::string dirs = path;
  std::size_t start = 0;
  for (;;) {
    std::size_t end = dirs.find(':', start);
    std::string dir =
        dirs.substr(start, end == std::string::npos ? std::string::npos : end - start);
    if (dir.empty()) dir = ".";
    std::string candidate = dir + "/" + name;
    struct stat st {};
    if (stat(candidate.c_str(), &st) == 0 && S_ISREG(st.st_mode) &&
        access(candidate.c_str(), X_OK) == 0)
      return true;
    if (end == std::string::npos) return false;
    start = end + 1;
  }
}

}  // namespace

PrinterChannel::PrinterChannel(std::string target, int write_timeout_ms)
    : target_(std::move(target)), write_timeout_ms_(write_timeout_ms) {}

PrinterChannel::~PrinterChannel() {
  if (in_job()) end_job();
}

bool PrinterChannel::begin_job() {
  if (in_job()) end_job();
  failed_ = false;
  std::string target = target_;
  if (target.empty()) {
    // The system's print spooler, passing the bytes through unchanged.
    if (!on_path("lp")) return false;
    target = "|lp -o raw";
  }
  if (target[0] == '|') {
    std::string command = target.substr(1);
    std::fflush(nullptr);  // nothing of ours may be written twice by the child
    file_ = popen(command.c_str(), "w");
    is_pipe_ = true;
    return file_ != nullptr;
  }
  // O_NONBLOCK: a FIFO nobody reads gives ENXIO instead of waiting for a
  // reader for ever, and a device's open does not wait for it to come up.
  is_pipe_ = false;
  pending_.clear();
  fd_ = ::open(target.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_NONBLOCK | O_CLOEXEC, 0644);
  if (fd_ < 0) return false;
  struct stat st {};
  if (fstat(fd_, &st) != 0 || S_ISDIR(st.st_mode)) {
    ::close(fd_);
    fd_ = -1;
    return false;
  }
  return true;
}

// Writes what is pending to the file or device; where it takes no bytes
// (a full pipe, a printer off line), waits up to the write timeout each time.
bool PrinterChannel::drain() {
  IgnoreBrokenPipe guard;  // a FIFO whose reader went away
  std::size_t done = 0;
  while (done < pending_.size()) {
    const ssize_t n = ::write(fd_, pending_.data() + done, pending_.size() - done);
    if (n > 0) {
      done += static_cast<std::size_t>(n);
      continue;
    }
    if (n < 0 && errno == EINTR) continue;
    if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
      pollfd p{fd_, POLLOUT, 0};
      int ready;
      do {
        ready = ::poll(&p, 1, write_timeout_ms_);
      } while (ready < 0 && errno == EINTR);
      if (ready > 0 && !(p.revents & (POLLERR | POLLHUP | POLLNVAL))) continue;
    }
    pending_.clear();
    return false;
  }
  pending_.clear();
  return true;
}

bool PrinterChannel::write(std::string_view bytes) {
  if (fd_ >= 0) {
    if (failed_) return false;
    pending_.append(bytes);
    if (pending_.size() >= 65536 && !drain()) failed_ = true;
    return !failed_;
  }
  if (file_ == nullptr) return false;
  if (bytes.empty()) return !failed_;
  IgnoreBrokenPipe guard;
  if (std::fwrite(bytes.data(), 1, bytes.size(), file_) != bytes.size()) failed_ = true;
  return !failed_;
}

bool PrinterChannel::flush() {
  if (fd_ >= 0) {
    if (!failed_ && !drain()) failed_ = true;
    return !failed_;
  }
  if (file_ == nullptr) return false;
  IgnoreBrokenPipe guard;
  if (std::fflush(file_) != 0) failed_ = true;
  return !failed_;
}

bool PrinterChannel::end_job() {
  if (fd_ >= 0) {
    const bool written = !failed_ && drain();
    const bool closed = ::close(fd_) == 0;
    fd_ = -1;
    pending_.clear();
    return written && closed;
  }
  if (file_ == nullptr) return false;
  bool ok;
  {
    IgnoreBrokenPipe guard;
    if (std::fflush(file_) != 0) failed_ = true;
    if (is_pipe_) {
      int status = pclose(file_);
      ok = status != -1 && WIFEXITED(status) && WEXITSTATUS(status) == 0;
    } else {
      ok = std::fclose(file_) == 0;
    }
  }
  file_ = nullptr;
  is_pipe_ = false;
  return ok && !failed_;
}

}  // namespace av
