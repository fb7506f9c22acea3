// What a damaged store still gives: the rows of its table on every page that a table's tree
// reaches, read on the table's own tree as SQLite or its recovery reads them, and, where the tree
// is not whole or some page that holds bytes is accounted for by no role, on every other leaf that
// nothing else claims, where only rows of the table's own shape count, or that the index names with
// their rowid. The role of each page is settled before any value is read from it, by what its bytes
// bear out: a page of a tree, part of a value too long for its page, or a leaf that no tree
// reaches. What the list of free pages names is kept out of the search for lost leaves, and is
// taken from a tree only where the list bears out the header's count and the tree reaches several
// of its pages, or starts on one, or where none of a leaf's rowids fits the place that the tree
// leads to it at; a freed leaf gives only the rows that the tree lacks and that a
// page of the index, borne out by the rows, names, with, where nothing shows an erase, those that
// are the newest rows of their keys that the store still knows; and none where the freed pages show
// an erase that no row of now vouches for. Of the rows of one key, the one with the highest rowid
// is the newest: the game's connections zero what they free, so that no row erased before rowids
// started again from 1 is left to outrank a newer one.
#pragma once

#include <cstdint>

#include "platform/store/preferences.h"
#include "platform/store/store_pages.h"

namespace tilegrove {

struct RescuedRows {
  PreferenceMap values;
  // Each page is read once to learn its role and once more for its values, however many pointers
  // lead to it.
  std::uint64_t pages_read = 0;
  // Of the records read for values: no more than the pages hold, however their cells overlap.
  std::uint64_t payload_bytes = 0;
};

RescuedRows RescueRows(const StorePages& pages);

}  // namespace tilegrove
