// Makes stores of long games, damages each in one or two ways, and says what the readers of a
// damaged store gave of them: the game's, as tilegrove-store-sweep-load wrote it, SQLite's when
// asked for each rowid, and SQLite's own recovery. tools/store_sweep.sh runs it all.
//
//   tilegrove-store-sweep make FOLDER SEED NUMBER...   makes those stores in FOLDER, each the same
//                                                       for the same seed and number
//   tilegrove-store-sweep recovered STORE DATABASE     keeps the rows of a key and a value that
//                                                       SQLite's recovery put in DATABASE
//   tilegrove-store-sweep compare FOLDER LABEL...      prints the table; the last label is the
//                                                       reader under test
//
// Each store is a folder with `whole/` and `damaged/`, each holding `preferences.db` and maybe its
// log, and beside them: `earlier.db`, the store after an earlier save, or before its progress was
// erased, which stale pages come from; `store.txt`, how it was played; `whole.tsv`, what SQLite
// gives of the whole store; `erased.tsv`, the rows that "Erase progress" took, where it was used;
// `stale.tsv`, the values that its keys had in older files and earlier commits; `kind.txt`, the
// kinds of damage, a line each; `damage.txt`, what each did; `rowid.tsv`, what SQLite gives of the
// damaged files when asked for each rowid. The sweep adds `recovery.tsv`, and the `.tsv` and
// `.stat` of each loader. A line of a `.tsv` is a key, a tab and a value: `i:` and a number, `t:`
// and a text, or `n:` for any other type. A backslash, a tab and a line's end in either are
// written as `\\`, `\t`, `\n` and `\r`.
#include <fcntl.h>
#include <sqlite3.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <initializer_list>
#include <iomanip>
#include <iostream>
#include <iterator>
#include <map>
#include <memory>
#include <optional>
#include <random>
#include <set>
#include <sstream>
#include <stdexcept>
#include <string>
#include <string_view>
#include <system_error>
#include <utility>
#include <vector>

#include "driver/long_game.h"
#include "driver/temporary_directory.h"
#include "sweep_files.h"

namespace tilegrove {
namespace {

namespace fs = std::filesystem;

// Key to value, each as a `.tsv` writes it but unescaped.
using Values = std::map<std::string, std::string>;
// Key to the values that it may have.
using ValueSets = std::map<std::string, std::set<std::string>>;

// ---------------------------------------------------------------------------------------------
// Files.

std::string Bytes(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  if (!in) throw std::runtime_error("cannot read " + file.string());
  std::ostringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

std::string Unescape(std::string_view text) {
  std::string plain;
  for (std::size_t at = 0; at < text.size(); ++at) {
    if (text[at] != '\\' || at + 1 == text.size()) {
      plain += text[at];
      continue;
    }
    const char next = text[++at];
    plain += next == 't' ? '\t' : next == 'n' ? '\n' : next == 'r' ? '\r' : next;
  }
  return plain;
}

void WritePairs(const fs::path& file,
                const std::vector<std::pair<std::string, std::string>>& pairs) {
  std::string text;
  for (const auto& [key, value] : pairs) text += Escape(key) + '\t' + Escape(value) + '\n';
  Write(file, text);
}

void WriteValues(const fs::path& file, const Values& values) {
  WritePairs(file, {values.begin(), values.end()});
}

// Nothing where the file is missing.
std::vector<std::pair<std::string, std::string>> ReadPairs(const fs::path& file) {
  std::vector<std::pair<std::string, std::string>> pairs;
  std::ifstream in(file, std::ios::binary);
  for (std::string line; std::getline(in, line);) {
    const std::size_t tab = line.find('\t');
    if (tab == std::string::npos) continue;
    pairs.emplace_back(Unescape(std::string_view(line).substr(0, tab)),
                       Unescape(std::string_view(line).substr(tab + 1)));
  }
  return pairs;
}

Values ReadValues(const fs::path& file) {
  Values values;
  for (auto& [key, value] : ReadPairs(file)) values[key] = std::move(value);
  return values;
}

ValueSets ReadValueSets(const fs::path& file) {
  ValueSets sets;
  for (auto& [key, value] : ReadPairs(file)) sets[key].insert(std::move(value));
  return sets;
}

std::vector<std::string> Lines(const fs::path& file) {
  std::vector<std::string> lines;
  std::ifstream in(file);
  for (std::string line; std::getline(in, line);) {
    if (!line.empty()) lines.push_back(line);
  }
  return lines;
}

// ---------------------------------------------------------------------------------------------
// SQLite, the library that the game links.

class Connection {
 public:
  explicit Connection(const fs::path& file) {
    sqlite3* opened = nullptr;
    const int code = sqlite3_open(file.c_str(), &opened);
    handle_.reset(opened);
    if (code != SQLITE_OK) throw std::runtime_error("cannot open " + file.string());
  }

  sqlite3* get() const { return handle_.get(); }
  bool Run(const std::string& sql) {
    return sqlite3_exec(handle_.get(), sql.c_str(), nullptr, nullptr, nullptr) == SQLITE_OK;
  }
  void MustRun(const std::string& sql) {
    if (!Run(sql)) throw std::runtime_error(sql + ": " + sqlite3_errmsg(handle_.get()));
  }

 private:
  std::unique_ptr<sqlite3, decltype(&sqlite3_close)> handle_{nullptr, sqlite3_close};
};

class Query {
 public:
  // Fails, with nothing to step through, where SQLite cannot prepare it.
  Query(const Connection& connection, const std::string& sql) {
    sqlite3_stmt* prepared = nullptr;
    sqlite3_prepare_v2(connection.get(), sql.c_str(), -1, &prepared, nullptr);
    statement_.reset(prepared);
  }

  bool Prepared() const { return statement_ != nullptr; }
  bool Step() { return statement_ != nullptr && StepCode() == SQLITE_ROW; }
  int StepCode() { return sqlite3_step(statement_.get()); }
  void Restart() { sqlite3_reset(statement_.get()); }
  void Bind(int place, std::int64_t number) { sqlite3_bind_int64(statement_.get(), place, number); }
  void Bind(int place, const std::string& text) {
    sqlite3_bind_text(statement_.get(), place, text.data(), static_cast<int>(text.size()),
                      SQLITE_TRANSIENT);
  }
  int Type(int column) const { return sqlite3_column_type(statement_.get(), column); }
  std::int64_t Number(int column) const { return sqlite3_column_int64(statement_.get(), column); }
  std::string Text(int column) const {
    const auto* bytes = sqlite3_column_text(statement_.get(), column);
    const int size = sqlite3_column_bytes(statement_.get(), column);
    return bytes == nullptr
               ? std::string()
               : std::string(reinterpret_cast<const char*>(bytes), static_cast<std::size_t>(size));
  }
  // As the game takes a value: a number, a text, or the empty state for any other type.
  std::string Value(int column) const {
    if (Type(column) == SQLITE_INTEGER) return "i:" + std::to_string(Number(column));
    if (Type(column) == SQLITE_TEXT) return "t:" + Text(column);
    return "n:";
  }

 private:
  std::unique_ptr<sqlite3_stmt, decltype(&sqlite3_finalize)> statement_{nullptr, sqlite3_finalize};
};

// What SQLite gives of the store in `folder`, read from a copy: the whole table from end to end
// or, with `highest`, each rowid from 1 to it. Of one key's rows the highest rowid's counts.
Values ReadBySqlite(const fs::path& folder, std::optional<std::int64_t> highest = std::nullopt) {
  const TemporaryDirectory scratch;
  CopyStore(folder, scratch.path());
  Connection store(scratch.path() / kStoreName);
  Query rows(store, highest ? "SELECT key, value FROM preferences WHERE rowid = ?"
                            : "SELECT key, value FROM preferences ORDER BY rowid");
  Values values;
  if (!highest) {
    while (rows.Step()) values[rows.Text(0)] = rows.Value(1);
    return values;
  }
  for (std::int64_t rowid = 1; rows.Prepared() && rowid <= *highest; ++rowid) {
    rows.Restart();
    rows.Bind(1, rowid);
    if (rows.Step()) values[rows.Text(0)] = rows.Value(1);
  }
  return values;
}

// ---------------------------------------------------------------------------------------------
// Where the pages of a store lie.

std::uint32_t Word(std::string_view bytes, std::size_t at) {
  std::uint32_t word = 0;
  for (std::size_t i = 0; i < 4; ++i) {
    word = word << 8 | static_cast<unsigned char>(bytes.at(at + i));
  }
  return word;
}

std::uint16_t Half(std::string_view bytes, std::size_t at) {
  return static_cast<std::uint16_t>(static_cast<unsigned char>(bytes.at(at)) << 8 |
                                    static_cast<unsigned char>(bytes.at(at + 1)));
}

struct Varint {
  std::uint64_t value = 0;
  std::size_t size = 0;
};

Varint ReadVarint(std::string_view bytes, std::size_t at) {
  Varint varint;
  for (std::size_t i = 0; i < 9 && at + i < bytes.size(); ++i) {
    const auto byte = static_cast<unsigned char>(bytes[at + i]);
    varint.size = i + 1;
    if (i == 8) {
      varint.value = varint.value << 8 | byte;
      break;
    }
    varint.value = varint.value << 7 | (byte & 0x7FU);
    if ((byte & 0x80U) == 0) break;
  }
  return varint;
}

struct Layout {
  std::size_t page_size = 0;
  std::int64_t table_root = 0;
  std::int64_t index_root = 0;
  std::vector<std::int64_t> table_leaves;
  std::vector<std::int64_t> table_interior;
  std::vector<std::int64_t> index_pages;
  std::vector<std::int64_t> overflow;
  std::vector<std::int64_t> trunks;  // Of the list of free pages, in its order.
  std::int64_t highest_rowid = 0;
};

constexpr std::string_view kTable = "preferences";
constexpr std::string_view kIndex = "sqlite_autoindex_preferences_1";

// What SQLite says of where the pages of the table and its index lie.
void ReadLayout(const Connection& store, Layout& layout) {
  Query size(store, "PRAGMA page_size");
  if (!size.Step()) throw std::runtime_error("a whole store cannot be read");
  layout.page_size = static_cast<std::size_t>(size.Number(0));
  Query roots(store, "SELECT name, rootpage FROM sqlite_schema");
  while (roots.Step()) {
    (roots.Text(0) == kTable ? layout.table_root : layout.index_root) = roots.Number(1);
  }
  Query pages(store, "SELECT name, pagetype, pageno FROM dbstat ORDER BY path");
  while (pages.Step()) {
    const std::string name = pages.Text(0);
    const std::string type = pages.Text(1);
    const std::int64_t page = pages.Number(2);
    if (type == "overflow") {
      layout.overflow.push_back(page);
    } else if (name == kIndex) {
      layout.index_pages.push_back(page);
    } else if (name == kTable) {
      (type == "leaf" ? layout.table_leaves : layout.table_interior).push_back(page);
    }
  }
  Query highest(store, "SELECT max(rowid) FROM preferences");
  if (highest.Step()) layout.highest_rowid = highest.Number(0);
}

// Of the whole store in `folder`, as SQLite reads it, with its log.
Layout LayoutOf(const fs::path& folder) {
  const TemporaryDirectory scratch;
  CopyStore(folder, scratch.path());
  Layout layout;
  {
    Connection store(scratch.path() / kStoreName);
    ReadLayout(store, layout);
    store.MustRun("PRAGMA wal_checkpoint(TRUNCATE)");
  }
  const std::string merged = Bytes(scratch.path() / kStoreName);
  std::set<std::int64_t> seen;
  for (std::int64_t trunk = Word(merged, 32); trunk != 0 && seen.insert(trunk).second;) {
    layout.trunks.push_back(trunk);
    trunk = Word(merged, static_cast<std::size_t>(trunk - 1) * layout.page_size);
  }
  return layout;
}

// The pages that a log holds, whichever of its frames hold them.
std::set<std::int64_t> PagesInLog(std::string_view log, std::size_t page_size) {
  std::set<std::int64_t> pages;
  constexpr std::size_t kLogHeader = 32;
  constexpr std::size_t kFrameHeader = 24;
  for (std::size_t at = kLogHeader; at + kFrameHeader + page_size <= log.size();
       at += kFrameHeader + page_size) {
    pages.insert(Word(log, at));
  }
  return pages;
}

// ---------------------------------------------------------------------------------------------
// The damage.

struct Files {
  std::string database;
  std::optional<std::string> log;
  std::uint64_t grown_to = 0;  // With a hole, where not 0.
};

// What a kind of damage works on.
struct Scene {
  Files& files;
  const Layout& layout;
  const std::string& earlier;  // The bytes of the store after an earlier save, its log merged.
  const Layout& earlier_layout;
  std::mt19937& random;

  std::size_t PageSize() const { return layout.page_size; }
  std::int64_t PagesInFile() const {
    return static_cast<std::int64_t>(files.database.size() / PageSize());
  }
  std::string_view Page(std::int64_t page) const {
    return std::string_view(files.database).substr(Start(page), PageSize());
  }
  std::string_view EarlierPage(std::int64_t page) const {
    const std::size_t start = Start(page);
    return start + PageSize() <= earlier.size()
               ? std::string_view(earlier).substr(start, PageSize())
               : std::string_view();
  }
  std::size_t Start(std::int64_t page) const {
    return static_cast<std::size_t>(page - 1) * PageSize();
  }
  std::size_t Below(std::size_t bound) {
    return std::uniform_int_distribution<std::size_t>(0, bound - 1)(random);
  }
  bool OneIn(std::size_t count) { return Below(count) == 0; }

  // Up to `count` of the pages that the database file holds, each once. In a store with its newest
  // commits in the log, three times in four only pages that the log does not hold, where there are
  // such, since damage to the others is hidden by the log.
  std::vector<std::int64_t> Pick(std::vector<std::int64_t> pages, std::size_t count) {
    std::erase_if(pages, [&](std::int64_t page) { return page < 1 || page > PagesInFile(); });
    if (files.log && !OneIn(4)) {
      const std::set<std::int64_t> logged = PagesInLog(*files.log, PageSize());
      std::vector<std::int64_t> outside = pages;
      std::erase_if(outside, [&](std::int64_t page) { return logged.contains(page); });
      if (!outside.empty()) pages = std::move(outside);
    }
    std::ranges::shuffle(pages, random);
    pages.resize(std::min(count, pages.size()));
    return pages;
  }
  std::optional<std::int64_t> PickOne(std::vector<std::int64_t> pages) {
    const std::vector<std::int64_t> picked = Pick(std::move(pages), 1);
    return picked.empty() ? std::nullopt : std::optional(picked.front());
  }

  void Fill(std::size_t from, std::size_t count, bool random_bytes) {
    for (std::size_t at = from; at < from + count && at < files.database.size(); ++at) {
      files.database[at] = random_bytes ? static_cast<char>(Below(256)) : '\0';
    }
  }
  // One bit of the `count` bytes from `at`.
  void Flip(std::size_t at, std::size_t count) {
    const std::size_t bit = Below(count * 8);
    char& byte = files.database.at(at + bit / 8);
    byte = static_cast<char>(static_cast<unsigned char>(byte) ^ (1U << (bit % 8)));
  }
  void Put(std::int64_t page, std::string_view bytes) {
    files.database.replace(Start(page), PageSize(), bytes);
  }
};

std::string PageList(const std::vector<std::int64_t>& pages) {
  std::string list;
  for (const std::int64_t page : pages) list += (list.empty() ? "" : " ") + std::to_string(page);
  return list;
}

std::vector<std::int64_t> Joined(std::initializer_list<std::vector<std::int64_t>> lists) {
  std::vector<std::int64_t> joined;
  for (const auto& list : lists) joined.insert(joined.end(), list.begin(), list.end());
  std::ranges::sort(joined);
  joined.erase(std::unique(joined.begin(), joined.end()), joined.end());
  return joined;
}

// What a damage did, or nothing where it has nothing to act on in this store.
using Outcome = std::optional<std::string>;

// Whole pages, 1 to 6 of those given.
Outcome FillPages(Scene& scene, const std::vector<std::int64_t>& pages, bool random_bytes) {
  const std::vector<std::int64_t> picked = scene.Pick(pages, 1 + scene.Below(6));
  if (picked.empty()) return std::nullopt;
  for (const std::int64_t page : picked)
    scene.Fill(scene.Start(page), scene.PageSize(), random_bytes);
  return "pages " + PageList(picked);
}

Outcome FillRoot(Scene& scene, bool random_bytes) {
  const std::optional<std::int64_t> root = scene.PickOne({scene.layout.table_root});
  if (!root) return std::nullopt;
  scene.Fill(scene.Start(*root), scene.PageSize(), random_bytes);
  return "page " + std::to_string(*root);
}

std::vector<std::int64_t> TreePages(const Layout& layout) {
  return Joined(
      {{layout.table_root}, layout.table_leaves, layout.table_interior, layout.index_pages});
}

Outcome PartFromOffset(Scene& scene) {
  const std::optional<std::int64_t> page = scene.PickOne(TreePages(scene.layout));
  if (!page) return std::nullopt;
  const std::size_t from = scene.Below(scene.PageSize());
  scene.Fill(scene.Start(*page) + from, scene.PageSize() - from, true);
  return "page " + std::to_string(*page) + " from byte " + std::to_string(from);
}

Outcome PartStretch(Scene& scene) {
  const std::optional<std::int64_t> page = scene.PickOne(TreePages(scene.layout));
  if (!page) return std::nullopt;
  const std::size_t count = 8 + scene.Below(scene.PageSize() / 4);
  const std::size_t from = scene.Below(scene.PageSize() - count);
  scene.Fill(scene.Start(*page) + from, count, true);
  return "page " + std::to_string(*page) + ", " + std::to_string(count) + " bytes from byte " +
         std::to_string(from);
}

// The cells of a page of a tree as the database file holds it: where its header starts, its type
// and where each cell starts, all within the page.
struct Cells {
  std::size_t header = 0;
  unsigned type = 0;
  std::size_t pointers = 0;  // Where the cell pointers start.
  std::vector<std::size_t> starts;
};

Cells CellsOf(std::string_view page, std::int64_t number) {
  Cells cells;
  cells.header = number == 1 ? 100 : 0;
  cells.type = static_cast<unsigned char>(page.at(cells.header));
  const bool leaf = cells.type == 0x0D || cells.type == 0x0A;
  cells.pointers = cells.header + (leaf ? 8 : 12);
  const std::size_t count = Half(page, cells.header + 3);
  for (std::size_t i = 0; i < count && cells.pointers + 2 * i + 2 <= page.size(); ++i) {
    const std::size_t start = Half(page, cells.pointers + 2 * i);
    if (start > 0 && start < page.size()) cells.starts.push_back(start);
  }
  return cells;
}

Outcome FlipCellPointer(Scene& scene) {
  const std::optional<std::int64_t> page =
      scene.PickOne(Joined({scene.layout.table_leaves, scene.layout.table_interior}));
  if (!page) return std::nullopt;
  const Cells cells = CellsOf(scene.Page(*page), *page);
  if (cells.starts.empty()) return std::nullopt;
  const std::size_t cell = scene.Below(cells.starts.size());
  scene.Flip(scene.Start(*page) + cells.pointers + 2 * cell, 2);
  return "page " + std::to_string(*page) + ", pointer of cell " + std::to_string(cell);
}

Outcome FlipChildPointer(Scene& scene) {
  const std::optional<std::int64_t> page = scene.PickOne(scene.layout.table_interior);
  if (!page) return std::nullopt;
  const Cells cells = CellsOf(scene.Page(*page), *page);
  if (cells.type != 0x05) return std::nullopt;
  const std::size_t choice = scene.Below(cells.starts.size() + 1);
  if (choice == cells.starts.size()) {
    scene.Flip(scene.Start(*page) + cells.header + 8, 4);
    return "page " + std::to_string(*page) + ", right-most pointer";
  }
  if (cells.starts[choice] + 4 > scene.PageSize()) return std::nullopt;
  scene.Flip(scene.Start(*page) + cells.starts[choice], 4);
  return "page " + std::to_string(*page) + ", child of cell " + std::to_string(choice);
}

// Where a cell of a table's leaf keeps the number of its first page of overflow, if it has one.
std::optional<std::size_t> OverflowPointerOf(std::string_view page, std::size_t cell) {
  const Varint payload = ReadVarint(page, cell);
  const Varint rowid = ReadVarint(page, cell + payload.size);
  const std::size_t usable = page.size();
  const std::size_t most_here = usable - 35;
  if (payload.value <= most_here) return std::nullopt;
  const std::size_t least_here = (usable - 12) * 32 / 255 - 23;
  std::size_t here = least_here + (payload.value - least_here) % (usable - 4);
  if (here > most_here) here = least_here;
  const std::size_t at = cell + payload.size + rowid.size + here;
  return at + 4 <= page.size() ? std::optional(at) : std::nullopt;
}

Outcome FlipOverflowPointer(Scene& scene) {
  if (scene.layout.overflow.empty()) return std::nullopt;
  if (scene.OneIn(2)) {
    const std::optional<std::int64_t> page = scene.PickOne(scene.layout.overflow);
    if (!page) return std::nullopt;
    scene.Flip(scene.Start(*page), 4);
    return "overflow page " + std::to_string(*page) + ", its next page";
  }
  for (const std::int64_t page : scene.Pick(scene.layout.table_leaves, SIZE_MAX)) {
    const std::string_view bytes = scene.Page(page);
    const Cells cells = CellsOf(bytes, page);
    if (cells.type != 0x0D) continue;
    for (const std::size_t cell : cells.starts) {
      if (const std::optional<std::size_t> at = OverflowPointerOf(bytes, cell)) {
        scene.Flip(scene.Start(page) + *at, 4);
        return "page " + std::to_string(page) + ", first overflow page of the cell at byte " +
               std::to_string(cell);
      }
    }
  }
  return std::nullopt;
}

Outcome FlipFirstTrunk(Scene& scene) {
  scene.Flip(32, 4);
  return std::string("the header's first trunk page");
}

Outcome FlipTrunkEntry(Scene& scene) {
  const std::optional<std::int64_t> trunk = scene.PickOne(scene.layout.trunks);
  if (!trunk) return std::nullopt;
  const std::string_view page = scene.Page(*trunk);
  const std::size_t entries = std::min<std::size_t>(Word(page, 4), (page.size() - 8) / 4);
  const std::size_t entry = scene.Below(entries + 1);
  scene.Flip(scene.Start(*trunk) + (entry == 0 ? 0 : 4 + 4 * entry), 4);
  return "trunk page " + std::to_string(*trunk) +
         (entry == 0 ? ", its next trunk" : ", entry " + std::to_string(entry));
}

Outcome FlipPayloadSize(Scene& scene) {
  const std::optional<std::int64_t> page = scene.PickOne(scene.layout.table_leaves);
  if (!page) return std::nullopt;
  const std::string_view bytes = scene.Page(*page);
  const Cells cells = CellsOf(bytes, *page);
  if (cells.type != 0x0D || cells.starts.empty()) return std::nullopt;
  const std::size_t cell = cells.starts[scene.Below(cells.starts.size())];
  scene.Flip(scene.Start(*page) + cell, ReadVarint(bytes, cell).size);
  return "page " + std::to_string(*page) + ", payload size of the cell at byte " +
         std::to_string(cell);
}

// The schema's row of a table or an index on the first page: where each of its five columns lies.
struct SchemaRow {
  std::array<std::size_t, 5> starts{};
  std::array<std::size_t, 5> sizes{};
};

std::size_t ColumnSize(std::uint64_t type) {
  constexpr std::array<std::size_t, 10> kFixed = {0, 1, 2, 3, 4, 6, 8, 8, 0, 0};
  if (type < kFixed.size()) return kFixed.at(type);
  return static_cast<std::size_t>(type >= 12 ? (type - 12) / 2 : 0);
}

std::optional<SchemaRow> SchemaRowOf(std::string_view page, std::string_view name) {
  for (const std::size_t cell : CellsOf(page, 1).starts) {
    const Varint payload = ReadVarint(page, cell);
    const std::size_t record = cell + payload.size + ReadVarint(page, cell + payload.size).size;
    const Varint header = ReadVarint(page, record);
    SchemaRow row;
    std::size_t type_at = record + header.size;
    std::size_t body = record + header.value;
    for (std::size_t column = 0; column < row.starts.size(); ++column) {
      const Varint type = ReadVarint(page, type_at);
      type_at += type.size;
      row.starts.at(column) = body;
      row.sizes.at(column) = ColumnSize(type.value);
      body += row.sizes.at(column);
    }
    if (body <= page.size() && page.substr(row.starts[1], row.sizes[1]) == name) return row;
  }
  return std::nullopt;
}

// A bit of one column of the schema's row of the table or the index.
Outcome FlipSchema(Scene& scene, std::string_view name, std::size_t column) {
  const std::optional<SchemaRow> row = SchemaRowOf(scene.Page(1), name);
  if (!row || row->sizes.at(column) == 0) return std::nullopt;
  scene.Flip(row->starts.at(column), row->sizes.at(column));
  constexpr std::array<std::string_view, 5> kColumns = {"type", "name", "tbl_name", "rootpage",
                                                        "sql"};
  return "the " + std::string(kColumns.at(column)) + " of " + std::string(name) + " in the schema";
}

Outcome FlipSchemaName(Scene& scene) { return FlipSchema(scene, kTable, scene.OneIn(2) ? 1 : 2); }

// A page of the earlier files over a page of these, where they differ; `earlier_pages` are the
// pages to take it from, or empty for the same page as `pages`.
Outcome Stale(Scene& scene, const std::vector<std::int64_t>& pages,
              const std::vector<std::int64_t>& earlier_pages) {
  for (const std::int64_t page : scene.Pick(pages, SIZE_MAX)) {
    std::vector<std::int64_t> from = earlier_pages;
    if (from.empty()) from = {page};
    std::ranges::shuffle(from, scene.random);
    for (const std::int64_t source : from) {
      const std::string_view older = scene.EarlierPage(source);
      if (older.empty() || older == scene.Page(page)) continue;
      scene.Put(page, older);
      return "page " + std::to_string(page) + " as page " + std::to_string(source) +
             " stood earlier";
    }
  }
  return std::nullopt;
}

// The same page, where it had the same role earlier.
std::vector<std::int64_t> AlsoEarlier(const std::vector<std::int64_t>& pages,
                                      const std::vector<std::int64_t>& earlier) {
  std::vector<std::int64_t> both;
  std::ranges::copy_if(pages, std::back_inserter(both),
                       [&](std::int64_t page) { return std::ranges::count(earlier, page) > 0; });
  return both;
}

Outcome SetHeader(Scene& scene, std::size_t at, const std::string& bytes) {
  scene.files.database.replace(at, bytes.size(), bytes);
  std::ostringstream shown;
  for (const char byte : bytes) {
    shown << std::hex << std::setw(2) << std::setfill('0') << (static_cast<unsigned>(byte) & 0xFFU);
  }
  return "header byte " + std::to_string(at) + " set to 0x" + shown.str();
}

Outcome HeaderPageSize(Scene& scene) {
  // The field holds 1 for 65536.
  std::vector<std::uint32_t> sizes = {512, 1024, 2048, 4096, 8192, 16384, 32768, 1, 3000, 0};
  const auto actual = static_cast<std::uint32_t>(scene.PageSize() == 65536 ? 1 : scene.PageSize());
  std::erase(sizes, actual);
  const std::uint32_t size = sizes.at(scene.Below(sizes.size()));
  return SetHeader(scene, 16, {static_cast<char>(size >> 8), static_cast<char>(size & 0xFFU)});
}

Outcome HeaderReserved(Scene& scene) {
  return SetHeader(scene, 20, {static_cast<char>(1 + scene.Below(255))});
}

Outcome TornLog(Scene& scene) {
  std::string& log = *scene.files.log;
  const std::size_t frame = 24 + scene.PageSize();
  if (log.size() < 32 + frame) return std::nullopt;
  const std::size_t last = log.size() - frame;
  log.resize(last + 1 + scene.Below(frame - 1));
  return "log cut at byte " + std::to_string(log.size()) + " of " + std::to_string(last + frame);
}

Outcome CutThird(Scene& scene) {
  std::size_t length = scene.files.database.size() * 2 / 3;
  if (scene.OneIn(2)) length -= length % scene.PageSize();
  scene.files.database.resize(length);
  return "cut to " + std::to_string(length) + " bytes";
}

Outcome GrowWritten(Scene& scene, bool random_bytes) {
  const std::size_t from = scene.files.database.size();
  std::size_t count = (1 + scene.Below(20)) * scene.PageSize();
  if (scene.OneIn(2)) count += scene.Below(scene.PageSize());
  scene.files.database.resize(from + count);
  scene.Fill(from, count, random_bytes);
  return std::to_string(count) + (random_bytes ? " random" : " zero") + " bytes added";
}

Outcome GrowHole(Scene& scene) {
  constexpr std::uint64_t kGigabyte = std::uint64_t{1} << 30;
  scene.files.grown_to = (2 + scene.Below(3)) * kGigabyte + scene.Below(scene.PageSize());
  return "grown with a hole to " + std::to_string(scene.files.grown_to) + " bytes";
}

// What a kind of damage needs of a store, which its making then gives it.
enum Needs : unsigned {
  kNothing = 0,
  kLog = 1,        // Its newest commits in the log.
  kOverflow = 2,   // Values longer than a page.
  kInterior = 4,   // A table of more than one level.
  kFreePages = 8,  // Progress erased and played again.
};

// Two kinds of one group are not given to one store.
// In the order in which they are done: stale pages first, so that other damage may fall on them,
// and the first page before the rest, whose damage may take it; the length of the files last.
enum class Group { kStale, kFirstPage, kFlips, kPages, kLog, kFile };

struct Kind {
  std::string_view name;
  Group group;
  unsigned needs;
  std::function<Outcome(Scene&)> damage;
};

std::vector<Kind> Kinds() {
  using G = Group;
  const auto table = [](Scene& scene) { return scene.layout.table_leaves; };
  const auto index = [](Scene& scene) { return scene.layout.index_pages; };
  const auto mixed = [](Scene& scene) {
    return Joined(
        {{1, scene.layout.table_root}, scene.layout.table_leaves, scene.layout.index_pages});
  };
  return {
      {"zero-root", G::kPages, kNothing, [](Scene& s) { return FillRoot(s, false); }},
      {"zero-leaves", G::kPages, kInterior,
       [=](Scene& s) { return FillPages(s, table(s), false); }},
      {"zero-index", G::kPages, kNothing, [=](Scene& s) { return FillPages(s, index(s), false); }},
      {"zero-mixed", G::kPages, kNothing, [=](Scene& s) { return FillPages(s, mixed(s), false); }},
      {"random-root", G::kPages, kNothing, [](Scene& s) { return FillRoot(s, true); }},
      {"random-leaves", G::kPages, kInterior,
       [=](Scene& s) { return FillPages(s, table(s), true); }},
      {"random-index", G::kPages, kNothing, [=](Scene& s) { return FillPages(s, index(s), true); }},
      {"random-mixed", G::kPages, kNothing, [=](Scene& s) { return FillPages(s, mixed(s), true); }},
      {"part-from-offset", G::kPages, kNothing, PartFromOffset},
      {"part-stretch", G::kPages, kNothing, PartStretch},
      {"flip-cell-pointer", G::kFlips, kNothing, FlipCellPointer},
      {"flip-child-pointer", G::kFlips, kInterior, FlipChildPointer},
      {"flip-overflow-pointer", G::kFlips, kOverflow, FlipOverflowPointer},
      {"flip-trunk-entry", G::kFlips, kFreePages, FlipTrunkEntry},
      {"flip-payload-size", G::kFlips, kNothing, FlipPayloadSize},
      {"flip-first-trunk", G::kFirstPage, kFreePages, FlipFirstTrunk},
      {"flip-schema-name", G::kFirstPage, kNothing, FlipSchemaName},
      {"flip-schema-root", G::kFirstPage, kNothing,
       [](Scene& s) { return FlipSchema(s, kTable, 3); }},
      {"flip-schema-index-root", G::kFirstPage, kNothing,
       [](Scene& s) { return FlipSchema(s, kIndex, 3); }},
      {"flip-schema-type", G::kFirstPage, kNothing,
       [](Scene& s) { return FlipSchema(s, kTable, 0); }},
      {"stale-leaf", G::kStale, kNothing,
       [](Scene& s) {
         return Stale(s, AlsoEarlier(s.layout.table_leaves, s.earlier_layout.table_leaves), {});
       }},
      {"stale-root", G::kStale, kNothing,
       [](Scene& s) { return Stale(s, {s.layout.table_root}, {}); }},
      {"stale-index", G::kStale, kNothing,
       [](Scene& s) {
         return Stale(s, AlsoEarlier(s.layout.index_pages, s.earlier_layout.index_pages), {});
       }},
      {"stale-leaf-over-index", G::kStale, kNothing,
       [](Scene& s) { return Stale(s, s.layout.index_pages, s.earlier_layout.table_leaves); }},
      {"stale-first-trunk", G::kStale, kFreePages,
       [](Scene& s) {
         if (s.layout.trunks.empty()) return Outcome();
         return Stale(s, {s.layout.trunks.front()}, {});
       }},
      {"header-page-size", G::kFirstPage, kNothing, HeaderPageSize},
      {"header-reserved", G::kFirstPage, kNothing, HeaderReserved},
      {"header-random", G::kFirstPage, kNothing,
       [](Scene& s) {
         s.Fill(0, 100, true);
         return Outcome("the header's 100 bytes random");
       }},
      {"page1-random", G::kFirstPage, kNothing,
       [](Scene& s) {
         s.Fill(0, s.PageSize(), true);
         return Outcome("page 1 random");
       }},
      {"page1-zeroed", G::kFirstPage, kNothing,
       [](Scene& s) {
         s.Fill(0, s.PageSize(), false);
         return Outcome("page 1 zeroed");
       }},
      {"log-newest", G::kLog, kLog, [](Scene& /*s*/) { return Outcome("nothing but that"); }},
      {"log-torn", G::kLog, kLog, TornLog},
      {"log-dropped", G::kLog, kLog,
       [](Scene& s) {
         s.files.log.reset();
         return Outcome("log removed");
       }},
      {"cut-third", G::kFile, kNothing, CutThird},
      {"grown-hole", G::kFile, kNothing, GrowHole},
      {"grown-random", G::kFile, kNothing, [](Scene& s) { return GrowWritten(s, true); }},
      {"grown-zeros", G::kFile, kNothing, [](Scene& s) { return GrowWritten(s, false); }},
  };
}

// ---------------------------------------------------------------------------------------------
// Making a store.

struct Plan {
  std::vector<std::size_t> kinds;  // Into `Kinds()`, in the order in which they are done.
  int keys = 300;
  int saves = 200;
  std::size_t page_size = 4096;
  bool in_log = false;
  bool long_values = false;
  bool erased = false;
  // Whether what the store frees keeps its bytes, as in a store of another program or of a build
  // of SQLite without secure deletion; always where the progress was erased.
  bool freed_kept = false;
  unsigned seed = 0;
};

constexpr std::array<std::size_t, 6> kPageSizes = {512, 1024, 4096, 8192, 16384, 65536};
constexpr std::array<int, 3> kKeyCounts = {300, 1500, 3000};
// Saves enough for the rowids to run past 262,144, each save taking up to four.
constexpr int kManySaves = 66'000;
constexpr int kMostSaves = 70'000;
constexpr int kFewestSaves = 200;

Plan PlanFor(unsigned seed, int number, const std::vector<Kind>& kinds) {
  Plan plan;
  plan.seed = seed * 1'000'003U + static_cast<unsigned>(number);
  std::mt19937 random(plan.seed);
  const auto below = [&](std::size_t bound) {
    return std::uniform_int_distribution<std::size_t>(0, bound - 1)(random);
  };
  const auto count = static_cast<std::size_t>(number);
  plan.kinds.push_back(count % kinds.size());
  if (below(5) < 2) {
    std::size_t second = (count * 17 + 5) % kinds.size();
    while (kinds[second].group == kinds[plan.kinds[0]].group) second = (second + 1) % kinds.size();
    plan.kinds.push_back(second);
    std::ranges::sort(
        plan.kinds, [&](std::size_t a, std::size_t b) { return kinds[a].group < kinds[b].group; });
  }
  unsigned needs = 0;
  for (const std::size_t kind : plan.kinds) needs |= kinds[kind].needs;
  plan.page_size = kPageSizes.at(below(kPageSizes.size()));
  plan.keys = kKeyCounts.at(below(kKeyCounts.size()));
  if (below(5) == 0) {
    plan.saves = kManySaves + static_cast<int>(below(kMostSaves - kManySaves + 1));
  } else {
    const double share = std::uniform_real_distribution<double>(0, 1)(random);
    plan.saves =
        static_cast<int>(kFewestSaves * std::pow(double{kManySaves} / kFewestSaves, share));
  }
  plan.in_log = below(2) == 0 || (needs & kLog) != 0;
  plan.long_values = below(10) < 3 || (needs & kOverflow) != 0;
  plan.erased = below(5) == 0 || (needs & kFreePages) != 0;
  if ((needs & kOverflow) != 0) plan.page_size = kPageSizes.at(below(3));
  if ((needs & kInterior) != 0 && plan.page_size > 4096) plan.keys = 3000;
  // Drawn last, so that the rest of each plan is as it was before it was drawn.
  plan.freed_kept = plan.erased || below(4) == 0;
  return plan;
}

// Achievements or tasks, as the game might keep them, of about `length` bytes.
std::string LongValue(std::mt19937& random, std::size_t length) {
  std::string text = "{";
  for (int item = 0; text.size() < length; ++item) {
    text += (item == 0 ? R"(")" : R"(,")") + std::string("item_") + std::to_string(item) +
            R"(":{"progress":)" + std::to_string(random() % 10000) + R"(,"done":)" +
            (random() % 2 == 0 ? "true" : "false") + R"(,"seen":")" + std::to_string(random()) +
            R"("})";
  }
  return text + "}";
}

PreferenceMap FirstValues(const Plan& plan, std::mt19937& random) {
  PreferenceMap first;
  if (!plan.long_values) return first;
  std::uniform_int_distribution<std::size_t> length(2'000, 20'000);
  first["save_data_ach"] = LongValue(random, length(random));
  first["save_data_task"] = LongValue(random, length(random));
  return first;
}

std::string ChallengeKey(int key) {
  return "story_progress_p0_l" + std::to_string(key % 10) + "_m" + std::to_string(key) + "_c0";
}

// A few commits after a long game, with the merging of the log into the store off, as a game that
// is killed then leaves them. `committed` is called after each but the last.
void CommitNewest(Connection& store, const Plan& plan, int keys, std::mt19937& random,
                  const std::function<void()>& committed) {
  store.MustRun("PRAGMA wal_autocheckpoint=0");
  store.MustRun("UPDATE preferences SET value = value + 1000 WHERE key = 'coins'");
  committed();
  store.MustRun("BEGIN");
  {
    // As the game saves, each changed key taking the next rowid.
    Query replace(store, "INSERT OR REPLACE INTO preferences(key, value) VALUES(?, ?)");
    const auto save = [&](const std::string& key, const auto& value) {
      replace.Restart();
      replace.Bind(1, key);
      replace.Bind(2, value);
      if (replace.StepCode() != SQLITE_DONE) throw std::runtime_error("a save failed");
    };
    for (int change = 0; change < 3 + static_cast<int>(random() % 18); ++change) {
      save(ChallengeKey(static_cast<int>(random() % static_cast<unsigned>(keys))),
           std::int64_t{100'000} + change);
    }
    if (plan.long_values) save("save_data_task", LongValue(random, 2'000 + random() % 18'000));
  }
  store.MustRun("COMMIT");
  committed();
  store.MustRun("UPDATE preferences SET value = 'newest' WHERE rowid % " +
                std::to_string(50 + random() % 100) + " = " + std::to_string(random() % 50));
  committed();
  store.MustRun("UPDATE preferences SET value = value + 1000 WHERE key = 'coins'");
}

struct Played {
  Files files;
  std::string earlier;
  Values erased;
  std::vector<Values> older_commits;  // What the store gave after each commit but the last.
  int keys = 0;                       // Challenges, as the game was last played.
};

// While it lives, every connection that opens, a long game's too, leaves the bytes of what it frees
// where they were, as a build of SQLite without secure deletion does.
class FreedBytesKept {
 public:
  FreedBytesKept() { sqlite3_auto_extension(Entry()); }
  FreedBytesKept(const FreedBytesKept&) = delete;
  FreedBytesKept& operator=(const FreedBytesKept&) = delete;
  ~FreedBytesKept() { sqlite3_cancel_auto_extension(Entry()); }

 private:
  static int Keep(sqlite3* connection, const char** /*error*/,
                  const sqlite3_api_routines* /*api*/) {
    return sqlite3_exec(connection, "PRAGMA secure_delete=OFF", nullptr, nullptr, nullptr);
  }
  // As SQLite takes an extension's entry point.
  static void (*Entry())() { return reinterpret_cast<void (*)()>(Keep); }
};

Played Play(const Plan& plan, const fs::path& file) {
  std::mt19937 random(plan.seed);
  Played played;
  int keys = plan.keys;
  std::optional<FreedBytesKept> kept;
  if (plan.freed_kept) kept.emplace();
  if (plan.erased) {
    const int before = plan.keys == 300 ? 1500 : 3000;
    PlayLongGame(file, {.keys = before,
                        .saves = kFewestSaves + static_cast<int>(random() % 3000),
                        .seed = plan.seed,
                        .page_size = plan.page_size,
                        .first = FirstValues(plan, random)});
    // A last save that changes every value, so that no erased value is also a value of the game
    // played again.
    Connection(file).MustRun(
        "UPDATE preferences SET value = CASE WHEN typeof(value) = 'integer' THEN value + 500000 "
        "WHEN value = 'True' THEN 'False' ELSE value || '.' END");
    played.erased = ReadBySqlite(file.parent_path());
    played.earlier = Bytes(file);
    Connection(file).MustRun("PRAGMA secure_delete=OFF; DELETE FROM preferences");
    keys = plan.keys == 3000 ? 1500 : 300;
    PlayLongGame(file, {.keys = keys,
                        .saves = plan.saves,
                        .seed = plan.seed + 1,
                        .page_size = plan.page_size,
                        .first = FirstValues(plan, random)});
  } else {
    const int seen = std::max(1, plan.saves * static_cast<int>(2 + random() % 7) / 10);
    played.earlier = PlayLongGame(file, {.keys = plan.keys,
                                         .saves = plan.saves,
                                         .seed = plan.seed,
                                         .page_size = plan.page_size,
                                         .first = FirstValues(plan, random),
                                         .seen = {seen}})
                         .at(seen);
  }
  played.keys = keys;
  if (!plan.in_log) {
    played.files.database = Bytes(file);
    return played;
  }
  Connection killed(file);
  CommitNewest(killed, plan, keys, random,
               [&] { played.older_commits.push_back(ReadBySqlite(file.parent_path())); });
  played.files.database = Bytes(file);
  played.files.log = Bytes(WithSuffix(file, kLogSuffix));
  return played;
}

void WriteStore(const fs::path& folder, const Files& files) {
  fs::create_directories(folder);
  const fs::path file = folder / kStoreName;
  Write(file, files.database);
  if (files.log) Write(WithSuffix(file, kLogSuffix), *files.log);
  if (files.grown_to > files.database.size()) {
    fs::resize_file(file, files.grown_to);
  }
}

// The values that the keys had in the earlier files and, where the log holds the newest commits,
// in the database file without it and after each commit in the log but the last.
std::vector<std::pair<std::string, std::string>> StaleValues(const fs::path& folder,
                                                             const Played& played) {
  std::set<std::pair<std::string, std::string>> stale;
  const fs::path older = folder / "older";
  fs::create_directories(older);
  Write(older / kStoreName, played.earlier);
  for (auto& pair : ReadBySqlite(older)) stale.insert(pair);
  if (played.files.log) {
    Write(older / kStoreName, played.files.database);
    for (auto& pair : ReadBySqlite(older)) stale.insert(pair);
  }
  for (const Values& values : played.older_commits) stale.insert(values.begin(), values.end());
  fs::remove_all(older);
  return {stale.begin(), stale.end()};
}

std::vector<std::size_t> Damage(const Plan& plan, const std::vector<Kind>& kinds, Scene& scene,
                                std::vector<std::string>& done) {
  std::vector<std::size_t> applied;
  for (const std::size_t wanted : plan.kinds) {
    // Where this store gives that kind nothing to act on, the next kind that it does.
    for (std::size_t tried = 0; tried < kinds.size(); ++tried) {
      const std::size_t kind = (wanted + tried) % kinds.size();
      if (std::ranges::count(applied, kind) > 0) continue;
      if ((kinds[kind].needs & kLog) != 0 && !scene.files.log) continue;
      if (const Outcome outcome = kinds[kind].damage(scene)) {
        applied.push_back(kind);
        done.push_back(std::string(kinds[kind].name) + ": " + *outcome);
        break;
      }
    }
  }
  return applied;
}

std::string StoreName(int number) {
  std::ostringstream name;
  name << std::setw(4) << std::setfill('0') << number;
  return name.str();
}

void MakeStore(const fs::path& sweep, unsigned seed, int number) {
  const std::vector<Kind> kinds = Kinds();
  const Plan plan = PlanFor(seed, number, kinds);
  const fs::path folder = sweep / StoreName(number);
  fs::remove_all(folder);
  Played played;
  {
    const TemporaryDirectory scratch;
    played = Play(plan, scratch.path() / "play" / kStoreName);
  }
  WriteStore(folder / "whole", played.files);
  Write(folder / "earlier.db", played.earlier);
  WriteValues(folder / "whole.tsv", ReadBySqlite(folder / "whole"));
  if (plan.erased) WriteValues(folder / "erased.tsv", played.erased);
  WritePairs(folder / "stale.tsv", StaleValues(folder, played));

  const Layout layout = LayoutOf(folder / "whole");
  const fs::path older = folder / "older";
  fs::create_directories(older);
  Write(older / kStoreName, played.earlier);
  const Layout earlier_layout = LayoutOf(older);
  fs::remove_all(older);

  std::mt19937 random(plan.seed ^ 0x5EEDU);
  Files damaged = played.files;
  Scene scene{damaged, layout, played.earlier, earlier_layout, random};
  std::vector<std::string> done;
  const std::vector<std::size_t> applied = Damage(plan, kinds, scene, done);
  WriteStore(folder / "damaged", damaged);
  WriteValues(folder / "rowid.tsv",
              ReadBySqlite(folder / "damaged", 2 * layout.highest_rowid + 20'000));

  std::ostringstream about;
  about << "planned";
  for (const std::size_t kind : plan.kinds) about << ' ' << kinds[kind].name;
  about << "\nkeys " << played.keys << "\nsaves " << plan.saves << "\npage_size "
        << layout.page_size << "\nnewest_in_log " << plan.in_log << "\nlong_values "
        << plan.long_values << "\nerased " << plan.erased << "\nfreed_kept " << plan.freed_kept
        << "\nhighest_rowid " << layout.highest_rowid << "\ntable_pages "
        << layout.table_leaves.size() + layout.table_interior.size() << "\nindex_pages "
        << layout.index_pages.size() << "\noverflow_pages " << layout.overflow.size()
        << "\nfree_trunks " << layout.trunks.size() << '\n';
  Write(folder / "store.txt", about.str());
  std::string damage;
  for (const std::string& line : done) damage += line + '\n';
  Write(folder / "damage.txt", damage);
  // Last, since it shows that the store is complete.
  std::string kind_lines;
  for (const std::size_t kind : applied) kind_lines += std::string(kinds[kind].name) + '\n';
  Write(folder / "kind.txt", kind_lines);
}

// ---------------------------------------------------------------------------------------------
// What SQLite's recovery gave.

std::string QuotedName(std::string_view name) {
  std::string quoted = "\"";
  for (const char letter : name)
    quoted += letter == '"' ? std::string("\"\"") : std::string(1, letter);
  return quoted + '"';
}

// Every row of a key and a value in the recovered database: of each table of two columns, and the
// rows of two fields whose first is a text in the table of what could not be placed. Rows of an
// index come there with no rowid, and are left out.
Values Recovered(const fs::path& database) {
  std::map<std::string, std::pair<std::int64_t, std::string>> highest;
  if (!fs::exists(database)) return {};
  Connection recovered(database);
  std::vector<std::string> tables;
  Query names(recovered, "SELECT name FROM sqlite_schema WHERE type = 'table'");
  while (names.Step()) tables.push_back(names.Text(0));
  // The table of what could not be placed last, so that a table's own row wins a tie.
  std::vector<std::string> queries;
  std::vector<std::string> last;
  for (const std::string& table : tables) {
    std::vector<std::string> columns;
    Query info(recovered, "PRAGMA table_info(" + QuotedName(table) + ")");
    while (info.Step()) columns.push_back(info.Text(1));
    if (columns.size() == 2) {
      queries.push_back("SELECT rowid, " + QuotedName(columns[0]) + ", " + QuotedName(columns[1]) +
                        " FROM " + QuotedName(table));
    } else if (columns.size() >= 6 && columns[0] == "rootpgno" && columns[1] == "pgno" &&
               columns[2] == "nfield" && columns[3] == "id") {
      last.push_back("SELECT id, c0, c1 FROM " + QuotedName(table) +
                     " WHERE nfield = 2 AND typeof(c0) = 'text' AND id IS NOT NULL");
    }
  }
  queries.insert(queries.end(), last.begin(), last.end());
  for (const std::string& sql : queries) {
    Query rows(recovered, sql);
    while (rows.Step()) {
      const std::int64_t rowid = rows.Number(0);
      auto [place, added] = highest.try_emplace(rows.Text(1), rowid, rows.Value(2));
      if (!added && rowid > place->second.first) place->second = {rowid, rows.Value(2)};
    }
  }
  Values values;
  for (auto& [key, row] : highest) values[key] = std::move(row.second);
  return values;
}

// ---------------------------------------------------------------------------------------------
// The compare.

struct Load {
  std::string status = "missing";
  double wall_ms = 0;
  long peak_kb = 0;
};

Load ReadLoad(const fs::path& file) {
  Load load;
  std::ifstream in(file);
  in >> load.status >> load.wall_ms >> load.peak_kb;
  return load;
}

struct Tally {
  long stores = 0;
  long values = 0;
  long right = 0;
  long missing = 0;
  std::map<std::string, long> not_right_where_right;  // By the other source.
  long wrong_erased = 0;
  long wrong_stale = 0;
  long wrong_other = 0;
  long back_erased = 0;
  long strays = 0;
  long failed_loads = 0;
};

struct StoreData {
  std::string name;
  std::vector<std::string> kinds;
  Values whole;
  Values erased;
  ValueSets stale;
  std::map<std::string, Values> given;  // By source.
  std::map<std::string, Load> loads;    // By loader, of the damaged store.
  std::map<std::string, Load> whole_loads;
  std::map<std::string, bool> whole_load_differs;
};

struct Extreme {
  double value = -1;
  std::string store;
  double whole = 0;  // The same of the whole store.
};

// The tallies of a kind are kept under its name after one of these.
constexpr std::string_view kAlone = "alone:";
constexpr std::string_view kWithAnother = "with:";

class Compare {
 public:
  explicit Compare(std::vector<std::string> labels) : labels_(std::move(labels)) {
    sources_ = labels_;
    sources_.emplace_back("rowid");
    sources_.emplace_back("recovery");
  }

  void Add(const StoreData& store) {
    for (const std::string& source : sources_) {
      Tally one = Count(store, source);
      const bool is_loader = store.loads.contains(source);
      if (is_loader && store.loads.at(source).status != "ok") one.failed_loads = 1;
      const std::string_view block = store.kinds.size() == 1 ? kAlone : kWithAnother;
      for (const std::string& kind : store.kinds) {
        Merge(tallies_[source][std::string(block) + kind], one);
      }
      Merge(tallies_[source]["all"], one);
      if (source == labels_.back()) Note(store, one);
    }
    for (const std::string& label : labels_) Time(store, label);
  }

  void Print(std::ostream& out, const std::string& folder) const {
    out << "Store sweep of " << stores_ << " stores in " << folder << ". Sources: ";
    for (const std::string& source : sources_) out << source << ' ';
    out << "\n"
           "A value is right where it is the whole store's value of that key. \"not right where X\n"
           "was\": values that X gave right and this source did not. Wrong: another value of a "
           "key\n"
           "of the whole store, one that \"Erase progress\" took, one that the key had in older\n"
           "files or in an earlier commit, or any other. Keys back: keys that the whole store "
           "does\n"
           "not have, erased ones or other strays. Failed: loads that crashed, ran out of time or\n"
           "gave nothing. Each store counts once in \"all\".\n";
    for (const std::string& source : sources_) PrintSource(out, source);
    PrintLoads(out);
    PrintListed(out);
  }

 private:
  Tally Count(const StoreData& store, const std::string& source) const {
    Tally tally{.stores = 1, .values = static_cast<long>(store.whole.size())};
    const Values& given = store.given.at(source);
    for (const auto& [key, value] : store.whole) {
      const auto found = given.find(key);
      if (found == given.end()) {
        ++tally.missing;
      } else if (found->second == value) {
        ++tally.right;
        continue;
      } else {
        ++WrongCount(store, key, found->second, tally);
      }
      for (const std::string& other : sources_) {
        if (other != source && Gives(store.given.at(other), key, value)) {
          ++tally.not_right_where_right[other];
        }
      }
    }
    for (const auto& [key, value] : given) {
      if (store.whole.contains(key)) continue;
      ++(store.erased.contains(key) ? tally.back_erased : tally.strays);
    }
    return tally;
  }

  static bool Gives(const Values& given, const std::string& key, const std::string& value) {
    const auto found = given.find(key);
    return found != given.end() && found->second == value;
  }

  // The count that a wrong value of the key goes to.
  static long& WrongCount(const StoreData& store, const std::string& key, const std::string& value,
                          Tally& tally) {
    if (Gives(store.erased, key, value)) return tally.wrong_erased;
    const auto stale = store.stale.find(key);
    if (stale != store.stale.end() && stale->second.contains(value)) return tally.wrong_stale;
    return tally.wrong_other;
  }

  static void Merge(Tally& into, const Tally& one) {
    into.stores += one.stores;
    into.values += one.values;
    into.right += one.right;
    into.missing += one.missing;
    for (const auto& [other, count] : one.not_right_where_right) {
      into.not_right_where_right[other] += count;
    }
    into.wrong_erased += one.wrong_erased;
    into.wrong_stale += one.wrong_stale;
    into.wrong_other += one.wrong_other;
    into.back_erased += one.back_erased;
    into.strays += one.strays;
    into.failed_loads += one.failed_loads;
  }

  // The stores where the reader under test fell short of another source, or gave what it should
  // not.
  void Note(const StoreData& store, const Tally& tally) {
    ++stores_;
    long short_of = 0;
    for (const auto& [other, count] : tally.not_right_where_right) short_of += count;
    const long wrong = tally.wrong_erased + tally.wrong_stale + tally.wrong_other;
    if (short_of == 0 && wrong == 0 && tally.back_erased + tally.strays == 0 &&
        tally.failed_loads == 0) {
      return;
    }
    std::ostringstream line;
    std::string kinds;
    for (const std::string& kind : store.kinds) kinds += (kinds.empty() ? "" : "+") + kind;
    line << store.name << "  " << std::left << std::setw(40) << kinds << std::right;
    for (const std::string& other : sources_) {
      if (other == labels_.back()) continue;
      const auto count = tally.not_right_where_right.find(other);
      line << " short of " << other << ' '
           << (count == tally.not_right_where_right.end() ? 0 : count->second);
    }
    line << "  wrong " << wrong << "  keys back " << tally.back_erased + tally.strays;
    if (tally.failed_loads != 0) line << "  load " << store.loads.at(labels_.back()).status;
    listed_.push_back(line.str());
  }

  void Time(const StoreData& store, const std::string& label) {
    const Load& damaged = store.loads.at(label);
    const Load& whole = store.whole_loads.at(label);
    Extreme& slowest = slowest_[label];
    if (damaged.wall_ms > slowest.value) slowest = {damaged.wall_ms, store.name, whole.wall_ms};
    Extreme& peak = peak_[label];
    const auto kb = static_cast<double>(damaged.peak_kb);
    if (kb > peak.value) peak = {kb, store.name, static_cast<double>(whole.peak_kb)};
    if (whole.status != "ok") ++whole_failed_[label];
    if (store.whole_load_differs.at(label)) ++whole_differs_[label];
  }

  void PrintSource(std::ostream& out, const std::string& source) const {
    out << "\n== " << source << " ==\n" << std::left << std::setw(24) << "kind" << std::right;
    for (const char* title : {"stores", "values", "right", "missing"}) out << std::setw(8) << title;
    out << " | not right where was:";
    for (const std::string& other : sources_) {
      if (other != source) out << ' ' << std::setw(8) << other;
    }
    out << " | wrong: erased  stale  other | keys back: erased  other";
    if (std::ranges::count(labels_, source) > 0) out << " | failed";
    out << '\n';
    const auto& by_kind = tallies_.at(source);
    for (const std::string_view block : {kAlone, kWithAnother}) {
      out << "-- "
          << (block == kAlone ? "stores with this kind of damage alone"
                              : "stores with this kind and another")
          << '\n';
      for (const Kind& kind : Kinds()) {
        const auto tally = by_kind.find(std::string(block) + std::string(kind.name));
        if (tally != by_kind.end()) PrintRow(out, source, kind.name, tally->second);
      }
    }
    PrintRow(out, source, "all", by_kind.at("all"));
  }

  void PrintRow(std::ostream& out, const std::string& source, std::string_view kind,
                const Tally& tally) const {
    out << std::left << std::setw(24) << kind << std::right;
    for (const long count : {tally.stores, tally.values, tally.right, tally.missing}) {
      out << std::setw(8) << count;
    }
    out << std::setw(22) << "";
    for (const std::string& other : sources_) {
      if (other == source) continue;
      const auto count = tally.not_right_where_right.find(other);
      out << ' ' << std::setw(8)
          << (count == tally.not_right_where_right.end() ? 0 : count->second);
    }
    out << std::setw(15) << tally.wrong_erased << std::setw(7) << tally.wrong_stale << std::setw(7)
        << tally.wrong_other << std::setw(19) << tally.back_erased << std::setw(7) << tally.strays;
    if (std::ranges::count(labels_, source) > 0) out << std::setw(9) << tally.failed_loads;
    out << '\n';
  }

  void PrintLoads(std::ostream& out) const {
    out << "\n== loads: each in a child of its own, from a scratch copy ==\n";
    out << std::left << std::setw(12) << "loader" << std::right << std::setw(14) << "slowest ms"
        << std::setw(7) << "store" << std::setw(14) << "undamaged ms" << std::setw(14) << "peak MB"
        << std::setw(7) << "store" << std::setw(14) << "undamaged MB" << std::setw(20)
        << "undamaged: failed" << std::setw(8) << "unlike" << '\n';
    for (const std::string& label : labels_) {
      const Extreme& slowest = slowest_.at(label);
      const Extreme& peak = peak_.at(label);
      const auto count = [](const std::map<std::string, long>& counts, const std::string& key) {
        const auto found = counts.find(key);
        return found == counts.end() ? 0 : found->second;
      };
      out << std::left << std::setw(12) << label << std::right << std::fixed << std::setprecision(1)
          << std::setw(14) << slowest.value << std::setw(7) << slowest.store << std::setw(14)
          << slowest.whole << std::setw(14) << peak.value / 1024 << std::setw(7) << peak.store
          << std::setw(14) << peak.whole / 1024 << std::setw(20) << count(whole_failed_, label)
          << std::setw(8) << count(whole_differs_, label) << '\n';
    }
    out << "(unlike: undamaged stores whose load did not give exactly the whole store)\n";
  }

  void PrintListed(std::ostream& out) const {
    out << "\n== stores where " << labels_.back()
        << " fell short of another source, gave a wrong value or a key that is not in the whole "
           "store, or failed: "
        << listed_.size() << " ==\n";
    for (const std::string& line : listed_) out << line << '\n';
  }

  std::vector<std::string> labels_;
  std::vector<std::string> sources_;
  std::map<std::string, std::map<std::string, Tally>> tallies_;  // By source, then by kind.
  std::map<std::string, Extreme> slowest_;
  std::map<std::string, Extreme> peak_;
  std::map<std::string, long> whole_failed_;
  std::map<std::string, long> whole_differs_;
  std::vector<std::string> listed_;
  long stores_ = 0;
};

StoreData ReadStore(const fs::path& folder, const std::vector<std::string>& labels) {
  StoreData store{.name = folder.filename().string(),
                  .kinds = Lines(folder / "kind.txt"),
                  .whole = ReadValues(folder / "whole.tsv"),
                  .erased = ReadValues(folder / "erased.tsv"),
                  .stale = ReadValueSets(folder / "stale.tsv")};
  store.given["rowid"] = ReadValues(folder / "rowid.tsv");
  store.given["recovery"] = ReadValues(folder / "recovery.tsv");
  for (const std::string& label : labels) {
    store.given[label] = ReadValues(folder / (label + ".tsv"));
    store.loads[label] = ReadLoad(folder / (label + ".stat"));
    store.whole_loads[label] = ReadLoad(folder / (label + "-whole.stat"));
    store.whole_load_differs[label] = ReadValues(folder / (label + "-whole.tsv")) != store.whole;
  }
  return store;
}

void CompareAll(const fs::path& sweep, const std::vector<std::string>& labels) {
  std::vector<fs::path> stores;
  for (const fs::directory_entry& entry : fs::directory_iterator(sweep)) {
    if (fs::exists(entry.path() / "kind.txt")) stores.push_back(entry.path());
  }
  std::ranges::sort(stores);
  Compare compare(labels);
  for (const fs::path& store : stores) compare.Add(ReadStore(store, labels));
  compare.Print(std::cout, sweep.string());
}

template <class Number>
bool Parse(std::string_view text, Number& number) {
  const auto [end, error] = std::from_chars(text.begin(), text.end(), number);
  return error == std::errc() && end == text.end();
}

bool IsLabel(std::string_view label) {
  return !label.empty() && std::ranges::all_of(label, [](char letter) {
    return std::isalnum(static_cast<unsigned char>(letter)) != 0 || letter == '_' || letter == '-';
  });
}

int Usage() {
  std::cerr << "usage: tilegrove-store-sweep make FOLDER SEED NUMBER...\n"
               "       tilegrove-store-sweep recovered STORE DATABASE\n"
               "       tilegrove-store-sweep compare FOLDER LABEL...\n";
  return EXIT_FAILURE;
}

int Run(const std::vector<std::string_view>& arguments) {
  if (arguments.size() < 3) return Usage();
  const std::string_view mode = arguments[0];
  const fs::path folder(arguments[1]);
  if (mode == "make") {
    unsigned seed = 0;
    if (arguments.size() < 4 || !Parse(arguments[2], seed)) return Usage();
    for (std::size_t at = 3; at < arguments.size(); ++at) {
      int number = 0;
      if (!Parse(arguments[at], number) || number < 0) return Usage();
      MakeStore(folder, seed, number);
    }
    return EXIT_SUCCESS;
  }
  if (mode == "recovered" && arguments.size() == 3) {
    WriteValues(folder / "recovery.tsv", Recovered(fs::path(arguments[2])));
    return EXIT_SUCCESS;
  }
  if (mode == "compare") {
    std::vector<std::string> labels(arguments.begin() + 2, arguments.end());
    if (!std::ranges::all_of(labels, IsLabel)) return Usage();
    CompareAll(folder, labels);
    return EXIT_SUCCESS;
  }
  return Usage();
}

}  // namespace
}  // namespace tilegrove

int main(int argc, char** argv) {
  const std::vector<std::string_view> arguments(argv + 1, argv + argc);
  try {
    return tilegrove::Run(arguments);
  } catch (const std::exception& error) {
    std::cerr << "tilegrove-store-sweep: " << error.what() << '\n';
    return EXIT_FAILURE;
  }
}
