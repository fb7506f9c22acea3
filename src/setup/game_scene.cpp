/*
 * Wires the game together in one pass. The hub and its managers come first, then the hub gets its
 * sounds and first progress, then the builders add the screens through a shared Blueprint, and
 * last come the services and the hub's Create. The managers and screens find each other through
 * the hub, so a step may use only what earlier steps have linked.
 */
#include "setup/game_scene.h"

#include "meta/hint.h"
#include "modes/tower_mode.h"
#include "setup/blueprint.h"
#include "shell/leaderboard_manager.h"

namespace tilegrove {
namespace {

// Sets the back link at once, so that T can reach the hub before anything else uses it. T needs a
// `GM` member and a constructor without arguments.
template <class T>
T& AddLinked(GameManager& hub, const std::string& name) {
  T& component = hub.object().scene().root().AddChild(name).Add<T>();
  component.GM = &hub;
  return component;
}

void SetSounds(GameManager& hub, const AssetFolder<Sound>& sounds) {
  hub.audio_level_complete = sounds.Get("level_complete");
  hub.audio_button_click = sounds.Get("button_click");
  hub.audio_booster_use = sounds.Get("booster_use");
  hub.audio_paging = sounds.Get("paging");
  hub.audio_put_block = sounds.Get("put_block");
  hub.audio_destroy_block = sounds.Get("destroy_block");
  hub.audio_bonus = sounds.Get("bonus");
  hub.audio_wheel = sounds.Get("wheel");
}

// The nested lists mirror the content: a map slot with two modes of 3 and 5 challenges gets two
// flag lists, made for 3 and for 5.
void SetFirstProgress(GameManager& hub, const Content& content) {
  const Prices& prices = content.prices;
  hub.coins = prices.starting_coins;
  hub.BusterCost = prices.boosters;
  hub.ShopTierCount = {GameManager::kShopCoins};
  hub.UnlockLevelsCost.push_back({{prices.story_levels.begin(), prices.story_levels.end()}});
  hub.UnlockLevels.push_back({Flags(kStoryLevels)});
  // Opens the first story level, so that there is one to play. It needs kStoryLevels to be above
  // zero.
  hub.UnlockLevels.front().Levels.front() = true;
  hub.CurrentProgressTower.push_back({Flags(TowerLevels().size())});

  ProgressLevels& part = hub.CurrentProgressParts.emplace_back();
  for (const std::vector<ModeSlot>& slots : content.challenge_map) {
    ProgressModes& level = part.levels.emplace_back();
    for (const ModeSlot& slot : slots) {
      level.modes.push_back({Flags(static_cast<std::size_t>(slot.challenges))});
    }
  }
}

}  // namespace

void BuildGameScene(Scene& scene, const Content& content, const Services& services) {
  // Components start in the order in which they are added. Localisation shows the tasks, so their
  // record and the hub's progress come before it; the game intro needs the language, so after.
  SceneObject& root = scene.root();
  auto& hub = root.AddChild("GameManager").Add<GameManager>();
  hub.AM = &AddLinked<AchievementsManager>(hub, "AchievementsManager");
  hub.TM = &AddLinked<TaskManager>(hub, "TaskManager");
  auto& tutorial = AddLinked<TutorialManager>(hub, "TutorialManager");
  // Takes the translations as an argument, which AddLinked can't pass on, so its link to the hub
  // is set by hand.
  hub.LM = &root.AddChild("LocalizationManager").Add<LocalizationManager>(content.translations);
  hub.LM->GM = &hub;
  hub.DM = &AddLinked<DialogManager>(hub, "DialogManager");
  hub.RS = &AddLinked<RouletteScript>(hub, "RouletteScript");
  hub.BM = &AddLinked<BoardManager>(hub, "BoardManager");
  SetSounds(hub, content.sounds);
  SetFirstProgress(hub, content);

  const Kit kit(scene, content, hub, *hub.LM);
  // The kit and the plan end with this function. A callback that is kept for later has to capture
  // the board, the hub or the content, not these two.
  const Blueprint plan{scene, content, kit, hub, *hub.BM, tutorial};
  // BuildGameModes stands before BuildTemplates, because the templates are written into modes
  // fetched with ModeOf.
  for (const auto build :
       {BuildGameModes, BuildTemplates, BuildPlayArea, BuildGameBars, BuildBoosterPanel,
        BuildMainMenu, BuildPartScreens, BuildLevelsScreen, BuildChallengeMap, BuildRouletteScreen,
        BuildResultPanels, BuildShopPanel, BuildSettingsPanel, BuildAchievementsPanel,
        BuildTasksPanel, BuildTutorialPanel, BuildStoryPanels, BuildHints, BuildSplash}) {
    build(plan);
  }

  // Only the chosen branch runs, so the local service's screens are added just when no service was
  // passed in.
  hub.adverts = services.adverts != nullptr ? services.adverts : &BuildLocalAdverts(plan);
  GamesService& games = services.games != nullptr
                            ? *services.games
                            : BuildLocalGamesService(plan, services.local_scores);
  hub.leaderboard = &root.AddChild("LeaderboardManager")
                         .Add<LeaderboardManager>(games, content.settings.leaderboard_id);
  // Comes last, when the managers, screens, adverts and leaderboard are all linked to the hub.
  hub.Create(content.settings.advert_application_key);
}

}  // namespace tilegrove
