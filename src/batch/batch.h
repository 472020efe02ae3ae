#pragma once
// The batch commands: `ampervale design`, `sweep` and `explore`, designs
// made without the terminal.
namespace av::batch {

// True when the first word of the command line names a batch command.
bool is_batch_command(int argc, char** argv);

// Runs the batch command of the command line; returns the exit code: 0
// designed (or swept), 1 the design was refused or a file could not be
// written, 2 a command line that is not understood.
int run_batch_command(int argc, char** argv, const char* version);

// The lines that the program's --help adds about the batch commands.
const char* batch_commands_help();

}  // namespace av::batch
