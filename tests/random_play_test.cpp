/*
 * Tests random play and the watch that judges it. One test plays a long seeded run and demands
 * that nothing on the tally's list is left unreached. The other damages a fresh tower game in one
 * way at a time and expects the watch to throw a fault that names that damage, since a quiet run
 * means little if the watch is blind.
 */
#include "players/random_play.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <iostream>

#include "driver/stored_progress.h"
#include "meta/task_manager.h"

namespace tilegrove {
namespace {

using ::testing::HasSubstr;
using ::testing::IsEmpty;
using ::testing::ThrowsMessage;

TEST(RandomPlay, WinsAndLosesEveryModeWithoutAFault) {
  const PlayTally tally = PlayAtRandom(/*seed=*/1, /*events=*/60'000);
  // Printed before the check, so a failing run still shows its tally.
  std::cout << tally;
  EXPECT_THAT(tally.Unreached(), IsEmpty());
}

// Random play proves only as much as its watch can see.
TEST(RandomPlay, TheWatchSeesEachKindOfFault) {
  // The text is a fragment that the fault's message must contain. The watch is passed in as well,
  // because some kinds of damage show only against a state it has already checked.
  struct Sabotage {
    const char* fault;
    std::function<void(GameDriver&, GameWatch&)> commit;
  };
  // The reference return type matters: plain auto deduction would drop it, and the damage would be
  // done to a copy.
  const auto store = [](GameDriver& game) -> Preferences& {
    return game.runtime().host().preferences;
  };
  const auto lose = [](GameDriver& game, GameWatch& watch) {
    // A full board makes the loss a true one, so the check below must pass. A throw there would
    // escape the test's matcher and fail the test. The false loss further down skips this filling.
    game.Fill([](GridPosition /*cell*/) { return true; });
    game.board().ConditionLoseTower();
    watch.Check();
  };
  const std::vector<Sabotage> sabotages = {
      {"two pieces",
       [](GameDriver& game, GameWatch&) {
         for (int i = 0; i < 2; ++i) game.CellAt({0, 0}).Place(game.board().prefabBlock);
       }},
      {"free and occupied",
       [](GameDriver& game, GameWatch&) {
         // Filled first, so that opening the cell contradicts the piece lying in it.
         game.FillRow(0);
         game.CellAt({0, 0}).Open();
       }},
      {"lit with no shape",
       [](GameDriver& game, GameWatch&) {
         game.CellAt({0, 0}).Select();
       }},
      {"two outcomes",
       [&](GameDriver& game, GameWatch& watch) {
         lose(game, watch);
         game.hub().TowerChallengeRestartAds();
       }},
      {"won twice",
       [](GameDriver& game, GameWatch&) {
         game.board().ConditionWinTower();
         game.hub().BtnTowerMenuWinOpen();
         game.Settle();
       }},
      {"false loss", [](GameDriver& game, GameWatch&) { game.board().ConditionLoseTower(); }},
      {"piece out once decided",
       [](GameDriver& game, GameWatch&) {
         game.Tap("booster panel/booster 2");
         game.board().ConditionWinTower();
       }},
      {"without its panel",
       [&](GameDriver& game, GameWatch& watch) {
         lose(game, watch);
         game.hub().BtnTowerMenuLoseClose();
       }},
      {"not what the outcome earned",
       [&](GameDriver& game, GameWatch& watch) {
         // The loss is checked as honest, then the floor is marked done anyway before the game is
         // closed.
         lose(game, watch);
         game.hub().MarkTowerLevelDone();
         game.hub().TowerChallengeClose();
       }},
      {"over another game", [](GameDriver& game, GameWatch&) { game.hub().BtnMenuLoseOpen(); }},
      {"one screen", [](GameDriver& game, GameWatch&) { game.hub().MainMenuOpen(); }},
      {"stays empty",
       [](GameDriver& game, GameWatch&) { game.board().PanelShapes->DestroyChildren(); }},
      {"picked up", [](GameDriver& game, GameWatch&) { game.board().canShapeMove = false; }},
      {"negative coins", [](GameDriver& game, GameWatch&) { game.hub().coins = -1; }},
      {"not the saved ones", [](GameDriver& game, GameWatch&) { ++game.hub().coins; }},
      {"a win was lost", [](GameDriver& game, GameWatch&) { game.hub().RemoveData(); }},
      {"a task",
       [](GameDriver& game, GameWatch&) { game.hub().TM->gameEventInfo.currentEventIndex = 0; }},
      {"gone from the store", [&](GameDriver& game, GameWatch&) { store(game).DeleteAll(); }},
      {"set back", [&](GameDriver& game, GameWatch&) { store(game).SetInt("player_score", 9); }}};

  // Starts with something to lose: a score of 10 makes a stored 9 a step back, and event 1 makes
  // index 0 one too.
  StoredProgress progress{{{"player_score", 10}}};
  progress.ClearFloors(1);
  progress.ReachEvent(1, Flags(kTasksPerEvent));
  for (const Sabotage& sabotage : sabotages) {
    // A new game from the same stored values each time, so one kind of damage cannot hide or cause
    // another.
    GameDriver game({.stored = progress.values});
    game.Start(Mode::Tower);
    WatchTally tally;
    GameWatch watch(game, tally);
    sabotage.commit(game, watch);
    game.Frame({});
    // Any other exception type, or a fault with a different message, fails as surely as no throw
    // at all.
    EXPECT_THAT([&] { watch.Check(); }, ThrowsMessage<GameFault>(HasSubstr(sabotage.fault)));
  }
}

}  // namespace
}  // namespace tilegrove
