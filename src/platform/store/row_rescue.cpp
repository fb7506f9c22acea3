#include "platform/store/row_rescue.h"

#include <algorithm>
#include <cstdint>
#include <limits>
#include <optional>
#include <set>
#include <utility>
#include <vector>

namespace tilegrove {
namespace {

using Row = std::int64_t;

constexpr Row kLowest = std::numeric_limits<Row>::min();
constexpr Row kHighest = std::numeric_limits<Row>::max();
// How many seeks may go into looking for readable pages between unreadable ones; one takes about a
// microsecond. Beyond it the seeks are spread out, and a readable page whose rows are closer
// together than their spacing may be missed.
constexpr std::uint64_t kSeekBudget = std::uint64_t{1} << 18;

enum class WalkEnd { kEnd, kKnownRow, kUnreadable, kUnreadableFirst };

// A walk through the table stops at the first page that it cannot read. The table is walked from
// both ends and both ways from every rowid that the index of keys gives, and then sought through
// rowid by rowid wherever a walk stopped.
class RowFinder {
 public:
  explicit RowFinder(sqlite3* database)
      : database_(database),
        up_(database, "SELECT rowid FROM preferences NOT INDEXED WHERE rowid >= ? ORDER BY rowid"),
        down_(database,
              "SELECT rowid FROM preferences NOT INDEXED WHERE rowid <= ? ORDER BY rowid DESC") {}

  std::set<Row> Find() {
    bottom_unreadable_ = Walk(kLowest, true) == WalkEnd::kUnreadableFirst;
    top_unreadable_ = Walk(kHighest, false) == WalkEnd::kUnreadableFirst;
    const std::vector<Row> seeds = RowsOfTheIndex();
    ceiling_ = std::max(rows_.empty() ? 0 : *rows_.rbegin(),
                        seeds.empty() ? 0 : *std::ranges::max_element(seeds));
    for (const Row seed : seeds) {
      if (!rows_.contains(seed)) WalkBothWays(seed);
    }
    if (top_unreadable_) SeekAboveAll();
    SeekThroughGaps();
    return rows_;
  }

 private:
  // Adds the rows from `from` on, until the walk meets a row that it knows from before.
  WalkEnd Walk(Row from, bool upwards) {
    Statement& rows = upwards ? up_ : down_;
    std::optional<Row> last;
    try {
      rows.RunAgainWith(from);
      while (rows.NextRow()) {
        const Row row = rows.Number(0);
        if (last && rows_.contains(row)) return WalkEnd::kKnownRow;
        rows_.insert(row);
        last = row;
      }
      return WalkEnd::kEnd;
    } catch (const SqliteError&) {
      if (!last) return WalkEnd::kUnreadableFirst;
      (upwards ? unreadable_above_ : unreadable_below_).insert(*last);
      return WalkEnd::kUnreadable;
    }
  }

  void WalkBothWays(Row from) {
    Walk(from, true);
    Walk(from, false);
  }

  // Each way through the index, until it cannot be read.
  std::vector<Row> RowsOfTheIndex() {
    std::vector<Row> found;
    for (const char* order : {"ORDER BY key", "ORDER BY key DESC"}) {
      try {
        Statement rows(database_, (std::string("SELECT rowid FROM preferences INDEXED BY "
                                               "sqlite_autoindex_preferences_1 ") +
                                   order)
                                      .c_str());
        while (rows.NextRow()) found.push_back(rows.Number(0));
      } catch (const SqliteError&) {
      }
    }
    return found;
  }

  // Stretches of rowids, first and last left out, in which a readable page may lie unseen: beyond
  // each place where a walk stopped, up to the next row known, and at the ends of the table where
  // they could not be read, as far as the rows known from the index reach.
  std::set<std::pair<Row, Row>> Gaps() const {
    std::set<std::pair<Row, Row>> gaps;
    const auto add = [&](Row after, Row before) {
      if (after < before && before - after > 1) gaps.emplace(after, before);
    };
    // SQLite numbers rows from 1.
    const Row lowest = rows_.empty() ? ceiling_ + 1 : *rows_.begin();
    if (bottom_unreadable_) add(0, lowest);
    if (top_unreadable_ && ceiling_ < kHighest) {
      const auto above = rows_.upper_bound(ceiling_);
      add(above == rows_.begin() ? 0 : *std::prev(above), ceiling_ + 1);
    }
    for (const Row row : unreadable_above_) {
      const auto next = rows_.upper_bound(row);
      if (next != rows_.end()) add(row, *next);
    }
    for (const Row row : unreadable_below_) {
      const auto at = rows_.find(row);
      if (at != rows_.begin()) add(*std::prev(at), row);
    }
    return gaps;
  }

  // Above all that is known, where the end of the table could not be read, nothing bounds a search
  // rowid by rowid: seeks go up at ever greater steps, and walks on from each row that they find.
  void SeekAboveAll() {
    Row after = std::max(ceiling_, rows_.empty() ? 0 : *rows_.rbegin());
    Row step = 1;
    while (step <= kHighest - after) {
      std::optional<Row> found;
      try {
        up_.RunAgainWith(after + step);
        if (!up_.NextRow()) {
          Walk(after + step, false);  // The last page is readable after all.
          return;
        }
        found = up_.Number(0);
      } catch (const SqliteError&) {
        if (step > kHighest / 2) return;
        step *= 2;
        continue;
      }
      if (rows_.contains(*found)) return;
      WalkBothWays(*found);
      after = *rows_.rbegin();
      step = 1;
    }
  }

  void SeekThroughGaps() {
    const std::set<std::pair<Row, Row>> gaps = Gaps();
    long double width = 0;
    for (const auto& [after, before] : gaps) width += static_cast<long double>(before - after - 1);
    const auto spacing = static_cast<Row>(std::max<long double>(1, width / kSeekBudget));
    for (const auto& [after, before] : gaps) SeekBetween(after, before, spacing);
  }

  // A seek to a rowid on a readable page finds the first row from there on, and walks go on from
  // it both ways.
  void SeekBetween(Row after, Row before, Row spacing) {
    for (Row at = after + 1; at < before;) {
      std::optional<Row> found;
      try {
        up_.RunAgainWith(at);
        if (!up_.NextRow()) return;
        found = up_.Number(0);
      } catch (const SqliteError&) {
        at = before - at > spacing ? at + spacing : before;
        continue;
      }
      if (*found >= before) return;
      if (!rows_.contains(*found)) WalkBothWays(*found);
      auto reached = rows_.find(*found);
      while (!unreadable_above_.contains(*reached) && std::next(reached) != rows_.end()) ++reached;
      at = *reached + 1;
    }
  }

  sqlite3* database_;
  Statement up_;
  Statement down_;
  std::set<Row> rows_;
  // Rows beyond which, that way, a walk met a page that it could not read.
  std::set<Row> unreadable_above_;
  std::set<Row> unreadable_below_;
  bool bottom_unreadable_ = false;
  bool top_unreadable_ = false;
  // The highest rowid that any walk has seen, though it may not be readable.
  Row ceiling_ = 0;
};

}  // namespace

PreferenceMap RescueRows(Database& database) {
  PreferenceMap values;
  try {
    const std::set<Row> rows = RowFinder(database.handle()).Find();
    Statement by_row(database.handle(), "SELECT key, value FROM preferences WHERE rowid = ?");
    for (const Row row : rows) {
      try {
        by_row.RunAgainWith(row);
        if (by_row.NextRow()) values[by_row.Text(0)] = by_row.Value(1);
      } catch (const SqliteError&) {
      }
    }
  } catch (const SqliteError&) {
  }
  return values;
}

}  // namespace tilegrove
