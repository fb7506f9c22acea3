/*
 * Runs each change to a name as one step: the step is put into words, offered to the hook through
 * `Begin`, and reaches the system only if the hook gives no error. `Take` turns a failed call into
 * an error code from `errno`, so nothing in a step may disturb `errno` after the failure it
 * reports. The looks at names and sizes bypass the hook and change nothing. The steps share no
 * state but the hook.
 */
#include "platform/store/file_steps.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace tilegrove {
namespace {

namespace fs = std::filesystem;

std::string Names(std::string_view step, const fs::path& file, const fs::path& name) {
  return std::string(step) + " " + file.string() + " to " + name.string();
}

}  // namespace

std::error_code FileSteps::Link(const fs::path& file, const fs::path& name) {
  return Take(Names("link", file, name), [&] { return link(file.c_str(), name.c_str()); });
}

std::error_code FileSteps::MoveToFreeName(const fs::path& file, const fs::path& name) {
  // Where this falls back, the hook is asked twice, first for "rename" and then for "move".
  const std::error_code error = Take(Names("rename", file, name), [&] {
    return renameat2(AT_FDCWD, file.c_str(), AT_FDCWD, name.c_str(), RENAME_NOREPLACE);
  });
  // A file system or a sandbox that cannot refuse to replace: the name was free a moment ago.
  if (error != std::errc::invalid_argument && error != std::errc::function_not_supported &&
      error != std::errc::operation_not_permitted && error != std::errc::operation_not_supported) {
    return error;
  }
  // A name that cannot be looked at counts as taken here, so that nothing unseen is replaced.
  if (StateOf(name) != NameState::kFree) return std::make_error_code(std::errc::file_exists);
  return MoveReplacing(file, name);
}

std::error_code FileSteps::MoveReplacing(const fs::path& file, const fs::path& name) {
  return Take(Names("move", file, name), [&] { return rename(file.c_str(), name.c_str()); });
}

std::error_code FileSteps::Remove(const fs::path& name) {
  // A free name is no step, so the hook is not asked. An unknown one goes on to `unlink`, whose
  // error tells more.
  if (StateOf(name) == NameState::kFree) return {};
  const std::error_code error =
      Take("remove " + name.string(), [&] { return unlink(name.c_str()); });
  // The name may have gone since the look above, which is as good as removing it.
  return error == std::errc::no_such_file_or_directory ? std::error_code() : error;
}

std::error_code FileSteps::RemoveFolder(const fs::path& folder) {
  if (StateOf(folder) == NameState::kFree) return {};
  return Take("remove " + folder.string(), [&] { return rmdir(folder.c_str()); });
}

std::error_code FileSteps::Empty(const fs::path& file) {
  // A free name goes on to `open`, which creates nothing, so unlike `Remove` this fails where
  // nothing stands.
  if (StateOf(file) == NameState::kOther) return Remove(file);
  return Take("empty " + file.string(), [&] {
    // The name may have changed since the look: `O_NOFOLLOW` refuses a link, and `O_NONBLOCK`
    // keeps a pipe without a reader from blocking the call.
    const int opened = open(file.c_str(), O_WRONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (opened < 0) return -1;
    struct stat status {};
    int result = fstat(opened, &status);
    if (result == 0 && !S_ISREG(status.st_mode)) {
      errno = EINVAL;
      result = -1;
    }
    if (result == 0) result = ftruncate(opened, 0);
    // `close` may change `errno`, which `Take` reads only after this returns.
    const int saved = errno;
    close(opened);
    errno = saved;
    return result;
  });
}

std::error_code FileSteps::MakeFolder(const fs::path& inside, const std::string& prefix,
                                      fs::path& made) {
  // `mkdtemp` writes the name it chose over the six X's in place, so the hook sees the pattern,
  // while `made` gets the real name, and only on success.
  std::string path = (inside / (prefix + "XXXXXX")).string();
  const std::error_code error =
      Take("make a folder " + path, [&] { return mkdtemp(path.data()) == nullptr ? -1 : 0; });
  if (!error) made = path;
  return error;
}

std::error_code FileSteps::Copy(const fs::path& file, const fs::path& copy) {
  // `copy_file` reports through its own error code, not `errno`, so `Take` does not fit. Without
  // options it fails where `copy` already exists.
  if (const std::error_code error = Begin(Names("copy", file, copy))) return error;
  std::error_code error;
  fs::copy_file(file, copy, error);
  return error;
}

void FileSteps::Sync(const fs::path& folder) {
  Take("sync " + folder.string(), [&] {
    const int opened = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (opened < 0) return -1;
    const int result = fsync(opened);
    close(opened);
    return result;
  });
}

std::error_code FileSteps::Begin(std::string_view step) const {
  return hook_ ? hook_(step) : std::error_code();
}

std::error_code FileSteps::Take(std::string_view step, const std::function<int()>& call) const {
  if (const std::error_code error = Begin(step)) return error;
  return call() == 0 ? std::error_code() : std::error_code(errno, std::generic_category());
}

bool RefusesLinks(const std::error_code& error) {
  return error == std::errc::operation_not_permitted ||
         error == std::errc::operation_not_supported || error == std::errc::too_many_links ||
         error == std::errc::function_not_supported;
}

NameState StateOf(const fs::path& name) {
  struct stat status {};
  if (lstat(name.c_str(), &status) == 0) {
    return S_ISREG(status.st_mode) ? NameState::kFile : NameState::kOther;
  }
  // Errors such as `ENOTDIR` or `EACCES` give `kUnknown`.
  return errno == ENOENT ? NameState::kFree : NameState::kUnknown;
}

bool AreOneFile(const fs::path& a, const fs::path& b) {
  struct stat first {};
  struct stat second {};
  // Inode numbers are unique only within one device, so both must match. If either name cannot be
  // looked at, the answer is false.
  return lstat(a.c_str(), &first) == 0 && lstat(b.c_str(), &second) == 0 &&
         first.st_dev == second.st_dev && first.st_ino == second.st_ino;
}

StoreLook LookAtStore(const fs::path& file) {
  StoreLook look;
  for (const char* suffix : kStoreSuffixes) {
    const fs::path name = WithSuffix(file, suffix);
    struct stat status {};
    if (lstat(name.c_str(), &status) != 0) {
      // Only the bare name, with the empty suffix, is the database; a missing "-wal" is normal and
      // goes unnoted.
      look.database_missing = look.database_missing || (*suffix == '\0' && errno == ENOENT);
      continue;
    }
    // Must come before the `stat` below, which overwrites `status` with what the link leads to.
    look.second_name = look.second_name || status.st_nlink > 1;
    // One that cannot be looked at through its link is for SQLite to try.
    const bool file_there = S_ISLNK(status.st_mode)
                                ? stat(name.c_str(), &status) != 0 || S_ISREG(status.st_mode)
                                : S_ISREG(status.st_mode);
    if (!file_there && look.not_a_file.empty()) look.not_a_file = name.filename().string();
  }
  return look;
}

std::optional<std::uintmax_t> SizeOf(const fs::path& name) {
  struct stat status {};
  if (stat(name.c_str(), &status) == 0) return static_cast<std::uintmax_t>(status.st_size);
  // A link that leads nowhere also gives `ENOENT`, and so 0.
  return errno == ENOENT ? std::optional<std::uintmax_t>(0) : std::nullopt;
}

}  // namespace tilegrove
