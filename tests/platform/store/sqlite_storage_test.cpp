#include "platform/store/sqlite_storage.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <linux/capability.h>
#include <pwd.h>
#include <sqlite3.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <csignal>
#include <fstream>
#include <sstream>

#include "driver/game_driver.h"
#include "driver/temporary_directory.h"
#include "platform/store/data_folder.h"
#include "platform/store/store_fixture.h"
#include "platform/system/system.h"
#include "shell/leaderboard_manager.h"

namespace tilegrove {
namespace {

namespace fs = std::filesystem;
using ::testing::AllOf;
using ::testing::Each;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::IsEmpty;
using ::testing::IsSupersetOf;
using ::testing::StartsWith;

// While it lives, file permissions bind root like any other owner.
class NoSpecialRights {
 public:
  NoSpecialRights() {
    syscall(SYS_capget, &header_, rights_.data());
    auto none = rights_;
    none[0].effective = 0;
    EXPECT_EQ(syscall(SYS_capset, &header_, none.data()), 0);
  }
  ~NoSpecialRights() { syscall(SYS_capset, &header_, rights_.data()); }

 private:
  __user_cap_header_struct header_{.version = _LINUX_CAPABILITY_VERSION_3};
  std::array<__user_cap_data_struct, _LINUX_CAPABILITY_U32S_3> rights_{};
};

// Takes permissions away while it lives.
class Protection {
 public:
  Protection(fs::perms taken, std::vector<fs::path> paths)
      : taken_(taken), paths_(std::move(paths)) {
    Change(fs::perm_options::remove);
  }
  ~Protection() { Change(fs::perm_options::add); }

 private:
  void Change(fs::perm_options how) const {
    for (const fs::path& path : paths_) fs::permissions(path, taken_, how);
  }

  fs::perms taken_;
  std::vector<fs::path> paths_;
};

std::shared_ptr<void> Without(fs::perms taken, std::vector<fs::path> paths) {
  return std::make_shared<Protection>(taken, std::move(paths));
}

class SqliteStore : public ::testing::Test {
 protected:
  std::unique_ptr<SqliteStorage> Open() {
    return std::make_unique<SqliteStorage>(
        file_, [this](const std::string& line) { warnings_.push_back(line); });
  }
  void Store(const PreferenceMap& values) { ASSERT_TRUE(Open()->Save({.written = values})); }
  fs::path Beside(const std::string& suffix) const { return file_.string() + suffix; }

  // As a killed game leaves it: the last commit is only in the log, and the log's index is beside
  // it.
  void StoreWithLog() {
    Store(progress_);
    Strings left;
    std::string index;
    {
      Visitor killed(file_);
      killed.Run("UPDATE preferences SET value = 5000 WHERE key = 'coins'");
      left = BytesOfStore();
      index = Bytes(Beside("-shm"));
    }
    Leave(left);
    Write(Beside("-shm"), index);
  }

  // As another program that keeps a rollback journal leaves it when it is killed while changing
  // the coins: the database holds some of the change, and only the journal what it replaced.
  void StoreWithJournal() {
    Store(progress_);
    Visitor(file_).Run(
        "PRAGMA journal_mode=DELETE; UPDATE preferences SET value = 5000 WHERE key = 'coins'");
    Strings left;
    {
      Visitor killed(file_);
      killed.Run(
          "PRAGMA cache_size=1; BEGIN EXCLUSIVE; UPDATE preferences SET value = 1 WHERE key = "
          "'coins';"
          "CREATE TABLE filler(bytes); INSERT INTO filler VALUES(zeroblob(1000000))");
      left = BytesOfStore();
    }
    Leave(left);
  }

  // Of the database, its log and its journal, each of which may be missing if it is empty.
  Strings BytesOfStore(const std::string& suffix = "") const {
    Strings bytes;
    for (const char* file : kFilesWithValues) bytes.push_back(Bytes(Beside(suffix + file)));
    return bytes;
  }

  void Leave(const Strings& bytes) {
    for (std::size_t file = 0; file < bytes.size(); ++file) {
      fs::remove(Beside(kFilesWithValues[file]));
      if (!bytes[file].empty()) Write(Beside(kFilesWithValues[file]), bytes[file]);
    }
  }

  static constexpr std::array kFilesWithValues = {"", "-wal", "-journal"};

  // Loads the store, lets the trouble pass, and saves what a new player would.
  void PlayThrough(std::shared_ptr<void> trouble) {
    Preferences preferences({}, Open());
    trouble.reset();
    preferences.SetInt("coins", 85);
    preferences.Commit();
  }

  const Content& content_ = ShippedContent();  // Reading it may need the rights given up next.
  NoSpecialRights rights_;
  const TemporaryDirectory home_;
  // With the characters that mean something in a URI.
  const fs::path file_ = home_.path() / "50%41 done? #1" / "preferences.db";
  const PreferenceMap progress_{{"coins", 500}, {"game_intro", "True"}, {"player_score", 77}};
  std::vector<std::string> warnings_;
};

TEST_F(SqliteStore, KeepsNumbersAndTextsExactlyInOneTable) {
  EXPECT_EQ(Open()->Load(), PreferenceMap{});
  PreferenceMap values{{"number", std::numeric_limits<std::int64_t>::min()},
                       {"digits", "007"},
                       {"empty", ""},
                       {"'); DROP TABLE preferences; --", std::string("роща\0'", 10)}};
  Store({{"number", "to be replaced"}});
  Store(values);
  {
    Visitor visitor(file_);
    EXPECT_THAT(visitor.Run("SELECT sql FROM sqlite_master WHERE type = 'table'"),
                ElementsAre("CREATE TABLE preferences(key TEXT PRIMARY KEY, value)"));
    EXPECT_THAT(visitor.Run("PRAGMA journal_mode"), ElementsAre("wal"));
    visitor.Run("INSERT INTO preferences VALUES('foreign', 1.5)");
    values["foreign"] = std::monostate{};
  }
  EXPECT_EQ(Open()->Load(), values);

  EXPECT_TRUE(Open()->Save({.erase_all_first = true, .written = progress_}));
  EXPECT_EQ(Open()->Load(), progress_);
  EXPECT_THAT(warnings_, IsEmpty());
}

TEST_F(SqliteStore, ASaveThatFailsHalfWayChangesNothing) {
  Store(progress_);
  Visitor(file_).Run(
      "CREATE TRIGGER refuse BEFORE INSERT ON preferences WHEN NEW.key = 'last' "
      "BEGIN SELECT RAISE(FAIL, 'refused'); END");
  const auto storage = Open();
  EXPECT_FALSE(storage->Save({.erase_all_first = true, .written = {{"coins", 1}, {"last", 2}}}));
  EXPECT_EQ(storage->Load(), progress_);
}

// While it lives, every connection that the process opens starts out keeping the bytes of what it
// deletes, as some builds of SQLite do.
class SqliteThatKeepsFreedBytes {
 public:
  SqliteThatKeepsFreedBytes() { sqlite3_auto_extension(Entry()); }
  SqliteThatKeepsFreedBytes(const SqliteThatKeepsFreedBytes&) = delete;
  SqliteThatKeepsFreedBytes& operator=(const SqliteThatKeepsFreedBytes&) = delete;
  ~SqliteThatKeepsFreedBytes() { sqlite3_cancel_auto_extension(Entry()); }

 private:
  static int KeepFreedBytes(sqlite3* database, const char** /*error*/,
                            const sqlite3_api_routines* /*routines*/) {
    return sqlite3_exec(database, "PRAGMA secure_delete=OFF", nullptr, nullptr, nullptr);
  }
  static void (*Entry())() { return reinterpret_cast<void (*)()>(KeepFreedBytes); }
};

// "Erase progress" starts the rowids again at 1, so an erased value left in the files would pass
// for a newer one than those saved since, were the store damaged later.
TEST_F(SqliteStore, NothingErasedOrReplacedStaysInTheFilesWhicheverWaySqliteWasBuilt) {
  const SqliteThatKeepsFreedBytes keeps_freed_bytes;
  ASSERT_THAT(Visitor(":memory:").Run("PRAGMA secure_delete"), ElementsAre("0"));
  PreferenceMap played;
  for (int key = 0; key < 1500; ++key) {
    played["story_progress_" + std::to_string(key)] =
        "erased value " + std::to_string(key) + std::string(60, '.');
  }
  Store(played);
  // The intro's row, written after the coins', lies between them and the free room of their page,
  // and the new coins are longer: neither can be written where the replaced value lies.
  PreferenceMap saved = {{"coins", "a replaced value"}, {"game_intro", "True"}};
  EXPECT_TRUE(Open()->Save({.erase_all_first = true, .written = saved}));
  saved["coins"] = "the value that replaced it" + std::string(60, '.');
  Store({{"coins", saved["coins"]}});

  EXPECT_EQ(Open()->Load(), saved);
  const std::string bytes = Bytes(file_) + Bytes(Beside("-wal"));
  EXPECT_EQ(bytes.find("erased value"), std::string::npos);
  EXPECT_EQ(bytes.find("a replaced value"), std::string::npos);
}

// The store has three pages: the list of tables, the values, and the index of their keys.
TEST_F(SqliteStore, EveryDamagedStoreIsKeptUnderANameOfItsOwnAndWhatItStillGivesGoesOn) {
  const auto flip_bit_at = [&](std::size_t at) {
    std::string bytes = Bytes(file_);
    bytes[at] ^= 1;
    Write(file_, bytes);
  };
  const PreferenceMap& all = progress_;
  PreferenceMap with_foreign = progress_;
  with_foreign["foreign"] = std::monostate{};
  const std::vector<std::pair<std::function<void()>, PreferenceMap>> damages_and_what_remains = {
      {[&] { Write(file_, "not a database at all, but long enough to have a header"); }, {}},
      {[&] { fs::resize_file(file_, kPageSize + kPageSize / 2); }, {}},
      {[&] { Write(file_, Bytes(file_).replace(kPageSize, kPageSize, kPageSize, '\xff')); }, {}},
      {[&] { fs::resize_file(file_, 1); }, {}},
      // A table of another shape, whose rows are read all the same.
      {[&] { Visitor(file_).Run("ALTER TABLE preferences RENAME value TO other"); }, all},
      // Only the index, which reading the values would never notice.
      {[&] { Write(file_, Bytes(file_).replace(Bytes(file_).rfind("coins"), 1, "z")); }, all},
      {[&] { Write(file_, Bytes(file_).replace(2 * kPageSize, kPageSize, kPageSize, '\0')); }, all},
      // As an older game kept it, with a journal in place of the log: kept as found.
      {[&] {
         Visitor(file_).Run("PRAGMA journal_mode=DELETE");
         Write(file_, Bytes(file_).replace(2 * kPageSize, kPageSize, kPageSize, '\0'));
       },
       all},
      {[&] { fs::resize_file(file_, 2 * kPageSize + kPageSize / 2); }, all},
      {[&] { flip_bit_at(kFirstFreePageAt + 3); }, all},
      {[&] { Write(file_, Bytes(file_).replace(kWriteVersionAt, 1, "\3")); }, all},
      {[&] {
         Visitor(file_).Run("INSERT INTO preferences VALUES('foreign', 1.5)");
         flip_bit_at(kFirstFreePageAt + 3);
       },
       with_foreign}};
  std::map<fs::path, std::string> kept;
  for (const auto& [damage, what_remains] : damages_and_what_remains) {
    const fs::path aside = Beside(".unreadable-" + std::to_string(kept.size() + 1));
    SCOPED_TRACE(aside);
    Store(progress_);
    damage();
    kept[aside] = Bytes(file_);

    const auto storage = Open();
    PreferenceMap remaining = what_remains;
    EXPECT_EQ(storage->Load(), remaining);
    EXPECT_EQ(Open()->Load(), remaining);  // Though nothing has changed since.
    EXPECT_TRUE(storage->Save({.written = {{"coins", 1}}}));
    remaining["coins"] = 1;
    EXPECT_EQ(Open()->Load(), remaining);
    const std::string count = "the " + std::to_string(what_remains.size()) + " values";
    EXPECT_THAT(std::exchange(warnings_, {}),
                ElementsAre(AllOf(HasSubstr(aside),
                                  HasSubstr(what_remains.empty() ? "starts fresh" : count))));
  }
  for (const auto& [aside, bytes] : kept) EXPECT_TRUE(Bytes(aside) == bytes) << aside;
}

// The fresh store cannot be made, so the damaged one must stay where the next launch looks.
TEST_F(SqliteStore, ADamagedStoreWithNoRoomBesideItStaysForALaunchThatHasRoom) {
  Store(progress_);
  Write(file_, Bytes(file_).replace(Bytes(file_).rfind("coins"), 1, "z"));
  const std::string damaged = Bytes(file_);
  {
    const FullDisk full;
    Preferences preferences({}, Open());
    EXPECT_EQ(preferences.values(), progress_);
    preferences.SetInt("coins", 1);
    preferences.Commit();
    EXPECT_TRUE(preferences.IsSaved());  // In memory only, as the line says.
  }
  EXPECT_TRUE(Bytes(file_) == damaged);
  EXPECT_FALSE(fs::exists(Beside(".unreadable-1")));
  EXPECT_EQ(Open()->Load(), progress_);
  EXPECT_EQ(Open()->Load(), progress_);
  EXPECT_THAT(warnings_,
              ElementsAre(AllOf(HasSubstr("left as it is for the next launch"),
                                HasSubstr("goes on from the 3 values"), HasSubstr("saves nothing")),
                          HasSubstr("kept as " + Beside(".unreadable-1").string())));
}

// The values lie in the order of their keys, many to a page, and the coins come last. A walk
// through the table stops at a lost page; what lies between two of them is found by its key.
TEST_F(SqliteStore, ADamagedStoreGivesEveryValueThatLiesOnAPageThatCanStillBeRead) {
  PreferenceMap many;
  for (int key = 100; key < 400; ++key) {
    many["key " + std::to_string(key)] = "value " + std::to_string(key) + std::string(100, '.');
  }
  for (const std::vector<int>& lost_with : {std::vector{250}, std::vector{150, 350}}) {
    fs::remove_all(file_.parent_path());
    Store(many);
    Store({{"coins", 5000}});
    std::string bytes = Bytes(file_);
    PreferenceMap remaining = many;
    for (const int key : lost_with) {
      const std::size_t page = bytes.find("value " + std::to_string(key)) / kPageSize * kPageSize;
      std::erase_if(remaining, [&](const auto& entry) {
        return bytes.find(std::get<std::string>(entry.second)) / kPageSize * kPageSize == page;
      });
      bytes.replace(page, kPageSize, kPageSize, '\0');
    }
    Write(file_, bytes);
    remaining["coins"] = 5000;
    ASSERT_LT(remaining.size(), many.size());

    EXPECT_EQ(Open()->Load(), remaining) << lost_with.size();
    EXPECT_EQ(Open()->Load(), remaining);
    EXPECT_THAT(std::exchange(warnings_, {}),
                ElementsAre(HasSubstr("the " + std::to_string(remaining.size()) + " values")));
  }
}

// A journal must be played back, which SQLite does only in a copy that it may write.
TEST_F(SqliteStore, ADamagedStoreIsCopiedForReadingWhereThereIsRoomAndTheCopyIsAlwaysRemoved) {
  const fs::path folder = file_.parent_path();
  const fs::path scratch = home_.path() / "scratch";
  fs::create_directory(scratch);
  const auto names_in = [](const fs::path& path) {
    Strings names;
    for (const auto& entry : fs::directory_iterator(path)) names.push_back(entry.path().filename());
    std::ranges::sort(names);
    return names;
  };
  const auto damage = [&] {
    fs::remove_all(folder);
    StoreWithJournal();
    Write(file_, Bytes(file_).replace(kWriteVersionAt, 1, "\3"));
  };
  PreferenceMap remaining = progress_;
  remaining["coins"] = 5000;
  TemporaryFolderSetting temporary;

  temporary.Set(home_.path() / "gone");
  damage();
  EXPECT_EQ(Open()->Load(), remaining);
  temporary.Set(scratch);
  damage();
  const Strings damaged = BytesOfStore();
  {
    const FullDisk full;  // No copy can be made anywhere.
    EXPECT_EQ(Open()->Load(), PreferenceMap{});
  }
  EXPECT_TRUE(BytesOfStore() == damaged);
  EXPECT_THAT(names_in(scratch), IsEmpty());
  EXPECT_EQ(Open()->Load(), remaining);
  EXPECT_THAT(names_in(folder), Each(StartsWith("preferences.db")));
  EXPECT_THAT(names_in(scratch), IsEmpty());
  EXPECT_THAT(warnings_, ElementsAre(HasSubstr("the 3 values"),
                                     AllOf(HasSubstr("there is no room to read it"),
                                           HasSubstr("this run starts fresh and saves nothing")),
                                     HasSubstr("the 3 values")));
}

// Another program may have made it so. Where the header that names the encoding is lost, the
// texts show it.
TEST_F(SqliteStore, AStoreInUtf16IsReadAndWrittenAsAnyOther) {
  for (const char* encoding : {"UTF-16le", "UTF-16be"}) {
    SCOPED_TRACE(encoding);
    fs::remove_all(file_.parent_path());
    fs::create_directories(file_.parent_path());
    Visitor(file_).Run(std::string("PRAGMA encoding = '") + encoding +
                       "'; CREATE TABLE preferences(key TEXT PRIMARY KEY, value);"
                       "INSERT INTO preferences VALUES('coins', 500), ('game_intro', 'True'),"
                       "('player_score', 77)");
    EXPECT_EQ(Open()->Load(), progress_);
    Store({{"language", "Русский"}});
    PreferenceMap changed = progress_;
    changed["language"] = "Русский";
    EXPECT_EQ(Open()->Load(), changed);
    EXPECT_THAT(Visitor(file_).Run("PRAGMA encoding"), ElementsAre(encoding));
    EXPECT_THAT(std::exchange(warnings_, {}), IsEmpty());

    Write(file_, Bytes(file_).replace(0, 100, 100, '\0'));
    EXPECT_EQ(Open()->Load(), changed);
    EXPECT_THAT(std::exchange(warnings_, {}), ElementsAre(HasSubstr("the 4 values")));
  }
}

// SQLite would roll the database back with the journal, as it does a copy of the two.
TEST_F(SqliteStore, ADamagedStoreIsMovedAsideWithItsSideFilesAndOverwritesNoEarlierOnes) {
  struct Case {
    std::function<void()> leave;
    std::function<void()> damage;
    bool values_remain;
  };
  const auto log = [&] { StoreWithLog(); };
  const auto journal = [&] { StoreWithJournal(); };
  const auto cut_to_one_byte = [&] { fs::resize_file(file_, 1); };
  const auto name_a_new_version = [&] {
    Write(file_, Bytes(file_).replace(kWriteVersionAt, 1, "\3"));
  };
  const std::vector<Case> cases = {
      {log, [&] { fs::remove(file_); }, false},
      {log, [&] { fs::resize_file(file_, 0); }, false},
      {log, cut_to_one_byte, false},
      {log, name_a_new_version, true},
      {log, [&] { Write(file_, Bytes(file_).replace(Bytes(file_).rfind("coins"), 1, "z")); }, true},
      {journal, name_a_new_version, true},
      // Taken for a new database, whose journal is dropped unread.
      {journal, cut_to_one_byte, false}};
  Store({});
  Write(Beside(".unreadable-1-wal"), "earlier");
  fs::create_symlink("nowhere", Beside(".unreadable-2"));
  for (int number = 3; const auto& [leave, damage, values_remain] : cases) {
    const std::string aside = ".unreadable-" + std::to_string(number++);
    SCOPED_TRACE(aside);
    leave();
    damage();
    const Strings damaged = BytesOfStore();
    const bool has_index_of_log = fs::exists(Beside("-shm"));
    ASSERT_NE(damaged[1] + damaged[2], "");

    PreferenceMap remaining = values_remain ? progress_ : PreferenceMap{};
    if (values_remain) remaining["coins"] = 5000;
    EXPECT_EQ(Open()->Load(), remaining);
    EXPECT_TRUE(BytesOfStore(aside) == damaged);
    EXPECT_EQ(fs::exists(Beside(aside + "-shm")), has_index_of_log);
    EXPECT_FALSE(fs::exists(Beside("-journal")));
    EXPECT_EQ(Open()->Load(), remaining);
    EXPECT_THAT(std::exchange(warnings_, {}),
                ElementsAre(HasSubstr(values_remain ? "the 3 values" : "starts fresh")));
  }
  EXPECT_EQ(Bytes(Beside(".unreadable-1-wal")), "earlier");
  EXPECT_EQ(fs::read_symlink(Beside(".unreadable-2")), "nowhere");
}

// SQLite keeps the side files beside the file that the link leads to.
TEST_F(SqliteStore, ADamagedStoreReachedThroughALinkIsSetAsideWithTheFilesBesideItsFile) {
  StoreWithLog();
  Write(file_, Bytes(file_).replace(kWriteVersionAt, 1, "\3"));
  const fs::path elsewhere = home_.path() / "elsewhere.db";
  for (const char* suffix : {"", "-wal", "-shm", "-journal"}) {
    if (fs::exists(Beside(suffix))) fs::rename(Beside(suffix), elsewhere.string() + suffix);
  }
  fs::create_symlink(elsewhere, file_);
  const std::string log = Bytes(elsewhere.string() + "-wal");

  PreferenceMap remaining = progress_;
  remaining["coins"] = 5000;
  EXPECT_EQ(Open()->Load(), remaining);
  EXPECT_EQ(Bytes(elsewhere.string() + ".unreadable-1-wal"), log);
  EXPECT_EQ(fs::read_symlink(file_), elsewhere);
  EXPECT_EQ(SqliteStorage(elsewhere, {}).Load(), remaining);
  EXPECT_THAT(warnings_, ElementsAre(HasSubstr("the 3 values")));
}

// SQLite follows the link to the missing file, and would discard the log beside it.
TEST_F(SqliteStore, ALogBesideTheMissingFileOfALinkIsKept) {
  StoreWithLog();
  const fs::path elsewhere = home_.path() / "elsewhere.db";
  const std::string log = Bytes(Beside("-wal"));
  fs::rename(Beside("-wal"), elsewhere.string() + "-wal");
  fs::remove(file_);
  fs::remove(Beside("-shm"));
  fs::create_symlink(elsewhere, file_);

  EXPECT_EQ(Open()->Load(), PreferenceMap{});
  EXPECT_EQ(Bytes(elsewhere.string() + ".unreadable-1-wal"), log);
  EXPECT_EQ(fs::read_symlink(file_), elsewhere);
  EXPECT_THAT(warnings_, ElementsAre(AllOf(HasSubstr(elsewhere.string() + ".unreadable-1"),
                                           HasSubstr("starts fresh"))));
}

// SQLite follows the links on the way to a store, in its folders and at its end alike, through at
// most 201; the game finds its files where SQLite does, or leaves it alone where SQLite cannot.
TEST_F(SqliteStore, ADamagedStoreBehindManyLinksIsSetAsideBesideItsFileOrLeftAlone) {
  const fs::path real = home_.path() / "real";
  const fs::path store = real / "store.db";
  constexpr int kFolderLinks = 60;
  for (const int links : {121, 201, 202}) {
    SCOPED_TRACE(links);
    fs::remove_all(real);
    fs::create_directories(real);
    SqliteStorage(store, {}).Save({.written = progress_});
    Write(store, Bytes(store).replace(Bytes(store).rfind("coins"), 1, "z"));
    const std::string damaged = Bytes(store);
    fs::remove_all(file_.parent_path());
    fs::create_directories(file_.parent_path());
    for (int link = 1; link <= kFolderLinks; ++link) {
      const fs::path name = home_.path() / ("folder-" + std::to_string(link));
      fs::remove(name);
      fs::create_directory_symlink(
          link == 1 ? real : fs::path("folder-" + std::to_string(link - 1)), name);
    }
    for (int link = 1; link < links - kFolderLinks; ++link) {
      fs::create_symlink(link == 1 ? "store.db" : "link-" + std::to_string(link - 1),
                         real / ("link-" + std::to_string(link)));
    }
    fs::create_symlink(home_.path() / ("folder-" + std::to_string(kFolderLinks)) /
                           ("link-" + std::to_string(links - kFolderLinks - 1)),
                       file_);

    const std::optional<PreferenceMap> loaded = Open()->Load();
    EXPECT_TRUE(fs::is_symlink(file_));
    if (links <= 201) {
      EXPECT_EQ(loaded, progress_);
      EXPECT_TRUE(Bytes(real / "store.db.unreadable-1") == damaged);
      EXPECT_EQ(SqliteStorage(store, {}).Load(), progress_);
      EXPECT_THAT(std::exchange(warnings_, {}), ElementsAre(HasSubstr("kept as")));
    } else {
      EXPECT_EQ(loaded, std::nullopt);
      EXPECT_TRUE(Bytes(store) == damaged);
      EXPECT_FALSE(fs::exists(real / "store.db.unreadable-1"));
      EXPECT_THAT(std::exchange(warnings_, {}), ElementsAre(HasSubstr("saves nothing")));
    }
  }
}

// Only a name at which nothing stands is free; one that cannot even be looked at ends the search.
TEST_F(SqliteStore, ADamagedStoreIsSetAsideOnlyUnderANameThatIsFreeWhenItIsTaken) {
  const auto damage = [&](const fs::path& file) {
    SqliteStorage(file, {}).Save({.written = progress_});
    Write(file, Bytes(file).replace(Bytes(file).rfind("coins"), 1, "z"));
  };
  // Another program puts a file at the first name the moment before the game would.
  damage(file_);
  const auto meanwhile = [&](std::string_view step) {
    if (step.starts_with("link") && step.ends_with(".unreadable-1")) {
      Write(Beside(".unreadable-1"), "another program's");
    }
    return std::error_code();
  };
  EXPECT_EQ(SqliteStorage(
                file_, [&](const std::string& line) { warnings_.push_back(line); }, meanwhile)
                .Load(),
            progress_);
  EXPECT_EQ(Bytes(Beside(".unreadable-1")), "another program's");
  EXPECT_FALSE(fs::exists(Beside(".unreadable-1-wal")));
  EXPECT_THAT(std::exchange(warnings_, {}),
              ElementsAre(HasSubstr("kept as " + Beside(".unreadable-2").string())));
  EXPECT_EQ(Open()->Load(), progress_);

  // A stale network cache may say that something stands at a name that reads as free.
  fs::remove_all(file_.parent_path());
  damage(file_);
  const std::string damaged_here = Bytes(file_);
  const auto never_free = [&] {
    alarm(30);
    const SqliteStorage storage(
        file_, [](const std::string& line) { std::cerr << line << '\n'; },
        [](std::string_view step) {
          return step.starts_with("link") ? std::make_error_code(std::errc::file_exists)
                                          : std::error_code();
        });
    _exit(const_cast<SqliteStorage&>(storage).Load() == progress_ && !storage.SavesThisRun()
              ? EXIT_SUCCESS
              : EXIT_FAILURE);
  };
  EXPECT_EXIT(never_free(), testing::ExitedWithCode(EXIT_SUCCESS),
              "nor set aside \\(no name beside it can be had\\)");
  EXPECT_TRUE(Bytes(file_) == damaged_here);
  EXPECT_FALSE(fs::exists(Beside(".unreadable-1")));

  // Through a link to a file whose name leaves no room for a suffix.
  fs::remove_all(file_.parent_path());
  const fs::path elsewhere = home_.path() / std::string(240, 'n');
  damage(elsewhere);
  const std::string damaged = Bytes(elsewhere);
  fs::create_directories(file_.parent_path());
  fs::create_symlink(elsewhere, file_);
  const auto launch = [&] {
    alarm(30);
    const auto storage = Open();
    const bool all_given = storage->Load() == progress_ && !storage->SavesThisRun();
    for (const std::string& line : warnings_) std::cerr << line << '\n';
    _exit(all_given ? EXIT_SUCCESS : EXIT_FAILURE);
  };
  for (int time = 0; time < 2; ++time) {
    EXPECT_EXIT(launch(), testing::ExitedWithCode(EXIT_SUCCESS),
                "nor set aside \\(no name beside it can be had\\); it is left as it is for the "
                "next launch, and this run goes on from the 3 values that could still be read "
                "from it and saves nothing to it");
  }
  EXPECT_TRUE(Bytes(elsewhere) == damaged);
}

// What a game killed in the middle of a recovery leaves is its own, and only that goes: the files
// that it puts in its copies' folders, not folders that another program names alike, and not what
// it cannot remove where it would build a fresh store.
TEST_F(SqliteStore, ARecoveryRemovesTheLeftoversOfOneCutShortAndNothingElse) {
  const fs::path folder = file_.parent_path();
  const fs::path scratch = home_.path() / "scratch";
  fs::create_directories(scratch);
  TemporaryFolderSetting temporary;
  temporary.Set(scratch);
  // A journal is played back in a copy: in the usual temporary folder, where the data folder has
  // no room for it, under a name that is the same for this store at every launch.
  const auto damage = [&] {
    fs::remove_all(folder);
    StoreWithJournal();
    Write(file_, Bytes(file_).replace(kWriteVersionAt, 1, "\3"));
  };
  damage();
  std::string elsewhere;
  SqliteStorage(
      file_, [](const std::string& /*line*/) {},
      [&](std::string_view step) {
        if (step.starts_with("make a folder " + folder.string())) {
          return std::make_error_code(std::errc::no_space_on_device);
        }
        if (step.starts_with("make a folder ")) elsewhere = fs::path(step).filename();
        return std::error_code();
      })
      .Load();
  ASSERT_TRUE(elsewhere.ends_with("-XXXXXX")) << elsewhere;
  elsewhere.resize(elsewhere.size() - 6);

  damage();
  const fs::path others = home_.path() / "others";
  fs::create_directories(others);
  Write(others / "kept", "theirs");
  const std::map<fs::path, std::string> theirs = {
      {folder / ".preferences.db.freshly", "theirs"},
      {folder / "notes", "theirs"},
      {folder / ".preferences.db.copy-backup" / "photo", "theirs"},
      {folder / ".preferences.db.fresh" / "photo", "theirs"},
      {folder / ".preferences.db.fresh-1" / "photo", "theirs"},
      {scratch / (elsewhere + "photos") / "photo", "theirs"},
      {others / "kept", "theirs"}};
  for (const auto& [path, bytes] : theirs) {
    fs::create_directories(path.parent_path());
    Write(path, bytes);
  }
  const Strings ours = {".preferences.db.fresh-journal", ".preferences.db.fresh-2",
                        ".preferences.db.fresh-3-journal", ".preferences.db.copy-a1b2c3/store",
                        ".preferences.db.copy-a1b2c3/store-journal"};
  for (const std::string& name : ours) {
    fs::create_directories((folder / name).parent_path());
    Write(folder / name, "half made");
  }
  fs::create_directories(scratch / (elsewhere + "d4e5f6"));
  Write(scratch / (elsewhere + "d4e5f6") / "store", "a copy");
  fs::create_directory_symlink(others, folder / ".preferences.db.copy-d4e5f6");

  PreferenceMap remaining = progress_;
  remaining["coins"] = 5000;
  EXPECT_EQ(Open()->Load(), remaining);
  for (const auto& [path, bytes] : theirs) EXPECT_EQ(Bytes(path), bytes) << path;
  for (const std::string& name : ours) EXPECT_FALSE(fs::exists(folder / name)) << name;
  EXPECT_FALSE(fs::exists(folder / ".preferences.db.copy-a1b2c3"));
  EXPECT_FALSE(fs::exists(scratch / (elsewhere + "d4e5f6")));
  EXPECT_TRUE(fs::is_symlink(folder / ".preferences.db.copy-d4e5f6"));
  // The first number whose fresh store's name is free.
  EXPECT_TRUE(fs::exists(Beside(".unreadable-2")));
  EXPECT_EQ(Open()->Load(), remaining);
  EXPECT_THAT(warnings_, ElementsAre(HasSubstr("kept as " + Beside(".unreadable-2").string())));
}

TEST_F(SqliteStore, AStoreThatWasNotLoadedIsNeverWritten) {
  const fs::path folder = file_.parent_path();
  const std::vector<std::function<std::shared_ptr<void>()>> troubles = {
      [&] { return Without(fs::perms::owner_all, {folder}); },
      [&] { return Without(fs::perms::owner_read, {file_}); },
      [&] { return Without(fs::perms::owner_read, {Beside("-wal")}); }};
  for (const auto& trouble : troubles) {
    StoreWithLog();
    const Strings whole = BytesOfStore();
    PlayThrough(trouble());
    EXPECT_TRUE(BytesOfStore() == whole);
    EXPECT_EQ(Open()->Load().value()["coins"], PreferenceValue(5000));
    EXPECT_THAT(std::exchange(warnings_, {}), ElementsAre(HasSubstr("saves nothing")));
  }
}

TEST_F(SqliteStore, ADamagedStoreThatIsLockedOrCannotBeMovedIsNeverWritten) {
  for (const bool locked : {true, false}) {
    fs::remove_all(file_.parent_path());
    Store(progress_);
    Write(file_, Bytes(file_).replace(Bytes(file_).rfind("coins"), 1, "z"));
    const std::string damaged = Bytes(file_);
    auto visitor = std::make_shared<Visitor>(file_);
    if (locked) visitor->Run("PRAGMA locking_mode=EXCLUSIVE; BEGIN EXCLUSIVE");

    PlayThrough(locked ? std::move(visitor)
                       : Without(fs::perms::owner_write, {file_.parent_path()}));
    EXPECT_TRUE(Bytes(file_) == damaged) << locked;
    EXPECT_THAT(std::exchange(warnings_, {}), ElementsAre(HasSubstr("saves nothing")));
  }
}

// Another program that keeps a rollback journal has written some of its unfinished changes into
// the database; only the journal still holds the pages that they replaced.
TEST_F(SqliteStore, WhatAnotherProgramHasNotCommittedIsNeverTakenForTheStore) {
  Store(progress_);
  Visitor(file_).Run("PRAGMA journal_mode=DELETE");
  auto visitor = std::make_shared<Visitor>(file_);
  visitor->Run(
      "PRAGMA cache_size=1; BEGIN EXCLUSIVE; UPDATE preferences SET value = 1 WHERE key = 'coins';"
      "CREATE TABLE filler(bytes); INSERT INTO filler VALUES(zeroblob(1000000))");
  ASSERT_TRUE(fs::exists(Beside("-journal")));

  PlayThrough(std::move(visitor));
  EXPECT_EQ(Open()->Load(), progress_);
  EXPECT_THAT(warnings_, ElementsAre(AllOf(HasSubstr("locked"), HasSubstr("saves nothing"))));
}

// A pipe would keep the game waiting at launch for a writer that never comes.
TEST_F(SqliteStore, AnythingButAFileInAStoresPlaceIsLeftAlone) {
  const auto launch = [this] {
    alarm(30);
    PlayThrough(nullptr);
    for (const std::string& line : warnings_) std::cerr << line << '\n';
    _exit(EXIT_SUCCESS);
  };
  const std::string left_alone =
      "^[^\n]* is not a regular file\\); it is left as it is, and this run saves nothing to it\n$";
  for (const char* suffix : {"", "-wal", "-shm", "-journal"}) {
    for (const bool pipe : {true, false}) {
      SCOPED_TRACE(std::string(suffix) + (pipe ? " pipe" : " folder"));
      fs::remove_all(file_.parent_path());
      fs::create_directories(file_.parent_path());
      if (*suffix != '\0') Store(progress_);
      const std::string stored = *suffix != '\0' ? Bytes(file_) : "";
      if (pipe) {
        ASSERT_EQ(mkfifo(Beside(suffix).c_str(), S_IRWXU), 0);
      } else {
        fs::create_directory(Beside(suffix));
      }

      EXPECT_EXIT(launch(), testing::ExitedWithCode(EXIT_SUCCESS), left_alone);
      EXPECT_EQ(fs::status(Beside(suffix)).type(),
                pipe ? fs::file_type::fifo : fs::file_type::directory);
      if (*suffix != '\0') {
        EXPECT_TRUE(Bytes(file_) == stored);
      }
      EXPECT_FALSE(fs::exists(Beside(".unreadable-1")));
    }
  }

  // A link to a store is a store.
  fs::remove_all(file_.parent_path());
  const fs::path elsewhere = home_.path() / "elsewhere.db";
  SqliteStorage(elsewhere, {}).Save({.written = progress_});
  fs::create_directories(file_.parent_path());
  fs::create_symlink(elsewhere, file_);
  PlayThrough(nullptr);
  EXPECT_EQ(SqliteStorage(elsewhere, {}).Load().value()["coins"], PreferenceValue(85));
  EXPECT_THAT(warnings_, IsEmpty());
  // Its side files are beside the file that it leads to.
  ASSERT_EQ(mkfifo((elsewhere.string() + "-journal").c_str(), S_IRWXU), 0);
  EXPECT_EXIT(launch(), testing::ExitedWithCode(EXIT_SUCCESS), left_alone);
}

TEST_F(SqliteStore, AFolderThatIsOutOfReachAtLaunchGivesNoStorageButAReadOnlyOneDoes) {
  Store(progress_);
  const fs::path folder = file_.parent_path();
  const auto claim_without = [&](fs::perms taken) {
    const std::shared_ptr<void> trouble = Without(taken, {folder});
    return DataFolder(folder, [this](const std::string& line) { warnings_.push_back(line); });
  };
  EXPECT_EQ(claim_without(fs::perms::owner_write).Storage("preferences.db")->Load(), progress_);
  EXPECT_EQ(claim_without(fs::perms::owner_all).Storage("preferences.db"), nullptr);
  EXPECT_THAT(warnings_, ElementsAre(HasSubstr("saves nothing")));
}

TEST(DataDirectory, IsInTheAccountsHomeWhenTheEnvironmentNamesNone) {
  const fs::path expected = fs::path(getpwuid(getuid())->pw_dir) / ".local/share/game";
  const auto ask_without_environment = [&] {
    clearenv();
    _exit(DataDirectory("game") == expected ? EXIT_SUCCESS : EXIT_FAILURE);
  };
  EXPECT_EXIT(ask_without_environment(), testing::ExitedWithCode(EXIT_SUCCESS), "");
}

TEST_F(SqliteStore, AFirstLaunchOnAFullDiskMovesNothingAndSavesLater) {
  const auto storage = Open();
  {
    const FullDisk full;
    storage->Load();
    storage->Save({.written = progress_});
  }
  EXPECT_TRUE(storage->Save({.written = progress_}));
  EXPECT_EQ(Open()->Load(), progress_);
  EXPECT_THAT(warnings_, ElementsAre(HasSubstr("cannot be written")));
}

// What it returns keeps the store from being written until it is let go.
using Trouble = std::function<std::shared_ptr<void>(const fs::path& file)>;

// The visitor's own last commit is still in the log, where the game must find it.
Trouble Locked(const std::string& mode, const std::string& begin) {
  return [=](const fs::path& file) {
    auto visitor = std::make_shared<Visitor>(file);
    visitor->Run("PRAGMA locking_mode=" + mode +
                 "; UPDATE preferences SET value = 0 WHERE key = 'coins'; PRAGMA wal_checkpoint;"
                 "UPDATE preferences SET value = 500 WHERE key = 'coins';" +
                 begin + "; DELETE FROM preferences");
    return visitor;
  };
}

Trouble ReadOnly(bool the_file, bool its_directory) {
  return [=](const fs::path& file) {
    std::vector<fs::path> paths;
    if (the_file) paths.push_back(file);
    if (its_directory) paths.push_back(file.parent_path());
    return Without(fs::perms::owner_write, paths);
  };
}

TEST_F(SqliteStore, AScoreThatMetALockedLeaderboardIsStillSavedAfterAReload) {
  struct Silence final : Speaker {
    void Play(const Sound& /*sound*/) override {}
    void SetMuted(bool /*muted*/) override {}
  } silence;
  const Log no_log = [](const std::string& /*line*/) {};
  Random random(1);
  Preferences preferences(no_log);
  Preferences scores(no_log, Open());
  Runtime runtime({preferences, random, silence, no_log},
                  [&](Scene& scene) { BuildGameScene(scene, content_, {.local_scores = scores}); });

  std::shared_ptr<void> lock = Locked("NORMAL", "BEGIN IMMEDIATE")(file_);
  runtime.scene().root().Child(0).Get<GameManager>()->leaderboard->ReportScore(42);
  runtime.Reload();
  runtime.Frame({});
  lock.reset();
  while (const std::optional<Duration> sleep = runtime.IdleTime()) runtime.Frame(*sleep + 16ms);
  EXPECT_EQ(Open()->Load(), (PreferenceMap{{content_.settings.leaderboard_id, "42"}}));
}

std::shared_ptr<void> DiskFills(const fs::path& /*file*/) { return std::make_shared<FullDisk>(); }

struct Unwritable {
  const char* name;
  Trouble trouble;
  bool from_the_start = true;
};

void PrintTo(const Unwritable& unwritable, std::ostream* out) { *out << unwritable.name; }

class UnwritableStore : public SqliteStore, public ::testing::WithParamInterface<Unwritable> {};

TEST_P(UnwritableStore, IsLeftInPlaceAndCatchesUpWhileThePlayerDoesNothing) {
  Store(progress_);
  std::shared_ptr<void> trouble;
  if (GetParam().from_the_start) trouble = GetParam().trouble(file_);
  GameDriver game({.content = &content_, .storage = [this] { return Open(); }});
  if (!trouble) trouble = GetParam().trouble(file_);

  game.Tap("main menu/shop");
  game.Tap("shop panel/free coins");
  game.Tap("shop panel/close");
  game.Tap("main menu/settings");
  game.Tap("settings panel/sound");
  game.Advance(10s);
  const std::optional<Duration> sleep = game.runtime().IdleTime();
  trouble.reset();
  EXPECT_EQ(game.hub().coins, 525);

  ASSERT_EQ(sleep, Preferences::kRetryPeriod);
  game.Frame(*sleep);
  EXPECT_EQ(game.runtime().IdleTime(), std::nullopt);
  EXPECT_THAT(
      Open()->Load().value(),
      IsSupersetOf(PreferenceMap{
          {"coins", 525}, {"player_score", 77}, {"Audio_mute", "True"}, {"language", "English"}}));
  EXPECT_THAT(warnings_, ElementsAre(AllOf(HasSubstr(file_), HasSubstr("cannot be written"))));
  EXPECT_FALSE(fs::exists(Beside(".unreadable-1")));
}

INSTANTIATE_TEST_SUITE_P(
    Troubles, UnwritableStore,
    ::testing::Values(Unwritable{"WriteLock", Locked("NORMAL", "BEGIN IMMEDIATE")},
                      Unwritable{"WriteLockLater", Locked("NORMAL", "BEGIN IMMEDIATE"), false},
                      Unwritable{"ExclusiveLock", Locked("EXCLUSIVE", "BEGIN EXCLUSIVE")},
                      Unwritable{"ExclusiveLockLater", Locked("NORMAL", "BEGIN EXCLUSIVE"), false},
                      Unwritable{"ReadOnlyFile", ReadOnly(true, false)},
                      Unwritable{"ReadOnlyDirectory", ReadOnly(false, true)},
                      Unwritable{"ReadOnlyFileAndDirectory", ReadOnly(true, true)},
                      Unwritable{"FullDisk", DiskFills},
                      Unwritable{"FullDiskLater", DiskFills, false}),
    ::testing::PrintToStringParamName());

}  // namespace
}  // namespace tilegrove
