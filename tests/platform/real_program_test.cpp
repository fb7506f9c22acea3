// Plays the real program from outside: xdotool is the hand, and the X server's frame buffer and the
// saved coins are the eyes.
#include <gtest/gtest.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <fstream>
#include <thread>

#include "core/classic_game.h"
#include "driver/temporary_directory.h"
#include "platform/sdl/snapshot.h"
#include "platform/sqlite_storage.h"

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
    if (chdir(directory.c_str()) == 0 && std::freopen(output.c_str(), "w", stdout) != nullptr) {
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
  bool EndsWell() {
    return Eventually([this] { return HasEnded(); }) && status_ == 0;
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

  Child Start(const Strings& program) const {
    Strings command = {"env",
                       "DISPLAY=:" + display_,
                       "SDL_VIDEODRIVER=x11",
                       "SDL_AUDIODRIVER=none",
                       "XDG_DATA_HOME=" + home_.path().string(),
                       "XDG_CACHE_HOME=" + home_.path().string()};
    command.insert(command.end(), program.begin(), program.end());
    return {command, home_.path(), "/dev/null"};
  }

  // Leaks fail the test, but for two of the system's: the bus library never frees its table, and
  // the graphics driver, unless it stays loaded, takes the only pointers to its own with it.
  Child StartGame() const {
    std::ofstream(home_.path() / "known_leaks") << "leak:libdbus-1.so\n";
    return Start({"LSAN_OPTIONS=suppressions=known_leaks:print_suppressions=0",
                  "LD_PRELOAD=/usr/$LIB/dri/swrast_dri.so", "ASAN_OPTIONS=verify_asan_link_order=0",
                  fs::read_symlink("/proc/self/exe").replace_filename("tilegrove")});
  }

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

  SqliteStorage Store() const {
    return {home_.path() / "tilegrove" / "preferences.db", [](const std::string& /*line*/) {}};
  }

  // The same game without a window, which knows where everything is.
  ClassicGame model;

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

TEST_F(RealProgram, AShapeIsDraggedOntoTheBoardWithTheMouseAndASignalEndsTheGameCleanly) {
  const Vec2 classic = PointOf(*GameDriver().Find("main menu/classic"));
  const Vec2 first_shape = ClassicGame::PointOn(*model.Shapes().front());
  // Off centre, so that a shape of even size lies on no cell's edge.
  const Vec2 middle = model.FingerFor({4, 4}) + Vec2{20, 20};
  model.TapBooster(4);
  Child game = StartGame();
  // A step that comes too early, or once too often, does nothing; so each is repeated until it
  // shows.
  const auto repeat_until = [&game](const std::function<bool()>& step) {
    return Eventually([&] { return game.HasEnded() || step(); }) && !game.HasEnded();
  };

  ASSERT_TRUE(repeat_until([&] {
    if (FillScreen()) Click(classic);
    return CoveredCells() == 0;
  })) << "no empty board appeared";
  ASSERT_TRUE(repeat_until([&] {
    Drag(first_shape, middle);
    return CoveredCells() > 0;
  })) << "no shape came over the board";

  // A booster is paid for only if it hits a tile that has landed, and this one covers any first
  // shape.
  Click(PointOf(*model.Find("booster panel/booster 4")));
  Drag(ClassicGame::PointOn(*model.PieceOut()), middle);
  const PreferenceValue paid = ClassicGame::kPurse - ShippedContent().prices.boosters.back();
  ASSERT_TRUE(repeat_until([&] { return Store().Load()["coins"] == paid; })) << "nothing was hit";
  ASSERT_TRUE(repeat_until([&] { return CoveredCells() == 0; })) << "the tiles never went";

  game.Signal(SIGTERM);
  EXPECT_TRUE(game.EndsWell());
}

}  // namespace
}  // namespace tilegrove
