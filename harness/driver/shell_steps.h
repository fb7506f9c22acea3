// For tests of what surrounds a game: ends games without playing them out, and reads panels.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "driver/game_driver.h"
#include "meta/hint.h"

namespace tilegrove {

using Strings = std::vector<std::string>;

const Translation& English();
const Translation& Russian();
// In English.
const std::string& TextOf(HintId hint);

// These throw if nothing with that path is on the screen.
SceneObject& Shown(const GameDriver& game, std::string_view path);
// The texts at and under a path, in the order of the tree.
Strings TextsIn(const GameDriver& game, std::string_view path);
std::string PictureOf(const GameDriver& game, std::string_view path);

inline Strings Hints(const GameDriver& game) { return TextsIn(game, "hints"); }

// Each ends the game being played, and waits until its panel has just opened.
void WinChallenge(GameDriver& game);
void LoseGame(GameDriver& game);
void LoseClassic(GameDriver& game, int score);
void WinFloor(GameDriver& game);
// By touch, piece by piece.
void AssembleMosaic(GameDriver& game);

// From the main menu and back to it.
void PlayClassic(GameDriver& game, int score);

// Taps the button, sits through the video and closes it.
void WatchVideo(GameDriver& game, std::string_view button);

// Story levels up to this one are unlocked, and all is won but this one's mosaic.
PreferenceMap StoreBeforeMosaic(std::size_t level);
// From the main menu, on such a store.
void PlayMosaic(GameDriver& game, std::size_t level);

}  // namespace tilegrove
