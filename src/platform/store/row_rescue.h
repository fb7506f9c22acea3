// What a damaged store still gives: the rows of its table on every page that SQLite would read,
// whether the table's tree still reaches that page or not. Each saved change gives its key the next
// rowid, so the highest rowid holds a key's newest value. While the tree is whole its pages alone
// hold the table, and another page with rows holds only rows that were erased or replaced since;
// so does a page on the list of free ones.
#pragma once

#include <cstdint>

#include "platform/store/preferences.h"
#include "platform/store/store_pages.h"

namespace tilegrove {

struct RescuedRows {
  PreferenceMap values;
  // Every page is read at most twice: once as a page of a tree or of the free list, or on its
  // own, and once more as part of a value too long for its page.
  std::uint64_t pages_read = 0;
};

RescuedRows RescueRows(const StorePages& pages);

}  // namespace tilegrove
