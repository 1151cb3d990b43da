#pragma once
/// An append-only file of JSON lines written by a worker thread, so the frame never waits on
/// the disk. The SDK layers keep their local records with it.

#include <memory>
#include <string>

namespace platform {

class JsonLinesFile {
 public:
  /// The folder is made on the first write when missing. An empty path keeps nothing: an engine
  /// without a data folder (a test's) writes no file anywhere.
  explicit JsonLinesFile(std::string path);
  ~JsonLinesFile();  // writes what is still queued
  JsonLinesFile(const JsonLinesFile&) = delete;
  JsonLinesFile& operator=(const JsonLinesFile&) = delete;

  /// Queues one line (without its newline); returns at once.
  void Append(std::string line);
  /// Waits until every queued line is on disk; false once any write has failed.
  bool Flush();
  /// False once a write has failed (seen without waiting).
  bool healthy() const;
  const std::string& path() const;

 private:
  struct Worker;
  std::unique_ptr<Worker> worker_;
};

}  // namespace platform
