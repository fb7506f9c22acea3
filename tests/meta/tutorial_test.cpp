/*
 * Checks when a mode's tutorial page opens, what waits behind it and when its stored flag changes.
 * The tests seed the preference tutorial_N, where N is the mode's number, with False and then
 * reach the mode through the menus or start it directly. Showing the page turns the flag to True,
 * while a refused mode leaves it at False. Relaunch carries the stored preferences over, so a test
 * can tell a page already seen from one still to come.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "driver/shell_steps.h"

namespace tilegrove {
namespace {

using testing::ElementsAre;
using testing::IsEmpty;
using testing::IsSupersetOf;
using testing::Not;

// From the main menu, on the mode's first slot of the map.
void StartByTouch(GameDriver& game, Mode mode) {
  if (mode == Mode::Classic || mode == Mode::Tower) return game.Begin(mode);
  const auto& map = ShippedContent().challenge_map;
  for (std::size_t level = 0; level < map.size(); ++level) {
    // The projection compares slots by their mode. The search ends at the first level that has
    // one; a mode on no level would leave the loop with nothing started.
    const auto slot = std::ranges::find(map[level], mode, &ModeSlot::mode);
    if (slot == map[level].end()) continue;
    game.OpenStoryLevel(level);
    return game.Tap("challenge map/slot " + std::to_string(slot - map[level].begin()));
  }
}

TEST(Tutorial, EachModeOpensOnItsOwnPageTheFirstTimeOnly) {
  for (std::size_t number = 0; number < kModeCount; ++number) {
    const std::string key = "tutorial_" + std::to_string(number);
    SCOPED_TRACE(key);
    PreferenceMap store = StoreBeforeMosaic(kStoryLevels - 1);
    store[key] = "False";
    GameDriver game({.stored = store});
    StartByTouch(game, static_cast<Mode>(number));
    const TutorialPage& page = English().Tutorials[number];
    EXPECT_THAT(TextsIn(game, "tutorial panel"), IsSupersetOf({page.title, page.description}));
    EXPECT_EQ(PictureOf(game, "tutorial panel/tutorial_0"), key);
    EXPECT_EQ(game.Saved(key), "True");
    game.Relaunch();
    StartByTouch(game, static_cast<Mode>(number));
    EXPECT_TRUE(game.Shows("board"));
    EXPECT_FALSE(game.Shows("tutorial panel"));
  }
}

TEST(Tutorial, ShapesStayStillUntilThePageIsClosed) {
  GameDriver game({.stored = {{"tutorial_0", "False"}}});
  game.Start(Mode::Classic);
  Shape& shape = game.Deal(kSingleTile);
  // The same drop is tried before and after the tap, so the closed page is the only difference
  // between refusal and success.
  EXPECT_FALSE(game.Drag(shape, {4, 4}));
  game.Tap("tutorial panel/close");
  EXPECT_TRUE(game.Drag(shape, {4, 4}));
}

TEST(Tutorial, TheMemoryPatternWaitsForItsPageToBeClosed) {
  GameDriver game({.stored = {{"tutorial_3", "False"}}});
  const auto shows_pattern = [&game] {
    return std::ranges::any_of(game.board().cells, [&](const Cell* cell) {
      return game.LookOf(cell->position) == "cell_pattern";
    });
  };
  StartByTouch(game, Mode::MemoryPattern);
  game.Advance(2s);
  EXPECT_FALSE(shows_pattern());
  // Six seconds in all pass behind the open page without a pattern or a deal, although 2 s are
  // enough to show the pattern once the page is closed.
  game.Advance(4s);
  EXPECT_THAT(game.Shapes(), IsEmpty());
  game.Tap("tutorial panel/close");
  game.Advance(2s);
  EXPECT_TRUE(shows_pattern());
  game.Settle();
  EXPECT_THAT(game.Shapes(), Not(IsEmpty()));
}

TEST(Tutorial, ARefusedMosaicKeepsItsPageForLaterEvenAcrossARestart) {
  PreferenceMap store = StoreBeforeMosaic(0);
  // This is the win that slot 5 earns again below. Without it the mosaic answers with a hint
  // instead of starting, and its page must not count as shown.
  store.erase("story_progress_p0_l0_m5_c0");
  store["tutorial_7"] = "False";
  GameDriver game({.stored = store});
  StartByTouch(game, Mode::PictureAssembly);
  EXPECT_THAT(Hints(game), ElementsAre(TextOf(HintId::FinalSlotLocked)));
  EXPECT_FALSE(game.Shows("tutorial panel"));
  EXPECT_EQ(game.Saved("tutorial_7"), "False");
  game.Tap("challenge map/slot 5");
  WinChallenge(game);
  game.Relaunch();
  StartByTouch(game, Mode::PictureAssembly);
  EXPECT_TRUE(game.Shows("tutorial panel"));
}

}  // namespace
}  // namespace tilegrove
