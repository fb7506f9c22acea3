#include "platform/store/tree_page.h"

#include <algorithm>
#include <bit>

namespace tilegrove {
namespace {

constexpr std::size_t kPointerSize = 2;

// A payload up to these sizes stays whole on its page whatever the page's usable size.
constexpr std::uint64_t kNeverSpillsFromTable = kLeastUsableSize - 35;
constexpr std::uint64_t kNeverSpillsFromIndex = (kLeastUsableSize - 12) * 64 / 255 - 23;

std::optional<PageKind> KindOf(std::uint64_t byte) {
  for (const PageKind kind : {PageKind::kIndexInterior, PageKind::kTableInterior,
                              PageKind::kIndexLeaf, PageKind::kTableLeaf}) {
    if (byte == static_cast<std::uint64_t>(kind)) return kind;
  }
  return std::nullopt;
}

struct Header {
  PageKind kind = PageKind::kTableLeaf;
  std::size_t first_free = 0;
  std::size_t cells = 0;
  std::size_t content_at = 0;
  PageNumber right = 0;
  std::size_t pointers_at = 0;

  std::size_t pointers_end() const { return pointers_at + kPointerSize * cells; }
};

std::optional<Header> ReadHeader(ByteView page, PageNumber number) {
  ByteReader reader(page, TreeHeaderAt(number));
  const std::optional<PageKind> kind = KindOf(reader.Number(1).value_or(0));
  if (!kind) return std::nullopt;
  const std::optional<std::uint64_t> first_free = reader.Number(2);
  const std::optional<std::uint64_t> cells = reader.Number(2);
  const std::optional<std::uint64_t> content_at = reader.Number(2);
  reader.Number(1);  // The bytes lost between cells.
  const std::optional<std::uint64_t> right =
      IsInterior(*kind) ? reader.Number(kPageNumberSize) : std::optional<std::uint64_t>(0);
  if (!first_free || !cells || !content_at || !right) return std::nullopt;
  return Header{
      .kind = *kind,
      .first_free = static_cast<std::size_t>(*first_free),
      .cells = static_cast<std::size_t>(*cells),
      .content_at = *content_at == 0 ? kLargestPageSize : static_cast<std::size_t>(*content_at),
      .right = static_cast<PageNumber>(*right),
      .pointers_at = reader.at()};
}

// How many bytes of a payload of `size` stay on a page of `usable` bytes.
std::size_t LocalSize(std::uint64_t size, std::size_t usable, PageKind kind) {
  const std::size_t most =
      kind == PageKind::kTableLeaf ? usable - 35 : (usable - 12) * 64 / 255 - 23;
  const std::size_t least = (usable - 12) * 32 / 255 - 23;
  if (size <= most) return static_cast<std::size_t>(size);
  const std::size_t kept = least + static_cast<std::size_t>((size - least) % (usable - 4));
  return kept <= most ? kept : least;
}

// A cell and where it ends.
std::optional<std::pair<TreeCell, std::size_t>> ReadCell(ByteView page, std::size_t at,
                                                         PageKind kind) {
  ByteReader reader(page, at);
  TreeCell cell;
  if (IsInterior(kind)) {
    const std::optional<std::uint64_t> child = reader.Number(kPageNumberSize);
    if (!child) return std::nullopt;
    cell.child = static_cast<PageNumber>(*child);
  }
  if (kind == PageKind::kTableInterior) {
    const std::optional<std::uint64_t> key = reader.Varint();
    if (!key) return std::nullopt;
    cell.key = static_cast<Rowid>(*key);
    return std::pair(cell, reader.at());
  }
  const std::optional<std::uint64_t> size = reader.Varint();
  if (!size) return std::nullopt;
  cell.size = *size;
  if (kind == PageKind::kTableLeaf) {
    const std::optional<std::uint64_t> key = reader.Varint();
    if (!key) return std::nullopt;
    cell.key = static_cast<Rowid>(*key);
  }
  cell.local_at = reader.at();
  cell.local = LocalSize(cell.size, page.size(), kind);
  if (!reader.Take(cell.local)) return std::nullopt;
  if (cell.local < cell.size) {
    const std::optional<std::uint64_t> next = reader.Number(kPageNumberSize);
    if (!next) return std::nullopt;
    cell.overflow = static_cast<PageNumber>(*next);
  }
  return std::pair(cell, reader.at());
}

// The bytes of the page that a cell takes, [begin, end).
struct Span {
  std::size_t begin;
  std::size_t end;
};

// Where each cell that makes sense lies, in the order of the pointers, each place once; `sound` is
// cleared where any pointer or cell makes none, or two pointers lead to one place.
std::vector<Span> FindCells(ByteView page, const Header& header, bool& sound) {
  std::vector<Span> cells;
  std::vector<bool> begins(page.size(), false);
  for (std::size_t cell = 0; cell < header.cells; ++cell) {
    const std::optional<std::uint64_t> at =
        BigEndian(page, header.pointers_at + kPointerSize * cell, kPointerSize);
    if (!at) {
      sound = false;
      break;
    }
    // SQLite reads a pointer only as far as the bits that a page's size needs.
    const auto begin = static_cast<std::size_t>(*at) & (std::bit_ceil(page.size()) - 1);
    const std::optional<std::pair<TreeCell, std::size_t>> read =
        begin < header.pointers_end() ? std::nullopt : ReadCell(page, begin, header.kind);
    // A second pointer to a cell gives nothing more.
    if (read && !begins[begin]) {
      begins[begin] = true;
      cells.push_back({begin, read->second});
    } else {
      sound = false;
    }
  }
  return cells;
}

// Whether a cell's payload reads as a record: a header whose types end where it says, and columns
// that take just the bytes that the cell gives the payload, as every record that SQLite writes.
bool ReadsAsARecord(ByteView page, const TreeCell& cell) {
  ByteReader reader(page, cell.local_at);
  const std::optional<std::uint64_t> header = reader.Varint();
  const std::size_t header_end = cell.local_at + static_cast<std::size_t>(header.value_or(0));
  if (!header || *header > cell.local || header_end < reader.at()) return false;
  std::uint64_t bytes = *header;
  while (reader.at() < header_end) {
    const std::optional<std::uint64_t> type = reader.Varint();
    if (!type || *type == 10 || *type == 11) return false;
    bytes += FieldSize(*type);
    if (bytes > cell.size) return false;
  }
  return reader.at() == header_end && bytes == cell.size;
}

// The most cells that share no byte, found each time as the one that ends first of those that
// begin past the last one found.
std::vector<bool> Apart(const std::vector<Span>& cells) {
  std::vector<std::size_t> by_end(cells.size());
  for (std::size_t cell = 0; cell < cells.size(); ++cell) by_end[cell] = cell;
  std::ranges::sort(by_end, [&](std::size_t left, std::size_t right) {
    return std::pair(cells[left].end, cells[left].begin) <
           std::pair(cells[right].end, cells[right].begin);
  });
  std::vector<bool> apart(cells.size(), false);
  std::size_t free_from = 0;
  for (const std::size_t cell : by_end) {
    if (cells[cell].begin < free_from) continue;
    apart[cell] = true;
    free_from = cells[cell].end;
  }
  return apart;
}

}  // namespace

std::optional<TreePage> ReadTreePage(ByteView page, PageNumber number) {
  if (page.size() < kLeastUsableSize) return std::nullopt;
  const std::optional<Header> header = ReadHeader(page, number);
  if (!header) return std::nullopt;
  TreePage tree{.kind = header->kind, .right = header->right};
  const std::vector<Span> cells = FindCells(page, *header, tree.sound);
  const std::vector<bool> apart = Apart(cells);
  tree.sound = tree.sound && std::ranges::count(apart, true) == std::ssize(cells);
  // Of the cells that share bytes with those, those whose payloads read as records first, then
  // the others, in the order of the pointers, as many as one more page's bytes hold.
  std::vector<bool> kept = apart;
  std::vector<bool> records(cells.size(), false);
  for (std::size_t cell = 0; cell < cells.size() && header->kind != PageKind::kTableInterior;
       ++cell) {
    records[cell] = !apart[cell] &&
                    ReadsAsARecord(page, ReadCell(page, cells[cell].begin, header->kind)->first);
  }
  std::size_t room = page.size();
  for (const bool first : {true, false}) {
    for (std::size_t cell = 0; cell < cells.size(); ++cell) {
      const std::size_t size = cells[cell].end - cells[cell].begin;
      if (kept[cell] || records[cell] != first || size > room) continue;
      room -= size;
      kept[cell] = true;
    }
  }
  for (std::size_t cell = 0; cell < cells.size(); ++cell) {
    if (kept[cell]) tree.cells.push_back(ReadCell(page, cells[cell].begin, header->kind)->first);
  }
  return tree;
}

std::optional<std::size_t> ContentEnd(ByteView page, PageNumber number) {
  const std::optional<Header> header = ReadHeader(page, number);
  if (!header || header->cells == 0 || header->pointers_end() > page.size() ||
      header->content_at < header->pointers_end() || header->content_at > page.size()) {
    return std::nullopt;
  }
  std::size_t highest = 0;
  for (std::size_t cell = 0; cell < header->cells; ++cell) {
    const std::size_t at = static_cast<std::size_t>(
        BigEndian(page, header->pointers_at + kPointerSize * cell, kPointerSize).value_or(0));
    if (at < header->content_at || at >= page.size()) return std::nullopt;
    highest = std::max(highest, at);
  }
  std::optional<std::size_t> end;
  if (const auto read = ReadCell(page, highest, header->kind)) {
    const std::uint64_t never_spills =
        header->kind == PageKind::kTableLeaf ? kNeverSpillsFromTable : kNeverSpillsFromIndex;
    // How much of a payload that spills stays on the page depends on the bytes that the page
    // keeps at its end; read as keeping none, it ends at the page's end only where it keeps none.
    if (header->kind == PageKind::kTableInterior || read->first.size <= never_spills ||
        read->second == page.size()) {
      end = read->second;
    }
  }
  // Free blocks, in the order of where they lie, may lie above every cell.
  std::size_t block = header->first_free;
  for (std::size_t blocks = 0; block != 0; ++blocks) {
    const std::optional<std::uint64_t> next = BigEndian(page, block, kPointerSize);
    const std::optional<std::uint64_t> size = BigEndian(page, block + kPointerSize, kPointerSize);
    if (block < header->pointers_end() || !next || !size || block + *size > page.size() ||
        (*next != 0 && *next <= block) || blocks > page.size() / 4) {
      return std::nullopt;
    }
    if (block > highest || end)
      end = std::max(end.value_or(0), block + static_cast<std::size_t>(*size));
    block = static_cast<std::size_t>(*next);
  }
  if (end && *end > page.size()) return std::nullopt;
  return end;
}

}  // namespace tilegrove
