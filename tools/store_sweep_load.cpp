// Loads the stores that tilegrove-store-sweep made through the game's own reader, and writes
// beside each what it gave, how long it took and the most memory that it held. It asks the
// storage for nothing but a load, which every version of the game answers alike, so that it can
// be built against an earlier version too. tools/store_sweep.sh runs it.
//
//   tilegrove-store-sweep-load LABEL STORE...
//
// Of each STORE folder it loads `damaged/`, into LABEL.tsv and LABEL.stat, and `whole/`, into
// LABEL-whole.tsv and LABEL-whole.stat. Each is loaded from a copy in a folder of its own, since a
// load sets damaged files aside, and in a child process of its own. A `.stat` is one line: how
// the child ended (`ok`, `empty` where the load gave no values, `exit-N` or `signal-N`), its wall
// time in milliseconds, from its start to its end, and its peak resident memory in kB.
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <optional>
#include <sstream>
#include <stdexcept>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "platform/store/preferences.h"
#include "platform/store/sqlite_storage.h"
#include "sweep_files.h"

namespace tilegrove {
namespace {

namespace fs = std::filesystem;

// A load that takes longer is stopped, and counts as failed.
constexpr unsigned kTimeLimitSeconds = 300;
constexpr int kGaveNothing = 3;
constexpr int kThrew = 4;

// A folder of its own in the temporary folder, removed with all it holds when this object ends.
class Scratch {
 public:
  Scratch() {
    std::string path = (fs::temp_directory_path() / "store-sweep-XXXXXX").string();
    if (mkdtemp(path.data()) == nullptr) throw std::runtime_error("cannot make " + path);
    path_ = path;
  }
  Scratch(const Scratch&) = delete;
  Scratch& operator=(const Scratch&) = delete;
  ~Scratch() {
    std::error_code ignored;
    fs::remove_all(path_, ignored);
  }
  const fs::path& path() const { return path_; }

 private:
  fs::path path_;
};

std::string Typed(const PreferenceValue& value) {
  if (const auto* number = std::get_if<std::int64_t>(&value)) return "i:" + std::to_string(*number);
  if (const auto* text = std::get_if<std::string>(&value)) return "t:" + *text;
  return "n:";
}

// In the child: the load, and what it gave.
[[noreturn]] void LoadInChild(const fs::path& file, const fs::path& values_file) {
  alarm(kTimeLimitSeconds);
  int code = EXIT_SUCCESS;
  try {
    const std::optional<PreferenceMap> values =
        SqliteStorage(file, [](const std::string& /*line*/) {}).Load();
    std::string text;
    for (const auto& [key, value] : values.value_or(PreferenceMap())) {
      text += Escape(key) + '\t' + Escape(Typed(value)) + '\n';
    }
    const fs::path part = values_file.string() + ".part";
    Write(part, text);
    fs::rename(part, values_file);
    if (!values) code = kGaveNothing;
  } catch (const std::exception& error) {
    std::cerr << "tilegrove-store-sweep-load: " << error.what() << '\n';
    code = kThrew;
  }
  _exit(code);
}

std::string HowItEnded(int status) {
  if (WIFSIGNALED(status)) return "signal-" + std::to_string(WTERMSIG(status));
  if (!WIFEXITED(status)) return "unknown";
  const int code = WEXITSTATUS(status);
  if (code == EXIT_SUCCESS) return "ok";
  if (code == kGaveNothing) return "empty";
  return "exit-" + std::to_string(code);
}

// The store in `from`, loaded from a copy, into `into` and `into`.stat.
void LoadStore(const fs::path& from, const fs::path& into) {
  const fs::path values_file = into.string() + ".tsv";
  fs::remove(values_file);
  const Scratch scratch;
  const fs::path folder = scratch.path() / "data";
  fs::create_directories(folder);
  const fs::path file = folder / kStoreName;
  CopyStore(from, folder);

  std::cout.flush();
  std::cerr.flush();
  const auto start = std::chrono::steady_clock::now();
  const pid_t child = fork();
  if (child < 0) throw std::runtime_error("cannot start a child");
  if (child == 0) LoadInChild(file, values_file);
  int status = 0;
  rusage usage{};
  if (wait4(child, &status, 0, &usage) != child) throw std::runtime_error("lost a child");
  const std::chrono::duration<double, std::milli> wall = std::chrono::steady_clock::now() - start;
  std::ostringstream stat;
  stat << HowItEnded(status) << ' ' << wall.count() << ' ' << usage.ru_maxrss << '\n';
  Write(into.string() + ".stat", stat.str());
}

bool IsLabel(std::string_view label) {
  return !label.empty() && std::ranges::all_of(label, [](char letter) {
    return std::isalnum(static_cast<unsigned char>(letter)) != 0 || letter == '_' || letter == '-';
  });
}

}  // namespace
}  // namespace tilegrove

int main(int argc, char** argv) {
  const std::vector<std::string_view> arguments(argv + 1, argv + argc);
  if (arguments.size() < 2 || !tilegrove::IsLabel(arguments[0])) {
    std::cerr << "usage: tilegrove-store-sweep-load LABEL STORE...\n";
    return EXIT_FAILURE;
  }
  const std::string label(arguments[0]);
  try {
    for (std::size_t at = 1; at < arguments.size(); ++at) {
      const std::filesystem::path store(arguments[at]);
      tilegrove::LoadStore(store / "damaged", store / label);
      tilegrove::LoadStore(store / "whole", store / (label + "-whole"));
    }
    return EXIT_SUCCESS;
  } catch (const std::exception& error) {
    std::cerr << "tilegrove-store-sweep-load: " << error.what() << '\n';
    return EXIT_FAILURE;
  }
}
