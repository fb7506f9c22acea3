// What the operating system says about where files live and which language the player speaks.
#pragma once

#include <filesystem>
#include <string>

namespace tilegrove {

// Points standard input, output and error at /dev/null where the launcher left them closed, so that
// no file or connection opened later takes their numbers and gets what the game prints.
void KeepStandardStreamsOpen();

// Found from the executable's own place, so any working directory will do: `assets` beside it in a
// build tree, `share/<application>` once installed.
std::filesystem::path AssetDirectory(const std::string& application);

// `$XDG_DATA_HOME/<application>`, by default under `~/.local/share`.
std::filesystem::path DataDirectory(const std::string& application);

// The English name of the locale's language, or "Unknown".
std::string SystemLanguage();

}  // namespace tilegrove
