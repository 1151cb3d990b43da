#pragma once
/// The `gridswarmer` program: reads the command line and runs the game.

namespace app {

/// Runs the program; returns its exit code (0 done, 1 runtime failure, 2 bad input).
int Main(int argc, char** argv);

}  // namespace app
