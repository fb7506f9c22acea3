#include "platform/sdl/typesetter.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "driver/game_driver.h"

namespace tilegrove {
namespace {

struct Breaking {
  std::string text;
  std::string widest;  // The box is as wide as this line.
  std::vector<std::string> lines;
};

// With the game's font, so that each box is exactly as wide as a line of the text.
class TypesetterTest : public testing::Test {
 protected:
  void ExpectBreaks(const std::vector<Breaking>& cases) {
    for (const auto& [text, widest, lines] : cases) {
      const float box_width = typesetter.Layout(widest, kStyle, 1e6F).size.x;
      const sdl::TextLayout layout = typesetter.Layout(text, kStyle, box_width);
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

TEST_F(TypesetterTest, AParagraphEndsOnALoneWordOnlyIfTheLineBeforeCannotSpareOne) {
  ExpectBreaks({
      {"The game ends when no shape fits.",
       "The game ends when no shape",
       {"The game ends when no", "shape fits."}},
      {"Прогресс исчезнет навсегда. Вернуть их будет нельзя.",
       "Прогресс исчезнет навсегда. Вернуть их будет",
       {"Прогресс исчезнет навсегда. Вернуть их", "будет нельзя."}},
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
  });
}

}  // namespace
}  // namespace tilegrove
