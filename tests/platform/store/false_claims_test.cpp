// Damage that makes one part of a store claim what its pages do not bear out: a long value's chain
// of parts that loops, under a cell that claims a terabyte; a bit of the schema off, in the table's
// name or in its root; an entry of the list of free pages that names a page in use; a chain of
// parts led into another's; interior pages whose every pointer leads to the same few pages; an old
// leaf of the table where the index stands; and an older copy of a leaf on the table's tree. Each
// costs at most the values on the pages that it touched, and no more memory or work than the pages
// that hold bytes, and brings nothing older or erased back.
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <cstring>
#include <fstream>
#include <functional>
#include <map>
#include <random>
#include <set>
#include <string_view>

#include "driver/temporary_directory.h"
#include "platform/store/row_rescue.h"
#include "platform/store/sqlite_storage.h"
#include "platform/store/store_fixture.h"
#include "platform/store/store_pages.h"

namespace tilegrove {
namespace {

namespace fs = std::filesystem;

constexpr std::size_t kMegabyte = std::size_t{1} << 20U;
// Of the first page's header: the number of pages in the file.
constexpr std::size_t kPageCountAt = 28;
// The first byte of a page of a tree says which kind it is.
constexpr char kTableInterior = 0x05;
constexpr char kTableLeaf = 0x0d;
// Each part of a long value begins with the number of the next.
constexpr std::size_t kNextPartAt = 0;
// Each page of the list of free pages names the next such page, how many it lists, and those.
constexpr std::size_t kFirstListedAt = 8;

// A number of `size` bytes, the most significant first, as the file format writes numbers.
std::uint64_t NumberAt(const std::string& bytes, std::size_t at, std::size_t size) {
  std::uint64_t number = 0;
  for (std::size_t i = 0; i < size; ++i) {
    number = number << 8U | static_cast<std::uint8_t>(bytes.at(at + i));
  }
  return number;
}

void PutNumber(std::string& bytes, std::size_t at, std::size_t size, std::uint64_t number) {
  for (std::size_t i = 0; i < size; ++i) {
    bytes.at(at + i) = static_cast<char>(number >> (8 * (size - 1 - i)) & 0xffU);
  }
}

std::string PageNumberBytes(int page) {
  std::string bytes(4, '\0');
  PutNumber(bytes, 0, 4, static_cast<std::uint64_t>(page));
  return bytes;
}

// Of up to eight bytes, seven bits to each.
std::string Varint(std::uint64_t number) {
  std::string bytes(1, static_cast<char>(number & 0x7fU));
  for (number >>= 7U; number != 0; number >>= 7U) {
    bytes.insert(bytes.begin(), static_cast<char>(0x80U | (number & 0x7fU)));
  }
  return bytes;
}

// The number at `at`, and how many bytes it takes.
std::pair<std::uint64_t, std::size_t> VarintAt(const std::string& bytes, std::size_t at) {
  std::uint64_t number = 0;
  for (std::size_t length = 1;; ++length) {
    const auto byte = static_cast<std::uint8_t>(bytes.at(at + length - 1));
    number = number << 7U | (byte & 0x7fU);
    if ((byte & 0x80U) == 0) return {number, length};
  }
}

std::size_t At(int page, std::size_t page_size = kPageSize) {
  return static_cast<std::size_t>(page - 1) * page_size;
}

std::string PageOf(const std::string& bytes, int page, std::size_t page_size = kPageSize) {
  return bytes.substr(At(page, page_size), page_size);
}

void PutPage(std::string& bytes, int page, const std::string& content) {
  bytes.replace(At(page, content.size()), content.size(), content);
}

// Where the cell of `rowid` begins on a leaf of the table.
std::optional<std::size_t> CellOf(const std::string& leaf, std::int64_t rowid) {
  const std::uint64_t cells = NumberAt(leaf, 3, 2);
  for (std::size_t cell = 0; cell < cells; ++cell) {
    const auto at = static_cast<std::size_t>(NumberAt(leaf, 8 + 2 * cell, 2));
    const std::size_t size_length = VarintAt(leaf, at).second;
    if (static_cast<std::int64_t>(VarintAt(leaf, at + size_length).first) == rowid) return at;
  }
  return std::nullopt;
}

// An interior page of the table with as many cells as fit, each leading to `child` of its place,
// and past the last to `right`.
std::string InteriorPage(std::size_t size, const std::function<int(std::size_t cell)>& child,
                         int right) {
  std::string page(size, '\0');
  page[0] = kTableInterior;
  std::size_t content_at = size;
  std::size_t cells = 0;
  for (;; ++cells) {
    const std::string cell = PageNumberBytes(child(cells)) + Varint(cells + 1);
    if (content_at < 12 + 2 * (cells + 1) + cell.size()) break;
    content_at -= cell.size();
    page.replace(content_at, cell.size(), cell);
    PutNumber(page, 12 + 2 * cells, 2, content_at);
  }
  PutNumber(page, 3, 2, cells);
  PutNumber(page, 5, 2, content_at % 65536);  // Where 0 stands for 65536.
  PutNumber(page, 8, 4, static_cast<std::uint64_t>(right));
  return page;
}

// The kilobytes of one of the figures that the system keeps of this process.
std::size_t Kilobytes(const std::string& field) {
  std::ifstream status("/proc/self/status");
  for (std::string line; std::getline(status, line);) {
    if (line.starts_with(field + ":")) return std::stoul(line.substr(field.size() + 1));
  }
  return 0;
}

int Failures() {
  return ::testing::UnitTest::GetInstance()->current_test_info()->result()->total_part_count();
}

// Runs `body` in a process of its own that is stopped after `seconds` and can have no more than
// `room` of address space above what it starts with, so that a fault can neither take the
// machine's memory nor hang the tests. Empty where it finished and found no fault; otherwise, how
// it ended.
std::string InABoundedProcess(unsigned seconds, std::size_t room,
                              const std::function<void()>& body) {
  const int failures_before = Failures();
  const pid_t child = fork();
  if (child == 0) {
    alarm(seconds);
    // The sanitizers' shadow memory is mapped already, so that the limit binds only what follows.
    const rlimit limit{Kilobytes("VmSize") * 1024 + room, RLIM_INFINITY};
    setrlimit(RLIMIT_AS, &limit);
    body();
    _exit(Failures() > failures_before ? EXIT_FAILURE : EXIT_SUCCESS);
  }
  int status = 0;
  waitpid(child, &status, 0);
  if (WIFEXITED(status) && WEXITSTATUS(status) == EXIT_SUCCESS) return {};
  if (WIFSIGNALED(status) && WTERMSIG(status) == SIGALRM) {
    return "did not finish within " + std::to_string(seconds) + " s";
  }
  if (WIFSIGNALED(status)) return std::string("ended by ") + strsignal(WTERMSIG(status));
  return "ended with status " + std::to_string(WEXITSTATUS(status)) +
         " (1: a failure above, or out of memory)";
}

// Whether SQLite's own check finds the store damaged, so that the game reads its pages itself.
bool SqliteFindsDamage(const fs::path& file) {
  const TemporaryDirectory scratch;
  const fs::path copy = scratch.path() / "store";
  fs::copy_file(file, copy);
  sqlite3* opened = nullptr;
  sqlite3_open(copy.c_str(), &opened);
  sqlite3_stmt* check = nullptr;
  bool whole =
      sqlite3_prepare_v2(opened, "PRAGMA integrity_check", -1, &check, nullptr) == SQLITE_OK &&
      sqlite3_step(check) == SQLITE_ROW;
  if (whole) {
    const auto* said = reinterpret_cast<const char*>(sqlite3_column_text(check, 0));
    whole = said != nullptr && std::string_view(said) == "ok";
  }
  sqlite3_finalize(check);
  sqlite3_close(opened);
  return !whole;
}

class FalseClaims : public ::testing::Test {
 protected:
  std::optional<PreferenceMap> Load() const { return LoadQuietly(file_); }
  std::pair<RescuedRows, std::uint64_t> Rescue() const { return RescueCounted(file_); }

  // The first column of the first row.
  std::int64_t Number(const std::string& sql) const {
    return std::stoll(Visitor(file_).Run(sql).at(0));
  }
  int Root(const std::string& tree) const {
    return static_cast<int>(
        Number("SELECT rootpage FROM sqlite_master WHERE name = '" + tree + "'"));
  }
  std::int64_t Highest() const { return Number("SELECT max(rowid) FROM preferences"); }
  // The pages of `tree` of `type` ("leaf", "overflow"), in the order of their rows.
  std::vector<int> Pages(const std::string& tree, const std::string& type) const {
    std::vector<int> pages;
    std::string sql = "SELECT pageno FROM dbstat WHERE name = '";
    sql += tree;
    sql += "' AND pagetype = '";
    sql += type;
    sql += "' ORDER BY path";
    for (const std::string& page : Visitor(file_).Run(sql)) {
      pages.push_back(std::stoi(page));
    }
    return pages;
  }

  // That SQLite gives `whole` by rowid, up to `highest`, and that the game loads exactly that.
  void ExpectAsSqliteGivesByRowid(const PreferenceMap& whole, std::int64_t highest) {
    const PreferenceMap readable = ReadableByRowid(file_, highest);
    ASSERT_TRUE(readable == whole) << "by rowid, SQLite gives " << Difference(readable, whole);
    const std::optional<PreferenceMap> loaded = Load();
    ASSERT_TRUE(loaded);
    EXPECT_TRUE(*loaded == whole) << Difference(*loaded, whole);
  }

  void Restore(const std::string& bytes) {
    fs::remove_all(file_.parent_path());
    fs::create_directories(file_.parent_path());
    Write(file_, bytes);
  }

  const TemporaryDirectory home_;
  const fs::path file_ = home_.path() / "data" / "preferences.db";
};

const std::string kIndex = "sqlite_autoindex_preferences_1";

struct Loop {
  const char* name;
  std::size_t from;  // The part of the chain whose pointer to the next is rewritten,
  std::size_t to;    // and the part that it then leads to.
};

// The rest of a value too long for its page is read by following its chain of parts for as many
// bytes as its cell claims. Where the chain loops and the cell claims a terabyte, the value takes
// no more than the pages of its chain hold, and the load ends as any other, with every other value.
TEST_F(FalseClaims, ALongValuesChainThatLoopsCostsOnlyThatValue) {
  const std::string kLong = "save_data_ach";
  for (const auto& [name, from, to] : {Loop{"its last part leads back to its first", 1, 0},
                                       Loop{"its first part leads to itself", 0, 0}}) {
    SCOPED_TRACE(name);
    fs::remove_all(file_.parent_path());
    PlayLongGame(
        file_,
        {.keys = 300, .saves = 100, .seed = 11, .first = {{kLong, std::string(10000, 'l')}}});
    PreferenceMap others = ReadBySqlite(file_, std::nullopt);
    others.erase(kLong);
    const std::vector<int> chain = Pages("preferences", "overflow");
    ASSERT_EQ(chain.size(), 2U) << "the long value's parts";
    const std::int64_t rowid = Number("SELECT rowid FROM preferences WHERE key = '" + kLong + "'");
    std::string bytes = Bytes(file_);
    const std::vector<int> leaves = LeavesOf(file_);
    const auto leaf = std::ranges::find_if(
        leaves, [&](int page) { return CellOf(PageOf(bytes, page), rowid).has_value(); });
    ASSERT_NE(leaf, leaves.end()) << "the long value's leaf";
    std::string page = PageOf(bytes, *leaf);
    const std::size_t cell = *CellOf(page, rowid);

    // The cell in its own bytes, claiming 2^40 and more: its size takes four bytes more, and its
    // part on the page four less, which a size that many whole parts larger gives.
    const std::size_t size_length = VarintAt(page, cell).second;
    const std::size_t rowid_length = VarintAt(page, cell + size_length).second;
    const std::size_t on_page_at = cell + size_length + rowid_length;
    const std::size_t pointer_at = page.find(PageNumberBytes(chain[0]), on_page_at);
    ASSERT_NE(pointer_at, std::string::npos) << "the cell's pointer to its first part";
    const std::size_t on_page = pointer_at - on_page_at - 4;
    const std::size_t per_part = kPageSize - 4;
    const std::uint64_t claimed = on_page + ((std::uint64_t{1} << 40U) / per_part + 1) * per_part;
    const std::string claiming = Varint(claimed) + page.substr(cell + size_length, rowid_length) +
                                 page.substr(on_page_at, on_page) + PageNumberBytes(chain[0]);
    ASSERT_EQ(claiming.size(), pointer_at + 4 - cell) << "the cell keeps its length";
    page.replace(cell, claiming.size(), claiming);
    PutPage(bytes, *leaf, page);
    PutNumber(bytes, At(chain.at(from)) + kNextPartAt, 4, static_cast<std::uint64_t>(chain.at(to)));
    Restore(bytes);
    PreferenceMap readable = ReadableByRowid(file_, Highest());
    readable.erase(kLong);
    ASSERT_TRUE(readable == others) << "by rowid, SQLite gives " << Difference(readable, others);

    const std::string ended = InABoundedProcess(20, std::size_t{1} << 30U, [&] {
      const std::size_t before = Kilobytes("VmRSS");
      const auto [rescued, bytes_read] = Rescue();
      EXPECT_LE(rescued.payload_bytes, bytes.size()) << "bytes of records read";
      std::optional<PreferenceMap> loaded = Load();
      ASSERT_TRUE(loaded);
      loaded->erase(kLong);
      EXPECT_TRUE(*loaded == others) << Difference(*loaded, others);
      const std::size_t peak = Kilobytes("VmHWM");
      EXPECT_LE((peak - std::min(before, peak)) * 1024, 64 * kMegabyte) << "memory";
    });
    EXPECT_EQ(ended, "") << "the load";
  }
}

struct SchemaFlip {
  const char* name;
  bool root;       // In the number of the table's root, or else in its name,
  std::size_t at;  // in this letter of it, counted from 0,
  unsigned bit;    // this bit.
};

// The first page says by what name the table goes and where its tree stands. With one bit of either
// off, SQLite reads no row or those of one leaf, but the table's pages still hold every value.
TEST_F(FalseClaims, OneBitOfTheSchemaCostsNoValueOnAnotherPage) {
  PlayLongGame(file_, {.keys = 1500, .saves = 300, .seed = 3});
  const PreferenceMap whole = ReadBySqlite(file_, std::nullopt);
  ASSERT_EQ(whole.size(), 1501U);
  ASSERT_EQ(Root("preferences"), 2);
  const std::vector<int> leaves = LeavesOf(file_);
  const std::string stored = Bytes(file_);
  // The table's row of the schema: its type, its name and that of its table, its root, its text.
  const std::size_t name_at = stored.find("tablepreferencespreferences") + 5;
  const std::size_t root_at = stored.find("CREATE TABLE preferences") - 1;
  ASSERT_LT(root_at, kPageSize);
  ASSERT_EQ(root_at, name_at + 22);
  ASSERT_EQ(stored[root_at], 2) << "the root, as a number of one byte";

  for (const auto& [name, root, at, bit] : {
           SchemaFlip{"the name as prefarences", false, 4, 2},
           SchemaFlip{"the name as qreferences", false, 0, 0},
           SchemaFlip{"the name as preferencer", false, 10, 0},
           SchemaFlip{"the root as page 10", true, 0, 3},
           SchemaFlip{"the root as page 18", true, 0, 4},
           SchemaFlip{"the root as page 34", true, 0, 5},
       }) {
    SCOPED_TRACE(name);
    std::string bytes = stored;
    char& flipped = bytes[root ? root_at : name_at + at];
    flipped = static_cast<char>(static_cast<std::uint8_t>(flipped) ^ (1U << bit));
    if (root) {
      ASSERT_THAT(leaves, ::testing::Contains(static_cast<int>(flipped))) << "a leaf of the table";
    } else {
      ASSERT_NE(bytes.substr(name_at, 11), "preferences");
    }
    Restore(bytes);
    ASSERT_TRUE(SqliteFindsDamage(file_));
    const std::optional<PreferenceMap> loaded = Load();
    ASSERT_TRUE(loaded);
    EXPECT_TRUE(*loaded == whole) << Difference(*loaded, whole);
  }
}

struct FreeEntry {
  const char* name;
  int names;  // The page that the first entry of the first page of the list names instead.
};

// A page is free only where nothing that holds values claims it: SQLite reads a leaf of the table
// or a part of a long value that the list of free pages names, and so does its recovery.
TEST_F(FalseClaims, AnEntryOfTheListOfFreePagesCostsNoPageThatHoldsValues) {
  const std::string kLong = "save_data_ach";
  PlayLongGame(
      file_, {.keys = 1500, .saves = 300, .seed = 3, .first = {{kLong, std::string(10000, 'l')}}});
  // Rows on leaves of their own, which go on the list of free pages with them.
  Visitor(file_).Run(
      "PRAGMA secure_delete=ON; DELETE FROM preferences WHERE rowid BETWEEN 200 AND 500");
  ASSERT_GE(Number("PRAGMA freelist_count"), 2) << "the first page of the list and one it lists";
  const PreferenceMap whole = ReadBySqlite(file_, std::nullopt);
  const std::int64_t highest = Highest();
  const std::vector<int> leaves = LeavesOf(file_);
  const std::vector<int> parts = Pages("preferences", "overflow");
  ASSERT_EQ(parts.size(), 2U) << "the long value's parts";
  const std::string stored = Bytes(file_);
  const auto list = static_cast<int>(NumberAt(stored, kFirstFreePageAt, 4));

  for (const auto& [name, names] : {FreeEntry{"a leaf of the table", leaves[leaves.size() / 2]},
                                    FreeEntry{"the first part of a long value", parts[0]},
                                    FreeEntry{"the last part of a long value", parts[1]}}) {
    SCOPED_TRACE(name);
    std::string bytes = stored;
    PutNumber(bytes, At(list) + kFirstListedAt, 4, static_cast<std::uint64_t>(names));
    Restore(bytes);
    ExpectAsSqliteGivesByRowid(whole, highest);
  }
}

// As a write that a lying sync never made leaves the store: the first page of the list of free
// pages as "Erase progress" left it, while the game has played on since and taken pages from the
// list for its new rows. The list names them, but the table's tree holds them; and what was erased
// stays erased.
TEST_F(FalseClaims, AnOldFirstPageOfTheListOfFreePagesCostsNoValueAndBringsNothingErasedBack) {
  PlayLongGame(file_, {.keys = 1500, .saves = 300, .seed = 3});
  Visitor(file_).Run("PRAGMA secure_delete=ON; DELETE FROM preferences");
  const std::string erased = Bytes(file_);
  PlayLongGame(file_, {.keys = 300, .saves = 200, .seed = 4});
  const PreferenceMap whole = ReadBySqlite(file_, std::nullopt);
  ASSERT_EQ(whole.size(), 301U);
  const std::int64_t highest = Highest();
  const std::vector<int> leaves = LeavesOf(file_);
  std::string bytes = Bytes(file_);
  const auto list = static_cast<int>(NumberAt(bytes, kFirstFreePageAt, 4));
  ASSERT_EQ(NumberAt(erased, kFirstFreePageAt, 4), static_cast<std::uint64_t>(list));
  const std::string old = PageOf(erased, list);
  ASSERT_NE(old, PageOf(bytes, list));
  std::set<int> listed;
  for (std::size_t entry = 0; entry < NumberAt(old, 4, 4); ++entry) {
    listed.insert(static_cast<int>(NumberAt(old, kFirstListedAt + 4 * entry, 4)));
  }
  ASSERT_TRUE(std::ranges::any_of(leaves, [&](int leaf) { return listed.contains(leaf); }))
      << "the old page lists leaves that the table has taken since";
  PutPage(bytes, list, old);
  Restore(bytes);
  // Exactly that: nothing erased is back either.
  ExpectAsSqliteGivesByRowid(whole, highest);
}

// The pages on the list of free pages.
std::set<int> Listed(const std::string& bytes) {
  std::set<int> listed;
  for (auto trunk = static_cast<int>(NumberAt(bytes, kFirstFreePageAt, 4)); trunk != 0;) {
    const std::string page = PageOf(bytes, trunk);
    listed.insert(trunk);
    for (std::size_t entry = 0; entry < NumberAt(page, 4, 4); ++entry) {
      listed.insert(static_cast<int>(NumberAt(page, kFirstListedAt + 4 * entry, 4)));
    }
    trunk = static_cast<int>(NumberAt(page, 0, 4));
  }
  return listed;
}

// The values of `loaded` that `whole` does not hold as they stand.
std::size_t NotAsIn(const PreferenceMap& loaded, const PreferenceMap& whole) {
  return static_cast<std::size_t>(std::ranges::count_if(loaded, [&](const auto& entry) {
    return !whole.contains(entry.first) || whole.at(entry.first) != entry.second;
  }));
}

// A store written by a build of SQLite that keeps the bytes of what it frees, as another program
// may have written it: its rows saved twice, so that their rowids run high, then "Erase progress",
// after which the rowids start again from 1, and a shorter game. The pages of the erased rows are
// on the list of free pages, with their rows on them, each at a rowid above that of its key now.
class FreedPages : public FalseClaims {
 protected:
  void SetUp() override {
    fs::create_directories(file_.parent_path());
    Visitor store(file_);
    store.Run(
        "PRAGMA secure_delete=OFF; CREATE TABLE preferences(key TEXT PRIMARY KEY, value); BEGIN");
    for (const char* value : {"erased", "erased again"}) {
      for (int key = 0; key < 1500; ++key) {
        store.Run("INSERT OR REPLACE INTO preferences VALUES('story_progress_p0_l0_m" +
                  std::to_string(key) + "_c0', '" + value + std::string(60, '.') + "')");
      }
    }
    store.Run("COMMIT");
    before_erase_ = Bytes(file_);
    store.Run("DELETE FROM preferences; BEGIN");
    for (int key = 0; key < 300; ++key) {
      store.Run("INSERT INTO preferences VALUES('story_progress_p0_l0_m" + std::to_string(key) +
                "_c0', 'new" + std::string(60, '.') + "')");
    }
    store.Run("COMMIT");
  }

  std::string before_erase_;
};

struct Freed {
  const char* name;
  // Damages the store's bytes; where it cannot, says why.
  std::function<std::optional<std::string>(std::string& bytes)> damage;
};

// Where a damaged pointer or a stale page leads into the pages that were freed, what they hold
// stays erased; every value on a page that the damage did not touch comes back.
TEST_F(FreedPages, BringNothingErasedBackWhereverDamageLeadsIntoThem) {
  const PreferenceMap whole = ReadBySqlite(file_, std::nullopt);
  ASSERT_EQ(whole.size(), 300U);
  const int root = Root("preferences");
  const std::string bytes_now = Bytes(file_);
  const auto first_trunk = static_cast<int>(NumberAt(bytes_now, kFirstFreePageAt, 4));
  ASSERT_NE(first_trunk, 0) << "pages were freed";
  const std::set<int> listed = Listed(bytes_now);
  const std::vector<Freed> cases = {
      {"the table's root as it stood before the erase",
       [&](std::string& bytes) -> std::optional<std::string> {
         if (PageOf(before_erase_, root)[0] != kTableInterior) return "no interior root then";
         PutPage(bytes, root, PageOf(before_erase_, root));
         return std::nullopt;
       }},
      {"the table's root in the schema, with one bit flipped to name a freed page of the table",
       [&](std::string& bytes) -> std::optional<std::string> {
         for (int bit = 0; bit < 12; ++bit) {
           const int flipped = root ^ (1 << bit);
           if (!listed.contains(flipped)) continue;
           const char kind = PageOf(bytes, flipped)[0];
           if (kind != kTableLeaf && kind != kTableInterior) continue;
           Restore(bytes);
           Visitor(file_).Run("PRAGMA writable_schema=ON; UPDATE sqlite_master SET rootpage = " +
                              std::to_string(flipped) + " WHERE name = 'preferences'");
           bytes = Bytes(file_);
           return std::nullopt;
         }
         return "no bit of the root names a freed page of the table";
       }},
      {"the first page of the list as it stood before the erase, and a page of the index lost",
       [&](std::string& bytes) -> std::optional<std::string> {
         if (PageOf(before_erase_, first_trunk) == PageOf(bytes, first_trunk)) {
           return "the first page of the list has not changed";
         }
         PutPage(bytes, first_trunk, PageOf(before_erase_, first_trunk));
         PutPage(bytes, Pages(kIndex, "leaf").front(), std::string(kPageSize, '\0'));
         return std::nullopt;
       }},
  };
  for (const auto& [name, damage] : cases) {
    SCOPED_TRACE(name);
    std::string bytes = bytes_now;
    const std::optional<std::string> cannot = damage(bytes);
    ASSERT_FALSE(cannot) << *cannot;
    Restore(bytes);
    const std::optional<PreferenceMap> loaded = Load();
    ASSERT_TRUE(loaded);
    EXPECT_TRUE(*loaded == whole) << Difference(*loaded, whole);
  }
}

// Where the list of free pages is lost as well as a leaf of the table, or a leaf is written over
// with one from before the erase, the freed pages' rows, at their higher rowids, come back; but a
// key's row on the table's tree, where its place there allows its rowid, outranks them. Beside a
// whole tree, a freed leaf that holds any of the tree's keys is not read at all.
TEST_F(FreedPages, TheTablesOwnRowsOutrankWhatFreedPagesHold) {
  // A leaf from before the erase that held erased rows of keys whose rows now stand on the first
  // leaf, to be written over another.
  const TemporaryDirectory then;
  Write(then.path() / "preferences.db", before_erase_);
  const std::vector<int> leaves_then = LeavesOf(then.path() / "preferences.db");
  const std::vector<Strings> keys_then = KeysOnLeaves(then.path() / "preferences.db");
  const std::vector<int> leaves = LeavesOf(file_);
  const Strings first_keys = KeysOnLeaves(file_).front();
  const auto stale = std::ranges::find_if(keys_then, [&](const Strings& keys) {
    return std::ranges::find(keys, first_keys.front()) != keys.end();
  });
  ASSERT_NE(stale, keys_then.end());
  const std::string stale_leaf =
      PageOf(before_erase_, leaves_then[static_cast<std::size_t>(stale - keys_then.begin())]);
  const int lost = leaves.back() == leaves.front() ? 0 : leaves[leaves.size() - 2];
  ASSERT_NE(lost, 0);
  const PreferenceMap left = AllBut(file_, {lost});
  ASSERT_LT(left.size(), 300U);
  struct Case {
    const char* name;
    std::function<void(std::string& bytes)> damage;
  };
  for (const auto& [name, damage] : {
           Case{"a leaf lost, and the header's pointer to the list of free pages",
                [&](std::string& bytes) {
                  PutPage(bytes, lost, std::string(kPageSize, '\0'));
                  PutNumber(bytes, kFirstFreePageAt, 4, 0);
                }},
           Case{"a leaf from before the erase, of rows that now stand elsewhere, over another",
                [&](std::string& bytes) { PutPage(bytes, lost, stale_leaf); }},
           // The tree is whole: a leaf beside it that holds any of its keys is an old copy.
           Case{"the header's pointer to the list of free pages and its count",
                [&](std::string& bytes) { PutNumber(bytes, kFirstFreePageAt, 8, 0); }},
       }) {
    SCOPED_TRACE(name);
    std::string bytes = Bytes(file_);
    damage(bytes);
    const TemporaryDirectory elsewhere;
    const fs::path damaged = elsewhere.path() / "preferences.db";
    Write(damaged, bytes);
    const std::optional<PreferenceMap> loaded =
        SqliteStorage(damaged, [](const std::string& /*line*/) {}).Load();
    ASSERT_TRUE(loaded);
    const PreferenceMap given = ValuesOf(*loaded, left);
    EXPECT_TRUE(given == left) << Difference(given, left);
  }
}

// Where a leaf of the table is lost as well as the list of free pages and their count, nothing
// but the index tells the freed pages from the lost leaf: a whole index names every row that the
// store holds, so that of the leaves that no tree reaches only the rows that it names are read,
// and nothing erased comes back.
TEST_F(FreedPages, AWholeIndexKeepsWhatWasErasedFromComingBack) {
  const PreferenceMap whole = ReadBySqlite(file_, std::nullopt);
  const int lost = LeavesOf(file_).front();
  const PreferenceMap left = AllBut(file_, {lost});
  std::string bytes = Bytes(file_);
  PutPage(bytes, lost, std::string(kPageSize, '\0'));
  PutNumber(bytes, kFirstFreePageAt, 8, 0);
  Restore(bytes);
  const std::optional<PreferenceMap> loaded = Load();
  ASSERT_TRUE(loaded);
  PreferenceMap given;  // The values of the untouched pages, and any that the store does not hold.
  for (const auto& [key, value] : *loaded) {
    if (left.contains(key) || !whole.contains(key)) given[key] = value;
  }
  EXPECT_TRUE(given == left) << Difference(given, left);
}

using Saves = std::vector<std::pair<std::string, std::string>>;

// `keys` keys `rounds` times over, in order, each with `value` padded by `length` dots, and each
// key with `suffix` after its number.
Saves Rounds(const std::string& prefix, int keys, int rounds, const std::string& value,
             std::size_t length, const std::string& suffix = "") {
  Saves saves;
  for (int save = 0; save < keys * rounds; ++save) {
    std::string key = prefix + std::to_string(save % keys);
    key += suffix;
    saves.emplace_back(std::move(key), value + std::string(length, '.'));
  }
  return saves;
}

// A store of the table whose connection keeps the bytes of what it frees, as another program or a
// build of SQLite without secure deletion may write it.
Visitor StoreKeepingFreedBytes(const fs::path& file) {
  Visitor store(file);
  store.Run("PRAGMA secure_delete=OFF; CREATE TABLE preferences(key TEXT PRIMARY KEY, value)");
  return store;
}

// `saves` in one commit, each at the next rowid.
void Save(Visitor& store, const Saves& saves) {
  store.Run("BEGIN");
  for (const auto& [key, value] : saves) {
    std::string sql = "INSERT OR REPLACE INTO preferences VALUES('";
    sql += key;
    sql += "', '";
    sql += value;
    sql += "')";
    store.Run(sql);
  }
  store.Run("COMMIT");
}

// A store that another program saved again and again with a build of SQLite that keeps the bytes
// of what it frees: seven keys of eight among the first 250 saved again, each at a new rowid, so
// that leaves were merged and those left over freed with the rows on them then. Some of those rows
// stand on other leaves now; others are older rows of keys saved since.
class SavedAgain : public FalseClaims {
 protected:
  void SetUp() override { Play(false); }

  // The game as above, where the saves are of the keys in their order or, where `alternate`, of
  // one of the first half of them and one of the second in turn, so that the rows of a leaf are
  // named across the index's leaves.
  void Play(bool alternate) {
    fs::remove_all(file_.parent_path());
    fs::create_directories(file_.parent_path());
    Visitor store = StoreKeepingFreedBytes(file_);
    const Saves in_order = Rounds(kStory, 300, 1, "older", 60, "_c0");
    Saves first = in_order;
    for (std::size_t save = 0; alternate && save < first.size(); ++save) {
      first[save].first = in_order[(save + save % 2 * first.size() / 2) % first.size()].first;
    }
    Save(store, first);
    first_ = first;
    older_ = Bytes(file_);
    Saves again;
    for (std::size_t save = 0; save < 250; ++save) {
      if (save % 8 != 0) again.emplace_back(first[save].first, "newer" + std::string(60, '.'));
    }
    Save(store, again);
    whole_ = ReadBySqlite(file_, std::nullopt);
    now_ = Bytes(file_);
    listed_ = Listed(now_);
  }

  // Whether a freed page holds a row at `rowid`. None of the store's rowids was given twice.
  bool Freed(std::int64_t rowid) const {
    return std::ranges::any_of(
        listed_, [&](int page) { return CellOf(PageOf(now_, page), rowid).has_value(); });
  }

  // The rows of now on the freed page that holds the most of them: the key of each, with the leaf
  // of now that holds it.
  std::map<std::string, int> RowsOfNowOnAFreedPage() const {
    std::map<int, std::map<std::string, int>> of_now;  // By freed page.
    for (const std::string& rowid : Visitor(file_).Run("SELECT rowid FROM preferences")) {
      for (const int page : listed_) {
        if (!CellOf(PageOf(now_, page), std::stoll(rowid))) continue;
        const std::string key =
            Visitor(file_).Run("SELECT key FROM preferences WHERE rowid = " + rowid).at(0);
        of_now[page][key] = LeafOf(std::stoll(rowid));
      }
    }
    const auto most = std::ranges::max_element(of_now, [](const auto& one, const auto& other) {
      return one.second.size() < other.second.size();
    });
    return most == of_now.end() ? std::map<std::string, int>() : most->second;
  }

  // Overwrites the cell of one of the leaves `index` of the index that names `key`, from its
  // record's header on: its size, and the types of the key and the rowid, then the key. The cell is
  // the one that a pointer of the page leads to, not an older copy of it in the page's free space.
  void OverwriteCellOfTheIndex(std::string& bytes, const std::vector<int>& index,
                               const std::string& key) const {
    for (const int leaf : index) {
      const std::string page = PageOf(now_, leaf);
      for (std::size_t cell = 0; cell < NumberAt(page, 3, 2); ++cell) {
        // A payload of less than 128 bytes, whose size takes one byte.
        const auto at = static_cast<std::size_t>(NumberAt(page, 8 + 2 * cell, 2)) + 1;
        if (page.compare(at + 3, key.size(), key) != 0) continue;
        ASSERT_EQ(page.at(at), 3) << "a header of three bytes";
        bytes.replace(At(leaf) + at, key.size() + 3, key.size() + 3, '\0');
      }
    }
  }

  // Whether the page `leaf` of the index named `key` before any damage.
  bool Names(int leaf, const std::string& key) const {
    return PageOf(now_, leaf).find(key) != std::string::npos;
  }

  // The leaf of now whose rows stand at `rowid`.
  int LeafOf(std::int64_t rowid) const {
    const std::vector<int> leaves = LeavesOf(file_);
    const std::vector<Strings> keys = KeysOnLeaves(file_);
    const std::string key =
        Visitor(file_)
            .Run("SELECT key FROM preferences WHERE rowid = " + std::to_string(rowid))
            .at(0);
    for (std::size_t leaf = 0; leaf < leaves.size(); ++leaf) {
      if (std::ranges::find(keys[leaf], key) != keys[leaf].end()) return leaves[leaf];
    }
    return 0;
  }

  // The keys of the rows from the first saves that freed pages still hold and the table no longer
  // does, of keys whose rows of now stand on leaves other than `lost`.
  Strings OlderRowsOnFreedPages(const std::set<int>& lost) const {
    Strings keys;
    for (std::int64_t rowid = 1; rowid <= std::ssize(first_); ++rowid) {
      const std::string& key = first_[static_cast<std::size_t>(rowid - 1)].first;
      const Strings now =
          Visitor(file_).Run("SELECT rowid FROM preferences WHERE key = '" + key + "'");
      if (Freed(rowid) && now.at(0) != std::to_string(rowid) &&
          !lost.contains(LeafOf(std::stoll(now.at(0))))) {
        keys.push_back(key);
      }
    }
    return keys;
  }

  static inline const std::string kStory = "story_progress_p0_l0_m";
  Saves first_;
  std::string older_;
  PreferenceMap whole_;
  std::string now_;
  std::set<int> listed_;
};

// Where a leaf of now is lost, the index names each of its rows with its rowid, so that a freed
// page's copy of that row gives its value, though the index's root or the table's is lost as well:
// then the index's leaves name them, and the rows that only its root named come from the same freed
// page, since nothing shows an erase. So it does where one bit of the table's name in the schema is
// flipped, so that its tree is another table's: it holds the table's rows all the same, and they
// bear the index out. And so it does where the schema names a leaf of the index as its root: that
// leaf looks like a whole index, but the index's other leaves, which no tree reaches, name the
// rest, and the tree bears them out.
TEST_F(SavedAgain, ARowThatTheIndexNamesComesBackFromAFreedCopyOfItsLostLeaf) {
  // The leaf of now with the most rows on the freed pages, and those rows.
  std::map<int, Strings> copied;  // By leaf.
  for (const std::string& rowid : Visitor(file_).Run("SELECT rowid FROM preferences")) {
    if (!Freed(std::stoll(rowid))) continue;
    copied[LeafOf(std::stoll(rowid))].push_back(
        Visitor(file_).Run("SELECT key FROM preferences WHERE rowid = " + rowid).at(0));
  }
  const auto most = std::ranges::max_element(copied, [](const auto& one, const auto& other) {
    return one.second.size() < other.second.size();
  });
  ASSERT_NE(most, copied.end());
  ASSERT_GE(most->second.size(), 5U) << "a freed page holds rows of a leaf of now";
  const int lost = most->first;
  PreferenceMap expected = AllBut(file_, {lost});
  for (const std::string& key : most->second) expected[key] = whole_.at(key);
  // The leaf of the index that names the fewest of those rows.
  const std::vector<int> index_leaves = Pages(kIndex, "leaf");
  ASSERT_GE(index_leaves.size(), 2U);
  const auto naming = [&](int leaf) {
    return std::ranges::count_if(most->second,
                                 [&](const std::string& key) { return Names(leaf, key); });
  };
  const int index_leaf = *std::ranges::min_element(
      index_leaves, [&](int one, int other) { return naming(one) < naming(other); });
  ASSERT_LT(naming(index_leaf), std::ssize(most->second));
  struct Case {
    const char* name;
    std::set<int> also_lost;
    bool misnamed = false;         // Whether the schema names the table "prefgrences".
    bool index_at_a_leaf = false;  // Whether it names that leaf of the index as the index's root.
  };
  for (const auto& [name, also_lost, misnamed, index_at_a_leaf] : {
           Case{"only the leaf", {}},
           Case{"the index's root", {Root(kIndex)}},
           Case{"the table's root", {Root("preferences")}},
           Case{"the table's name", {}, true},
           Case{"the index's root in the schema, which names one of its leaves", {}, false, true},
       }) {
    SCOPED_TRACE(name);
    std::string bytes = now_;
    if (misnamed) bytes.at(bytes.find("tablepreferencespreferences") + 9) ^= 0x02;
    if (index_at_a_leaf) {
      const std::string row = "index" + kIndex + "preferences";
      char& root = bytes.at(bytes.find(row) + row.size());
      ASSERT_EQ(root, Root(kIndex)) << "the index's root, as a number of one byte";
      root = static_cast<char>(index_leaf);
    }
    for (const int page : also_lost) PutPage(bytes, page, std::string(kPageSize, '\0'));
    PutPage(bytes, lost, std::string(kPageSize, '\0'));
    Restore(bytes);
    const std::optional<PreferenceMap> loaded = Load();
    ASSERT_TRUE(loaded);
    EXPECT_TRUE(*loaded == expected) << Difference(*loaded, expected);
  }
}

// A freed leaf whose rows stand at the rowids that the index names for them is of now. Where the
// tree lacks every leaf that holds those rows now, and the index lacks the cells of some of them,
// or a page of it stands as it stood before they were saved, so that no page left names their
// keys, the keys that it lacks are explained by what it lost, and show no erase: the freed leaf
// gives the rows that the index still names, and those whose keys no page names at all. Nor do
// keys show an erase that such an older page names, though only at older rowids, on a freed leaf
// of older copies; but their rows are not taken, since that page shows that they were saved since.
// Nor do the keys of the freed leaf's older rows where the index lacks the cells that name them,
// as the tree, or the lost leaves where the table's root is lost, hold them at higher rowids.
TEST_F(SavedAgain, AFreedLeafOfRowsOfNowGivesWhatTheIndexStillNamesThoughItLacksSome) {
  Play(true);
  const std::map<std::string, int> of_now = RowsOfNowOnAFreedPage();
  ASSERT_GE(of_now.size(), 6U) << "a freed page holds rows of now";
  std::set<int> lost;
  for (const auto& [key, leaf] : of_now) lost.insert(leaf);
  // The leaf of the index that names the fewest of them, but some.
  const auto naming = [&](int leaf) {
    return std::ranges::count_if(of_now, [&](const auto& row) { return Names(leaf, row.first); });
  };
  const std::vector<int> index = Pages(kIndex, "leaf");
  std::vector<int> index_leaves = index;
  std::erase_if(index_leaves, [&](int leaf) { return naming(leaf) == 0; });
  ASSERT_GE(index_leaves.size(), 2U) << "the rows are named across the index's leaves";
  const auto [fewest, most] = std::ranges::minmax(
      index_leaves, [&](int one, int other) { return naming(one) < naming(other); });
  for (const int leaf : {fewest, most}) {
    ASSERT_EQ(PageOf(older_, leaf)[0], PageOf(now_, leaf)[0]) << "a leaf of the index then";
  }
  const PreferenceMap others = AllBut(file_, lost);
  const Strings older_rows = OlderRowsOnFreedPages(lost);
  ASSERT_FALSE(older_rows.empty()) << "freed pages hold older rows of keys saved since";
  struct Case {
    const char* name;
    int older = 0;  // The leaf of the index that stands as it stood before, if any.
    // Of each `of` of them, the first `overwritten` have the cells of the index that name them
    // overwritten; and where `of_older`, so have those that name the keys of the older rows.
    std::size_t overwritten = 0;
    std::size_t of = 1;
    bool of_older = false;
    bool root_lost = false;  // Whether the table's root is lost too, so that no tree holds a row.
  };
  for (const auto& [name, older, overwritten, of, of_older, root_lost] : {
           Case{"the cells of the index that name a third of them", 0, 1, 3},
           Case{"the leaf of the index that names the fewest of them, as it stood before", fewest},
           Case{"the leaf of the index that names the most of them, as it stood before", most},
           Case{"the cells of the index that name two of five of them, and the older rows' keys", 0,
                2, 5, true},
           Case{"the cells of the index that name two of five of them, and the older rows' keys, "
                "and the table's root",
                0, 2, 5, true, true},
       }) {
    SCOPED_TRACE(name);
    PreferenceMap left = others;
    std::string bytes = now_;
    if (older != 0) PutPage(bytes, older, PageOf(older_, older));
    if (root_lost) PutPage(bytes, Root("preferences"), std::string(kPageSize, '\0'));
    for (const std::string& key : of_older ? older_rows : Strings()) {
      OverwriteCellOfTheIndex(bytes, index, key);
    }
    std::size_t row = 0;
    for (const auto& [key, leaf] : of_now) {
      if (row++ % of < overwritten) OverwriteCellOfTheIndex(bytes, index, key);
      if (older == 0 || !Names(older, key)) {
        left[key] = whole_.at(key);
      }
    }
    for (const int leaf : lost) PutPage(bytes, leaf, std::string(kPageSize, '\0'));
    Restore(bytes);
    const std::optional<PreferenceMap> loaded = Load();
    ASSERT_TRUE(loaded);
    EXPECT_TRUE(*loaded == left) << Difference(*loaded, left);
  }
}

// A page of the index older than the tree names older rows of some keys, which the freed pages may
// still hold. Where it stands in the place of a page of now, beside a lost leaf, the tree or the
// lost leaves show that it is older, so that none of what it names is taken from the freed pages.
TEST_F(SavedAgain, APageOfTheIndexOlderThanTheTreeNamesNoOlderRowOfTheFreedPages) {
  // A key saved again whose older row, at its first rowid, a freed page still holds, and the leaf
  // of its row now.
  std::optional<int> saved;
  for (int key = 1; key < 250 && !saved; ++key) {
    if (key % 8 != 0 && Freed(key + 1)) saved = key;
  }
  ASSERT_TRUE(saved) << "a freed page holds an older row";
  const int lost = LeafOf(std::stoll(Visitor(file_)
                                         .Run("SELECT rowid FROM preferences WHERE key = '" +
                                              kStory + std::to_string(*saved) + "_c0'")
                                         .at(0)));
  const int table_root = Root("preferences");
  for (const bool root_lost : {false, true}) {
    SCOPED_TRACE(root_lost ? "the table's root lost too" : "a leaf lost");
    for (const int index_leaf : Pages(kIndex, "leaf")) {
      SCOPED_TRACE(index_leaf);
      if (PageOf(older_, index_leaf)[0] != PageOf(now_, index_leaf)[0]) continue;
      std::string bytes = now_;
      PutPage(bytes, index_leaf, PageOf(older_, index_leaf));
      PutPage(bytes, lost, std::string(kPageSize, '\0'));
      if (root_lost) PutPage(bytes, table_root, std::string(kPageSize, '\0'));
      Restore(bytes);
      const std::optional<PreferenceMap> loaded = Load();
      ASSERT_TRUE(loaded);
      EXPECT_EQ(NotAsIn(*loaded, whole_), 0U) << Difference(*loaded, whole_);
    }
  }
}

// A freed copy of a leaf of now whose rows were all saved again, beside a page of the index that
// stands as it stood before: that page names some of their keys at the rowids of their older rows,
// and the tree holds others of its keys at other rowids, so that it is older. Where the leaf is
// lost and nothing shows an erase, the copy's rows of those keys, at rowids above any that a page
// names, are the newest that the store still knows of them, and come back with the others.
TEST_F(SavedAgain, AFreedCopyGivesRowsNewerThanWhatAnOlderPageOfTheIndexNames) {
  const std::vector<int> leaves = LeavesOf(file_);
  const std::vector<Strings> keys = KeysOnLeaves(file_);
  const std::vector<int> index = Pages(kIndex, "leaf");
  const auto saved_again = [&](const std::string& key) {
    return std::stoll(Visitor(file_)
                          .Run("SELECT rowid FROM preferences WHERE key = '" + key + "'")
                          .at(0)) > std::ssize(first_);
  };
  // A leaf of now whose rows were all saved again, and a leaf of the index then that names some of
  // them but not all.
  std::optional<std::pair<std::size_t, int>> found;
  for (std::size_t leaf = 0; leaf < leaves.size() && !found; ++leaf) {
    if (!std::ranges::all_of(keys[leaf], saved_again)) continue;
    for (const int index_leaf : index) {
      const auto named = std::ranges::count_if(
          keys[leaf], [&](const std::string& key) { return Names(index_leaf, key); });
      if (PageOf(older_, index_leaf)[0] == PageOf(now_, index_leaf)[0] && named > 0 &&
          named < std::ssize(keys[leaf])) {
        found = {leaf, index_leaf};
      }
    }
  }
  ASSERT_TRUE(found) << "a leaf of now named across the index's leaves";
  const auto [leaf, older] = *found;
  const auto freed =
      std::ranges::find_if(listed_, [&](int page) { return PageOf(now_, page)[0] == kTableLeaf; });
  ASSERT_NE(freed, listed_.end()) << "a freed leaf";
  PreferenceMap expected = AllBut(file_, {leaves[leaf]});
  for (const std::string& key : keys[leaf]) expected[key] = whole_.at(key);
  std::string bytes = now_;
  PutPage(bytes, *freed, PageOf(now_, leaves[leaf]));
  PutPage(bytes, leaves[leaf], std::string(kPageSize, '\0'));
  PutPage(bytes, older, PageOf(older_, older));
  Restore(bytes);
  const std::optional<PreferenceMap> loaded = Load();
  ASSERT_TRUE(loaded);
  EXPECT_TRUE(*loaded == expected) << Difference(*loaded, expected);
}

struct Erased {
  const char* name;
  Saves then;  // Before "Erase progress",
  Saves now;   // and after it.
  // Which pages of now are damaged, a store at a time, and how.
  enum class Damage : std::uint8_t {
    kEachLeafLost,
    // With the first leaf from then on a freed page, as where the game after the erase took the
    // freed pages again in another order.
    kEachLeafLostAndFirstLeafThenFreed,
    // And the last leaf of the index lost too, so that what is left of the index no longer names
    // every key of now.
    kEachLeafLostAndFirstLeafThenFreedAndLastOfTheIndex,
    kFirstLeafLostAndIndexFromThen,
  } damage;
};

// After "Erase progress" in a store written without zeroing what it frees, its rowids start again
// from 1, and the freed pages hold the erased rows, of longer values here, so that they are not all
// taken again, and some at rowids that the index now names for the same keys. Where a leaf of now
// is lost, none of them comes back: not where a page of the index from then names them; not where
// the game's first key is saved at rowid 1 again with another value, beside erased keys; and not
// where the same keys were saved in the same order, though the freed pages then hold nothing that
// shows an erase but rows that the tree holds with other values.
class ErasedStores : public FalseClaims {
 protected:
  // The store after `then`, "Erase progress" and `now`, with the bytes of the store as `then` left
  // it.
  std::string EraseAndPlayAgain(const Saves& then, const Saves& now) {
    fs::remove_all(file_.parent_path());
    fs::create_directories(file_.parent_path());
    Visitor store = StoreKeepingFreedBytes(file_);
    Save(store, then);
    std::string bytes_then = Bytes(file_);
    store.Run("DELETE FROM preferences");
    Save(store, now);
    return bytes_then;
  }

  // The store after the tower's first `tower` keys and a hundred of the story's were saved, with
  // values of `length` dots, then "Erase progress", and the story's saved again.
  void EraseTheTowerAndTheStory(int tower, std::size_t length) {
    const std::string story = "story_progress_p0_l0_m";
    Saves then = Rounds("tower_best_", tower, 1, "erased", length);
    const Saves later = Rounds(story, 100, 1, "erased", length);
    then.insert(then.end(), later.begin(), later.end());
    EraseAndPlayAgain(then, Rounds(story, 100, 1, "new", 60));
  }

  // What the game loads, where it must give every value that SQLite finds by rowid, up to
  // `highest`, of which there are at least `at_least`.
  PreferenceMap LoadedWithWhatSqliteFindsByRowid(std::int64_t highest, std::size_t at_least) const {
    const PreferenceMap readable = ReadableByRowid(file_, highest);
    EXPECT_GE(readable.size(), at_least) << "SQLite finds rows by their rowids";
    PreferenceMap loaded = Load().value_or(PreferenceMap{});
    const PreferenceMap given = ValuesOf(loaded, readable);
    EXPECT_TRUE(given == readable) << Difference(given, readable);
    return loaded;
  }

  // The damaged copies of the store of now, one for each leaf of the table or of the index.
  std::vector<std::string> Damaged(Erased::Damage damage, const std::string& bytes_then) const {
    using enum Erased::Damage;
    const std::string bytes_now = Bytes(file_);
    const TemporaryDirectory earlier;
    const fs::path file_then = earlier.path() / "preferences.db";
    Write(file_then, bytes_then);
    std::vector<std::string> damaged;
    if (damage == kFirstLeafLostAndIndexFromThen) {
      const Strings index_then = Visitor(file_then).Run("SELECT pageno FROM dbstat WHERE name = '" +
                                                        kIndex + "' AND pagetype = 'leaf'");
      for (const int index_leaf : Pages(kIndex, "leaf")) {
        damaged.push_back(bytes_now);
        PutPage(damaged.back(), index_leaf, PageOf(bytes_then, std::stoi(index_then.at(0))));
        PutPage(damaged.back(), LeavesOf(file_).front(), std::string(kPageSize, '\0'));
      }
      return damaged;
    }
    const std::set<int> listed = Listed(bytes_now);
    for (const int leaf : LeavesOf(file_)) {
      damaged.push_back(bytes_now);
      PutPage(damaged.back(), leaf, std::string(kPageSize, '\0'));
      if (damage != kEachLeafLost && !listed.empty()) {
        PutPage(damaged.back(), *listed.rbegin(), PageOf(bytes_then, LeavesOf(file_then).front()));
      }
      if (damage == kEachLeafLostAndFirstLeafThenFreedAndLastOfTheIndex) {
        PutPage(damaged.back(), Pages(kIndex, "leaf").back(), std::string(kPageSize, '\0'));
      }
    }
    return damaged;
  }
};

// After "Erase progress" in a store written without zeroing what it frees, its rowids start again
// from 1, and the freed pages hold the erased rows, of longer values here, so that they are not all
// taken again, and some at rowids that the index now names for the same keys. Where a leaf of now
// is lost, none of them comes back: not where a page of the index from then names them; not where
// the game's first key is saved at rowid 1 again with another value, beside erased keys or keys
// saved more often then, nor where the index's last leaf is lost too, so that the erased keys
// that show the erase are among those that no page left names; not where the same keys were saved
// in the same order, though the freed pages then hold nothing that shows an erase but rows that the
// tree holds with other values, nor where one save among them was of another key, which shows the
// erase, so that the rows after it stand at the same rowids again; and not where the first save was
// the same then, so that a leaf from then holds a row as the tree does.
TEST_F(ErasedStores, NothingErasedComesBackFromTheFreedPages) {
  using enum Erased::Damage;
  const std::string story = "story_progress_p0_l0_m";
  const Saves first_then = {{"save_data_ach", "then" + std::string(300, '.')}};
  const Saves first_now = {{"save_data_ach", "now" + std::string(300, '.')}};
  const Saves same_first = {{"save_data_ach", "same"}};
  const auto after = [](Saves first, const Saves& rest) {
    first.insert(first.end(), rest.begin(), rest.end());
    return first;
  };
  // The same 300 keys in the same order, with a save of another key among them, the 61st.
  const auto but_one = [&](const std::string& other, const std::string& value, std::size_t dots) {
    Saves saves = Rounds(story, 300, 1, value, dots, "_c0");
    saves.insert(saves.begin() + 60, {story + other, value + std::string(dots, '.')});
    return saves;
  };
  for (const auto& [name, then, now, damage] : {
           Erased{"a page of the index from then in the place of one of now",
                  Rounds("tower_best_", 50, 1, "erased", 600), Rounds(story, 60, 10, "new", 60),
                  kFirstLeafLostAndIndexFromThen},
           Erased{"the first key at rowid 1 again, beside erased keys",
                  after(first_then, Rounds("tower_best_", 100, 1, "erased", 600)),
                  after(first_now, Rounds(story, 60, 1, "new", 60)),
                  kEachLeafLostAndFirstLeafThenFreed},
           Erased{"the first key at rowid 1 again, beside erased keys among those of now, and the "
                  "index's last leaf lost",
                  after(first_then, Rounds(story, 600, 1, "erased", 600)),
                  after(first_now, Rounds(story, 300, 2, "new", 60)),
                  kEachLeafLostAndFirstLeafThenFreedAndLastOfTheIndex},
           Erased{"the first key at rowid 1 again, beside keys saved twice then",
                  after(first_then, Rounds(story, 100, 2, "erased", 600)),
                  after(first_now, Rounds(story, 100, 1, "new", 60)),
                  kEachLeafLostAndFirstLeafThenFreed},
           Erased{"the same keys in the same order", Rounds(story, 300, 1, "erased", 60),
                  Rounds(story, 300, 1, "new", 20), kEachLeafLost},
           Erased{"the same keys in the same order but for one save",
                  but_one("5_c1", "erased", 600), but_one("5_c2", "new", 60), kEachLeafLost},
           Erased{"the same first save, and the same keys after it with longer values",
                  after(same_first, Rounds(story, 300, 1, "erased", 10)),
                  after(after(after(same_first, Rounds(story, 300, 1, "new", 600)),
                              Rounds("tower_best_", 1, 1, "long", 20000)),
                        Rounds("tower_best_", 1, 1, "short", 10)),
                  kEachLeafLostAndFirstLeafThenFreed},
       }) {
    SCOPED_TRACE(name);
    const std::string bytes_then = EraseAndPlayAgain(then, now);
    const PreferenceMap whole = ReadBySqlite(file_, std::nullopt);
    ASSERT_FALSE(Listed(Bytes(file_)).empty()) << "pages are left freed";
    for (const std::string& bytes : Damaged(damage, bytes_then)) {
      Restore(bytes);
      const std::optional<PreferenceMap> loaded = Load();
      ASSERT_TRUE(loaded);
      EXPECT_EQ(NotAsIn(*loaded, whole), 0U) << Difference(*loaded, whole);
    }
  }
}

// After "Erase progress" in a store written without zeroing what it frees, with the list of free
// pages cut short to one of its leaves, so that the others freed by the erase are lost leaves, the
// index lost, and the root's second pointer led to its first leaf, so that the tree is not whole.
// The lost leaves hold rows at rowids at which the tree holds other keys, which shows that rowids
// started again, so that a row that SQLite finds on the tree by its rowid outranks the erased row
// of its key, though that one stands at a higher rowid.
TEST_F(ErasedStores, ARowThatSqliteFindsOnTheTreeOutranksItsKeysRowFromBeforeTheErase) {
  EraseTheTowerAndTheStory(100, 600);
  const std::int64_t highest = Highest();
  const std::vector<int> index = Pages(kIndex, "leaf");
  const int index_root = Root(kIndex);
  const int root = Root("preferences");
  std::string bytes = Bytes(file_);
  const auto trunk = static_cast<int>(NumberAt(bytes, kFirstFreePageAt, 4));
  ASSERT_NE(trunk, 0);
  const std::size_t entries = NumberAt(bytes, At(trunk) + 4, 4);
  std::optional<std::uint64_t> leaf;
  for (std::size_t entry = 0; entry < entries && !leaf; ++entry) {
    const std::uint64_t page = NumberAt(bytes, At(trunk) + kFirstListedAt + 4 * entry, 4);
    if (bytes.at(At(static_cast<int>(page))) == kTableLeaf) leaf = page;
  }
  ASSERT_TRUE(leaf) << "a freed leaf";
  PutNumber(bytes, At(trunk) + 4, 4, 1);
  PutNumber(bytes, At(trunk) + kFirstListedAt, 4, *leaf);
  for (const int page : index) PutPage(bytes, page, std::string(kPageSize, '\0'));
  PutPage(bytes, index_root, std::string(kPageSize, '\0'));
  const std::string root_page = PageOf(bytes, root);
  ASSERT_EQ(root_page[0], kTableInterior);
  const auto first_cell = static_cast<std::size_t>(NumberAt(root_page, 12, 2));
  const auto second_cell = static_cast<std::size_t>(NumberAt(root_page, 14, 2));
  PutNumber(bytes, At(root) + second_cell, 4, NumberAt(root_page, first_cell, 4));
  Restore(bytes);
  LoadedWithWhatSqliteFindsByRowid(highest, 30);
}

// After "Erase progress" in a store written without zeroing what it frees, the root's first
// pointer, flipped, leads to a freed leaf from before the erase whose rows stand at rowids above
// every rowid of now, so that SQLite finds none of them by its rowid, and the first leaf of now is
// lost; its last pointer leads astray, and the index is lost. The freed leaf is not the tree's:
// none of its erased rows outranks the rows of now of its keys, whether SQLite finds them on the
// middle leaf or they stand on the lost ones.
TEST_F(ErasedStores, AFreedLeafThatAPointerLeadsToWhereNoneOfItsRowidsFitIsNotTheTrees) {
  EraseTheTowerAndTheStory(400, 60);
  const PreferenceMap whole = ReadBySqlite(file_, std::nullopt);
  const std::int64_t highest = Highest();
  const int root = Root("preferences");
  std::string bytes = Bytes(file_);
  // Of the freed leaves, one of the rows of the story's later keys from then.
  const std::set<int> listed = Listed(bytes);
  const auto freed = std::ranges::find_if(listed, [&](int page) {
    const std::string leaf = PageOf(bytes, page);
    if (leaf[0] != kTableLeaf || NumberAt(leaf, 3, 2) == 0) return false;
    const auto cell = static_cast<std::size_t>(NumberAt(leaf, 8, 2));
    return VarintAt(leaf, cell + VarintAt(leaf, cell).second).first > 400 + 50;
  });
  ASSERT_NE(freed, listed.end()) << "a freed leaf of keys that the later leaves of now hold";
  const std::string root_page = PageOf(bytes, root);
  ASSERT_EQ(root_page[0], kTableInterior);
  const auto first_cell = static_cast<std::size_t>(NumberAt(root_page, 12, 2));
  PutNumber(bytes, At(root) + first_cell, 4, static_cast<std::uint64_t>(*freed));
  // The root's last pointer leads to the index's root, whose leaves are lost.
  PutNumber(bytes, At(root) + 8, 4, static_cast<std::uint64_t>(Root(kIndex)));
  for (const int page : Pages(kIndex, "leaf")) PutPage(bytes, page, std::string(kPageSize, '\0'));
  Restore(bytes);
  const PreferenceMap loaded = LoadedWithWhatSqliteFindsByRowid(highest, 30);
  EXPECT_EQ(NotAsIn(loaded, whole), 0U) << Difference(loaded, whole);
}

// After "Erase progress" in a store written without zeroing what it frees, one bit flipped in the
// first page of the list of free pages where it names the next, so that it names a page past every
// page that the store and its header count, which no cut can have taken away, and a leaf of the
// table and one of the index lost, so that the pages that nothing claims are searched: the pages
// that the first page of the list names stay free, and none of the erased rows on them comes back.
TEST_F(ErasedStores, ANextPageOfTheListOfFreePagesPastEveryPageCostsNoPageThatTheListNames) {
  EraseTheTowerAndTheStory(400, 60);
  const PreferenceMap whole = ReadBySqlite(file_, std::nullopt);
  std::string bytes = Bytes(file_);
  const auto trunk = static_cast<int>(NumberAt(bytes, kFirstFreePageAt, 4));
  ASSERT_NE(trunk, 0);
  bytes.at(At(trunk) + 1) ^= 0x10;
  PutPage(bytes, LeavesOf(file_).front(), std::string(kPageSize, '\0'));
  PutPage(bytes, Pages(kIndex, "leaf").front(), std::string(kPageSize, '\0'));
  Restore(bytes);
  const std::optional<PreferenceMap> loaded = Load();
  ASSERT_TRUE(loaded);
  EXPECT_EQ(NotAsIn(*loaded, whole), 0U) << Difference(*loaded, whole);
}

// An index whose cells do not all name a row, as the back half of each of its leaves zeroed
// leaves it, is not whole: the rows of a leaf that the tree no longer reaches are read though it
// does not name them.
TEST_F(FalseClaims, AnIndexThatNamesNotEveryRowCostsNoRowThatItLost) {
  PlayLongGame(file_, {.keys = 1500, .saves = 200, .seed = 16});
  const PreferenceMap whole = ReadBySqlite(file_, std::nullopt);
  const int root = Root("preferences");
  std::string bytes = Bytes(file_);
  const std::string root_page = PageOf(bytes, root);
  ASSERT_EQ(root_page[0], kTableInterior);
  // The root's first pointer leads to a page of the index instead of the first leaf.
  const std::vector<int> index_leaves = Pages(kIndex, "leaf");
  const auto first_cell = static_cast<std::size_t>(NumberAt(root_page, 12, 2));
  PutNumber(bytes, At(root) + first_cell, 4, static_cast<std::uint64_t>(index_leaves.front()));
  for (const int leaf : index_leaves) {
    bytes.replace(At(leaf) + kPageSize / 2, kPageSize / 2, kPageSize / 2, '\0');
  }
  Restore(bytes);
  const std::optional<PreferenceMap> loaded = Load();
  ASSERT_TRUE(loaded);
  EXPECT_TRUE(*loaded == whole) << Difference(*loaded, whole);
}

// Where the header is lost too, nothing tells the freed pages that a stale root leads into from
// the table's own: the rows of its leaves, which the search finds, count by their rowids, and
// here the game played on long enough after the erase for those to run past the erased ones.
TEST_F(FalseClaims, AStaleRootBesideALostHeaderCostsNoValueThatOutranksWhatWasErased) {
  for (const std::size_t page_size : {std::size_t{512}, std::size_t{1024}, std::size_t{4096}}) {
    SCOPED_TRACE(page_size);
    fs::remove_all(file_.parent_path());
    fs::create_directories(file_.parent_path());
    std::string before_erase;
    {
      Visitor store(file_);
      store.Run(
          "PRAGMA page_size=" + std::to_string(page_size) +
          "; PRAGMA secure_delete=OFF; CREATE TABLE preferences(key TEXT PRIMARY KEY, value); "
          "BEGIN");
      for (int key = 0; key < 1500; ++key) {
        store.Run("INSERT INTO preferences VALUES('story_progress_p0_l0_m" + std::to_string(key) +
                  "_c0', 'erased" + std::string(60, '.') + "')");
      }
      store.Run("COMMIT");
      before_erase = Bytes(file_);
      store.Run("DELETE FROM preferences; BEGIN");
      for (int pass = 0; pass < 6; ++pass) {
        for (int key = 0; key < 300; ++key) {
          store.Run("INSERT OR REPLACE INTO preferences VALUES('story_progress_p0_l0_m" +
                    std::to_string(key) + "_c0', 'played " + std::to_string(pass) +
                    std::string(60, '.') + "')");
        }
      }
      store.Run("COMMIT");
    }
    const PreferenceMap whole = ReadBySqlite(file_, std::nullopt);
    ASSERT_EQ(whole.size(), 300U);
    ASSERT_GT(Number("SELECT min(rowid) FROM preferences"), 1500);
    const int root = Root("preferences");
    std::string bytes = Bytes(file_);
    ASSERT_EQ(PageOf(before_erase, root, page_size)[0], kTableInterior);
    ASSERT_NE(PageOf(before_erase, root, page_size), PageOf(bytes, root, page_size));
    bytes.replace(At(root, page_size), page_size, PageOf(before_erase, root, page_size));
    std::mt19937 random(5);
    for (std::size_t at = 0; at < 100; ++at) bytes[at] = static_cast<char>(random());
    Restore(bytes);

    const std::optional<PreferenceMap> loaded = Load();
    ASSERT_TRUE(loaded);
    const PreferenceMap given = ValuesOf(*loaded, whole);
    EXPECT_TRUE(given == whole) << Difference(given, whole);
  }
}

// Of a long value's cell: its pointer to the first part, which comes before the parts.
constexpr std::size_t kCellsPointer = std::string::npos;

struct LedInto {
  const char* name;
  char damaged;      // The value, of 'a', 'b' and 'c', whose cell or part of its chain has its
  std::size_t from;  // pointer rewritten,
  std::size_t to;    // and the part of the other's chain that it then leads to,
  char other = 'b';  // the other's.
};

// Two long values in chains of parts, and a pointer of one that leads into the other's chain:
// SQLite and its recovery read the other whole, as its own chain is as it was. The damage costs
// the damaged value at most, though the chain that it leads into ends where its cell says, and
// reaches the page that the damaged pointer names in fewer steps than the other does, or in as
// many.
TEST_F(FalseClaims, AChainLedIntoAnotherCostsOnlyTheChainThatWasDamaged) {
  const std::map<char, std::string> keys = {
      {'a', "save_data_ach"}, {'b', "save_data_task"}, {'c', "save_data_gift"}};
  PlayLongGame(file_, {.keys = 300,
                       .saves = 100,
                       .seed = 12,
                       .first = {{keys.at('a'), std::string(13000, 'a')},
                                 {keys.at('b'), std::string(9000, 'b')},
                                 {keys.at('c'), std::string(9000, 'c')}}});
  const PreferenceMap whole = ReadBySqlite(file_, std::nullopt);
  const std::int64_t highest = Highest();
  const std::string stored = Bytes(file_);
  // Each part holds its value's letters after its pointer to the next.
  std::map<char, std::vector<int>> chains;
  for (const int part : Pages("preferences", "overflow")) {
    chains[PageOf(stored, part).at(4)].push_back(part);
  }
  ASSERT_EQ(chains['a'].size(), 3U) << "the first value's parts";
  ASSERT_EQ(chains['b'].size(), 2U) << "the second's";
  ASSERT_EQ(chains['c'].size(), 2U) << "the third's";
  // A value's cell points to its first part after as much of its payload as the leaf keeps, as
  // the file format sizes it.
  const auto find_cells_pointer = [&](char value) -> std::optional<std::size_t> {
    const std::int64_t rowid =
        Number("SELECT rowid FROM preferences WHERE key = '" + keys.at(value) + "'");
    for (const int leaf : Pages("preferences", "leaf")) {
      const std::string page = PageOf(stored, leaf);
      const std::optional<std::size_t> cell = CellOf(page, rowid);
      if (!cell) continue;
      const auto [size, size_length] = VarintAt(page, *cell);
      const std::size_t rowid_length = VarintAt(page, *cell + size_length).second;
      const std::size_t most = kPageSize - 35;
      const std::size_t least = (kPageSize - 12) * 32 / 255 - 23;
      const std::size_t kept = least + (size - least) % (kPageSize - 4);
      return At(leaf) + *cell + size_length + rowid_length + (kept <= most ? kept : least);
    }
    return std::nullopt;
  };
  std::map<char, std::size_t> cells_pointer;
  for (const char value : {'a', 'b', 'c'}) {
    const std::optional<std::size_t> at = find_cells_pointer(value);
    ASSERT_TRUE(at);
    ASSERT_EQ(NumberAt(stored, *at, 4), static_cast<std::uint64_t>(chains[value].front()));
    cells_pointer[value] = *at;
  }

  for (const auto& [name, damaged, from, to, other] :
       {LedInto{"its middle part leads to the other's first", 'a', 1, 0},
        LedInto{"its first part leads to the other's first", 'a', 0, 0},
        LedInto{"its middle part leads to the other's last", 'a', 1, 1},
        // The chains from there end before the first value's does: they are not the first's.
        LedInto{"its cell leads to the other's first part", 'a', kCellsPointer, 0},
        LedInto{"its cell leads to the other's last part", 'a', kCellsPointer, 1},
        // The rest of the first's chain from there has as many parts as the second's own.
        LedInto{"its cell leads to the other's middle part", 'b', kCellsPointer, 1, 'a'},
        // Both chains end where their cells say, and both reach that part in as few steps.
        LedInto{"its cell leads to the first part of one of as many parts", 'c', kCellsPointer,
                0}}) {
    SCOPED_TRACE(name);
    PreferenceMap others = whole;
    others.erase(keys.at(damaged));
    std::string bytes = stored;
    PutNumber(bytes,
              from == kCellsPointer ? cells_pointer.at(damaged)
                                    : At(chains[damaged].at(from)) + kNextPartAt,
              4, static_cast<std::uint64_t>(chains[other].at(to)));
    Restore(bytes);
    PreferenceMap readable = ReadableByRowid(file_, highest);
    ASSERT_TRUE(readable.contains(keys.at(other)) &&
                readable.at(keys.at(other)) == others.at(keys.at(other)))
        << "SQLite gives the other value by its rowid";
    readable.erase(keys.at(damaged));
    ASSERT_TRUE(readable == others) << "by rowid, SQLite gives " << Difference(readable, others);

    std::optional<PreferenceMap> loaded = Load();
    ASSERT_TRUE(loaded);
    loaded->erase(keys.at(damaged));
    EXPECT_TRUE(*loaded == others)
        << Difference(*loaded, others)
        << (loaded->contains(keys.at(other)) ? "" : ", the other value among them");
  }
}

struct Maze {
  const char* name;
  std::size_t page_size;
  int pages;  // Interior pages, of which the table's root is the first.
  // Each leads only to the next, and the last to the root as it was; or each to all of them; or
  // each cell to one page past the root as it was, and the last pointer to the next: a page of
  // zeros, or a freed copy of the table's last leaf, whose rowids the first cells' places do not
  // meet.
  enum Ways { kToTheNext, kToAll, kToALostPage, kToAFreedLeaf } ways;
  // In a process of its own that has a few seconds, and through the game's load too.
  bool timed;
};

void PrintTo(const Maze& maze, std::ostream* out) { *out << maze.name; }

class InteriorPagesThatLeadTheSameWay : public FalseClaims,
                                        public ::testing::WithParamInterface<Maze> {};

// Interior pages whose every pointer leads to the same page give more ways down than there are
// pages to read, but each page has one role, and is read once to find it: the work follows the
// pages that hold bytes, and not the pointers that lead to them.
TEST_P(InteriorPagesThatLeadTheSameWay, CostTheWorkOfThePagesAndNotOfThePointers) {
  const Maze& maze = GetParam();
  PlayLongGame(file_, {.keys = 300, .saves = 100, .seed = 13, .page_size = maze.page_size});
  const PreferenceMap whole = ReadBySqlite(file_, std::nullopt);
  const int root = Root("preferences");
  std::string bytes = Bytes(file_);
  const auto past_end = static_cast<int>(bytes.size() / maze.page_size) + 1;
  std::vector<int> interior = {root};
  for (int page = past_end; page < past_end + maze.pages - 1; ++page) interior.push_back(page);
  const int old_root = past_end + maze.pages - 1;
  const int lost = old_root + 1;
  const std::string old_root_page = PageOf(bytes, root, maze.page_size);
  const std::string last_leaf = PageOf(bytes, LeavesOf(file_).back(), maze.page_size);
  bytes.resize(At(lost + 1, maze.page_size));
  bytes.replace(At(old_root, maze.page_size), maze.page_size, old_root_page);
  if (maze.ways == Maze::kToAFreedLeaf) {
    // A page of the list of free pages, first of it, names the copy.
    const int trunk = lost + 1;
    bytes.resize(At(trunk + 1, maze.page_size));
    bytes.replace(At(lost, maze.page_size), maze.page_size, last_leaf);
    PutNumber(bytes, At(trunk, maze.page_size), 4, NumberAt(bytes, kFirstFreePageAt, 4));
    PutNumber(bytes, At(trunk, maze.page_size) + 4, 4, 1);
    PutNumber(bytes, At(trunk, maze.page_size) + kFirstListedAt, 4,
              static_cast<std::uint64_t>(lost));
    PutNumber(bytes, kFirstFreePageAt, 4, static_cast<std::uint64_t>(trunk));
    PutNumber(bytes, kFirstFreePageAt + 4, 4, NumberAt(bytes, kFirstFreePageAt + 4, 4) + 2);
  }
  for (std::size_t at = 0; at < interior.size(); ++at) {
    const int next = at + 1 < interior.size() ? interior[at + 1] : old_root;
    const auto child = [&](std::size_t cell) {
      return maze.ways == Maze::kToAll       ? interior[cell % interior.size()]
             : maze.ways == Maze::kToTheNext ? next
                                             : lost;
    };
    PutPage(bytes, interior[at],
            InteriorPage(maze.page_size, child, maze.ways == Maze::kToAll ? interior[0] : next));
  }
  PutNumber(bytes, kPageCountAt, 4, bytes.size() / maze.page_size);
  Restore(bytes);
  const std::size_t pages = bytes.size() / maze.page_size;

  const auto check = [&] {
    const auto [rescued, bytes_read] = Rescue();
    EXPECT_TRUE(rescued.values == whole) << Difference(rescued.values, whole);
    EXPECT_LE(rescued.pages_read, 2 * pages) << "pages read, of " << pages;
    // Once to find the size of the pages, in pieces of 64 KiB, once to find their roles, and once
    // for their values.
    EXPECT_LE(bytes_read, 3 * bytes.size() + std::size_t{2} * 65536)
        << "bytes read, of " << bytes.size();
    if (!maze.timed) return;
    const std::optional<PreferenceMap> loaded = Load();
    ASSERT_TRUE(loaded);
    EXPECT_TRUE(*loaded == whole) << Difference(*loaded, whole);
  };
  if (maze.timed) {
    EXPECT_EQ(InABoundedProcess(5, std::size_t{1} << 30U, check), "");
  } else {
    check();
  }
}

INSTANTIATE_TEST_SUITE_P(
    Mazes, InteriorPagesThatLeadTheSameWay,
    ::testing::Values(Maze{"AChainOf2400PagesOf512Bytes", 512, 2400, Maze::kToTheNext, false},
                      Maze{"AChainOf16PagesOf4KiB", 4096, 16, Maze::kToTheNext, false},
                      Maze{"FourPagesOf64KiBThatEachLeadToAllFour", 65536, 4, Maze::kToAll, true},
                      Maze{"APageOf64KiBWhoseEveryCellLeadsToOnePageOfZeros", 65536, 1,
                           Maze::kToALostPage, false},
                      Maze{"APageOf4KiBWhoseEveryCellLeadsToOneFreedLeaf", 4096, 1,
                           Maze::kToAFreedLeaf, false}),
    ::testing::PrintToStringParamName());

struct StaleLeaf {
  const char* name;
  bool erased_since;  // "Erase progress" was played between the earlier save and the last.
  bool over_root;     // It stands where the index's root does, or else one of its leaves.
};

// A leaf of the table as an earlier save left it, written over a page of the index, and the
// table's newest leaf lost, so that the pages that no tree claims are searched for leaves. The
// index's tree leads to that page, so that it is the index's, however much it looks like a leaf of
// the table: none of its older values, nor any key erased since, comes back.
TEST_F(FalseClaims, AnOldLeafWhereTheIndexStandsBringsBackNoOlderValueAndNoErasedKey) {
  const fs::path old_file = home_.path() / "old.db";
  for (const auto& [name, erased_since, over_root] :
       {StaleLeaf{"over the index's root", false, true},
        StaleLeaf{"from before \"Erase progress\", over a leaf of the index", true, false}}) {
    SCOPED_TRACE(name);
    fs::remove_all(file_.parent_path());
    std::string old =
        PlayLongGame(file_, {.keys = 1500, .saves = 400, .seed = 14, .seen = {100}}).at(100);
    if (erased_since) {
      old = Bytes(file_);
      Visitor(file_).Run("PRAGMA secure_delete=ON; DELETE FROM preferences");
      PlayLongGame(file_, {.keys = 300, .saves = 200, .seed = 15});
    }
    const PreferenceMap whole = ReadBySqlite(file_, std::nullopt);
    const int lost = LeavesOf(file_).back();
    const PreferenceMap left = AllBut(file_, {lost});
    const Strings lost_keys = KeysOnLeaves(file_).back();
    const std::set<std::string> on_lost(lost_keys.begin(), lost_keys.end());
    const std::vector<int> index_leaves = Pages(kIndex, "leaf");
    const int over = over_root ? Root(kIndex) : index_leaves.at(index_leaves.size() / 2);

    // Of the earlier leaves, the one that would bring back the most that is wrong: keys erased
    // since, or whose newest values are on the lost leaf.
    Write(old_file, old);
    const PreferenceMap old_values = ReadBySqlite(old_file, std::nullopt);
    const std::vector<int> old_leaves = LeavesOf(old_file);
    const std::vector<Strings> old_keys = KeysOnLeaves(old_file);
    std::ptrdiff_t most_wrong = 0;
    int stale = 0;
    for (std::size_t leaf = 0; leaf < old_leaves.size(); ++leaf) {
      const std::ptrdiff_t wrong = std::ranges::count_if(old_keys[leaf], [&](const auto& key) {
        return !whole.contains(key) ||
               (on_lost.contains(key) && old_values.at(key) != whole.at(key));
      });
      if (wrong > most_wrong) std::tie(most_wrong, stale) = std::pair(wrong, old_leaves[leaf]);
    }
    ASSERT_GT(most_wrong, 0) << "an earlier leaf with values that have changed or are erased";
    const std::string stale_leaf = PageOf(old, stale);
    ASSERT_EQ(stale_leaf[0], kTableLeaf);
    std::string bytes = Bytes(file_);
    PutPage(bytes, over, stale_leaf);
    PutPage(bytes, lost, std::string(kPageSize, '\0'));
    Restore(bytes);

    const std::optional<PreferenceMap> loaded = Load();
    ASSERT_TRUE(loaded);
    const std::ptrdiff_t missing = std::ranges::count_if(
        left, [&](const auto& kept) { return !loaded->contains(kept.first); });
    EXPECT_EQ(missing, 0) << "values lost, of the " << left.size() << " on untouched pages";
    const std::ptrdiff_t older = std::ranges::count_if(*loaded, [&](const auto& back) {
      return whole.contains(back.first) && whole.at(back.first) != back.second;
    });
    EXPECT_EQ(older, 0) << "values older than the store held";
    const std::ptrdiff_t erased = std::ranges::count_if(
        *loaded, [&](const auto& back) { return !whole.contains(back.first); });
    EXPECT_EQ(erased, 0) << "keys erased";
  }
}

struct OlderLeaf {
  const char* name;
  // Writes an older copy of a leaf somewhere; gives the leaf that no longer holds its rows.
  std::function<int(std::string& bytes)> damage;
};

// The index names each key with its rowid. Where an older copy of a leaf stands on the table's
// tree, or the tree no longer leads to a leaf, the rows that the index names outrank the older
// ones, wherever they stand; and of two rows that it names at one rowid, the one where the tree
// leads is the newer. Nothing is lost but the rows of the leaf that the damage touched.
TEST_F(FalseClaims, AnOlderLeafOnTheTreeCostsNoRowThatTheIndexNames) {
  fs::create_directories(file_.parent_path());
  std::vector<std::string> saved;  // The files after each save.
  {
    Visitor store(file_);
    store.Run("PRAGMA secure_delete=OFF; CREATE TABLE preferences(key TEXT PRIMARY KEY, value)");
    for (const char* value : {"older", "newer"}) {
      store.Run("BEGIN");
      for (int key = 0; key < 600; ++key) {
        store.Run("INSERT OR REPLACE INTO preferences VALUES('story_progress_p0_l0_m" +
                  std::to_string(key) + "_c0', '" + value + std::string(40, '.') + "')");
      }
      store.Run("COMMIT");
      saved.push_back(Bytes(file_));
    }
    // Another program's change in place, which keeps each row's rowid.
    store.Run("UPDATE preferences SET value = 'fresh' || substr(value, 6)");
  }
  const PreferenceMap whole = ReadBySqlite(file_, std::nullopt);
  const std::string bytes_now = Bytes(file_);
  const int root = Root("preferences");
  const std::vector<int> leaves = LeavesOf(file_);
  ASSERT_GE(leaves.size(), 3U);
  ASSERT_EQ(PageOf(bytes_now, root)[0], kTableInterior);
  const std::vector<OlderLeaf> cases = {
      {"where the first cell of the root leads, on a freed page, and the list of free pages lost",
       [&](std::string& bytes) {
         const auto freed = static_cast<int>(NumberAt(bytes, kFirstFreePageAt, 4));
         EXPECT_NE(freed, 0);
         PutPage(bytes, freed, PageOf(saved[0], leaves[0]));
         const std::string root_page = PageOf(bytes, root);
         const auto first_cell = static_cast<std::size_t>(NumberAt(root_page, 12, 2));
         EXPECT_EQ(NumberAt(root_page, first_cell, 4), static_cast<std::uint64_t>(leaves[0]));
         PutNumber(bytes, At(root) + first_cell, 4, static_cast<std::uint64_t>(freed));
         PutNumber(bytes, kFirstFreePageAt, 4, 0);
         return 0;
       }},
      {"of the second leaf, from before the change in place, over the first",
       [&](std::string& bytes) {
         PutPage(bytes, leaves[0], PageOf(saved[1], leaves[1]));
         return leaves[0];
       }},
  };
  for (const auto& [name, damage] : cases) {
    SCOPED_TRACE(name);
    std::string bytes = bytes_now;
    Restore(bytes);
    const int touched = damage(bytes);
    const PreferenceMap left = AllBut(file_, {touched});
    Restore(bytes);
    const std::optional<PreferenceMap> loaded = Load();
    ASSERT_TRUE(loaded);
    // The values of the untouched pages, and any that the store does not hold.
    PreferenceMap given;
    for (const auto& [key, value] : *loaded) {
      if (left.contains(key) || !whole.contains(key) || whole.at(key) != value) given[key] = value;
    }
    EXPECT_TRUE(given == left) << Difference(given, left);
  }
}

}  // namespace
}  // namespace tilegrove
