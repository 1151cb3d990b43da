#pragma once
/// The game-analytics service: level progression events. The game talks to `GameAnalytics`;
/// behind it sits an SDK layer — a local one that keeps events in the data folder, or a
/// recorder in tests.

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/engine.h"
#include "platform/services/json_lines_file.h"

namespace platform {

enum class ProgressionKind { Start, Complete, Fail };

/// "start", "complete" or "fail".
const char* ProgressionKindName(ProgressionKind kind);

/// What an analytics SDK offers the game.
class GameAnalyticsSdk {
 public:
  virtual ~GameAnalyticsSdk() = default;
  virtual void Initialize() = 0;
  virtual bool isInitialized() const = 0;
  virtual void ProgressionEvent(ProgressionKind kind, std::string_view name, int score) = 0;
};

/// Keeps every event as one JSON line in a file (see JsonLinesFile).
class LocalGameAnalytics final : public GameAnalyticsSdk {
 public:
  explicit LocalGameAnalytics(std::string filePath) : file_(std::move(filePath)) {}

  void Initialize() override;
  bool isInitialized() const override { return initialized_; }
  void ProgressionEvent(ProgressionKind kind, std::string_view name, int score) override;
  /// Waits until every queued line is on disk; false when the file could not be written.
  bool Flush() { return file_.Flush(); }
  /// False once a write has failed (seen without waiting).
  bool healthy() const { return file_.healthy(); }
  const std::string& filePath() const { return file_.path(); }

 private:
  JsonLinesFile file_;
  bool initialized_ = false;
};

/// Remembers events, for tests.
class RecordingGameAnalytics final : public GameAnalyticsSdk {
 public:
  struct Event {
    ProgressionKind kind;
    std::string name;
    int score;
    friend bool operator==(const Event&, const Event&) = default;
  };
  void Initialize() override { ++initializeCalls; }
  bool isInitialized() const override { return initializeCalls > 0; }
  void ProgressionEvent(ProgressionKind kind, std::string_view name, int score) override {
    events.push_back({kind, std::string(name), score});
  }
  int initializeCalls = 0;
  std::vector<Event> events;
};

/// The engine's analytics service: one SDK, every event also in the trace.
class GameAnalyticsService final : public EngineSystem {
 public:
  explicit GameAnalyticsService(Engine& engine) : engine_(engine) {}
  /// Replaces the SDK (the local one is made on first use otherwise).
  void SetSdk(std::unique_ptr<GameAnalyticsSdk> sdk) { sdk_ = std::move(sdk); }
  GameAnalyticsSdk& sdk();
  /// Logs one warning, the first time the local SDK finds it cannot write its file.
  void ReportWriteFailure();

 private:
  Engine& engine_;
  std::unique_ptr<GameAnalyticsSdk> sdk_;
  bool warned_ = false;
};

/// Game-side calls, on the current engine's service.
struct GameAnalytics {
  static void Initialize();
  static void NewProgressionEvent(ProgressionKind kind, std::string_view name, int score);
};

}  // namespace platform
