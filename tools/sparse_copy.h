// Copies a store's files as they are, holes and all, for the sweep of damaged stores and its
// loader alike.
#pragma once

#include <fcntl.h>
#include <sys/types.h>
#include <unistd.h>

#include <algorithm>
#include <cstddef>
#include <filesystem>
#include <stdexcept>
#include <vector>

namespace tilegrove {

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

}  // namespace tilegrove
