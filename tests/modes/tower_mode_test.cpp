/*
 * Plays tower floors, where crystals of given kinds must be cleared, from the choice of the floor
 * to the saved win. The helpers put crystals into a row and complete it with a real drop, so
 * counting, dealing, saving and panels run as in play. Many tests share one position on floor 1,
 * with a single crystal left and no room for the shape in hand. From there they try boosters, the
 * free piece after a video and the order in which win and loss are judged.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <set>

#include "meta/task_manager.h"
#include "modes/mode_steps.h"

namespace tilegrove {
namespace {

using testing::ElementsAre;
using testing::IsEmpty;

constexpr int kFloors = 50;

// Floors count from 1 but the stored levels from 0, so floor 12 is kept under l11.
std::string FloorKey(int floor) { return "tower_progress_p0_l" + std::to_string(floor - 1); }

DriverOptions WithFloorsDone(int count) {
  DriverOptions options;
  for (int floor = 1; floor <= count; ++floor) options.stored[FloorKey(floor)] = "True";
  return options;
}

std::string Floor(const GameDriver& game) { return game.hub().txt_tower_level_number->text; }

Strings Objectives(const GameDriver& game) { return Icons(game, "crystal objectives"); }

struct DealtCrystal {
  std::size_t shape;
  Tile* tile;
};

// A crystal is known by its picture. The shape's place in the panel is kept with it, so a test can
// find the carrier again.
std::vector<DealtCrystal> DealtCrystals(const GameDriver& game) {
  std::vector<DealtCrystal> crystals;
  for (const Shape* shape : game.Shapes()) {
    for (Tile* tile : shape->Tiles()) {
      if (tile->sprite().image->name.starts_with("crystal_")) {
        crystals.push_back({shape->object().SiblingIndex(), tile});
      }
    }
  }
  return crystals;
}

// Clears a row of crystals, on a row that has no danger cell.
void ClearCrystals(GameDriver& game, int row, std::size_t kind, int count) {
  // Starts at column 1 because the closing tile is dropped on column 0, so one row holds at most
  // eight crystals.
  for (int column = 1; column <= count; ++column) {
    game.CellAt({row, column}).Place(game.board().prefabCrystal).crystal_ind = kind;
  }
  CompleteRow(game, row);
}

void WinTheTopFloor(GameDriver& game) {
  for (std::size_t kind = 0; kind < 4; ++kind) ClearCrystals(game, 4, kind, 7);
}

// Floor 1, lost with its last crystal at (4, 4) and room for single tiles only.
void LoseWithOneCrystalLeft(GameDriver& game) {
  game.Start(Mode::Tower, 1);
  // Two of the floor's three crystals go here, which leaves the one on (4, 4).
  ClearCrystals(game, 0, 0, 2);
  Crowd(game, {8, 8});
  // The tile fills the spare cell without completing a group. The square then fits nowhere, since
  // no two of the remaining gaps are side by side.
  DropTile(game, {8, 8}, kSquare);
}

void KeepPlayingAfterAVideo(GameDriver& game) {
  // The lose panel opens with a delay, and its button cannot be tapped before that.
  game.Settle();
  game.Tap("tower lose panel/advert");
  game.Tap("video/close");
}

TEST(TowerMode, PlaysTheFirstFloorNotDoneWhateverLiesAboveIt) {
  DriverOptions options = WithFloorsDone(11);
  // Floor 14 is done but 12 and 13 are not, so going on from the highest finished floor would
  // wrongly give 15.
  options.stored[FloorKey(14)] = "True";
  GameDriver game(options);
  game.Start(Mode::Tower);
  EXPECT_EQ(Floor(game), "12");
  EXPECT_EQ(game.hub().game_mode_selected, Mode::Tower);
  EXPECT_THAT(Objectives(game), ElementsAre("crystal_1 6", "crystal_3 4"));
  EXPECT_EQ(Occupied(game), (Cells{{0, 6}, {4, 4}, {8, 3}}));
  EXPECT_EQ(PieceOn(game, {4, 4}), "crystal_3");
  EXPECT_EQ(CellsShowing(game, "cell_danger"), (Cells{{3, 5}, {5, 3}}));
}

TEST(TowerMode, ADangerCellTakesNoTileAndItsRowNeverClears) {
  GameDriver game;
  game.Start(Mode::Tower, 12);
  EXPECT_FALSE(DropTile(game, {3, 5}));
  CompleteRow(game, 3);
  // The drawing starts with the top row, so row 3 is at index 8 - 3 = 5. It stays full because its
  // danger cell holds no tile.
  EXPECT_EQ(game.BoardDrawing()[5], "#####x###");
  EXPECT_EQ(game.LookOf({3, 5}), "cell_danger");
}

TEST(TowerMode, EveryDealHasOneCrystalOnOneOfItsFirstThreeShapesOfAKindStillWanted) {
  GameDriver game;
  game.Start(Mode::Tower, 10);  // Kinds 0, 1 and 2 are wanted.
  // Finishes kind 1, so the later deals may carry kinds 0 and 2 only.
  ClearCrystals(game, 0, 1, 5);
  std::set<std::size_t> carriers;
  std::set<std::size_t> tiles;
  std::set<std::string> kinds;
  for (int deal = 0; deal < 30; ++deal) {
    // Each round completes row 0 with the last shape, which empties the row again and brings the
    // next deal.
    game.FillRow(0, /*except=*/{0});
    DropLastTile(game, {0, 0});
    game.Advance(50ms);
    const std::vector<DealtCrystal> crystals = DealtCrystals(game);
    ASSERT_EQ(crystals.size(), 1);
    carriers.insert(crystals[0].shape);
    tiles.insert(crystals[0].tile->object().SiblingIndex());
    kinds.insert(crystals[0].tile->sprite().image->name);
  }
  // Thirty random deals reach each of the first three places and never the fourth.
  EXPECT_THAT(carriers, ElementsAre(0, 1, 2));
  EXPECT_GT(tiles.size(), 2);
  EXPECT_THAT(kinds, ElementsAre("crystal_0", "crystal_2"));
}

TEST(TowerMode, ADealtCrystalCountsForItsKindWhenItIsClearedAsAStandingOneDoes) {
  GameDriver game;
  game.Start(Mode::Tower, 4);  // Six of kind 1, one of which stands in row 2.
  const DealtCrystal crystal = DealtCrystals(game).at(0);
  Shape& carrier = *game.Shapes()[crystal.shape];
  // Tiles and footprint cells share one order, so the tile's index finds its offset. A crystal one
  // row up in its shape needs the corner on row 1 to land in row 2.
  const int row_in_shape = carrier.footprint[crystal.tile->object().SiblingIndex()].row;
  ASSERT_TRUE(game.Drag(carrier, {2 - row_in_shape, 4}));
  // Laying the crystal counts for nothing; clearing it does.
  EXPECT_THAT(Objectives(game), ElementsAre("crystal_1 6"));

  CompleteRow(game, 2);
  // Both the dealt crystal and the standing one go with the row: 6 - 2 = 4.
  EXPECT_THAT(Objectives(game), ElementsAre("crystal_1 4"));
}

TEST(TowerMode, AKindThatIsDoneStaysAtZeroAndTheLastKindWinsAndSavesAtOnce) {
  GameDriver game;
  game.Start(Mode::Tower, 6);
  ClearCrystals(game, 0, 0, 8);
  EXPECT_TRUE(GoesOn(game));
  EXPECT_THAT(Objectives(game), ElementsAre("crystal_0 0", "crystal_1 5"));
  EXPECT_EQ(game.Saved(FloorKey(6)), "");

  ClearCrystals(game, 0, 1, 8);
  // Checked without letting time pass, so the win is stored by the clearing drop itself and not
  // when the panel opens.
  EXPECT_EQ(game.Saved(FloorKey(6)), "True");
  // A drop after the win must be refused, although the board can still be seen until the panel
  // opens.
  game.Drag(*game.Shapes().front(), {0, 0});
  EXPECT_FALSE(game.CellAt({0, 0}).IsOccupied());
  EXPECT_TRUE(OpensAfter(game, "tower win panel", kPanelDelay));

  game.Tap("tower win panel/next");
  EXPECT_EQ(Floor(game), "7");
  EXPECT_THAT(Objectives(game), ElementsAre("crystal_0 4", "crystal_1 6"));
}

TEST(TowerMode, TheDealAfterTheWinningClearHasNoCrystal) {
  GameDriver game;
  game.Start(Mode::Tower, 1);
  ClearCrystals(game, 0, 0, 2);
  game.FillRow(4, /*except=*/{0});
  // One drop both clears the last crystal and uses up the shapes, so the deal comes when no kind
  // is wanted.
  DropLastTile(game, {4, 0});
  game.Settle();
  EXPECT_EQ(game.Shapes().size(), 4);
  EXPECT_THAT(DealtCrystals(game), IsEmpty());
}

TEST(TowerMode, AWinReportsItsFloorToBothTowerTasksAndToThePartsScreen) {
  struct Case {
    int floor;
    Flags tasks;
  };
  for (const auto& [floor, tasks] :
       {Case{4, {false, false, false, false, false}}, Case{5, {false, true, false, false, false}},
        Case{10, {false, true, false, false, true}}}) {
    GameDriver game;
    game.Start(Mode::Tower, floor);
    for (std::size_t kind = 0; kind < 3; ++kind) {
      // Clears up to ten of each kind in two goes, since they do not fit in one row, and stops as
      // soon as the floor is won.
      for (int half = 0; half < 2 && game.board().IsGameOpen(); ++half) {
        ClearCrystals(game, 0, kind, 5);
      }
    }
    EXPECT_EQ(game.hub().TM->gameEventInfo.taskCompleted, tasks) << floor;
    game.Tap("tower bar/close");
    EXPECT_TRUE(game.ShowsText(std::to_string(floor) + "/50"));
  }
}

TEST(TowerMode, ABoosterThatBreaksTheLastCrystalWins) {
  GameDriver game;
  game.Start(Mode::Tower, 1);
  ClearCrystals(game, 0, 0, 2);
  game.Tap("booster panel/booster 2");
  ASSERT_TRUE(game.Drag(*game.PieceOut(), {4, 4}));
  EXPECT_TRUE(OpensAfter(game, "tower win panel", kPanelDelay));
}

TEST(TowerMode, ALostFloorGoesOnAfterAVideoWithItsBoardAndCountsAndCanStillBeWon) {
  GameDriver game;
  LoseWithOneCrystalLeft(game);
  game.Settle();
  const Strings lost_board = game.BoardDrawing();
  const int coins = game.hub().coins;

  KeepPlayingAfterAVideo(game);
  // Long enough for the free piece to come out, as the check on it below shows.
  game.Advance(150ms);
  EXPECT_FALSE(game.Shows("tower lose panel"));
  EXPECT_EQ(game.BoardDrawing(), lost_board);
  EXPECT_THAT(Objectives(game), ElementsAre("crystal_0 1"));

  ASSERT_NE(game.PieceOut(), nullptr);
  ASSERT_TRUE(game.Drag(*game.PieceOut(), {4, 4}));
  // The strike uses up neither a dealt shape nor coins.
  EXPECT_EQ(game.Shapes().size(), 4);
  EXPECT_EQ(game.hub().coins, coins);
  EXPECT_TRUE(OpensAfter(game, "tower win panel", kPanelDelay));
  EXPECT_FALSE(game.Shows("tower lose panel"));
}

TEST(TowerMode, AFloorWonBeforeTheFreePieceIsOfferedGetsNoPiece) {
  GameDriver game;
  LoseWithOneCrystalLeft(game);
  KeepPlayingAfterAVideo(game);
  // The board can be played again by now, but the free piece is not out yet.
  game.Advance(60ms);

  ASSERT_TRUE(DropTile(game, {4, 5}));  // The last gap of the last crystal's row.
  // Now 160 ms after the video, past the 150 ms at which the test above finds the piece out.
  game.Advance(100ms);
  EXPECT_EQ(game.PieceOut(), nullptr);
  EXPECT_EQ(game.board().boosters[1].image->image->name, "booster_2");
  // The 100 ms already waited count towards the panel's delay.
  EXPECT_TRUE(OpensAfter(game, "tower win panel", kPanelDelay - 100ms));
}

TEST(TowerMode, NoFloorIsLostWhileAPieceIsOutPaidOrFreeAndWhatItsStrikeLeavesIsJudged) {
  constexpr GridPosition kLastCrystal{4, 4};
  for (const bool free : {false, true}) {
    // Striking the crystal wins. Striking (8, 8) only opens another single gap, so the square
    // still does not fit and the floor is lost.
    for (const GridPosition target : {kLastCrystal, GridPosition{8, 8}}) {
      SCOPED_TRACE(testing::Message() << "free " << free << ", target " << target.row);
      GameDriver game;
      LoseWithOneCrystalLeft(game);
      if (free) {
        KeepPlayingAfterAVideo(game);
        game.Advance(50ms);
        game.Deal({kSquare});  // Fresh shapes, none of which fits.
      } else {
        // Tapped before the lose panel has opened, so the piece comes out while the loss is still
        // pending.
        game.Tap("booster panel/booster 2");
      }
      // Well past the time at which the lose panel would have opened without the piece.
      game.Advance(2s);
      ASSERT_NE(game.PieceOut(), nullptr);
      EXPECT_FALSE(game.Shows("tower lose panel"));

      ASSERT_TRUE(game.Drag(*game.PieceOut(), target));
      const bool won = target == kLastCrystal;
      EXPECT_TRUE(OpensAfter(game, won ? "tower win panel" : "tower lose panel",
                             won ? kPanelDelay : 600ms));
      EXPECT_EQ(game.Saved(FloorKey(1)), won ? "True" : "");
    }
  }
}

TEST(TowerMode, ThereIsNoFloorAboveTheFiftieth) {
  // Leaves the won floor once before the win panel opens and once from the panel itself.
  for (const auto& [wait, button] :
       {std::pair{500ms, "tower bar/restart"}, {1000ms, "tower win panel/close"}}) {
    GameDriver game(WithFloorsDone(kFloors - 1));
    game.Start(Mode::Tower);
    WinTheTopFloor(game);
    game.Advance(wait);
    EXPECT_FALSE(game.Shows("tower win panel/next"));

    game.Tap(button);
    // Gives a panel or a next floor still pending from the win the time to appear, so the checks
    // below would see it.
    game.Advance(2s);
    // With all fifty floors done, tapping a part must not open a floor.
    game.Tap("tower parts/part 0");
    EXPECT_TRUE(game.ShowsText("50/50"));
    for (const char* gone : {"board", "tower bar", "booster panel", "crystal objectives"}) {
      EXPECT_FALSE(game.Shows(gone)) << gone;
    }
  }
}

}  // namespace
}  // namespace tilegrove
