/*
 * Finds the drops that solve a puzzle level, and plays a list of drops by touch. Fields and shapes
 * are sets of bits, and `Hand` works out the possible placements once, so that the searches only
 * filter them. Where order is of no matter, `Hand` covers the goal cell by cell. Where it is,
 * `OrderedPuzzle` goes depth-first through board states, and its derived classes decide what a
 * drop does, when the puzzle is won and which states are hopeless. Pictures need no search, as
 * their data holds the corners.
 */
#include "players/puzzle_solver.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstdint>
#include <functional>
#include <set>
#include <stdexcept>
#include <string>
#include <string_view>
#include <tuple>
#include <utility>

#include "driver/cell_set.h"
#include "modes/arrow_fill_mode.h"
#include "modes/maze_path_mode.h"
#include "modes/memory_pattern_mode.h"
#include "modes/mirror_mode.h"
#include "modes/outline_fill_mode.h"
#include "modes/picture_assembly_mode.h"
#include "modes/sliding_blocks_mode.h"
#include "modes/water_path_mode.h"

namespace tilegrove {
namespace {

using Solution = std::optional<std::vector<Drop>>;

constexpr std::size_t kCellBits = 128;

// One bit for each slot of the deal.
using Slots = unsigned;

// Counts the zeros below the lowest set bit: for binary 1000, the cells below it are 0111, which
// gives 3. An empty set would give an index past the end of `over_cell_`, so callers rule it out
// first.
std::size_t FirstBit(Cells cells) { return static_cast<std::size_t>(Count(~cells & (cells - 1))); }

Cells Shifted(Cells cells, Direction direction) {
  const int bits = Step(direction).row * kRowBits + Step(direction).column;
  // Shifting by a negative number is undefined, so a step back in reading order shifts right
  // instead. The result may lie off the field, which callers must mask or exclude.
  return bits > 0 ? cells << bits : cells >> -bits;
}

Cells Beside(Cells cells) {
  return cells << kRowBits | cells >> kRowBits | cells << 1 | cells >> 1;
}

std::vector<GridPosition> Positions(const Level& level) {
  std::vector<GridPosition> positions;
  for (int row = 0; row < level.Size(); ++row) {
    for (int column = 0; column < level.Size(); ++column) positions.push_back({row, column});
  }
  return positions;
}

Cells Marked(const Level& level, std::string_view marks) {
  Cells marked = 0;
  for (const GridPosition cell : Positions(level)) {
    if (marks.find(level.At(cell)) != std::string_view::npos) marked |= Only(cell);
  }
  return marked;
}

struct Placement {
  Drop drop;
  Cells cells = 0;
};

// A level's shapes, and every place where each can lie on its empty field.
class Hand {
 public:
  // The cells that a tile fills when it is laid on one.
  using Filling = std::function<Cells(GridPosition)>;

  Hand(const Level& level, Cells field, const Filling& fills = Only) : shapes_(level.shapes) {
    for (std::size_t slot = 0; slot < shapes_.size(); ++slot) {
      const Footprint& tiles = ShippedContent().shapes.at(static_cast<std::size_t>(shapes_[slot]));
      const GridPosition extent = Extent(tiles);
      for (const GridPosition corner : Positions(level)) {
        const GridPosition end = corner + extent;
        if (std::max(end.row, end.column) > level.Size()) continue;
        Placement placement{{slot, corner}};
        // A union, so a cell filled by two tiles, as when a tile meets another's mirror image,
        // counts once.
        for (const GridPosition tile : tiles) placement.cells |= fills(corner + tile);
        // Everything filled must lie on the field, including what `fills` adds beyond the shape
        // itself.
        if (IsWithin(placement.cells, field)) Add(placement);
      }
    }
  }

  // Three shapes give binary 1000 - 1 = 0111.
  Slots All() const { return Bit(shapes_.size()) - 1; }
  static Slots Without(Slots slots, const Placement& laid) { return slots & ~Bit(laid.drop.slot); }

  // The most cells that these shapes can fill.
  int Capacity(Slots slots) const {
    int capacity = 0;
    // Each round drops the lowest slot still set. A shape that fits nowhere has size 0 and adds
    // nothing.
    for (; slots != 0; slots &= slots - 1) {
      capacity += sizes_[static_cast<std::size_t>(std::countr_zero(slots))];
    }
    return capacity;
  }

  std::vector<Placement> Moves(Slots slots, Cells free) const {
    return Fitting(placements_, slots, free);
  }

  // Some of these shapes, side by side on free cells, that leave no wanted cell bare.
  Solution Cover(Cells wanted, Slots slots, Cells free) const {
    if (wanted == 0) return std::vector<Drop>{};
    // Ends a branch early, since even shapes laid without overlap could not fill that many cells.
    if (Count(wanted) > Capacity(slots)) return std::nullopt;
    // Some shape has to lie over the first wanted cell, so trying just the placements there misses
    // no solution and avoids trying the same set in every order.
    for (const Placement& move : Fitting(over_cell_[FirstBit(wanted)], slots, free)) {
      if (Solution drops = Cover(wanted & ~move.cells, Without(slots, move), free & ~move.cells)) {
        // The drops are added as the recursion returns, so the last one chosen comes first. That
        // is harmless where order does not matter.
        drops->push_back(move.drop);
        return drops;
      }
    }
    return std::nullopt;
  }

 private:
  static Slots Bit(std::size_t slot) { return Slots{1} << slot; }

  void Add(const Placement& placement) {
    placements_.push_back(placement);
    for (Cells left = placement.cells; left != 0; left &= left - 1) {
      // Lists the placement under each cell that it fills, for `Cover` to look up.
      over_cell_[FirstBit(left)].push_back(placement);
    }
    int& size = sizes_[placement.drop.slot];
    // The size can differ from place to place, as a mirrored shape fills fewer cells where it
    // overlaps its image. The largest keeps `Capacity` an upper bound.
    size = std::max(size, Count(placement.cells));
  }

  static std::vector<Placement> Fitting(const std::vector<Placement>& placements, Slots slots,
                                        Cells free) {
    std::vector<Placement> fitting;
    for (const Placement& placement : placements) {
      if ((slots & Bit(placement.drop.slot)) != 0 && IsWithin(placement.cells, free)) {
        fitting.push_back(placement);
      }
    }
    return fitting;
  }

  std::vector<int> shapes_;
  // Takes its length from `shapes_`, so it must stay declared after it.
  std::vector<int> sizes_ = std::vector<int>(shapes_.size());
  std::vector<Placement> placements_;
  std::array<std::vector<Placement>, kCellBits> over_cell_;
};

// Shapes may also lie on the spare cells, but only the wanted ones must be filled, and shapes may
// be left over.
Solution SolveByCovering(const Level& level, std::string_view wanted, std::string_view spare = "",
                         const Hand::Filling& fills = Only) {
  const Cells goal = Marked(level, wanted);
  const Cells field = goal | Marked(level, spare);
  const Hand hand(level, field, fills);
  return hand.Cover(goal, hand.All(), field);
}

Solution SolveMirror(const Level& level) {
  const int last = level.Size() - 1;
  // Each tile also fills its image across the middle: on a board of 8 with mirrored columns, one
  // in column 1 fills column 7 - 1 = 6 too.
  return SolveByCovering(level, "12", "", [&](GridPosition cell) {
    return Only(cell) | Only(level.mirrors_rows ? GridPosition{last - cell.row, cell.column}
                                                : GridPosition{cell.row, last - cell.column});
  });
}

std::vector<Drop> SolvePicture(const Level& level, const Picture& picture) {
  // Centres the picture: a size of 5 on a board of 9 leaves a margin of 2, which shifts each
  // corner.
  const int margin = (level.Size() - picture.size) / 2;
  std::vector<Drop> drops;
  drops.reserve(picture.pieces.size());
  for (const PicturePiece& piece : picture.pieces) {
    // The number of drops so far serves as the slot, so the pieces must be dealt in the order in
    // which the picture lists them.
    drops.push_back({drops.size(), piece.corner + GridPosition{margin, margin}});
  }
  return drops;
}

// A depth-first search, for the puzzles in which the order of the drops matters.
class OrderedPuzzle {
 public:
  OrderedPuzzle(const Level& level, std::string_view field_marks)
      : field_(Marked(level, field_marks)), hand_(level, field_) {}
  OrderedPuzzle(const OrderedPuzzle&) = delete;
  OrderedPuzzle& operator=(const OrderedPuzzle&) = delete;
  virtual ~OrderedPuzzle() = default;

  // The starting cells are both taken and the first anchor. Modes without a rule of touch start
  // from none.
  Solution Solve(Cells start = 0) { return SolveFrom({start, start, hand_.All()}); }

 protected:
  struct State {
    Cells taken = 0;
    Cells anchor = 0;  // What the next shape must touch, where the mode has such a rule.
    Slots slots = 0;
  };

  // The board once it has settled, or nothing if the drop is refused.
  virtual std::optional<State> After(State state, const Placement& move) const = 0;
  virtual bool IsWon(const State& state) const = 0;
  // Saying yes to a hopeless state only costs time, but saying no to one that can be won hides
  // that solution.
  virtual bool IsWorthTrying(const State& state) const = 0;

  Cells Free(const State& state) const { return field_ & ~state.taken; }

  // Must stay declared before `hand_`, whose initialiser reads it.
  const Cells field_;
  const Hand hand_;

 private:
  Solution SolveFrom(const State& state) {
    if (IsWon(state)) return std::vector<Drop>{};
    // The state is recorded before its moves are tried. Meeting it again by another order of drops
    // then fails at once, as the first visit already explores all that follows from it.
    if (!IsWorthTrying(state) || !seen_.emplace(state.taken, state.anchor, state.slots).second) {
      return std::nullopt;
    }
    for (const Placement& move : hand_.Moves(state.slots, Free(state))) {
      const std::optional<State> next = After(state, move);
      if (Solution drops = next ? SolveFrom(*next) : std::nullopt) {
        // The recursion returns from the last drop to the first, so each goes in front to give the
        // order of play.
        drops->insert(drops->begin(), move.drop);
        return drops;
      }
    }
    return std::nullopt;
  }

  // Kept between calls, so each object is good for one `Solve`: a second from the same start would
  // take it for a dead end.
  std::set<std::tuple<Cells, Cells, Slots>> seen_;
};

class ArrowFill final : public OrderedPuzzle {
 public:
  explicit ArrowFill(const Level& level) : OrderedPuzzle(level, "#^v<>") {
    for (const GridPosition cell : Positions(level)) {
      if (const auto direction = ArrowOf(level.At(cell)))
        arrows_.push_back({Only(cell), *direction});
    }
  }

 private:
  struct Arrow {
    Cells cell = 0;
    Direction direction = Direction::Up;
  };

  // Runs from the cell after the arrow to the first one that is not free. An arrow that is blocked
  // at once gives an empty line.
  static Cells Line(const Arrow& arrow, Cells free) {
    Cells line = 0;
    for (Cells cell = Shifted(arrow.cell, arrow.direction); (cell & free) != 0;
         cell = Shifted(cell, arrow.direction)) {
      line |= cell;
    }
    return line;
  }

  std::optional<State> After(State state, const Placement& move) const override {
    Cells free = Free(state) & ~move.cells;
    // Arrows fire in waves. Those under the shape go first, each stopped by what earlier ones have
    // filled, and the cells filled in a wave set off the arrows under them in the next. A right
    // arrow whose line runs over a down arrow thus fires that one a wave later. The loop ends when
    // a wave fills nothing.
    for (Cells covered = move.cells; covered != 0;) {
      const Cells before_wave = free;
      for (const Arrow& arrow : arrows_) {
        if ((arrow.cell & covered) != 0) free &= ~Line(arrow, free);
      }
      covered = before_wave & ~free;
    }
    return State{.taken = field_ & ~free, .slots = Hand::Without(state.slots, move)};
  }

  bool IsWon(const State& state) const override { return Free(state) == 0 && state.slots == 0; }

  // Every shape needs room, and the cells that no arrow can still reach need shapes.
  bool IsWorthTrying(const State& state) const override {
    const Cells free = Free(state);
    // All shapes must be laid for a win, so each needs its cells even if arrows could fill the
    // rest.
    if (Count(free) < hand_.Capacity(state.slots)) return false;
    Cells unreached = free;
    for (const Arrow& arrow : arrows_) {
      // Free cells only become fewer, so the line an arrow has now is the longest it can still
      // fire. What lies outside all these lines must be covered by shapes.
      if ((arrow.cell & free) != 0) unreached &= ~Line(arrow, free);
    }
    return hand_.Cover(unreached, state.slots, free).has_value();
  }

  std::vector<Arrow> arrows_;  // In firing order.
};

class SlidingBlocks final : public OrderedPuzzle {
 public:
  explicit SlidingBlocks(const Level& level)
      : OrderedPuzzle(level, "#o"), goal_(Marked(level, "#")), queue_(level.queue) {}

 private:
  // There is one arrow fewer than there are shapes: none follows the last drop.
  std::string_view ArrowsLeft(const State& state) const {
    const auto laid = static_cast<std::size_t>(std::popcount(hand_.All() & ~state.slots));
    // After the last drop more shapes are laid than there are arrows, and `substr` would throw
    // without the limit. With 4 shapes and 3 arrows, 4 becomes 3 and nothing is left.
    return queue_.substr(std::min(laid, queue_.size()));
  }

  Cells Slid(Cells pieces, std::string_view arrows) const {
    for (const char arrow : arrows) {
      const Direction direction = ArrowOf(arrow).value();
      Cells stuck = 0;
      // A piece is stuck if the next cell is off the field or holds a stuck piece, which may come
      // later in the scan, so the scan repeats until it adds none. In a row that ends at column 4,
      // pieces at 1, 3 and 4 pushed right leave 3 and 4 stuck, and 1 moves to 2.
      for (bool grew = true; grew;) {
        const Cells before = stuck;
        for (Cells left = pieces & ~stuck; left != 0; left &= left - 1) {
          const Cells piece = Cells{1} << FirstBit(left);
          if ((Shifted(piece, direction) & field_ & ~stuck) == 0) stuck |= piece;
        }
        grew = stuck != before;
      }
      // Each arrow moves the loose pieces by a single cell, all at once.
      pieces = stuck | Shifted(pieces & ~stuck, direction);
    }
    return pieces;
  }

  std::optional<State> After(State state, const Placement& move) const override {
    // The arrow is chosen by the shapes laid before this drop, so the first drop gets the first
    // arrow. After the last drop the string is empty and nothing slides.
    return State{.taken = Slid(state.taken | move.cells, ArrowsLeft(state).substr(0, 1)),
                 .slots = Hand::Without(state.slots, move)};
  }

  bool IsWon(const State& state) const override {
    return state.slots == 0 && IsWithin(goal_, state.taken);
  }

  // Passes over any win that needs a shape to be squashed against the edge.
  bool IsWorthTrying(const State& state) const override {
    // Lets the pieces slide through all the arrows left as if no more shapes came, then asks
    // whether the remaining shapes, unbroken, could cover the goal cells still bare.
    const Cells at_the_end = Slid(state.taken, ArrowsLeft(state));
    return hand_.Cover(goal_ & ~at_the_end, state.slots, field_ & ~at_the_end).has_value();
  }

  Cells goal_;
  // A view, so the level's text must outlive this object.
  std::string_view queue_;
};

// A shortest win is a chain, so each shape is only tried beside the one before it.
class WaterPath final : public OrderedPuzzle {
 public:
  explicit WaterPath(const Level& level)
      : OrderedPuzzle(level, "~B"), target_(Marked(level, "B")) {}

 private:
  std::optional<State> After(State state, const Placement& move) const override {
    // The new shape must fill a cell next to the last one, and the target does not count as that
    // cell.
    const Cells dotted = Beside(state.anchor) & ~target_;
    if ((move.cells & dotted) == 0) return std::nullopt;
    // Only this shape becomes the anchor, so the path cannot branch off from an earlier one.
    return State{state.taken | move.cells, move.cells, Hand::Without(state.slots, move)};
  }

  bool IsWon(const State& state) const override { return (state.taken & target_) != 0; }

  // A tile brings the path one step nearer at best. Some shapes hold together only by corners.
  bool IsWorthTrying(const State& state) const override {
    Cells reached = state.anchor;
    for (int steps = hand_.Capacity(state.slots); steps > 0; --steps) {
      // Spreads one column to either side, and the next line one row up and down, which together
      // also reaches diagonal neighbours. With 5 tiles left, a target 6 such steps away is given
      // up.
      const Cells wide = reached | reached << 1 | reached >> 1;
      reached = (wide | wide << kRowBits | wide >> kRowBits) & Free(state);
      if ((reached & target_) != 0) return true;
    }
    return false;
  }

  Cells target_;
};

const Level* FindPuzzle(Mode mode, int difficulty) {
  for (const auto& [known, levels] :
       {std::pair{Mode::OutlineFill, &OutlineFillLevels},
        std::pair{Mode::MemoryPattern, &MemoryPatternLevels},
        std::pair{Mode::Mirror, &MirrorLevels},
        std::pair{Mode::PictureAssembly, &PictureAssemblyLevels},
        std::pair{Mode::ArrowFill, &ArrowFillLevels},
        std::pair{Mode::SlidingBlocks, &SlidingBlocksLevels},
        std::pair{Mode::WaterPath, &WaterPathLevels}, std::pair{Mode::MazePath, &MazePathLevels}}) {
    if (known == mode) return FindLevel(levels(), difficulty);
  }
  return nullptr;
}

}  // namespace

std::optional<std::vector<Drop>> SolvePuzzle(Mode mode, int difficulty) {
  const Level* level = FindPuzzle(mode, difficulty);
  if (level == nullptr) return std::nullopt;
  switch (mode) {
    case Mode::Mirror:
      return SolveMirror(*level);
    case Mode::PictureAssembly:
      // Difficulties count from 1 and pictures from 0.
      return SolvePicture(*level,
                          ShippedContent().pictures.at(static_cast<std::size_t>(difficulty - 1)));
    case Mode::ArrowFill:
      return ArrowFill(*level).Solve();
    case Mode::SlidingBlocks:
      return SlidingBlocks(*level).Solve();
    case Mode::WaterPath:
      // The path grows from the cells marked A, which are no part of the field and so are never
      // covered.
      return WaterPath(*level).Solve(Marked(*level, "A"));
    default:  // Outline, pattern and maze differ only in which of these marks they use.
      return SolveByCovering(*level, "#SF", "o");
  }
}

void PlayDrops(GameDriver& game, std::span<const Drop> drops) {
  std::vector<Ref<Shape>> deal;
  for (const Drop& drop : drops) {
    if (!game.board().IsGameOpen()) return;
    // Slots are numbered as the shapes were dealt, so the list is kept while any of them is left,
    // although those already laid leave empty references. It is also true of the empty list at the
    // start, which reads the first deal.
    if (std::ranges::none_of(deal, [](const Ref<Shape>& shape) { return bool{shape}; })) {
      const std::vector<Shape*> dealt = game.Shapes();
      deal.assign(dealt.begin(), dealt.end());
    }
    if (drop.slot >= deal.size() || !deal[drop.slot]) {
      throw std::invalid_argument("there is no shape in slot " + std::to_string(drop.slot));
    }
    game.Drag(*deal[drop.slot], drop.corner);
    game.Settle();
  }
}

}  // namespace tilegrove
