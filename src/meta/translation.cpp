/*
 * Loads one language's XML files into strings and small structs, then swaps some plain spaces for
 * no-break ones so that lines do not end in the wrong words. The small Read functions turn one
 * node into one value, and ReadFirst and ReadAll apply them to a node's children; a broken rule is
 * reported through the node's Fail. The constructor reads the binding rules and the texts, and
 * then passes the stored texts through Binding::Glued. Texts asked for by TextId stay in
 * language_file and are glued at each call of Text.
 */
#include "meta/translation.h"

#include <algorithm>
#include <cctype>
#include <functional>
#include <sstream>

#include "core/mode.h"
#include "platform/scene/widgets.h"

namespace tilegrove {
namespace {

constexpr const char* kLanguageRoot = "MySerialize";

// Asks for exactly the children at positions 0 to count - 1 and ignores later ones. The reader may
// be a function, a lambda or a member pointer such as &TextNode::Text, hence std::invoke.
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
  // ReadFirst returns exactly kTasksPerEvent tasks, so the move cannot run past the array. The
  // closing event goes through here too, so its task nodes are read like the others.
  std::ranges::move(ReadFirst(kTasksPerEvent, node, ReadTask), event.tasks.begin());
  return event;
}

std::vector<GameEvent> ReadEvents(const TextNode& node) {
  std::vector<GameEvent> events = ReadFirst(kEvents + 1, node, ReadEvent);
  // The first closing event must be the last of the six. One at index 2 ends the search early and
  // a list without one gives end(), so this one comparison catches both.
  if (std::ranges::find_if(events, &GameEvent::IsClosing) != events.end() - 1) {
    node.Fail("needs " + std::to_string(kEvents) + " events and then one that is \"completed\"");
  }
  return events;
}

Phrase ReadPhrase(const TextNode& node) {
  if (node.Attribute("type") == "history") return {.text = node.Text()};
  const auto hero = static_cast<std::size_t>(node.IntAttribute("hero_num"));
  // A negative number became a huge one in the cast, so this test rejects -1 as well as 4.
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

// Cyrillic letters take two bytes, the first of them from 0xD0 to 0xD3.
std::size_t LetterBytes(unsigned char byte) {
  if (std::isalpha(byte) != 0) return 1;
  return byte >= 0xD0 && byte <= 0xD3 ? 2 : 0;
}

// The mark « is the bytes C2 AB, neither of them a digit or the first byte of a letter, so Binds
// can skip it byte by byte.
bool IsLetterOrDigit(unsigned char byte) {
  return std::isdigit(byte) != 0 || LetterBytes(byte) > 0;
}

// Needs a word that is not empty. "я" is D1 8F and passes by its last byte but one; "я." ends in
// 8F 2E and fails.
bool EndsInLetterOrDigit(std::string_view word) {
  const auto last = static_cast<unsigned char>(word.back());
  return std::isalnum(last) != 0 ||
         (word.size() > 1 && LetterBytes(static_cast<unsigned char>(word.end()[-2])) == 2);
}

// Opening marks, as in «в or “A, are no letters.
bool Binds(const Binding& binding, std::string_view word) {
  word.remove_prefix(
      static_cast<std::size_t>(std::ranges::find_if(word, IsLetterOrDigit) - word.begin()));
  if (word.empty() || !EndsInLetterOrDigit(word)) return false;
  std::size_t letters = 0;
  std::size_t end = 0;
  while (end < word.size() && LetterBytes(static_cast<unsigned char>(word[end])) > 0) {
    end += LetterBytes(static_cast<unsigned char>(word[end]));
    ++letters;
  }
  if (end == word.size()) {
    // Only a word made wholly of letters gets here. With a limit of 2, "на" binds by its two
    // letters, though it has four bytes, while "для" must be in the list, in the same case.
    return letters <= binding.letters ||
           std::ranges::find(binding.words, word) != binding.words.end();
  }
  // Words with something other than letters inside end up here, and their first byte decides:
  // "5-й" can bind, "кто-то" cannot.
  return binding.numbers && std::isdigit(static_cast<unsigned char>(word.front())) != 0;
}

// A mark after it, as in «же!», changes nothing.
bool IsParticle(const Binding& binding, std::string_view word) {
  while (!word.empty() && !EndsInLetterOrDigit(word)) word.remove_suffix(1);
  return std::ranges::find(binding.particles, word) != binding.particles.end();
}

std::vector<std::string> ReadWords(const TextNode& node, const char* attribute) {
  std::vector<std::string> words;
  std::istringstream listed(node.Attribute(attribute));
  for (std::string word; listed >> word;) words.push_back(word);
  return words;
}

Binding ReadBinding(const TextNode& node) {
  const int letters = node.IntAttribute("letters");
  // Has to precede the cast: -1 would turn into a huge limit, and words of any length would bind.
  if (letters < 0) node.Fail("has a negative count of letters");
  Binding binding{.letters = static_cast<std::size_t>(letters),
                  .words = ReadWords(node, "words"),
                  .particles = ReadWords(node, "particles")};
  const std::string numbers = node.Attribute("numbers");
  if (numbers != "yes" && numbers != "no") node.Fail(R"(needs "yes" or "no" in "numbers")");
  binding.numbers = numbers == "yes";
  return binding;
}

}  // namespace

Translation::Translation(const std::filesystem::path& directory)
    : language_file(directory / "language.xml") {
  const TextNode root = language_file.Root(kLanguageRoot);
  binding = ReadBinding(root.Child("keep_with_next"));
  mode_names = ReadFirst(kModeCount, root.Child("modes"), &TextNode::Text);
  hints = ReadFirst(kHints, root.Child("hints"), &TextNode::Text);
  achievement_pages = ReadFirst(kAchievementPages, root.Child("achievement"), &TextNode::Text);
  events = ReadEvents(root.Child("event"));
  GameIntro = TextAsset(directory / "game_intro.xml").Root().Child(0).Child(0).Text();
  StoryIntro = ReadFirst(kStoryIntros, TextAsset(directory / "story_intro.xml").Root(), ReadPages);
  DialogsBegin = ReadDialogs(TextAsset(directory / "dialogs_begin.xml"));
  DialogsEnd = ReadDialogs(TextAsset(directory / "dialogs_end.xml"));
  Tutorials = ReadFirst(kModeCount, TextAsset(directory / "tutorial.xml").Root(), ReadTutorialPage);
  // Needs the binding read above. Hero names are left as they were read, and so is the event
  // status, which IsClosing compares with a fixed word.
  const auto glue = [this](std::string& text) { text = binding.Glued(text); };
  std::ranges::for_each(mode_names, glue);
  std::ranges::for_each(hints, glue);
  std::ranges::for_each(achievement_pages, glue);
  for (GameEvent& event : events) {
    glue(event.eventName);
    for (Task& task : event.tasks) glue(task.taskDescription);
  }
  glue(GameIntro);
  for (Pages& pages : StoryIntro) std::ranges::for_each(pages, glue);
  for (auto* dialogs : {&DialogsBegin, &DialogsEnd}) {
    for (Phrases& phrases : *dialogs) {
      for (Phrase& phrase : phrases) glue(phrase.text);
    }
  }
  for (TutorialPage& page : Tutorials) {
    glue(page.title);
    glue(page.description);
  }
}

// Decides for each space from the words on both sides of it. With a limit of 2 letters and the
// particle "же", "в дом же" gets two no-break spaces: the first because "в" binds, the second
// because "же" follows.
std::string Binding::Glued(const std::string& text) const {
  std::string glued;
  std::size_t start = 0;
  for (std::size_t space = 0; (space = text.find(' ', start)) != std::string::npos;
       start = space + 1) {
    const std::string_view word(text.data() + start, space - start);
    const std::size_t next_end = std::min(text.find_first_of(" \n", space + 1), text.size());
    const std::string_view next(text.data() + space + 1, next_end - space - 1);
    // The word may contain line breaks, and only what follows the last of them stands before this
    // space. Without one, rfind gives npos, and npos + 1 wraps to 0, which keeps the whole word.
    const bool glue = Binds(*this, word.substr(word.rfind('\n') + 1)) || IsParticle(*this, next);
    glued.append(word).append(glue ? kNoBreakSpace : " ");
  }
  // Adds what follows the last space. After a trailing space, start equals the size and nothing is
  // added.
  return glued.append(text, start);
}

std::string Translation::Text(TextId id) const {
  return binding.Glued(language_file.Root(kLanguageRoot).Child(id.element).Child(id.child).Text());
}

}  // namespace tilegrove
