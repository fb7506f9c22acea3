// Damage that would mislead a reader that believes what a store's files say of themselves, or what
// most of its pages seem to say: a first page whose header gives the wrong size of pages, pages of
// another size among the store's own, a log that says what it holds, a file cut short or grown
// with a hole, cells whose pointers lead where they should not or that lie over each other, and
// records that SQLite reads only in part. Each costs only the values on the pages that it touched,
// and no more memory or work than the pages that hold bytes.
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <bit>
#include <fstream>
#include <functional>
#include <random>

#include "driver/temporary_directory.h"
#include "platform/store/row_rescue.h"
#include "platform/store/sqlite_storage.h"
#include "platform/store/store_fixture.h"
#include "platform/store/store_pages.h"

namespace tilegrove {
namespace {

namespace fs = std::filesystem;
using ::testing::IsEmpty;

constexpr std::size_t kMegabyte = std::size_t{1} << 20U;

std::uint32_t Word(const std::string& bytes, std::size_t at) {
  std::uint32_t word = 0;
  for (std::size_t i = 0; i < 4; ++i) word = word << 8U | static_cast<std::uint8_t>(bytes[at + i]);
  return word;
}

void PutWord(std::string& bytes, std::size_t at, std::uint32_t word) {
  for (std::size_t i = 0; i < 4; ++i) {
    bytes[at + i] = static_cast<char>(word >> (24 - 8 * i) & 0xffU);
  }
}

// The two bytes at `at`, as a page's header and its pointers to cells give a number.
std::size_t Pointer(const std::string& bytes, std::size_t at) {
  return std::size_t{static_cast<std::uint8_t>(bytes[at])} << 8U |
         static_cast<std::uint8_t>(bytes[at + 1]);
}

void PutPointer(std::string& bytes, std::size_t at, std::size_t pointer) {
  bytes[at] = static_cast<char>(pointer >> 8U & 0xffU);
  bytes[at + 1] = static_cast<char>(pointer & 0xffU);
}

// The keys of `expected` that `loaded` lacks or gives another value.
Strings Missing(const PreferenceMap& expected, const std::optional<PreferenceMap>& loaded) {
  Strings missing;
  for (const auto& [key, value] : expected) {
    if (!loaded || !loaded->contains(key) || loaded->at(key) != value) missing.push_back(key);
  }
  return missing;
}

std::string Noise(std::mt19937& random, std::size_t size) {
  std::string noise(size, '\0');
  for (char& byte : noise) byte = static_cast<char>(random());
  return noise;
}

// The most that the memory of a process of its own rose above where it stood while `body` ran.
std::size_t PeakMemoryAbove(const std::function<void()>& body) {
  const auto kilobytes = [](const std::string& field) {
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);) {
      if (line.starts_with(field + ":"))
        return std::size_t{std::stoul(line.substr(field.size() + 1))};
    }
    return std::size_t{0};
  };
  std::array<int, 2> ends{};
  EXPECT_EQ(pipe(ends.data()), 0);
  const pid_t child = fork();
  if (child == 0) {
    const std::size_t before = kilobytes("VmRSS");
    body();
    const std::size_t above = 1024 * (kilobytes("VmHWM") - std::min(before, kilobytes("VmHWM")));
    _exit(write(ends[1], &above, sizeof above) == sizeof above ? EXIT_SUCCESS : EXIT_FAILURE);
  }
  close(ends[1]);
  std::size_t above = SIZE_MAX;
  EXPECT_EQ(read(ends[0], &above, sizeof above), static_cast<ssize_t>(sizeof above));
  close(ends[0]);
  int status = 0;
  waitpid(child, &status, 0);
  return above;
}

class MisleadingFiles : public ::testing::Test {
 protected:
  fs::path Beside(const std::string& suffix) const { return file_.string() + suffix; }

  std::optional<PreferenceMap> Load() { return LoadQuietly(file_); }
  std::pair<RescuedRows, std::uint64_t> Rescue() const { return RescueCounted(file_); }

  // The files as a game killed with its newest commits only in the log leaves them: the coins and
  // a few keys changed since the log was last merged.
  std::pair<std::string, std::string> WithNewestInTheLog() {
    Visitor killed(file_);
    killed.Run("UPDATE preferences SET value = 5000 WHERE key = 'coins'");
    killed.Run("UPDATE preferences SET value = 'newest' WHERE rowid % 97 = 0");
    killed.Run("UPDATE preferences SET value = 6000 WHERE key = 'coins'");
    return {Bytes(file_), Bytes(Beside("-wal"))};
  }

  void Restore(const std::string& database, const std::string& log) {
    fs::remove(Beside("-shm"));
    Write(file_, database);
    if (log.empty()) {
      fs::remove(Beside("-wal"));
    } else {
      Write(Beside("-wal"), log);
    }
  }

  std::int64_t Number(const std::string& sql) const {
    return std::stoll(Visitor(file_).Run(sql).at(0));
  }

  std::size_t TableRoot() const {
    return static_cast<std::size_t>(
        Number("SELECT rootpage FROM sqlite_master WHERE name = 'preferences'"));
  }

  // The table's only leaf in a store of pages of `page_size` that holds one value.
  std::string LeafOfOneValue(std::size_t page_size, const std::string& value) {
    PlayLongGame(file_, {.keys = 0, .saves = 0, .page_size = page_size});
    Visitor(file_).Run("INSERT INTO preferences VALUES('save_data_task', '" + value + "')");
    root_ = TableRoot();
    return Bytes(file_).substr((root_ - 1) * page_size, page_size);
  }

  // The store of that leaf with its root lost, so that every copy is read, and `copies` copies of
  // `leaf` at its end; its size.
  std::size_t InPlaceOfTheRoot(const std::string& leaf, int copies) {
    std::string bytes = Bytes(file_);
    bytes.replace((root_ - 1) * leaf.size(), leaf.size(), leaf.size(), '\0');
    for (int copy = 0; copy < copies; ++copy) bytes += leaf;
    Write(file_, bytes);
    return bytes.size();
  }

  // One long value's leaf, and `riders` copies of it whose cells each claim a part more, with the
  // table's root lost: what it holds, and its size. Each copy's chain runs through two pages of its
  // own into the value's second part, so that every chain ends where its cell says, and each
  // copy's reaches that part a step after the value's own does.
  std::pair<PreferenceMap, std::size_t> ChainsIntoOne(std::size_t parts, std::size_t riders) {
    constexpr std::size_t kPart = kPageSize - 4;
    constexpr std::size_t kKept = (kPageSize - 12) * 32 / 255 - 23;  // On the leaf.
    const std::string key = "save_data_task";
    const std::string value(parts * kPart, 'x');
    // Three bytes of a number as a varint.
    const auto varint = [](std::size_t number) {
      return std::string{static_cast<char>(0x80 | (number >> 14U)),
                         static_cast<char>(0x80 | ((number >> 7U) & 0x7fU)),
                         static_cast<char>(number & 0x7fU)};
    };
    std::string leaf = LeafOfOneValue(kPageSize, value);
    // The cell: its payload's size, rowid 1, and the record's header of five bytes.
    const std::size_t cell = Pointer(leaf, 8);
    const std::size_t payload = 5 + key.size() + value.size();
    EXPECT_EQ(leaf.substr(cell, 3), varint(payload));
    EXPECT_EQ(leaf.substr(cell + 6, 3), varint(2 * value.size() + 13));
    const std::size_t pointer_at = cell + 4 + kKept;
    std::string bytes = Bytes(file_);
    bytes.replace((root_ - 1) * kPageSize, kPageSize, kPageSize, '\0');
    const std::uint32_t second = Word(bytes, (Word(leaf, pointer_at) - 1) * kPageSize);
    const std::size_t first_own = bytes.size() / kPageSize + riders + 2;
    bytes += leaf;
    leaf.replace(cell, 3, varint(payload + kPart));
    leaf.replace(cell + 6, 3, varint(2 * (value.size() + kPart) + 13));
    for (std::size_t rider = 0; rider < riders; ++rider) {
      PutWord(leaf, pointer_at, static_cast<std::uint32_t>(first_own + 2 * rider));
      bytes += leaf;
    }
    for (std::size_t rider = 0; rider < riders; ++rider) {
      std::string own(2 * kPageSize, 'y');
      PutWord(own, 0, static_cast<std::uint32_t>(first_own + 2 * rider + 1));
      PutWord(own, kPageSize, second);
      bytes += own;
    }
    Write(file_, bytes);
    return std::pair(PreferenceMap{{key, value}}, bytes.size());
  }

  // That the rescue of a store of `pages` pages in `size` bytes gives `values`, reading each page
  // at most `reads` times, and its bytes once more, in pieces of 64 KiB, to find the size of its
  // pages; that its payloads take no more than twice those bytes; and that a load of it stays
  // within a bound of memory.
  void ExpectToCostAtMost(const PreferenceMap& values, std::size_t pages, std::size_t size,
                          std::size_t reads) {
    constexpr std::size_t kMostMemory = 64 * kMegabyte;
    const auto [rescued, bytes_read] = Rescue();
    EXPECT_EQ(rescued.values, values);
    EXPECT_LE(rescued.pages_read, reads * pages);
    EXPECT_LE(rescued.payload_bytes, 2 * size);
    EXPECT_LE(bytes_read, (reads + 1) * size + std::size_t{2} * 65536);
    EXPECT_LE(PeakMemoryAbove([&] { EXPECT_EQ(Load(), values); }), kMostMemory);
  }

  const TemporaryDirectory home_;
  const fs::path file_ = home_.path() / "data" / "preferences.db";
  std::size_t root_ = 0;  // Of the table in the store of one value.
};

// The header of the first page, as SQLite writes it.
constexpr std::size_t kPageSizeAt = 16;
constexpr std::size_t kReservedAt = 20;

struct FirstPageDamage {
  const char* name;
  std::function<void(std::string& page, std::mt19937& random)> damage;
};

const std::vector<FirstPageDamage> kFirstPageDamages = {
    {"another size of pages",
     [](std::string& page, std::mt19937& /*random*/) {
       const bool usual = page.size() == kPageSize;
       page[kPageSizeAt] = static_cast<char>(usual ? 0x04 : 0x10);
       page[kPageSizeAt + 1] = 0;
     }},
    {"bytes kept at the end of each page",
     [](std::string& page, std::mt19937& /*random*/) { page[kReservedAt] = 64; }},
    {"its header in random bytes",
     [](std::string& page, std::mt19937& random) { page.replace(0, 100, Noise(random, 100)); }},
    {"random bytes",
     [](std::string& page, std::mt19937& random) { page = Noise(random, page.size()); }},
    {"zeros", [](std::string& page, std::mt19937& /*random*/) { page.assign(page.size(), '\0'); }},
};

struct Geometry {
  std::size_t page_size;
  bool newest_in_log;
};

void PrintTo(const Geometry& geometry, std::ostream* out) {
  *out << geometry.page_size << (geometry.newest_in_log ? " with a log" : "");
}

class DamagedFirstPage : public MisleadingFiles, public ::testing::WithParamInterface<Geometry> {};

// The first page holds the list of the store's trees and nothing of its values, so that none of
// them may be lost with it; SQLite's own recovery gives nothing back once its header is random.
TEST_P(DamagedFirstPage, CostsNoValueOnAnotherPage) {
  const std::size_t page_size = GetParam().page_size;
  PlayLongGame(file_, {.keys = 1500, .saves = 300, .seed = 3, .page_size = page_size});
  ASSERT_EQ(Number("PRAGMA page_size"), static_cast<std::int64_t>(page_size));
  std::string database = Bytes(file_);
  std::string log;
  if (GetParam().newest_in_log) std::tie(database, log) = WithNewestInTheLog();
  Restore(database, log);
  const PreferenceMap whole = ReadBySqlite(file_, std::nullopt);
  ASSERT_EQ(whole.at("coins"), PreferenceValue(GetParam().newest_in_log ? 6000 : 300));
  std::mt19937 random(static_cast<unsigned>(page_size));
  for (const auto& [name, damage] : kFirstPageDamages) {
    SCOPED_TRACE(name);
    std::string damaged = database;
    std::string first = damaged.substr(0, page_size);
    damage(first, random);
    Restore(damaged.replace(0, page_size, first), log);
    EXPECT_EQ(Load(), whole);
  }
}

// Each size of page that SQLite knows, with the newest commits in the log and without.
std::vector<Geometry> EveryGeometry() {
  std::vector<Geometry> geometries;
  for (std::size_t size = 512; size <= 65536; size *= 2) {
    geometries.push_back({size, false});
    geometries.push_back({size, true});
  }
  return geometries;
}

INSTANTIATE_TEST_SUITE_P(EverySize, DamagedFirstPage, ::testing::ValuesIn(EveryGeometry()));

// A database file cut short of the pages that its log's last commit counts, where the game was
// played again after "Erase progress" by a build of SQLite that leaves freed bytes where they were.
// The pages past the cut are the store's, lost where they stand, and the header's count of free
// pages, which is more than the file holds, is still the store's; so, with the index lost too, the
// tree's rows outrank what a freed page holds, whose rowids from before the erase run past theirs.
// So they do where a pointer of the tree that led past the cut was led further, to a page that the
// store does not have: the leaf that it led to is lost where it stands as well.
TEST_F(MisleadingFiles, AFileCutShortOfWhatItsLogCountsKeepsTheTreesRowsAboveErasedOnes) {
  constexpr std::size_t kSmallPage = 512;
  const std::string kKey = "story_progress_p0_l0_m";
  fs::create_directories(file_.parent_path());
  std::string database;
  std::string log;
  PreferenceMap left;  // Of the pages that the cut leaves.
  std::optional<std::size_t> astray_at;
  {
    Visitor store(file_);
    store.Run("PRAGMA page_size = 512; PRAGMA journal_mode = WAL; PRAGMA secure_delete = OFF");
    store.Run("CREATE TABLE preferences(key TEXT PRIMARY KEY, value); BEGIN");
    for (const char* value : {"erased", "erased again"}) {
      for (int key = 0; key < 1500; ++key) {
        store.Run("INSERT OR REPLACE INTO preferences VALUES('" + kKey + std::to_string(key) +
                  "_c0', '" + value + "')");
      }
    }
    store.Run("COMMIT; PRAGMA wal_checkpoint(TRUNCATE)");
    store.Run("DELETE FROM preferences; BEGIN");
    for (int key = 0; key < 300; ++key) {
      store.Run("INSERT INTO preferences VALUES('" + kKey + std::to_string(key) + "_c0', 'new')");
    }
    store.Run("COMMIT; PRAGMA wal_checkpoint(TRUNCATE)");
    store.Run("UPDATE preferences SET value = 'newest' WHERE rowid % 50 = 0");
    database = Bytes(file_);
    log = Bytes(Beside("-wal"));
    const std::size_t kept = database.size() / kSmallPage * 2 / 3;
    std::set<int> gone;
    for (const int leaf : LeavesOf(file_)) {
      if (static_cast<std::size_t>(leaf) > kept) gone.insert(leaf);
    }
    std::set<int> logged;
    for (std::size_t frame = 32; frame < log.size(); frame += 24 + kSmallPage) {
      logged.insert(static_cast<int>(Word(log, frame)));
    }
    for (const int page : logged) gone.erase(page);
    ASSERT_FALSE(gone.empty());
    left = AllBut(file_, gone);
    // A pointer of the table's root, which the log does not hold, that leads to a leaf past the
    // cut.
    const std::size_t root = TableRoot();
    ASSERT_FALSE(logged.contains(static_cast<int>(root)));
    const std::string root_page = database.substr((root - 1) * kSmallPage, kSmallPage);
    ASSERT_EQ(root_page[0], 5) << "the table's root is an interior page";
    for (std::size_t cell = 0; cell < Pointer(root_page, 3) && !astray_at; ++cell) {
      const std::size_t at = Pointer(root_page, 12 + 2 * cell);
      if (gone.contains(static_cast<int>(Word(root_page, at)))) {
        astray_at = (root - 1) * kSmallPage + at;
      }
    }
    ASSERT_TRUE(astray_at);
    // And the index, which would name the tree's rows, lost with the pages past the cut.
    for (const std::string& page :
         store.Run("SELECT pageno FROM dbstat WHERE name = 'sqlite_autoindex_preferences_1'")) {
      database.replace(static_cast<std::size_t>(std::stoi(page) - 1) * kSmallPage, kSmallPage,
                       kSmallPage, '\0');
    }
    database.resize(kept * kSmallPage);
  }
  ASSERT_GT(left.size(), 100U);
  for (const bool astray : {false, true}) {
    SCOPED_TRACE(astray ? "a pointer led to a page that the store does not have" : "the cut");
    std::string damaged = database;
    if (astray) PutWord(damaged, *astray_at, Word(damaged, *astray_at) | 0x20000U);
    Restore(damaged, log);
    const std::optional<PreferenceMap> loaded = Load();
    ASSERT_TRUE(loaded);
    const PreferenceMap given = ValuesOf(*loaded, left);
    EXPECT_TRUE(given == left) << Difference(given, left);
  }
}

// A log's header writes a page of 65536 bytes as 65536, and SQLite takes no size of page below 512;
// a log whose database lost its tail, as a copy cut short leaves it, still holds its pages.
TEST_F(MisleadingFiles, TheLogGivesThePagesThatItHoldsAndNoneOfASizeThatSqliteRefuses) {
  // Frames and their running checksum, as SQLite writes a log on this machine.
  const auto with_page_size_field = [](std::string log, std::uint32_t field) {
    const bool big_endian = (Word(log, 0) & 1U) != 0;
    const auto word = [&](std::size_t at) {
      const std::uint32_t value = Word(log, at);
      return big_endian ? value : __builtin_bswap32(value);
    };
    std::uint32_t first = 0;
    std::uint32_t second = 0;
    const auto add = [&](std::size_t from, std::size_t to) {
      for (std::size_t at = from; at < to; at += 8) {
        first += word(at) + second;
        second += word(at + 4) + first;
      }
    };
    const std::size_t page_size = Word(log, 8);
    PutWord(log, 8, field);
    add(0, 24);
    PutWord(log, 24, first);
    PutWord(log, 28, second);
    for (std::size_t frame = 32; frame + 24 + page_size <= log.size(); frame += 24 + page_size) {
      add(frame, frame + 8);
      add(frame + 24, frame + 24 + page_size);
      PutWord(log, frame + 16, first);
      PutWord(log, frame + 20, second);
    }
    return log;
  };

  // Pages of 64 KiB, with the index of keys lost in the database file, where the log does not
  // hold it, so that the pages have to be read.
  PlayLongGame(file_, {.keys = 300, .saves = 100, .seed = 4, .page_size = 65536});
  const std::size_t index =
      static_cast<std::size_t>(Number("SELECT rootpage FROM sqlite_master WHERE type = 'index'")) -
      1;
  const auto without_index = [&](std::string bytes) {
    return bytes.replace(index * 65536, 65536, 65536, '\0');
  };
  const std::string merged = Bytes(file_);
  auto [database, log] = WithNewestInTheLog();
  Restore(database, log);
  const PreferenceMap newest = ReadBySqlite(file_, std::nullopt);
  Restore(merged, with_page_size_field(log, 1));
  const PreferenceMap without_log = ReadBySqlite(file_, std::nullopt);
  ASSERT_EQ(without_log.at("coins"), PreferenceValue(100));
  Restore(without_index(database), log);
  EXPECT_EQ(Load(), newest) << "pages of 64 KiB";
  // Written as 1, which SQLite refuses: as if the log were not there.
  Restore(without_index(merged), with_page_size_field(log, 1));
  EXPECT_EQ(Load(), without_log) << "pages of 1";

  // The database file without its last third, and the log with the newest version of the last
  // leaf, which holds the coins, and of little else.
  fs::remove_all(file_.parent_path());
  PlayLongGame(file_, {.keys = 3000, .saves = 300, .seed = 5});
  {
    Visitor killed(file_);
    killed.Run("UPDATE preferences SET value = 6000 WHERE key = 'coins'");
    database = Bytes(file_);
    log = Bytes(Beside("-wal"));
  }
  Restore(database, log);
  const std::size_t kept = database.size() / kPageSize * 2 / 3;
  std::set<int> gone;
  for (const int leaf : LeavesOf(file_)) {
    if (static_cast<std::size_t>(leaf) > kept) gone.insert(leaf);
  }
  for (std::size_t frame = 32; frame < log.size(); frame += 24 + kPageSize) {
    gone.erase(static_cast<int>(Word(log, frame)));
  }
  const PreferenceMap left = AllBut(file_, gone);
  ASSERT_EQ(left.at("coins"), PreferenceValue(6000));
  Restore(database.substr(0, kept * kPageSize), log);
  EXPECT_EQ(Load(), left) << "cut short";
}

class PagesOfAnotherSize : public MisleadingFiles {
 protected:
  static constexpr std::size_t kSmallPage = 512;
  // Of the long value: so long that only the least part of it stays on the table's page, so that
  // none of the other rows lies where the first of that page's pieces of 512 bytes ends.
  static constexpr std::size_t kLength = 16500;

  // The store with a long value, spilt over pages of their own, and what it holds before its
  // index is lost; nothing where it could not be made as it should.
  std::optional<PreferenceMap> WithLongValue(const std::string& long_value) {
    fs::remove_all(file_.parent_path());
    PlayLongGame(file_, {.keys = 4, .saves = 1, .first = {{"save_data_task", long_value}}});
    const PreferenceMap values = ReadBySqlite(file_, std::nullopt);
    const auto index =
        static_cast<std::size_t>(Number("SELECT rootpage FROM sqlite_master WHERE type = 'index'"));
    std::string bytes = Bytes(file_);
    Write(file_, bytes.replace((index - 1) * kPageSize, kPageSize, kPageSize, '\0'));
    const bool made =
        values.size() == 6 && values.at("save_data_task") == PreferenceValue(long_value);
    return made ? std::optional(values) : std::nullopt;
  }

  // The long value filled with images of another store's leaves of 512 bytes.
  std::optional<PreferenceMap> WithImages() {
    fs::remove_all(other_.parent_path());
    // Of keys that the store does not have.
    PreferenceMap elsewhere;
    for (int key = 0; key < 300; ++key) elsewhere["elsewhere_" + std::to_string(key)] = key;
    PlayLongGame(other_, {.keys = 0, .saves = 0, .page_size = kSmallPage, .first = elsewhere});
    const std::string small = Bytes(other_);
    Strings leaves;
    for (const int leaf : LeavesOf(other_)) {
      leaves.push_back(small.substr(static_cast<std::size_t>(leaf - 1) * kSmallPage, kSmallPage));
    }
    // A value that shows where its part on the first page of its own begins, after the
    // number of the next page.
    std::string counted;
    for (int count = 0; counted.size() < kLength; ++count) {
      counted += std::to_string(1000000 + count);
    }
    counted.resize(kLength);
    WithLongValue(counted);
    const auto part =
        static_cast<std::size_t>(Number("SELECT pageno FROM dbstat WHERE name = 'preferences' AND "
                                        "pagetype = 'overflow' ORDER BY path LIMIT 1"));
    const std::size_t spilt_from =
        counted.find(Bytes(file_).substr((part - 1) * kPageSize + 4, 16));
    if (spilt_from == std::string::npos) return std::nullopt;
    // An image in each piece of 512 bytes of each page of its own but the piece that holds
    // the number of the next page.
    std::string images(kLength, '.');
    std::size_t placed = 0;
    for (std::size_t from = spilt_from; from < kLength; from += kPageSize - 4) {
      for (std::size_t piece = kSmallPage; piece < kPageSize; piece += kSmallPage) {
        const std::size_t at = from + piece - 4;
        if (at + kSmallPage > kLength) break;
        images.replace(at, kSmallPage, leaves.at(placed++ % leaves.size()));
      }
    }
    // Far more than the store's own pages that show their size.
    return placed >= 14 ? WithLongValue(images) : std::nullopt;
  }

  // The same with its newest commit in the log, which does not hold the first page, and the
  // first page lost.
  std::optional<PreferenceMap> WithImagesAndNoFirstPage() {
    if (!WithImages()) return std::nullopt;
    std::string database;
    std::string log;
    PreferenceMap values;
    {
      Visitor killed(file_);
      killed.Run(
          "UPDATE preferences SET value = 'newest' WHERE rowid = (SELECT max(rowid) FROM "
          "preferences)");
      database = Bytes(file_);
      log = Bytes(Beside("-wal"));
      values = ReadBySqlite(file_, std::nullopt);
    }
    if (log.empty()) return std::nullopt;
    for (std::size_t frame = 32; frame < log.size(); frame += 24 + kPageSize) {
      if (Word(log, frame) == 1) return std::nullopt;
    }
    Write(file_, database.replace(0, kPageSize, kPageSize, '\0'));
    Write(Beside("-wal"), log);
    return values;
  }

  // With another store's log beside it, of pages of 1024 bytes.
  std::optional<PreferenceMap> WithAnotherStoresLog() {
    fs::remove_all(other_.parent_path());
    PlayLongGame(other_, {.keys = 300, .saves = 100, .page_size = 1024});
    Visitor writing(other_);
    writing.Run("UPDATE preferences SET value = 'other' WHERE rowid % 7 = 0");
    const std::string log = Bytes(other_.string() + "-wal");
    const std::optional<PreferenceMap> values = WithLongValue(std::string(kLength, 'v'));
    Write(Beside("-wal"), log);
    return log.size() > 32 ? values : std::nullopt;
  }

  const fs::path other_ = home_.path() / "other" / "preferences.db";
};

// The size of pages that the header gives stands wherever the store's own pages bear it out,
// however many pages of another size lie among them; where the first page is lost, a log's commit
// gives it. Here a small store of 4 KiB pages, with the index of keys lost so that its pages have
// to be read, holds a long value that another program filled with images of leaves of 512 bytes,
// each where such a page would begin; or it has beside it the log of another store, whose pages
// are of 1024 bytes, as if copied from there.
TEST_F(PagesOfAnotherSize, TheSizeThatTheHeaderOrTheLogGivesStandsWhereThePagesBearItOut) {
  struct Case {
    const char* name;
    std::function<std::optional<PreferenceMap>()> make;
  };
  for (const auto& [name, make] : {
           Case{"a long value of images of leaves of 512 bytes", [this] { return WithImages(); }},
           Case{"the same with the first page lost, and the newest commit in the log",
                [this] { return WithImagesAndNoFirstPage(); }},
           Case{"another store's log, of pages of 1024 bytes",
                [this] { return WithAnotherStoresLog(); }},
       }) {
    SCOPED_TRACE(name);
    const std::optional<PreferenceMap> values = make();
    ASSERT_TRUE(values) << "the store could not be made";
    const std::optional<PreferenceMap> loaded = Load();
    EXPECT_THAT(Missing(*values, loaded), IsEmpty());
    EXPECT_EQ(loaded.value_or(PreferenceMap{}).size(), values->size());
  }
}

// A hole makes a file as long as it likes at no cost, and a page whose every pointer leads to one
// long cell would give that cell as often as it has pointers.
TEST_F(MisleadingFiles, AStoreCostsTheMemoryAndWorkOfThePagesThatHoldBytesWhateverTheFileClaims) {
  constexpr std::size_t kMostMemory = 64 * kMegabyte;
  struct Case {
    const char* name;
    std::size_t page_size;
    // Makes the store and gives what it holds, and how many of its bytes are not in holes.
    std::function<std::pair<PreferenceMap, std::size_t>()> make;
  };
  // Every pointer of `copies` copies of a leaf leads to the cell of one long value, and the
  // table's root is lost, so that every copy is read.
  const auto one_cell_everywhere = [&](std::size_t page_size, int copies, std::size_t length) {
    const std::string value(length, 'x');
    std::string leaf = LeafOfOneValue(page_size, value);
    const std::size_t cell = Pointer(leaf, 5);
    const std::size_t pointers = (cell - 8) / 2;
    PutPointer(leaf, 3, pointers);
    for (std::size_t pointer = 0; pointer < pointers; ++pointer) {
      PutPointer(leaf, 8 + 2 * pointer, cell);
    }
    const std::size_t size = InPlaceOfTheRoot(leaf, copies);
    return std::pair(PreferenceMap{{"save_data_task", value}}, size);
  };
  // What a long game's store holds, and its bytes with the table's root lost: a root that no row
  // lies on sends the game to read every page.
  const auto long_game_without_its_root = [&] {
    PlayLongGame(file_, {.keys = 1500, .saves = 300, .seed = 6});
    const PreferenceMap whole = ReadBySqlite(file_, std::nullopt);
    std::string bytes = Bytes(file_);
    const auto root = TableRoot();
    bytes.replace((root - 1) * kPageSize, kPageSize, kPageSize, '\0');
    return std::pair(whole, bytes);
  };
  const std::vector<Case> cases = {
      {"grown to 4 GB with a hole", kPageSize,
       [&] {
         const auto [whole, bytes] = long_game_without_its_root();
         Write(file_, bytes);
         fs::resize_file(file_, std::uintmax_t{4} << 30U);
         return std::pair(whole, bytes.size());
       }},
      {"a list of free pages that names every page of a hole before it", kPageSize,
       [&] {
         auto [whole, bytes] = long_game_without_its_root();
         // A hundred pages of the list after a hole of as many pages as they name.
         constexpr std::size_t kTrunks = 100;
         constexpr std::size_t kPerTrunk = kPageSize / 4 - 2;
         const std::size_t first_hole = bytes.size() / kPageSize + 1;
         const std::size_t first_trunk = first_hole + kTrunks * kPerTrunk;
         std::string trunks(kTrunks * kPageSize, '\0');
         for (std::size_t trunk = 0; trunk < kTrunks; ++trunk) {
           const std::size_t at = trunk * kPageSize;
           PutWord(trunks, at,
                   static_cast<std::uint32_t>(trunk + 1 < kTrunks ? first_trunk + trunk + 1 : 0));
           PutWord(trunks, at + 4, static_cast<std::uint32_t>(kPerTrunk));
           for (std::size_t entry = 0; entry < kPerTrunk; ++entry) {
             PutWord(trunks, at + 8 + 4 * entry,
                     static_cast<std::uint32_t>(first_hole + trunk * kPerTrunk + entry));
           }
         }
         PutWord(bytes, 32, static_cast<std::uint32_t>(first_trunk));
         PutWord(bytes, 36, static_cast<std::uint32_t>(kTrunks * (kPerTrunk + 1)));
         Write(file_, bytes);
         std::ofstream(file_, std::ios::binary | std::ios::in)
             .seekp(static_cast<std::streamoff>((first_trunk - 1) * kPageSize))
             .write(trunks.data(), static_cast<std::streamsize>(trunks.size()));
         return std::pair(whole, bytes.size() + trunks.size());
       }},
      {"200 pages that each point only at one cell", kPageSize,
       [&] { return one_cell_everywhere(kPageSize, 200, 2000); }},
      {"four such pages of 64 KiB", 65536, [&] { return one_cell_everywhere(65536, 4, 16000); }},
  };
  for (const Case& damaged : cases) {
    SCOPED_TRACE(damaged.name);
    fs::remove_all(file_.parent_path());
    fs::create_directories(file_.parent_path());
    const auto [values, holding_bytes] = damaged.make();
    const std::size_t pages = holding_bytes / damaged.page_size;

    const auto [rescued, bytes_read] = Rescue();
    EXPECT_EQ(rescued.values, values);
    EXPECT_LE(rescued.pages_read, 2 * pages);
    EXPECT_LE(rescued.payload_bytes, holding_bytes);
    // Once to find the size of the pages, in pieces of 64 KiB, once to find their roles, and once
    // for their values.
    EXPECT_LE(bytes_read, 3 * holding_bytes + std::size_t{2} * 65536);
    EXPECT_LE(PeakMemoryAbove([&, &held = values] { EXPECT_EQ(Load(), held); }), kMostMemory);
  }
}

// A leaf whose pointers lead to every byte of one long cell, each of which reads as a cell of its
// own over the others, as often as the page has room for pointers. However such cells are read,
// they cost no more than the bytes of the pages that hold them.
TEST_F(MisleadingFiles, CellsThatOverlapCostNoMoreMemoryAndWorkThanThePagesThatHoldThem) {
  struct Case {
    std::size_t page_size;
    int copies;          // Of the leaf.
    std::size_t length;  // Of the long value.
  };
  for (const auto& [page_size, copies, length] :
       {Case{kPageSize, 200, 1300}, Case{65536, 4, 20000}}) {
    SCOPED_TRACE(page_size);
    fs::remove_all(file_.parent_path());
    // Text whose every byte, read as the start of a cell, gives one of 120 bytes of payload.
    const std::string value(length, 'x');
    std::string leaf = LeafOfOneValue(page_size, value);
    const std::size_t cell = Pointer(leaf, 5);
    const std::size_t pointers = page_size - cell;
    ASSERT_EQ(Pointer(leaf, 3), 1U);
    ASSERT_LE(8 + 2 * pointers, cell);
    PutPointer(leaf, 3, pointers);
    for (std::size_t pointer = 0; pointer < pointers; ++pointer) {
      PutPointer(leaf, 8 + 2 * pointer, cell + pointer);
    }
    const std::size_t size = InPlaceOfTheRoot(leaf, copies);
    // Each page once to find its role and once for its values.
    ExpectToCostAtMost({{"save_data_task", value}}, size / page_size, size, 2);
  }
}

// Chains of long values that each end where their cells say and run on into one: each is read as
// far as SQLite reads it, but the pages of one chain are run into by one other at most, so that
// they cost no more than twice the pages that hold them.
TEST_F(MisleadingFiles, ChainsThatRunOnIntoOneCostNoMoreThanTwiceThePagesThatHoldThem) {
  const auto [values, size] = ChainsIntoOne(50, 100);
  // Each page once to find its role, and each part of a chain once more to find where the chain
  // ends, once to claim it and once for its value.
  ExpectToCostAtMost(values, size / kPageSize, size, 4);
}

// A page of the table that a damaged pointer claims as part of a long value, or a pointer of the
// tree that leads to the list of free pages: the bytes of the page show which it is, so that
// neither costs the table a leaf or brings back what was erased.
TEST_F(MisleadingFiles, APageIsReadOnlyInTheRoleThatItsBytesBearOut) {
  const auto at = [](std::size_t page) { return (page - 1) * kPageSize; };
  const auto fill = [&](const std::string& first_rows, const std::string& value, int rows) {
    Visitor store(file_);
    store.Run(
        "PRAGMA secure_delete=OFF; CREATE TABLE IF NOT EXISTS preferences(key TEXT PRIMARY "
        "KEY, value); BEGIN" +
        first_rows);
    for (int row = 0; row < rows; ++row) {
      store.Run("INSERT INTO preferences VALUES('story_progress_p0_l0_m" + std::to_string(row) +
                "_c0', '" + value + std::string(60, '.') + "')");
    }
    store.Run("COMMIT");
  };
  fs::create_directories(file_.parent_path());

  // The first leaf's long value leads on to the last leaf, not to its own part beyond.
  fill("; INSERT INTO preferences VALUES('save_data_ach', '" + std::string(6000, 'a') + "')", "won",
       400);
  PreferenceMap left = ReadBySqlite(file_, std::nullopt);
  left.erase("save_data_ach");
  const auto part = static_cast<std::size_t>(
      Number("SELECT pageno FROM dbstat WHERE name = 'preferences' AND pagetype = 'overflow' "
             "ORDER BY path"));
  const auto first_leaf = static_cast<std::size_t>(LeavesOf(file_).front());
  std::string bytes = Bytes(file_);
  std::string pointer(4, '\0');
  PutWord(pointer, 0, static_cast<std::uint32_t>(part));
  const std::size_t pointer_at = bytes.find(pointer, at(first_leaf));
  ASSERT_LT(pointer_at, at(first_leaf + 1));
  PutWord(bytes, pointer_at, static_cast<std::uint32_t>(LeavesOf(file_).back()));
  Write(file_, bytes);
  EXPECT_EQ(Load(), left) << "a long value that leads into a leaf";

  // As a build of SQLite that keeps the bytes of freed pages leaves a store after "Erase progress",
  // with the last pointer of the table's root led to the first page of the list of free pages.
  fs::remove_all(file_.parent_path());
  fs::create_directories(file_.parent_path());
  fill("", "erased", 1500);
  fill("; DELETE FROM preferences", "new", 300);
  const PreferenceMap whole = ReadBySqlite(file_, std::nullopt);
  bytes = Bytes(file_);
  ASSERT_NE(bytes.find("erased"), std::string::npos);
  const auto root = TableRoot();
  ASSERT_EQ(bytes[at(root)], 5) << "an interior page";
  PutWord(bytes, at(root) + 8, Word(bytes, kFirstFreePageAt));
  Write(file_, bytes);
  EXPECT_EQ(Load(), whole) << "a pointer of the tree into the list of free pages";
}

// Where a false cell would lie on the leaves of a store of 4 KiB pages.
struct FalseCell {
  std::size_t page;  // Where the leaf begins in the file.
  std::size_t at;    // On the page.
  std::size_t size;  // Of its payload.
  int over;          // The true cells that it lies over.
};

// The false cells of the leaves of a store of 4 KiB pages: where a cell's rowid of two bytes
// begins, read as the start of a cell, with the rowid as its size, the byte after as its rowid,
// and then its payload, all on the page; and apart from those, where a cell's record begins.
std::pair<std::vector<FalseCell>, std::vector<FalseCell>> FalseCells(
    const std::string& whole, const std::vector<int>& leaves) {
  std::pair<std::vector<FalseCell>, std::vector<FalseCell>> found;
  auto& [false_cells, inner_cells] = found;
  for (const int leaf : leaves) {
    const std::size_t page = static_cast<std::size_t>(leaf - 1) * kPageSize;
    std::vector<std::size_t> cells;
    for (std::size_t cell = 0; cell < Pointer(whole, page + 3); ++cell) {
      cells.push_back(Pointer(whole, page + 8 + 2 * cell));
    }
    for (const std::size_t cell : cells) {
      const std::size_t at = cell + 1;
      const auto first = static_cast<std::uint8_t>(whole[page + at]);
      const auto second = static_cast<std::uint8_t>(whole[page + at + 1]);
      if ((first & 0x80U) == 0 || (second & 0x80U) != 0) continue;
      const std::size_t size = std::size_t{first & 0x7fU} << 7U | second;
      if (at + 3 + size > kPageSize) continue;
      const auto over = std::ranges::count_if(
          cells, [&](std::size_t other) { return other + 1 >= at && other < at + 3 + size; });
      false_cells.push_back({page, at, size, static_cast<int>(over)});
    }
    // A cell's record, read as the start of a cell: the size of its header, three bytes, as the
    // size of a payload that ends inside the same cell, before the cell does.
    for (const std::size_t cell : cells) {
      std::size_t at = cell + 1;
      while ((static_cast<std::uint8_t>(whole[page + at]) & 0x80U) != 0) ++at;
      ++at;
      if (whole[page + at] == '\3' &&
          (static_cast<std::uint8_t>(whole[page + at + 1]) & 0x80U) == 0) {
        inner_cells.push_back({page, at, 3, 1});
      }
    }
  }
  return found;
}

// SQLite reads each cell where its pointer leads, whatever other cells its bytes lie over. Here the
// first pointer of one of the table's leaves, rewritten or with one bit flipped, leads one byte
// into a cell, where that cell's rowid reads as the size of one long false cell over the cells
// beyond it; or into a cell's record, where it reads as a short false cell inside that one. Each
// true cell is still read where its own pointer leads, by SQLite and by the game.
TEST_F(MisleadingFiles, EveryCellThatSqliteReadsIsReadThoughAFalseCellLiesOverIt) {
  PlayLongGame(file_, {.keys = 1500, .saves = 300, .seed = 8});
  const std::int64_t highest = Number("SELECT max(rowid) FROM preferences");
  const PreferenceMap before = ReadBySqlite(file_, std::nullopt);
  const std::vector<int> leaves = LeavesOf(file_);
  const std::string whole = Bytes(file_);
  const auto [false_cells, inner_cells] = FalseCells(whole, leaves);
  struct Case {
    const char* name;
    const std::vector<FalseCell>& candidates;
    // Whether the first pointer of the false cell's page, as it stands, may be made to lead there.
    std::function<bool(std::size_t first, const FalseCell&)> leads_there;
    int least_over;  // The true cells that the false one must lie over.
  };
  for (const auto& [name, candidates, leads_there, least_over] : {
           Case{"the first pointer rewritten", false_cells,
                [](std::size_t first, const FalseCell&cell) { return first != cell.at - 1; }, 5},
           Case{"one bit of the first pointer flipped", false_cells,
                [](std::size_t first, const FalseCell&cell) {
                  return std::has_single_bit(first ^ cell.at);
                },
                5},
           // The false cell ends first, so that it alone would seem the better of the two.
           Case{"the first pointer led into another cell's record", inner_cells,
                [](std::size_t first, const FalseCell&cell) {
                  return first > cell.at || first + 40 < cell.at;
                },
                1},
       }) {
    SCOPED_TRACE(name);
    // Of those that the first pointer of their page may lead to, the one over the most cells.
    std::optional<FalseCell> found;
    for (const FalseCell& cell : candidates) {
      if (leads_there(Pointer(whole, cell.page + 8), cell) && (!found || cell.over > found->over)) {
        found = cell;
      }
    }
    ASSERT_TRUE(found);
    ASSERT_GE(found->over, least_over);
    std::string bytes = whole;
    PutPointer(bytes, found->page + 8, found->at);
    Restore(bytes, "");
    const PreferenceMap readable = ReadableByRowid(file_, highest);
    // Only the row whose pointer now leads elsewhere is lost to SQLite.
    ASSERT_GE(readable.size() + 1, before.size());
    const Strings missing = Missing(readable, Load());
    EXPECT_THAT(missing, IsEmpty())
        << missing.size() << " of the " << readable.size()
        << " values that SQLite gives by rowid are lost, under a false cell of " << found->size
        << " bytes over " << found->over << " cells, at " << found->at << " in place of "
        << Pointer(whole, found->page + 8);
  }
}

// A stray write over a leaf of 64 KiB: eight of its cells now read as false cells of 8 KiB each
// over the rest of the page, at rowid 1, so that SQLite still finds the others by their rowids, and
// the cell before one of those claims two bytes of it more, so that it ends first. Together they
// claim a page's bytes more than the page holds, but the payload of the one that SQLite finds still
// reads as a record, as theirs do not, and the game reads it too.
TEST_F(MisleadingFiles, LongFalseCellsCostNoRowThatSqliteFindsByItsRowid) {
  constexpr std::size_t kLarge = 65536;
  constexpr std::size_t kFalse = 8192;  // The bytes of each false cell: its size takes two, its
                                        // rowid one.
  PlayLongGame(file_, {.keys = 1500, .saves = 300, .page_size = kLarge});
  const std::int64_t highest = Number("SELECT max(rowid) FROM preferences");
  std::string bytes = Bytes(file_);
  const auto page_at = [](int page) { return static_cast<std::size_t>(page - 1) * kLarge; };
  const std::vector<int> leaves = LeavesOf(file_);
  const std::size_t page = page_at(*std::ranges::max_element(
      leaves, {}, [&](int leaf) { return Pointer(bytes, page_at(leaf) + 3); }));
  // A number of one byte, or of several that each but the last give seven bits of.
  const auto varint = [&](std::size_t at) {
    std::uint64_t number = 0;
    std::size_t length = 0;
    for (std::uint8_t byte = 0x80; (byte & 0x80U) != 0; ++length) {
      byte = static_cast<std::uint8_t>(bytes.at(page + at + length));
      number = number << 7U | (byte & 0x7fU);
    }
    return std::pair(number, length);
  };
  struct Cell {
    std::size_t pointer;
    std::size_t begin;
    std::size_t end;
    std::int64_t rowid;
    bool short_size;  // Whether its payload's size takes one byte, and would if two more.
  };
  std::vector<Cell> cells;
  for (std::size_t pointer = 0; pointer < Pointer(bytes, page + 3); ++pointer) {
    const std::size_t begin = Pointer(bytes, page + 8 + 2 * pointer);
    const auto [size, size_length] = varint(begin);
    const auto [rowid, rowid_length] = varint(begin + size_length);
    cells.push_back({pointer, begin, begin + size_length + rowid_length + size,
                     static_cast<std::int64_t>(rowid), size + 2 < 0x80});
  }
  // The cell found, late among the pointers, that begins where another ends, and eight cells
  // earlier among them, away from both, with room for a false cell after them.
  std::optional<Cell> found;
  std::optional<Cell> before;
  std::vector<Cell> falsified;
  for (auto cell = cells.rbegin(); cell != cells.rend() && !found; ++cell) {
    const auto ending = std::ranges::find_if(
        cells, [&](const Cell& other) { return other.end == cell->begin && other.short_size; });
    if (ending == cells.end()) continue;
    falsified.clear();
    for (const Cell& other : cells) {
      if (other.pointer < cell->pointer && other.begin + kFalse <= kLarge &&
          (other.end <= ending->begin || other.begin >= cell->end) && falsified.size() < 8) {
        falsified.push_back(other);
      }
    }
    if (falsified.size() == 8) {
      found = *cell;
      before = *ending;
    }
  }
  ASSERT_TRUE(found);
  const std::string key =
      Visitor(file_)
          .Run("SELECT key FROM preferences WHERE rowid = " + std::to_string(found->rowid))
          .at(0);
  ++bytes[page + before->begin];
  ++bytes[page + before->begin];
  for (const Cell& cell : falsified) {
    const std::size_t size = kFalse - 3;
    bytes.replace(
        page + cell.begin, 3,
        std::string{static_cast<char>(0x80U | size >> 7U), static_cast<char>(size & 0x7fU), '\1'});
  }
  Restore(bytes, "");
  const PreferenceMap readable = ReadableByRowid(file_, highest);
  ASSERT_TRUE(readable.contains(key)) << "SQLite finds the cell";
  const Strings missing = Missing(readable, Load());
  EXPECT_THAT(missing, IsEmpty()) << missing.size() << " of the " << readable.size()
                                  << " values that SQLite gives by rowid are lost";
}

// SQLite reads a cell's pointer only as far as the bits that the size of the page needs, and never
// reads where the last part of a long value leads. A bit set past those in either costs nothing.
TEST_F(MisleadingFiles, BitsThatSqliteDoesNotReadCostNothing) {
  constexpr std::size_t kSmall = 1024;
  struct Case {
    const char* name;
    std::function<void(std::string& bytes)> damage;
  };
  for (const auto& [name, damage] : {
           Case{"the highest bit of a cell's pointer",
                [&](std::string& bytes) {
                  const std::size_t leaf =
                      static_cast<std::size_t>(LeavesOf(file_)[3] - 1) * kSmall;
                  const std::size_t pointer = leaf + 8 + std::size_t{2} * 5;
                  PutPointer(bytes, pointer, Pointer(bytes, pointer) | 0x8000U);
                }},
           Case{"the last part of a long value leading past the file",
                [&](std::string& bytes) {
                  const auto last = static_cast<std::size_t>(
                      Number("SELECT pageno FROM dbstat WHERE name = 'preferences' AND pagetype = "
                             "'overflow' ORDER BY path DESC LIMIT 1"));
                  PutWord(bytes, (last - 1) * kSmall, 0x80000000U);
                }},
       }) {
    SCOPED_TRACE(name);
    fs::remove_all(file_.parent_path());
    PlayLongGame(file_, {.keys = 1500,
                         .saves = 100,
                         .page_size = kSmall,
                         .first = {{"save_data_ach", std::string(3000, 'a')}}});
    const PreferenceMap whole = ReadBySqlite(file_, std::nullopt);
    const std::int64_t highest = Number("SELECT max(rowid) FROM preferences");
    std::string bytes = Bytes(file_);
    damage(bytes);
    Restore(bytes, "");
    ASSERT_EQ(ReadableByRowid(file_, highest), whole);
    EXPECT_THAT(Missing(whole, Load()), IsEmpty());
  }
}

// SQLite gives a row's key and value wherever they can be read, whatever the columns after them
// hold. Here another program gave the table a third column, and the index of keys is lost, so that
// the pages have to be read.
TEST_F(MisleadingFiles, ARowOfTheTablesOwnTreeGivesItsKeyAndValueWhereverSqliteDoes) {
  fs::create_directories(file_.parent_path());
  {
    Visitor store(file_);
    store.Run("CREATE TABLE preferences(key TEXT PRIMARY KEY, value, extra); BEGIN");
    for (int row = 0; row < 300; ++row) {
      // A header of five bytes: its size, one for the key's type and the value's, two for the
      // third column's.
      store.Run("INSERT INTO preferences VALUES('progress of a long name " +
                std::to_string(10000 + row) + "', 'value " + std::to_string(10000 + row) + "', '" +
                std::string(60, 'e') + "')");
    }
    store.Run("COMMIT");
  }
  const auto index =
      static_cast<std::size_t>(Number("SELECT rootpage FROM sqlite_master WHERE type = 'index'"));
  std::string bytes = Bytes(file_);
  const auto header_of = [&](int row) {
    const std::size_t key = bytes.find("progress of a long name " + std::to_string(10000 + row));
    EXPECT_EQ(bytes.at(key - 5), '\5');
    return key - 5;
  };
  struct Damage {
    int row;
    std::size_t at;  // In the record's header.
    char byte;
    const char* name;
  };
  for (const auto& [row, at, byte, name] : {
           Damage{10, 3, '\x82', "the third column runs past the end of the row"},
           Damage{20, 4, '\x85', "the third column's type runs past the end of the header"},
           Damage{30, 2, '\x0a', "the value has a type that SQLite reads as null"},
           Damage{40, 0, '\x01', "the header ends before the first type, which SQLite refuses"},
       }) {
    SCOPED_TRACE(name);
    bytes.at(header_of(row) + at) = byte;
  }
  bytes.replace((index - 1) * kPageSize, kPageSize, kPageSize, '\0');
  Write(file_, bytes);
  const PreferenceMap readable = ReadableByRowid(file_, 300);
  ASSERT_EQ(readable.size(), 299U);
  ASSERT_EQ(readable.at("progress of a long name 10030"), PreferenceValue());

  EXPECT_EQ(Load(), readable);
}

// A row's cell may give its record more bytes than the columns that the record's header lists
// take. SQLite then refuses the value, as it refuses each column once the header has ended short
// of the record's end, but its recovery reads the columns as the header gives them, and so must
// the game. Here the cells of a few rows claim a few bytes more, of the room that an erased row
// left free just above each of them on the page.
TEST_F(MisleadingFiles, ARowOfTheTablesOwnTreeGivesItsKeyAndValueWhereSqlitesRecoveryDoes) {
  const auto key = [](int row) { return "story_progress_p0_l0_m" + std::to_string(row) + "_c0"; };
  constexpr int kRows = 60;
  fs::create_directories(file_.parent_path());
  PreferenceMap kept;
  {
    Visitor store(file_);
    store.Run("CREATE TABLE preferences(key TEXT PRIMARY KEY, value); BEGIN");
    for (int row = 1; row <= kRows; ++row) {
      const std::string text = "value " + std::to_string(row);
      store.Run("INSERT INTO preferences VALUES('" + key(row) + "', " +
                (row % 2 == 0 ? std::to_string(row) : "'" + text + "'") + ")");
      kept[key(row)] = row % 2 == 0 ? PreferenceValue(std::int64_t{row}) : PreferenceValue(text);
    }
    store.Run("COMMIT");
  }
  struct Damage {
    int row;  // Also its rowid. The row before it lies just above it.
    std::size_t more;
    const char* name;
  };
  const std::vector<Damage> damages = {
      {11, 1, "a byte more, with a text"},
      {22, 4, "four bytes more, with a number"},
      {33, 9, "nine bytes more, with a text"},
  };
  const auto root = TableRoot();
  // On the table's only page: a cell's size and rowid of one byte each, and a record's header of
  // three bytes, before the key.
  const auto cell_of = [&](const std::string& bytes, int row) {
    const std::size_t at = bytes.find(key(row), (root - 1) * kPageSize);
    EXPECT_LT(at, root * kPageSize);
    EXPECT_EQ(bytes.at(at - 4), static_cast<char>(row));
    return at - 5;
  };
  const auto length_of = [](const std::string& bytes, std::size_t cell) {
    return 2 + static_cast<std::size_t>(bytes.at(cell));
  };
  std::string bytes = Bytes(file_);
  for (const auto& [row, more, name] : damages) {
    SCOPED_TRACE(name);
    ASSERT_EQ(cell_of(bytes, row) + length_of(bytes, cell_of(bytes, row)), cell_of(bytes, row - 1));
    ASSERT_LE(more, length_of(bytes, cell_of(bytes, row - 1)));
    Visitor(file_).Run("PRAGMA secure_delete=ON; DELETE FROM preferences WHERE rowid = " +
                       std::to_string(row - 1));
    kept.erase(key(row - 1));
  }
  bytes = Bytes(file_);
  for (const Damage& damage : damages) {
    const std::size_t cell = cell_of(bytes, damage.row);
    bytes.at(cell) = static_cast<char>(length_of(bytes, cell) - 2 + damage.more);
  }
  Write(file_, bytes);
  const PreferenceMap readable = ReadableByRowid(file_, kRows);
  ASSERT_EQ(readable.size(), kept.size() - damages.size());
  for (const Damage& damage : damages) ASSERT_FALSE(readable.contains(key(damage.row)));

  const std::optional<PreferenceMap> loaded = Load();
  EXPECT_THAT(Missing(kept, loaded), IsEmpty());
  EXPECT_EQ(loaded.value_or(PreferenceMap{}).size(), kept.size());
}

// On a leaf that no tree reaches only rows of the table's shape count, but for a row that the index
// names at its rowid, which is read as SQLite's recovery reads it. Here the table's root is lost,
// and a cell's pointer leads a byte early, into the last byte of the row saved after it, so that
// its size seems to be of a long value.
TEST_F(MisleadingFiles, AnUnshapedRowThatTheIndexNamesIsReadOnALeafThatNoTreeReaches) {
  constexpr int kRows = 300;
  const auto key = [](int row) { return "story_progress_p0_l0_m" + std::to_string(row) + "_c0"; };
  fs::create_directories(file_.parent_path());
  PreferenceMap kept;
  {
    Visitor store(file_);
    store.Run("CREATE TABLE preferences(key TEXT PRIMARY KEY, value); BEGIN");
    for (int row = 1; row <= kRows; ++row) {
      // The last byte of each value has its highest bit set, so that a size read from it goes on.
      const std::int64_t value = 256 * std::int64_t{row} + 200;
      store.Run("INSERT INTO preferences VALUES('" + key(row) + "', " + std::to_string(value) +
                ")");
      kept[key(row)] = PreferenceValue(value);
    }
    store.Run("COMMIT");
  }
  const auto root = TableRoot();
  const std::vector<int> leaves = LeavesOf(file_);
  ASSERT_GE(leaves.size(), 3U);
  std::string bytes = Bytes(file_);
  // The cell before the last on the middle leaf. Rows saved in order lie each below the one before.
  const std::size_t page = (static_cast<std::size_t>(leaves[leaves.size() / 2]) - 1) * kPageSize;
  const std::size_t cells = Pointer(bytes, page + 3);
  const std::size_t at = page + 8 + 2 * (cells - 2);
  ASSERT_EQ(static_cast<std::uint8_t>(bytes.at(page + Pointer(bytes, at) - 1)), 200);
  PutPointer(bytes, at, Pointer(bytes, at) - 1);
  bytes.replace((root - 1) * kPageSize, kPageSize, kPageSize, '\0');
  Write(file_, bytes);

  const std::optional<PreferenceMap> loaded = Load();
  EXPECT_THAT(Missing(kept, loaded), IsEmpty());
  EXPECT_EQ(loaded.value_or(PreferenceMap{}).size(), kept.size());
}

}  // namespace
}  // namespace tilegrove
