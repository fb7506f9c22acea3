// Pages that SQLite walks without an error but that hold the wrong rows: random bytes, an older
// version of the page, as a lost write leaves it, or a page torn between the two. What SQLite gives
// by rowid comes back all the same, or a newer value of the same key.
#include <gtest/gtest.h>

#include <optional>
#include <random>

#include "driver/temporary_directory.h"
#include "platform/store/sqlite_storage.h"
#include "platform/store/store_fixture.h"

namespace tilegrove {
namespace {

namespace fs = std::filesystem;

std::string PageOf(const std::string& bytes, int page) {
  return bytes.substr(static_cast<std::size_t>(page - 1) * kPageSize, kPageSize);
}

void Put(std::string& bytes, int page, std::size_t from, const std::string& part) {
  bytes.replace(static_cast<std::size_t>(page - 1) * kPageSize + from, part.size(), part);
}

std::string Noise(std::mt19937& random, std::size_t size) {
  std::string noise(size, '\0');
  for (char& byte : noise) byte = static_cast<char>(random());
  return noise;
}

// A long played store as it stands now, and as it stood after an earlier save.
struct PlayedStore {
  std::string later;
  std::string older;
  int root = 0;
  int index_root = 0;
  std::vector<int> leaves;
};

// Random bytes over whole pages, over a stretch of one, or over its second half.
std::string WithRandomBytes(std::string bytes, std::mt19937& random, unsigned how) {
  const auto pages = static_cast<int>(bytes.size() / kPageSize);
  for (int n = 0; n < 1 + static_cast<int>(random() % 2); ++n) {
    const int page = 2 + static_cast<int>(random() % static_cast<unsigned>(pages - 1));
    if (how == 0) Put(bytes, page, 0, Noise(random, kPageSize));
    if (how == 1) {
      const std::size_t from = random() % kPageSize;
      Put(bytes, page, from, Noise(random, 1 + random() % (kPageSize - from)));
    }
    if (how == 2) Put(bytes, page, kPageSize / 2, Noise(random, kPageSize / 2));
  }
  return bytes;
}

// Pages of the table as they stood after the earlier save: the root with one of its leaves, which
// gives rowids out of order, or a few pages of the table drawn at random.
std::string WithStalePages(const PlayedStore& store, std::mt19937& random, bool root_and_a_leaf) {
  std::string bytes = store.later;
  std::vector<int> stale;
  if (root_and_a_leaf) {
    stale = {store.root, store.leaves[random() % store.leaves.size()]};
  } else {
    std::vector<int> table = store.leaves;
    table.push_back(store.root);
    for (int n = 0; n < 1 + static_cast<int>(random() % 3); ++n) {
      stale.push_back(table[random() % table.size()]);
    }
  }
  const auto older_pages = static_cast<int>(store.older.size() / kPageSize);
  for (const int page : stale) {
    if (page <= older_pages) Put(bytes, page, 0, PageOf(store.older, page));
  }
  return bytes;
}

// A leaf whose first sectors are new and the rest as after the earlier save, if a leaf changed.
std::optional<std::string> WithATornLeaf(const PlayedStore& store, std::mt19937& random) {
  const auto older_pages = static_cast<int>(store.older.size() / kPageSize);
  std::vector<int> changed;
  for (const int page : store.leaves) {
    if (page <= older_pages && PageOf(store.older, page) != PageOf(store.later, page)) {
      changed.push_back(page);
    }
  }
  if (changed.empty()) return std::nullopt;
  std::string bytes = store.later;
  const int page = changed[random() % changed.size()];
  const std::size_t tear = 512 * (1 + random() % 7);
  Put(bytes, page, tear, PageOf(store.older, page).substr(tear));
  return bytes;
}

class DamagedPages : public ::testing::Test {
 protected:
  PlayedStore Play(unsigned seed, std::mt19937& random) {
    const int earlier = 50 + static_cast<int>(random() % 300);
    fs::remove_all(file_.parent_path());
    std::map<int, std::string> stood = PlayLongGame(
        file_, {.keys = seed % 2 == 0 ? 300 : 1500, .saves = 400, .seed = seed, .seen = {earlier}});
    PlayedStore store{.later = Bytes(file_), .older = std::move(stood.at(earlier))};
    highest_ = std::stoll(Visitor(file_).Run("SELECT max(rowid) FROM preferences").at(0));
    store.root = std::stoi(
        Visitor(file_).Run("SELECT rootpage FROM sqlite_master WHERE name = 'preferences'").at(0));
    store.index_root = std::stoi(
        Visitor(file_).Run("SELECT rootpage FROM sqlite_master WHERE type = 'index'").at(0));
    store.leaves = LeavesOf(file_);
    whole_ = ReadBySqlite(file_, std::nullopt);
    return store;
  }

  void Expect(const std::string& bytes, const std::string& what) {
    fs::remove_all(file_.parent_path());
    fs::create_directories(file_.parent_path());
    Write(file_, bytes);
    const PreferenceMap readable = ReadableByRowid(file_, 2 * highest_ + 20000);
    const std::optional<PreferenceMap> loaded =
        SqliteStorage(file_, [](const std::string& /*line*/) {}).Load();
    ASSERT_TRUE(loaded) << what;
    // Or its newest value, from a page that SQLite no longer reaches by rowid.
    for (const auto& [key, value] : readable) {
      EXPECT_TRUE(loaded->contains(key) &&
                  (loaded->at(key) == value || loaded->at(key) == whole_[key]))
          << what << ": " << key;
    }
  }

  const TemporaryDirectory home_;
  const fs::path file_ = home_.path() / "data" / "preferences.db";
  std::int64_t highest_ = 0;
  PreferenceMap whole_;  // As the store held them before any damage.
};

// Long played stores, each damaged three ways.
TEST_F(DamagedPages, GiveBackEveryRowThatSqliteGivesByItsRowid) {
  for (const unsigned seed : {4U, 7U, 12U, 56U}) {
    SCOPED_TRACE(seed);
    std::mt19937 random(std::mt19937::result_type{seed} * 7919U);
    const PlayedStore store = Play(seed, random);
    Expect(WithRandomBytes(store.later, random, seed % 3), "random bytes");
    Expect(WithStalePages(store, random, seed % 2 == 0), "stale");
    if (const std::optional<std::string> torn = WithATornLeaf(store, random)) {
      Expect(*torn, "torn");
    }
  }
}

// The root of the index lost, two leaves of the table lost and two overwritten in part: enough to
// make the walks give up early on rows that asking for each rowid still finds.
TEST_F(DamagedPages, LeavesOverwrittenInPartBesideALostIndexCostNoReadableRow) {
  for (const unsigned seed : {3U, 5U}) {
    SCOPED_TRACE(seed);
    std::mt19937 random(std::mt19937::result_type{seed} * 104729U);
    const PlayedStore store = Play(seed, random);
    std::string bytes = store.later;
    Put(bytes, store.index_root, 0, std::string(kPageSize, '\0'));
    for (int n = 0; n < 4; ++n) {
      const int page = store.leaves[random() % store.leaves.size()];
      const std::size_t from = n < 2 ? 0 : random() % kPageSize;
      Put(bytes, page, from,
          n < 2 ? std::string(kPageSize, '\0') : Noise(random, kPageSize - from));
    }
    Expect(bytes, "random bytes");
  }
}

}  // namespace
}  // namespace tilegrove
