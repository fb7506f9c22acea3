// The tower: line clearing to collect crystals, which stand on the board or come with each deal.
#pragma once

#include <array>

#include "core/board_manager.h"
#include "modes/level.h"

namespace tilegrove {

// A digit is a crystal of that kind, `x` a danger cell.
const LevelTable& TowerLevels();

class GameMode_4 final : public GameModeBase {
 public:
  static constexpr std::size_t kCrystalKinds = 4;

  explicit GameMode_4(SceneObject& object) : GameModeBase(object, Mode::Tower) {}

  // Plays the first level not yet done; there must be one.
  void StartMode(int indexDifficultyBegin) override;
  void CrystalRemove(std::size_t crystal_index) override;

  Template<Sprite> prefabObjective;  // Its child 0 is the label.
  std::array<const Image*, kCrystalKinds> crystalSprites{};
  std::array<int, kCrystalKinds> objective{};  // Crystals still to clear.

 private:
  void Deal(SceneObject& panel) override;
  void Lose() override { BM->ConditionLoseTower(); }
  void ShowObjectives();
  void PlacePieces(const Level& level);
  void AddCrystalTile(const Shape& shape);
  void MakeCrystal(Tile& tile, std::size_t kind) const;
  std::vector<std::size_t> KindsWanted() const;

  std::array<Ref<Label>, kCrystalKinds> txt_objective;
};

}  // namespace tilegrove
