/*
 * Spawns a command with its standard output on a pipe, and later asks the kernel about it by its
 * process id. The constructor either leaves a child and the pipe's reading end, or throws with
 * neither end open. The destructor kills the child and then reaps it, so the id cannot pass to
 * another process while the object lives.
 */
#include "program.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <csignal>
#include <ctime>
#include <fstream>
#include <system_error>

namespace tilegrove::bench {
namespace {

void Check(int error, const std::string& what) {
  if (error != 0) throw std::system_error(error, std::generic_category(), what);
}

}  // namespace

double PeakMemory(pid_t process) {
  std::ifstream status("/proc/" + std::to_string(process) + "/status");
  for (std::string word; status >> word;) {
    // The kernel counts in units of 1,024 bytes, so 100,000 of them become 102.4 megabytes.
    if (double kibibytes = 0; word == "VmHWM:" && status >> kibibytes) return kibibytes * 1024e-6;
  }
  throw std::runtime_error("a program ended before it was measured");
}

std::filesystem::path Sibling(const std::string& name) {
  return std::filesystem::read_symlink("/proc/self/exe").replace_filename(name);
}

Program::Program(std::vector<std::string> command, bool quiet) {
  // One more than the words, left null, since the argument list must end in a null pointer.
  std::vector<char*> words(command.size() + 1);
  for (std::size_t i = 0; i < command.size(); ++i) words[i] = command[i].data();
  std::array<int, 2> ends{};
  // Both ends close themselves in the child; the copy made on its standard output does not inherit
  // the flag and stays open.
  Check(pipe2(ends.data(), O_CLOEXEC) == 0 ? 0 : errno, "pipe");
  output_ = ends[0];

  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, ends[1], STDOUT_FILENO);
  if (quiet) posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
  const int error = posix_spawnp(&id_, words[0], &actions, nullptr, words.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  // If this process kept the writing end, Output() would never see the end of the data.
  close(ends[1]);
  if (error != 0) close(output_);
  Check(error, command[0]);
}

Program::~Program() {
  // The bare program can miss a gentler signal that comes just as it begins to wait for events.
  kill(id_, SIGKILL);
  waitpid(id_, nullptr, 0);
  close(output_);
}

std::string Program::Output() const {
  std::string output;
  std::array<char, 4096> buffer{};
  for (ssize_t count = 0; (count = read(output_, buffer.data(), buffer.size())) > 0;) {
    output.append(buffer.begin(), buffer.begin() + count);
  }
  return output;
}

double Program::ProcessorTime() const {
  clockid_t clock{};
  Check(clock_getcpuclockid(id_, &clock), "processor clock");
  timespec time{};
  clock_gettime(clock, &time);
  return static_cast<double>(time.tv_sec) * 1e3 + static_cast<double>(time.tv_nsec) / 1e6;
}

}  // namespace tilegrove::bench
