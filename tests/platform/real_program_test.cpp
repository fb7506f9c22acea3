// Plays the real program from outside: xdotool is the hand, and the X server's frame buffer and the
// saved coins are the eyes.
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <fstream>
#include <thread>

#include "core/classic_game.h"
#include "driver/shell_steps.h"
#include "driver/temporary_directory.h"
#include "platform/sdl/snapshot.h"
#include "platform/store/sqlite_storage.h"

namespace tilegrove {
namespace {

namespace fs = std::filesystem;

// Of the screen and of the window, which so gets a band on either side.
constexpr int kWidth = 480;
constexpr int kHeight = 720;

// The limit is only ever reached by a failure, so it can be generous to a busy machine.
bool Eventually(const std::function<bool()>& holds) {
  const auto limit = std::chrono::steady_clock::now() + 2min;
  while (!holds()) {
    if (std::chrono::steady_clock::now() > limit) return false;
    std::this_thread::sleep_for(50ms);
  }
  return true;
}

// With no file named, to a pipe that nobody reads.
bool RedirectOutput(const fs::path& file) {
  if (!file.empty()) return std::freopen(file.c_str(), "w", stdout) != nullptr;
  std::array<int, 2> ends{};
  return pipe(ends.data()) == 0 && close(ends[0]) == 0 && dup2(ends[1], STDOUT_FILENO) >= 0;
}

// Never outlives the test, however that ends.
class Child {
 public:
  Child(Strings command, const fs::path& directory, const fs::path& output) {
    std::vector<char*> words(command.size() + 1);
    std::ranges::transform(command, words.begin(), [](std::string& word) { return word.data(); });
    id_ = fork();
    if (id_ < 0) throw std::system_error(errno, std::generic_category(), command.front());
    if (id_ > 0) return;
    prctl(PR_SET_PDEATHSIG, SIGTERM);
    // Whoever started the tests may have been ignoring these.
    for (const int signal : {SIGHUP, SIGPIPE}) std::signal(signal, SIG_DFL);
    if (chdir(directory.c_str()) == 0 && RedirectOutput(output)) {
      execvp(words.front(), words.data());
    }
    std::perror(words.front());
    _exit(EXIT_FAILURE);
  }
  Child(const Child&) = delete;
  Child& operator=(const Child&) = delete;
  ~Child() {
    if (HasEnded()) return;
    Signal(SIGTERM);
    if (Eventually([this] { return HasEnded(); })) return;
    Signal(SIGKILL);
    waitpid(id_, nullptr, 0);
  }

  void Signal(int signal) const { kill(id_, signal); }
  bool HasEnded() {
    if (int status = 0; !status_ && waitpid(id_, &status, WNOHANG) == id_) status_ = status;
    return status_.has_value();
  }
  bool EndsWith(int code) {
    return Eventually([this] { return HasEnded(); }) && status_ == W_EXITCODE(code, 0);
  }
  bool EndsWell() { return EndsWith(EXIT_SUCCESS); }

  // A step that comes too early, or once too often, does nothing; so each is repeated until it
  // shows.
  bool LastsUntil(const std::function<bool()>& step) {
    return Eventually([&] { return HasEnded() || step(); }) && !HasEnded();
  }

 private:
  pid_t id_ = 0;
  std::optional<int> status_;
};

Vec2 InWindow(Vec2 screen) { return sdl::Letterbox::In({kWidth, kHeight}).ToOutput(screen); }

class RealProgram : public testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(Eventually([this] {
      std::ifstream announced(home_.path() / "display");
      return (std::getline(announced, display_) && !announced.eof()) || server_.HasEnded();
    }));
    ASSERT_FALSE(server_.HasEnded()) << "Xvfb did not start";
    empty_board_.Paint(model.runtime().Display());
    ASSERT_TRUE(Store().Save({.written = model.Saved()}));
  }

  Child Start(const Strings& program, const fs::path& output = "/dev/null") const {
    Strings command = {"env",
                       "DISPLAY=:" + display_,
                       "SDL_VIDEODRIVER=x11",
                       "SDL_AUDIODRIVER=none",
                       "XDG_DATA_HOME=" + home_.path().string(),
                       "XDG_CACHE_HOME=" + home_.path().string()};
    command.insert(command.end(), program.begin(), program.end());
    return {command, home_.path(), output};
  }

  // Leaks fail the test, but for two of the system's: the bus library never frees its table, and
  // the graphics driver, unless it stays loaded, takes the only pointers to its own with it.
  // `launcher` comes before the program's name, as `sh -c` would.
  Child StartGame(const fs::path& output, const Strings& launcher = {}) const {
    std::ofstream(home_.path() / "known_leaks") << "leak:libdbus-1.so\n";
    Strings command = {"LSAN_OPTIONS=suppressions=known_leaks:print_suppressions=0",
                       "LD_PRELOAD=/usr/$LIB/dri/swrast_dri.so",
                       "ASAN_OPTIONS=verify_asan_link_order=0"};
    command.insert(command.end(), launcher.begin(), launcher.end());
    command.push_back(program_);
    return Start(command, output);
  }

  std::string Printed(const fs::path& output) const { return ReadAssetFile(home_.path() / output); }

  // There is no window manager to do it.
  bool FillScreen() const {
    return Start({"xdotool", "search", "--onlyvisible", "--name", "^Tilegrove$", "windowmove", "0",
                  "0", "windowsize", std::to_string(kWidth), std::to_string(kHeight)})
        .EndsWell();
  }

  void Drag(Vec2 from, Vec2 to) const {
    Strings command = {"xdotool"};
    for (const auto& [point, action] : {std::pair{from, "mousedown"}, {to, "mouseup"}}) {
      const Vec2 pixel = InWindow(point);
      command.insert(command.end(), {"mousemove", std::to_string(std::lround(pixel.x)),
                                     std::to_string(std::lround(pixel.y)), action, "1"});
    }
    EXPECT_TRUE(Start(command).EndsWell());
  }

  void Click(Vec2 point) const { Drag(point, point); }

  // How many cells' centres do not look as on an empty board.
  std::ptrdiff_t CoveredCells() const {
    constexpr float kTolerance = 0.06F;
    // The file ends with the pixels, of four bytes each.
    std::ifstream screen(home_.path() / "Xvfb_screen0", std::ios::binary);
    return std::ranges::count_if(model.board().cells, [&](const Cell* cell) {
      const Vec2 centre = InWindow(ClassicGame::PointOn(*cell));
      const int x = static_cast<int>(centre.x);
      const int y = static_cast<int>(centre.y);
      std::uint32_t pixel = 0;
      screen.seekg(std::streamoff{4} * ((y - kHeight) * kWidth + x), std::ios::end);
      screen.read(reinterpret_cast<char*>(&pixel), sizeof pixel);
      const Color seen = Color::Hex(pixel);
      const Color empty = empty_board_.At(x, y);
      return std::hypot(seen.r - empty.r, seen.g - empty.g, seen.b - empty.b) > kTolerance;
    });
  }

  PreferenceValue SavedCoins() const { return Store().Load().value_or(PreferenceMap{})["coins"]; }

  SqliteStorage Store() const {
    return {home_.path() / "tilegrove" / "preferences.db", [](const std::string& /*line*/) {}};
  }

  // The same game without a window, which knows where everything is.
  ClassicGame model;
  const fs::path program_ = fs::read_symlink("/proc/self/exe").replace_filename("tilegrove");

 private:
  TemporaryDirectory home_;
  Child server_{
      {"Xvfb", "-displayfd", "1", "-nolisten", "tcp", "-noreset", "-nocursor", "-fbdir", ".",
       "-screen", "0", std::to_string(kWidth) + "x" + std::to_string(kHeight) + "x24"},
      home_.path(),
      "display"};
  std::string display_;
  sdl::Typesetter typesetter_{ShippedContent().settings.font};
  sdl::Snapshot empty_board_{kWidth, kHeight, typesetter_};
};

TEST_F(RealProgram, IsPlayedWithTheMouseThoughNobodyReadsItsOutputAndEndsCleanlyOnASignal) {
  const Vec2 classic = PointOf(*GameDriver().Find("main menu/classic"));
  const Vec2 first_shape = ClassicGame::PointOn(*model.Shapes().front());
  // Off centre, so that a shape of even size lies on no cell's edge.
  const Vec2 middle = model.FingerFor({4, 4}) + Vec2{20, 20};
  model.TapBooster(4);
  Child game = StartGame(/*output=*/"");

  ASSERT_TRUE(game.LastsUntil([&] {
    if (FillScreen()) Click(classic);
    return CoveredCells() == 0;
  })) << "no empty board appeared";
  ASSERT_TRUE(game.LastsUntil([&] {
    Drag(first_shape, middle);
    return CoveredCells() > 0;
  })) << "no shape came over the board";

  // A booster is paid for only if it hits a tile that has landed, and this one covers any first
  // shape.
  Click(PointOf(*model.Find("booster panel/booster 4")));
  Drag(ClassicGame::PointOn(*model.PieceOut()), middle);
  const PreferenceValue paid = ClassicGame::kPurse - ShippedContent().prices.boosters.back();
  ASSERT_TRUE(game.LastsUntil([&] { return SavedCoins() == paid; })) << "nothing was hit";
  ASSERT_TRUE(game.LastsUntil([&] { return CoveredCells() == 0; })) << "the tiles never went";

  game.Signal(SIGTERM);
  EXPECT_TRUE(game.EndsWell());
}

TEST_F(RealProgram, ClosingItsTerminalDuringASpinPaysThePrize) {
  GameDriver guide;
  const Vec2 door = PointOf(*guide.Find("main menu/roulette"));
  guide.TapAt(door);
  guide.TapAt(door);  // The spin button comes to lie there.
  const Vec2 close = PointOf(Shown(guide, "video/close"));
  Child game = StartGame("log");
  ASSERT_TRUE(game.LastsUntil([&] {
    if (!FillScreen()) return false;
    Click(door);
    Click(close);
    return Printed("log").find("angle") != std::string::npos;
  })) << "the wheel never turned";

  game.Signal(SIGHUP);
  EXPECT_TRUE(game.EndsWell());
  EXPECT_GT(SavedCoins(), PreferenceValue(ClassicGame::kPurse));
}

TEST_F(RealProgram, StartedWithItsStandardStreamsClosedItStillPlaysSavesAndEndsOnASignal) {
  GameDriver guide;
  const Vec2 door = PointOf(*guide.Find("main menu/roulette"));
  guide.TapAt(door);
  guide.TapAt(door);
  const Vec2 close = PointOf(Shown(guide, "video/close"));
  for (const char* closing : {"<&- >&- 2>&-", ">&- 2>&-"}) {
    SCOPED_TRACE(closing);
    Child game = StartGame("/dev/null", {"sh", "-c", std::string("exec \"$0\" ") + closing});
    // The spin prints a line, and then pays and saves.
    ASSERT_TRUE(game.LastsUntil([&] {
      if (FillScreen()) {
        Click(door);
        Click(close);
      }
      return SavedCoins() > PreferenceValue(ClassicGame::kPurse);
    })) << "no prize was saved";
    game.Signal(SIGTERM);
    EXPECT_TRUE(game.EndsWell());
    ASSERT_TRUE(Store().Save({.written = model.Saved()}));
  }
}

TEST_F(RealProgram, ASecondLaunchIsTurnedAwayInOneLineButNotByAGameThatWasKilled) {
  for (int launch = 0; launch < 2; ++launch) {
    Child game = StartGame("log");
    ASSERT_TRUE(game.LastsUntil([&] { return FillScreen(); }));
    ASSERT_TRUE(Start({"sh", "-c", "exec \"$0\" 2>&1", program_}, "second").EndsWith(EXIT_FAILURE));
    EXPECT_THAT(Printed("second"), testing::MatchesRegex("[^\n]*already running[^\n]*\n"));
    game.Signal(SIGKILL);
  }
}

}  // namespace
}  // namespace tilegrove
