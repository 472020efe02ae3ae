#include "base/output_path.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace av {

OutputPath::~OutputPath() {
  if (fifo_ >= 0) ::close(fifo_);
}

bool OutputPath::ready(const std::string& path, std::string& error) {
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0 || !S_ISFIFO(st.st_mode)) return true;
  fifo_ = ::open(path.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
  if (fifo_ >= 0) return true;
  error = errno == ENXIO ? "it is a FIFO that nothing reads" : std::strerror(errno);
  return false;
}

}  // namespace av
