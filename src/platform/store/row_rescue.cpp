#include "platform/store/row_rescue.h"

#include <algorithm>
#include <functional>
#include <iterator>
#include <limits>
#include <map>
#include <optional>
#include <set>
#include <utility>
#include <vector>

namespace tilegrove {
namespace {

using Row = std::int64_t;

constexpr Row kLowest = std::numeric_limits<Row>::min();
constexpr Row kHighest = std::numeric_limits<Row>::max();
// Lookups kept back from seeking rowid by rowid above all that is known, for seeks at ever greater
// steps, which reach the highest rowid in fewer.
constexpr std::uint64_t kGrowingSteps = 64;

enum class WalkEnd { kEnd, kKnownRow, kUnreadable, kUnreadableFirst };

struct Sought {
  enum Kind { kNone, kRow, kUnreadable } kind;
  Row row = 0;
};

// Every row that a walk or a seek gives is asked for by its rowid, and only what that gives counts.
// Where the rowids up to the highest one given fit in the budget, every one of them is asked for;
// above that, and in a larger store, walks and seeks look for readable pages between unreadable
// ones, and a walk ends at a row out of order as at a page that it cannot read.
class RowFinder {
 public:
  RowFinder(sqlite3* database, std::uint64_t budget)
      : database_(database),
        left_(budget),
        up_(database, "SELECT rowid FROM preferences NOT INDEXED WHERE rowid >= ? ORDER BY rowid"),
        down_(database,
              "SELECT rowid FROM preferences NOT INDEXED WHERE rowid <= ? ORDER BY rowid DESC"),
        by_row_(database, "SELECT key, value FROM preferences WHERE rowid = ?") {}

  RescuedRows Find() {
    bottom_unreadable_ = Walk(kLowest, true) == WalkEnd::kUnreadableFirst;
    top_unreadable_ = Walk(kHighest, false) == WalkEnd::kUnreadableFirst;
    const std::vector<Row> seeds = RowsOfTheIndex();
    strays_.insert(seeds.begin(), seeds.end());
    const Row top = HighestGiven();
    if (static_cast<std::uint64_t>(top) <= left_) {
      left_ -= static_cast<std::uint64_t>(top);
      for (Row row = 1; row <= top; ++row) Ask(row);
    } else {
      ceiling_ = std::max(walked_.empty() ? 0 : *walked_.rbegin(),
                          seeds.empty() ? 0 : *std::ranges::max_element(seeds));
      for (const Row seed : seeds) {
        if (!walked_.contains(seed)) WalkBothWays(seed);
      }
      const std::uint64_t kept_back = std::min(left_, kGrowingSteps);
      left_ -= kept_back;
      SeekThroughGaps();
      left_ += kept_back;
    }
    AskEveryRowFound();
    SeekAbove(given_.empty() ? 0 : std::max<Row>(0, given_.rbegin()->first));
    AskEveryRowFound();

    RescuedRows rescued{.lookups = lookups_};
    for (auto& [row, given] : given_)
      rescued.values[std::move(given.first)] = std::move(given.second);
    return rescued;
  }

 private:
  // Adds the rows from `from` on, until the walk meets a row that it knows from before.
  WalkEnd Walk(Row from, bool upwards) {
    Statement& rows = upwards ? up_ : down_;
    std::optional<Row> last;
    const auto stop_unreadable = [&] {
      if (!last) return WalkEnd::kUnreadableFirst;
      (upwards ? unreadable_above_ : unreadable_below_).insert(*last);
      return WalkEnd::kUnreadable;
    };
    try {
      ++lookups_;
      rows.RunAgainWith(from);
      while (rows.NextRow()) {
        const Row row = rows.Number(0);
        const bool out_of_order =
            upwards ? (last ? row <= *last : row < from) : (last ? row >= *last : row > from);
        if (out_of_order) {
          strays_.insert(row);
          return stop_unreadable();
        }
        if (last && walked_.contains(row)) return WalkEnd::kKnownRow;
        walked_.insert(row);
        last = row;
      }
      return WalkEnd::kEnd;
    } catch (const SqliteError&) {
      return stop_unreadable();
    }
  }

  void WalkBothWays(Row from) {
    Walk(from, true);
    Walk(from, false);
  }

  // Each way through the index, until it cannot be read or gives a row a second time.
  std::vector<Row> RowsOfTheIndex() {
    std::vector<Row> found;
    for (const char* order : {"ORDER BY key", "ORDER BY key DESC"}) {
      std::set<Row> this_way;
      try {
        ++lookups_;
        Statement rows(database_, (std::string("SELECT rowid FROM preferences INDEXED BY "
                                               "sqlite_autoindex_preferences_1 ") +
                                   order)
                                      .c_str());
        while (rows.NextRow() && this_way.insert(rows.Number(0)).second) {
          found.push_back(rows.Number(0));
        }
      } catch (const SqliteError&) {
      }
    }
    return found;
  }

  void Ask(Row row) {
    if (!asked_.insert(row).second) return;
    try {
      ++lookups_;
      by_row_.RunAgainWith(row);
      if (by_row_.NextRow()) given_[row] = {by_row_.Text(0), by_row_.Value(1)};
    } catch (const SqliteError&) {
    }
  }

  // The highest of the rows found that SQLite gives by its rowid, or 0.
  Row HighestGiven() {
    std::set<Row, std::greater<>> found(walked_.begin(), walked_.end());
    found.insert(strays_.begin(), strays_.end());
    for (const Row row : found) {
      Ask(row);
      if (given_.contains(row)) return std::max<Row>(0, row);
    }
    return 0;
  }

  // How far a walk up from `from`, a row that SQLite gives, goes among rows that it gives too.
  std::optional<Row> HighestGivenOnFrom(Row from) const {
    auto reached = walked_.find(from);
    if (reached == walked_.end() || !given_.contains(from)) return std::nullopt;
    Row highest = from;
    while (!unreadable_above_.contains(*reached) && ++reached != walked_.end()) {
      if (given_.contains(*reached)) highest = *reached;
    }
    return highest;
  }

  void AskEveryRowFound() {
    for (const Row row : walked_) Ask(row);
    for (const Row row : strays_) Ask(row);
  }

  // The first row from `at` on, where the page that SQLite comes to can be read.
  Sought SeekFrom(Row at) {
    if (left_ > 0) --left_;
    ++lookups_;
    try {
      up_.RunAgainWith(at);
      if (!up_.NextRow()) return {Sought::kNone};
      return {Sought::kRow, up_.Number(0)};
    } catch (const SqliteError&) {
      return {Sought::kUnreadable};
    }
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
    const Row lowest = walked_.empty() ? std::min(ceiling_, kHighest - 1) + 1 : *walked_.begin();
    if (bottom_unreadable_) add(0, lowest);
    if (top_unreadable_ && ceiling_ < kHighest) {
      const auto above = walked_.upper_bound(ceiling_);
      add(above == walked_.begin() ? 0 : *std::prev(above), ceiling_ + 1);
    }
    for (const Row row : unreadable_above_) {
      const auto next = walked_.upper_bound(row);
      if (next != walked_.end()) add(row, *next);
    }
    for (const Row row : unreadable_below_) {
      const auto at = walked_.find(row);
      if (at != walked_.begin()) add(*std::prev(at), row);
    }
    return gaps;
  }

  void SeekThroughGaps() {
    const std::set<std::pair<Row, Row>> gaps = Gaps();
    long double width = 0;
    for (const auto& [after, before] : gaps) width += static_cast<long double>(before - after - 1);
    const auto spacing = static_cast<Row>(std::max<long double>(
        1, width / static_cast<long double>(std::max<std::uint64_t>(1, left_))));
    for (const auto& [after, before] : gaps) SeekBetween(after, before, spacing);
  }

  // A seek to a rowid on a readable page finds the first row from there on, and walks go on from
  // it both ways.
  void SeekBetween(Row after, Row before, Row spacing) {
    for (Row at = after + 1; at < before && left_ > 0;) {
      const Sought sought = SeekFrom(at);
      if (sought.kind == Sought::kNone) return;
      if (sought.kind == Sought::kUnreadable || sought.row < at) {
        if (sought.kind == Sought::kRow) strays_.insert(sought.row);
        at = before - at > spacing ? at + spacing : before;
        continue;
      }
      if (sought.row >= before) return;
      if (!walked_.contains(sought.row)) WalkBothWays(sought.row);
      auto reached = walked_.find(sought.row);
      while (!unreadable_above_.contains(*reached) && std::next(reached) != walked_.end() &&
             *std::next(reached) < before) {
        ++reached;
      }
      if (*reached >= before - 1) return;
      at = *reached + 1;
    }
  }

  // Above the highest row given, where the end of the table cannot be read, a readable page may
  // lie beyond unreadable ones. It is sought rowid by rowid with what is left of the budget, and
  // then at ever greater steps, which never pass the highest rowid; walks go on from every row that
  // they find.
  void SeekAbove(Row after) {
    Row step = 1;
    while (left_ > 0 && step <= kHighest - after) {
      const Row at = after + step;
      const Sought sought = SeekFrom(at);
      if (sought.kind == Sought::kNone) {
        if (step > 1) Walk(at, false);  // The last page is readable, and may reach below `at`.
        return;
      }
      if (sought.kind == Sought::kRow && sought.row >= at) {
        if (!walked_.contains(sought.row)) WalkBothWays(sought.row);
        AskEveryRowFound();
        // Only a row that SQLite gives by its rowid shows where the table goes on.
        if (const std::optional<Row> reached = HighestGivenOnFrom(sought.row)) {
          after = std::max(at, *reached);
          step = 1;
          continue;
        }
      }
      if (sought.kind == Sought::kRow) strays_.insert(sought.row);
      if (left_ > kGrowingSteps) {
        after = at;
      } else if (step > kHighest / 2) {
        return;
      } else {
        step *= 2;
      }
    }
  }

  sqlite3* database_;
  std::uint64_t left_;  // Of the budget, for asking and seeking where no walk has been.
  std::uint64_t lookups_ = 0;
  Statement up_;
  Statement down_;
  Statement by_row_;
  // Rows that walks gave in order, each beyond the one before.
  std::set<Row> walked_;
  // Rows given out of order, and those that the index gives: asked for, but no guide to the walks.
  std::set<Row> strays_;
  std::set<Row> asked_;
  std::map<Row, std::pair<std::string, PreferenceValue>> given_;
  // Rows beyond which, that way, a walk met a page that it could not read.
  std::set<Row> unreadable_above_;
  std::set<Row> unreadable_below_;
  bool bottom_unreadable_ = false;
  bool top_unreadable_ = false;
  // The highest rowid that a walk or the index has given, though it may not be readable.
  Row ceiling_ = 0;
};

}  // namespace

RescuedRows RescueRows(Database& database, std::uint64_t budget) {
  try {
    return RowFinder(database.handle(), budget).Find();
  } catch (const SqliteError&) {
    return {};
  }
}

}  // namespace tilegrove
