#include "display/raw_tty.h"

#include <langinfo.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>

namespace av {

RawTty::RawTty() {
  termios t{};
  if (::tcgetattr(STDIN_FILENO, &t) != 0) return;
  saved_ = std::make_unique<termios>(t);
  t.c_lflag &= ~static_cast<tcflag_t>(ICANON | ECHO);
  t.c_cc[VMIN] = 0;
  t.c_cc[VTIME] = 0;
  ::tcsetattr(STDIN_FILENO, TCSANOW, &t);
}

RawTty::~RawTty() {
  if (saved_) ::tcsetattr(STDIN_FILENO, TCSANOW, saved_.get());
}

bool RawTty::write(std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t n = ::write(STDOUT_FILENO, bytes.data(), bytes.size());
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    bytes.remove_prefix(static_cast<std::size_t>(n));
  }
  return true;
}

bool RawTty::wait_for_input(int timeout_ms) {
  pollfd fd{STDIN_FILENO, POLLIN, 0};
  return ::poll(&fd, 1, timeout_ms) > 0;
}

int RawTty::read_byte(int timeout_ms) {
  if (!wait_for_input(timeout_ms)) return -1;
  unsigned char c;
  return ::read(STDIN_FILENO, &c, 1) == 1 ? c : -1;
}

std::string RawTty::read_reply(const std::function<bool(std::string_view)>& complete,
                               int timeout_ms) {
  using Clock = std::chrono::steady_clock;
  const auto deadline = Clock::now() + std::chrono::milliseconds(timeout_ms);
  std::string reply;
  while (reply.size() < 4096 && !complete(reply)) {
    const auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
    if (left <= 0) break;
    const int c = read_byte(static_cast<int>(left));
    if (c < 0) break;
    reply.push_back(static_cast<char>(c));
  }
  return reply;
}

void RawTty::drain() {
  while (read_byte(20) >= 0) {
  }
}

bool RawTty::size(int& columns, int& rows, int& width_px, int& height_px) const {
  winsize ws{};
  if (::ioctl(STDOUT_FILENO, TIOCGWINSZ, &ws) != 0 || ws.ws_col == 0 || ws.ws_row == 0)
    return false;
  columns = ws.ws_col;
  rows = ws.ws_row;
  width_px = ws.ws_xpixel;
  height_px = ws.ws_ypixel;
  return true;
}

bool locale_is_utf8() {
  const char* codeset = nl_langinfo(CODESET);
  return codeset && (std::strcmp(codeset, "UTF-8") == 0 || std::strcmp(codeset, "utf8") == 0);
}

}  // namespace av
