// What every part of the scene is built with, and the parts themselves, a source file each.
#pragma once

#include "core/board_manager.h"
#include "meta/achievements_manager.h"
#include "meta/dialog_manager.h"
#include "meta/task_manager.h"
#include "meta/tutorial_manager.h"
#include "setup/game_scene.h"
#include "setup/kit/kit.h"

namespace tilegrove {

struct Blueprint {
  Scene& scene;
  const Content& content;
  const Kit& kit;
  GameManager& hub;
  BoardManager& board;
  TutorialManager& tutorial;

  template <class T>
  T& ModeOf(Mode mode) const {
    return dynamic_cast<T&>(*board.GameModes[Number(mode)]);
  }
};

// Binds a button to an operation of something that lasts as long as the scene.
template <class T, class Operation, class... Args>
Action Call(T& target, Operation operation, Args... args) {
  return [&target, operation, args...] { (target.*operation)(args...); };
}

// One after the other.
inline Action Then(Action first, Action second) {
  return [first = std::move(first), second = std::move(second)] {
    first();
    second();
  };
}

void BuildGameModes(const Blueprint& plan);
void BuildTemplates(const Blueprint& plan);
void BuildPlayArea(const Blueprint& plan);
void BuildGameBars(const Blueprint& plan);
void BuildBoosterPanel(const Blueprint& plan);

void BuildMainMenu(const Blueprint& plan);
void BuildPartScreens(const Blueprint& plan);
void BuildLevelsScreen(const Blueprint& plan);
void BuildChallengeMap(const Blueprint& plan);
void BuildRouletteScreen(const Blueprint& plan);

void BuildResultPanels(const Blueprint& plan);
void BuildShopPanel(const Blueprint& plan);
void BuildSettingsPanel(const Blueprint& plan);
void BuildAchievementsPanel(const Blueprint& plan);
void BuildTasksPanel(const Blueprint& plan);
void BuildTutorialPanel(const Blueprint& plan);
void BuildStoryPanels(const Blueprint& plan);
void BuildHints(const Blueprint& plan);
void BuildSplash(const Blueprint& plan);

Adverts& BuildLocalAdverts(const Blueprint& plan);
GamesService& BuildLocalGamesService(const Blueprint& plan, Preferences& scores);

}  // namespace tilegrove
