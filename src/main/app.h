#pragma once

namespace av {
// The whole program: options, start-up, title screen, the main loop. Returns
// the exit code: 0 after a complete run, --help or --version, and when the
// display is too small; 1 when the terminal cannot be used; 2 for a command
// line or key file that is not understood. Exit code 3 (a key script that
// ran out) and the ESC-confirmed exit end the program from inside.
int run_app(int argc, char** argv, const char* version);
}  // namespace av
