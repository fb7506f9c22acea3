/*
 * Plays story, classic and tower games to an end, or leaves them in the middle, and checks where
 * the result panels and bars lead. Driver helpers bring about the win or loss, and the test then
 * taps next, restart or close by scene path. Saved progress places some games one or two wins from
 * the end of a slot or the tower, where next stops being offered.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "driver/aim.h"
#include "driver/shell_steps.h"
#include "driver/stored_progress.h"

namespace tilegrove {
namespace {

using testing::Contains;
using testing::ElementsAre;
using testing::IsEmpty;
using testing::Not;
using testing::SizeIs;

bool AnyResultShown(const GameDriver& game) {
  return std::ranges::any_of(
      Strings{"win panel", "lose panel", "finish panel", "tower win panel", "tower lose panel"},
      [&](const std::string& panel) { return game.Shows(panel); });
}

TEST(GameFlow, EveryResultPanelAndBarStartsAfreshAndCloses) {
  // Leaves one cell of the row empty, so the row stays incomplete and the game runs on; the bar's
  // own buttons are then tried in mid-game.
  const auto play_on = [](GameDriver& game) { game.FillRow(0, /*except=*/{0}); };
  struct Case {
    Mode mode;
    void (*end)(GameDriver&);
    std::string panel;
    const char* way_out;
  };
  const std::vector<Case> cases = {
      {Mode::Maggot, WinChallenge, "win panel", "map bar/back"},
      {Mode::Maggot, LoseGame, "lose panel", "map bar/back"},
      {Mode::Maggot, play_on, "story bar", "map bar/back"},
      {Mode::Classic, LoseGame, "finish panel", "main menu/classic"},
      {Mode::Classic, play_on, "classic bar", "main menu/classic"},
      {Mode::Tower, WinFloor, "tower win panel", "tower parts/back"},
      {Mode::Tower, LoseGame, "tower lose panel", "tower parts/back"},
      {Mode::Tower, play_on, "tower bar", "tower parts/back"},
  };
  for (const auto& [mode, end, panel, way_out] : cases) {
    SCOPED_TRACE(panel);
    GameDriver game;
    game.Start(mode);
    // A Ref turns false once its cell is destroyed, which shows below that the board was built
    // anew and not just emptied.
    const Ref<Cell> old_cell = &game.CellAt({0, 0});
    // A score other than 0 is needed here, or the check for 0 after the restart would also pass if
    // nothing were reset.
    game.hub().AddScore(7);
    end(game);
    // The suffix also matches "tower win panel", so both wins go on with next, while losses and
    // bars use restart.
    game.Tap(panel + (panel.ends_with("win panel") ? "/next" : "/restart"));
    game.Settle();
    EXPECT_FALSE(AnyResultShown(game));
    EXPECT_FALSE(old_cell);
    EXPECT_EQ(game.hub().Score, 0);
    EXPECT_EQ(game.hub().game_mode_selected, mode);
    // 81 is one full set of cells; any left from the old game would raise the count.
    EXPECT_THAT(game.board().Board->children(), SizeIs(81));
    EXPECT_THAT(game.Shapes(), Not(IsEmpty()));

    end(game);
    game.Tap(panel + "/close");
    game.Advance(2s);
    EXPECT_FALSE(AnyResultShown(game));
    EXPECT_THAT(game.Shapes(), IsEmpty());
    EXPECT_TRUE(game.CanTap(way_out));
  }
}

TEST(GameFlow, StartingAGameLeavesTheOneThatIsRunning) {
  GameDriver game;
  game.Begin(Mode::MemoryPattern);
  game.Advance(2s);
  // This reference is read after the switch, to see that the mode left behind has no routine still
  // running.
  const GameModeBase& left = *game.board().CurrentGameMode;
  game.board().Game(Mode::Maggot, 1);
  EXPECT_FALSE(left.HasRoutines());
  EXPECT_THAT(game.board().Board->children(), SizeIs(81));
}

TEST(GameFlow, NextLeadsThroughASlotAndItsLastWinBringsAnInterstitial) {
  GameDriver game;
  game.OpenStoryLevel(0);
  game.Tap("challenge map/slot 1");
  for (const std::string challenge : {"0", "1"}) {
    WinChallenge(game);
    EXPECT_EQ(game.Saved("story_progress_p0_l0_m1_c" + challenge), "True");
    EXPECT_EQ(game.sounds.back(), "level_complete");
    game.Tap("win panel/next");
  }
  // The loop won c0 and c1. This third win finishes the slot, so an interstitial comes and the
  // panel is left with close alone.
  WinChallenge(game);
  game.Tap("interstitial/close");
  EXPECT_FALSE(game.Shows("win panel/next"));
  EXPECT_TRUE(game.CanTap("win panel/close"));
  EXPECT_EQ(game.Saved("coins"), "") << "an interstitial earns nothing";
}

TEST(GameFlow, NextDependsOnTheChallengePlayedNotOnHowManyAreWon) {
  GameDriver game(
      {.stored = {{"story_progress_p0_l0_m1_c1", "True"}, {"story_progress_p0_l0_m1_c2", "True"}}});
  game.OpenStoryLevel(0);
  game.Tap("challenge map/slot 1");
  const Strings first_board = game.BoardDrawing();
  WinChallenge(game);
  game.Tap("win panel/next");
  EXPECT_EQ(game.BoardDrawing(), first_board);
}

// Each button of the panel, by its name and its face.
Strings ButtonsOf(const GameDriver& game, const std::string& panel) {
  Strings buttons;
  Shown(game, panel).Visit([&](const SceneObject& object) {
    // Hidden buttons are passed over, so a next that exists but is switched off does not appear in
    // the list.
    if (object.Get<Button>() == nullptr || !object.IsActiveInScene()) return;
    buttons.push_back(object.name() + " " + object.Get<Sprite>()->image->name);
  });
  return buttons;
}

TEST(GameFlow, AWinOffersNextAndCloseOrElseCloseAsTheMainButton) {
  const Strings both = {"next button_primary", "close button_secondary"};
  const Strings alone = {"close button_primary"};
  StoredProgress store;
  // Both modes stand two wins from the end: floors 49 and 50 are left of the tower's 50, and slot
  // 1 has one of its three challenges won. The first win therefore offers next and the second does
  // not.
  store.ClearFloors(48);
  store.WinChallenges(0, 1, 1);

  GameDriver story({.stored = store.values});
  story.OpenStoryLevel(0);
  story.Tap("challenge map/slot 1");
  WinChallenge(story);
  EXPECT_EQ(ButtonsOf(story, "win panel"), both);
  story.Tap("win panel/next");
  WinChallenge(story);
  EXPECT_EQ(ButtonsOf(story, "win panel"), alone);

  GameDriver tower({.stored = store.values});
  tower.Start(Mode::Tower);
  WinFloor(tower);
  EXPECT_EQ(ButtonsOf(tower, "tower win panel"), both);
  tower.Tap("tower win panel/next");
  WinFloor(tower);
  EXPECT_EQ(ButtonsOf(tower, "tower win panel"), alone);
}

TEST(GameFlow, AMosaicEndsWithNeitherNextNorInterstitialAndStaysInView) {
  GameDriver game({.stored = StoreBeforeMosaic(9)});
  PlayMosaic(game, 9);
  EXPECT_TRUE(game.CanTap("win panel/close"));
  EXPECT_FALSE(game.Shows("win panel/next"));

  game.Advance(1s);
  const DisplayList drawn = game.runtime().Display();
  for (const Cell* cell : game.board().cells.Where(&Cell::IsOccupied)) {
    // Items are drawn in list order, so searching from the back finds what lies on top at the
    // cell's position. A tile there is narrower than 1.5 units; a panel over the mosaic would be
    // wider and fail.
    const auto on_top = std::find_if(drawn.rbegin(), drawn.rend(), [&](const DisplayItem& item) {
      return item.Bounds().Contains(PointOf(cell->object()));
    });
    EXPECT_LT(on_top->Bounds().Size().x, 1.5F * kPixelsPerUnit) << cell->object().name();
  }
}

TEST(GameFlow, LeavingAStoryGameTakesItsCounterAway) {
  for (const auto& [mode, counter] :
       {std::pair{Mode::MemoryPattern, "countdown"}, std::pair{Mode::TileCounter, "tile counter"},
        std::pair{Mode::Flashlight, "colour objectives"},
        std::pair{Mode::SlidingBlocks, "arrow queue"}}) {
    GameDriver game;
    game.Begin(mode);
    EXPECT_TRUE(game.Shows(counter)) << counter;
    game.Tap("story bar/close");
    EXPECT_FALSE(game.Shows(counter)) << counter;
  }
}

TEST(GameFlow, TheTowerIsClimbedToItsTopAndThenStartsNoMore) {
  StoredProgress store;
  store.ClearFloors(48);
  GameDriver game({.stored = store.values});
  game.Start(Mode::Tower);
  EXPECT_THAT(TextsIn(game, "tower bar"), Contains("49"));
  WinFloor(game);
  game.Tap("tower win panel/next");
  EXPECT_THAT(TextsIn(game, "tower bar"), Contains("50"));
  WinFloor(game);
  EXPECT_FALSE(game.Shows("tower win panel/next"));
  game.Tap("tower win panel/close");
  EXPECT_THAT(TextsIn(game, "tower parts/txt_count"), ElementsAre("50/50"));
  EXPECT_FALSE(game.Shows("crystal objectives"));
  // With 50/50 cleared there is no floor left to start, so the tap must leave the player on the
  // parts screen.
  game.Tap("tower parts/part 0");
  EXPECT_FALSE(game.Shows("board"));
  EXPECT_TRUE(game.CanTap("tower parts/back"));
}

}  // namespace
}  // namespace tilegrove
