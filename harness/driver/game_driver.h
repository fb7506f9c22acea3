// Plays the real scene without a window: a seed, a clock, touches, and what is on the screen.
// Asking for something that a player could not do, such as tapping a hidden button, throws.
#pragma once

#include <cstdint>
#include <functional>
#include <initializer_list>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "core/board_manager.h"
#include "platform/scene/runtime.h"
#include "setup/game_scene.h"
#include "shell/game_manager.h"

namespace tilegrove {

// The game's own assets, loaded once.
const Content& ShippedContent();

// Some indices into `BoardManager::Shapes`.
inline constexpr int kSingleTile = 0;
inline constexpr int kDominoAcross = 1;
inline constexpr int kDominoUpright = 2;
inline constexpr int kThreeAcross = 3;
inline constexpr int kSquare = 15;
inline constexpr int kFiveAcross = 28;

struct DriverOptions {
  std::uint64_t seed = 1;
  // Otherwise the store starts with every intro, dialog and tutorial page seen.
  bool first_launch = false;
  // Otherwise each launch waits until the splash has gone.
  bool stop_at_splash = false;
  PreferenceMap stored;
  std::string system_language = "English";
  const Content* content = nullptr;  // Null for the shipped one.
  Adverts* adverts = nullptr;        // Null for the local services.
  GamesService* games = nullptr;
  // If set, the preferences are kept there and the three fields about the store are ignored.
  std::function<std::unique_ptr<PreferenceStorage>()> storage;
  // If set, called after every frame, as a window would be.
  std::function<void(const Runtime&)> after_frame;
};

class GameDriver {
 public:
  static constexpr Duration kLongestStep = 50ms;

  explicit GameDriver(DriverOptions options = {});

  // Closes the window and starts the application again, on what it had saved.
  void Relaunch();

  // Time. Frames fall exactly on the moments at which routines are due.
  void Advance(std::chrono::duration<double> time);
  // Until the game's own rules have nothing left to do: deals, slides, checks and the outcome.
  void Settle();
  // One frame of exactly that length, whatever is due.
  void Frame(Duration length, std::initializer_list<Touch> touches = {});

  // Touches, in screen points. Each is a frame that takes no time.
  void Press(Vec2 point, std::int64_t finger = 0);
  void Move(Vec2 point, std::int64_t finger = 0);
  void Release(Vec2 point, std::int64_t finger = 0);
  void TapAt(Vec2 point);
  // A path is names of objects, each somewhere under the one before: "win panel/next".
  void Tap(std::string_view path);
  // Picks a shape or a booster piece up and holds it with the lower left corner of its bounding box
  // over a cell; `LetGo` then drops it.
  void Hold(Draggable& piece, GridPosition corner);
  void LetGo() { Release(finger_); }
  // Both at once. Says whether the drop was accepted.
  bool Drag(Draggable& piece, GridPosition corner);

  // What the player sees.
  bool Shows(std::string_view path) const;
  bool CanTap(std::string_view path) const;
  // As a player reads them: a no-break space is a space.
  bool ShowsText(std::string_view text) const;
  std::vector<std::string> Texts() const;
  // Top row first: `.` a free cell, `#` an occupied one, `x` a closed one.
  std::vector<std::string> BoardDrawing() const;
  // The name of the picture that a cell shows, or "".
  std::string LookOf(GridPosition cell) const;
  std::vector<Shape*> Shapes() const { return board().PanelShapes->GetInChildren<Shape>(); }
  // Null unless one is out.
  BoosterPiece* PieceOut() const;
  // Null if nothing active has that path.
  SceneObject* Find(std::string_view path) const;

  // Short cuts to a position, for tests that are not about the way there.
  // From the main menu: starts any built-in difficulty and waits for its deal. The story modes run
  // on the first slot of story level 0, and the mosaics on its last.
  void Start(Mode mode, int difficulty = 1);
  // The same without waiting.
  void Begin(Mode mode, int difficulty = 1);
  // From the main menu, by touch.
  void OpenStoryLevel(std::size_t level);
  // Replaces the dealt shapes with these, or this one.
  std::vector<Shape*> Deal(std::initializer_list<int> shapes);
  Shape& Deal(int shape) { return *Deal({shape}).front(); }
  // Puts blocks on those of the cells that are free.
  void Fill(const std::function<bool(GridPosition)>& cells);
  void FillRow(int row, std::initializer_list<int> except = {});

  Runtime& runtime() const { return *runtime_; }
  GameManager& hub() const;
  BoardManager& board() const { return *hub().BM; }
  Cell& CellAt(GridPosition position) const { return *board().cells.At(position); }
  // What has been committed. Empty when the options name a storage.
  const PreferenceMap& Saved() const { return *disk_; }
  // A committed value as text, or "".
  std::string Saved(const std::string& key) const;

  std::vector<std::string> sounds;  // The names of those heard, in order.
  std::vector<std::string> log;

 private:
  class Ear final : public Speaker {
   public:
    explicit Ear(std::vector<std::string>& heard) : heard_(heard) {}
    void Play(const Sound& sound) override {
      if (!muted_) heard_.push_back(sound.name);
    }
    void SetMuted(bool muted) override { muted_ = muted; }

   private:
    std::vector<std::string>& heard_;
    bool muted_ = false;
  };

  void Launch();
  bool AreRulesAtWork() const;

  DriverOptions options_;
  std::unique_ptr<PreferenceMap> disk_ = std::make_unique<PreferenceMap>();
  std::unique_ptr<PreferenceMap> scores_disk_ = std::make_unique<PreferenceMap>();
  Random random_;
  Ear ear_{sounds};
  std::unique_ptr<Preferences> preferences_;
  std::unique_ptr<Preferences> scores_;
  std::unique_ptr<Runtime> runtime_;
  Vec2 finger_;
};

}  // namespace tilegrove
