/*
 * Sends progression events to the current engine's SDK and mirrors them in the engine's trace. The
 * service makes a file-backed SDK the first time one is asked for, unless another was set. That
 * SDK queues JSON lines for a worker thread, so a failed write comes to light only afterwards,
 * when a progression event checks for it.
 */
#include "platform/services/game_analytics.h"

namespace platform {

const char* ProgressionKindName(ProgressionKind kind) {
  switch (kind) {
    case ProgressionKind::Start: return "start";
    case ProgressionKind::Complete: return "complete";
    case ProgressionKind::Fail: return "fail";
  }
  // Reached only by a value outside the enum, such as one cast from an integer.
  return "start";
}

void LocalGameAnalytics::Initialize() {
  initialized_ = true;
  file_.Append(nlohmann::ordered_json{{"event", "initialize"}}.dump());
}

void LocalGameAnalytics::ProgressionEvent(ProgressionKind kind, std::string_view name, int score) {
  file_.Append(
      nlohmann::ordered_json{{"event", "progression"}, {"kind", ProgressionKindName(kind)}, {"name", name}, {"score", score}}
          .dump());
}

GameAnalyticsSdk& GameAnalyticsService::sdk() {
  if (!sdk_) {
    const std::string& folder = engine_.persistentDataPath();
    // Without a data folder the path is empty, and the file then keeps nothing.
    sdk_ = std::make_unique<LocalGameAnalytics>(folder.empty() ? std::string() : folder + "/analytics.jsonl");
  }
  return *sdk_;
}

void GameAnalytics::Initialize() {
  Engine& engine = Engine::Current();
  engine.System<GameAnalyticsService>().sdk().Initialize();
  engine.trace().Emit("analytics", {{"sdk", "game"}, {"kind", "initialize"}});
}

void GameAnalyticsService::ReportWriteFailure() {
  auto* local = dynamic_cast<LocalGameAnalytics*>(sdk_.get());
  if (warned_ || !local || local->healthy()) return;
  warned_ = true;
  engine_.log().Write(LogLevel::Warning, "analytics: cannot write " + local->filePath() + "; events are not kept");
}

void GameAnalytics::NewProgressionEvent(ProgressionKind kind, std::string_view name, int score) {
  Engine& engine = Engine::Current();
  GameAnalyticsService& service = engine.System<GameAnalyticsService>();
  service.sdk().ProgressionEvent(kind, name, score);
  // The line just queued may still be unwritten, so its failure may be reported by a later event.
  service.ReportWriteFailure();
  engine.trace().Emit("analytics", {{"sdk", "game"}, {"kind", ProgressionKindName(kind)}, {"name", name}, {"score", score}});
}

}  // namespace platform
