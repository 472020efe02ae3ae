#pragma once
// Runs `ampervale design` or `ampervale sweep` in a working directory and
// collects the exit code and what it printed.
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "support/text_files.h"

namespace av::test {

struct BatchResult {
  int exit_code = -1;
  std::string out, err;
};

// `args` is put on the command line as it stands (quote what needs it).
inline BatchResult run_batch(const std::filesystem::path& dir, const std::string& args,
                             const std::string& program = AV_BINARY) {
  const auto out = dir / ".batch.out";
  const auto err = dir / ".batch.err";
  const std::string cmd = "cd '" + dir.string() + "' && '" + program + "' " + args + " >'" +
                          out.string() + "' 2>'" + err.string() + "' </dev/null";
  const int status = std::system(cmd.c_str());
  BatchResult r;
  r.exit_code = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  r.out = slurp(out);
  r.err = slurp(err);
  std::filesystem::remove(out);
  std::filesystem::remove(err);
  return r;
}

}  // namespace av::test
