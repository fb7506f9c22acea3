/*
 * Carries out whole stretches of play for tests, mixing real touches with direct calls to the
 * board and the hub. Wins and losses are forced through the rules' own outcome calls, mostly
 * followed by a wait for the panel, while mosaics are really dragged together. What is read from
 * the screen is first checked to be visible, and throws if it is not.
 */
#include "driver/shell_steps.h"

#include <algorithm>
#include <stdexcept>

#include "driver/stored_progress.h"
#include "modes/tower_mode.h"
#include "platform/services/local_adverts.h"

namespace tilegrove {
namespace {

constexpr Duration kPanelDelay = 1s;

GridPosition CornerInMosaic(const Shape& piece) {
  GridPosition corner = piece.Tiles().front()->objectivePosition;
  for (const Tile* tile : piece.Tiles()) {
    // Row and column are minimised apart, so the corner need not be a tile: (2, 5) and (3, 4) give
    // (2, 4).
    corner = {std::min(corner.row, tile->objectivePosition.row),
              std::min(corner.column, tile->objectivePosition.column)};
  }
  return corner;
}

}  // namespace

// The index relies on the order of the translations in the content: Russian first, then English.
const Translation& English() { return ShippedContent().translations[1]; }

const Translation& Russian() { return ShippedContent().translations[0]; }

const std::string& TextOf(HintId hint) { return English().hints[static_cast<std::size_t>(hint)]; }

SceneObject& Shown(const GameDriver& game, std::string_view path) {
  if (!game.Shows(path)) throw std::runtime_error("a player could not see " + std::string(path));
  return *game.Find(path);
}

Strings TextsIn(const GameDriver& game, std::string_view path) {
  Strings texts;
  Shown(game, path).Visit([&](const SceneObject& object) {
    const auto* label = object.Get<Label>();
    // A shown parent can still have hidden labels below it, so each is checked for itself.
    if (label != nullptr && !label->text.empty() && object.IsActiveInScene()) {
      texts.push_back(label->text);
    }
  });
  return texts;
}

std::string PictureOf(const GameDriver& game, std::string_view path) {
  return Shown(game, path).Get<Sprite>()->image->name;
}

void WinChallenge(GameDriver& game) {
  game.board().ConditionWin();
  game.Advance(kPanelDelay);
}

void LoseGame(GameDriver& game) {
  // The tower has its own way to lose, and this returns without the wait.
  if (game.hub().game_mode_selected == Mode::Tower) return game.board().ConditionLoseTower();
  game.board().ConditionLose();
  game.Advance(kPanelDelay);
}

void LoseClassic(GameDriver& game, int score) {
  // The score must be in before the game ends, so that the outcome can count it.
  game.hub().AddScore(score);
  LoseGame(game);
}

void WinFloor(GameDriver& game) {
  // Throws `std::bad_cast` if the game being played is not a tower one.
  auto& tower = dynamic_cast<GameMode_4&>(*game.board().CurrentGameMode);
  for (std::size_t kind = 0; kind < tower.objective.size(); ++kind) {
    while (tower.objective[kind] > 0) tower.CrystalRemove(kind);
  }
  game.Advance(kPanelDelay);
}

void AssembleMosaic(GameDriver& game) {
  game.Settle();
  // The list is taken once, before the first drag, so pieces that leave the panel do not disturb
  // the loop.
  for (Shape* piece : game.Shapes()) {
    game.Drag(*piece, CornerInMosaic(*piece));
    game.Settle();
  }
}

void PlayClassic(GameDriver& game, int score) {
  // Does not wait for the deal, since the game is lost at once.
  game.Begin(Mode::Classic);
  LoseClassic(game, score);
  game.Tap("finish panel/close");
}

void WatchVideo(GameDriver& game, std::string_view button) {
  game.Tap(button);
  // The video has to run its full length before it is closed.
  game.Advance(LocalAdverts::kVideoLength);
  game.Tap("video/close");
}

PreferenceMap StoreBeforeMosaic(std::size_t level) {
  StoredProgress store;
  // Level 2 wins levels 0 to 2, unlocks 3 levels, and then takes back the first challenge of slot
  // 6 on level 2, which leaves that mosaic still to be won.
  for (std::size_t won = 0; won <= level; ++won) store.WinStoryLevel(won);
  store.UnlockStoryLevels(static_cast<int>(level) + 1);
  store.values.erase("story_progress_p0_l" + std::to_string(level) + "_m6_c0");
  return store.values;
}

void PlayMosaic(GameDriver& game, std::size_t level) {
  game.OpenStoryLevel(level);
  // Whether the dialog and the tutorial come up depends on what the store has marked as seen, so
  // each is closed only if it shows.
  if (game.Shows("dialog")) game.Tap("dialog/skip");
  game.Tap("challenge map/slot 6");
  if (game.Shows("tutorial panel")) game.Tap("tutorial panel/close");
  AssembleMosaic(game);
}

}  // namespace tilegrove
