// One object for each game mode, all at the origin.
#include "core/classic_mode.h"
#include "modes/arrow_fill_mode.h"
#include "modes/butterfly_mode.h"
#include "modes/flashlight_mode.h"
#include "modes/maggot_mode.h"
#include "modes/maze_path_mode.h"
#include "modes/memory_pattern_mode.h"
#include "modes/mirror_mode.h"
#include "modes/outline_fill_mode.h"
#include "modes/picture_assembly_mode.h"
#include "modes/sliding_blocks_mode.h"
#include "modes/tile_counter_mode.h"
#include "modes/tower_mode.h"
#include "modes/water_path_mode.h"
#include "setup/blueprint.h"

namespace tilegrove {
namespace {

// Gives a mode its three partners and enters it in the board's table. The slot comes from the
// mode's own `mode` value, which must be set by the time `Add` returns. Two modes with the same
// value would share a slot, and the later one would replace the earlier.
void Link(const Blueprint& plan, GameModeBase& mode) {
  mode.GM = &plan.hub;
  mode.BM = &plan.board;
  mode.TM = &plan.tutorial;
  plan.board.GameModes[Number(mode.mode)] = &mode;
}

// The fold over the comma operator makes one child object and one `Link` call for each type, from
// left to right.
template <class... Modes>
void AddModes(const Blueprint& plan) {
  (Link(plan, plan.board.object().AddChild("game mode").Add<Modes>()), ...);
}

}  // namespace

void BuildGameModes(const Blueprint& plan) {
  // A new mode class has to be named in this list to get an object and a slot. Its place in the
  // list does not choose the slot.
  AddModes<GameMode_Classic, GameMode_1, GameMode_2, GameMode_3, GameMode_4, GameMode_5, GameMode_6,
           GameMode_7, GameMode_8, GameMode_9, GameMode_10, GameMode_11, GameMode_12, GameMode_13>(
      plan);
}

}  // namespace tilegrove
