#pragma once
/// One run of the game: the engine set up from the command line, with its log, trace, input
/// and dump wired to files and the console.

#include <fstream>
#include <memory>
#include <string>

#include "app/bot.h"
#include "app/options.h"
#include "platform/core/engine.h"
#include "platform/input/scripted_pointer.h"

namespace app {

/// Exit codes of the program.
enum ExitCode { kExitOk = 0, kExitFailure = 1, kExitBadInput = 2 };

class Session {
 public:
  /// Sets up; on bad input (unwritable trace, unreadable input script) `error()` says why.
  explicit Session(const Options& options);
  ~Session();

  const std::string& error() const { return error_; }
  /// What `error()` means for the exit: kExitBadInput or kExitFailure.
  int errorCode() const { return errorCode_; }
  platform::Engine& engine() { return *engine_; }
  const Options& options() const { return options_; }
  /// The built-in player, when `--bot` asked for one.
  const Bot* bot() const { return bot_.get(); }

  /// The run should stop after `frames` frames: the game quit, --frames / --seconds ran out, or
  /// the bot has seen --levels levels end.
  bool Finished(long frames) const;

  /// Writes the `--dump` snapshot, if asked for; false (with `error()`) when it cannot.
  bool WriteDump();
  /// Flushes the `--trace` file, if there is one; false (with `error()`) when any write failed.
  bool CloseTrace();

 private:
  void WireLog();
  void Fail(int code, std::string why);

  const Options& options_;
  std::string error_;
  int errorCode_ = kExitOk;
  std::uint64_t seed_ = 0;
  std::unique_ptr<platform::Engine> engine_;
  std::ofstream trace_;
  std::unique_ptr<platform::ScriptedPointerSource> input_;
  std::unique_ptr<Bot> bot_;
};

}  // namespace app
