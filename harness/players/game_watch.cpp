/*
 * Compares the game with what the last check remembered and throws at the first broken rule.
 * Cells, screens and coins are judged by the present frame alone, while the standing, the store
 * and the outcome are swapped for new snapshots and compared with the old. A game is recognised by
 * a reference to its first cell. Once that reference is empty, the progress made is held against
 * the last known outcome and the next game is followed.
 */
#include "players/game_watch.h"

#include <algorithm>

#include "meta/achievements_manager.h"
#include "meta/task_manager.h"
#include "shell/parking.h"

namespace tilegrove {
namespace {

// Takes views and joins them only on a failure, so a rule that holds costs no string.
void Require(bool holds, std::string_view fault, std::string_view subject = "") {
  if (!holds) throw GameFault(std::string(fault).append(subject));
}

// Quicker than a search of the whole scene.
bool IsPanelOpen(const GameDriver& game, std::string_view name) {
  return std::ranges::any_of(game.runtime().scene().root().children(), [&](const auto& panel) {
    return panel->IsActive() && panel->name() == name;
  });
}

// Null where that state has none.
const SceneObject* ResultPanelOf(const GameManager& hub) {
  using State = BoardManager::State;
  // An open game has no result panel either, so with null here `CheckScreens` requires all of them
  // to be closed.
  if (hub.BM->state() != State::Won && hub.BM->state() != State::Lost) return nullptr;
  const bool won = hub.BM->state() == State::Won;
  switch (hub.BM->CurrentGameMode->mode) {
    case Mode::Classic:
      return hub.PanelClassicFinish;
    case Mode::Tower:
      return won ? hub.PanelTowerMenuWin : hub.PanelTowerMenuLose;
    default:
      return won ? hub.PanelMenuWin : hub.PanelMenuLose;
  }
}

// `CheckStore` lets these keys take another value, but even they may not vanish from the store.
bool MayChangeFreely(const std::string& key) {
  return key == "coins" || key == "language" || key == "Audio_mute" ||
         key.starts_with("save_data_");  // What these records hold is part of the standing.
}

}  // namespace

// The first check meets an empty standing and an empty store, so whatever the game already holds
// passes as growth and becomes the baseline.
GameWatch::GameWatch(const GameDriver& game, WatchTally& tally) : game_(game), tally_(tally) {
  Check();
}

void GameWatch::Check() {
  // Erasing starts the game as if for the first time, and nothing else in the settings does.
  if (settings_were_open_ && game_.hub().Panel_GameIntro->IsActive()) {
    ++tally_.erasures;
    // Forgetting both snapshots makes the erased game a new baseline. Otherwise the fall in the
    // counts and the missing keys would be reported as lost progress.
    standing_ = {};
    saved_.clear();
  }
  CheckCells();
  CheckScreens();
  CheckSomethingToDo();
  CheckCoins();
  // Must run before the game is let go below, since `CheckGameLeft` and `FollowNewGame` both read
  // the standing that it refreshes.
  CheckStanding();
  CheckStore();
  // Also empty while no game is followed, so with no game on the board this branch runs at each
  // check and picks up a new game in the first frame that shows it.
  if (!followed_.first_cell) {
    CheckGameLeft();
    FollowNewGame();
  }
  CheckOutcome();
  // Both flags are kept for the next check, because the panel or the video may be gone by the time
  // its effect shows.
  settings_were_open_ = game_.hub().Panel_Settings->IsActive();
  video_was_showing_ = IsPanelOpen(game_, "video");
}

GameWatch::Standing GameWatch::CurrentStanding() const {
  const GameManager& hub = game_.hub();
  const auto& achievements = hub.AM->achievementInfo;
  const GameEventInfo& event = hub.TM->gameEventInfo;
  // An event is worth two steps a task, one for the task and one for its reward, so that going on
  // to the next event with cleared flags does not lower the count. If an event had 3 tasks, event
  // 1 with 2 tasks done and 1 reward taken would give 6 + 3 = 9.
  Standing standing{.challenges_and_floors = CountSet(hub.CurrentProgressTower.front().levels),
                    .unlocked_levels = CountSet(hub.UnlockLevels.front().Levels),
                    .achievements = CountSet(achievements.achCompletedPage_1) +
                                    CountSet(achievements.achCompletedPage_2),
                    .task_steps = event.currentEventIndex * 2 * kTasksPerEvent +
                                  static_cast<std::size_t>(CountSet(event.taskCompleted) +
                                                           CountSet(event.rewardCompleted))};
  for (const ProgressModes& level : hub.CurrentProgressParts.front().levels) {
    for (const ProgressChallenges& slot : level.modes) {
      standing.challenges_and_floors += CountSet(slot.challenges);
    }
  }
  return standing;
}

void GameWatch::CheckCells() const {
  // A shape away from its resting scale counts as held, and only then may a cell be lit.
  const bool holding = std::ranges::any_of(game_.Shapes(), [](const Shape* shape) {
    return shape->object().scale != Draggable::kRestingScale;
  });
  for (const Cell* cell : game_.board().cells) {
    const SceneObject& object = cell->object();
    Require(object.children().size() <= 1, "two pieces on ", object.name());
    Require(!cell->IsFree() || !cell->IsOccupied(), "both free and occupied: ", object.name());
    Require(holding || cell->Renderer.image != cell->CellSpriteSelected,
            "lit with no shape over it: ", object.name());
  }
}

void GameWatch::CheckScreens() const {
  const GameManager& hub = game_.hub();
  const std::array screens = {hub.PanelMainMenu, hub.PanelGameParts,  hub.PanelGameLevels,
                              hub.ChallengesMap, hub.PanelTowerParts, hub.PanelRoulette};
  const bool in_game = hub.BM->state() != State::NoGame;
  // A screen is shown by its position, not by being active. With a game on the board none may
  // stand at `kOnScreen`, and without one exactly one must.
  Require(std::ranges::count(screens, kOnScreen, &SceneObject::position) == (in_game ? 0 : 1),
          "not exactly one screen or game is shown");

  // Allows the one panel that fits the mode and outcome. It may still be closed, as a decided game
  // can be waiting for it.
  for (const SceneObject* panel : {hub.PanelMenuWin, hub.PanelMenuLose, hub.PanelClassicFinish,
                                   hub.PanelTowerMenuWin, hub.PanelTowerMenuLose}) {
    Require(!panel->IsActive() || panel == ResultPanelOf(hub),
            "over another game or screen: ", panel->name());
  }
}

// Once no routine of the game is left, nothing will change until the player acts.
void GameWatch::CheckSomethingToDo() const {
  const BoardManager& board = game_.board();
  if (board.state() == State::NoGame || board.HasRoutines()) return;
  if (!board.IsGameOpen()) {
    return Require(ResultPanelOf(game_.hub())->IsActive(), "an outcome without its panel");
  }
  if (board.CurrentGameMode->HasRoutines() || IsPanelOpen(game_, "tutorial panel")) return;
  const std::vector<Draggable*> pieces = board.PanelShapes->GetInChildren<Draggable>();
  Require(!pieces.empty(), "the shapes panel stays empty");
  Require(board.canShapeMove && std::ranges::any_of(pieces, &Draggable::enabled),
          "nothing can be picked up, yet the game is not lost");
}

void GameWatch::CheckCoins() const {
  const int coins = game_.hub().coins;
  Require(coins >= 0, "negative coins");
  const std::string saved = game_.Saved("coins");
  // An empty value means that no amount is stored, and then the player must hold the starting
  // coins.
  Require(saved.empty() ? coins == ShippedContent().prices.starting_coins
                        : saved == std::to_string(coins),
          "the coins are not the saved ones");
}

void GameWatch::CheckStanding() {
  const Standing now = CurrentStanding();
  // The new counts replace the old before the comparisons, so each check looks back only to the
  // one before. Equal counts pass.
  const Standing before = std::exchange(standing_, now);
  Require(now.challenges_and_floors >= before.challenges_and_floors, "a win was lost");
  Require(now.unlocked_levels >= before.unlocked_levels, "an unlocked level was lost");
  Require(now.achievements >= before.achievements, "an achievement was lost");
  Require(now.task_steps >= before.task_steps, "a task or its reward was lost");
}

void GameWatch::CheckStore() {
  const PreferenceMap& now = game_.Saved();
  if (now == saved_) return;
  // Walks the old keys only, so new ones may appear freely.
  for (const auto& [key, value] : saved_) {
    const auto kept = now.find(key);
    Require(kept != now.end(), "gone from the store: ", key);
    const bool beaten = key == "player_score" && kept->second > value;
    Require(kept->second == value || beaten || MayChangeFreely(key),
            "set back in the store: ", key);
  }
  saved_ = now;
}

void GameWatch::CheckGameLeft() const {
  if (followed_.state == State::NoGame) return;
  // A first win earns exactly one challenge or floor, and a replay, a loss or an abandoned game
  // earns none. With 7 before the game, a first win must leave 8.
  const int earned = followed_.state == State::Won && !followed_.is_replay ? 1 : 0;
  Require(standing_.challenges_and_floors - followed_.progress_before == earned,
          "the progress made is not what the outcome earned");
}

void GameWatch::FollowNewGame() {
  followed_ = {};
  const BoardManager& board = game_.board();
  if (board.state() == State::NoGame) return;
  const Mode mode = board.CurrentGameMode->mode;
  const bool is_story = mode != Mode::Classic && mode != Mode::Tower;
  // Taken as the game begins, because a win would change both the slot's challenges and the
  // progress. The slot is asked for only in story modes.
  followed_ = {.first_cell = board.cells.At({0, 0}),
               .state = State::Open,
               .is_replay = is_story && AllSet(game_.hub().CurrentSlotProgress().challenges),
               .progress_before = standing_.challenges_and_floors,
               .sounds_before = std::ssize(game_.sounds)};
  ++tally_.modes[Number(mode)].games;
}

// The only way to lose the modes that have boosters, whose piece may still open the board.
void GameWatch::CheckNothingFits() const {
  const std::vector<Shape*> shapes = game_.board().DealtShapes();
  Require(!shapes.empty() && std::ranges::none_of(shapes, &Shape::CheckPlaceFree), "a false loss");
  Require(game_.PieceOut() == nullptr, "a loss with a booster piece out");
}

void GameWatch::CheckOutcome() {
  const State now = game_.board().state();
  // A game just followed was entered as open, so one already decided when first seen still counts
  // as a win or a loss.
  const State before = std::exchange(followed_.state, now);
  Require(now == State::Open || game_.PieceOut() == nullptr, "a booster piece out once decided");
  if (now == State::Won) {
    // Counts only the sounds since this game began, and does so at each check while it stays won,
    // so a second win is noticed even though the state does not change.
    const auto heard = game_.sounds.begin() + followed_.sounds_before;
    Require(std::count(heard, game_.sounds.end(), "level_complete") <= 1, "a game won twice");
  }
  if (now == before) return;
  const Mode mode = game_.board().CurrentGameMode->mode;
  if (before == State::Open) {
    ModeTally& tally = tally_.modes[Number(mode)];
    ++(now == State::Won ? tally.wins : tally.losses);
    // The open boosters panel tells the modes with boosters from the others, which can be lost in
    // different ways.
    if (now == State::Lost && game_.hub().Panel_Busters->IsActive()) CheckNothingFits();
    return;
  }
  // A lost floor may go on after a video, or be won by a shape that was in hand.
  const bool continued = now == State::Open && video_was_showing_;
  Require(mode == Mode::Tower && before == State::Lost && (continued || now == State::Won),
          "a game with two outcomes");
  // A floor that is lost, continued and then won adds one loss and one win to the same game. One
  // that goes straight from lost to won adds no win.
  if (continued) ++tally_.continued_towers;
}

}  // namespace tilegrove
