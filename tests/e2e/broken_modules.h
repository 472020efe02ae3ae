#pragma once
// What a user may leave where the program looks for a module or for
// ngspice's library: a copy cut short, a text file, a FIFO, a folder, the
// zero device. Each with the reason the program gives for it; and a runner
// of the built program that cannot hang a test.
#include <sys/stat.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "e2e/run_program.h"

namespace av::test {

struct BrokenModule {
  const char* kind;
  const char* reason;  // what the program says of it
};

inline const BrokenModule kBrokenModules[] = {
    {"cut short", "cut short"},  // the first 4096 bytes of a real one
    {"text file", "not a shared library"},
    {"FIFO", "not a regular file"},
    {"folder", "not a regular file"},
    {"zero device", "not a regular file"},  // a link to /dev/zero
};

// `broken` laid at `at`, made from the intact shared library `real`.
inline void lay_broken_module(const BrokenModule& broken, const std::filesystem::path& real,
                              const std::filesystem::path& at) {
  const std::string kind = broken.kind;
  if (kind == "cut short") {
    spit(at, slurp(real).substr(0, 4096));
  } else if (kind == "text file") {
    spit(at, "not a shared library\n");
  } else if (kind == "FIFO") {
    ::mkfifo(at.c_str(), 0600);
  } else if (kind == "folder") {
    std::filesystem::create_directory(at);
  } else {
    std::filesystem::create_symlink("/dev/zero", at);
  }
}

// A copy of the built program in `dir`/bin, with no installed library
// directory beside it: it finds only the modules laid next to it.
inline std::filesystem::path program_copy(const std::filesystem::path& dir) {
  std::filesystem::create_directories(dir / "bin");
  const std::filesystem::path program = dir / "bin" / "ampervale";
  std::filesystem::copy_file(AV_BINARY, program);
  return program;
}

// `command` (a shell command line: the program with its arguments, after
// `env` and its variables where it needs any) run in
// `dir` for at most a minute, with `keys` as its key script when not empty;
// a program that hangs is killed (exit code 124), one that crashes gives
// 128 and its signal.
inline RunResult run_bounded(const std::filesystem::path& dir, const std::string& command,
                             const std::string& keys = "") {
  std::string args;
  if (!keys.empty()) {
    spit(dir / ".keys.txt", keys);
    std::filesystem::remove(dir / ".screen.log");
    args = " --keys .keys.txt --screen-log .screen.log";
  }
  const std::string cmd = "cd '" + dir.string() + "' && timeout -s KILL 60 " + command + args +
                          " >.stdout 2>.stderr </dev/null";
  const int status = std::system(cmd.c_str());
  RunResult r;
  r.exit_code = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  if (r.exit_code == 128 + 9) r.exit_code = 124;  // killed by timeout
  r.out = slurp(dir / ".stdout");
  r.err = slurp(dir / ".stderr");
  r.screens = split_screen_log(slurp(dir / ".screen.log"));
  return r;
}

// `text` with its first `from` replaced by `to` (unchanged without one).
inline std::string replaced(std::string text, const std::string& from, const std::string& to) {
  const std::size_t at = text.find(from);
  if (at != std::string::npos) text.replace(at, from.size(), to);
  return text;
}

}  // namespace av::test
