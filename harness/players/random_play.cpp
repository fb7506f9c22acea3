/*
 * Plays the game at random from one seed. A single `Dice` makes every choice here, and one tally
 * both records what has been reached and steers what is tried next. For each store a goal is
 * chosen, an outing planned with stored progress and a route of buttons, and a player set loose
 * for some hundreds of events. At each step the player looks at the buttons in reach and either
 * works towards the goal or interrupts itself. Every touch ends up in `Frame`, after which the
 * watch checks the game. A fault leaves through `PlayAtRandom`, which adds the seed and the event
 * to its message.
 */
#include "players/random_play.h"

#include <algorithm>
#include <iomanip>
#include <limits>
#include <optional>

#include "driver/aim.h"
#include "driver/stakes.h"
#include "driver/stored_progress.h"
#include "modes/tower_mode.h"
#include "players/puzzle_solver.h"

namespace tilegrove {
namespace {

using Phase = Touch::Phase;

constexpr int kEventsPerStore = 400;
constexpr int kLongestWayBack = 60;  // Taps and waits; the splash alone can take thirty.
// `TapAt` uses finger 0 unless told otherwise, so this one can be down at the same time.
constexpr std::int64_t kOtherFinger = 1;
constexpr Duration kUsualFrame = 16ms;

class Dice : public Random {
 public:
  using Random::Random;

  bool Percent(int chance) { return Range(0, 100) < chance; }
  template <class List>
  auto OneOf(const List& choices) {
    // The list must not be empty. A value listed twice is twice as likely.
    return choices[Below(choices.size())];
  }
  Vec2 Offset(int reach) {
    return {static_cast<float>(Range(-reach, reach)), static_cast<float>(Range(-reach, reach))};
  }
  // In a window of the screen's own shape, or in one so wide or so tall that its bands reach every
  // parked screen beside, above or below it.
  Vec2 InWindow() {
    // The reach of 540 is scaled on each axis: {1, 2} gives 540 across and 1080 up or down, {6, 2}
    // gives 3240 across, and {1, 9} gives 4860 up or down.
    return kScreen.Centre() + Offset(540) * OneOf(std::array<Vec2, 3>{{{1, 2}, {6, 2}, {1, 9}}});
  }
};

// An ending to bring about in some mode. The mode decides the route, and `win` decides how moves
// are picked once there.
struct Goal {
  Mode mode = Mode::Classic;
  bool win = false;

  int TimesReached(const WatchTally& seen) const {
    return win ? seen.modes[Number(mode)].wins : seen.modes[Number(mode)].losses;
  }
};

// Classic has no goal to win, so n modes give 2n - 1 goals.
std::vector<Goal> AllGoals() {
  std::vector<Goal> goals;
  for (std::size_t number = 0; number < kModeCount; ++number) {
    const auto mode = static_cast<Mode>(number);
    goals.push_back({mode, /*win=*/false});
    if (mode != Mode::Classic) goals.push_back({mode, /*win=*/true});
  }
  return goals;
}

// A goal, and a store from which it can be reached.
struct Outing {
  Goal goal;
  DriverOptions options;
  std::vector<std::string> route;  // The buttons that lead there from the main menu.
};

// The story is played up to some slot of that mode, which is left open.
std::vector<std::string> LeadUpToStoryMode(Mode mode, StoredProgress& progress, Dice& dice) {
  const auto& map = ShippedContent().challenge_map;
  std::size_t level = 0;
  std::size_t chosen = 0;
  // Draws until a slot of the wanted mode turns up, so the map must have at least one or this
  // never ends.
  do {
    level = dice.Below(map.size());
    chosen = dice.Below(kSlotsPerLevel);
  } while (map[level][chosen].mode != mode);

  for (std::size_t before = 0; before < level; ++before) progress.WinStoryLevel(before);
  for (std::size_t slot = 0; slot < kSlotsPerLevel; ++slot) {
    const int count = map[level][slot].challenges;
    // A picture needs all the other slots of its level finished. For the other modes each slot
    // draws its own number of wins, so the levels come in every state of progress.
    const bool needed = mode == Mode::PictureAssembly && slot != chosen;
    progress.WinChallenges(level, slot, needed ? count : dice.Range(0, count));
  }
  progress.UnlockStoryLevels(static_cast<int>(level) + (dice.Percent(80) ? 1 : 0));
  return {"story", "part 0", "level " + std::to_string(level), "slot " + std::to_string(chosen)};
}

Outing PlanOuting(Goal goal, Dice& dice) {
  constexpr int kMostCoins = std::numeric_limits<int>::max();
  StoredProgress progress;
  // The balance goes from nothing up to 30 below the largest `int`, where a bigger gain meets the
  // limit. 300 is listed twice and so comes up twice as often.
  progress.values["coins"] = dice.OneOf(std::array{0, 12, 60, 300, 300, 2000, kMostCoins - 30});
  const int floors = static_cast<int>(TowerLevels().size());
  // The two ends and their neighbours are listed by hand, since a free draw over many floors would
  // seldom hit them.
  progress.ClearFloors(dice.OneOf(std::array{0, 1, 2, dice.Range(0, floors), floors - 1, floors}));
  progress.ReachEvent(dice.Below(kEvents), Flags(kTasksPerEvent, dice.Percent(30)));

  Outing outing{.goal = goal};
  if (goal.mode == Mode::Classic) {
    outing.route = {"classic"};
  } else if (goal.mode == Mode::Tower) {
    outing.route = {"tower", "part 0"};
  } else {
    outing.route = LeadUpToStoryMode(goal.mode, progress, dice);
  }
  // Members in braces are evaluated from first to last, so these draws happen in a fixed order.
  // `progress` gives up its values here and must not be read afterwards.
  outing.options = {.seed = dice.Below(kMostCoins),
                    .first_launch = dice.Percent(30),
                    .stop_at_splash = true,
                    .stored = std::move(progress.values),
                    .system_language = dice.Percent(25) ? "Russian" : "English"};
  return outing;
}

// Goes depth first, a parent before its children. An inactive object hides its whole branch, while
// a button that is disabled or off the screen is left out alone and its children are still
// searched.
void GatherButtons(const SceneObject& object, std::vector<const SceneObject*>& found) {
  if (!object.IsActive()) return;
  const auto* button = object.Get<Button>();
  if (button != nullptr && button->enabled && kScreen.Contains(PointOf(object))) {
    found.push_back(&object);
  }
  for (const auto& child : object.children()) GatherButtons(*child, found);
}

// What a finger can reach.
struct Sight {
  // With a panel open only the buttons under the shield's object are gathered, otherwise those of
  // the whole scene. The pointers hold for the moment of looking: a frame may reload the scene, so
  // look again after each one.
  explicit Sight(SceneObject& root) {
    // No button comes near this corner, so only a panel's shield is ever found there.
    const PressArea* shield = PressAreaAt(root, {0, kScreenSize.y - 1});
    if (shield != nullptr) panel = shield->object().name();
    GatherButtons(shield != nullptr ? shield->object() : root, buttons);
  }

  // Goes by the order of the buttons in the tree, not by that of `names`. If `back` comes before
  // `close` in the tree, `back` is returned even when `close` is named first. Null if none is in
  // reach.
  const SceneObject* AnyOf(const std::vector<std::string>& names) const {
    const auto found = std::ranges::find_first_of(buttons, names, {}, &SceneObject::name);
    return found != buttons.end() ? *found : nullptr;
  }

  std::string panel;  // Empty if none is open.
  std::vector<const SceneObject*> buttons;
};

struct Move {
  const Shape* shape = nullptr;
  GridPosition corner;
};

// Favours the fullest rows and columns, above all those with a maggot, crystal or the like.
Move BestForLines(const Grid& grid, const std::vector<Move>& moves) {
  struct Line {
    int filled = 0;
    int weight = 1;
  };
  using Lines = std::array<Line, std::size_t{2} * kStandardBoardSize>;
  // Rows take the first half of the array and columns the second, so each tile counts in two
  // lines. One special piece raises the weight of both to 4, and further ones add nothing.
  const auto fill = [](Lines& lines, GridPosition at, bool is_special) {
    for (const int index : {at.row, kStandardBoardSize + at.column}) {
      Line& line = lines.at(static_cast<std::size_t>(index));
      ++line.filled;
      if (is_special) line.weight = 4;
    }
  };
  Lines before;
  for (const Cell* cell : grid.Where(&Cell::IsOccupied)) {
    fill(before, cell->position, cell->Piece()->blockType != BlockType::blockCommon);
  }
  // Each further tile doubles the worth of its line. Added to a line of six it turns 64 into 128,
  // added to a line of two only 4 into 8. With weight 4 the line of six goes from 256 to 512. The
  // first of equal moves is taken, and `moves` must not be empty.
  return std::ranges::max(moves, {}, [&](const Move& move) {
    Lines after = before;
    for (const GridPosition tile : move.shape->footprint) fill(after, move.corner + tile, false);
    int worth = 0;
    for (const auto& [filled, weight] : after) worth += weight << filled;
    return worth;
  });
}

// Follows a puzzle's solution, as long as no other drop has spoilt it.
class Solution {
 public:
  // Nothing if the game deals at random, or has not dealt yet.
  std::optional<Move> NextMove(const GameDriver& game) {
    // The reference empties when its cell is destroyed, so a new board brings a new search.
    if (!board_) Solve(game);
    // An emptied reference stands for a shape that has been laid. Before a deal is noted the list
    // is empty, and no drop counts as laid.
    const auto is_laid = [this](const Drop& drop) {
      return drop.slot < deal_.size() && !deal_[drop.slot];
    };
    drops_.erase(drops_.begin(), std::ranges::find_if_not(drops_, is_laid));
    // The deal is noted as a whole and then kept, because `Shapes()` closes its gaps while slots
    // keep their numbers. With the shape of slot 0 gone, slot 2 is still the third entry here.
    if (std::ranges::none_of(deal_, &Ref<Shape>::get)) {
      const std::vector<Shape*> shapes = game.Shapes();
      deal_.assign(shapes.begin(), shapes.end());
    }
    // There is no move while the shapes are still to come. Past this line the first drop has a
    // shape that is still there, so the pointer below is not null.
    if (drops_.empty() || drops_.front().slot >= deal_.size()) return std::nullopt;
    return Move{deal_[drops_.front().slot].get(), drops_.front().corner};
  }

 private:
  void Solve(const GameDriver& game) {
    *this = {};
    // Set before the early return, so that a mode without a fixed deal is not looked into again on
    // every turn.
    board_ = &game.CellAt({0, 0});
    const GameManager& hub = game.hub();
    const Mode mode = hub.game_mode_selected;
    if (mode == Mode::Classic || mode == Mode::Tower) return;
    // Challenges count up from the selected difficulty: 16 with challenge 2 as the first open one
    // asks for 18. With none open, the selected difficulty itself is used.
    const auto challenge = static_cast<int>(hub.CurrentSlotProgress().FirstOpen().value_or(0));
    // `drops_` has just been emptied, so a search that finds nothing leaves it empty and the
    // player falls back on `BestForLines`.
    drops_ = SolvePuzzle(mode, hub.game_challenge_difficulty_selected + challenge).value_or(drops_);
  }

  Ref<Cell> board_;
  std::vector<Ref<Shape>> deal_;
  std::vector<Drop> drops_;
};

// Plays one store. An interruption can come in the middle of a gesture and may even relaunch the
// game, so nothing seen before a frame can be relied on after it unless a `Ref` confirms it.
class Player {
 public:
  // The outing, the dice and the tally are held by reference and must outlive the player.
  Player(const Outing& outing, Dice& dice, PlayTally& tally)
      : outing_(outing),
        dice_(dice),
        tally_(tally),
        restlessness_(dice.OneOf(std::array{1, 1, 4, 15, 60})),
        game_(outing.options),
        watch_(game_, tally.seen) {}

  void Play() {
    // A step may bring several events or, with no button in reach, none at all, so a store can run
    // somewhat past its share.
    for (const auto end = tally_.events + kEventsPerStore; tally_.events < end;) {
      // The seconds after an outcome are the ones in which a game has most to lose.
      const bool decided = !game_.board().IsGameOpen() && game_.board().HasRoutines();
      dice_.Percent(decided ? 40 : restlessness_) ? Interrupt() : PursueGoal();
    }
    // Whatever state the play has ended in, there must be a way out of it; otherwise this throws.
    GoBackToMainMenu();
  }

 private:
  void Frame(Duration length, const std::vector<Touch>& touches = {}) {
    // Taken before the frame. If the frame destroys the hub the reference empties, and that is how
    // a reload is noticed.
    const Ref<GameManager> hub = &game_.hub();
    game_.runtime().Frame(length, touches);
    tally_.touches += std::ssize(touches);
    if (!hub) ++tally_.reloads;
    // The state in which the game quit is checked first. The relaunch is then an event of its own
    // with its own check.
    EndEvent();
    if (game_.runtime().HasQuit()) Relaunch();
  }

  void Relaunch() {
    game_.Relaunch();
    ++tally_.relaunches;
    EndEvent();
  }

  void EndEvent() {
    // Counted before the check, so that a fault thrown by it is reported under this event's
    // number.
    ++tally_.events;
    watch_.Check();
  }

  Duration FrameLength() {
    if (dice_.Percent(60)) return kUsualFrame;
    // The other forty in a hundred are shared out evenly, from a frame in which no time passes to
    // one in which a whole day does.
    return dice_.OneOf(std::array<Duration, 6>{0us, 1us, 1ms * dice_.Range(1, 100), 50ms, 2s, 24h});
  }

  // Exactly to whatever is due next, as a window that sleeps does.
  void WaitForNextStep() {
    // With nothing scheduled, a second passes instead.
    Frame(game_.runtime().scene().scheduler().TimeToNextWait().value_or(1s));
  }

  // All in one frame, or each in its own with interruptions between them.
  void Gesture(const std::vector<Touch>& touches) {
    if (dice_.Percent(35)) return Frame(FrameLength(), touches);
    for (const Touch& touch : touches) {
      // Interruptions come only while the finger is down, at half the usual rate in whole numbers:
      // 60 gives 30 in a hundred, 1 gives none. They can hold gestures of their own, and if one
      // relaunches the game, the remaining touches fall on the new scene.
      Frame(FrameLength(), {touch});
      while (touch.phase != Phase::Up && dice_.Percent(restlessness_ / 2)) Interrupt();
    }
  }

  void TapAt(Vec2 point, std::int64_t finger = 0) {
    Gesture({{Phase::Down, point, finger}, {Phase::Up, point, finger}});
  }

  // In half of the drags the finger moves to some other point first and reaches its goal only with
  // the release.
  void Drag(Vec2 from, Vec2 to) {
    Gesture({{Phase::Down, from},
             {Phase::Move, dice_.Percent(50) ? to : dice_.InWindow()},
             {Phase::Up, to}});
  }

  void Drag(const Draggable& piece, GridPosition corner) {
    // The finger ends up to 50 off the exact spot on each axis, so the drop is seldom a perfect
    // one.
    const Vec2 to = FingerFor(piece, game_.CellAt({0, 0}), corner);
    Drag(PointOf(piece.object()), to + dice_.Offset(50));
  }

  Sight Look() const { return Sight(game_.runtime().scene().root()); }

  void Tap(const Sight& sight, const SceneObject& button, std::int64_t finger = 0) {
    // Only taps made through here are counted. `DoubleTap`, `TapTwiceInOneFrame` and
    // `GoBackToMainMenu` send their touches straight to `Frame`.
    if (button.name().starts_with("booster")) ++tally_.boosters;
    if (sight.panel == "video" || sight.panel == "interstitial") ++tally_.adverts;
    TapAt(PointOf(button), finger);
  }

  void TapAnyButton(std::int64_t finger = 0) {
    const Sight sight = Look();
    sight.buttons.empty() ? WaitForNextStep() : Tap(sight, *dice_.OneOf(sight.buttons), finger);
  }

  // The second falls on whatever the first has put there.
  void TapTwiceInOneFrame() {
    const Sight sight = Look();
    if (sight.buttons.empty()) return;
    const Vec2 first = PointOf(*dice_.OneOf(sight.buttons));
    const Vec2 second = dice_.Percent(50) ? first : PointOf(*dice_.OneOf(sight.buttons));
    Frame(FrameLength(),
          {{Phase::Down, first}, {Phase::Up, first}, {Phase::Down, second}, {Phase::Up, second}});
  }

  // On any spot of a button. Only one that stays in place may cost anything the second time.
  void DoubleTap() {
    const Sight sight = Look();
    if (sight.buttons.empty()) return;
    // The first tap may destroy the button. The reference notices that, and the name is copied now
    // because the message may need it afterwards.
    const Ref<Button> button = dice_.OneOf(sight.buttons)->Get<Button>();
    const std::string name = button->object().name();
    // At most 49 hundredths of the size from the centre, so the spot stays inside: on a button 200
    // wide it is up to 98 away, with the edge at 100.
    const Vec2 spot = button->Reach().Centre() + button->Reach().Size() * dice_.Offset(49) / 100;
    // The cancel comes first because an earlier step may have left a finger down.
    Frame(kUsualFrame, {{Phase::Cancel}, {Phase::Down, spot}, {Phase::Up, spot}});
    Frame(1ms * dice_.Range(0, 300));
    const bool stayed = PressAreaAt(game_.runtime().scene().root(), spot) == button.get();
    // Taken after the first tap, which may rightly cost something, so that the loss found is that
    // of the second alone.
    const Stakes stakes(game_);
    Frame(kUsualFrame, {{Phase::Down, spot}, {Phase::Up, spot}});
    if (stayed || stakes.Lost().empty()) return;
    throw GameFault("a double tap on " + name + " cost " + stakes.Lost());
  }

  void TapBooster() {
    const Sight sight = Look();
    const SceneObject* button = sight.AnyOf({"booster " + std::to_string(dice_.Range(1, 5))});
    button != nullptr ? Tap(sight, *button) : Frame(FrameLength());
  }

  void DragWildly() {
    const auto pieces = game_.board().PanelShapes->GetInChildren<Draggable>();
    const Vec2 from = pieces.empty() ? dice_.InWindow() : PointOf(dice_.OneOf(pieces)->object());
    // One drag in twenty ends a thousand times as far out.
    Drag(from, dice_.InWindow() * (dice_.Percent(5) ? 1000.0F : 1.0F));
  }

  // Out of any order: a release without a press, a press that is never released.
  void StrayTouch() {
    const Phase phase = dice_.OneOf(std::array{Phase::Down, Phase::Move, Phase::Up, Phase::Cancel});
    const std::int64_t finger = dice_.Range(0, 2);
    Frame(FrameLength(), {{phase, dice_.InWindow(), finger}});
    // The other finger rests on the screen while a button is tapped with finger 0, and is then
    // lifted. A press by a different finger is left down for later steps to deal with.
    if (phase == Phase::Down && finger == kOtherFinger) {
      TapAnyButton();
      Frame(FrameLength(), {{Phase::Up, dice_.InWindow(), finger}});
    }
  }

  void Interrupt() {
    struct Interruption {
      int share;  // Of 200.
      void (*act)(Player&);
    };
    static constexpr auto kInterruptions = std::to_array<Interruption>({
        {35, [](Player& player) { player.TapAnyButton(); }},
        {20, [](Player& player) { player.DoubleTap(); }},
        {10, [](Player& player) { player.TapAnyButton(kOtherFinger); }},
        {10, [](Player& player) { player.TapTwiceInOneFrame(); }},
        {30, [](Player& player) { player.TapBooster(); }},
        {15, [](Player& player) { player.TapAt(player.dice_.InWindow()); }},
        {25, [](Player& player) { player.DragWildly(); }},
        {25, [](Player& player) { player.StrayTouch(); }},
        {22, [](Player& player) { player.Frame(player.FrameLength()); }},
        {2, [](Player& player) { player.Relaunch(); }},
        {3, [](Player& player) { player.GoBackToMainMenu(); }},
        {3, [](Player& player) { player.VisitSettings(); }},
    });
    // The shares add up to 200 and are taken off the draw in turn. A draw of 40 is 5 after the
    // first row and -15 after the second, so `DoubleTap` runs. A change to one share must be made
    // up for in another.
    int draw = dice_.Range(0, 200);
    for (const auto& [share, act] : kInterruptions) {
      draw -= share;
      if (draw < 0) return act(*this);
    }
  }

  // What follows taps its way through reload, quit and erase.
  void VisitSettings() {
    GoBackToMainMenu();
    TapAt(PointOf(*game_.Find("main menu/settings")));
  }

  // Sends plain frames and no `Gesture`, so no interruption can start within it. Each step taps an
  // exit if one is in reach and otherwise waits for what is due next. After sixty steps without
  // the main menu it throws, naming the open panel.
  void GoBackToMainMenu() {
    Frame(kUsualFrame, {{Phase::Cancel}});
    for (int step = 0; !game_.CanTap("main menu/classic"); ++step) {
      const Sight sight = Look();
      if (step == kLongestWayBack) throw GameFault("no way back to the main menu: " + sight.panel);
      const SceneObject* exit = sight.AnyOf({"close", "back", "skip", "cancel"});
      if (exit == nullptr) {
        WaitForNextStep();
      } else {
        Frame(kUsualFrame, {{Phase::Down, PointOf(*exit)}, {Phase::Up, PointOf(*exit)}});
      }
    }
    ++tally_.ways_back;
  }

  // The cases go from the topmost thing on the screen downwards: an offer, an open panel, the
  // game, an outcome or deal under way, and last the menus. A panel has to be dealt with before
  // the game, since its shield keeps touches from the board.
  void PursueGoal() {
    const Sight sight = Look();
    const SceneObject* offer = sight.AnyOf({"advert", "spin"});
    if (offer != nullptr && dice_.Percent(60)) return Tap(sight, *offer);
    if (!sight.panel.empty()) return TapAnyButton();
    if (game_.board().IsGameOpen()) return PlayTurn();
    if (game_.board().state() != BoardManager::State::NoGame) return WaitForNextStep();
    // No place in the route is remembered. Whichever of its buttons is in sight is the next one,
    // so the player finds its way again after a stray tap or a relaunch.
    const SceneObject* onwards = sight.AnyOf(outing_.route);
    onwards != nullptr&& dice_.Percent(90) ? Tap(sight, *onwards) : TapAnyButton();
  }

  void PlayTurn() {
    const BoardManager& board = game_.board();
    const bool busy = board.CurrentGameMode->HasRoutines();
    // Boosters are at their most awkward while a deal is on its way, or a piece is already out.
    const int booster_chance = game_.Shapes().empty() ? 30 : 3;
    if (game_.hub().Panel_Busters->IsActive() && dice_.Percent(booster_chance)) return TapBooster();
    // Two times in five the player carries on although the mode is still busy.
    if (busy && dice_.Percent(60)) return WaitForNextStep();
    if (const BoosterPiece* piece = game_.PieceOut()) {
      // The range starts at -1, so the piece may also be dropped beside the board.
      return Drag(*piece,
                  {dice_.Range(-1, kStandardBoardSize), dice_.Range(-1, kStandardBoardSize)});
    }
    if (const std::optional<Move> move = ChooseMove()) return Drag(*move->shape, move->corner);
    busy ? WaitForNextStep() : TapAnyButton();
  }

  std::vector<Move> LegalMoves(const Shape& shape) const {
    const BoardManager& board = game_.board();
    std::vector<Move> moves;
    for (const Cell* cell : board.cells) {
      const auto anchors = [&](GridPosition tile) {
        return board.CurrentGameMode->CanAnchorOn(game_.CellAt(cell->position + tile));
      };
      // The fit is tested first, so that `anchors` looks up cells only for a shape that has room
      // there. One tile on an anchor is enough.
      if (board.cells.FitsAt(shape.footprint, cell->position) &&
          std::ranges::any_of(shape.footprint, anchors)) {
        moves.push_back({&shape, cell->position});
      }
    }
    return moves;
  }

  std::optional<Move> ChooseMove() {
    std::vector<Move> moves;
    for (const Shape* shape : game_.Shapes()) {
      if (shape->enabled) std::ranges::copy(LegalMoves(*shape), std::back_inserter(moves));
    }
    if (moves.empty()) return std::nullopt;
    // To lose, any legal move will do, as the board fills up by itself. To win, a known solution
    // goes before the greedy choice.
    if (!outing_.goal.win) return dice_.OneOf(moves);
    if (const std::optional<Move> known = solution_.NextMove(game_)) return known;
    return BestForLines(game_.board().cells, moves);
  }

  const Outing& outing_;
  Dice& dice_;
  PlayTally& tally_;
  const int restlessness_;  // How many steps in a hundred are interruptions.
  // Declared before `watch_`, which is built from it and must be destroyed first.
  GameDriver game_;
  GameWatch watch_;
  Solution solution_;
};

// Those not reached yet come first, so that a short run reaches them all.
Goal ChooseGoal(const WatchTally& seen, Dice& dice) {
  std::vector<Goal> goals = AllGoals();
  std::erase_if(goals, [&](const Goal& goal) { return goal.TimesReached(seen) > 0; });
  if (!goals.empty()) return dice.OneOf(goals);
  // These two have the boosters and the adverts.
  if (dice.Percent(30)) return {dice.Percent(40) ? Mode::Classic : Mode::Tower, dice.Percent(30)};
  return dice.OneOf(AllGoals());
}

}  // namespace

std::vector<std::string> PlayTally::Unreached() const {
  std::vector<std::string> missing;
  for (const Goal& goal : AllGoals()) {
    if (goal.TimesReached(seen) > 0) continue;
    missing.push_back("mode " + std::to_string(Number(goal.mode)) + (goal.win ? " won" : " lost"));
  }
  // All the pairs must have one type for this list to compile, so a counter added here has to be
  // an `int` like the rest.
  for (const auto& [count, name] :
       {std::pair{relaunches, "a relaunch"}, std::pair{reloads, "a reload"},
        std::pair{boosters, "a booster"}, std::pair{adverts, "an advert"},
        std::pair{seen.erasures, "an erasure"}, std::pair{seen.continued_towers, "a continue"}}) {
    if (count == 0) missing.emplace_back(name);
  }
  return missing;
}

std::ostream& operator<<(std::ostream& out, const PlayTally& tally) {
  out << tally.events << " events with " << tally.touches << " touches, from " << tally.stores
      << " stores\n"
      << tally.relaunches << " relaunches, " << tally.reloads << " reloads, " << tally.seen.erasures
      << " erasures, " << tally.ways_back << " ways back to the main menu\n"
      << tally.boosters << " booster taps, " << tally.adverts << " advert taps, "
      << tally.seen.continued_towers << " towers continued\n"
      << "mode   games    wins  losses\n";
  for (std::size_t number = 0; number < kModeCount; ++number) {
    // The widths, 4 and then three times 8, match the heading above.
    out << std::setw(4) << number;
    const auto& [games, wins, losses] = tally.seen.modes[number];
    for (const int count : {games, wins, losses}) out << std::setw(8) << count;
    out << '\n';
  }
  return out;
}

// The number of events is looked at only between stores, so asking for a single one still plays a
// whole store.
PlayTally PlayAtRandom(std::uint64_t seed, std::int64_t events) {
  Dice dice(seed);
  PlayTally tally;
  try {
    for (; tally.events < events; ++tally.stores) {
      const Outing outing = PlanOuting(ChooseGoal(tally.seen, dice), dice);
      Player(outing, dice, tally).Play();
    }
  } catch (const std::exception& fault) {
    // The tally is lost with the throw. As all choices come from the seed, the same seed leads to
    // the same event again.
    throw GameFault("seed " + std::to_string(seed) + ", event " + std::to_string(tally.events) +
                    ": " + fault.what());
  }
  return tally;
}

}  // namespace tilegrove
