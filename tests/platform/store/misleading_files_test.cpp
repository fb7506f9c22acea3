// Damage that would mislead a reader that believes what a store's files say of themselves: a first
// page whose header gives the wrong size of pages, a log that says what it holds, a file cut short
// or grown with a hole, cells whose pointers lead where they should not, and records that SQLite
// reads only in part. Each costs only the values on the pages that it touched, and no more memory
// or work than the pages that hold bytes.
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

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

  std::optional<PreferenceMap> Load() {
    return SqliteStorage(file_, [](const std::string& /*line*/) {}).Load();
  }

  // What the rescue gives, and how many bytes of the files it read.
  std::pair<RescuedRows, std::uint64_t> Rescue() const {
    std::error_code error;
    const std::optional<StorePages> pages = StorePages::Open(file_, error);
    EXPECT_TRUE(pages) << error.message();
    RescuedRows rescued = RescueRows(*pages);
    return {std::move(rescued), pages->bytes_read()};
  }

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

  const TemporaryDirectory home_;
  const fs::path file_ = home_.path() / "data" / "preferences.db";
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
    PlayLongGame(file_, {.keys = 0, .saves = 0, .page_size = page_size});
    const std::string value(length, 'x');
    Visitor(file_).Run("INSERT INTO preferences VALUES('save_data_task', '" + value + "')");
    std::string bytes = Bytes(file_);
    const auto root = static_cast<std::size_t>(
        Number("SELECT rootpage FROM sqlite_master WHERE name = 'preferences'"));
    std::string leaf = bytes.substr((root - 1) * page_size, page_size);
    const std::size_t cell =
        std::size_t{static_cast<std::uint8_t>(leaf[5])} << 8U | static_cast<std::uint8_t>(leaf[6]);
    const std::size_t pointers = (cell - 8) / 2;
    leaf[3] = static_cast<char>(pointers >> 8U);
    leaf[4] = static_cast<char>(pointers & 0xffU);
    for (std::size_t pointer = 0; pointer < pointers; ++pointer) {
      leaf[8 + 2 * pointer] = static_cast<char>(cell >> 8U);
      leaf[8 + 2 * pointer + 1] = static_cast<char>(cell & 0xffU);
    }
    bytes.replace((root - 1) * page_size, page_size, page_size, '\0');
    for (int copy = 0; copy < copies; ++copy) bytes += leaf;
    Write(file_, bytes);
    return std::pair(PreferenceMap{{"save_data_task", value}}, bytes.size());
  };
  const std::vector<Case> cases = {
      {"grown to 4 GB with a hole", kPageSize,
       [&] {
         PlayLongGame(file_, {.keys = 1500, .saves = 300, .seed = 6});
         const std::size_t size = fs::file_size(file_);
         const PreferenceMap whole = ReadBySqlite(file_, std::nullopt);
         // A lost root, which no row lies on, sends the game to read every page.
         std::string bytes = Bytes(file_);
         const auto root = static_cast<std::size_t>(
             Number("SELECT rootpage FROM sqlite_master WHERE name = 'preferences'"));
         Write(file_, bytes.replace((root - 1) * kPageSize, kPageSize, kPageSize, '\0'));
         fs::resize_file(file_, std::uintmax_t{4} << 30U);
         return std::pair(whole, size);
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
  const auto root = static_cast<std::size_t>(
      Number("SELECT rootpage FROM sqlite_master WHERE name = 'preferences'"));
  ASSERT_EQ(bytes[at(root)], 5) << "an interior page";
  PutWord(bytes, at(root) + 8, Word(bytes, kFirstFreePageAt));
  Write(file_, bytes);
  EXPECT_EQ(Load(), whole) << "a pointer of the tree into the list of free pages";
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

}  // namespace
}  // namespace tilegrove
