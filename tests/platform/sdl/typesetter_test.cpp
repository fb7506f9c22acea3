#include "platform/sdl/typesetter.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "driver/shell_steps.h"

namespace tilegrove {
namespace {

struct Breaking {
  std::string text;
  std::string widest;  // The box is as wide as this line.
  std::vector<std::string> lines;
};

// With the game's font, so that each box is exactly as wide as a line of the text, and with the
// words of each text kept together as its language file says.
class TypesetterTest : public testing::Test {
 protected:
  void ExpectBreaks(const std::vector<Breaking>& cases) {
    for (const auto& [text, widest, lines] : cases) {
      const bool is_russian = text.find_first_of("\xd0\xd1") != std::string::npos;
      const Binding& binding = (is_russian ? Russian() : English()).binding;
      const float box_width = typesetter.Layout(widest, kStyle, 1e6F).size.x;
      const sdl::TextLayout layout = typesetter.Layout(binding.Glued(text), kStyle, box_width);
      EXPECT_THAT(layout.lines, testing::ElementsAreArray(lines)) << text;
      EXPECT_LE(layout.size.x, box_width) << text;
    }
  }

  static constexpr TextStyle kStyle{.font_size = 40};
  sdl::Typesetter typesetter{ShippedContent().settings.font};
};

TEST_F(TypesetterTest, NoLineEndsOnAOneLetterWordThatCanGoWithTheNext) {
  ExpectBreaks({
      {"Первая рама стоит у старого дуба",
       "Первая рама стоит у",
       {"Первая рама стоит", "у старого дуба"}},
      {"Not enough coins. Play a game of Classic",
       "Not enough coins. Play a",
       {"Not enough coins. Play", "a game of Classic"}},
      {"В лесу тихо, а в роще поют", "В лесу тихо, а в", {"В лесу тихо,", "а в роще поют"}},
      {"Tessa says “A storm”", "Tessa says “A", {"Tessa says", "“A storm”"}},
      // A mark after the letter closes the phrase, so the line may end there.
      {"Ну всё, хватит, я. Иду домой", "Ну всё, хватит, я.", {"Ну всё, хватит, я.", "Иду домой"}},
      // Together they would not fit on any line.
      {"Сыграй в классику", "Сыграй в", {"Сыграй в", "классику"}},
  });
}

TEST_F(TypesetterTest, NoRussianLineEndsOnATwoLetterWordAShortPrepositionOrANumber) {
  ExpectBreaks({
      {"Если ни одна фигура не помещается, конец",
       "Если ни одна фигура не",
       {"Если ни одна фигура", "не помещается, конец"}},
      {"Оставь всех червяков без сердечек, победишь",
       "Оставь всех червяков без",
       {"Оставь всех червяков", "без сердечек, победишь"}},
      {"кристаллы, показанные над полем игры",
       "кристаллы, показанные над",
       {"кристаллы, показанные", "над полем игры"}},
      {"полем. Для этого", "полем. Для", {"полем.", "Для этого"}},
      {"Пройди 5-й этаж", "Пройди 5-й", {"Пройди", "5-й этаж"}},
      {"Собери квадрат 3×3 из плиток", "Собери квадрат 3×3", {"Собери квадрат", "3×3 из плиток"}},
      {"Монеты (одна за 10 очков)", "Монеты (одна за 10", {"Монеты (одна", "за 10 очков)"}},
      // A mark closes the phrase, and a dash is no word.
      {"ряд или квадрат 3×3, где сидит",
       "ряд или квадрат 3×3,",
       {"ряд или квадрат 3×3,", "где сидит"}},
      {"Монеты, задания и рекорд — только за партию.",
       "Монеты, задания и рекорд —",
       {"Монеты, задания и рекорд —", "только за партию."}},
      // Together they would not fit on any line.
      {"Сыграй до рассвета", "Сыграй до", {"Сыграй до", "рассвета"}},
  });
}

TEST_F(TypesetterTest, AnEnglishLineMayEndOnATwoLetterWordOrANumber) {
  ExpectBreaks({
      {"Reach floor 10 of the tower", "Reach floor 10", {"Reach floor 10", "of the tower"}},
      {"Clear a row to win the game", "Clear a row to", {"Clear a row to", "win the game"}},
  });
}

TEST_F(TypesetterTest, ALongParagraphIsBrokenAgainRatherThanEndOnALoneWord) {
  ExpectBreaks({
      {"За видео дадим новые фигуры и бесплатный бустер.",
       "и бесплатный бустер.",
       {"За видео дадим", "новые фигуры", "и бесплатный бустер."}},
      {"Узор загорится на три секунды и спрячется. Смотри внимательно!",
       "Узор загорится на три секунды",
       {"Узор загорится на три", "секунды и спрячется.", "Смотри внимательно!"}},
      {"Рекордов пока нет. Доиграй «Классику» до конца и поставь первый!",
       "Доиграй «Классику» до",
       {"Рекордов пока нет.", "Доиграй «Классику»", "до конца", "и поставь первый!"}},
  });
}

TEST_F(TypesetterTest, AParagraphEndsOnALoneWordOnlyIfTheLineBeforeCannotSpareOne) {
  ExpectBreaks({
      {"The game ends when no shape fits.",
       "The game ends when no shape",
       {"The game ends when no", "shape fits."}},
      {"Прогресс исчезнет навсегда. Вернуть их будет нельзя.",
       "Прогресс исчезнет навсегда. Вернуть их будет",
       {"Прогресс исчезнет навсегда. Вернуть", "их будет нельзя."}},
      {"У тебя новая награда! Загляни в «Награды».",
       "У тебя новая награда! Загляни в",
       {"У тебя новая награда!", "Загляни в «Награды»."}},
      {"Fill it.\n\nYou lose if no shape fits.",
       "You lose if no shape",
       {"Fill it.", "", "You lose if no", "shape fits."}},
      // The line before would be left with a lone word.
      {"Watch closely now", "Watch closely", {"Watch closely", "now"}},
      {"Мельница у моста", "Мельница у", {"Мельница", "у моста"}},
      // The last line would grow wider than the box.
      {"Do it now immediately", "immediately", {"Do it now", "immediately"}},
      // Broken again, narrower, it would take a line more.
      {"Use a booster bought with coins",
       "Use a booster",
       {"Use a booster", "bought with", "coins"}},
  });
}

}  // namespace
}  // namespace tilegrove
