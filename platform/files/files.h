#pragma once
/// Whole-file text access for the persistent data folder; writes replace files atomically.

#include <sys/types.h>

#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace platform::files {

/// The per-user data folder: $XDG_DATA_HOME or ~/.local/share, then "gridswarmer"; not created here.
std::filesystem::path DefaultDataFolder();

/// The whole file as text; nullopt when it is missing or unreadable, with `error` naming the path.
std::optional<std::string> ReadAllText(const std::filesystem::path& path, std::string* error = nullptr);

/// The low-level calls an atomic write goes through, so tests can make one of them fail.
struct WriteOps {
  ssize_t (*write)(int fd, const void* data, size_t size);
  int (*fsync)(int fd);
  int (*rename)(const char* from, const char* to);
};

/// The real POSIX calls.
const WriteOps& PosixWriteOps();

/// Replaces `path` with `text` atomically, creating parent folders; on failure the old file is untouched.
bool WriteAllText(const std::filesystem::path& path, std::string_view text, std::string* error = nullptr);

/// `WriteAllText` through the given low-level calls.
bool WriteAllText(const std::filesystem::path& path, std::string_view text, const WriteOps& ops,
                  std::string* error);

/// True when something exists at `path`; false also when it cannot be checked.
bool Exists(const std::filesystem::path& path);

/// Removes the file at `path`; a file that is already gone counts as success.
bool Delete(const std::filesystem::path& path, std::string* error = nullptr);

/// Moves `from` to `to`, replacing a file already at `to`.
bool Rename(const std::filesystem::path& from, const std::filesystem::path& to, std::string* error = nullptr);

}  // namespace platform::files
