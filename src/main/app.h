#pragma once

namespace av {
// The whole program: options, start-up, title screen, the main loop.
int run_app(int argc, char** argv);
}  // namespace av
