/*
 * Drives the real window loop with queued SDL events and reads the outcome from the game: which
 * cells are filled, what was saved, how many quads were painted. Run returns once the loop meets a
 * quit, so a test queues its whole input first and RunUntilClosed puts the quit behind it. The
 * last two tests leave the loop out and check that QuitSignals turns a signal into a quit event or
 * lets it end the process.
 */
#include "platform/sdl/window.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <csignal>
#include <cstdlib>
#include <thread>

#include "core/classic_game.h"
#include "driver/no_more_threads.h"
#include "platform/sdl/quit_signals.h"

namespace tilegrove {
namespace {

// Wider than the game, so that there are bands to the left and right.
constexpr Vec2 kWindowSize{480, 360};

// Shrinks the game's screen to a sixth, 180 × 360, and centres it across the window: (540, 1080)
// becomes (240, 180).
Vec2 InWindow(Vec2 screen) { return screen / 6 + Vec2{150, 0}; }

// The real window and loop, on the video driver that needs no display, with a single tile dealt.
class WindowLoop : public testing::Test {
 protected:
  static void SetUpTestSuite() { setenv("SDL_VIDEODRIVER", "dummy", 1); }
  static void TearDownTestSuite() { unsetenv("SDL_VIDEODRIVER"); }

  WindowLoop() {
    window.painter().on_quad = [this](const SDL_Rect& /*quad*/) { ++quads; };
    // SDL's window events carry the window's id, so the queue is read up to the first of them to
    // find the window to resize.
    SDL_Event shown{};
    while (SDL_PollEvent(&shown) != 0 && shown.type != SDL_WINDOWEVENT) continue;
    SDL_SetWindowSize(SDL_GetWindowFromID(shown.window.windowID), static_cast<int>(kWindowSize.x),
                      static_cast<int>(kWindowSize.y));
    slot = InWindow(ClassicGame::PointOn(game.Deal(kSingleTile)));
  }

  Vec2 Below(GridPosition cell) const { return InWindow(game.FingerFor(cell)); }

  static void Push(SDL_Event event) { SDL_PushEvent(&event); }

  static void Mouse(Uint32 type, Vec2 at, Uint8 button = SDL_BUTTON_LEFT) {
    Push({.button = {.type = type,
                     .button = button,
                     .state = type == SDL_MOUSEBUTTONDOWN ? Uint8{SDL_PRESSED} : Uint8{0},
                     .x = static_cast<int>(at.x),
                     .y = static_cast<int>(at.y)}});
  }

  // SDL gives touches as fractions of the window, unlike the mouse's pixels: an x of 240 becomes
  // 0.5.
  static void Finger(Uint32 type, Vec2 at, SDL_FingerID finger) {
    Push({.tfinger = {.type = type,
                      .fingerId = finger,
                      .x = at.x / kWindowSize.x,
                      .y = at.y / kWindowSize.y}});
  }

  void RunUntilClosed() {
    Push({.type = SDL_QUIT});
    window.Run(game.runtime());
  }

  ClassicGame game;
  // Declared before the window, which is built with it and, as members are destroyed in reverse
  // order, goes first.
  sdl::Typesetter typesetter{ShippedContent().settings.font};
  sdl::Window window{"test", *ShippedContent().art.Get("app_icon"), typesetter};
  Vec2 slot;
  int quads = 0;
};

TEST_F(WindowLoop, TheLeftMouseButtonIsATouchAndTheOthersAreNot) {
  Mouse(SDL_MOUSEBUTTONDOWN, slot);
  Mouse(SDL_MOUSEBUTTONUP, Below({1, 1}), SDL_BUTTON_RIGHT);
  Mouse(SDL_MOUSEBUTTONUP, Below({8, 0}));
  RunUntilClosed();
  EXPECT_EQ(Occupied(game), (Cells{{8, 0}}));
}

TEST_F(WindowLoop, AFingerDragsAndNeitherAnotherNorTheMouseDisturbsIt) {
  Finger(SDL_FINGERDOWN, slot, 1);
  Finger(SDL_FINGERMOTION, Below({2, 2}), 1);
  Finger(SDL_FINGERDOWN, Below({5, 5}), 2);
  Finger(SDL_FINGERUP, Below({5, 5}), 2);
  Mouse(SDL_MOUSEBUTTONUP, Below({6, 6}));
  Finger(SDL_FINGERUP, Below({0, 8}), 1);
  RunUntilClosed();
  EXPECT_EQ(Occupied(game), (Cells{{0, 8}}));
}

TEST_F(WindowLoop, LosingFocusEndsADragWithoutADropAndTheNextOneWorks) {
  Finger(SDL_FINGERDOWN, slot, 1);
  Finger(SDL_FINGERMOTION, Below({2, 2}), 1);
  // No finger-up follows, so the mouse can pick the tile up again only if losing focus ended the
  // finger's drag.
  Push({.window = {.type = SDL_WINDOWEVENT, .event = SDL_WINDOWEVENT_FOCUS_LOST}});
  Mouse(SDL_MOUSEBUTTONDOWN, slot);
  Mouse(SDL_MOUSEBUTTONUP, Below({3, 3}));
  RunUntilClosed();
  EXPECT_EQ(Occupied(game), (Cells{{3, 3}}));
}

TEST_F(WindowLoop, DrawsOnlyWhenThePictureHasChanged) {
  game.Advance(1s);
  window.Show(game.runtime().Display());
  quads = 0;
  game.Advance(1s);
  window.Show(game.runtime().Display());
  EXPECT_EQ(quads, 0);

  game.Hold(*game.Shapes().front(), {4, 4});
  window.Show(game.runtime().Display());
  EXPECT_GT(quads, 0);
}

TEST_F(WindowLoop, ClosingSavesWhatALostGameHadNotYetPaid) {
  game.LoseWith(120);
  RunUntilClosed();
  // A lost game pays one coin for 10 points, so 120 points add 12.
  EXPECT_EQ(game.SavedCoins(), ClassicGame::kPurse + 12);
  EXPECT_EQ(game.Saved("player_score"), "120");
}

// A loop that has already looked for signals and is falling asleep wakes only for an event.
TEST_F(WindowLoop, ASignalBecomesAnEventThoughNobodyLooksForIt) {
  for (const int number : {SIGINT, SIGTERM, SIGHUP}) {
    std::signal(number, SIG_DFL);
    // A quit left over from the signal before would satisfy the wait below at once.
    SDL_FlushEvent(SDL_QUIT);
    const sdl::QuitSignals signals;
    std::raise(number);
    // SDL_HasEvent looks at the queue without pumping events, so the quit has to be put there by
    // something other than this loop, which gives up after about 10 seconds.
    for (int wait = 0; wait < 1000 && SDL_HasEvent(SDL_QUIT) == SDL_FALSE; ++wait) {
      std::this_thread::sleep_for(10ms);
    }
    EXPECT_TRUE(SDL_HasEvent(SDL_QUIT)) << number;
    std::signal(number, SIG_DFL);
  }
}

// As at the process limit, where SDL's own handlers would only queue a quit for a loop asleep.
TEST_F(WindowLoop, WithNoThreadToSendTheQuitASignalEndsTheGame) {
  const auto signal_without_threads = [] {
    AllowNoMoreThreads();
    const sdl::QuitSignals signals;
    std::raise(SIGTERM);
    // Reached only if the signal did not kill the process; the normal exit then fails the
    // expectation.
    _exit(EXIT_SUCCESS);
  };
  EXPECT_EXIT(signal_without_threads(), testing::KilledBySignal(SIGTERM), "");
}

}  // namespace
}  // namespace tilegrove
