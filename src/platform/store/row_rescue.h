// What a damaged store still gives: every row of its table that SQLite returns when asked for it by
// its rowid. A damaged page may give nothing, or rows out of order, twice, or of another page, so
// what a walk through the table or its index gives only tells where to ask.
#pragma once

#include <cstdint>

#include "platform/store/sqlite_database.h"

namespace tilegrove {

// How many times the search may ask SQLite for a row; one lookup takes about a microsecond. Where
// the rowids from 1 to the highest one found fit in it, every one of them is asked for.
inline constexpr std::uint64_t kLookupBudget = std::uint64_t{1} << 18;

struct RescuedRows {
  PreferenceMap values;
  // Every time SQLite was asked, for one rowid or for the rows from one on. Beyond the budget, only
  // the rows that the walks gave are asked for.
  std::uint64_t lookups = 0;
};

RescuedRows RescueRows(Database& database, std::uint64_t budget = kLookupBudget);

}  // namespace tilegrove
