/*
 * Works out the game's surroundings from environment variables, the user's account and /proc. The
 * folder functions compose and test paths but create nothing, and they throw StartupError when no
 * place can be found, whereas the language lookup falls back to a name. No result is cached, so a
 * change in the environment shows at the next call.
 */
#include "platform/system/system.h"

#include <fcntl.h>
#include <pwd.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <map>

#include "platform/assets/startup_error.h"

namespace tilegrove {
namespace {

namespace fs = std::filesystem;

// Unset and empty look the same to callers. The null check matters because a string must not be
// built from a null pointer.
std::string Environment(const char* name) {
  const char* value = std::getenv(name);
  return value != nullptr ? value : "";
}

fs::path HomeDirectory() {
  // A relative HOME is passed over, since the folder would then move with the working directory.
  if (fs::path home = Environment("HOME"); home.is_absolute()) return home;
  if (const passwd* account = getpwuid(getuid())) return account->pw_dir;
  throw StartupError("there is no home folder to keep the progress in; set HOME");
}

}  // namespace

void KeepStandardStreamsOpen() {
  for (int stream = STDIN_FILENO; stream <= STDERR_FILENO; ++stream) {
    // The lowest free number is this one, as those below it are open.
    if (fcntl(stream, F_GETFD) == -1 && errno == EBADF) open("/dev/null", O_RDWR);
  }
}

fs::path AssetDirectory(const std::string& application) {
  std::error_code error;
  const fs::path home = fs::read_symlink("/proc/self/exe", error).parent_path();
  // For an executable /opt/x/bin/game this is the application's folder under /opt/x/share, beside
  // bin.
  const fs::path installed = home.parent_path() / "share" / application;
  for (const fs::path& candidate : {home / "assets", installed}) {
    if (fs::is_directory(candidate, error)) return candidate;
  }
  throw StartupError("the assets are neither in " + (home / "assets").string() + " nor in " +
                     installed.string() + "; rebuild or reinstall the game");
}

fs::path DataDirectory(const std::string& application) {
  const fs::path chosen = Environment("XDG_DATA_HOME");
  if (chosen.is_absolute()) return chosen / application;
  return HomeDirectory() / ".local" / "share" / application;
}

std::string SystemLanguage() {
  static const std::map<std::string, std::string> kNames = {
      {"C", "English"},     {"POSIX", "English"}, {"ar", "Arabic"},  {"be", "Belarusian"},
      {"cs", "Czech"},      {"de", "German"},     {"en", "English"}, {"es", "Spanish"},
      {"fr", "French"},     {"hi", "Hindi"},      {"it", "Italian"}, {"ja", "Japanese"},
      {"kk", "Kazakh"},     {"ko", "Korean"},     {"nl", "Dutch"},   {"pl", "Polish"},
      {"pt", "Portuguese"}, {"ru", "Russian"},    {"sv", "Swedish"}, {"tr", "Turkish"},
      {"uk", "Ukrainian"},  {"zh", "Chinese"}};
  // The first variable with a value decides, in POSIX order of precedence. Later ones are not
  // consulted even when its language is not in the table.
  for (const char* variable : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
    const std::string locale = Environment(variable);
    if (locale.empty()) continue;
    // pt_BR.UTF-8 is cut to pt and C.UTF-8 to C. Without a separator the whole value is looked up.
    const auto name = kNames.find(locale.substr(0, locale.find_first_of("_.@")));
    return name != kNames.end() ? name->second : "Unknown";
  }
  return "English";
}

}  // namespace tilegrove
