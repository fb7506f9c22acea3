// A child process buys story levels and collects task rewards on a real store. To be sure of
// hitting a save, the kill is sent from within one of SQLite's own writes, chosen by the seed.
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/mman.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <iostream>
#include <numeric>

#include "driver/stored_progress.h"
#include "driver/temporary_directory.h"
#include "meta/achievements_manager.h"
#include "meta/task_manager.h"
#include "modes/tower_mode.h"
#include "platform/store/sqlite_storage.h"

namespace tilegrove {
namespace {

constexpr int kKills = 200;
constexpr int kSavedCoins = 2000;

// In memory that the child shares with the test.
struct Fate {
  int fatal_write = 0;  // Counted from 1.
  std::size_t halves_written = 0;
  int writes = 0;
  int deals_done = 0;
  bool amid_deal = false;
};

Fate& SharedFate() {
  static void* const kMemory =
      mmap(nullptr, sizeof(Fate), PROT_READ | PROT_WRITE, MAP_SHARED | MAP_ANONYMOUS, -1, 0);
  return *static_cast<Fate*>(kMemory);
}

ssize_t WriteOrDie(int file, const void* bytes, std::size_t count, off64_t offset) {
  Fate& fate = SharedFate();
  const bool fatal = ++fate.writes == fate.fatal_write;
  const ssize_t written =
      pwrite64(file, bytes, fatal ? count * fate.halves_written / 2 : count, offset);
  if (fatal) kill(getpid(), SIGKILL);
  return written;
}

// Every level may be bought, and every task that earlier progress can meet is met.
PreferenceMap RichProgress() {
  StoredProgress progress{{{"coins", kSavedCoins}, {"game_intro", "True"}}};
  progress.SetFlags("story_intro_", 1);
  for (std::size_t level = 0; level < kStoryLevels; ++level) {
    progress.WinChallenges(level, kSlotsPerLevel - 1, 1);
  }
  progress.ClearFloors(static_cast<int>(TowerLevels().size()));
  progress.ReachEvent(0, Flags(kTasksPerEvent, true));
  return progress.values;
}

DriverOptions On(const std::filesystem::path& store, Log warn) {
  return {.storage = [store, warn = std::move(warn)] {
    return std::make_unique<SqliteStorage>(store, warn);
  }};
}

void MakeDeal(GameDriver& game, const std::string& button) {
  SharedFate().amid_deal = true;
  game.Tap(button);
  SharedFate().amid_deal = false;
  ++SharedFate().deals_done;
}

void CollectRewards(GameDriver& game, std::initializer_list<int> tasks) {
  game.Tap("main menu/tasks");
  for (const int task : tasks) MakeDeal(game, "tasks panel/reward " + std::to_string(task));
  game.Tap("tasks panel/close");
}

void Shop(GameDriver& game) {
  CollectRewards(game, {3, 0, 4, 1, 2});
  CollectRewards(game, {2, 4, 1});  // Of the next event.
  game.Tap("main menu/story");
  game.Tap("story parts/part 0");
  for (std::size_t level = 1; level < kStoryLevels; ++level) {
    game.Tap("story levels/level " + std::to_string(level));
    MakeDeal(game, "unlock panel/unlock");
  }
}

// Says whether it was killed. Opening and closing the store write too, and may be hit as well.
bool ShopInChildProcess(const std::filesystem::path& store) {
  SqliteStorage(store, {}).Save({.written = RichProgress()});
  const pid_t child = fork();
  if (child == 0) {
    sqlite3_vfs* const system = sqlite3_vfs_find(nullptr);
    for (const char* call : {"pwrite", "pwrite64"}) {
      if (system->xGetSystemCall(system, call) == nullptr) continue;
      system->xSetSystemCall(system, call, reinterpret_cast<sqlite3_syscall_ptr>(WriteOrDie));
    }
    // An exception must end the child, not carry it on into the other tests.
    [&]() noexcept {
      GameDriver game(On(store, {}));
      Shop(game);
    }();
    _exit(EXIT_SUCCESS);
  }
  int status = 0;
  EXPECT_EQ(waitpid(child, &status, 0), child);
  return WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL;
}

// Launches the game, checks that the coins are what its levels and rewards make them, and counts
// those.
int AuditDeals(const std::filesystem::path& store) {
  DriverOptions options = On(store, [](const std::string& warning) { ADD_FAILURE() << warning; });
  options.stop_at_splash = true;
  const GameDriver game(options);
  const GameManager& hub = game.hub();
  std::vector<int> deals;
  for (std::size_t level = 1; level < kStoryLevels; ++level) {
    if (!hub.UnlockLevels.front().Levels[level]) continue;
    deals.push_back(-ShippedContent().prices.story_levels[level]);
  }
  const GameEventInfo& info = hub.TM->gameEventInfo;
  for (std::size_t event = 0; event <= info.currentEventIndex; ++event) {
    const bool finished = event < info.currentEventIndex;
    EXPECT_EQ(hub.AM->achievementInfo.achCompletedPage_2[event], finished);
    for (std::size_t task = 0; task < kTasksPerEvent; ++task) {
      if (!finished && !info.rewardCompleted[task]) continue;
      deals.push_back(hub.LM->GetLocalizationTask(event).tasks[task].taskReward);
    }
  }
  EXPECT_EQ(hub.coins, std::accumulate(deals.begin(), deals.end(), kSavedCoins));
  return static_cast<int>(deals.size());
}

TEST(KilledWhileSaving, TheStoreLoadsAndEveryDealIsWholeOrNotMade) {
  ShippedContent();  // Once, not in every child.
  Fate& fate = SharedFate();
  const TemporaryDirectory home;
  fate = {};
  ASSERT_FALSE(ShopInChildProcess(home.path() / "undisturbed.db"));
  ASSERT_EQ(AuditDeals(home.path() / "undisturbed.db"), 17);
  const int all_writes = fate.writes;
  ASSERT_GT(all_writes, 0);

  Random random(1);
  int amid_deals = 0;
  int kept = 0;
  for (int round = 0; round < kKills; ++round) {
    fate = {.fatal_write = random.Range(1, all_writes + 1), .halves_written = random.Below(3)};
    SCOPED_TRACE("killed in write " + std::to_string(fate.fatal_write));
    const std::filesystem::path store = home.path() / std::to_string(round);
    ASSERT_TRUE(ShopInChildProcess(store));
    const int beyond_done = AuditDeals(store) - fate.deals_done;
    ASSERT_THAT(beyond_done, ::testing::AnyOf(0, fate.amid_deal ? 1 : 0));
    amid_deals += fate.amid_deal ? 1 : 0;
    kept += beyond_done;
  }
  std::cout << kKills << " kills among " << all_writes << " writes: " << amid_deals
            << " amid a deal, of which " << kept << " were kept\n";
  EXPECT_GT(amid_deals, kKills / 2);
  EXPECT_GT(kept, 0);
  EXPECT_LT(kept, amid_deals);
}

}  // namespace
}  // namespace tilegrove
