#include "platform/services/json_lines_file.h"

#include <array>
#include <atomic>
#include <condition_variable>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <thread>
#include <vector>

namespace platform {

// One thread appends queued lines; the game's thread only pushes under a short lock.
struct JsonLinesFile::Worker {
  explicit Worker(std::string file)
      : path(std::move(file)), folder(std::filesystem::path(path).parent_path()), thread([this] { Run(); }) {}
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

  // A batch reuses the lists, the folder's path and the stream of the last: writing a line
  // allocates nothing on this thread once the first batch is out.
  void Run() {
    // The stream writes through this buffer rather than one it would allocate at each opening.
    out.rdbuf()->pubsetbuf(buffer.data(), static_cast<std::streamsize>(buffer.size()));
    std::unique_lock lock(mutex);
    for (;;) {
      wake.wait(lock, [this] { return stopping || !queue.empty(); });
      if (queue.empty() && stopping) return;
      batch.swap(queue);
      writing = true;
      lock.unlock();
      const bool written = Write();
      batch.clear();
      lock.lock();
      ok = ok && written;
      failed.store(!ok);
      writing = false;
      idle.notify_all();
    }
  }

  bool Write() {
    out.clear();
    out.open(path, std::ios::app | std::ios::binary);
    if (!out.is_open()) {
      // The first batch, or the folder went away: make it and try once more.
      std::error_code ignored;  // a folder that cannot be made shows up as a failed open below
      std::filesystem::create_directories(folder, ignored);
      out.clear();
      out.open(path, std::ios::app | std::ios::binary);
    }
    for (const std::string& line : batch) out << line << '\n';
    out.flush();
    const bool written = static_cast<bool>(out);
    out.close();
    return written;
  }

  std::string path;
  std::filesystem::path folder;
  std::mutex mutex;
  std::condition_variable wake, idle;
  std::vector<std::string> queue;
  bool stopping = false;
  bool writing = false;
  bool ok = true;
  std::atomic<bool> failed{false};  // read by the game's thread without the lock
  // The writer's own, touched only by its thread.
  std::vector<std::string> batch;
  std::array<char, 4096> buffer{};
  std::ofstream out;
  std::thread thread;  // last: starts once everything above is ready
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
