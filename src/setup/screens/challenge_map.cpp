// The path through the grove, with the mode buttons of every story level.
#include "meta/challenge_mode.h"
#include "modes/story_mode.h"
#include "setup/blueprint.h"
#include "setup/kit/clips.h"
#include "shell/parking.h"

namespace tilegrove {
namespace {

// The clearings of the map's picture.
constexpr std::array<Vec2, kSlotsPerLevel> kClearings = {
    {{-280, -660}, {260, -510}, {-260, -240}, {260, -70}, {-260, 190}, {260, 350}, {-40, 680}}};
constexpr float kNodeZoom = 1.1F;
// The face's size as drawn, 180.4. The mask is measured from it, so both must follow the same
// zoom.
constexpr float kFaceDiameter = 164 * kNodeZoom;

// A slot without level data could never be won, and would lock the rest of the story.
void CheckLevelData(const Blueprint& plan, const ModeSlot& slot) {
  const int count = plan.ModeOf<StoryMode>(slot.mode).LevelCount();
  // The last difficulty used is begin + challenges - 1, and it must not pass the count. With 10
  // levels and 3 challenges, the start may be 1 to 8. If there are more challenges than levels,
  // the upper limit falls below 1 and no start is accepted.
  if (slot.indexDifficultyBegin >= 1 && slot.indexDifficultyBegin <= count - slot.challenges + 1) {
    return;
  }
  // The exception ends the building of the map, and its message names the mode and the range that
  // the map file asks for.
  throw AssetError(plan.content.challenge_map_file,
                   "mode " + std::to_string(Number(slot.mode)) + " has difficulties 1 to " +
                       std::to_string(count) + ", not " + std::to_string(slot.challenges) +
                       " from " + std::to_string(slot.indexDifficultyBegin));
}

// The glow rises from the foot of the face: a quarter at scale 0.5, half at 1, all of it at 2.
SceneObject& AddProgressMask(const Kit& kit, SceneObject& node) {
  // The origin lies on the foot of the face, so scaling keeps the lower edge of the glow in place.
  // The mask is centred there and as high as the face, so at scale 1 only its upper half covers
  // the face, and at 2 all of it.
  SceneObject& area = node.AddChild("mask", {0, -kFaceDiameter / 2});
  // At scale 0 the mask covers nothing, so a new button shows no progress.
  area.scale = 0;
  // The mask is twice as wide as the face, so at scale 0.5 it still spans the full width.
  kit.Picture(node, "node_fill", {}, kNodeZoom).mask =
      &area.Add<Mask>(Vec2{2 * kFaceDiameter, kFaceDiameter});
  return area;
}

void AddModeButton(const Blueprint& plan, SceneObject& buttons, const ModeSlot& slot) {
  const Kit& kit = plan.kit;
  // Read before the new face is added, so it is the slot's index from 0. It picks the clearing
  // without a bounds check, so a level may hold at most `kSlotsPerLevel` slots.
  const std::size_t index = buttons.children().size();
  Sprite& face = kit.Picture(buttons, "node", kClearings[index], kNodeZoom);
  SceneObject& node = face.object();
  auto& button = node.Add<ChallengeMode>();
  button.GM = &plan.hub;
  button.ChallengeCount = slot.challenges;
  // The slot is copied into the callback, which thus does not depend on the caller's loop
  // variable. The button, board and tutorial are held by reference and must live as long as the
  // button can be pressed.
  button.btnMode = &kit.Pressable(face, "slot " + std::to_string(index),
                                  {face.image, kit.Art("node_pressed"), face.image},
                                  [&button, &board = plan.board, &tutorial = plan.tutorial, slot] {
                                    button.ChallengeModeChange();
                                    board.Game(slot.mode, slot.indexDifficultyBegin);
                                    tutorial.TutorialShow(slot.mode);
                                  });

  SceneObject& icon =
      kit.Picture(node, "mode_" + std::to_string(Number(slot.mode)), {}, 0.98F).object();
  icon.order = 1;  // Over the glow.
  button.anim = &icon.Add<Animator>();
  button.anim->entrance = clips::PopIn();
  // The glow joins the node after the icon, so it is the icon's order that keeps the icon on top.
  button.maskArea = &AddProgressMask(kit, node);

  SceneObject& caption = kit.Frame(node, kPlate, {0, -152}, {400, 80}).object();
  kit.Text(caption, {.size = {360, 70}, .font_size = 36}, text::ModeName(slot.mode));
  SceneObject& count = kit.Frame(node, kPlate, {124, 80}, {116, 68}).object();
  button.txt_challenge_progress =
      &Kit::Figure(count, {.size = {90, 60}, .font_size = 36, .color = kGold});
}

}  // namespace

void BuildChallengeMap(const Blueprint& plan) {
  GameManager& hub = plan.hub;
  const Kit& kit = plan.kit;
  SceneObject& map = kit.Canvas("challenge map", layer::kBoard);
  map.position = kMapParked;
  // The view's centre is given in world units, and the children of a canvas are placed in pixels.
  SceneObject& part = map.AddChild("part 0", kViewCentre * kPixelsPerUnit);
  kit.Backdrop(part, "background_map");
  SceneObject& levels = part.AddChild("levels");
  for (const std::vector<ModeSlot>& slots : plan.content.challenge_map) {
    // Made even for an empty list of slots, so a level's index in the content stays its index
    // among these children.
    SceneObject& level = levels.AddChild("level map");
    level.SetActive(false);
    SceneObject& buttons = level.AddChild("mode buttons");
    for (const ModeSlot& slot : slots) {
      // Checked before the button is made, so no button ever leads to a difficulty that its mode
      // lacks.
      CheckLevelData(plan, slot);
      AddModeButton(plan, buttons, slot);
    }
  }
  hub.ChallengesMap = &map;
  // The same picture that `AddModeButton` puts on a new face, kept here with the one for a
  // completed slot.
  hub.challenge_color_progress_default = kit.Art("node");
  hub.challenge_color_progress_completed = kit.Art("node_done");

  SceneObject& bar = kit.Bar("map bar");
  // The title has no fixed text, since it changes with the level; the hub keeps the label to fill
  // it in.
  hub.TxtMapLevelName =
      &kit.Header(bar, std::nullopt, Call(hub, &GameManager::GameModesClose_GameLevelsOpen));
  kit.Round(bar, "replay dialog", "icon_dialog", kTopRight,
            Call(*hub.DM, &DialogManager::Btn_Dialog_Open));
  hub.PanelChallenge_UI = &bar;
}

}  // namespace tilegrove
