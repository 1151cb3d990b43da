#include "platform/files/files.h"

#include <fcntl.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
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

std::optional<std::string> ReadAllText(const std::filesystem::path& path, std::string* error) {
  int fd;
  do {
    fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  } while (fd < 0 && errno == EINTR);
  if (fd < 0) {
    SetError(error, "cannot read " + Quoted(path) + ": " + ErrnoText(errno));
    return std::nullopt;
  }
  std::string text;
  char buffer[64 * 1024];
  for (;;) {
    const ssize_t got = ::read(fd, buffer, sizeof buffer);
    if (got == 0) break;
    if (got < 0) {
      if (errno == EINTR) continue;
      SetError(error, "cannot read " + Quoted(path) + ": " + ErrnoText(errno));
      ::close(fd);
      return std::nullopt;
    }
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

bool WriteAllText(const std::filesystem::path& path, std::string_view text, const WriteOps& ops,
                  std::string* error) {
  const std::string prefix = "cannot write " + Quoted(path) + ": ";
  if (path.empty() || !path.has_filename()) {
    SetError(error, prefix + "not a file name");
    return false;
  }
  const std::filesystem::path folder = path.parent_path();
  if (!folder.empty()) {
    std::error_code ec;
    std::filesystem::create_directories(folder, ec);
    if (ec) {
      SetError(error, prefix + "cannot create folder " + Quoted(folder) + ": " + ec.message());
      return false;
    }
  }

  const std::string temporary = TemporaryPathFor(path);
  int fd;
  do {
    fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
  } while (fd < 0 && errno == EINTR);
  if (fd < 0) {
    SetError(error, prefix + "cannot create " + Quoted(temporary) + ": " + ErrnoText(errno));
    return false;
  }
  // The message is built before this runs, so close and unlink cannot clobber the errno it quotes.
  auto fail = [&](std::string why) {
    if (fd >= 0) ::close(fd);
    ::unlink(temporary.c_str());
    SetError(error, prefix + why);
    return false;
  };

  const char* next = text.data();
  size_t left = text.size();
  while (left > 0) {
    const ssize_t wrote = ops.write(fd, next, left);
    if (wrote < 0) {
      if (errno == EINTR) continue;
      return fail("writing " + Quoted(temporary) + " failed: " + ErrnoText(errno));
    }
    // A regular file that takes nothing would have us spin forever; the disk is as good as full.
    if (wrote == 0) {
      return fail("writing " + Quoted(temporary) + " stalled after " +
                  std::to_string(text.size() - left) + " of " + std::to_string(text.size()) + " bytes");
    }
    const size_t taken = static_cast<size_t>(wrote) < left ? static_cast<size_t>(wrote) : left;
    next += taken;
    left -= taken;
  }

  int synced;
  do {
    synced = ops.fsync(fd);
  } while (synced != 0 && errno == EINTR);
  if (synced != 0) return fail("flushing " + Quoted(temporary) + " failed: " + ErrnoText(errno));

  // On Linux the descriptor is gone even when close reports EINTR, and the data is already synced.
  const int closed = ::close(fd);
  fd = -1;
  if (closed != 0 && errno != EINTR) {
    return fail("closing " + Quoted(temporary) + " failed: " + ErrnoText(errno));
  }

  if (ops.rename(temporary.c_str(), path.c_str()) != 0) {
    return fail("replacing it with " + Quoted(temporary) + " failed: " + ErrnoText(errno));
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

}  // namespace platform::files
