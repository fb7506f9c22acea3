// A damaged store's recovery: all that SQLite still gives comes back, whichever pages are lost, and
// nothing is lost or left over when the game is killed at any of its steps or any of them fails.
#include <fcntl.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/statvfs.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <chrono>
#include <map>
#include <random>

#include "driver/temporary_directory.h"
#include "platform/store/row_rescue.h"
#include "platform/store/sqlite_storage.h"
#include "platform/store/store_fixture.h"
#include "platform/store/store_pages.h"

namespace tilegrove {
namespace {

namespace fs = std::filesystem;
using ::testing::AllOf;
using ::testing::AnyOf;
using ::testing::Each;
using ::testing::ElementsAre;
using ::testing::HasSubstr;

// A page of the table or of the index of keys: its root, `kRoot`, or one of its leaves, counted
// from the first (0 on) or from the last (-1 on).
struct Page {
  bool index = false;
  int leaf = 0;
};
constexpr int kRoot = 1000;

std::string Padded(int number, std::size_t width) {
  std::string digits = std::to_string(number);
  return std::string(width - std::min(width, digits.size()), '0') + digits;
}

class StoreRecovery : public ::testing::Test {
 protected:
  std::unique_ptr<SqliteStorage> Open(FileStepHook steps = {}) {
    return std::make_unique<SqliteStorage>(
        file_, [this](const std::string& line) { warnings_.push_back(line); }, std::move(steps));
  }
  fs::path Beside(const std::string& suffix) const { return file_.string() + suffix; }

  // Keys long enough to fill several pages of the index too. Written in the order of their keys,
  // or against it, so that the rows with the highest rowids have the lowest keys.
  void StoreInOrder(int count, bool keys_backwards) {
    fs::create_directories(file_.parent_path());
    Visitor store(file_);
    store.Run("CREATE TABLE preferences(key TEXT PRIMARY KEY, value); BEGIN");
    for (int i = 0; i < count; ++i) {
      const int number = keys_backwards ? count - 1 - i : i;
      store.Run("INSERT INTO preferences VALUES('progress of a long name " + Padded(number, 5) +
                "', '" + std::string(70, static_cast<char>('a' + number % 26)) + "')");
    }
    store.Run("COMMIT");
  }

  std::int64_t HighestRowid() const {
    return std::stoll(Visitor(file_).Run("SELECT max(rowid) FROM preferences").at(0));
  }

  int Number(const Page& page) const {
    const std::string tree = page.index ? "sqlite_autoindex_preferences_1" : "preferences";
    if (page.leaf == kRoot) {
      return std::stoi(Visitor(file_)
                           .Run("SELECT rootpage FROM sqlite_master WHERE name = '" + tree + "'")
                           .at(0));
    }
    std::vector<int> leaves;
    for (const std::string& leaf :
         Visitor(file_).Run("SELECT pageno FROM dbstat WHERE name = '" + tree +
                            "' AND pagetype = 'leaf' ORDER BY path")) {
      leaves.push_back(std::stoi(leaf));
    }
    const int at = page.leaf < 0 ? static_cast<int>(leaves.size()) + page.leaf : page.leaf;
    return leaves.at(static_cast<std::size_t>(at));
  }

  void Zero(const std::set<int>& pages, bool random_bytes = false) {
    std::string bytes = Bytes(file_);
    std::mt19937 random(static_cast<unsigned>(pages.size()));
    for (const int page : pages) {
      std::string lost(kPageSize, '\0');
      if (random_bytes) std::ranges::generate(lost, [&] { return static_cast<char>(random()); });
      bytes.replace(static_cast<std::size_t>(page - 1) * kPageSize, kPageSize, lost);
    }
    Write(file_, bytes);
  }

  RescuedRows Rescue() const {
    std::error_code error;
    return RescueRows(StorePages::Open(file_, error).value());
  }

  const TemporaryDirectory home_;
  const fs::path file_ = home_.path() / "data" / "preferences.db";
  const fs::path temporary_ = home_.path() / "temporary";
  TemporaryFolderSetting temporary_setting_;
  std::vector<std::string> warnings_;
};

struct Loss {
  const char* name;
  std::vector<Page> pages;
  bool keys_backwards = false;
  bool random_bytes = false;  // In place of zeros.
};

void PrintTo(const Loss& loss, std::ostream* out) { *out << loss.name; }

class LostPages : public StoreRecovery, public ::testing::WithParamInterface<Loss> {};

// Every row on a page that is left comes back, whether the table's tree still leads to it or not;
// that is at least all that SQLite gives by rowid.
TEST_P(LostPages, GiveBackEveryRowOnAPageThatIsLeft) {
  StoreInOrder(400, GetParam().keys_backwards);
  const std::int64_t highest = HighestRowid();
  std::set<int> pages;
  for (const Page& page : GetParam().pages) pages.insert(Number(page));
  const PreferenceMap left = AllBut(file_, pages);
  Zero(pages, GetParam().random_bytes);
  ASSERT_LT(left.size(), 400U);
  ASSERT_GT(left.size(), 200U);
  for (const auto& [key, value] : ReadableByRowid(file_, highest)) {
    EXPECT_EQ(left.at(key), value) << key;
  }

  EXPECT_EQ(Open()->Load(), left);
  EXPECT_EQ(Open()->Load(), left);
  EXPECT_THAT(warnings_, ElementsAre(HasSubstr("the " + std::to_string(left.size()))));
}

INSTANTIATE_TEST_SUITE_P(
    Pages, LostPages,
    ::testing::Values(
        Loss{"OneLeafInTheMiddle", {{.leaf = 4}}},
        Loss{"TwoLeavesAndTheIndexOfARowBetween", {{.leaf = 3}, {.leaf = 6}, {true, 2}}},
        Loss{"TheSecondLeafAndTheRootOfTheIndex", {{.leaf = 1}, {true, kRoot}}},
        Loss{"TheLastLeafButOneAndTheRootOfTheIndex", {{.leaf = -2}, {true, kRoot}}},
        Loss{"LeavesOnBothSidesOfOne", {{.leaf = 2}, {.leaf = 4}, {true, kRoot}}},
        Loss{"BothEndsAndLeavesBetween",
             {{.leaf = 0}, {.leaf = 2}, {.leaf = 5}, {.leaf = 7}, {.leaf = -1}, {true, kRoot}}},
        Loss{"TheLastLeavesAndTheLastOfTheIndex",
             {{.leaf = -1}, {.leaf = -3}, {.leaf = -4}, {true, -1}},
             true},
        Loss{"TheLastLeavesAndTheFirstOfTheIndex",
             {{.leaf = -1}, {.leaf = -3}, {.leaf = -4}, {true, 0}}},
        Loss{"TheLastLeavesAndTheRootOfTheIndex",
             {{.leaf = -1}, {.leaf = -3}, {.leaf = -4}, {true, kRoot}}},
        // SQLite gives no row by rowid without the table's root.
        Loss{"TheRootOfTheTable", {{.leaf = kRoot}, {.leaf = 3}}},
        Loss{"TheRootOfTheTableInRandomBytes", {{.leaf = kRoot}, {.leaf = -1}}, false, true},
        Loss{"BothRoots", {{.leaf = kRoot}, {true, kRoot}, {.leaf = 0}, {.leaf = -1}}}),
    ::testing::PrintToStringParamName());

// Random losses in stores that are long played, the root of the table among them at times.
TEST_F(StoreRecovery, RandomLostPagesOfALongPlayedStoreCostOnlyTheirOwnRows) {
  for (unsigned seed = 1; seed <= 12; ++seed) {
    SCOPED_TRACE(seed);
    fs::remove_all(file_.parent_path());
    PlayLongGame(file_, {.keys = seed % 2 == 0 ? 300 : 1500, .saves = 400, .seed = seed});
    const std::int64_t highest = HighestRowid();
    std::mt19937 random(seed);
    const auto pages = static_cast<int>(fs::file_size(file_) / kPageSize);
    std::set<int> lost;
    if (seed % 3 == 0) lost.insert(Number({.leaf = kRoot}));
    while (lost.size() < 2 + seed % 2) {
      lost.insert(2 + static_cast<int>(random() % static_cast<unsigned>(pages - 1)));
    }
    const PreferenceMap left = AllBut(file_, lost);
    Zero(lost);
    const PreferenceMap readable = ReadableByRowid(file_, highest);
    const std::optional<PreferenceMap> loaded = Open()->Load();
    EXPECT_EQ(loaded, left);
    for (const auto& [key, value] : readable) EXPECT_EQ(loaded->at(key), value) << key;
  }
}

// The newest values, which only the log holds, come back though the table's root is lost: as far
// as the last commit before a frame of the log that is torn, as SQLite reads them.
TEST_F(StoreRecovery, TheLogGivesItsNewestPagesWhateverTheDatabaseLost) {
  PlayLongGame(file_, {.keys = 1500, .saves = 300, .seed = 3});
  const int root = Number({.leaf = kRoot});
  for (const bool torn : {false, true}) {
    SCOPED_TRACE(torn ? "torn" : "whole");
    const std::string before = Bytes(file_);
    std::string database;
    std::string log;
    {
      Visitor killed(file_);
      killed.Run("UPDATE preferences SET value = 5000 WHERE key = 'coins'");
      killed.Run("UPDATE preferences SET value = 6000 WHERE key = 'coins'");
      database = Bytes(file_);
      log = Bytes(Beside("-wal"));
    }
    Write(file_, before);
    if (torn) log[log.size() - 100] ^= 1;
    Write(Beside("-wal"), log);
    const PreferenceMap newest = ReadBySqlite(file_, std::nullopt);
    ASSERT_EQ(newest.at("coins"), PreferenceValue(torn ? 5000 : 6000));
    Write(file_, database.replace(static_cast<std::size_t>(root - 1) * kPageSize, kPageSize,
                                  kPageSize, '\0'));
    Write(Beside("-wal"), log);

    EXPECT_EQ(Open()->Load(), newest);
    Write(file_, before);
    fs::remove(Beside("-wal"));
    fs::remove(Beside("-shm"));
  }
}

// As a build of SQLite that keeps the bytes of freed pages leaves a store after "Erase progress":
// the erased rows lie on free pages, and at rowids above those of the new rows of their keys.
TEST_F(StoreRecovery, NothingErasedComesBackWhetherTheTreeOrTheListOfFreePagesIsLost) {
  const auto play_erase_and_play_again = [&] {
    fs::remove_all(file_.parent_path());
    fs::create_directories(file_.parent_path());
    Visitor store(file_);
    store.Run("PRAGMA secure_delete=OFF; CREATE TABLE preferences(key TEXT PRIMARY KEY, value)");
    for (const char* value : {"erased", "new"}) {
      store.Run("BEGIN");
      for (int key = 0; key < (*value == 'e' ? 1500 : 300); ++key) {
        store.Run("INSERT INTO preferences VALUES('story_progress_p0_l0_m" + std::to_string(key) +
                  "_c0', '" + value + std::string(60, '.') + "')");
      }
      store.Run(*value == 'e' ? "COMMIT; DELETE FROM preferences" : "COMMIT");
    }
  };
  const auto first_free_page = [&] {
    int page = 0;
    for (const char byte : Bytes(file_).substr(kFirstFreePageAt, 4)) {
      page = page << 8 | static_cast<unsigned char>(byte);
    }
    return page;
  };
  for (const bool tree_lost : {false, true}) {
    SCOPED_TRACE(tree_lost ? "a leaf of the table lost" : "the list of free pages lost");
    play_erase_and_play_again();
    ASSERT_NE(Bytes(file_).find("erased"), std::string::npos);
    const std::set<int> lost = {tree_lost ? Number({.leaf = 2}) : first_free_page()};
    const PreferenceMap left = AllBut(file_, lost);
    Zero(lost);
    ASSERT_EQ(left.size() == 300, !tree_lost);

    EXPECT_EQ(Open()->Load(), left);
    EXPECT_THAT(std::exchange(warnings_, {}), ElementsAre(HasSubstr("cannot be read")));
  }
}

// Bounded by the pages it reads, which a busy machine cannot change.
TEST_F(StoreRecovery, ALargeStoreWithManyLostPagesIsReadPageByPage) {
  StoreInOrder(30000, false);
  const std::vector<int> leaves = LeavesOf(file_);
  std::set<int> lost = {Number({.leaf = kRoot})};
  for (std::size_t i = 1; i <= 10; ++i) lost.insert(leaves[i * leaves.size() / 11]);
  const PreferenceMap left = AllBut(file_, lost);
  Zero(lost);

  const RescuedRows rescued = Rescue();
  EXPECT_EQ(rescued.values, left);
  EXPECT_LE(rescued.pages_read, 2 * fs::file_size(file_) / kPageSize);
  EXPECT_EQ(Open()->Load(), left);
}

// However far the rowids run and whatever a damaged page claims, every page is read at most twice:
// the work grows with the file and with nothing else.
TEST_F(StoreRecovery, ABogusRowidFarAboveTheRestCostsNothingButItself) {
  PlayLongGame(file_, {.keys = 300, .saves = 66000, .seed = 5});
  ASSERT_GT(HighestRowid(), 262144);
  const std::string bogus = "a row far above the rest";
  Visitor(file_).Run("INSERT INTO preferences(rowid, key, value) VALUES(" +
                     std::to_string(std::int64_t{1} << 62) + ", '" + bogus + "', 1)");
  PreferenceMap left = AllBut(file_, {Number({.leaf = kRoot})});
  left.erase(bogus);
  std::string bytes = Bytes(file_);
  // Its record's header and key, just before its value.
  const std::size_t key =
      bytes.find(bogus, static_cast<std::size_t>(Number({.leaf = -1}) - 1) * kPageSize);
  ASSERT_NE(key, std::string::npos);
  bytes.replace(key - 3, 3 + bogus.size(), 3 + bogus.size(), '\xff');
  Write(file_, bytes);
  Zero({Number({.leaf = kRoot})});

  const RescuedRows rescued = Rescue();
  EXPECT_EQ(rescued.values, left);
  EXPECT_LE(rescued.pages_read, 2 * fs::file_size(file_) / kPageSize);
  EXPECT_EQ(Open()->Load(), left);
}

int Failures() {
  return ::testing::UnitTest::GetInstance()->current_test_info()->result()->total_part_count();
}

// How a child process that runs `body` ends: with success where it found no fault.
int InChildProcess(const std::function<void()>& body) {
  const int failures_before = Failures();
  const pid_t child = fork();
  if (child == 0) {
    body();
    _exit(Failures() > failures_before ? EXIT_FAILURE : EXIT_SUCCESS);
  }
  int status = 0;
  waitpid(child, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// In a process of its own, in which a small disk of its own stands at `folder`. False where the
// system lets no process have one.
bool MountSmallDisk(const fs::path& folder) {
  const uid_t user = geteuid();
  const gid_t group = getegid();
  const auto write = [](const char* file, const std::string& text) {
    const int opened = open(file, O_WRONLY | O_CLOEXEC);
    const bool written = opened >= 0 && ::write(opened, text.data(), text.size()) > 0;
    if (opened >= 0) close(opened);
    return written;
  };
  if (unshare(CLONE_NEWUSER | CLONE_NEWNS) == 0) {
    write("/proc/self/setgroups", "deny");
    write("/proc/self/uid_map", "0 " + std::to_string(user) + " 1");
    write("/proc/self/gid_map", "0 " + std::to_string(group) + " 1");
  } else if (unshare(CLONE_NEWNS) != 0) {
    return false;
  }
  return mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) == 0 &&
         mount("tmpfs", folder.c_str(), "tmpfs", 0, "size=64m") == 0;
}

// Leaves `room` bytes free on the disk where `filler` is made.
void FillDisk(const fs::path& filler, std::uintmax_t room) {
  struct statvfs disk {};
  ASSERT_EQ(statvfs(filler.parent_path().c_str(), &disk), 0);
  const std::uintmax_t free = disk.f_bavail * disk.f_frsize;
  ASSERT_GT(free, room);
  const int opened = open(filler.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0600);
  ASSERT_EQ(posix_fallocate(opened, 0, static_cast<off_t>(free - room)), 0);
  close(opened);
}

// Steps that the file system refuses every time, and how.
struct Refusal {
  std::string steps;  // Those that begin so.
  std::errc why = std::errc::no_space_on_device;
};
using Refusals = std::vector<Refusal>;

std::error_code Refuse(const Refusals& refusals, std::string_view step) {
  for (const auto& [steps, why] : refusals) {
    if (step.starts_with(steps)) return std::make_error_code(why);
  }
  return {};
}

// Without hard links, as on FAT.
const Refusal kNoLinks = {"link", std::errc::operation_not_permitted};

// The files of a store, as names and bytes.
using FileSet = std::map<std::string, std::string>;

class RecoverySteps : public StoreRecovery {
 protected:
  // A folder of the test's own, where it can see every copy.
  void SetUp() override {
    fs::create_directory(temporary_);
    temporary_setting_.Set(temporary_);
  }

  static constexpr std::array kFiles = {"", "-wal", "-shm", "-journal"};

  FileSet Files(const std::string& name) const {
    FileSet files;
    for (const char* suffix : kFiles) {
      if (fs::exists(Beside(name + suffix))) files[suffix] = Bytes(Beside(name + suffix));
    }
    return files;
  }

  void Restore(const FileSet& files) {
    fs::remove_all(file_.parent_path());
    fs::create_directories(file_.parent_path());
    for (const auto& [suffix, bytes] : files) Write(Beside(suffix), bytes);
  }

  // As a game killed with its last commit only in the log leaves the store, with a middle page of
  // the table lost.
  FileSet WithLog() {
    fs::remove_all(file_.parent_path());
    PlayLongGame(file_, {.keys = 319, .saves = 200, .seed = 7});
    const auto lost = static_cast<std::size_t>(Number({.leaf = 1}) - 1) * kPageSize;
    FileSet files;
    {
      Visitor killed(file_);
      killed.Run("UPDATE preferences SET value = 5000 WHERE key = 'coins'");
      files = Files("");
    }
    files[""].replace(lost, kPageSize, kPageSize, '\0');
    return files;
  }

  // As another program that keeps a rollback journal leaves it when it is killed amid a change,
  // with a header that SQLite cannot write to.
  FileSet WithJournal() {
    fs::remove_all(file_.parent_path());
    PlayLongGame(file_, {.keys = 319, .saves = 200, .seed = 8});
    Visitor(file_).Run("PRAGMA journal_mode=DELETE");
    FileSet files;
    {
      Visitor killed(file_);
      killed.Run(
          "PRAGMA cache_size=1; BEGIN EXCLUSIVE; UPDATE preferences SET value = 1;"
          "CREATE TABLE filler(bytes); INSERT INTO filler VALUES(zeroblob(1000000))");
      files = Files("");
    }
    files[""].replace(kWriteVersionAt, 1, "\3");
    return files;
  }

  // With all but the database's header lost, so that nothing can be read.
  FileSet Unreadable() {
    fs::remove_all(file_.parent_path());
    PlayLongGame(file_, {.keys = 30, .saves = 10, .seed = 9});
    const std::size_t size = fs::file_size(file_);
    Write(file_, Bytes(file_).replace(100, size - 100, size - 100, '\0'));
    return Files("");
  }

  // What SQLite gives of the files when asked for each rowid, read before any recovery.
  PreferenceMap Readable(const FileSet& files) {
    Restore(files);
    return ReadableByRowid(file_, 10000);
  }

  // Whatever happened before, a launch gives every value back, keeps the damaged files under the
  // first name as they were, and leaves nothing else of the game's.
  void ExpectWhole(const FileSet& damaged, const PreferenceMap& readable) {
    EXPECT_EQ(Open()->Load(), readable);
    EXPECT_EQ(Open()->Load(), readable);
    // Opening the damaged store may have left an empty log and its index beside it.
    const auto with_values = [](FileSet files) {
      files.erase("-shm");
      std::erase_if(files, [](const auto& file) { return file.second.empty(); });
      return files;
    };
    const FileSet kept = with_values(Files(".unreadable-1"));
    for (const auto& [suffix, bytes] : with_values(damaged)) {
      EXPECT_TRUE(kept.contains(suffix) && kept.at(suffix) == bytes) << "kept" << suffix;
    }
    EXPECT_EQ(kept.size(), with_values(damaged).size());
    Strings names;
    for (const auto& entry : fs::directory_iterator(file_.parent_path())) {
      names.push_back(entry.path().filename());
    }
    for (const std::string& name : names) {
      EXPECT_TRUE(name.starts_with("preferences.db") &&
                  !name.starts_with("preferences.db.unreadable-2"))
          << name;
    }
    for (const auto& entry : fs::directory_iterator(temporary_)) ADD_FAILURE() << entry.path();
  }

  // Fails each step in turn, but for those that are always refused.
  void FailEachStep(const FileSet& damaged, const Refusals& refusals = {}) {
    const PreferenceMap readable = Readable(damaged);
    const Refused refused = [&](std::string_view step) { return Refuse(refusals, step); };
    Strings steps;
    Restore(damaged);
    Open([&](std::string_view step) {
      steps.emplace_back(step);
      return refused(step);
    })->Load();
    ASSERT_GT(steps.size(), 4U);
    std::erase_if(steps, [&](const std::string& step) { return bool(refused(step)); });
    for (std::size_t fatal = 0; fatal < steps.size(); ++fatal) {
      SCOPED_TRACE(steps[fatal]);
      for (const bool killed : {true, false}) {
        SCOPED_TRACE(killed ? "killed" : "failed");
        FailAt(damaged, fatal, killed, refused);
        ExpectWhole(damaged, readable);
      }
    }
  }

  using Refused = std::function<std::error_code(std::string_view)>;

  // Ends a launch on the store as it stands at the first step that `fatal` picks.
  void KillAt(const std::function<bool(std::string_view)>& fatal, const Refusals& refusals = {}) {
    EXPECT_EQ(InChildProcess([&] {
                Open([&](std::string_view step) {
                  if (fatal(step)) _exit(EXIT_SUCCESS);
                  return Refuse(refusals, step);
                })->Load();
                ADD_FAILURE() << "never came to the step";
              }),
              EXIT_SUCCESS);
  }

  // Once the damaged files are set aside, when only the fresh store is left to move.
  void KillBeforePlacing(const Refusals& refusals) {
    KillAt(
        [&](std::string_view step) {
          return step.starts_with("move") && step.ends_with(file_.string());
        },
        refusals);
  }

  fs::path Fresh() const { return file_.parent_path() / ".preferences.db.fresh-1"; }

  // Two launches on a disk with only `room` left, and then one with room.
  void PlayOnAFullDisk(const FileSet& damaged, const PreferenceMap& readable, std::uintmax_t room) {
    for (const auto& [suffix, bytes] : damaged) Write(Beside(suffix), bytes);
    const fs::path filler = file_.parent_path() / "filler";
    FillDisk(filler, room);
    EXPECT_EQ(Open()->Load(), readable);
    EXPECT_EQ(Open()->Load(), readable);
    fs::remove(filler);
    ExpectWhole(damaged, readable);
    // Set aside once; before that, left in place; after it, perhaps too full to write in.
    EXPECT_THAT(warnings_, Each(AnyOf(HasSubstr("left as it is for the next launch"),
                                      HasSubstr("kept as"), HasSubstr("cannot be written"))));
    EXPECT_EQ(std::ranges::count_if(warnings_,
                                    [](const std::string& line) {
                                      return line.find("kept as") != std::string::npos;
                                    }),
              1);
  }

  // Ends the game at the step, or fails it.
  void FailAt(const FileSet& damaged, std::size_t fatal, bool killed, const Refused& refused) {
    const PreferenceMap readable = Readable(damaged);
    Restore(damaged);
    std::size_t step = 0;
    const auto fail_at = [&](std::string_view name) {
      if (const std::error_code error = refused(name)) return error;
      if (++step != fatal + 1) return std::error_code();
      if (killed) _exit(EXIT_SUCCESS);
      return std::make_error_code(std::errc::io_error);
    };
    if (killed) {
      EXPECT_EQ(InChildProcess([&] {
                  Open(fail_at)->Load();
                  ADD_FAILURE() << "never came to the step";
                }),
                EXIT_SUCCESS);
      return;
    }
    // Without a copy to play a journal back in, nothing can be read this time.
    const auto storage = Open(fail_at);
    const std::optional<PreferenceMap> values = storage->Load();
    if (storage->SavesThisRun() || values != PreferenceMap{}) {
      EXPECT_EQ(values, readable);
    }
  }
};

TEST_F(RecoverySteps, AKillOrAFailureAtAnyStepLosesNothingAndLeavesNothingBehind) {
  for (const auto& damaged : {WithLog(), WithJournal(), Unreadable()}) FailEachStep(damaged);
}

// On a disk that is really full, a launch goes on from all that the store gives, and a launch that
// has room gives it all back and leaves nothing of the game's.
TEST_F(RecoverySteps, AFullDiskLosesNothing) {
  constexpr int kNoDiskOfItsOwn = 77;
  for (const auto& damaged : {WithLog(), WithJournal()}) {
    const PreferenceMap readable = Readable(damaged);
    std::uintmax_t size = 0;
    for (const auto& [suffix, bytes] : damaged) size += bytes.size();
    for (const double room : {0.0, 0.5, 1.1, 2.5}) {
      SCOPED_TRACE(room);
      const int ended = InChildProcess([&] {
        if (!MountSmallDisk(file_.parent_path())) _exit(kNoDiskOfItsOwn);
        PlayOnAFullDisk(damaged, readable,
                        static_cast<std::uintmax_t>(room * static_cast<double>(size)));
      });
      if (ended == kNoDiskOfItsOwn) GTEST_SKIP() << "the system gives no process a disk of its own";
      EXPECT_EQ(ended, EXIT_SUCCESS);
    }
  }
}

// A player may delete an earlier kept store between a kill and the next launch.
TEST_F(RecoverySteps, ACutShortRecoveryIsFoundWhicheverKeptStoreThePlayerDeleted) {
  for (const bool links_refused : {false, true}) {
    SCOPED_TRACE(links_refused ? "links refused" : "linked");
    const FileSet damaged = WithLog();
    const PreferenceMap readable = Readable(damaged);
    Restore(damaged);
    Write(Beside(".unreadable-1"), "a store damaged before");
    KillBeforePlacing(links_refused ? Refusals{kNoLinks} : Refusals{});
    ASSERT_FALSE(fs::exists(Beside("-wal")));
    fs::remove(Beside(".unreadable-1"));

    EXPECT_EQ(Open()->Load(), readable);
    EXPECT_EQ(Files(".unreadable-2").at("-wal"), damaged.at("-wal"));
    EXPECT_EQ(Files(".unreadable-2").at(""), damaged.at(""));
    EXPECT_THAT(std::exchange(warnings_, {}),
                ElementsAre(HasSubstr("kept as " + Beside(".unreadable-2").string())));
  }
}

TEST_F(RecoverySteps, AKillOrAFailureAtAnyStepOfACopyInTheUsualTemporaryFolderLeavesNothingThere) {
  FailEachStep(WithJournal(), {{"make a folder " + file_.parent_path().string()}});
}

// As on FAT, exFAT and some network shares, where a file has only one name.
TEST_F(RecoverySteps, AKillOrAFailureAtAnyStepWhereLinksAreRefusedLosesNothing) {
  for (const auto& damaged : {WithLog(), WithJournal(), Unreadable()}) {
    FailEachStep(damaged, {kNoLinks});
  }
  // Nor can such a one sync a folder or rename without replacing, where a sandbox forbids it.
  FailEachStep(WithLog(), {kNoLinks,
                           {"sync", std::errc::invalid_argument},
                           {"rename", std::errc::operation_not_permitted}});
}

// Some file systems cannot sync a folder, and say so, or fail to, or do not let it be opened;
// SQLite goes on without each time. A sandbox may forbid a rename that never replaces. None of them
// stops a recovery, nor the saves after it.
TEST_F(RecoverySteps, AFolderThatCannotBeSyncedOrARenameThatIsRefusedStopsNothing) {
  const FileSet damaged = WithLog();
  const PreferenceMap readable = Readable(damaged);
  const std::vector<Refusals> file_systems = {
      {{"sync", std::errc::invalid_argument}},
      {kNoLinks, {"sync", std::errc::invalid_argument}},
      {{"sync", std::errc::io_error}},
      {kNoLinks, {"sync", std::errc::io_error}},
      {{"sync", std::errc::permission_denied}},
      {kNoLinks, {"sync", std::errc::permission_denied}},
      {kNoLinks, {"rename", std::errc::operation_not_permitted}},
      {kNoLinks, {"rename", std::errc::operation_not_supported}}};
  for (const Refusals& refusals : file_systems) {
    SCOPED_TRACE(refusals.back().steps + " " + std::make_error_code(refusals.back().why).message());
    Restore(damaged);
    const auto refuse = [&](std::string_view step) { return Refuse(refusals, step); };
    const auto storage = Open(refuse);
    EXPECT_EQ(storage->Load(), readable);
    EXPECT_TRUE(storage->Save({.written = {{"coins", 1}}}));
    EXPECT_EQ(Open(refuse)->Load().value().at("coins"), PreferenceValue(1));
    EXPECT_EQ(Files(".unreadable-1").at(""), damaged.at(""));
    EXPECT_THAT(std::exchange(warnings_, {}), ElementsAre(HasSubstr("kept as")));
  }
}

// A kill between the commits that build a fresh store leaves one that holds too little, or
// nothing; only one that says that it is whole is taken for all that the damaged one gave.
TEST_F(RecoverySteps, AFreshStoreThatDoesNotSayItIsWholeIsBuiltAgain) {
  const FileSet damaged = WithLog();
  const PreferenceMap readable = Readable(damaged);
  const std::vector<std::function<void()>> half_made = {
      [&] { Write(Fresh(), ""); },
      [&] {
        fs::remove(Fresh());
        Visitor(Fresh()).Run("CREATE TABLE preferences(key TEXT PRIMARY KEY, value)");
      },
      [&] { Visitor(Fresh()).Run("PRAGMA user_version = 0"); }};
  for (const bool links_refused : {false, true}) {
    for (std::size_t made = 0; made < half_made.size(); ++made) {
      SCOPED_TRACE(std::string(links_refused ? "moved" : "linked") + " " + std::to_string(made));
      Restore(damaged);
      KillBeforePlacing(links_refused ? Refusals{kNoLinks} : Refusals{});
      half_made[made]();

      EXPECT_EQ(Open()->Load(), readable);
      EXPECT_EQ(Open()->Load(), readable);
      EXPECT_EQ(Files(".unreadable-1").at(""), damaged.at(""));
    }
  }
}

// Once a damaged file has left its name, the line says where it went, not that it was left alone.
TEST_F(RecoverySteps, ARecoveryThatCannotBeFinishedSaysWhereTheStoreIsGoing) {
  const FileSet damaged = WithLog();
  const PreferenceMap readable = Readable(damaged);
  Restore(damaged);
  const auto storage = Open([&](std::string_view step) {
    return Refuse({kNoLinks, {"move " + Fresh().string(), std::errc::io_error}}, step);
  });
  EXPECT_EQ(storage->Load(), readable);
  EXPECT_FALSE(storage->SavesThisRun());
  EXPECT_THAT(std::exchange(warnings_, {}),
              ElementsAre(AllOf(HasSubstr("being set aside as " + Beside(".unreadable-1").string()),
                                HasSubstr("which the next launch finishes"),
                                HasSubstr("saves nothing to it"))));

  EXPECT_EQ(Open()->Load(), readable);
  EXPECT_EQ(Files(".unreadable-1").at(""), damaged.at(""));
  EXPECT_THAT(warnings_, ElementsAre(HasSubstr("kept as " + Beside(".unreadable-1").string())));
}

// Nothing that the game empties or removes is reached through a link.
TEST_F(RecoverySteps, ALinkAtTheNameOfTheFreshStoreIsNeverFollowed) {
  const FileSet damaged = WithLog();
  const PreferenceMap readable = Readable(damaged);
  const fs::path theirs = home_.path() / "photo";
  Write(theirs, "the player's");
  Restore(damaged);
  KillBeforePlacing({});
  fs::remove(Fresh());
  fs::create_symlink(theirs, Fresh());

  EXPECT_EQ(Open()->Load(), readable);
  EXPECT_EQ(Bytes(theirs), "the player's");
  EXPECT_EQ(Open()->Load(), readable);
  EXPECT_EQ(Files(".unreadable-1").at(""), damaged.at(""));
}

}  // namespace
}  // namespace tilegrove
