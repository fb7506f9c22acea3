// Pages that SQLite walks without an error but that hold the wrong rows: random bytes, an older
// version of the page, as a lost write leaves it, or a page torn between the two. What SQLite gives
// by rowid comes back all the same.
#include <gtest/gtest.h>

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

class DamagedPages : public ::testing::Test {
 protected:
  void Expect(const std::string& bytes, const std::string& what) {
    fs::remove_all(file_.parent_path());
    fs::create_directories(file_.parent_path());
    Write(file_, bytes);
    const PreferenceMap readable = ReadableByRowid(file_, 2 * highest_ + 20000);
    const std::optional<PreferenceMap> loaded =
        SqliteStorage(file_, [](const std::string& /*line*/) {}).Load();
    ASSERT_TRUE(loaded) << what;
    for (const auto& [key, value] : readable) {
      EXPECT_TRUE(loaded->contains(key) && loaded->at(key) == value) << what << ": " << key;
    }
  }

  const TemporaryDirectory home_;
  const fs::path file_ = home_.path() / "data" / "preferences.db";
  std::int64_t highest_ = 0;
};

// Long played stores, each damaged three ways; among them the root of the table with one of its
// leaves as they stood some saves before, which gives rowids out of order.
TEST_F(DamagedPages, GiveBackEveryRowThatSqliteGivesByItsRowid) {
  for (const unsigned seed : {4U, 7U, 12U, 56U}) {
    SCOPED_TRACE(seed);
    std::mt19937 random(seed * 7919U);
    const int earlier = 50 + static_cast<int>(random() % 300);
    fs::remove_all(file_.parent_path());
    const std::map<int, std::string> stood =
        PlayLongGame(file_, seed % 2 == 0 ? 300 : 1500, 400, seed, {earlier});
    const std::string later = Bytes(file_);
    const std::string& older = stood.at(earlier);
    highest_ = std::stoll(Visitor(file_).Run("SELECT max(rowid) FROM preferences").at(0));
    const int root = std::stoi(
        Visitor(file_).Run("SELECT rootpage FROM sqlite_master WHERE name = 'preferences'").at(0));
    std::vector<int> leaves;
    for (const std::string& page :
         Visitor(file_).Run("SELECT pageno FROM dbstat WHERE name = 'preferences' AND "
                            "pagetype = 'leaf' ORDER BY path")) {
      leaves.push_back(std::stoi(page));
    }
    const auto pages = static_cast<int>(later.size() / kPageSize);
    const auto older_pages = static_cast<int>(older.size() / kPageSize);

    // Random bytes over whole pages, over a stretch of one, or over its second half.
    std::string bytes = later;
    const unsigned how = seed % 3;
    for (int n = 0; n < 1 + static_cast<int>(random() % 2); ++n) {
      const int page = 2 + static_cast<int>(random() % static_cast<unsigned>(pages - 1));
      if (how == 0) Put(bytes, page, 0, Noise(random, kPageSize));
      if (how == 1) {
        const std::size_t from = random() % kPageSize;
        Put(bytes, page, from, Noise(random, 1 + random() % (kPageSize - from)));
      }
      if (how == 2) Put(bytes, page, kPageSize / 2, Noise(random, kPageSize / 2));
    }
    Expect(bytes, "random bytes");

    // Pages of the table as they stood after the earlier save.
    bytes = later;
    std::vector<int> stale;
    if (seed % 2 == 0) {
      stale = {root, leaves[random() % leaves.size()]};
    } else {
      std::vector<int> table = leaves;
      table.push_back(root);
      for (int n = 0; n < 1 + static_cast<int>(random() % 3); ++n) {
        stale.push_back(table[random() % table.size()]);
      }
    }
    for (const int page : stale) {
      if (page <= older_pages) Put(bytes, page, 0, PageOf(older, page));
    }
    Expect(bytes, "stale");

    // A leaf whose first sectors are new and the rest as after the earlier save.
    std::vector<int> changed;
    for (const int page : leaves) {
      if (page <= older_pages && PageOf(older, page) != PageOf(later, page)) {
        changed.push_back(page);
      }
    }
    if (!changed.empty()) {
      bytes = later;
      const int page = changed[random() % changed.size()];
      const std::size_t tear = 512 * (1 + random() % 7);
      Put(bytes, page, tear, PageOf(older, page).substr(tear));
      Expect(bytes, "torn");
    }
  }
}

}  // namespace
}  // namespace tilegrove
