#include "platform/files/files.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <charconv>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <system_error>

namespace platform::files {
namespace {

void SetError(std::string* error, std::string message) {
  if (error) *error = std::move(message);
}

std::string Quoted(const std::filesystem::path& path) { return "'" + path.string() + "'"; }

// strerror shares one buffer between threads; the error category does not.
std::string ErrnoText(int err) { return std::generic_category().message(err); }

// Two writers of one file, in this process or another, must never share a temporary file.
std::string TemporaryPathFor(const std::filesystem::path& path) {
  static std::atomic<unsigned long> counter{0};
  return path.string() + ".tmp-" + std::to_string(::getpid()) + "-" + std::to_string(++counter);
}

int OpenRetrying(const char* path, int flags, mode_t mode = 0) {
  int fd;
  do {
    fd = ::open(path, flags, mode);
  } while (fd < 0 && errno == EINTR);
  return fd;
}

// Writes every byte or says why not; a descriptor that takes nothing would have us spin forever.
bool WriteFully(int fd, std::string_view text, const WriteOps& ops, const std::string& name, std::string& why) {
  const char* next = text.data();
  size_t left = text.size();
  while (left > 0) {
    const ssize_t wrote = ops.write(fd, next, left);
    if (wrote < 0) {
      if (errno == EINTR) continue;
      why = "writing " + name + " failed: " + ErrnoText(errno);
      return false;
    }
    if (wrote == 0) {
      why = "writing " + name + " stalled after " + std::to_string(text.size() - left) + " of " + std::to_string(text.size()) +
            " bytes";
      return false;
    }
    const size_t taken = static_cast<size_t>(wrote) < left ? static_cast<size_t>(wrote) : left;
    next += taken;
    left -= taken;
  }
  return true;
}

// What a write of `path` lands on, with symlinks followed.
struct Target {
  enum class Kind { File, Special };  // File: missing or regular, replaced atomically
  Kind kind;
  std::filesystem::path path;
};

std::optional<Target> ResolveTarget(const std::filesystem::path& path, std::string& why) {
  struct stat st {};
  if (::lstat(path.c_str(), &st) != 0) return Target{Target::Kind::File, path};  // missing: created
  std::filesystem::path resolved = path;
  if (S_ISLNK(st.st_mode)) {
    // Renaming over the link would replace the link itself, not the file it names.
    std::error_code ec;
    resolved = std::filesystem::canonical(path, ec);
    if (ec || ::stat(resolved.c_str(), &st) != 0) {
      why = "a symbolic link to nothing that can be written";
      return std::nullopt;
    }
  }
  if (S_ISREG(st.st_mode)) return Target{Target::Kind::File, resolved};
  if (S_ISDIR(st.st_mode)) {
    why = "a folder is in its place";
    return std::nullopt;
  }
  // A terminal, /dev/null or a pipe takes the text as it is; a disk or a socket is not ours to write.
  if (S_ISCHR(st.st_mode) || S_ISFIFO(st.st_mode)) return Target{Target::Kind::Special, resolved};
  why = "neither a regular file, a character device nor a FIFO";
  return std::nullopt;
}

bool WriteThrough(const std::filesystem::path& path, std::string_view text, const WriteOps& ops, std::string& why) {
  // O_NONBLOCK: a FIFO nobody reads fails at once (ENXIO) instead of waiting for a reader.
  const int fd = OpenRetrying(path.c_str(), O_WRONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
  if (fd < 0) {
    why = "cannot open " + Quoted(path) + ": " + ErrnoText(errno);
    return false;
  }
  const int flags = ::fcntl(fd, F_GETFL);
  if (flags >= 0) ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
  bool ok = WriteFully(fd, text, ops, Quoted(path), why);
  if (::close(fd) != 0 && errno != EINTR && ok) {
    why = "closing " + Quoted(path) + " failed: " + ErrnoText(errno);
    ok = false;
  }
  return ok;
}

// A new temporary file beside `path`, holding `text`, flushed to the disk; its name, or nullopt
// with `why` (and nothing left behind).
std::optional<std::string> WriteTemporary(const std::filesystem::path& path, std::string_view text, const WriteOps& ops,
                                          std::string& why) {
  const std::string temporary = TemporaryPathFor(path);
  int fd = OpenRetrying(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
  if (fd < 0) {
    why = "cannot create " + Quoted(temporary) + ": " + ErrnoText(errno);
    return std::nullopt;
  }
  // The message is built before this runs, so close and unlink cannot clobber the errno it quotes.
  auto fail = [&](std::string message) {
    if (fd >= 0) ::close(fd);
    ::unlink(temporary.c_str());
    why = std::move(message);
    return std::nullopt;
  };
  std::string wrote;
  if (!WriteFully(fd, text, ops, Quoted(temporary), wrote)) return fail(wrote);
  int synced;
  do {
    synced = ops.fsync(fd);
  } while (synced != 0 && errno == EINTR);
  if (synced != 0) return fail("flushing " + Quoted(temporary) + " failed: " + ErrnoText(errno));
  // On Linux the descriptor is gone even when close reports EINTR, and the data is already synced.
  const int closed = ::close(fd);
  fd = -1;
  if (closed != 0 && errno != EINTR) return fail("closing " + Quoted(temporary) + " failed: " + ErrnoText(errno));
  return temporary;
}

// Moves `from` to the first free backup name of `path`; an existing backup is never replaced,
// even by a second process choosing the same name at the same moment.
std::optional<std::filesystem::path> MoveToFreeBackup(const std::filesystem::path& from, const std::filesystem::path& path,
                                                      std::string_view suffix, std::string& why) {
  for (int attempt = 0; attempt < 1000; ++attempt) {
    const std::filesystem::path to = FreeBackupName(path, suffix);
    if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) return to;
    if (errno == EEXIST) continue;
    // Some file systems cannot refuse to replace; the name was free a moment ago.
    if ((errno == EINVAL || errno == ENOSYS) && ::rename(from.c_str(), to.c_str()) == 0) return to;
    why = "cannot move " + Quoted(from) + " to " + Quoted(to) + ": " + ErrnoText(errno);
    return std::nullopt;
  }
  why = "no free backup name for " + Quoted(path);
  return std::nullopt;
}

bool IsLiveProcess(long pid) { return pid > 0 && (::kill(static_cast<pid_t>(pid), 0) == 0 || errno == EPERM); }

// Makes the rename itself survive a power cut. The new file is already in place and visible,
// so a failure here is not worth failing the write for.
void SyncFolder(const std::filesystem::path& folder) {
  const std::string name = folder.empty() ? std::string(".") : folder.string();
  const int fd = ::open(name.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  ::fsync(fd);
  ::close(fd);
}

}  // namespace

std::filesystem::path DefaultDataFolder() {
  // A relative XDG_DATA_HOME is invalid by the XDG rules and would depend on the working folder.
  if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg) {
    const std::filesystem::path base(xdg);
    if (base.is_absolute()) return base / "gridswarmer";
  }
  if (const char* home = std::getenv("HOME"); home && *home) {
    return std::filesystem::path(home) / ".local" / "share" / "gridswarmer";
  }
  return std::filesystem::path(".") / "gridswarmer-data";
}

std::optional<std::string> ReadAllText(const std::filesystem::path& path, std::string* error, std::size_t maxBytes) {
  const std::string prefix = "cannot read " + Quoted(path) + ": ";
  // O_NONBLOCK: opening a FIFO with no writer would otherwise wait for one for ever.
  const int fd = OpenRetrying(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) {
    SetError(error, prefix + ErrnoText(errno));
    return std::nullopt;
  }
  auto fail = [&](std::string why) {
    ::close(fd);
    SetError(error, prefix + why);
    return std::nullopt;
  };
  struct stat st {};
  if (::fstat(fd, &st) != 0) return fail(ErrnoText(errno));
  // A device or a FIFO named in the place of a file never ends, or never starts.
  if (!S_ISREG(st.st_mode)) return fail("not a regular file");
  const std::string tooLarge = "larger than " + std::to_string(maxBytes) + " bytes";
  if (static_cast<std::uintmax_t>(st.st_size) > maxBytes) return fail(tooLarge);

  std::string text;
  text.reserve(static_cast<size_t>(st.st_size));
  char buffer[64 * 1024];
  for (;;) {
    const ssize_t got = ::read(fd, buffer, sizeof buffer);
    if (got == 0) break;
    if (got < 0) {
      if (errno == EINTR) continue;
      return fail(ErrnoText(errno));
    }
    // The file may grow while it is read.
    if (text.size() + static_cast<size_t>(got) > maxBytes) return fail(tooLarge);
    text.append(buffer, static_cast<size_t>(got));
  }
  ::close(fd);
  return text;
}

const WriteOps& PosixWriteOps() {
  static const WriteOps ops{&::write, &::fsync, &::rename};
  return ops;
}

bool WriteAllText(const std::filesystem::path& path, std::string_view text, std::string* error) {
  return WriteAllText(path, text, PosixWriteOps(), error);
}

bool WriteAllText(const std::filesystem::path& path, std::string_view text, const WriteOps& ops, std::string* error) {
  const std::string prefix = "cannot write " + Quoted(path) + ": ";
  if (path.empty() || !path.has_filename()) {
    SetError(error, prefix + "not a file name");
    return false;
  }
  std::string why;
  const std::optional<Target> target = ResolveTarget(path, why);
  if (!target) {
    SetError(error, prefix + why);
    return false;
  }
  if (target->kind == Target::Kind::Special) {
    if (!WriteThrough(target->path, text, ops, why)) {
      SetError(error, prefix + why);
      return false;
    }
    return true;
  }
  const std::filesystem::path folder = target->path.parent_path();
  if (!folder.empty()) {
    std::error_code ec;
    std::filesystem::create_directories(folder, ec);
    if (ec) {
      SetError(error, prefix + "cannot create folder " + Quoted(folder) + ": " + ec.message());
      return false;
    }
  }
  const std::optional<std::string> temporary = WriteTemporary(target->path, text, ops, why);
  if (!temporary) {
    SetError(error, prefix + why);
    return false;
  }
  if (ops.rename(temporary->c_str(), target->path.c_str()) != 0) {
    SetError(error, prefix + "replacing it with " + Quoted(*temporary) + " failed: " + ErrnoText(errno));
    ::unlink(temporary->c_str());
    return false;
  }
  SyncFolder(folder);
  return true;
}

bool Exists(const std::filesystem::path& path) {
  std::error_code ec;
  return std::filesystem::exists(path, ec);
}

bool Delete(const std::filesystem::path& path, std::string* error) {
  std::error_code ec;
  std::filesystem::remove(path, ec);
  if (ec) {
    SetError(error, "cannot delete " + Quoted(path) + ": " + ec.message());
    return false;
  }
  return true;
}

bool Rename(const std::filesystem::path& from, const std::filesystem::path& to, std::string* error) {
  std::error_code ec;
  std::filesystem::rename(from, to, ec);
  if (ec) {
    SetError(error, "cannot rename " + Quoted(from) + " to " + Quoted(to) + ": " + ec.message());
    return false;
  }
  return true;
}

std::filesystem::path FreeBackupName(const std::filesystem::path& path, std::string_view suffix) {
  std::filesystem::path name = path.string() + std::string(suffix);
  struct stat st {};
  for (int n = 1; ::lstat(name.c_str(), &st) == 0; ++n) {
    name = path.string() + "." + std::to_string(n) + std::string(suffix);
  }
  return name;
}

std::optional<std::filesystem::path> SetAside(const std::filesystem::path& path, std::string_view suffix, std::string* error) {
  std::string why;
  auto moved = MoveToFreeBackup(path, path, suffix, why);
  if (!moved) SetError(error, "cannot set " + Quoted(path) + " aside: " + why);
  return moved;
}

std::optional<std::filesystem::path> WriteBackup(const std::filesystem::path& path, std::string_view suffix,
                                                 std::string_view text, std::string* error) {
  std::string why;
  const std::optional<std::string> temporary = WriteTemporary(path, text, PosixWriteOps(), why);
  std::optional<std::filesystem::path> kept;
  if (temporary) {
    kept = MoveToFreeBackup(*temporary, path, suffix, why);
    if (!kept) ::unlink(temporary->c_str());
  }
  if (!kept) SetError(error, "cannot back " + Quoted(path) + " up: " + why);
  return kept;
}

int RemoveStaleTemporaries(const std::filesystem::path& path) {
  // A write holds its temporary for milliseconds; one this old was abandoned whoever owns the
  // process id now.
  constexpr auto kAbandoned = std::chrono::hours(1);
  const std::string prefix = path.filename().string() + ".tmp-";
  const std::filesystem::path folder = path.parent_path().empty() ? std::filesystem::path(".") : path.parent_path();
  std::error_code ec;
  std::filesystem::directory_iterator it(folder, ec);
  if (ec) return 0;
  const auto now = std::filesystem::file_time_type::clock::now();
  int removed = 0;
  for (const auto& entry : it) {
    const std::string name = entry.path().filename().string();
    if (!name.starts_with(prefix)) continue;
    // Ours are named <file>.tmp-<pid>-<counter>; anything else is left alone.
    const char* first = name.data() + prefix.size();
    const char* last = name.data() + name.size();
    long pid = 0;
    const auto [dash, pidError] = std::from_chars(first, last, pid);
    unsigned long counter = 0;
    if (pidError != std::errc() || dash == last || *dash != '-' || std::from_chars(dash + 1, last, counter).ptr != last) {
      continue;
    }
    if (pid == ::getpid()) continue;
    std::error_code timeError;
    const auto written = std::filesystem::last_write_time(entry.path(), timeError);
    const bool old = !timeError && now - written > kAbandoned;
    if (IsLiveProcess(pid) && !old) continue;
    if (::unlink(entry.path().c_str()) == 0) ++removed;
  }
  return removed;
}

}  // namespace platform::files
