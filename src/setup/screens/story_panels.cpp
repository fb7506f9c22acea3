// Where the story is told: the game intro, the story intro and the dialogs.
#include "meta/game_intro_click.h"
#include "setup/blueprint.h"
#include "setup/kit/clips.h"
#include "shell/resolution_screen.h"

namespace tilegrove {
namespace {

// The plate is returned with its icon and text attached, so a caller can hide the whole prompt
// through one object, as the game intro does after a press.
SceneObject& AddTapPrompt(const Kit& kit, SceneObject& parent, float y, TextId prompt) {
  SceneObject& plate = kit.Frame(parent, kPlate, {0, y}, {780, 84}).object();
  kit.Picture(plate, "icon_tap", {-336, 0}, 0.55F).color = kGold;
  kit.Text(plate, {.size = {610, 70}, .font_size = 36, .color = kGold}, prompt);
  return plate;
}

void AddSkipButton(const Kit& kit, SceneObject& parent, float y, Action skip) {
  kit.Wide(parent,
           {"skip", kSecondary, {280, y}, "icon_skip", text::kSkip, std::move(skip), {480, 144}});
}

// The text scrolls inside a view of its own, a press on the shield drives it through
// GameIntroClick, and the button below closes the panel. hub.DM must be set, since it receives the
// label.
void BuildGameIntro(const Blueprint& plan) {
  const Kit& kit = plan.kit;
  const Panel panel = kit.Cover("game intro", layer::kPopUps);
  kit.Picture(panel.sheet, "intro_storm", {0, 690}, 1.15F);
  kit.Frame(panel.sheet, kShelf, {}, {1000, 660});

  SceneObject& view = panel.sheet.AddChild("view");
  // One mask is shared: ResolutionScreen is built on it, and the story label refers to it further
  // down.
  auto& mask = view.Add<Mask>(kScreenSize);
  view.Add<ResolutionScreen>(mask);
  Label& story = Kit::Text(view, {.size = {900, 570}, .font_size = 46});
  story.style.fit = TextStyle::Fit::Scroll;
  story.mask = &mask;
  // The animator sits on the label's object and not on the view, so the clip acts on the text and
  // leaves the mask where it is.
  auto& animator = story.object().Add<Animator>();
  animator.Bind(GameIntroClick::kScroll, 1, clips::ScrollText());
  SceneObject& prompt = AddTapPrompt(kit, panel.sheet, -410, text::kTapToRead);
  // Every press reaches GameIntroClick, while the prompt is hidden by the first one and stays
  // hidden through later presses.
  panel.shield.on_press = Then(Call(view.Add<GameIntroClick>(animator), &GameIntroClick::Press),
                               Call(prompt, &SceneObject::SetActive, false));

  // The scrolling would otherwise keep the game awake behind the closed panel.
  kit.Wide(panel.sheet, {"close",
                         kPrimary,
                         {0, -680},
                         "icon_play",
                         text::kBegin,
                         Then(Call(plan.hub, &GameManager::BtnGameIntroClose),
                              Call(animator, &Animator::StopRoutines)),
                         {620, 180}});
  plan.hub.DM->TxtGameIntro = &story;
  plan.hub.Panel_GameIntro = &panel.object;
}

// There are three ways on from a page: a press anywhere on the shield asks for the next one, close
// calls StoryClose and skip calls BtnStorySkip. All of them go to the DialogManager, which also
// fills the page.
void BuildStoryIntro(const Blueprint& plan) {
  DialogManager& dialogs = *plan.hub.DM;
  const Kit& kit = plan.kit;
  const Panel panel = kit.Cover("story intro", layer::kPopUps);
  panel.shield.on_press = Call(dialogs, &DialogManager::NextStory);
  kit.Picture(panel.sheet, "intro_arrival", {0, 480}, 1.15F);
  SceneObject& page = kit.Frame(panel.sheet, kParchment, {0, -240}, {980, 720}).object();
  dialogs.TxtStory = &Kit::Text(page, {.size = {860, 620}, .font_size = 56, .color = kInk});
  AddTapPrompt(kit, panel.sheet, -700, text::kTapToContinue);
  kit.Round(panel.sheet, "close", "icon_close", kTopLeft,
            Call(dialogs, &DialogManager::StoryClose));
  AddSkipButton(kit, panel.sheet, kTopBarY, Call(dialogs, &DialogManager::BtnStorySkip));
  dialogs.PanelStory = &panel.object;
}

// Two boxes are built in the same place and size, one for plain narration and one for a hero's
// speech with picture and name. DialogManager holds both, so a change between them does not shift
// the text area.
void BuildDialog(const Blueprint& plan) {
  DialogManager& dialogs = *plan.hub.DM;
  const Kit& kit = plan.kit;
  const Panel panel = kit.Overlay("dialog", 0.45F);
  panel.shield.on_press = Call(dialogs, &DialogManager::NextDialog);
  constexpr Vec2 kBox{0, -400};
  constexpr Vec2 kBoxSize{1020, 620};

  dialogs.History = &kit.Frame(panel.sheet, kParchment, kBox, kBoxSize).object();
  dialogs.TxtHistory =
      &Kit::Text(*dialogs.History, {.size = {900, 520}, .font_size = 58, .color = kInk});

  SceneObject& speech = kit.Frame(panel.sheet, kPanel, kBox, kBoxSize).object();
  dialogs.HeroIcon = &kit.Picture(speech, "hero_0", {-280, 440}, 1.15F);
  // The ribbon gets no caption, because the name depends on who speaks.
  dialogs.TxtHeroName = &kit.Ribbon(speech, {200, 320}, 0.7F, std::nullopt);
  dialogs.TxtDialog = &Kit::Text(speech, {.at = {0, -20}, .size = {860, 456}, .font_size = 58});
  // The index in HeroSprites is the number in the picture's name, so a further hero needs both a
  // larger kHeroes and the next picture.
  for (std::size_t hero = 0; hero < kHeroes; ++hero) {
    dialogs.HeroSprites[hero] = kit.Art("hero_" + std::to_string(hero));
  }
  dialogs.Dialog = &speech;

  AddTapPrompt(kit, panel.sheet, -790, text::kTapToContinue);
  AddSkipButton(kit, panel.sheet, 820, Call(dialogs, &DialogManager::DialogSkip));
  dialogs.PanelDialogs = &panel.object;
}

}  // namespace

// Each of the three builders reads plan.hub.DM, so the DialogManager must be in place before this
// is called.
void BuildStoryPanels(const Blueprint& plan) {
  BuildGameIntro(plan);
  BuildStoryIntro(plan);
  BuildDialog(plan);
}

}  // namespace tilegrove
