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

/// The most `ReadAllText` takes unless told otherwise: more than any asset the game ships.
inline constexpr std::size_t kDefaultReadLimit = std::size_t{16} << 20;

/// The whole file as text; nullopt when it is missing, unreadable, not a regular file (a device,
/// a FIFO, a folder) or larger than `maxBytes`, with `error` naming the path. Never blocks on a
/// FIFO and never reads more than `maxBytes`.
std::optional<std::string> ReadAllText(const std::filesystem::path& path, std::string* error = nullptr,
                                       std::size_t maxBytes = kDefaultReadLimit);

/// The low-level calls an atomic write goes through, so tests can make one of them fail.
struct WriteOps {
  ssize_t (*write)(int fd, const void* data, size_t size);
  int (*fsync)(int fd);
  int (*rename)(const char* from, const char* to);
};

/// The real POSIX calls.
const WriteOps& PosixWriteOps();

/// Replaces `path` with `text` atomically, creating parent folders; on failure the old file is
/// untouched. A symlink keeps pointing where it did: the file it names is replaced. A target that
/// is no regular file (a device, a FIFO) is written through, never replaced; one that cannot take
/// a write fails.
bool WriteAllText(const std::filesystem::path& path, std::string_view text, std::string* error = nullptr);

/// `WriteAllText` through the given low-level calls.
bool WriteAllText(const std::filesystem::path& path, std::string_view text, const WriteOps& ops, std::string* error);

/// True when something exists at `path`; false also when it cannot be checked.
bool Exists(const std::filesystem::path& path);

/// Removes the file at `path`; a file that is already gone counts as success.
bool Delete(const std::filesystem::path& path, std::string* error = nullptr);

/// Moves `from` to `to`, replacing a file already at `to`.
bool Rename(const std::filesystem::path& from, const std::filesystem::path& to, std::string* error = nullptr);

/// The name the next backup of `path` takes: `path` + `suffix` if free, else `path.1` + `suffix`,
/// `path.2` + `suffix` ... the first that is free.
std::filesystem::path FreeBackupName(const std::filesystem::path& path, std::string_view suffix);

/// Moves whatever is at `path` (a file, a link, a FIFO) to a new backup name (`FreeBackupName`),
/// never replacing an older backup. Returns the new name, or nullopt with `error`.
std::optional<std::filesystem::path> SetAside(const std::filesystem::path& path, std::string_view suffix,
                                              std::string* error = nullptr);

/// Writes `text` to a new backup of `path` (`FreeBackupName`), never replacing an older one.
std::optional<std::filesystem::path> WriteBackup(const std::filesystem::path& path, std::string_view suffix,
                                                 std::string_view text, std::string* error = nullptr);

/// Removes the temporary files that writes of `path` left behind when their process died before
/// the rename (a kill, a power cut); those of live processes stay. Returns how many went.
int RemoveStaleTemporaries(const std::filesystem::path& path);

}  // namespace platform::files
