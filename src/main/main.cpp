#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string_view>

#include "batch/batch.h"
#include "main/app.h"

namespace {

// What a command printed must have reached standard output: a write that
// failed (a full disk, a closed pipe) ends it with an error, not exit code 0.
// A command that has failed already has said why.
int output_checked(int code) {
  errno = 0;
  const bool flushed = std::fflush(stdout) == 0;
  if ((flushed && !std::ferror(stdout)) || code != 0) return code;
  if (!flushed && errno != 0)
    std::fprintf(stderr, "ampervale: the standard output could not be written: %s\n",
                 std::strerror(errno));
  else
    std::fputs("ampervale: the standard output could not be written\n", stderr);
  return 1;
}

}  // namespace

int main(int argc, char** argv) {
  // "ampervale design ..." and "ampervale sweep ..." need no terminal.
  if (av::batch::is_batch_command(argc, argv))
    return output_checked(av::batch::run_batch_command(argc, argv, AV_VERSION));
  const int code = av::run_app(argc, argv, AV_VERSION);
  if (argc == 2 && (std::string_view(argv[1]) == "--help" || std::string_view(argv[1]) == "-h"))
    std::fputs(av::batch::batch_commands_help(), stdout);
  return output_checked(code);
}
