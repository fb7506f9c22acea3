// A page of one of a store's trees, as the file format lays it out: a header, pointers to cells,
// and cells whose payload may spill its end onto pages of its own. Nothing that a page says of
// itself is taken before it is checked against the bytes that are there.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <vector>

#include "platform/store/byte_reader.h"

namespace tilegrove {

using PageNumber = std::uint32_t;
using Rowid = std::int64_t;

enum class PageKind : std::uint8_t {
  kIndexInterior = 2,
  kTableInterior = 5,
  kIndexLeaf = 10,
  kTableLeaf = 13,
};

inline bool IsTable(PageKind kind) {
  return kind == PageKind::kTableInterior || kind == PageKind::kTableLeaf;
}
inline bool IsInterior(PageKind kind) {
  return kind == PageKind::kTableInterior || kind == PageKind::kIndexInterior;
}

// The first page keeps the store's own header before that of its tree.
inline std::size_t TreeHeaderAt(PageNumber number) { return number == 1 ? 100 : 0; }

// The smallest number of bytes that a page may keep for the store's records.
inline constexpr std::size_t kLeastUsableSize = 480;

// The largest page that SQLite writes.
inline constexpr std::size_t kLargestPageSize = 65536;

// A page is named by four bytes wherever the file points to one, which `Word` reads.
inline constexpr std::size_t kPageNumberSize = 4;

// The bytes of a record's column of serial type `type`.
inline std::uint64_t FieldSize(std::uint64_t type) {
  constexpr std::array<std::uint64_t, 12> kSizes = {0, 1, 2, 3, 4, 6, 8, 8, 0, 0, 0, 0};
  return type < kSizes.size() ? kSizes.at(type) : (type - 12) / 2;
}

struct TreeCell {
  PageNumber child = 0;  // Of an interior page: the page below it.
  // Of a table: the rowid of a leaf's row, or the highest rowid below an interior cell.
  Rowid key = 0;
  std::uint64_t size = 0;    // Of the payload, a record, in bytes.
  std::size_t local_at = 0;  // Where the payload begins on the page,
  std::size_t local = 0;     // and how many of its bytes are there.
  PageNumber overflow = 0;   // The first page of the rest, or 0.
};

struct TreePage {
  PageKind kind = PageKind::kTableLeaf;
  PageNumber right = 0;  // Of an interior page, the page after its last cell.
  // Every one that makes sense, once, in the order of the page's pointers, as SQLite reads them.
  // No two cells of a sound page share a byte. Where some do, the most cells that share none are
  // kept, and of the others as many as one more page's bytes hold, those whose payloads read as
  // records first, so that a page gives at most twice its own bytes however its pointers lead.
  std::vector<TreeCell> cells;
  bool sound = true;  // Whether the header and every pointer and cell made sense, and no two met.
};

// `page` is the usable part of the page. Empty where it is no page of a tree at all.
std::optional<TreePage> ReadTreePage(ByteView page, PageNumber number);

// Where the cells of a page of `page.size()` bytes end, as far as they show it without knowing how
// many of its bytes are usable. Empty where it is not such a page, or its highest cell does not
// tell.
std::optional<std::size_t> ContentEnd(ByteView page, PageNumber number);

}  // namespace tilegrove
