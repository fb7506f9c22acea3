#include "platform/store/row_rescue.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstring>
#include <functional>
#include <map>
#include <optional>
#include <string_view>
#include <utility>
#include <vector>

namespace tilegrove {
namespace {

using Rowid = std::int64_t;

constexpr std::uint8_t kTableInterior = 5;
constexpr std::uint8_t kTableLeaf = 13;
constexpr std::uint8_t kIndexInterior = 2;
constexpr std::uint8_t kIndexLeaf = 10;
constexpr PageNumber kSchemaRoot = 1;
constexpr std::size_t kFileHeaderSize = 100;  // On the first page, before its tree's header.
constexpr std::string_view kTable = "preferences";

// Reads the parts of a page or a record one after another, and stays failed once one runs past
// the end.
class Reader {
 public:
  explicit Reader(ByteView bytes, std::size_t at = 0) : bytes_(bytes), at_(at) {}

  std::optional<std::uint64_t> Varint() {
    std::uint64_t value = 0;
    for (int length = 1; length <= 9; ++length) {
      if (at_ >= bytes_.size()) return std::nullopt;
      const std::uint8_t byte = bytes_[at_++];
      if (length == 9) return value << 8U | byte;
      value = value << 7U | (byte & 0x7fU);
      if ((byte & 0x80U) == 0) return value;
    }
    return std::nullopt;
  }
  std::optional<std::uint64_t> Number(std::size_t size) {
    if (at_ + size > bytes_.size()) return std::nullopt;
    std::uint64_t value = 0;
    for (std::size_t i = 0; i < size; ++i) value = value << 8U | bytes_[at_++];
    return value;
  }
  std::optional<ByteView> Take(std::size_t size) {
    if (size > bytes_.size() - std::min(at_, bytes_.size())) return std::nullopt;
    at_ += size;
    return bytes_.subspan(at_ - size, size);
  }
  std::size_t at() const { return at_; }

 private:
  ByteView bytes_;
  std::size_t at_;
};

// A column of a row, as the record holds it.
struct Field {
  std::uint64_t type = 0;  // Its serial type: 0 is null.
  std::string bytes;
};

// A row with its first columns: a key and a value, or the four that name a tree of the schema.
struct Row {
  static constexpr std::size_t kKept = 4;

  const Field& Column(std::size_t column) const {
    static const Field kNull;
    return column < fields.size() ? fields[column] : kNull;
  }
  const Field& key() const { return Column(0); }
  const Field& value() const { return Column(1); }

  Rowid rowid = 0;
  std::size_t columns = 0;
  std::vector<Field> fields;
};

struct TreePage {
  std::uint8_t kind = 0;
  ByteView bytes;
  std::vector<std::size_t> cells;  // Where each begins.
  PageNumber right = 0;            // Of an interior page, the child after its last cell.
  bool sound = true;               // Whether its header and every pointer to a cell made sense.
};

std::optional<TreePage> ReadTreePage(ByteView bytes, PageNumber number) {
  const std::size_t header_at = number == kSchemaRoot ? kFileHeaderSize : 0;
  Reader header(bytes, header_at);
  TreePage page{.bytes = bytes};
  const std::uint64_t kind = header.Number(1).value_or(0);
  const bool interior = kind == kTableInterior || kind == kIndexInterior;
  if (!interior && kind != kTableLeaf && kind != kIndexLeaf) return std::nullopt;
  page.kind = static_cast<std::uint8_t>(kind);
  header.Number(2);  // The first free block.
  const std::optional<std::uint64_t> count = header.Number(2);
  header.Number(3);  // The start of the cells, and the bytes lost between them.
  if (interior) page.right = static_cast<PageNumber>(header.Number(4).value_or(0));
  if (!count) return std::nullopt;
  const std::size_t pointers_end = header.at() + 2 * *count;
  for (std::uint64_t cell = 0; cell < *count; ++cell) {
    const std::optional<std::uint64_t> at = header.Number(2);
    if (!at) {
      page.sound = false;
      break;
    }
    if (*at < pointers_end || *at >= bytes.size()) {
      page.sound = false;
    } else {
      page.cells.push_back(*at);
    }
  }
  return page;
}

std::size_t FieldSize(std::uint64_t type) {
  constexpr std::array<std::size_t, 12> kSizes = {0, 1, 2, 3, 4, 6, 8, 8, 0, 0, 0, 0};
  return type < kSizes.size() ? kSizes[type] : static_cast<std::size_t>((type - 12) / 2);
}

// The first columns of a record, and how many it has; empty where the record makes no sense.
std::optional<Row> ReadRecord(ByteView payload) {
  Reader header(payload);
  const std::optional<std::uint64_t> header_size = header.Varint();
  if (!header_size || *header_size > payload.size() || *header_size < header.at()) {
    return std::nullopt;
  }
  Reader body(payload, static_cast<std::size_t>(*header_size));
  Row row;
  while (header.at() < *header_size) {
    const std::optional<std::uint64_t> type = header.Varint();
    // Serial types 10 and 11 stand in no file that SQLite writes.
    if (!type || header.at() > *header_size || *type == 10 || *type == 11) return std::nullopt;
    const std::optional<ByteView> bytes = body.Take(FieldSize(*type));
    if (!bytes) return std::nullopt;
    if (row.fields.size() < Row::kKept) {
      row.fields.push_back({*type, std::string(bytes->begin(), bytes->end())});
    }
    ++row.columns;
  }
  return row;
}

bool IsText(const Field& field) { return field.type >= 13 && field.type % 2 == 1; }
bool IsInteger(const Field& field) {
  return (field.type >= 1 && field.type <= 6) || field.type == 8 || field.type == 9;
}

std::int64_t Integer(const Field& field) {
  if (field.type == 8 || field.type == 9) return static_cast<std::int64_t>(field.type - 8);
  std::uint64_t value = 0;
  for (const char byte : field.bytes) value = value << 8U | static_cast<std::uint8_t>(byte);
  const std::size_t bits = 8 * field.bytes.size();
  if (bits < 64 && (value >> (bits - 1) & 1U) != 0) value |= ~std::uint64_t{0} << bits;
  return static_cast<std::int64_t>(value);
}

void AppendUtf8(std::string& text, std::uint32_t code) {
  if (code < 0x80) {
    text += static_cast<char>(code);
  } else if (code < 0x800) {
    text += static_cast<char>(0xc0 | code >> 6U);
    text += static_cast<char>(0x80 | (code & 0x3fU));
  } else if (code < 0x10000) {
    text += static_cast<char>(0xe0 | code >> 12U);
    text += static_cast<char>(0x80 | (code >> 6U & 0x3fU));
    text += static_cast<char>(0x80 | (code & 0x3fU));
  } else {
    text += static_cast<char>(0xf0 | code >> 18U);
    text += static_cast<char>(0x80 | (code >> 12U & 0x3fU));
    text += static_cast<char>(0x80 | (code >> 6U & 0x3fU));
    text += static_cast<char>(0x80 | (code & 0x3fU));
  }
}

// In UTF-8, as SQLite gives every text whatever the store's own encoding.
std::string Utf8(const std::string& bytes, TextEncoding encoding) {
  if (encoding == TextEncoding::kUtf8) return bytes;
  constexpr std::uint32_t kReplacement = 0xfffd;
  const bool little = encoding == TextEncoding::kUtf16Little;
  const auto unit = [&](std::size_t at) {
    const auto first = static_cast<std::uint8_t>(bytes[at]);
    const auto second = static_cast<std::uint8_t>(bytes[at + 1]);
    return little ? std::uint32_t{second} << 8U | first : std::uint32_t{first} << 8U | second;
  };
  std::string text;
  for (std::size_t at = 0; at + 1 < bytes.size(); at += 2) {
    const std::uint32_t code = unit(at);
    if (code >= 0xd800 && code < 0xdc00 && at + 3 < bytes.size()) {
      const std::uint32_t low = unit(at + 2);
      if (low >= 0xdc00 && low < 0xe000) {
        AppendUtf8(text, 0x10000 + ((code - 0xd800) << 10U) + (low - 0xdc00));
        at += 2;
        continue;
      }
    }
    AppendUtf8(text, code >= 0xd800 && code < 0xe000 ? kReplacement : code);
  }
  return text;
}

// Where the header is lost: the keys are plain letters, which UTF-16 pads with zeros.
TextEncoding GuessEncoding(const std::vector<Row>& rows) {
  int little = 0;
  int big = 0;
  for (const Row& row : rows) {
    const std::string& key = row.key().bytes;
    if (!IsText(row.key()) || key.size() < 2 || key.size() % 2 != 0) continue;
    little += key[1] == '\0' && key[0] != '\0' ? 1 : 0;
    big += key[0] == '\0' && key[1] != '\0' ? 1 : 0;
  }
  const int plain = static_cast<int>(rows.size()) - little - big;
  if (little > plain && little > big) return TextEncoding::kUtf16Little;
  if (big > plain) return TextEncoding::kUtf16Big;
  return TextEncoding::kUtf8;
}

// As SQLite writes a number that is not whole as text.
std::string RealText(const Field& field) {
  const auto bits = static_cast<std::uint64_t>(Integer(field));
  double real = 0;
  std::memcpy(&real, &bits, sizeof real);
  std::array<char, 32> digits{};
  std::snprintf(digits.data(), digits.size(), "%.15g", real);
  std::string text = digits.data();
  if (text.find_first_not_of("-0123456789") == std::string::npos) text += ".0";
  return text;
}

// The key as SQLite gives a column as text.
std::string KeyText(const Field& key, TextEncoding encoding) {
  if (IsText(key)) return Utf8(key.bytes, encoding);
  if (IsInteger(key)) return std::to_string(Integer(key));
  if (key.type == 7) return RealText(key);
  return key.bytes;
}

PreferenceValue Value(const Field& value, TextEncoding encoding) {
  if (IsInteger(value)) return Integer(value);
  if (IsText(value)) return Utf8(value.bytes, encoding);
  return std::monostate{};
}

class Rescue {
 public:
  explicit Rescue(const StorePages& pages)
      : pages_(pages), use_(std::size_t{pages.count()} + 1, Use::kNone) {}

  RescuedRows Run() {
    std::optional<PageNumber> root;
    std::vector<PageNumber> other_tables;
    WalkTree(kSchemaRoot, [&](const Row& row) {
      const Field& type = row.Column(0);
      const Field& name = row.Column(1);
      const Field& page = row.Column(3);
      if (!IsText(type) || !Named(type, "table") || !IsText(name) || !IsInteger(page)) return;
      if (!root && Named(name, kTable)) {
        root = static_cast<PageNumber>(Integer(page));
      } else {
        other_tables.push_back(static_cast<PageNumber>(Integer(page)));
      }
    });
    // Read before the other tables and the free list, which may be what is damaged.
    const bool whole = root && WalkTree(*root, [&](const Row& row) { rows_.push_back(row); });
    for (const PageNumber other : other_tables) WalkTree(other, {});
    MarkFreePages();
    if (!whole) ReadLostLeaves();
    return Newest();
  }

 private:
  enum class Use : std::uint8_t { kNone, kTree, kFree, kOverflow, kLost };

  // The schema's texts are in the store's encoding, which its header may no longer tell.
  static bool Named(const Field& field, std::string_view name) {
    for (const TextEncoding encoding :
         {TextEncoding::kUtf8, TextEncoding::kUtf16Little, TextEncoding::kUtf16Big}) {
      std::string text = Utf8(field.bytes, encoding);
      std::ranges::transform(text, text.begin(), [](char letter) {
        return letter >= 'A' && letter <= 'Z' ? static_cast<char>(letter - 'A' + 'a') : letter;
      });
      if (text == name) return true;
    }
    return false;
  }

  // A page of a tree still to be read, with the rowids that its place in the tree allows.
  struct Due {
    PageNumber page;
    std::optional<Rowid> above;  // Every rowid below it is greater than this,
    std::optional<Rowid> up_to;  // and at most this.
    std::size_t depth;

    bool Allows(Rowid rowid) const {
      return (!above || rowid > *above) && (!up_to || rowid <= *up_to);
    }
  };

  // What a walk through one tree has seen so far.
  struct Walk {
    std::function<void(const Row&)> take;
    bool whole = true;  // Every page and every row where it should be.
    std::optional<std::size_t> leaf_depth;
    std::optional<Rowid> last;
    std::vector<Due> due;
  };

  // Every row of the tree that begins at `root`, by way of every page that it reaches, in the
  // order of the rowids; whether the tree is whole.
  bool WalkTree(PageNumber root, std::function<void(const Row&)> take) {
    Walk walk{.take = std::move(take), .due = {{root, std::nullopt, std::nullopt, 1}}};
    while (!walk.due.empty()) {
      const Due due = walk.due.back();
      walk.due.pop_back();
      const std::optional<TreePage> page = Claim(due.page, root);
      walk.whole = walk.whole && page && page->sound;
      if (!page) continue;
      if (page->kind == kTableInterior) {
        Branch(*page, due, walk);
      } else {
        Leaf(*page, due, walk);
      }
    }
    return walk.whole;
  }

  // A page of a table's tree that no other place claims; only the schema's tree begins at the
  // first page.
  std::optional<TreePage> Claim(PageNumber number, PageNumber root) {
    if (number == 0 || number > pages_.count() || (number == kSchemaRoot && root != kSchemaRoot) ||
        use_[number] != Use::kNone) {
      return std::nullopt;
    }
    use_[number] = Use::kTree;
    ++pages_read_;
    std::optional<TreePage> page = ReadTreePage(pages_.Page(number), number);
    if (!page || (page->kind != kTableInterior && page->kind != kTableLeaf)) return std::nullopt;
    return page;
  }

  void Branch(const TreePage& page, const Due& due, Walk& walk) {
    std::vector<Due> children;
    std::optional<Rowid> above = due.above;
    for (const std::size_t at : page.cells) {
      Reader cell(page.bytes, at);
      const std::optional<std::uint64_t> child = cell.Number(4);
      const std::optional<std::uint64_t> key = cell.Varint();
      if (!child || !key) {
        walk.whole = false;
        continue;
      }
      const auto up_to = static_cast<Rowid>(*key);
      walk.whole = walk.whole && due.Allows(up_to) && (!above || up_to > *above);
      children.push_back({static_cast<PageNumber>(*child), above, up_to, due.depth + 1});
      above = up_to;
    }
    children.push_back({page.right, above, due.up_to, due.depth + 1});
    walk.due.insert(walk.due.end(), children.rbegin(), children.rend());
  }

  void Leaf(const TreePage& page, const Due& due, Walk& walk) {
    walk.whole = walk.whole && walk.leaf_depth.value_or(due.depth) == due.depth;
    walk.leaf_depth = due.depth;
    for (const std::size_t at : page.cells) {
      const std::optional<Row> row = ReadCell(page, at);
      if (!row) {
        walk.whole = false;
        continue;
      }
      walk.whole = walk.whole && due.Allows(row->rowid) && (!walk.last || row->rowid > *walk.last);
      walk.last = row->rowid;
      if (walk.take) walk.take(*row);
    }
  }

  // A cell of a table's leaf: its rowid and the record that it holds.
  std::optional<Row> ReadCell(const TreePage& page, std::size_t at) {
    Rowid rowid = 0;
    const std::optional<std::string> payload = Payload(page, at, rowid);
    if (!payload) return std::nullopt;
    std::optional<Row> row = ReadRecord(
        ByteView(reinterpret_cast<const std::uint8_t*>(payload->data()), payload->size()));
    if (row) row->rowid = rowid;
    return row;
  }

  // The whole payload of a cell, with what spills onto pages of its own.
  std::optional<std::string> Payload(const TreePage& page, std::size_t at, Rowid& rowid) {
    Reader cell(page.bytes, at);
    const std::optional<std::uint64_t> size = cell.Varint();
    const std::optional<std::uint64_t> key = cell.Varint();
    if (!size || !key) return std::nullopt;
    rowid = static_cast<Rowid>(*key);
    const std::size_t usable = pages_.usable_size();
    const std::size_t most_here = usable - 35;
    const std::size_t least_here = (usable - 12) * 32 / 255 - 23;
    const std::size_t spilling = usable - 4;
    // More than all the pages could hold, which no cell of a sound page claims.
    if (*size > std::uint64_t{pages_.count()} * spilling) return std::nullopt;
    const auto total = static_cast<std::size_t>(*size);
    std::size_t here = total;
    if (total > most_here) {
      here = least_here + (total - least_here) % spilling;
      if (here > most_here) here = least_here;
    }
    const std::optional<ByteView> local = cell.Take(here);
    if (!local) return std::nullopt;
    std::string payload(local->begin(), local->end());
    if (here == total) return payload;
    std::optional<std::uint64_t> next = cell.Number(4);
    while (payload.size() < total) {
      if (!next || *next == 0 || *next > pages_.count() || use_[*next] != Use::kNone) {
        return std::nullopt;
      }
      const auto number = static_cast<PageNumber>(*next);
      use_[number] = Use::kOverflow;
      ++pages_read_;
      Reader overflow(pages_.Page(number));
      next = overflow.Number(4);
      const std::optional<ByteView> part =
          overflow.Take(std::min(spilling, total - payload.size()));
      if (!part) return std::nullopt;
      payload.append(part->begin(), part->end());
    }
    return payload;
  }

  // The list of free pages, as far as it makes sense: a page on it holds nothing of the table.
  void MarkFreePages() {
    constexpr std::size_t kFirstTrunkAt = 32;
    Reader header(pages_.header(), kFirstTrunkAt);
    std::optional<std::uint64_t> trunk = header.Number(4);
    const std::size_t most_leaves = pages_.usable_size() / 4 - 2;
    while (trunk && *trunk >= 2 && *trunk <= pages_.count() && use_[*trunk] == Use::kNone) {
      use_[*trunk] = Use::kFree;
      ++pages_read_;
      Reader list(pages_.Page(static_cast<PageNumber>(*trunk)));
      trunk = list.Number(4);
      const std::optional<std::uint64_t> count = list.Number(4);
      if (!count || *count > most_leaves) return;
      std::vector<PageNumber> leaves;
      for (std::uint64_t leaf = 0; leaf < *count; ++leaf) {
        const std::optional<std::uint64_t> number = list.Number(4);
        if (!number || *number < 2 || *number > pages_.count()) return;
        leaves.push_back(static_cast<PageNumber>(*number));
      }
      for (const PageNumber leaf : leaves) {
        if (use_[leaf] == Use::kNone) use_[leaf] = Use::kFree;
      }
    }
  }

  // Leaves that the damaged tree no longer reaches, and that no other tree nor the free list
  // claims. Only rows of the table's own shape count, a text and a value. They are all found
  // before any is read, so that no cell that spills onto other pages can claim one of them.
  void ReadLostLeaves() {
    std::vector<TreePage> leaves;
    for (PageNumber number = 2; number <= pages_.count(); ++number) {
      if (use_[number] != Use::kNone) continue;
      ++pages_read_;
      std::optional<TreePage> page = ReadTreePage(pages_.Page(number), number);
      if (!page || page->kind != kTableLeaf) continue;
      use_[number] = Use::kLost;
      leaves.push_back(std::move(*page));
    }
    for (const TreePage& leaf : leaves) {
      for (const std::size_t at : leaf.cells) {
        std::optional<Row> row = ReadCell(leaf, at);
        if (row && row->columns == 2 && IsText(row->key())) rows_.push_back(std::move(*row));
      }
    }
  }

  RescuedRows Newest() {
    const TextEncoding encoding = pages_.encoding().value_or(GuessEncoding(rows_));
    std::map<std::string, std::pair<Rowid, PreferenceValue>, std::less<>> newest;
    for (const Row& row : rows_) {
      std::string key = KeyText(row.key(), encoding);
      const auto found = newest.find(key);
      if (found == newest.end()) {
        newest.emplace(std::move(key), std::pair(row.rowid, Value(row.value(), encoding)));
      } else if (row.rowid > found->second.first) {
        found->second = {row.rowid, Value(row.value(), encoding)};
      }
    }
    RescuedRows rescued{.pages_read = pages_read_};
    for (auto& [key, row] : newest) rescued.values.emplace(key, std::move(row.second));
    return rescued;
  }

  const StorePages& pages_;
  std::vector<Use> use_;  // By page.
  std::vector<Row> rows_;
  std::uint64_t pages_read_ = 0;
};

}  // namespace

RescuedRows RescueRows(const StorePages& pages) { return Rescue(pages).Run(); }

}  // namespace tilegrove
