#include <cstdio>
#include <string_view>

#include "batch/batch.h"
#include "main/app.h"

int main(int argc, char** argv) {
  // "ampervale design ..." and "ampervale sweep ..." need no terminal.
  if (av::batch::is_batch_command(argc, argv))
    return av::batch::run_batch_command(argc, argv, AV_VERSION);
  const int code = av::run_app(argc, argv, AV_VERSION);
  if (argc == 2 && (std::string_view(argv[1]) == "--help" || std::string_view(argv[1]) == "-h"))
    std::fputs(av::batch::batch_commands_help(), stdout);
  return code;
}
