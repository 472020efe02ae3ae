#pragma once
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "console/backend.h"

namespace av {

// Runs the program with no terminal: keys come from a parsed key file and
// nothing is drawn. With a screen log, every key read first appends a
// snapshot of the screen: '--- screen N ---' (N counts the reads from 1),
// then its rows as UTF-8 with trailing blanks removed.
class ScriptedBackend : public Backend {
 public:
  // `log_path` empty for no screen log. nullptr, with the reason in `error`,
  // when the log cannot be created.
  static std::unique_ptr<ScriptedBackend> create(std::vector<int> keys, int rows,
                                                 const std::string& log_path, std::string& error);
  ScriptedBackend(std::vector<int> keys, int rows);
  ~ScriptedBackend() override;
  ScriptedBackend(const ScriptedBackend&) = delete;
  ScriptedBackend& operator=(const ScriptedBackend&) = delete;

  int rows() const override { return rows_; }
  bool has_colour() const override { return true; }
  void present(const TextScreen&) override {}
  int read_key(const TextScreen& screen) override;
  // A script is not type-ahead: the program never sees a key waiting.
  bool key_waiting() override { return false; }
  void bell() override {}
  void restore() override;
  std::string failure() const override { return log_error_; }

 private:
  void write_snapshot(const TextScreen& screen);

  std::vector<int> keys_;
  std::size_t next_ = 0;
  int rows_;
  int reads_ = 0;
  std::FILE* log_ = nullptr;
  std::string log_path_;
  std::string log_error_;  // the first failed write of the log
};

}  // namespace av
