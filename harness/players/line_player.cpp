/*
 * Turns the board and the dealt shapes into sets of cells, one bit a cell, and searches these for
 * a good order and place to lay the shapes. `Planner` lengthens its plans by one shape a round and
 * keeps the best few of each round. `LinePlayer` carries out only the first drop of the chosen
 * plan, lets the board settle and plans afresh, so a forecast that proves wrong does not mislead
 * later drops.
 */
#include "players/line_player.h"

#include <algorithm>
#include <stdexcept>

#include "core/tile_kinds.h"
#include "driver/cell_set.h"
#include "modes/flashlight_mode.h"
#include "modes/tower_mode.h"

namespace tilegrove {
namespace {

// How many plans survive a round. The work of the next round grows in proportion.
constexpr std::size_t kPlansKept = 10;
constexpr int kCrampedRoom = 36;  // Free cells.
constexpr int kMostBoostersAMove = 2;

// What a plan is worth.
constexpr int kPerHit = 160;
constexpr int kPerFreeCell = 5;
constexpr int kPerRaggedEdge = -4;

Cells Block(GridPosition corner, GridPosition extent) {
  Cells block = 0;
  for (int row = 0; row < extent.row; ++row) {
    for (int column = 0; column < extent.column; ++column) {
      block |= Only(corner + GridPosition{row, column});
    }
  }
  return block;
}

// The rows, columns and boxes that no danger cell spoils.
std::vector<Cells> GroupsAvoiding(Cells closed) {
  std::vector<Cells> groups;
  for (int i = 0; i < kStandardBoardSize; ++i) {
    groups.push_back(Block({i, 0}, {1, kStandardBoardSize}));
    groups.push_back(Block({0, i}, {kStandardBoardSize, 1}));
    // Numbers the boxes in reading order: with boxes of 3, i = 5 gives the corner (3, 6).
    groups.push_back(
        Block({i / kBoxSize * kBoxSize, i % kBoxSize * kBoxSize}, {kBoxSize, kBoxSize}));
  }
  // Closed cells are not in `free`, so a group with one would pass for full as soon as its other
  // cells were filled.
  std::erase_if(groups, [closed](Cells group) { return (group & closed) != 0; });
  return groups;
}

// A cell that is neither free nor closed holds a piece. `once` and `twice` never share a cell, and
// flashlights are in either of them only while they show the wrong colour.
struct Position {
  Cells free = 0;
  Cells closed = 0;
  Cells flashlights = 0;
  // The pieces that the mode's goal needs hit.
  Cells once = 0;
  Cells twice = 0;

  Cells Wanted() const { return once | twice; }

  // Returns by how many hits the goal came nearer.
  int Hit(Cells hit) {
    // Flashlights that already show the wanted colour are turned away from it by a hit. Each costs
    // two, as it is then entered as needing two more hits: one wanted piece and one such light hit
    // together give 1 - 2 = -1.
    const Cells spoilt = hit & flashlights & ~Wanted();
    const int gain = Count(hit & Wanted()) - 2 * Count(spoilt);
    // Flashlights stay on the board when hit, and so do pieces that need another hit. This line
    // and the next read the old `twice`, so they must come before it is updated.
    free |= hit & ~flashlights & ~twice;
    once = (once & ~hit) | (twice & hit);
    twice = (twice & ~hit) | spoilt;
    return gain;
  }
};

// Every level asks for one colour only.
int HitsWanted(const Tile& tile, const GameModeBase& mode) {
  if (const auto* flashlight = dynamic_cast<const TileFlashlight*>(&tile)) {
    const std::size_t colours = flashlight->flashlight_sprites.size();
    const std::size_t target = dynamic_cast<const GameMode_9&>(mode).objective.front();
    // Adding the number of colours first keeps the unsigned difference from wrapping: target 0 and
    // present colour 2 of 3 give (0 + 3 - 2) % 3 = 1 hit.
    return static_cast<int>((target + colours - flashlight->flashlight_ind) % colours);
  }
  if (tile.blockType == BlockType::blockCrystal) {
    // A crystal matters only while the goal still asks for its kind.
    return dynamic_cast<const GameMode_4&>(mode).objective[tile.crystal_ind] > 0 ? 1 : 0;
  }
  const bool creature = tile.blockType == BlockType::blockMaggot ||
                        dynamic_cast<const TileButterfly*>(&tile) != nullptr;
  return creature ? tile.health : 0;
}

Position ReadBoard(const BoardManager& board) {
  Position position;
  for (const Cell* cell : board.cells) {
    const Cells bit = Only(cell->position);
    const Tile* piece = cell->Piece();
    if (piece == nullptr) {
      (cell->IsFree() ? position.free : position.closed) |= bit;
      continue;
    }
    if (piece->blockType == BlockType::blockFlashlight) position.flashlights |= bit;
    const int hits = HitsWanted(*piece, *board.CurrentGameMode);
    // Three or more hits are entered as two, the most that a `Position` can express.
    if (hits > 0) (hits == 1 ? position.once : position.twice) |= bit;
  }
  return position;
}

// One shape at one corner of the board. `crystal` is the part of `cells` whose tiles the goal
// wants hit once they are laid.
struct Placement {
  Shape* shape = nullptr;
  unsigned slot_bit = 0;
  GridPosition corner;
  Cells cells = 0;
  Cells crystal = 0;
};

std::vector<Placement> PlacementsOf(const GameDriver& game) {
  std::vector<Placement> placements;
  unsigned slot_bit = 1;
  for (Shape* shape : game.Shapes()) {
    Cells cells = 0;
    Cells crystal = 0;
    for (std::size_t i = 0; const Tile* tile : shape->Tiles()) {
      const Cells bit = Only(shape->footprint[i++]);
      cells |= bit;
      if (HitsWanted(*tile, *game.board().CurrentGameMode) > 0) crystal |= bit;
    }
    const GridPosition extent = Extent(shape->footprint);
    for (const Cell* cell : game.board().cells) {
      const GridPosition end = cell->position + extent;
      // The end lies one past the shape, so on a board of 9 a shape 3 wide fits at column 6 (end
      // 9) but not at 7 (end 10).
      if (std::max(end.row, end.column) > kStandardBoardSize) continue;
      // Only one bit is set, so multiplying by it shifts the whole mask from the corner (0, 0) to
      // this cell. The test above keeps the shape from spilling into the next row.
      const Cells shift = Only(cell->position);
      placements.push_back({shape, slot_bit, cell->position, cells * shift, crystal * shift});
    }
    slot_bit <<= 1U;
  }
  return placements;
}

// `earned` adds up over the drops, while `worth` is that sum plus the prospects of the latest
// position alone. Only `first` is ever carried out.
struct Plan {
  Position position;
  Placement first;
  unsigned slots_used = 0;
  int earned = 0;
  int worth = 0;

  std::size_t Length() const { return static_cast<std::size_t>(std::popcount(slots_used)); }
};

class Planner {
 public:
  explicit Planner(const GameDriver& game)
      : start_{ReadBoard(game.board())},
        groups_(GroupsAvoiding(start_.position.closed)),
        placements_(PlacementsOf(game)) {}

  // Of the plans that lay the most shapes.
  Plan Best() const {
    // `plans` holds the last round that could lay a shape, so a longer plan beats a shorter one
    // whatever their worth. The copy sorts as many as fit, which puts the best in front. If
    // nothing fits, the empty starting plan comes back with length 0.
    std::vector<Plan> plans = {start_};
    for (std::vector<Plan> longer = Extend(plans); !longer.empty(); longer = Extend(plans)) {
      plans.resize(std::min(longer.size(), kPlansKept));
      std::ranges::partial_sort_copy(longer, plans, std::greater(), &Plan::worth, &Plan::worth);
    }
    return plans.front();
  }

  // Looks one drop ahead only, and falls back on the empty plan too.
  Plan Worst() const {
    const std::vector<Plan> plans = Extend({start_});
    return plans.empty() ? start_ : std::ranges::min(plans, {}, &Plan::worth);
  }

  int Room() const { return Count(start_.position.free); }

 private:
  std::vector<Plan> Extend(const std::vector<Plan>& plans) const {
    std::vector<Plan> longer;
    for (const Plan& plan : plans) {
      for (const Placement& placement : placements_) {
        // A shape dimmed by the last fit test cannot be picked up, whatever has changed since.
        const bool at_hand = (plan.slots_used & placement.slot_bit) == 0 &&
                             (plan.slots_used != 0 || placement.shape->enabled);
        if (at_hand && IsWithin(placement.cells, plan.position.free)) {
          longer.push_back(After(plan, placement));
        }
      }
    }
    return longer;
  }

  Plan After(Plan plan, const Placement& placement) const {
    // Must come before the slot is marked, since no slots used is what tells the first drop.
    if (plan.slots_used == 0) plan.first = placement;
    plan.slots_used |= placement.slot_bit;
    Position& position = plan.position;
    position.free &= ~placement.cells;
    position.once |= placement.crystal;
    // Full groups are gathered before any is cleared, so that crossing lines go together and a
    // cell in two of them is hit once.
    Cells full = 0;
    for (const Cells group : groups_) {
      if ((group & position.free) == 0) full |= group;
    }
    // Sooner is surer: the butterfly will not wait.
    plan.earned += position.Hit(full) * (kPerHit - static_cast<int>(plan.Length()));
    // The length already counts this shape, so a hit by the first shape earned 159 and one by the
    // second 158.
    plan.worth = plan.earned + Prospects(position);
    return plan;
  }

  // Open, compact room, and nearly full groups through the wanted pieces.
  int Prospects(const Position& position) const {
    const Cells free = position.free;
    // Counts the borders between free and other cells along rows and columns. A lone free cell has
    // 4, so it is worth 5 - 16 = -11.
    const int edges = Count(free ^ (free << 1U)) + Count(free ^ (free << kRowBits));
    std::array<Cells, kStandardBoardSize + 1> by_gaps{};
    for (const Cells group : groups_) {
      if ((group & position.Wanted()) == 0) continue;
      // Merges the groups with equally many gaps, so that the loop below can go from the fullest
      // to the emptiest.
      by_gaps[static_cast<std::size_t>(Count(group & free))] |= group;
    }
    int nearness = 0;
    Cells unrated = position.Wanted();
    for (int filled = kStandardBoardSize; const Cells groups : by_gaps) {
      // Each wanted piece is rated once, by its fullest group, and then struck off. On a board of
      // 9, two gaps mean 7 filled and (7 + 3) * 7 = 70, three gaps only 54.
      nearness += Count(unrated & groups) * (filled + 3) * filled;
      unrated &= ~groups;
      --filled;
    }
    return Count(free) * kPerFreeCell + edges * kPerRaggedEdge + nearness;
  }

  Plan start_;
  std::vector<Cells> groups_;
  std::vector<Placement> placements_;
};

}  // namespace

void LinePlayer::Move(Style style) {
  const auto can_buy = [this] {
    return game_.hub().coins >= game_.hub().BusterCost[Number(Booster::Block)];
  };
  for (int bought = 0; game_.board().IsGameOpen(); ++bought) {
    // Built anew in each round, because a booster changes the board.
    const Planner planner(game_);
    const Plan plan = style == Style::Careless ? planner.Worst() : planner.Best();
    // Also cramped when the plan cannot lay every shape of the deal, however many cells are free.
    const bool cramped = planner.Room() < kCrampedRoom || plan.Length() < game_.Shapes().size();
    if (style == Style::CarefulWithBoosters && cramped && bought < kMostBoostersAMove &&
        can_buy()) {
      UseBooster();
      continue;
    }
    if (plan.Length() == 0 || !game_.Drag(*plan.first.shape, plan.first.corner)) {
      throw std::logic_error("the game is open, but no shape can be laid");
    }
    ++drops;
    return game_.Settle();
  }
}

void LinePlayer::PlayOut(Style style) {
  // A board still in motion would be read wrongly.
  game_.Settle();
  while (game_.board().IsGameOpen()) Move(style);
}

void LinePlayer::UseBooster() {
  const Position position = ReadBoard(game_.board());
  const auto worth = [&](const Cell* corner) {
    const GridPosition end = corner->position + GridPosition{kBoxSize, kBoxSize};
    if (std::max(end.row, end.column) > kStandardBoardSize) return 0;
    const Cells hit =
        Block(corner->position, {kBoxSize, kBoxSize}) & ~position.free & ~position.closed;
    // A wanted piece counts `kBoxSize` more than another: with boxes of 3, four pieces hit of
    // which one is wanted give 4 + 3 = 7. Corners where the box would stick out give 0, which any
    // box with a piece beats.
    return Count(hit) + kBoxSize * Count(hit & position.Wanted());
  };
  const GridPosition corner = std::ranges::max(game_.board().cells, {}, worth)->position;
  game_.Tap("booster panel/booster 4");
  if (game_.PieceOut() == nullptr || !game_.Drag(*game_.PieceOut(), corner)) {
    throw std::logic_error("the booster could not be used");
  }
  ++boosters;
  game_.Settle();
}

}  // namespace tilegrove
