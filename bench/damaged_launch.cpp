// How much longer the real game takes to launch on a store that it must recover first.
#include <algorithm>
#include <array>
#include <cstdint>
#include <fstream>
#include <optional>
#include <random>
#include <span>
#include <sstream>
#include <stdexcept>
#include <string_view>
#include <vector>

#include "driver/game_driver.h"
#include "driver/long_game.h"
#include "figures.h"
#include "from_outside.h"
#include "platform/store/sqlite_database.h"
#include "timing.h"

namespace tilegrove::bench {
namespace {

constexpr int kKeys = 3000;
// Each save writes at most 4 rows: enough to take the rowids past kLongGameRowids.
constexpr int kSaves = 66'000;
// How far the rowids of a long game run, each save giving its keys the next ones.
constexpr std::int64_t kLongGameRowids = 262'144;
constexpr std::array<unsigned, 3> kSeeds{1, 2, 3};
constexpr int kLaunches = 5;  // Of each store.
constexpr std::size_t kPageSize = 4096;

// A row that the game never wrote, with a rowid near the largest there is, whose record is then
// made unreadable.
constexpr std::string_view kFarRowid = "9000000000000000000";
constexpr std::string_view kFarKey = "far_rowid";
constexpr std::string_view kFarValue = "far";

struct Damage {
  bool far_rowid = false;
  bool last_leaf_random = false;
  bool root_random = false;
  bool root_zeroed = false;
  // With the header that gives the size of the pages: they then have to show it themselves.
  bool first_page_random = false;
};

constexpr std::array<Damage, 6> kDamages{{
    {.root_zeroed = true},
    {.root_random = true},
    {.last_leaf_random = true},
    {.far_rowid = true},
    {.far_rowid = true, .last_leaf_random = true, .root_random = true},
    {.first_page_random = true},
}};

// The first column of each row, or nothing where the store is too damaged to give them all.
std::optional<std::vector<std::int64_t>> Numbers(const std::filesystem::path& file,
                                                 const std::string& sql) {
  try {
    Database database = Database::ForReadingOnly(file);
    Statement rows(database.handle(), sql.c_str());
    std::vector<std::int64_t> numbers;
    while (rows.NextRow()) numbers.push_back(rows.Number(0));
    return numbers;
  } catch (const SqliteError&) {
    return std::nullopt;
  }
}

std::vector<std::int64_t> NumbersOfWhole(const std::filesystem::path& file,
                                         const std::string& sql) {
  std::optional<std::vector<std::int64_t>> numbers = Numbers(file, sql);
  if (!numbers) throw std::runtime_error("a store reads as damaged: " + sql);
  return *std::move(numbers);
}

// Where the table's pages lie, counted from 1.
struct Layout {
  std::int64_t root = 0;
  std::int64_t last_leaf = 0;
};

Layout LayoutOf(const std::filesystem::path& file) {
  if (NumbersOfWhole(file, "PRAGMA page_size").at(0) != static_cast<std::int64_t>(kPageSize)) {
    throw std::logic_error("a store has pages of another size");
  }
  return {.root = NumbersOfWhole(file,
                                 "SELECT rootpage FROM sqlite_master WHERE name = "
                                 "'preferences'")
                      .at(0),
          .last_leaf = NumbersOfWhole(file,
                                      "SELECT pageno FROM dbstat WHERE name = 'preferences' "
                                      "AND pagetype = 'leaf' ORDER BY path")
                           .back()};
}

std::string Read(const std::filesystem::path& file) {
  std::ostringstream bytes;
  bytes << std::ifstream(file, std::ios::binary).rdbuf();
  return bytes.str();
}

void Write(const std::filesystem::path& file, const std::string& bytes) {
  if (!(std::ofstream(file, std::ios::binary | std::ios::trunc) << bytes)) {
    throw std::runtime_error("a store could not be written");
  }
}

// The bytes of that page, counted from 1.
std::span<char> Page(std::string& bytes, std::int64_t page) {
  const auto start = static_cast<std::size_t>(page - 1) * kPageSize;
  if (page < 1 || start + kPageSize > bytes.size()) throw std::logic_error("no such page");
  return std::span(bytes).subspan(start, kPageSize);
}

void FillRandom(std::span<char> bytes, std::mt19937& random) {
  std::uniform_int_distribution<int> byte(0, 255);
  for (char& place : bytes) place = static_cast<char>(byte(random));
}

void AddFarRow(const std::filesystem::path& file) {
  Database database = Database::ForWriting(file);
  database.Execute(Text("INSERT INTO preferences(rowid, key, value) VALUES(", kFarRowid, ", '",
                        kFarKey, "', '", kFarValue, "')")
                       .c_str());
  database.MergeLogOnClose(true);
}

// Overwrites the record of the far row, in the last leaf, until SQLite cannot read it.
void SpoilFarRow(const std::filesystem::path& file, std::mt19937& random) {
  std::string bytes = Read(file);
  const std::span<char> leaf = Page(bytes, LayoutOf(file).last_leaf);
  const std::string_view text(leaf.data(), leaf.size());
  const std::size_t key = text.find(kFarKey);
  if (key == std::string_view::npos || text.find(kFarKey, key + 1) != std::string_view::npos) {
    throw std::logic_error("the far row is not once in the last leaf");
  }
  // Its header is three bytes, all under 0x80: its own size and the types of the two texts.
  constexpr std::size_t kHeader = 3;
  const std::span<char> record =
      leaf.subspan(key - kHeader, kHeader + kFarKey.size() + kFarValue.size());
  if (record[0] != static_cast<char>(kHeader)) throw std::logic_error("the far row is not a text");
  const std::string readable =
      Text("SELECT length(key) + length(value) FROM preferences WHERE rowid = ", kFarRowid);
  do {
    FillRandom(record, random);
    Write(file, bytes);
  } while (Numbers(file, readable).has_value());
}

void Spoil(const std::filesystem::path& file, Damage damage, std::mt19937& random) {
  // First, since the last leaf, which holds the far row, may then be filled.
  if (damage.far_rowid) {
    AddFarRow(file);
    SpoilFarRow(file, random);
  }
  const Layout layout = LayoutOf(file);
  std::string bytes = Read(file);
  if (damage.last_leaf_random) FillRandom(Page(bytes, layout.last_leaf), random);
  if (damage.root_random) FillRandom(Page(bytes, layout.root), random);
  if (damage.root_zeroed) std::ranges::fill(Page(bytes, layout.root), '\0');
  if (damage.first_page_random) FillRandom(Page(bytes, 1), random);
  Write(file, bytes);
}

void MakeWholeStore(const std::filesystem::path& file, unsigned seed) {
  PlayLongGame(file, {.keys = kKeys, .saves = kSaves, .seed = seed, .first = GameDriver().Saved()});
  if (NumbersOfWhole(file, "SELECT max(rowid) FROM preferences").at(0) <= kLongGameRowids) {
    throw std::logic_error("a long game's rowids stay low");
  }
}

// The game says in a line on its standard error that it recovered a damaged store, as it should.
double LaunchOn(const std::filesystem::path& store) {
  const InstalledGame installed(store);
  return TimeToFirstFrame(installed.command, /*quiet=*/true);
}

}  // namespace

Row DamagedLaunch() {
  const TemporaryDirectory folder;
  Times whole;
  double slowest = 0;
  for (const unsigned seed : kSeeds) {
    const std::filesystem::path store = folder.path() / Text(seed) / "whole.db";
    MakeWholeStore(store, seed);
    std::vector<std::filesystem::path> damaged;
    std::mt19937 random(seed);
    for (std::size_t kind = 0; kind < kDamages.size(); ++kind) {
      damaged.push_back(store.parent_path() / Text("damaged-", kind, ".db"));
      std::filesystem::copy_file(store, damaged.back());
      Spoil(damaged.back(), kDamages.at(kind), random);
    }
    std::vector<Times> times(damaged.size());
    for (int launch = 0; launch < kLaunches; ++launch) {
      whole.push_back(LaunchOn(store));
      for (std::size_t kind = 0; kind < damaged.size(); ++kind) {
        times[kind].push_back(LaunchOn(damaged[kind]));
      }
    }
    for (const Times& kind : times) slowest = std::max(slowest, Median(kind));
  }
  constexpr double kLargestRatio = 1.5;
  const double median = Median(whole);
  return {.figure = Text("launch on a damaged store of 3,000 keys, slowest of ",
                         kSeeds.size() * kDamages.size(), ", each the median of ", kLaunches),
          .game = Text(Fixed{slowest, 1}, " ms (", Fixed{slowest / median, 2}, " ×)"),
          .bare = Text(Fixed{median, 1}, " ms whole"),
          .target = Text("at most ", kLargestRatio, " × a whole store's launch"),
          .met = slowest <= median * kLargestRatio};
}

}  // namespace tilegrove::bench
