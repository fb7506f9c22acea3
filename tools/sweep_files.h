// What the sweep of damaged stores and its loader share of files: the store's names, a copy that
// keeps holes, and the escaping of the lines of a `.tsv`.
#pragma once

#include <fcntl.h>
#include <sys/types.h>
#include <unistd.h>

#include <algorithm>
#include <cstddef>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "platform/store/file_steps.h"

namespace tilegrove {

inline constexpr std::string_view kStoreName = "preferences.db";
inline constexpr std::string_view kLogSuffix = "-wal";

inline void Write(const std::filesystem::path& file, std::string_view bytes) {
  std::ofstream out(file, std::ios::binary | std::ios::trunc);
  if (!(out << bytes) || !out.flush()) throw std::runtime_error("cannot write " + file.string());
}

// A backslash, a tab and a line's end, as `\\`, `\t`, `\n` and `\r`.
inline std::string Escape(std::string_view text) {
  std::string escaped;
  for (const char byte : text) {
    switch (byte) {
      case '\\':
        escaped += "\\\\";
        break;
      case '\t':
        escaped += "\\t";
        break;
      case '\n':
        escaped += "\\n";
        break;
      case '\r':
        escaped += "\\r";
        break;
      default:
        escaped += byte;
    }
  }
  return escaped;
}

class FileDescriptor {
 public:
  explicit FileDescriptor(int descriptor) : descriptor_(descriptor) {}
  FileDescriptor(const FileDescriptor&) = delete;
  FileDescriptor& operator=(const FileDescriptor&) = delete;
  ~FileDescriptor() {
    if (descriptor_ >= 0) close(descriptor_);
  }
  int get() const { return descriptor_; }

 private:
  int descriptor_;
};

// Copies only the parts of the file that hold bytes, so that a hole stays a hole.
inline void CopySparse(const std::filesystem::path& from, const std::filesystem::path& to) {
  const FileDescriptor in(open(from.c_str(), O_RDONLY | O_CLOEXEC));
  const FileDescriptor out(open(to.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600));
  if (in.get() < 0 || out.get() < 0) throw std::runtime_error("cannot copy " + from.string());
  const off_t end = lseek(in.get(), 0, SEEK_END);
  std::vector<char> buffer(std::size_t{1} << 20);
  for (off_t at = 0; at < end;) {
    const off_t data = lseek(in.get(), at, SEEK_DATA);
    if (data < 0) break;  // Only a hole is left.
    const off_t hole = lseek(in.get(), data, SEEK_HOLE);
    for (off_t part = data; part < hole;) {
      const auto wanted =
          static_cast<std::size_t>(std::min<off_t>(hole - part, static_cast<off_t>(buffer.size())));
      const ssize_t got = pread(in.get(), buffer.data(), wanted, part);
      if (got <= 0 ||
          pwrite(out.get(), buffer.data(), static_cast<std::size_t>(got), part) != got) {
        throw std::runtime_error("cannot copy " + from.string());
      }
      part += got;
    }
    at = hole;
  }
  if (ftruncate(out.get(), end) != 0) throw std::runtime_error("cannot copy " + from.string());
}

// The store in `from` and its log, where it has one, copied to `to`.
inline void CopyStore(const std::filesystem::path& from, const std::filesystem::path& to) {
  CopySparse(from / kStoreName, to / kStoreName);
  const std::filesystem::path log = WithSuffix(from / kStoreName, kLogSuffix);
  if (std::filesystem::exists(log)) CopySparse(log, WithSuffix(to / kStoreName, kLogSuffix));
}

}  // namespace tilegrove
