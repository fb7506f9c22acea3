/*
 * Checks that a change of language reaches the labels of the scene, which language a start picks,
 * and how short words are bound to the next one. HasLatinWord and HasCyrillic tell the languages
 * apart by their letters, and AllTexts takes a snapshot keyed by label that can be set against a
 * later one.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <map>

#include "driver/shell_steps.h"

namespace tilegrove {
namespace {

using testing::ElementsAre;

// Figures, the version and amounts such as "x 25" read the same in both languages.
bool HasLatinWord(const std::string& text) {
  // A single letter isn't a word, which lets the x of an amount through. The bytes of a Cyrillic
  // letter in UTF-8 are outside ASCII and never match.
  return std::ranges::adjacent_find(text, [](char a, char b) {
           const auto is_letter = [](char c) {
             return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
           };
           return is_letter(a) && is_letter(b);
         }) != text.end();
}

bool HasCyrillic(const std::string& text) {
  // In UTF-8 the letters of the Russian alphabet begin with byte D0 or D1, and neither value can
  // be a later byte of a character, so dashes and quotes don't count.
  return text.find_first_of("\xd0\xd1") != std::string::npos;
}

// Of every label in the scene, on the screen or not.
std::map<const Label*, std::string> AllTexts(const GameDriver& game) {
  // The keys are addresses, so two snapshots can be matched only while the labels live on between
  // them.
  std::map<const Label*, std::string> texts;
  game.runtime().scene().root().Visit([&](const SceneObject& object) {
    if (const auto* label = object.Get<Label>()) texts[label] = label->text;
  });
  return texts;
}

void SwitchLanguage(GameDriver& game) {
  game.Tap("main menu/settings");
  game.Tap("settings panel/language");
  game.Tap("settings panel/close");
}

TEST(Language, TheButtonChangesEveryWordInTheSceneAndChangesItBack) {
  GameDriver game;
  const auto english = AllTexts(game);
  SwitchLanguage(game);
  EXPECT_EQ(game.Saved("language"), "Russian");
  EXPECT_EQ(game.hub().LM->Btn_Lang_Image->image->name, "flag_ru");
  for (const auto& [label, russian] : AllTexts(game)) {
    EXPECT_FALSE(HasCyrillic(english.at(label))) << english.at(label);
    EXPECT_FALSE(HasLatinWord(russian)) << russian;
    // A label is Cyrillic now exactly if it had a Latin word before; a bare figure such as "25"
    // has neither and passes.
    EXPECT_EQ(HasCyrillic(russian), HasLatinWord(english.at(label))) << english.at(label);
  }
  SwitchLanguage(game);
  EXPECT_EQ(game.Saved("language"), "English");
  EXPECT_EQ(game.hub().LM->Btn_Lang_Image->image->name, "flag_en");
  EXPECT_EQ(AllTexts(game), english);
}

TEST(Language, TextsWrittenOnTheWayFollowTheSwitchEvenOnScreensSeenBefore) {
  GameDriver game({.stored = {{"tutorial_1", "False"}, {"dialog_end_0", "False"}}});
  game.OpenStoryLevel(0);
  // Opens these screens in English first, so their labels already hold English text when the
  // language changes.
  for (const char* button :
       {"map bar/replay dialog", "dialog/skip", "challenge map/slot 0", "story bar/close",
        "map bar/back", "story levels/back", "story parts/back"}) {
    game.Tap(button);
  }
  SwitchLanguage(game);
  for (const char* button :
       {"main menu/achievements", "achievements panel/next", "achievements panel/close",
        "main menu/story", "story parts/part 0", "story levels/level 0", "map bar/replay dialog",
        "dialog/skip", "challenge map/slot 6", "challenge map/slot 1", "tutorial panel/close"}) {
    game.Tap(button);
    game.Advance(0.3s);
    for (const std::string& text : game.Texts())
      EXPECT_FALSE(HasLatinWord(text)) << button << ": " << text;
  }
  EXPECT_THAT(Hints(game), ElementsAre(Russian().hints[0]));
}

TEST(Language, EachKeepsTheWordsItsFileNamesWithTheNextAndShowsThemSpaced) {
  struct Case {
    const Translation& language;
    std::string text;
    std::string glued;
  };
  // Glued puts the no-break space U+00A0 after certain words, so a line can't end on them. Bound
  // words chain: "И у лучших" gets two. A mark after the word prevents it: "так и" is bound, while
  // "так, чтобы" keeps its plain space.
  for (const auto& [language, text, glued] : {
           Case{Russian(), "Конец.\nИ у лучших", "Конец.\nИ\u00A0у\u00A0лучших"},
           Case{Russian(), "Для победы — под кувшинками", "Для\u00A0победы — под\u00A0кувшинками"},
           Case{Russian(), "«на 5-й этаж» и 3×3, где", "«на\u00A05-й\u00A0этаж» и\u00A03×3, где"},
           Case{Russian(), "хватит, я. Иду", "хватит, я. Иду"},
           Case{Russian(), "лечь хотя бы на плитку. Надо же!",
                "лечь хотя\u00A0бы\u00A0на\u00A0плитку. Надо\u00A0же!"},
           Case{Russian(), "так и не закрыта, а фигуры так, чтобы",
                "так\u00A0и\u00A0не\u00A0закрыта, а\u00A0фигуры так, чтобы"},
           Case{English(), "Reach floor 10 of a tower", "Reach floor 10 of a\u00A0tower"},
       }) {
    EXPECT_EQ(language.binding.Glued(text), glued) << text;
  }
  GameDriver game({.system_language = "Russian"});
  game.Start(Mode::Maggot);
  LoseGame(game);
  game.Advance(1s);
  EXPECT_TRUE(game.ShowsText("И у лучших мастеров не всё выходит сразу."));
}

TEST(Language, TheFirstStartTakesRussianOnlyFromARussianSystem) {
  for (const auto& [system, texts] :
       {std::pair{"Russian", &Russian()}, {"English", &English()}, {"German", &English()}}) {
    GameDriver game({.first_launch = true, .system_language = system});
    // The system's name is saved as it is, so a German system stores "German" while the texts are
    // English.
    EXPECT_EQ(game.Saved("language"), system);
    EXPECT_TRUE(game.ShowsText(texts->GameIntro)) << system;
  }
}

TEST(Language, TheSavedLanguageWinsOverTheSystems) {
  // A saved name other than the two languages still outranks the system: "German" on a Russian
  // system gives English, and the saved value stays as it was.
  for (const auto& [saved, system, word] :
       {std::tuple{"English", "Russian", English().Text({"main_menu", 0})},
        {"Russian", "English", Russian().Text({"main_menu", 0})},
        {"German", "Russian", English().Text({"main_menu", 0})}}) {
    GameDriver game({.stored = {{"language", saved}}, .system_language = system});
    EXPECT_TRUE(game.ShowsText(word)) << saved;
    EXPECT_EQ(game.Saved("language"), saved);
  }
}

}  // namespace
}  // namespace tilegrove
