#pragma once
// One scripted session of the built program in a working directory of the
// test's own, bounded in time, and what it left behind: the data files and
// design files as bytes, so that a test can tell what the session changed.
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>

#include "e2e/run_program.h"
#include "support/text_files.h"

namespace av::test {

// Files the harness itself keeps in the working directory.
inline bool is_harness_file(const std::string& name) {
  return name == ".keys.txt" || name == ".screen.log" || name == ".stdout" || name == ".stderr" ||
         name == ".valgrind.log";
}

// Every regular file of `dir` (not the harness's) by name, with its bytes.
inline std::map<std::string, std::string> directory_files(const std::filesystem::path& dir) {
  std::map<std::string, std::string> files;
  for (const auto& e : std::filesystem::directory_iterator(dir)) {
    const std::string name = e.path().filename().string();
    if (!is_harness_file(name))
      files[name] = e.is_regular_file() ? slurp(e.path()) : "<not a file>";
  }
  return files;
}

struct SessionRun {
  RunResult result;
  // The session outlived its time and was killed.
  bool timed_out = false;
};

// Runs `prefix ampervale --keys K --screen-log L --graphics text args` in
// `dir` without a graphical display, killed after `seconds`.
inline SessionRun run_session(const std::filesystem::path& dir, const std::string& keys,
                              const std::string& args, int seconds,
                              const std::string& prefix = "") {
  spit(dir / ".keys.txt", keys);
  std::filesystem::remove(dir / ".screen.log");
  const std::string cmd = "cd '" + dir.string() +
                          "' && exec env -u DISPLAY -u WAYLAND_DISPLAY -u AMPERVALE_PRINTER "
                          "timeout -k 5 " +
                          std::to_string(seconds) + " " + prefix + " '" + AV_BINARY +
                          "' --keys .keys.txt --screen-log .screen.log --graphics text " + args +
                          " >.stdout 2>.stderr </dev/null";
  const int status = std::system(cmd.c_str());
  SessionRun run;
  RunResult& r = run.result;
  r.exit_code = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  // timeout(1) ends with 124 when it had to stop the program, 137 when it
  // had to kill it.
  run.timed_out = r.exit_code == 124 || r.exit_code == 137;
  r.out = slurp(dir / ".stdout");
  r.err = slurp(dir / ".stderr");
  r.log = slurp(dir / ".screen.log");
  r.screens = split_screen_log(r.log);
  return run;
}

// What a sanitizer or valgrind writes when it finds a fault.
inline bool has_checker_report(const std::string& err) {
  for (const char* mark : {"AddressSanitizer", "LeakSanitizer", "UndefinedBehaviorSanitizer",
                           "runtime error:", "==ERROR", "Invalid read", "Invalid write"})
    if (err.find(mark) != std::string::npos) return true;
  return false;
}

}  // namespace av::test
