#include "platform/services/game_analytics.h"

#include <atomic>
#include <condition_variable>
#include <deque>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <thread>

namespace platform {

const char* ProgressionKindName(ProgressionKind kind) {
  switch (kind) {
    case ProgressionKind::Start: return "start";
    case ProgressionKind::Complete: return "complete";
    case ProgressionKind::Fail: return "fail";
  }
  return "start";
}

// One thread appends queued lines; the game's thread only pushes under a short lock.
struct LocalGameAnalytics::Worker {
  explicit Worker(std::string path) : path(std::move(path)), thread([this] { Run(); }) {}
  ~Worker() {
    {
      std::lock_guard lock(mutex);
      stopping = true;
    }
    wake.notify_all();
    thread.join();
  }

  void Push(std::string line) {
    {
      std::lock_guard lock(mutex);
      queue.push_back(std::move(line));
    }
    wake.notify_all();
  }

  bool Flush() {
    std::unique_lock lock(mutex);
    idle.wait(lock, [this] { return queue.empty() && !writing; });
    return ok;
  }

  void Run() {
    std::unique_lock lock(mutex);
    for (;;) {
      wake.wait(lock, [this] { return stopping || !queue.empty(); });
      if (queue.empty() && stopping) return;
      std::deque<std::string> batch;
      batch.swap(queue);
      writing = true;
      lock.unlock();
      std::error_code ignored;  // a folder that cannot be made shows up as a failed open below
      std::filesystem::create_directories(std::filesystem::path(path).parent_path(), ignored);
      std::ofstream out(path, std::ios::app | std::ios::binary);
      for (const std::string& line : batch) out << line << '\n';
      out.flush();
      const bool written = static_cast<bool>(out);
      lock.lock();
      ok = ok && written;
      failed.store(!ok);
      writing = false;
      idle.notify_all();
    }
  }

  std::string path;
  std::mutex mutex;
  std::condition_variable wake, idle;
  std::deque<std::string> queue;
  bool stopping = false;
  bool writing = false;
  bool ok = true;
  std::atomic<bool> failed{false};  // read by the game's thread without the lock
  std::thread thread;  // last: starts once everything above is ready
};

LocalGameAnalytics::LocalGameAnalytics(std::string filePath) : worker_(std::make_unique<Worker>(std::move(filePath))) {}
LocalGameAnalytics::~LocalGameAnalytics() = default;

void LocalGameAnalytics::Initialize() {
  initialized_ = true;
  worker_->Push(nlohmann::ordered_json{{"event", "initialize"}}.dump());
}

void LocalGameAnalytics::ProgressionEvent(ProgressionKind kind, std::string_view name, int score) {
  worker_->Push(nlohmann::ordered_json{{"event", "progression"}, {"kind", ProgressionKindName(kind)}, {"name", name}, {"score", score}}
                    .dump());
}

bool LocalGameAnalytics::Flush() { return worker_->Flush(); }

bool LocalGameAnalytics::healthy() const { return !worker_->failed.load(); }

const std::string& LocalGameAnalytics::filePath() const { return worker_->path; }

GameAnalyticsSdk& GameAnalyticsService::sdk() {
  if (!sdk_) {
    const std::string& folder = engine_.persistentDataPath();
    sdk_ = std::make_unique<LocalGameAnalytics>((folder.empty() ? std::string(".") : folder) + "/analytics.jsonl");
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
  service.ReportWriteFailure();
  engine.trace().Emit("analytics", {{"sdk", "game"}, {"kind", ProgressionKindName(kind)}, {"name", name}, {"score", score}});
}

}  // namespace platform
