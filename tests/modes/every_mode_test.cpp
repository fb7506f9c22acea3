/*
 * Runs the same life cycle over thirteen modes: the first start, win, loss, restart, leaving and
 * closing the window. ModeCases holds what differs between modes, and the fixture stores just
 * enough progress to reach the mode's button. A typical test calls Start, takes the deciding shape
 * in hand with HoldALosingShape or HoldAWinningShape, and lets go. Because holding and releasing
 * are separate, a test can decide the game or time an exit in between. The fixture then compares
 * open panels, saved wins and the board with what is expected.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "driver/stored_progress.h"
#include "meta/achievements_manager.h"
#include "meta/localization_manager.h"
#include "modes/mode_steps.h"
#include "players/puzzle_solver.h"

namespace tilegrove {
namespace {

using testing::IsEmpty;

struct ModeCase {
  Mode mode;
  const char* name;
  // The size of the deal at difficulty 1, also expected again after a restart.
  std::size_t shapes_dealt;
  Strings panel;  // Its counter, objectives or queue, if it has any.
  // A tile dropped here, on a board with only these gaps, loses difficulty 1 after that time.
  Duration loses_after;
  GridPosition losing_drop{8, 8};
  Cells gaps = ScatteredGaps();

  // GoogleTest builds the test names from this output through PrintToStringParamName, so a name
  // may contain only letters, digits and underscores and must be unique.
  friend void PrintTo(const ModeCase& tried, std::ostream* out) { *out << tried.name; }
};

std::vector<ModeCase> ModeCases() {
  // clang-format off
  return {
      {Mode::Maggot,          "Maggot",          4, {},                     600ms},
      {Mode::OutlineFill,     "OutlineFill",     3, {},                     600ms, {4, 1}, {{4, 7}}},
      {Mode::MemoryPattern,   "MemoryPattern",   5, {"countdown"},          100ms, {2, 2}, {{6, 6}}},
      {Mode::Tower,           "Tower",           4, {"crystal objectives"}, 600ms},
      {Mode::TileCounter,     "TileCounter",     3, {"tile counter"},       600ms},
      {Mode::Mirror,          "Mirror",          3, {"countdown"},          550ms, {1, 1}, {{1, 6}, {6, 6}}},
      {Mode::PictureAssembly, "PictureAssembly", 6, {},                     100ms, {2, 2}, {{6, 6}}},
      {Mode::Butterfly,       "Butterfly",       4, {"countdown"},          600ms},
      {Mode::Flashlight,      "Flashlight",      3, {"colour objectives"},  600ms},
      {Mode::ArrowFill,       "ArrowFill",       1, {},                     350ms, {5, 3}, {{3, 3}, {3, 4}, {3, 5}}},
      {Mode::SlidingBlocks,   "SlidingBlocks",   4, {"arrow queue"},        500ms, {6, 2}, {{2, 2}}},
      {Mode::WaterPath,       "WaterPath",       3, {},                     250ms, {4, 1}, {{4, 8}}},
      {Mode::MazePath,        "MazePath",        6, {},                     500ms, {0, 0}, {{7, 8}}},
  };
  // clang-format on
}

struct MapPlace {
  std::size_t level = 0;
  std::size_t slot = 0;
};

// Where a story mode first appears, with its difficulty 1.
MapPlace FirstButtonOf(Mode mode) {
  const auto& map = ShippedContent().challenge_map;
  for (std::size_t level = 0; level < map.size(); ++level) {
    const auto slot = std::ranges::find(map[level], mode, &ModeSlot::mode);
    if (slot != map[level].end())
      return {level, static_cast<std::size_t>(slot - map[level].begin())};
  }
  // A mode without a slot on the map gets level 0, slot 0, for which AboutToMeet has no earlier
  // challenge to win.
  return {};
}

// Every challenge before that button is won, and the mode's tutorial page is still to come.
DriverOptions AboutToMeet(Mode mode, MapPlace place) {
  StoredProgress store{{{"tutorial_" + std::to_string(Number(mode)), "False"}}};
  // Levels count from zero but the argument is a number of levels: a mode first met on level 2
  // needs three unlocked.
  store.UnlockStoryLevels(static_cast<int>(place.level) + 1);
  for (std::size_t level = 0; level < place.level; ++level) store.WinStoryLevel(level);
  // On the button's own level only the slots before it are won, with all three challenges each.
  // The button's slot stays untouched, so a win found there later was earned in the test.
  for (std::size_t slot = 0; slot < place.slot; ++slot) store.WinChallenges(place.level, slot, 3);
  return {.stored = store.values};
}

enum class Exit { Restart, Leave, CloseTheWindow };

class EveryMode : public testing::TestWithParam<ModeCase> {
 protected:
  // From the main menu, or from the screen that the game was left to.
  void PressModeButton() {
    if (game.Shows("main menu")) {
      is_tower ? game.Tap("main menu/tower") : game.OpenStoryLevel(place.level);
    }
    game.Tap(button);
  }

  void Begin() {
    PressModeButton();
    // The page opens only on the first start, so Begin also works for a second game in the same
    // test.
    if (game.Shows("tutorial panel")) game.Tap("tutorial panel/close");
  }

  void Start() {
    Begin();
    game.Settle();
    // ExpectAFreshGame compares against this drawing, so Start has to run before it, and the board
    // must have settled first.
    fresh_board = game.BoardDrawing();
  }

  // These two leave the deciding shape in the hand.
  void HoldALosingShape() {
    Cells gaps = GetParam().gaps;
    gaps.push_back(GetParam().losing_drop);
    // The tile fits the losing drop, but the 2 by 2 square dealt with it fits none of the
    // remaining gaps. For the outline, the tile goes to {4, 1} and only the single cell {4, 7} is
    // left. The water path gets no second shape, so its deal is empty after the drop.
    FillAllBut(game, gaps);
    // Only running out of shapes loses the water path.
    Shape& tile =
        mode == Mode::WaterPath ? game.Deal(kSingleTile) : *game.Deal({kSingleTile, kSquare})[0];
    game.Hold(tile, GetParam().losing_drop);
  }

  void HoldAWinningShape() {
    if (const auto drops = SolvePuzzle(mode, 1)) {
      // A solver's drop names its shape by its slot in the full deal, so the last shape is looked
      // up before the others are played.
      Shape& last = *game.Shapes().at(drops->back().slot);
      PlayDrops(game, std::span(*drops).first(drops->size() - 1));
      return game.Hold(last, drops->back().corner);
    }
    // With 74 already counted, the row completed by the held tile is enough to reach the target.
    if (mode == Mode::TileCounter) game.board().CurrentGameMode->Game_5_AddCounter(74);
    if (is_tower) {
      // The crystals stand in row 4, the row that the held tile completes at {4, 0}.
      for (const int column : {1, 2}) game.CellAt({4, column}).Place(game.board().prefabCrystal);
    }
    game.FillRow(4, /*except=*/{0});
    game.Hold(game.Deal(kSingleTile), {4, 0});
  }

  void LetGoAndAwaitTheOutcome() {
    game.LetGo();
    // Stops at the first 50 ms step after the game is decided, so the caller can act before the
    // delayed result panel opens. It gives up after 40 steps, or 2 s.
    for (int step = 0; step < 40 && game.board().IsGameOpen(); ++step) game.Advance(50ms);
    // A failure here returns from this helper only; the calling test goes on.
    ASSERT_FALSE(game.board().IsGameOpen());
  }

  void Take(Exit exit) {
    // Closing the window is played as a relaunch, after which only stored progress remains and the
    // next start begins at the main menu.
    if (exit == Exit::CloseTheWindow) return game.Relaunch();
    game.Tap(bar + (exit == Exit::Restart ? "/restart" : "/close"));
  }

  Strings Shown(Strings panels) const {
    // The order of the list passed in is kept, so results can be compared directly with an
    // expected list.
    std::erase_if(panels, [&](const std::string& panel) { return !game.Shows(panel); });
    return panels;
  }

  Strings OpenResultPanels() const {
    return Shown({"win panel", "lose panel", "tower win panel", "tower lose panel"});
  }

  Strings ModePanelsShown() const {
    return Shown(
        {"countdown", "crystal objectives", "tile counter", "colour objectives", "arrow queue"});
  }

  // The challenges of the mode's button, or the tower's first floors.
  std::vector<std::size_t> SavedWins() const {
    std::vector<std::size_t> wins;
    for (std::size_t i = 0; i < 3; ++i) {
      const std::string key = is_tower ? "tower_progress_p0_l" + std::to_string(i)
                                       : ChallengeKey(place.level, place.slot, i);
      // A stored value of any kind counts as a win; an empty one means that nothing was saved.
      if (!game.Saved(key).empty()) wins.push_back(i);
    }
    return wins;
  }

  void ExpectAFreshGame() {
    game.Settle();
    // A result panel still pending from the game before would open within this time and be seen
    // below.
    game.Advance(kPanelDelay);
    EXPECT_TRUE(GoesOn(game));
    EXPECT_THAT(OpenResultPanels(), IsEmpty());
    EXPECT_EQ(game.BoardDrawing(), fresh_board);
    EXPECT_EQ(game.Shapes().size(), GetParam().shapes_dealt);
    EXPECT_EQ(game.hub().Score, 0);
  }

  void ExpectNoGame() {
    // Leaves ample time for a deal, check or panel of the abandoned game to show itself if it was
    // not cancelled.
    game.Advance(5s);
    EXPECT_TRUE(game.Shows(button));
    EXPECT_FALSE(game.Shows("board"));
    EXPECT_FALSE(game.Shows(bar));
    EXPECT_THAT(game.Shapes(), IsEmpty());
    EXPECT_THAT(OpenResultPanels(), IsEmpty());
    EXPECT_THAT(ModePanelsShown(), IsEmpty());
  }

  void ExpectAWinToSurvive(Exit exit) {
    Start();
    HoldAWinningShape();
    LetGoAndAwaitTheOutcome();
    Take(exit);
    // The win has to be stored by the time the player is out. The second look, after twice the
    // panel delay, makes sure that no further win follows it.
    EXPECT_EQ(SavedWins(), the_first_win);
    game.Advance(2 * kPanelDelay);
    EXPECT_EQ(SavedWins(), the_first_win);
    EXPECT_THAT(OpenResultPanels(), IsEmpty());
  }

  // Members are initialised in the order of declaration. The place needs the mode, the button
  // needs the place, and the game needs both mode and place, so these lines cannot be reordered
  // freely.
  const Mode mode = GetParam().mode;
  const bool is_tower = mode == Mode::Tower;
  const MapPlace place = FirstButtonOf(mode);
  const std::string button =
      is_tower ? "tower parts/part 0" : "challenge map/slot " + std::to_string(place.slot);
  const std::string bar = is_tower ? "tower bar" : "story bar";
  const std::string win_panel = is_tower ? "tower win panel" : "win panel";
  const std::string lose_panel = is_tower ? "tower lose panel" : "lose panel";
  const std::vector<std::size_t> the_first_win = {0};
  GameDriver game{AboutToMeet(mode, place)};
  Strings fresh_board;
};

TEST_P(EveryMode, ItsButtonStartsItAndShowsItsTutorialPageOnlyTheFirstTime) {
  const TutorialPage& page = game.hub().LM->Texts().Tutorials[Number(mode)];
  PressModeButton();
  game.Advance(1s);
  EXPECT_TRUE(game.ShowsText(page.description));
  game.Tap("tutorial panel/close");
  EXPECT_TRUE(GoesOn(game));
  EXPECT_EQ(game.hub().game_mode_selected, mode);
  EXPECT_EQ(game.Shapes().size(), GetParam().shapes_dealt);
  EXPECT_EQ(ModePanelsShown(), GetParam().panel);
  EXPECT_EQ(game.Shows("booster panel"), is_tower);

  // The two exits lead to different places: leaving returns to the screen with the button, closing
  // the window to the main menu. PressModeButton handles both.
  for (const Exit exit : {Exit::Leave, Exit::CloseTheWindow}) {
    Take(exit);
    PressModeButton();
    EXPECT_TRUE(game.Shows("board"));
    EXPECT_FALSE(game.Shows("tutorial panel"));
  }
}

TEST_P(EveryMode, IsLostOnTimeAndRestartedFromTheLosePanel) {
  Start();
  HoldALosingShape();
  game.LetGo();
  // The tower's lose panel opens as soon as the loss is decided, the other one after kPanelDelay.
  EXPECT_TRUE(OpensAfter(game, lose_panel, GetParam().loses_after + (is_tower ? 0s : kPanelDelay)));
  // Shapes that no longer fit are dimmed. The water path has none left, and a test over an empty
  // list is true.
  EXPECT_TRUE(std::ranges::all_of(game.Shapes(), [&](const Shape* shape) {
    return IsDimmed(*shape) || mode == Mode::Butterfly;  // Whose hop has made room since.
  }));

  game.Tap(lose_panel + "/restart");
  ExpectAFreshGame();
  EXPECT_THAT(SavedWins(), IsEmpty());
}

TEST_P(EveryMode, IsWonSavedAndLeftFromTheWinPanel) {
  Start();
  HoldAWinningShape();
  game.LetGo();
  game.Settle();
  EXPECT_EQ(OpenResultPanels(), Strings{win_panel});
  EXPECT_EQ(SavedWins(), the_first_win);

  if (game.Shows("interstitial")) game.Tap("interstitial/close");
  game.Tap(win_panel + "/close");
  ExpectNoGame();
}

TEST_P(EveryMode, AWinningDropAfterTheLossCountsOnlyOnAFloorThatCouldBeContinued) {
  Start();
  HoldAWinningShape();
  // The loss is forced while the winning shape is still in the hand. On the tower the drop can
  // still turn it into a win; in a story mode the lose panel stays and nothing is saved.
  is_tower ? game.board().ConditionLoseTower() : game.board().ConditionLose();
  game.LetGo();
  game.Settle();
  EXPECT_EQ(OpenResultPanels(), Strings{is_tower ? win_panel : lose_panel});
  EXPECT_EQ(SavedWins().size(), is_tower ? 1 : 0);
  EXPECT_EQ(CountSet(game.hub().AM->achievementInfo.achCompletedPage_1), 0);
}

TEST_P(EveryMode, ALosingDropAfterTheWinIsIgnored) {
  Start();
  HoldALosingShape();
  // Here the win comes first, and the drop that would have lost must not replace its panel.
  is_tower ? game.board().ConditionWinTower() : game.board().ConditionWin();
  game.LetGo();
  game.Settle();
  EXPECT_EQ(OpenResultPanels(), Strings{win_panel});
}

TEST_P(EveryMode, AWaitingCheckNeverReachesTheRestartedGame) {
  Start();
  // The restart comes once shortly after the drop and once 1 ms before the loss would be decided,
  // for example at 10 ms and 599 ms. The second round plays on in the game that the first one
  // restarted.
  for (const Duration wait : {Duration(10ms), GetParam().loses_after - 1ms}) {
    HoldALosingShape();
    game.LetGo();
    game.Advance(wait);
    Take(Exit::Restart);
    ExpectAFreshGame();
  }
}

TEST_P(EveryMode, LeavingBeforeTheDealOrDuringACheckLeavesNothingBehind) {
  // Begin returns without waiting for the deal, so the game is left while its shapes are still to
  // come.
  Begin();
  Take(Exit::Leave);
  ExpectNoGame();

  Start();
  HoldALosingShape();
  game.LetGo();
  Take(Exit::Leave);
  ExpectNoGame();
}

TEST_P(EveryMode, ALossRestartedAtOnceOpensNoPanelOverTheNewGame) {
  Start();
  HoldALosingShape();
  LetGoAndAwaitTheOutcome();
  // The tower's lose panel is already open at this point and offers the restart. In a story mode
  // the panel is still delayed, so the bar is used.
  game.Tap((is_tower ? lose_panel : bar) + "/restart");
  ExpectAFreshGame();
}

TEST_P(EveryMode, RestartingBeforeTheWinPanelKeepsThatWinAndNoOther) {
  ExpectAWinToSurvive(Exit::Restart);
  EXPECT_TRUE(GoesOn(game));
}

TEST_P(EveryMode, LeavingBeforeTheWinPanelKeepsThatWin) { ExpectAWinToSurvive(Exit::Leave); }

TEST_P(EveryMode, ClosingTheWindowBeforeTheWinPanelKeepsThatWin) {
  ExpectAWinToSurvive(Exit::CloseTheWindow);
}

INSTANTIATE_TEST_SUITE_P(StoryAndTower, EveryMode, testing::ValuesIn(ModeCases()),
                         testing::PrintToStringParamName());

}  // namespace
}  // namespace tilegrove
