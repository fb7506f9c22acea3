// The screens on which a story part or a tower part is chosen. Each has one to play and one to
// come.
#include "setup/blueprint.h"
#include "shell/parking.h"

namespace tilegrove {
namespace {

// The story and tower handlers both take a part index, and this one goes to each call in a pair,
// so that the part selected and the intro started for it agree.
constexpr std::size_t kFirstPart = 0;

// The whole card is the button and runs choose. The play sign on it is a plain frame with a
// picture and has no action of its own. The card is returned so that the tower screen can add its
// counter.
SceneObject& AddPartCard(const Kit& kit, SceneObject& parent, const std::string& cover, TextId name,
                         TextId note, Action choose) {
  SceneObject& card = kit.Card(parent, "part 0", {0, 230}, {920, 1180}, std::move(choose)).object();
  kit.Picture(card, cover, {0, 242});
  kit.Text(card, {.at = {0, -146}, .size = {840, 80}, .font_size = 56, .color = kGold}, name);
  kit.Text(card, {.at = {0, -262}, .size = {820, 170}, .font_size = 42}, note);
  SceneObject& play = kit.Frame(card, kPrimary.frame, {0, -450}, {300, 150}).object();
  kit.Picture(play, "icon_play", {4, 4}, 0.85F).color = kInk;
  return card;
}

// Built from a frame, with no action, so a tap on it chooses nothing.
void AddPartToCome(const Kit& kit, SceneObject& screen) {
  SceneObject& card =
      kit.Frame(screen, {"card_disabled", kCard.border}, {0, -530}, {920, 240}).object();
  kit.Picture(card, "lock", {-320, 4});
  kit.Text(card, {.at = {0, 4}, .size = {480, 140}, .font_size = 48}, text::kSoon);
}

void BuildStoryParts(const Blueprint& plan) {
  GameManager& hub = plan.hub;
  SceneObject& screen = plan.kit.Screen("story parts", kParkedAbove);
  plan.kit.Header(screen, text::kStoryTitle,
                  Call(hub, &GameManager::GamePartsMenuClose_MainMenuOpen));
  // The part is selected before its intro starts, and both calls get the same index.
  AddPartCard(plan.kit, screen, "part_story", text::kStoryPartName, text::kStoryPartNote,
              Then(Call(hub, &GameManager::GamePartSelected, kFirstPart),
                   Call(*hub.DM, &DialogManager::StartStoryIntro, kFirstPart)));
  AddPartToCome(plan.kit, screen);
  hub.PanelGameParts = &screen;
}

void BuildTowerParts(const Blueprint& plan) {
  GameManager& hub = plan.hub;
  SceneObject& screen = plan.kit.Screen("tower parts", kParkedFarAboveLeft);
  plan.kit.Header(screen, text::kTowerTitle,
                  Call(hub, &GameManager::TowerPartsMenuClose_MainMenuOpen));
  // The tower card hangs from this child, while the header and the part to come hang from the
  // screen itself. PanelParts therefore stands for the card without them.
  hub.PanelParts = &screen.AddChild("parts");
  SceneObject& card = AddPartCard(
      plan.kit, *hub.PanelParts, "part_tower", text::kTowerPartName, text::kTowerPartNote,
      Then(Call(hub, &GameManager::TowerPartSelected, kFirstPart),
           Call(plan.tutorial, &TutorialManager::TutorialShow, Mode::Tower)));
  // Counter is given a picture and no name, so the object gets its name afterwards.
  plan.kit.Counter(card, "menu_tower", {0, -44}, {320, 92}).object().Rename("txt_count");
  AddPartToCome(plan.kit, screen);
  hub.PanelTowerParts = &screen;
}

}  // namespace

void BuildPartScreens(const Blueprint& plan) {
  BuildStoryParts(plan);
  BuildTowerParts(plan);
}

}  // namespace tilegrove
