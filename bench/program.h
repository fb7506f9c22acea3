// Another program, running for as long as this object lives, and what the system knows of it.
#pragma once

#include <sys/types.h>

#include <filesystem>
#include <string>
#include <vector>

namespace tilegrove::bench {

// The most memory that a process has had resident, in megabytes.
double PeakMemory(pid_t process);

// The path of a program that was built along with this one.
std::filesystem::path Sibling(const std::string& name);

class Program {
 public:
  // `quiet` sends what it says on its standard error nowhere.
  explicit Program(std::vector<std::string> command, bool quiet = false);
  Program(const Program&) = delete;
  Program& operator=(const Program&) = delete;
  ~Program();

  pid_t id() const { return id_; }
  // Everything it prints, once it has closed its output.
  std::string Output() const;
  // Of all its threads so far, in milliseconds.
  double ProcessorTime() const;

 private:
  pid_t id_ = 0;
  int output_ = -1;
};

}  // namespace tilegrove::bench
