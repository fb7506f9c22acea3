// Leaves the calling process unable to start a thread, as at the system's limit of processes. For
// the child of a death test alone, since there is no way back.
#pragma once

#include <sys/resource.h>
#include <unistd.h>

namespace tilegrove {

inline void AllowNoMoreThreads() {
  constexpr uid_t kNobody = 65534;  // The limit binds every account but root's.
  if (getuid() == 0 && (setgid(kNobody) != 0 || setuid(kNobody) != 0)) _exit(2);
  const rlimit none{0, 0};
  if (setrlimit(RLIMIT_NPROC, &none) != 0) _exit(2);
}

}  // namespace tilegrove
