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

std::error_code LastError() { return {errno, std::generic_category()}; }

std::error_code FromCall(int result) { return result == 0 ? std::error_code() : LastError(); }

}  // namespace

std::error_code FileSteps::Link(const fs::path& file, const fs::path& name) {
  if (const std::error_code error = Begin("link " + file.string() + " to " + name.string()))
    return error;
  return FromCall(link(file.c_str(), name.c_str()));
}

std::error_code FileSteps::Rename(const fs::path& file, const fs::path& name) {
  if (const std::error_code error = Begin("rename " + file.string() + " to " + name.string()))
    return error;
  if (renameat2(AT_FDCWD, file.c_str(), AT_FDCWD, name.c_str(), RENAME_NOREPLACE) == 0) return {};
  if (errno != EINVAL && errno != ENOSYS) return LastError();
  // A file system that cannot refuse to replace: the name was free a moment ago.
  if (StateOf(name) != NameState::kFree) return std::make_error_code(std::errc::file_exists);
  return FromCall(rename(file.c_str(), name.c_str()));
}

std::error_code FileSteps::Move(const fs::path& file, const fs::path& name) {
  if (const std::error_code error = Begin("move " + file.string() + " to " + name.string()))
    return error;
  return FromCall(rename(file.c_str(), name.c_str()));
}

std::error_code FileSteps::Remove(const fs::path& name) {
  if (StateOf(name) == NameState::kFree) return {};
  if (const std::error_code error = Begin("remove " + name.string())) return error;
  return unlink(name.c_str()) == 0 || errno == ENOENT ? std::error_code() : LastError();
}

std::error_code FileSteps::RemoveFolder(const fs::path& folder) {
  if (StateOf(folder) == NameState::kFree) return {};
  if (const std::error_code error = Begin("remove " + folder.string())) return error;
  return FromCall(rmdir(folder.c_str()));
}

std::error_code FileSteps::Empty(const fs::path& file) {
  if (const std::error_code error = Begin("empty " + file.string())) return error;
  return FromCall(truncate(file.c_str(), 0));
}

std::error_code FileSteps::MakeFolder(const fs::path& inside, const std::string& prefix,
                                      fs::path& made) {
  std::string path = (inside / (prefix + "XXXXXX")).string();
  if (const std::error_code error = Begin("make a folder " + path)) return error;
  if (mkdtemp(path.data()) == nullptr) return LastError();
  made = path;
  return {};
}

std::error_code FileSteps::Copy(const fs::path& file, const fs::path& copy) {
  if (const std::error_code error = Begin("copy " + file.string() + " to " + copy.string()))
    return error;
  std::error_code error;
  fs::copy_file(file, copy, error);
  return error;
}

std::error_code FileSteps::Sync(const fs::path& folder) {
  if (const std::error_code error = Begin("sync " + folder.string())) return error;
  const int opened = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (opened < 0) return LastError();
  const std::error_code error = FromCall(fsync(opened));
  close(opened);
  return error;
}

std::error_code FileSteps::Begin(std::string_view step) const {
  return hook_ ? hook_(step) : std::error_code();
}

bool RefusesLinks(const std::error_code& error) {
  return error == std::errc::operation_not_permitted ||
         error == std::errc::operation_not_supported || error == std::errc::too_many_links ||
         error == std::errc::function_not_supported;
}

NameState StateOf(const fs::path& name) {
  struct stat status {};
  if (lstat(name.c_str(), &status) == 0) return NameState::kTaken;
  return errno == ENOENT ? NameState::kFree : NameState::kUnknown;
}

bool AreOneFile(const fs::path& a, const fs::path& b) {
  struct stat first {};
  struct stat second {};
  return lstat(a.c_str(), &first) == 0 && lstat(b.c_str(), &second) == 0 &&
         first.st_dev == second.st_dev && first.st_ino == second.st_ino;
}

}  // namespace tilegrove
