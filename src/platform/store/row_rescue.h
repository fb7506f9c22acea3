// What a damaged store still gives: the rows of its table on every page that the table's tree
// reaches, read as SQLite reads them there, and, where the tree is no longer whole, on every other
// leaf that nothing else claims, where only rows of the table's own shape count. The role of each
// page is settled before any value is read from it: a page of a tree, one on the list of free
// pages, or part of a value too long for its page. One that two roles claim, and whose own bytes
// do not show which it has, gives neither's values. Of the rows of one key, the one with the
// highest rowid is the newest: the game's connections zero what they free, so that no row erased
// before rowids started again from 1 is left to outrank a newer one.
#pragma once

#include <cstdint>

#include "platform/store/preferences.h"
#include "platform/store/store_pages.h"

namespace tilegrove {

struct RescuedRows {
  PreferenceMap values;
  // Each page is read once to learn its role and once more for its values, and once for each
  // pointer of another tree or list that damage leads to it.
  std::uint64_t pages_read = 0;
  // Of the records read for values: no more than the pages hold, however their cells overlap.
  std::uint64_t payload_bytes = 0;
};

RescuedRows RescueRows(const StorePages& pages);

}  // namespace tilegrove
