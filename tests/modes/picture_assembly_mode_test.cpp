/*
 * Assembles mosaics from their dealt pieces and checks the finished picture, the rewards of a win
 * and the loss when the order was wrong. Each tile carries the cell it belongs on, which lets a
 * test work out the right drop for its piece. The last test reads the shipped pictures alone and
 * needs no game.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "driver/shell_steps.h"
#include "meta/achievements_manager.h"
#include "meta/task_manager.h"
#include "modes/mode_steps.h"

namespace tilegrove {
namespace {

using testing::ElementsAre;

TEST(PictureAssemblyMode, EveryTileOfAFinishedMosaicShowsItsOwnSquareOfThePicture) {
  for (const auto& [difficulty, side, margin] : {std::tuple{5, 5, 2}, {6, 6, 1}}) {
    GameDriver game;
    game.Start(Mode::PictureAssembly, difficulty);
    AssembleMosaic(game);
    ASSERT_EQ(std::ssize(Occupied(game)), side * side);
    for (const GridPosition cell : Occupied(game)) {
      const Sprite& shown = game.CellAt(cell).Piece()->sprite();
      // The region is a fraction of the whole picture, so multiplying by the side turns its centre
      // into squares.
      const Vec2 square = shown.region.Centre() * static_cast<float>(side);
      EXPECT_EQ(shown.image->name, "picture_" + std::to_string(difficulty));
      EXPECT_NEAR(square.x, cell.column - margin + 0.5, 0.01);
      // Board rows count upwards and picture squares downwards. On the 5 by 5 mosaic, cell (2, 2)
      // is the bottom left one and must show the centre (0.5, 4.5).
      EXPECT_NEAR(square.y, side - (cell.row - margin) - 0.5, 0.01);
    }
  }
}

TEST(PictureAssemblyMode, AWinEarnsThatMosaicsAchievementAndTaskOnce) {
  GameDriver game;
  game.Start(Mode::PictureAssembly, 2);
  // So fast that every drop's check finds the picture whole.
  for (Shape* piece : game.Shapes()) {
    // Subtracting the first tile's offset gives the corner to drop at: a tile that belongs on (3,
    // 4) with offset (0, 1) needs the corner (3, 3).
    game.Drag(*piece, piece->Tiles().front()->objectivePosition - piece->footprint.front());
  }
  EXPECT_TRUE(OpensAfter(game, "win panel", 50ms + kPanelDelay));
  EXPECT_EQ(game.Find("hints")->children().size(), 2);

  // After the relaunch the flags below must come from what was saved.
  game.Relaunch();
  const Flags& mosaics = game.hub().AM->achievementInfo.achCompletedPage_1;
  EXPECT_EQ(CountSet(mosaics), 1);
  EXPECT_TRUE(mosaics[1]);
  EXPECT_THAT(game.hub().TM->gameEventInfo.taskCompleted,
              ElementsAre(false, false, true, false, false));
}

TEST(PictureAssemblyMode, AFrameFilledInTheWrongOrderIsLost) {
  GameDriver game;
  game.Start(Mode::PictureAssembly, 7);
  for (const GridPosition corner :
       Cells{{1, 1}, {3, 3}, {4, 5}, {2, 5}, {1, 4}, {4, 1}, {1, 3}, {3, 1}}) {
    // The game must still be open before each of the eight drops, so the loss comes from the last
    // one.
    ASSERT_TRUE(GoesOn(game));
    ASSERT_TRUE(game.Drag(*game.Shapes().front(), corner));
  }
  EXPECT_EQ(Occupied(game).size(), 36);
  EXPECT_TRUE(OpensAfter(game, "lose panel", 50ms + kPanelDelay));
}

TEST(PictureAssemblyMode, NoMosaicIsDealtInReadingOrder) {
  for (const Picture& picture : ShippedContent().pictures) {
    const auto first_square = [](const PicturePiece& piece) {
      const auto from_top_left = [&](GridPosition tile) {
        // Rows count upwards, so the negated row puts the top row first: row 5 gives -5 and sorts
        // before row 4 with -4.
        return std::pair(-(piece.corner + tile).row, (piece.corner + tile).column);
      };
      return from_top_left(std::ranges::min(piece.footprint, {}, from_top_left));
    };
    EXPECT_FALSE(std::ranges::is_sorted(picture.pieces, {}, first_square)) << picture.image->name;
  }
}

}  // namespace
}  // namespace tilegrove
