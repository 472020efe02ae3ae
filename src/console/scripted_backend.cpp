#include "console/scripted_backend.h"

#include <cerrno>
#include <cstring>

#include "console/keys.h"

namespace av {

ScriptedBackend::ScriptedBackend(std::vector<int> keys, int rows)
    : keys_(std::move(keys)), rows_(rows) {}

std::unique_ptr<ScriptedBackend> ScriptedBackend::create(std::vector<int> keys, int rows,
                                                         const std::string& log_path,
                                                         std::string& error) {
  auto backend = std::make_unique<ScriptedBackend>(std::move(keys), rows);
  if (!log_path.empty()) {
    // The log describes this run alone, so an old log of that name is
    // replaced rather than continued.
    backend->log_ = std::fopen(log_path.c_str(), "w");
    backend->log_path_ = log_path;
    if (!backend->log_) {
      error = "cannot write the screen log " + log_path + ": " + std::strerror(errno);
      return nullptr;
    }
  }
  return backend;
}

ScriptedBackend::~ScriptedBackend() {
  if (log_) std::fclose(log_);
}

void ScriptedBackend::write_snapshot(const TextScreen& screen) {
  std::string text = "--- screen " + std::to_string(reads_) + " ---\n";
  for (int r = 1; r <= screen.rows(); ++r) {
    text += screen.row_utf8(r);
    text += '\n';
  }
  // Flushed at once: the program may end at any key (ESC, keys run out) by
  // a route that does not come back here. A log that cannot be written (a
  // full disk) is not written further and fails the run.
  if (std::fwrite(text.data(), 1, text.size(), log_) != text.size() || std::fflush(log_) != 0) {
    log_error_ = "cannot write the screen log " + log_path_ + ": " + std::strerror(errno);
    std::fclose(log_);
    log_ = nullptr;
  }
}

int ScriptedBackend::read_key(const TextScreen& screen) {
  ++reads_;
  if (log_) write_snapshot(screen);
  if (next_ >= keys_.size()) {
    std::fputs("ampervale: the key script has no more keys\n", stderr);
    return key::NoInput;
  }
  return keys_[next_++];
}

// Nothing of a terminal to give back; the log stays open, since the program
// may go on reading keys after leaving a picture.
void ScriptedBackend::restore() {
  if (log_) std::fflush(log_);
}

}  // namespace av
