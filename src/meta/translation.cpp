#include "meta/translation.h"

#include <algorithm>
#include <functional>

#include "core/mode.h"

namespace tilegrove {
namespace {

constexpr const char* kLanguageRoot = "MySerialize";

template <class Read>
auto ReadFirst(std::size_t count, const TextNode& parent, Read read) {
  std::vector<std::invoke_result_t<Read, TextNode>> items;
  items.reserve(count);
  for (std::size_t i = 0; i < count; ++i) items.push_back(std::invoke(read, parent.Child(i)));
  return items;
}

// There must be at least one.
template <class Read>
auto ReadAll(const TextNode& parent, Read read) {
  return ReadFirst(std::max<std::size_t>(parent.ChildCount(), 1), parent, read);
}

Task ReadTask(const TextNode& node) {
  Task task{node.IntAttribute("task"), node.IntAttribute("reward"), node.Text()};
  if (task.taskReward < 0) node.Fail("has a negative reward");
  return task;
}

GameEvent ReadEvent(const TextNode& node) {
  GameEvent event{.eventStatus = node.Attribute("status"),
                  .eventName = node.Attribute("eventname")};
  std::ranges::move(ReadFirst(kTasksPerEvent, node, ReadTask), event.tasks.begin());
  return event;
}

std::vector<GameEvent> ReadEvents(const TextNode& node) {
  std::vector<GameEvent> events = ReadFirst(kEvents + 1, node, ReadEvent);
  if (std::ranges::find_if(events, &GameEvent::IsClosing) != events.end() - 1) {
    node.Fail("needs " + std::to_string(kEvents) + " events and then one that is \"completed\"");
  }
  return events;
}

Phrase ReadPhrase(const TextNode& node) {
  if (node.Attribute("type") == "history") return {.text = node.Text()};
  const auto hero = static_cast<std::size_t>(node.IntAttribute("hero_num"));
  if (hero >= kHeroes) node.Fail("names a hero who has no portrait");
  return {node.Text(), hero, node.Attribute("hero_name")};
}

std::vector<Phrases> ReadDialogs(const TextAsset& file) {
  return ReadFirst(kStoryLevels, file.Root(),
                   [](const TextNode& dialog) { return ReadAll(dialog, ReadPhrase); });
}

Pages ReadPages(const TextNode& node) { return ReadAll(node, &TextNode::Text); }

TutorialPage ReadTutorialPage(const TextNode& node) {
  return {node.Child(0).Text(), node.Child(1).Text()};
}

}  // namespace

Translation::Translation(const std::filesystem::path& directory)
    : language_file(directory / "language.xml") {
  const TextNode root = language_file.Root(kLanguageRoot);
  mode_names = ReadFirst(kModeCount, root.Child("modes"), &TextNode::Text);
  hints = ReadFirst(kHints, root.Child("hints"), &TextNode::Text);
  achievement_pages = ReadFirst(kAchievementPages, root.Child("achievement"), &TextNode::Text);
  events = ReadEvents(root.Child("event"));
  GameIntro = TextAsset(directory / "game_intro.xml").Root().Child(0).Child(0).Text();
  StoryIntro = ReadFirst(kStoryIntros, TextAsset(directory / "story_intro.xml").Root(), ReadPages);
  DialogsBegin = ReadDialogs(TextAsset(directory / "dialogs_begin.xml"));
  DialogsEnd = ReadDialogs(TextAsset(directory / "dialogs_end.xml"));
  Tutorials = ReadFirst(kModeCount, TextAsset(directory / "tutorial.xml").Root(), ReadTutorialPage);
}

std::string Translation::Text(TextId id) const {
  return language_file.Root(kLanguageRoot).Child(id.element).Child(id.child).Text();
}

}  // namespace tilegrove
