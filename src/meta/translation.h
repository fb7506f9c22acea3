// Everything the game says in one language, read and checked at start.
#pragma once

#include <array>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "platform/assets/text_asset.h"

namespace tilegrove {

inline constexpr std::size_t kStoryLevels = 10;
inline constexpr std::size_t kStoryIntros = 1;
inline constexpr std::size_t kHeroes = 4;
inline constexpr std::size_t kHints = 6;
inline constexpr std::size_t kAchievementPages = 2;
inline constexpr std::size_t kEvents = 5;
inline constexpr std::size_t kTasksPerEvent = 5;

// A text of the language file: a child, by position, of an element under the root.
struct TextId {
  const char* element;
  std::size_t child;
};

struct Task {
  int taskTarget = 0;
  int taskReward = 0;
  std::string taskDescription;
};

struct GameEvent {
  std::string eventStatus;
  std::string eventName;  // For the closing event, its message.
  std::array<Task, kTasksPerEvent> tasks;

  bool IsClosing() const { return eventStatus == "completed"; }
};

struct Phrase {
  std::string text;
  std::optional<std::size_t> hero_num;  // Empty for narration.
  std::string hero_name;
};

using Phrases = std::vector<Phrase>;
using Pages = std::vector<std::string>;

struct TutorialPage {
  std::string title;
  std::string description;
};

// The words that a line of the language may not end in. Each is set with a no-break space after it,
// so that it goes to the next line with the word that follows, as a typesetter would have it.
struct Binding {
  std::size_t letters = 0;         // Any word of at most this many letters.
  std::vector<std::string> words;  // As they are written, capitals too.
  bool numbers = false;            // Such as "10" or "5-й".
  // Such as «бы», which stay with the word before them instead.
  std::vector<std::string> particles;

  // Not after a word that ends in a mark, such as "я.", which closes a phrase.
  std::string Glued(const std::string& text) const;
};

struct Translation {
  // Throws `AssetError`.
  explicit Translation(const std::filesystem::path& directory);

  std::string Text(TextId id) const;

  TextAsset language_file;
  Binding binding;
  std::vector<std::string> mode_names;
  std::vector<std::string> hints;
  std::vector<std::string> achievement_pages;
  std::vector<GameEvent> events;  // The playable ones, then the closing one.
  std::string GameIntro;
  std::vector<Pages> StoryIntro;
  std::vector<Phrases> DialogsBegin;
  std::vector<Phrases> DialogsEnd;
  std::vector<TutorialPage> Tutorials;  // By mode number.
};

}  // namespace tilegrove
