/*
 * Starts the built-in levels one by one and checks that their shapes can be reached, that tower
 * objectives cover the crystals on the board, and that difficulties outside the data are handled.
 * The table of story modes drives two of the tests, with the number of levels and the expected
 * ending without data. Levels are changed on the board itself, by LeaveGame followed by Game, so
 * one driver can run through many of them.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "modes/mode_steps.h"
#include "modes/story_mode.h"
#include "modes/tower_mode.h"
#include "platform/assets/startup_error.h"
#include "platform/system/system.h"

namespace tilegrove {
namespace {

using testing::HasSubstr;
using testing::IsEmpty;
using testing::ThrowsMessage;

// What becomes of a game whose difficulty has no level data.
struct WithoutData {
  const char* panel = nullptr;  // Null if it stays open.
  // Counted from the start of the game to its decision; the panel's own delay is added by
  // ExpectEnding.
  Duration decided_after{};
};

struct BuiltIn {
  Mode mode;
  // Difficulties count from 1, so this is also the highest one with data.
  int levels;
  WithoutData without_data;
};

constexpr WithoutData kStaysOpen;
constexpr WithoutData kNothingFits{"lose panel", 600ms};

constexpr auto kStoryModes = std::to_array<BuiltIn>({
    {Mode::Maggot, 30, kNothingFits},
    {Mode::OutlineFill, 36, kNothingFits},
    {Mode::MemoryPattern, 30, kStaysOpen},
    {Mode::TileCounter, 3, kStaysOpen},
    {Mode::Mirror, 42, kStaysOpen},
    {Mode::PictureAssembly, 10, kStaysOpen},
    {Mode::Butterfly, 10, kNothingFits},
    {Mode::Flashlight, 3, {"win panel", 50ms}},
    {Mode::ArrowFill, 30, kNothingFits},
    {Mode::SlidingBlocks, 3, kNothingFits},
    {Mode::WaterPath, 30, {"lose panel", 0ms}},
    {Mode::MazePath, 3, kNothingFits},
});

Rect Shelf(const GameDriver& game) {
  const Sprite& shelf = *game.Find("board")->Get<Sprite>();
  EXPECT_EQ(shelf.image->name, "shelf");
  // The sprite's offset is in pixels and is brought to world units before the conversion to the
  // screen, where the bounds of the shapes are compared with it.
  return Rect::Around(WorldToScreen(shelf.offset / kPixelsPerUnit), shelf.size);
}

void ExpectAPlayableDeal(GameDriver& game) {
  EXPECT_TRUE(GoesOn(game));
  ASSERT_FALSE(game.Shapes().empty());
  const Rect shelf = Shelf(game);
  std::vector<Rect> taken;
  for (const Shape* shape : game.Shapes()) {
    const Rect bounds = shape->Bounds();
    EXPECT_TRUE(shelf.Contains(bounds.min) && shelf.Contains(bounds.max));
    // Comparing each shape with those before it covers all pairs once.
    EXPECT_TRUE(std::ranges::none_of(taken, [&](Rect other) { return other.Overlaps(bounds); }));
    taken.push_back(bounds);
  }
}

TEST(Levels, EveryStoryLevelStartsWithItsShapesApartAndOnTheShelf) {
  for (const BuiltIn& built_in : kStoryModes) {
    GameDriver game;
    game.Begin(built_in.mode);
    // A cast to a reference throws if the mode is not a story mode, so a wrong entry fails the
    // test here.
    EXPECT_EQ(dynamic_cast<StoryMode&>(*game.board().CurrentGameMode).LevelCount(),
              built_in.levels);
    for (int difficulty = 1; difficulty <= built_in.levels; ++difficulty) {
      SCOPED_TRACE(testing::Message() << "mode " << Number(built_in.mode) << ", " << difficulty);
      game.board().LeaveGame();
      game.board().Game(built_in.mode, difficulty);
      ExpectAPlayableDeal(game);
    }
  }
}

TEST(Levels, AllFiftyFloorsStartAndWantEveryCrystalThatStandsOnThem) {
  ASSERT_EQ(TowerLevels().size(), 50);
  GameDriver game;
  game.Begin(Mode::Tower);
  const auto& tower = dynamic_cast<GameMode_4&>(*game.board().CurrentGameMode);
  for (std::size_t floor = 0; floor < TowerLevels().size(); ++floor) {
    SCOPED_TRACE(floor + 1);
    game.Tap("tower bar/restart");
    ExpectAPlayableDeal(game);
    // This must be a copy, since it is counted down. Each crystal on the board takes one from its
    // kind, and a result below 0 means that more stand there than the floor asks for.
    auto wanted = tower.objective;
    for (const GridPosition cell : Occupied(game)) {
      EXPECT_GE(--wanted.at(game.CellAt(cell).Piece()->crystal_ind), 0);
    }
    // Completing the floor here lets the restart at the top of the next round bring up the
    // following one, without the floor being played.
    game.hub().TowerCompleteTestOne(floor);
  }
}

void ExpectEnding(GameDriver& game, const WithoutData& expected) {
  if (expected.panel != nullptr) {
    EXPECT_TRUE(OpensAfter(game, expected.panel, expected.decided_after + kPanelDelay));
    EXPECT_THAT(game.Shapes(), IsEmpty());
  } else {
    // Where no result is expected, the game has to stay open and the bar must still offer a way
    // out.
    EXPECT_TRUE(GoesOn(game));
    game.Tap("story bar/close");
  }
}

TEST(Levels, ADifficultyWithoutLevelDataEndsOrCanBeLeft) {
  for (const BuiltIn& built_in : kStoryModes) {
    // These are the two values just outside the data, such as 0 and 37 for the outline with its 36
    // levels.
    for (const int difficulty : {0, built_in.levels + 1}) {
      SCOPED_TRACE(testing::Message() << "mode " << Number(built_in.mode) << ", " << difficulty);
      GameDriver game;
      game.Start(built_in.mode);  // Nothing of this game may be left for the next to use.
      game.board().LeaveGame();
      game.board().Game(built_in.mode, difficulty);
      EXPECT_THAT(Occupied(game), IsEmpty());
      ExpectEnding(game, built_in.without_data);
    }
  }
}

TEST(Levels, AMapThatNamesADifficultyWithoutLevelDataIsRefusedAtStart) {
  Content content(AssetDirectory("tilegrove"));
  const auto launch_with = [&](int first_of_three) {
    content.challenge_map[4][1] = {Mode::OutlineFill, first_of_three, 3};
    const GameDriver game({.content = &content});
  };
  // Three difficulties from 34 end at 36, the last with data. Starting from 35 would need 37, and
  // 0 lies below the first, so both are refused while the driver is being constructed.
  EXPECT_NO_THROW(launch_with(34));
  for (const int first_of_three : {0, 35}) {
    EXPECT_THAT([&] { launch_with(first_of_three); },
                ThrowsMessage<StartupError>(
                    HasSubstr("challenge_map.json: mode 2 has difficulties 1 to 36")));
  }
}

}  // namespace
}  // namespace tilegrove
