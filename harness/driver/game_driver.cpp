/*
 * Runs the scene by handing it frames of a chosen length, with or without touches, and reads the
 * result back from its objects and display list. A launch builds the preferences first and the
 * runtime on top of them, then plays the splash away. Time and touches then go through the
 * driver's own frame step, which also tells the hook in the options. Taps look their target up by
 * path among the active objects and refuse what a player could not press. Saves go to maps owned
 * by the driver unless a storage is given, so a relaunch finds them again.
 */
#include "driver/game_driver.h"

#include <algorithm>
#include <stdexcept>

#include "driver/aim.h"
#include "meta/challenge_mode.h"
#include "platform/system/system.h"

namespace tilegrove {
namespace {

constexpr Duration kSplashTime = 3s;

// Holds a reference to the driver's map, not a copy, so what was saved outlives this object and
// the next launch loads it.
class MemoryStorage final : public PreferenceStorage {
 public:
  explicit MemoryStorage(PreferenceMap& disk) : disk_(disk) {}

  std::optional<PreferenceMap> Load() override { return disk_; }
  bool Save(const PreferenceChanges& changes) override {
    // Erasing must come first: a change that both erases and writes has to leave just the keys it
    // writes.
    if (changes.erase_all_first) disk_.clear();
    for (const auto& [key, value] : changes.written) disk_[key] = value;
    return true;
  }

 private:
  PreferenceMap& disk_;
};

// Keys are a prefix and an index from 0, such as `tutorial_0`, each with the text "True".
PreferenceMap EverythingSeen() {
  PreferenceMap seen{{"game_intro", "True"}};
  for (const auto& [prefix, count] :
       {std::pair{"story_intro_", kStoryIntros}, std::pair{"dialog_begin_", kStoryLevels},
        std::pair{"dialog_end_", kStoryLevels}, std::pair{"tutorial_", kModeCount}}) {
    for (std::size_t i = 0; i < count; ++i) seen[prefix + std::to_string(i)] = "True";
  }
  return seen;
}

// Active objects only. Names repeat, so every match of the first name is tried.
SceneObject* FindShown(const SceneObject& under, std::string_view path) {
  // Without a slash, `substr(0, slash)` is the whole path, so the last name needs no case of its
  // own.
  const std::size_t slash = path.find('/');
  for (const auto& child : under.children()) {
    // An inactive object hides everything under it as well, since the search does not go inside.
    if (!child->IsActive()) continue;
    SceneObject* found = nullptr;
    if (child->name() == path.substr(0, slash)) {
      found =
          slash == std::string_view::npos ? child.get() : FindShown(*child, path.substr(slash + 1));
    }
    // The names need not be parent and child. For "win panel/next", a "win panel" with no "next"
    // below it gives null here, and the search goes on inside it and then among its siblings.
    if (found == nullptr) found = FindShown(*child, path);
    if (found != nullptr) return found;
  }
  return nullptr;
}

}  // namespace

const Content& ShippedContent() {
  static const Content kContent(AssetDirectory("tilegrove"));
  return kContent;
}

GameDriver::GameDriver(DriverOptions options)
    : options_(std::move(options)), random_(options_.seed) {
  if (!options_.storage) {
    *disk_ = options_.stored;
    // `merge` leaves keys that are already there alone, so a value from `options.stored` wins over
    // "True".
    if (!options_.first_launch) disk_->merge(EverythingSeen());
  }
  Launch();
}

void GameDriver::Launch() {
  const Log debug_log = [this](const std::string& line) { log.push_back(line); };
  // The runtime was given a reference to the preferences, so it goes first. They go before the new
  // ones are made, so that the old storage is closed by the time `options_.storage` opens another.
  runtime_.reset();
  preferences_.reset();
  preferences_ = std::make_unique<Preferences>(
      debug_log, options_.storage ? options_.storage() : std::make_unique<MemoryStorage>(*disk_));
  // The scores stay in memory even when the options name a storage, and they too survive a
  // relaunch.
  scores_ =
      std::make_unique<Preferences>(debug_log, std::make_unique<MemoryStorage>(*scores_disk_));
  const Content& content = options_.content != nullptr ? *options_.content : ShippedContent();
  runtime_ = std::make_unique<Runtime>(
      Host{*preferences_, random_, ear_, debug_log, "1.0.0", options_.system_language},
      [this, &content](Scene& scene) {
        BuildGameScene(scene, content, {*scores_, options_.adverts, options_.games});
      });
  // This already calls `after_frame`, from within the constructor.
  if (!options_.stop_at_splash) Advance(kSplashTime);
}

void GameDriver::Relaunch() {
  // The closing frame goes straight to the runtime, so `after_frame` does not hear of it. The
  // random generator is not seeded again, and `sounds` and `log` keep growing across launches.
  runtime_->Quit();
  runtime_->Frame(Duration::zero());
  Launch();
}

void GameDriver::Advance(std::chrono::duration<double> time) {
  // With no wait due, 120 ms become frames of 50, 50 and 20 ms; with one due in 30 ms, the first
  // is 30 ms. The due time is asked for again before each frame, as a frame can start or end
  // waits. Zero or less plays no frame.
  for (Duration left = std::chrono::round<Duration>(time); left > Duration::zero();) {
    const std::optional<Duration> due = runtime_->scene().scheduler().TimeToNextWait();
    const Duration length = std::min({left, due.value_or(left), kLongestStep});
    Frame(length);
    left -= length;
  }
}

void GameDriver::Settle() {
  while (AreRulesAtWork()) Advance(kLongestStep);
}

bool GameDriver::AreRulesAtWork() const {
  const BoardManager& rules = board();
  if (rules.state() == BoardManager::State::NoGame) return false;
  if (rules.HasRoutines() || rules.CurrentGameMode->HasRoutines()) return true;
  // A cell may hold no piece, hence the null test. Tiles under `BrokenPieces` are asked
  // separately, so that `Settle` waits for them too.
  const auto busy = [](const Tile* tile) { return tile != nullptr && tile->HasRoutines(); };
  return std::ranges::any_of(rules.cells, busy, &Cell::Piece) ||
         std::ranges::any_of(rules.BrokenPieces->GetInChildren<Tile>(), busy);
}

void GameDriver::Frame(Duration length, std::initializer_list<Touch> touches) {
  runtime_->Frame(length, touches);
  if (options_.after_frame) options_.after_frame(*runtime_);
}

void GameDriver::Press(Vec2 point, std::int64_t finger) {
  Frame({}, {{Touch::Phase::Down, point, finger}});
}

void GameDriver::Move(Vec2 point, std::int64_t finger) {
  Frame({}, {{Touch::Phase::Move, point, finger}});
}

void GameDriver::Release(Vec2 point, std::int64_t finger) {
  Frame({}, {{Touch::Phase::Up, point, finger}});
}

void GameDriver::TapAt(Vec2 point) {
  Press(point);
  Release(point);
}

void GameDriver::Tap(std::string_view path) {
  // This check also guarantees that `Find` below does not give null.
  if (!CanTap(path)) throw std::runtime_error("a player could not tap " + std::string(path));
  TapAt(PointOf(*Find(path)));
}

void GameDriver::Hold(Draggable& piece, GridPosition corner) {
  const Cell* origin = board().cells.At({0, 0});
  if (origin == nullptr) throw std::runtime_error("there is no board to drag over");
  // Kept in a field so that `LetGo` lifts the finger exactly where it was last moved.
  finger_ = FingerFor(piece, *origin, corner);
  Press(PointOf(piece.object()));
  Move(finger_);
}

bool GameDriver::Drag(Draggable& piece, GridPosition corner) {
  // The reference goes empty when the piece is destroyed, which is how an accepted drop is told
  // from a refused one. A plain pointer could not show that.
  const Ref<Draggable> dragged = &piece;
  Hold(piece, corner);
  LetGo();
  return !dragged;
}

SceneObject* GameDriver::Find(std::string_view path) const {
  return FindShown(runtime_->scene().root(), path);
}

bool GameDriver::Shows(std::string_view path) const {
  // The object's position decides: one that reaches into the screen from a position outside does
  // not count.
  const SceneObject* object = Find(path);
  return object != nullptr && kScreen.Contains(PointOf(*object));
}

bool GameDriver::CanTap(std::string_view path) const {
  if (!Shows(path)) return false;
  // Being visible and interactable is not enough: a press at the button's position must also land
  // on this button and not on another area over it.
  const auto* button = Find(path)->Get<Button>();
  return button != nullptr && button->IsInteractable() &&
         PressAreaAt(runtime_->scene().root(), PointOf(button->object())) == button;
}

bool GameDriver::ShowsText(std::string_view text) const {
  return std::ranges::count(Texts(), Unglued(std::string(text))) > 0;
}

std::vector<std::string> GameDriver::Texts() const {
  std::vector<std::string> texts;
  for (const DisplayItem& item : runtime_->Display()) {
    if (const auto* drawn = std::get_if<DrawnText>(&item.content)) {
      texts.push_back(Unglued(drawn->text));
    }
  }
  return texts;
}

std::vector<std::string> GameDriver::BoardDrawing() const {
  std::vector<std::string> rows(static_cast<std::size_t>(board().cells.gridHeight));
  // Row 0 is the lowest, so it goes to the last string: on a board 9 rows high, to `rows[8]`.
  // Appending relies on the cells of a row coming in order of column.
  for (const Cell* cell : board().cells) {
    const char empty = cell->IsFree() ? '.' : 'x';
    *(rows.rbegin() + cell->position.row) += cell->IsOccupied() ? '#' : empty;
  }
  return rows;
}

std::string GameDriver::LookOf(GridPosition cell) const {
  const Image* look = CellAt(cell).Renderer.image;
  return look != nullptr ? look->name : "";
}

BoosterPiece* GameDriver::PieceOut() const {
  const std::vector<BoosterPiece*> pieces = board().PanelShapes->GetInChildren<BoosterPiece>();
  return pieces.empty() ? nullptr : pieces.front();
}

void GameDriver::Start(Mode mode, int difficulty) {
  Begin(mode, difficulty);
  Settle();
}

void GameDriver::Begin(Mode mode, int difficulty) {
  if (mode == Mode::Classic) return Tap("main menu/classic");
  if (mode == Mode::Tower) {
    // Marks the floors below the wanted one as complete: for difficulty 3, those at indices 0 and
    // 1.
    for (int level = 1; level < difficulty; ++level) {
      hub().TowerCompleteTestOne(static_cast<std::size_t>(level - 1));
    }
    Tap("main menu/tower");
    return Tap("tower parts/part 0");
  }
  OpenStoryLevel(0);
  std::size_t slot = 0;
  // Completes the challenges of each slot but the last, and leaves `slot` at the last one: with 7
  // slots, 0 to 5 are filled and `slot` ends as 6.
  if (mode == Mode::PictureAssembly) {
    std::vector<ProgressChallenges>& slots = hub().CurrentProgressParts[0].levels[0].modes;
    for (; slot + 1 < slots.size(); ++slot) {
      std::fill(slots[slot].challenges.begin(), slots[slot].challenges.end(), true);
    }
  }
  // The slot is selected before the board starts, and the mode and difficulty are then passed
  // directly, whatever the slot itself holds.
  hub().SelectedModeButtons().Child(slot).Get<ChallengeMode>()->ChallengeModeChange();
  board().Game(mode, difficulty);
  Frame({});
}

void GameDriver::OpenStoryLevel(std::size_t level) {
  Tap("main menu/story");
  Tap("story parts/part 0");
  Tap("story levels/level " + std::to_string(level));
}

std::vector<Shape*> GameDriver::Deal(std::initializer_list<int> shapes) {
  Pool pool;
  for (const int shape : shapes) pool.push_back(board().Shapes.at(static_cast<std::size_t>(shape)));
  // `Shapes()` lists what is under this panel, so the old shapes must go before the new ones are
  // dealt.
  board().PanelShapes->DestroyChildren();
  DealWholePool(pool, *board().PanelShapes, Spacing::Wide);
  Frame({});
  return Shapes();
}

void GameDriver::Fill(const std::function<bool(GridPosition)>& cells) {
  for (Cell* cell : board().cells) {
    // The predicate is asked about free cells alone, so it cannot replace a piece or open a closed
    // cell.
    if (cell->IsFree() && cells(cell->position)) cell->Place(board().prefabBlock);
  }
  Frame({});
}

void GameDriver::FillRow(int row, std::initializer_list<int> except) {
  Fill([&](GridPosition cell) {
    return cell.row == row && std::ranges::count(except, cell.column) == 0;
  });
}

GameManager& GameDriver::hub() const {
  // Relies on the hub being on the first child of the scene's root.
  return *runtime_->scene().root().Child(0).Get<GameManager>();
}

std::string GameDriver::Saved(const std::string& key) const {
  // `find` does not add the key, as indexing would. A missing key and an empty text give the same
  // result.
  const auto found = disk_->find(key);
  if (found == disk_->end()) return "";
  const auto* number = std::get_if<std::int64_t>(&found->second);
  return number != nullptr ? std::to_string(*number) : std::get<std::string>(found->second);
}

}  // namespace tilegrove
