#include "platform/store/row_rescue.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cstdio>
#include <cstring>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <span>
#include <string_view>
#include <tuple>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

namespace tilegrove {
namespace {

constexpr PageNumber kSchemaRoot = 1;
constexpr std::string_view kTable = "preferences";
// SQLite takes a record's header for damaged beyond this size, which no table of its own needs.
constexpr std::uint64_t kLargestRecordHeader = 98307;

// A column of a row, as the record holds it.
struct Field {
  std::uint64_t type = 0;  // Its serial type: 0 is null.
  std::string bytes;
};

// The first columns of a row: a key and a value, or the four that name a tree of the schema.
struct Row {
  const Field& Column(std::size_t column) const {
    static const Field kNull;
    return column < fields.size() ? fields[column] : kNull;
  }
  const Field& key() const { return Column(0); }
  const Field& value() const { return Column(1); }

  // Which of two rows of a key is the newer: one on a table's tree, or one that an index names
  // with its rowid, before one on a leaf that no tree reaches, which may be a page that was freed
  // with its rows still on it; then the one with the higher rowid, as every save gives a row a
  // new one; and at one rowid, the one where the tree leads.
  bool Outranks(const Row& other) const {
    return std::tuple(on_a_tree || named, rowid, on_a_tree) >
           std::tuple(other.on_a_tree || other.named, other.rowid, other.on_a_tree);
  }

  Rowid rowid = 0;
  bool on_a_tree = false;
  bool named = false;  // By an index, with its rowid.
  std::vector<Field> fields;
};

bool IsText(const Field& field) { return field.type >= 13 && field.type % 2 == 1; }
bool IsInteger(const Field& field) {
  return (field.type >= 1 && field.type <= 6) || field.type == 8 || field.type == 9;
}

// `payload` is as much of the record as can be read, `size` what its cell says that it holds.
// A column is read once the types before it and its own make sense, and only as far as the bytes
// of that column, as SQLite reads it; and, as its recovery reads it, though the cell gives more
// bytes than the columns take.
std::optional<Row> ReadAsSqlite(ByteView payload, std::uint64_t size, std::size_t columns) {
  ByteReader header(payload);
  const std::optional<std::uint64_t> header_size = header.Varint();
  if (!header_size) return std::nullopt;
  Row row;
  // A record with a header of no size is all nulls.
  if (*header_size == 0) return row;
  // Nor does SQLite read a header that ends before the first type.
  if (*header_size > size || *header_size > kLargestRecordHeader || *header_size <= header.at()) {
    return std::nullopt;
  }
  std::uint64_t end = *header_size;
  while (row.fields.size() < columns && header.at() < *header_size) {
    const std::optional<std::uint64_t> type = header.Varint();
    if (!type) return std::nullopt;
    const std::uint64_t field_size = FieldSize(*type);
    if (field_size > size - end) return std::nullopt;
    end += field_size;
    if (header.at() > *header_size) return std::nullopt;
    if (end > payload.size()) return std::nullopt;
    const auto begin = static_cast<std::size_t>(end - field_size);
    row.fields.push_back({*type, std::string(payload.begin() + static_cast<std::ptrdiff_t>(begin),
                                             payload.begin() + static_cast<std::ptrdiff_t>(end))});
  }
  return row;
}

// Two columns, of which the first is a text, read whole.
std::optional<Row> ReadShaped(ByteView payload, std::uint64_t size) {
  ByteReader header(payload);
  const std::optional<std::uint64_t> header_size = header.Varint();
  if (payload.size() != size || !header_size || *header_size > payload.size() ||
      *header_size < header.at()) {
    return std::nullopt;
  }
  ByteReader body(payload, static_cast<std::size_t>(*header_size));
  Row row;
  while (header.at() < *header_size) {
    const std::optional<std::uint64_t> type = header.Varint();
    // Serial types 10 and 11 stand in no file that SQLite writes.
    if (!type || header.at() > *header_size || *type == 10 || *type == 11 ||
        row.fields.size() == 2) {
      return std::nullopt;
    }
    const std::optional<ByteView> bytes = body.Take(
        static_cast<std::size_t>(std::min<std::uint64_t>(FieldSize(*type), payload.size() + 1)));
    if (!bytes) return std::nullopt;
    row.fields.push_back({*type, std::string(bytes->begin(), bytes->end())});
  }
  return row.fields.size() == 2 && IsText(row.key()) ? std::optional<Row>(std::move(row))
                                                     : std::nullopt;
}

std::int64_t Integer(const Field& field) {
  if (field.type == 8 || field.type == 9) return static_cast<std::int64_t>(field.type - 8);
  std::uint64_t value = 0;
  for (const char byte : field.bytes) value = value << 8U | static_cast<std::uint8_t>(byte);
  const std::size_t bits = 8 * field.bytes.size();
  if (bits > 0 && bits < 64 && (value >> (bits - 1) & 1U) != 0) value |= ~std::uint64_t{0} << bits;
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

// The schema's texts are in the store's encoding, which its header may no longer tell.
bool Named(const Field& field, std::string_view name) {
  if (!IsText(field)) return false;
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

// What a page is to the store, as its own bytes bear it out. A page of a tree belongs to the first
// tree that reaches it; a part of a long value to the chain that reaches it in the fewest steps;
// a leaf that no tree reaches to the search for lost leaves. The list of free pages claims none:
// what it names is kept out of that search, and taken back from a tree that leads into it.
enum class Role : std::uint8_t {
  kTree,
  kStray,  // Reached by an index's tree but no page of an index, such as a stale copy of a leaf.
  kOverflow,
  kLostLeaf,
};
using Owner = std::uint32_t;

struct Claim {
  Role role;
  Owner owner;
  std::uint64_t step = 0;  // Of a part of a long value: how far along its chain it stands.
  // Two chains that do not end where their cells say reach it in as many steps, so that it is
  // read for neither.
  bool disputed = false;
};

class Roles {
 public:
  // Whether nothing had claimed the page before.
  bool Stake(PageNumber page, const Claim& claim) {
    return claims_.try_emplace(page, claim).second;
  }
  void Dispute(PageNumber page) { claims_.at(page).disputed = true; }
  void Release(PageNumber page) { claims_.erase(page); }
  const Claim* Of(PageNumber page) const {
    const auto claim = claims_.find(page);
    return claim == claims_.end() ? nullptr : &claim->second;
  }
  bool Holds(PageNumber page, Role role, Owner owner) const {
    const Claim* claim = Of(page);
    return claim != nullptr && !claim->disputed && claim->role == role && claim->owner == owner;
  }

 private:
  // Only of the pages that are claimed, so that they cost what the store holds.
  std::unordered_map<PageNumber, Claim> claims_;
};

constexpr Owner kSchemaTree = 0;
constexpr Owner kOwnTree = 1;
// Of leaves that no tree reaches: those that nothing else names, and those on the list of free
// pages.
constexpr Owner kLostLeaves = 0;
constexpr Owner kFreedLeaves = 1;

// A page of a tree still to be read, with the rowids that its place in the tree allows.
struct Due {
  PageNumber page;
  std::optional<Rowid> above;  // Every rowid below it is greater than this,
  std::optional<Rowid> up_to;  // and at most this.
  std::size_t depth;

  // Whether it allows a rowid from the first of `rowids` to the second.
  bool Meets(std::pair<Rowid, Rowid> rowids) const {
    return (!above || rowids.second > *above) && (!up_to || rowids.first <= *up_to);
  }
  bool Allows(Rowid rowid) const { return Meets({rowid, rowid}); }
};

// The start of the rest of a long payload, and how many pages it takes.
struct Spill {
  PageNumber first;
  std::uint64_t pages;
};

// The pages of one long payload's rest, in order, each once.
struct Chain {
  std::uint64_t due = 0;
  bool borne_out = false;  // Whether its pages end where its cell says, each once.
  std::vector<PageNumber> pages;
  PageNumber next = 0;  // The page to claim next, or 0 once it has ended.
  // Where it runs on into the pages of another chain, from the step of the other at which it
  // reached it; and whether another runs on into its own pages so.
  std::optional<std::pair<Owner, std::uint64_t>> runs_on;
  bool run_into = false;
};

class Rescue {
 public:
  explicit Rescue(const StorePages& pages) : pages_(pages) {}

  RescuedRows Run() {
    auto [root, other_trees] = ReadSchema();
    MarkFreePages();
    Tree own = root ? Walk(*root, kOwnTree, /*table=*/true, Weighed()) : Tree{.whole = false};
    auto [tables, indexes] = WalkOtherTrees(other_trees, root);
    std::vector<const Tree*> holding = {&own};
    if (!root) {
      for (const Tree& table : tables) holding.push_back(&table);
    }
    GiveFreedPagesToTheList(own);
    for (Tree& table : tables) GiveFreedPagesToTheList(table);
    StakeSpills();
    // An index whose tree is whole and each of whose cells names a row names every row there is.
    bool index_whole = !indexes.empty();
    for (const Tree& index : indexes) index_whole = ReadIndex(index) && index.whole && index_whole;
    // A tree that looks whole may lack rows that the index names: they are on leaves that no
    // tree reaches any more, or on freed copies of its leaves.
    const bool searched = !own.whole || !EveryPageAccountedFor() || LacksNamedRows(holding);
    // Only where the list of free pages names leaves of the table are the index and the rows
    // weighed for them.
    if (searched) weighing_.listed = ListedLeaves();
    const bool weighed = !weighing_.listed.empty();
    const std::vector<PageNumber> lost =
        searched ? FindLostLeaves(weighed) : std::vector<PageNumber>();
    // A page of the index that is older than the tree names older rows, however whole it looks.
    const bool index_older = weighed && WeighIndex(holding);
    const bool index_names_all = index_whole && !index_older;
    const std::vector<PageNumber> freed =
        sought_.empty() ? std::vector<PageNumber>() : FindFreedLeaves(index_names_all);
    const bool lost_from_before = weighed && LostFromBefore(holding);
    weighing_ = {};
    // Beside a whole tree, lost leaves can be the free pages that a broken list no longer names,
    // as long as the header counts as many more free pages: what was erased stays erased. Beside
    // a tree that lacks nothing else but leaves that are lost where they stand, they can hold
    // none of its rows, which outrank theirs. So do the tree's rows where a lost leaf holds a row
    // at a rowid at which the tree holds another key: rowids started again after an erase, so
    // that a higher one is no newer.
    const bool free_pages = lost.size() <= Unlisted();
    trees_outrank_ = (own.lacks_only_leaves && free_pages) || lost_from_before;
    own_whole_ = own.whole;
    // There, and beside a whole index, of the lost leaves only the rows that an index names are
    // read: the others are older or erased.
    named_only_ = (own.whole && free_pages) || index_whole;
    // Only now is each page's role known.
    for (const Due& leaf : own.leaves) ReadLeaf(leaf, Role::kTree, kOwnTree);
    for (const Tree& table : tables) {
      for (const Due& leaf : table.leaves) ReadLeaf(leaf, Role::kTree, table.owner);
    }
    for (const PageNumber page : lost) ReadLeaf({.page = page}, Role::kLostLeaf, kLostLeaves);
    for (const PageNumber page : freed) ReadLeaf({.page = page}, Role::kLostLeaf, kFreedLeaves);
    return Newest();
  }

 private:
  // The leaves that a walk claimed for a tree. It is whole where each page is where it should be,
  // reached once, and each row in the order of the rowids.
  struct Tree {
    Owner owner = kSchemaTree;
    bool whole = true;
    std::vector<PageNumber> pages;
    std::vector<Due> leaves;  // With the rowids that their places allow.
    // Whether all that it lacks is leaves lost where they stand, so that no page of it can be
    // elsewhere.
    bool lacks_only_leaves = false;
  };

  bool Plausible(std::uint64_t page) const { return page >= 2 && page <= pages_.last(); }

  // What the rows of each leaf that it is shown are, as an index names them, kept for weighing
  // the index.
  std::function<void(const TreePage&, ByteView, const Due&)> Weighed() {
    return [this](const TreePage& leaf, ByteView bytes, const Due& place) {
      weighing_.own[place.page] = EntriesOn(leaf, bytes, &place);
    };
  }

  // The store has one table, whatever the schema calls it: every table's tree is read for rows of
  // its shape. Where the schema names no tree for it, those trees hold its rows for the weighing
  // too. A tree that the schema names again, by damage or by design, is walked once. The tables'
  // trees, then the indexes'.
  std::pair<std::vector<Tree>, std::vector<Tree>> WalkOtherTrees(
      const std::vector<std::pair<PageNumber, bool>>& other_trees, std::optional<PageNumber> root) {
    std::vector<Tree> tables;
    std::vector<Tree> indexes;
    Owner owner = kOwnTree;
    std::set<PageNumber> walked = {kSchemaRoot, root.value_or(0)};
    for (const auto& [other, table] : other_trees) {
      if (!walked.insert(other).second) continue;
      Tree tree = Walk(other, ++owner, table, table && !root ? Weighed() : nullptr);
      (table ? tables : indexes).push_back(std::move(tree));
    }
    return {std::move(tables), std::move(indexes)};
  }

  // The table's root, and every other tree with whether it is a table's.
  std::pair<std::optional<PageNumber>, std::vector<std::pair<PageNumber, bool>>> ReadSchema() {
    std::optional<PageNumber> root;
    std::vector<std::pair<PageNumber, bool>> other_trees;
    Walk(kSchemaRoot, kSchemaTree, /*table=*/true,
         [&](const TreePage& leaf, ByteView bytes, const Due& /*place*/) {
           for (const TreeCell& cell : leaf.cells) {
             const std::optional<Row> row =
                 ReadAsSqlite(bytes.subspan(cell.local_at, cell.local), cell.size, 4);
             if (!row || !IsInteger(row->Column(3))) continue;
             const auto page = static_cast<PageNumber>(Integer(row->Column(3)));
             const bool table = Named(row->Column(0), "table");
             if (!table && !Named(row->Column(0), "index")) continue;
             if (!root && table && Named(row->Column(1), kTable)) {
               root = page;
             } else {
               other_trees.emplace_back(page, table);
             }
           }
         });
    return {root, std::move(other_trees)};
  }

  // Every page that the tree from `root` reaches and that its bytes show to be one of its kind,
  // claimed for it unless another tree claimed it first; `leaf` is shown each leaf that it claims.
  Tree Walk(PageNumber root, Owner owner, bool table,
            const std::function<void(const TreePage&, ByteView, const Due&)>& leaf = {}) {
    Tree tree{.owner = owner};
    // A list of free pages that names as many as the header counts outweighs the schema's word
    // for a root: a tree that was freed is not read.
    if (owner != kSchemaTree && list_whole_ && free_.contains(root))
      return {.owner = owner, .whole = false};
    std::optional<std::size_t> leaf_depth;
    std::optional<Rowid> last;
    std::vector<Due> due = {{root, std::nullopt, std::nullopt, 1}};
    std::vector<std::size_t> lost_at;  // The depths of the pages lost where they stand.
    bool led_astray = false;
    while (!due.empty()) {
      const Due next = due.back();
      due.pop_back();
      PageBytes bytes;
      const std::optional<TreePage> page = Reach(next, owner, table, bytes);
      if (!page) {
        tree.whole = false;
        // A page that holds no page of a tree, as one past the end of a file cut short of what the
        // log's commit counts, is lost where it stands, and so is one that the store does not
        // have, which only a damaged pointer names: the leaf that it named is still where it stood,
        // lost or not, and holds none of the tree's other rows. Any other leads astray.
        const auto unfit = unfit_.find(next.page);
        if ((unfit != unfit_.end() && !unfit->second && roles_.Of(next.page) == nullptr) ||
            next.page > pages_.count()) {
          lost_at.push_back(next.depth);
        } else {
          led_astray = true;
        }
        continue;
      }
      tree.whole = tree.whole && page->sound;
      tree.pages.push_back(next.page);
      NoteSpills(*page);
      if (IsInterior(page->kind)) {
        tree.whole = Branch(*page, next, table, due) && tree.whole;
        continue;
      }
      tree.whole = tree.whole && leaf_depth.value_or(next.depth) == next.depth;
      leaf_depth = next.depth;
      for (const TreeCell& cell : page->cells) {
        tree.whole =
            tree.whole && (!table || (next.Allows(cell.key) && (!last || cell.key > *last)));
        last = cell.key;
      }
      tree.leaves.push_back(next);
      if (leaf) leaf(*page, bytes, next);
    }
    tree.lacks_only_leaves =
        !led_astray && leaf_depth &&
        std::ranges::all_of(lost_at, [&](std::size_t depth) { return depth == *leaf_depth; });
    return tree;
  }

  // The page that a pointer of a tree leads to, claimed for it, where it is of the tree's kind and
  // nothing claimed it first. No page is read again once it is claimed, nor once it showed that it
  // is of no use to a tree of this kind, however many pointers lead to it; a freed leaf that a
  // place belied, only once more, where another place meets its rowids.
  std::optional<TreePage> Reach(const Due& place, Owner owner, bool table, PageBytes& bytes) {
    const PageNumber number = place.page;
    const bool allowed = number != 0 && number <= pages_.count() &&
                         (number != kSchemaRoot || owner == kSchemaTree) &&
                         roles_.Of(number) == nullptr;
    const auto unfit = unfit_.find(number);
    const auto belied = belied_.find(number);
    if (!allowed ||
        (unfit != unfit_.end() && (!unfit->second || IsTable(*unfit->second) == !table)) ||
        (belied != belied_.end() && !place.Meets(belied->second))) {
      return std::nullopt;
    }
    bytes = pages_.Page(number);
    std::optional<TreePage> page = ReadTreePage(bytes, number);
    if (page && IsTable(page->kind) == table) {
      if (table && Belies(*page, place)) return std::nullopt;
      roles_.Stake(number, {.role = Role::kTree, .owner = owner});
      return page;
    }
    unfit_[number] = page ? std::optional(page->kind) : std::nullopt;
    // What an index's tree leads to is none of the table's, whatever its bytes say.
    if (page && !table) roles_.Stake(number, {.role = Role::kStray, .owner = owner});
    return std::nullopt;
  }

  // A leaf of a table that the list of free pages names and whose rowids, from the lowest to the
  // highest, the place that a pointer leads to it at does not meet, as where a flipped pointer
  // leads to a freed page, is not the tree's there: SQLite finds none of its rows through it. It is
  // read again only for another pointer whose place they meet, and otherwise stays the list's.
  bool Belies(const TreePage& page, const Due& place) {
    if (IsInterior(page.kind) || page.cells.empty() || !free_.contains(place.page)) return false;
    const auto [lowest, highest] = std::ranges::minmax_element(page.cells, {}, &TreeCell::key);
    const std::pair rowids(lowest->key, highest->key);
    if (place.Meets(rowids)) return false;
    belied_[place.page] = rowids;
    return true;
  }

  // One wrong entry of the list of free pages may name a page of a tree, but a tree that reaches
  // several pages that a list names, which names as many as the header counts, reaches what was
  // freed: those pages are the list's.
  void GiveFreedPagesToTheList(Tree& tree) {
    if (!list_whole_) return;
    const auto freed =
        std::ranges::count_if(tree.pages, [&](PageNumber page) { return free_.contains(page); });
    if (freed < 2) return;
    for (const PageNumber page : tree.pages) {
      if (free_.contains(page)) roles_.Release(page);
    }
    tree.whole = false;
  }

  // Queues the pages below, in order; whether their keys are.
  static bool Branch(const TreePage& page, const Due& due, bool table, std::vector<Due>& queue) {
    bool in_order = true;
    std::vector<Due> children;
    std::optional<Rowid> above = due.above;
    for (const TreeCell& cell : page.cells) {
      if (!table) {
        children.push_back({cell.child, std::nullopt, std::nullopt, due.depth + 1});
        continue;
      }
      in_order = in_order && due.Allows(cell.key) && (!above || cell.key > *above);
      children.push_back({cell.child, above, cell.key, due.depth + 1});
      above = cell.key;
    }
    children.push_back({page.right, above, due.up_to, due.depth + 1});
    queue.insert(queue.end(), children.rbegin(), children.rend());
    return in_order;
  }

  void NoteSpills(const TreePage& page) {
    const std::uint64_t per_page = pages_.usable_size() - kPageNumberSize;
    for (const TreeCell& cell : page.cells) {
      if (cell.local >= cell.size) continue;
      spills_.push_back({cell.overflow, (cell.size - cell.local + per_page - 1) / per_page});
    }
  }

  // Each chain of parts of a long payload is claimed a step at a time, all chains together, as far
  // as the pages bear it out: each names the next, or none. The chains whose pages end where their
  // cells say come first, so that a chain led astray into the middle of another takes none of it.
  // Of those, and then of the rest, a page goes to the chain that reaches it in the fewest steps,
  // so that a chain led astray into another stops where the other begins. Where two chains that
  // both end where their cells say meet, the bytes do not show which pointer was led astray: the
  // one that reaches the page later, or as soon, runs on into the other's pages, as SQLite reads
  // both. A chain's pages are run into by one other at most, so that none is read more than twice.
  // Of the rest, a page that two chains reach in as many steps is read for neither.
  void StakeSpills() {
    std::array<std::vector<Owner>, 2> open;  // Those borne out, then the rest.
    for (const Spill& spill : std::exchange(spills_, {})) {
      const bool borne_out = PagesToEnd(spill.first) == spill.pages;
      open.at(borne_out ? 0 : 1).push_back(static_cast<Owner>(chains_.size()));
      chains_.push_back({.due = spill.pages, .borne_out = borne_out, .next = spill.first});
    }
    for (std::vector<Owner>& chains : open) StakeSteps(std::move(chains));
  }

  // The chains `open`, a step of each at a time.
  void StakeSteps(std::vector<Owner> open) {
    for (std::uint64_t step = 0; !open.empty(); ++step) {
      std::vector<Owner> still_open;
      for (const Owner owner : open) {
        Chain& chain = chains_[owner];
        const PageNumber page = std::exchange(chain.next, 0);
        if (!Plausible(page) || chain.pages.size() >= chain.due) continue;
        if (const Claim* claim = roles_.Of(page)) {
          Meet(chain, page, *claim, step);
          continue;
        }
        // The last part's pointer is never followed, by SQLite either.
        const bool last = chain.pages.size() + 1 >= chain.due;
        const PageNumber next = Word(pages_.Page(page), 0);
        if (!last && next != 0 && !Plausible(next)) continue;
        roles_.Stake(page, {.role = Role::kOverflow, .owner = owner, .step = step});
        chain.pages.push_back(page);
        chain.next = last ? 0 : next;
        still_open.push_back(owner);
      }
      std::erase_if(still_open, [&](Owner owner) { return chains_[owner].next == 0; });
      open = std::move(still_open);
    }
  }

  // Where `chain` reaches at `step` a page that is claimed already.
  void Meet(Chain& chain, PageNumber page, const Claim& claim, std::uint64_t step) {
    if (claim.role != Role::kOverflow || claim.disputed) return;
    Chain& other = chains_[claim.owner];
    if (other.borne_out != chain.borne_out) return;
    if (chain.borne_out) {
      if (!other.run_into) {
        other.run_into = true;
        chain.runs_on.emplace(claim.owner, claim.step);
      }
    } else if (claim.step == step) {
      roles_.Dispute(page);
      other.pages.pop_back();
      other.next = 0;
    }
  }

  // How many pages a chain from `first` holds up to the first that names no next one; empty where
  // it runs into a page that cannot be, or into itself. Each page's pointer is read once.
  std::optional<std::uint64_t> PagesToEnd(PageNumber first) {
    std::vector<PageNumber> path;
    std::optional<std::uint64_t> after;  // Of the page after the path.
    for (PageNumber page = first;;) {
      if (!Plausible(page)) break;
      const auto known = pages_to_end_.find(page);
      if (known != pages_to_end_.end()) {
        after = known->second;
        break;
      }
      pages_to_end_.emplace(page, std::nullopt);  // So that reaching it again is a loop.
      path.push_back(page);
      page = Word(pages_.Page(page), 0);
      if (page == 0) {
        after = 0;
        break;
      }
    }
    std::ranges::reverse(path);
    for (const PageNumber page : path) {
      if (after) after = *after + 1;
      pages_to_end_[page] = after;
    }
    return path.empty() ? after : pages_to_end_.at(first);
  }

  // The list of free pages, as far as its pages bear it out: none of them holds any of the table,
  // unless another role claims it. A page of it whose next is past every page that the store and
  // its header count is one flipped bit, and still names its own; the list ends there.
  void MarkFreePages() {
    constexpr std::size_t kPageCountAt = 28;
    constexpr std::size_t kFirstTrunkAt = 32;
    constexpr std::size_t kFreePagesAt = 36;
    const std::size_t most_leaves = pages_.usable_size() / kPageNumberSize - 2;
    const PageBytes header = pages_.Page(kSchemaRoot);
    // Past every page that the store or its header counts, where no cut can have taken it away.
    const auto past_all = [&](PageNumber page) {
      return page > std::max<std::uint64_t>(pages_.count(), Word(header, kPageCountAt));
    };
    PageNumber trunk = Word(header, kFirstTrunkAt);
    std::set<PageNumber> trunks;
    while (Plausible(trunk) && trunks.insert(trunk).second) {
      const PageBytes bytes = pages_.Page(trunk);
      PageNumber next = Word(bytes, 0);
      const std::uint64_t count = Word(bytes, kPageNumberSize);
      if (count > most_leaves) break;
      if (next != 0 && !Plausible(next)) {
        if (!past_all(next)) break;
        next = 0;
      }
      std::vector<PageNumber> leaves;
      for (std::uint64_t leaf = 0; leaf < count; ++leaf) {
        leaves.push_back(Word(bytes, kPageNumberSize * (2 + leaf)));
      }
      if (!std::ranges::all_of(leaves, [&](PageNumber leaf) { return Plausible(leaf); })) break;
      free_.insert(trunk);
      free_.insert(leaves.begin(), leaves.end());
      trunk = next;
    }
    counted_free_ = Word(header, kFreePagesAt);
    list_whole_ = free_.size() == counted_free_;
  }

  // As SQLite's check counts them: on a tree, on the list of free pages or in a chain of a long
  // value. Pages that the list no longer names, where it is broken, may be its own.
  bool EveryPageAccountedFor() const {
    std::uint64_t unaccounted = 0;
    pages_.ForEachPageHeld([&](PageNumber page) {
      if (page != kSchemaRoot && roles_.Of(page) == nullptr && !free_.contains(page)) {
        ++unaccounted;
      }
    });
    return unaccounted <= Unlisted();
  }

  // The pages that the header counts as free beyond those that the list names and that no other
  // role claims: where the list is broken, those that it no longer names.
  std::uint64_t Unlisted() const {
    const auto listed = static_cast<std::uint64_t>(
        std::ranges::count_if(free_, [&](PageNumber page) { return roles_.Of(page) == nullptr; }));
    // A count of more pages than the store has is no count at all.
    if (counted_free_ > pages_.count() || counted_free_ < listed) return 0;
    return counted_free_ - listed;
  }

  // Leaves that the damaged tree no longer reaches, and that nothing else claims. They are all
  // found, and the chains of their long payloads claimed, before any is read, so that no chain can
  // take one of them, nor two cells one page.
  std::vector<PageNumber> FindLostLeaves(bool weighed) {
    std::vector<PageNumber> lost;
    pages_.ForEachPage(
        [&](PageNumber page) {
          return page != kSchemaRoot && roles_.Of(page) == nullptr && !free_.contains(page);
        },
        [&](PageNumber page, ByteView bytes) {
          const std::optional<TreePage> leaf = ReadTreePage(bytes, page);
          if (weighed && leaf && !IsTable(leaf->kind)) WeighLostIndexPage(page);
          if (!leaf || leaf->kind != PageKind::kTableLeaf) return;
          roles_.Stake(page, {.role = Role::kLostLeaf, .owner = kLostLeaves});
          lost.push_back(page);
          for (auto& [entry, digest] : weighed ? EntriesOn(*leaf, bytes, nullptr) : Entries()) {
            Rowid& newest = weighing_.newest_on_lost[std::string(KeyPart(entry))];
            newest = std::max(newest, RowidPart(entry));
            weighing_.on_lost.emplace(std::move(entry), digest);
          }
          NoteSpills(*leaf);
        });
    StakeSpills();
    return lost;
  }

  // A row of a cell on a leaf of a table, with its rowid and whether the index names it. Only the
  // table's own tree is read as SQLite reads it; elsewhere only rows of the table's shape count,
  // and rows that the index names with their rowid, read as on the table's own tree: as where a
  // cell's pointer leads a byte early, so that its size seems another.
  std::optional<Row> RowOf(const TreeCell& cell, ByteView payload, bool own_tree) const {
    std::optional<Row> row = own_tree ? std::nullopt : ReadShaped(payload, cell.size);
    const bool shaped = row.has_value();
    if (!shaped) row = ReadAsSqlite(payload, cell.size, 2);
    if (!row) return std::nullopt;
    row->rowid = cell.key;
    row->named = named_.contains(EntryOf(*row));
    if (!own_tree && !shaped && (row->fields.size() != 2 || !IsText(row->key()) || !row->named)) {
      return std::nullopt;
    }
    return row;
  }

  // One that its walk or the search for lost leaves found to be a leaf of a table.
  void ReadLeaf(const Due& place, Role role, Owner owner) {
    const PageNumber number = place.page;
    if (!roles_.Holds(number, role, owner)) return;
    const bool own_tree = role == Role::kTree && owner == kOwnTree;
    std::vector<Row> rows;
    ForEachPayload(number, PageKind::kTableLeaf, [&](const TreeCell& cell, ByteView payload) {
      std::optional<Row> row = RowOf(cell, payload, own_tree);
      if (!row) return;
      // A row that its place in the tree does not allow, as on a stale copy of a leaf, is not
      // where SQLite looks for it by its rowid.
      row->on_a_tree = role == Role::kTree && trees_outrank_ && place.Allows(cell.key);
      // A freed leaf gives only the rows sought: those that a page of the index that the rows bear
      // out names, whether or not the index's tree reaches that page, and where nothing shows an
      // erase, the newest rows of their keys that the store still knows.
      if (role == Role::kLostLeaf && owner == kFreedLeaves) {
        if (!sought_.contains(EntryOf(*row))) return;
      } else if (role == Role::kLostLeaf && named_only_ && !row->named) {
        return;
      }
      rows.push_back(std::move(*row));
    });
    // Beside a whole tree, a lost leaf that holds any key of the tree holds older copies of its
    // rows, as a freed or stale page does, and the rest of it is as old, but for the rows that an
    // index names.
    const bool old_copy =
        role == Role::kLostLeaf && own_whole_ &&
        std::ranges::any_of(rows, [&](const Row& row) { return own_keys_.contains(KeyOf(row)); });
    for (Row& row : rows) {
      if (old_copy && !row.named) continue;
      if (own_tree) own_keys_.insert(KeyOf(row));
      Take(std::move(row));
    }
  }

  // A row's key with its rowid, as the index names it.
  static std::string EntryOf(const Row& row) {
    return KeyOf(row) + ':' + std::to_string(row.rowid);
  }

  // As much of the payload of each cell on a page of a tree as can be read; none where the page
  // is not of `kind`, where one is asked for.
  void ForEachPayload(PageNumber number, std::optional<PageKind> kind,
                      const std::function<void(const TreeCell&, ByteView)>& visit) {
    const PageBytes bytes = pages_.Page(number);
    const std::optional<TreePage> page = ReadTreePage(bytes, number);
    if (!page || (kind && page->kind != *kind)) return;
    for (const TreeCell& cell : page->cells) {
      const std::string payload = Payload(bytes, cell);
      payload_bytes_ += payload.size();
      visit(cell, ByteView(reinterpret_cast<const std::uint8_t*>(payload.data()), payload.size()));
    }
  }

  // The entries of an index of the table's keys. Every page of its tree holds some, each a key
  // and the rowid of its row. Whether each of its cells is such an entry.
  bool ReadIndex(const Tree& index) {
    std::size_t cells = 0;
    std::size_t entries = 0;
    for (const PageNumber number : index.pages) {
      std::vector<const std::string*>& page = weighing_.index_pages.emplace_back();
      ++weighing_.on_trees;
      ForEachPayload(number, std::nullopt, [&](const TreeCell& cell, ByteView payload) {
        ++cells;
        const std::optional<Row> entry = IndexEntry(cell, payload);
        if (!entry) return;
        ++entries;
        page.push_back(&*named_.insert(EntryOf(*entry)).first);
        Rowid& highest = weighing_.keys_on_trees[KeyPart(*page.back())];
        highest = std::max(highest, entry->rowid);
      });
    }
    return entries > 0 && entries == cells;
  }

  // A cell of an index of the table's keys: a key and the rowid of its row.
  static std::optional<Row> IndexEntry(const TreeCell& cell, ByteView payload) {
    std::optional<Row> entry = ReadAsSqlite(payload, cell.size, 2);
    if (!entry || !IsText(entry->key()) || !IsInteger(entry->value())) return std::nullopt;
    entry->rowid = Integer(entry->value());
    return entry;
  }

  // Whether an index names a row that the tree does not hold where SQLite would look for it.
  bool LacksNamedRows(const std::vector<const Tree*>& trees) {
    if (named_.empty()) return false;
    const Held& held = HeldBy(trees);
    return std::ranges::any_of(
        named_, [&](const std::string& entry) { return !held.entries.contains(entry); });
  }

  // The key and rowid of each row on a leaf whose key stands on the page itself, as an index
  // names them, with a digest of the cell's bytes on the page, which tells two copies of one row
  // apart where their values differ; on a leaf of a tree, of the rows that its place allows.
  using Entries = std::vector<std::pair<std::string, std::size_t>>;
  static Entries EntriesOn(const TreePage& leaf, ByteView bytes, const Due* place) {
    Entries entries;
    for (const TreeCell& cell : leaf.cells) {
      const ByteView local = bytes.subspan(cell.local_at, cell.local);
      std::optional<Row> row = ReadAsSqlite(local, cell.size, 1);
      if (!row || row->fields.empty() || (place != nullptr && !place->Allows(cell.key))) continue;
      row->rowid = cell.key;
      const std::string_view text(reinterpret_cast<const char*>(local.data()), local.size());
      entries.emplace_back(EntryOf(*row), std::hash<std::string_view>{}(text) ^
                                              std::hash<std::uint64_t>{}(cell.size));
    }
    return entries;
  }

  // Of an entry as `EntryOf` gives it.
  static std::string_view KeyPart(std::string_view entry) {
    return entry.substr(0, entry.rfind(':'));
  }
  static Rowid RowidPart(std::string_view entry) {
    Rowid rowid = 0;
    const std::string_view digits = entry.substr(entry.rfind(':') + 1);
    std::from_chars(digits.data(), digits.data() + digits.size(), rowid);
    return rowid;
  }

  // A leaf of the table on the list of free pages.
  struct ListedLeaf {
    PageNumber page;
    TreePage leaf;
    Entries entries;
  };

  // The rows that the trees that hold the table's rows hold where SQLite would look for them,
  // with their digests, and the highest rowid at which they hold each key.
  struct Held {
    std::unordered_map<std::string, std::size_t> entries;
    std::unordered_map<std::string_view, Rowid> newest;  // By key of `entries`: the highest rowid.
  };
  const Held& HeldBy(const std::vector<const Tree*>& trees) {
    if (weighing_.held) return *weighing_.held;
    Held& held = weighing_.held.emplace();
    for (const Tree* tree : trees) {
      for (const Due& place : tree->leaves) {
        if (!roles_.Holds(place.page, Role::kTree, tree->owner)) continue;
        for (auto& [entry, digest] : weighing_.own[place.page]) {
          const auto added = held.entries.emplace(std::move(entry), digest).first;
          Rowid& newest = held.newest[KeyPart(added->first)];
          newest = std::max(newest, RowidPart(added->first));
        }
      }
    }
    weighing_.own.clear();
    return held;
  }

  // Whether a lost leaf holds a row at a rowid at which the tree holds another key: rowids start
  // again after "Erase progress", so one of them is from before it.
  bool LostFromBefore(const std::vector<const Tree*>& trees) {
    const Held& held = HeldBy(trees);
    std::unordered_map<Rowid, std::string_view> keys;
    for (const auto& [entry, digest] : held.entries) keys.emplace(RowidPart(entry), KeyPart(entry));
    return std::ranges::any_of(weighing_.on_lost, [&](const auto& lost) {
      const auto found = keys.find(RowidPart(lost.first));
      return found != keys.end() && found->second != KeyPart(lost.first);
    });
  }

  // The entries of a page of the index that no tree reaches, kept apart from what the index's tree
  // names: a leaf, or a page above leaves, as where the schema names one of its leaves as its root.
  void WeighLostIndexPage(PageNumber number) {
    std::vector<const std::string*>& page = weighing_.index_pages.emplace_back();
    ForEachPayload(number, std::nullopt, [&](const TreeCell& cell, ByteView payload) {
      const std::optional<Row> entry = IndexEntry(cell, payload);
      if (entry) page.push_back(&*weighing_.off_the_tree.insert(EntryOf(*entry)).first);
    });
  }

  // Weighs each page of the index, and each of its pages that no tree reaches, by the rows that it
  // names. The tree or a lost leaf bears a page out where it holds some of them at their rowids.
  // The tree belies it where it holds one of its keys at another rowid only, and a lost leaf where
  // it holds one at a higher rowid: the page is older than they are, or from before an erase.
  // What a page that is borne out and not belied names and the tree lacks is sought on the freed
  // leaves. Whether the tree belies a page of an index's tree, which then does not name every row
  // that the store holds, however whole it looks.
  bool WeighIndex(const std::vector<const Tree*>& trees) {
    const Held& held = HeldBy(trees);
    bool tree_older = false;
    for (std::size_t at = 0; at < weighing_.index_pages.size(); ++at) {
      const std::vector<const std::string*>& page = weighing_.index_pages[at];
      bool borne_out = false;
      bool belied_by_tree = false;
      bool belied = false;
      for (const std::string* entry : page) {
        const bool at_rowid = held.entries.contains(*entry);
        borne_out = borne_out || at_rowid || weighing_.on_lost.contains(*entry);
        const auto on_lost = weighing_.newest_on_lost.find(std::string(KeyPart(*entry)));
        belied_by_tree = belied_by_tree || (!at_rowid && held.newest.contains(KeyPart(*entry)));
        belied = belied || belied_by_tree ||
                 (on_lost != weighing_.newest_on_lost.end() && on_lost->second > RowidPart(*entry));
      }
      tree_older = tree_older || (belied_by_tree && at < weighing_.on_trees);
      if (!borne_out || belied) continue;
      for (const std::string* entry : page) {
        weighing_.trusted.emplace(KeyPart(*entry), RowidPart(*entry));
        if (!held.entries.contains(*entry)) sought_.insert(*entry);
      }
    }
    return tree_older;
  }

  // The leaves of the table on the list of free pages, each read once, and only where it holds
  // bytes, whatever the list names.
  std::vector<ListedLeaf> ListedLeaves() const {
    std::vector<ListedLeaf> leaves;
    pages_.ForEachPage(
        [&](PageNumber page) { return free_.contains(page) && roles_.Of(page) == nullptr; },
        [&](PageNumber page, ByteView bytes) {
          std::optional<TreePage> leaf = ReadTreePage(bytes, page);
          if (!leaf || leaf->kind != PageKind::kTableLeaf) return;
          Entries entries = EntriesOn(*leaf, bytes, nullptr);
          leaves.push_back({page, std::move(*leaf), std::move(entries)});
        });
    return leaves;
  }

  // What a leaf on the list of free pages shows of when it was freed.
  struct FreedLeaf {
    bool holds_sought = false;
    bool holds_now = false;    // A row as the tree or a lost leaf holds it.
    bool from_before = false;  // A row at the rowid of one there, with another value.
    bool above = false;        // A row at a rowid above the one that the index names for its key.
    std::size_t unnamed = 0;   // Rows that `Unnamed` tells,
    std::size_t at_named = 0;  // and rows at the rowid that a page borne out names.
  };
  // Whether the freed row `entry` is the newest of its key that the store still knows: no page of
  // the index that is borne out names the key, no page of the index's tree names it at that rowid
  // or a higher one, and neither the tree nor a lost leaf holds it there, as they hold a key saved
  // again since.
  bool NewestKnown(std::string_view entry) const {
    const std::string_view key = KeyPart(entry);
    const Rowid rowid = RowidPart(entry);
    if (weighing_.trusted.contains(key)) return false;
    const auto named = weighing_.keys_on_trees.find(key);
    const auto on_tree = weighing_.held->newest.find(key);
    const auto on_lost = weighing_.newest_on_lost.find(std::string(key));
    return (named == weighing_.keys_on_trees.end() || named->second < rowid) &&
           (on_tree == weighing_.held->newest.end() || on_tree->second < rowid) &&
           (on_lost == weighing_.newest_on_lost.end() || on_lost->second < rowid);
  }
  // Whether, more than that, no page of the index's tree names its key at all.
  bool Unnamed(std::string_view entry) const {
    return NewestKnown(entry) && !weighing_.keys_on_trees.contains(KeyPart(entry));
  }

  FreedLeaf Weigh(const ListedLeaf& listed) const {
    FreedLeaf leaf;
    for (const auto& [entry, digest] : listed.entries) {
      if (Unnamed(entry)) {
        ++leaf.unnamed;
      } else if (const auto named = weighing_.trusted.find(KeyPart(entry));
                 named != weighing_.trusted.end()) {
        leaf.above = leaf.above || RowidPart(entry) > named->second;
        leaf.at_named += RowidPart(entry) == named->second ? 1 : 0;
      }
      leaf.holds_sought = leaf.holds_sought || sought_.contains(entry);
      for (const auto* now : {&weighing_.held->entries, &weighing_.on_lost}) {
        const auto found = now->find(entry);
        if (found == now->end()) continue;
        leaf.holds_now = leaf.holds_now || found->second == digest;
        leaf.from_before = leaf.from_before || found->second != digest;
      }
    }
    return leaf;
  }

  // Of the leaves on the list of free pages that nothing else claims, those that hold a row sought,
  // with the chains of their long payloads claimed after those of the lost leaves. Rowids start
  // again after "Erase progress", so that a freed row at the rowid that the index names may be one
  // erased. A freed row shows that the store was erased where no row of now can be like it: of a
  // key that no page of the index that is borne out names, nor any page of the index's tree at
  // another rowid, and that the tree or a lost leaf does not hold at that rowid or a higher one, as
  // the game deletes rows only to erase them all; at a rowid above the one that it names, as each
  // save takes a higher one; or at the rowid of a row on the tree or a lost leaf, with another
  // value. A leaf that holds a row of the last kind is from before the erase, and is not read
  // though it holds other rows as they do, as where the game was played again with the same first
  // saves. Where any freed row shows an erase, only a freed leaf that holds a row as the tree or a
  // lost leaf holds it is read. But where the index does not name every row, as where it lacks
  // pages or cells or the tree belies a page of its tree, what it lacks may have named the keys
  // that no page names: they show no erase on a leaf more of whose rows stand at the rowids that
  // the index names, as on a leaf freed since, than not, since after an erase a row stands at such
  // a rowid only where the game saved the same key at the same turn again. Where nothing shows an
  // erase, a freed leaf that is read also gives the rows that are the newest of their keys that the
  // store still knows, as a lost leaf does: of keys that no page names, or that only pages older
  // than the tree name, at lower rowids.
  std::vector<PageNumber> FindFreedLeaves(bool index_names_all) {
    bool started_again = false;
    std::vector<std::pair<const ListedLeaf*, bool>> holding;  // With whether it holds a row of now.
    for (const ListedLeaf& listed : weighing_.listed) {
      if (roles_.Of(listed.page) != nullptr) continue;
      const FreedLeaf leaf = Weigh(listed);
      const bool unnamed_show_it =
          leaf.unnamed > 0 && (index_names_all || leaf.at_named <= leaf.unnamed);
      started_again = started_again || leaf.above || leaf.from_before || unnamed_show_it;
      if (leaf.holds_sought && !leaf.from_before) holding.emplace_back(&listed, leaf.holds_now);
    }
    std::vector<PageNumber> freed;
    for (const auto& [listed, holds_now] : holding) {
      if (started_again && !holds_now) continue;
      roles_.Stake(listed->page, {.role = Role::kLostLeaf, .owner = kFreedLeaves});
      freed.push_back(listed->page);
      NoteSpills(listed->leaf);
      if (started_again) continue;
      for (const auto& [entry, digest] : listed->entries) {
        if (NewestKnown(entry)) sought_.insert(entry);
      }
    }
    StakeSpills();
    return freed;
  }

  static std::string KeyOf(const Row& row) {
    return std::to_string(row.key().type) + ':' + row.key().bytes;
  }

  // As much of a cell's payload as can be read: its bytes on the page, and those of the pages of
  // its own chain and of the one that it runs on into, which are never more than those pages hold.
  std::string Payload(ByteView page, const TreeCell& cell) {
    std::string payload(page.begin() + static_cast<std::ptrdiff_t>(cell.local_at),
                        page.begin() + static_cast<std::ptrdiff_t>(cell.local_at + cell.local));
    if (cell.local >= cell.size) return payload;
    const Claim* first = roles_.Of(cell.overflow);
    if (first == nullptr || first->role != Role::kOverflow || first->step != 0 || first->disputed) {
      return payload;
    }
    const Chain& chain = chains_[first->owner];
    const auto append = [&](std::span<const PageNumber> parts) {
      for (const PageNumber next : parts) {
        if (payload.size() >= cell.size) break;
        const PageBytes part = pages_.Page(next);
        const std::size_t size =
            std::min<std::uint64_t>(part.size() - kPageNumberSize, cell.size - payload.size());
        payload.append(part.begin() + kPageNumberSize,
                       part.begin() + static_cast<std::ptrdiff_t>(kPageNumberSize + size));
      }
    };
    append(chain.pages);
    if (chain.runs_on) {
      const auto& [owner, step] = *chain.runs_on;
      const std::vector<PageNumber>& other = chains_[owner].pages;
      if (step < other.size()) append(std::span(other).subspan(step));
    }
    return payload;
  }

  // Keeps the newest row of each key, as the store holds it, so that the rows found cost no more
  // than one of each.
  void Take(Row row) {
    std::string key = KeyOf(row);
    const auto found = newest_.find(key);
    if (found == newest_.end()) {
      newest_.emplace(std::move(key), std::move(row));
    } else if (row.Outranks(found->second)) {
      found->second = std::move(row);
    }
  }

  // Where the header is lost: the keys are plain letters, which UTF-16 pads with zeros.
  TextEncoding GuessEncoding() const {
    int little = 0;
    int big = 0;
    for (const auto& [name, row] : newest_) {
      const std::string& key = row.key().bytes;
      if (!IsText(row.key()) || key.size() < 2 || key.size() % 2 != 0) continue;
      little += key[1] == '\0' && key[0] != '\0' ? 1 : 0;
      big += key[0] == '\0' && key[1] != '\0' ? 1 : 0;
    }
    const int plain = static_cast<int>(newest_.size()) - little - big;
    if (little > plain && little > big) return TextEncoding::kUtf16Little;
    if (big > plain) return TextEncoding::kUtf16Big;
    return TextEncoding::kUtf8;
  }

  RescuedRows Newest() const {
    const TextEncoding encoding = pages_.encoding().value_or(GuessEncoding());
    // Keys that are stored apart, a number and a text say, may read as one text.
    std::map<std::string, const Row*> by_text;
    for (const auto& [name, row] : newest_) {
      const Row*& kept = by_text[KeyText(row.key(), encoding)];
      if (kept == nullptr || row.Outranks(*kept)) kept = &row;
    }
    RescuedRows rescued{.pages_read = pages_.pages_read(), .payload_bytes = payload_bytes_};
    for (const auto& [key, row] : by_text)
      rescued.values.emplace(key, Value(row->value(), encoding));
    return rescued;
  }

  const StorePages& pages_;
  Roles roles_;
  // Pages that walks reached but could not claim, with their kind where they are of a tree.
  std::unordered_map<PageNumber, std::optional<PageKind>> unfit_;
  // Freed leaves whose rowids a place that a walk reached them at did not meet, with their lowest
  // and highest rowid.
  std::unordered_map<PageNumber, std::pair<Rowid, Rowid>> belied_;
  std::vector<Spill> spills_;  // Of the pages claimed since they were last staked.
  std::vector<Chain> chains_;  // By their owner.
  std::unordered_map<PageNumber, std::optional<std::uint64_t>> pages_to_end_;
  std::unordered_set<PageNumber> free_;  // Named by the list of free pages.
  std::uint64_t counted_free_ = 0;       // As the header counts them.
  bool list_whole_ = false;              // Whether the list names as many.
  bool trees_outrank_ = false;           // Whether rows on trees outrank rows of lost leaves.
  bool own_whole_ = false;
  bool named_only_ = false;  // Whether only rows that an index names are read from lost leaves.
  std::unordered_set<std::string> named_;   // The key and rowid of each row that an index names.
  std::unordered_set<std::string> sought_;  // On the freed leaves.
  // What the index and the rows show of the freed leaves, kept only until they are found.
  struct Weighing {
    std::unordered_map<PageNumber, Entries> own;  // By leaf of the trees that hold the rows.
    std::optional<Held> held;
    std::vector<std::vector<const std::string*>> index_pages;  // Into `named_` or the next.
    // The keys that pages of the indexes' trees name, into `named_`, with the highest rowid named.
    std::unordered_map<std::string_view, Rowid> keys_on_trees;
    std::size_t on_trees = 0;                      // Of those, the first are of the indexes' trees.
    std::unordered_set<std::string> off_the_tree;  // Named by pages of the index that no tree
                                                   // reaches.
    std::unordered_map<std::string, std::size_t> on_lost;  // The rows on lost leaves, with digests.
    std::unordered_map<std::string, Rowid> newest_on_lost;  // By key: the highest rowid there.
    std::unordered_map<std::string_view, Rowid> trusted;    // By key: what a page borne out names.
    std::vector<ListedLeaf> listed;
  } weighing_;
  std::unordered_set<std::string> own_keys_;  // Of the rows on the table's own tree.
  std::uint64_t payload_bytes_ = 0;
  std::unordered_map<std::string, Row> newest_;
};

}  // namespace

RescuedRows RescueRows(const StorePages& pages) { return Rescue(pages).Run(); }

}  // namespace tilegrove
