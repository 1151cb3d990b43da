#include "platform/services/json_lines_file.h"

#include <atomic>
#include <condition_variable>
#include <deque>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <thread>

namespace platform {

// One thread appends queued lines; the game's thread only pushes under a short lock.
struct JsonLinesFile::Worker {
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
  std::thread thread;               // last: starts once everything above is ready
};

JsonLinesFile::JsonLinesFile(std::string path) : worker_(std::make_unique<Worker>(std::move(path))) {}
JsonLinesFile::~JsonLinesFile() = default;

void JsonLinesFile::Append(std::string line) {
  if (!worker_->path.empty()) worker_->Push(std::move(line));
}
bool JsonLinesFile::Flush() { return worker_->Flush(); }
bool JsonLinesFile::healthy() const { return !worker_->failed.load(); }
const std::string& JsonLinesFile::path() const { return worker_->path; }

}  // namespace platform
