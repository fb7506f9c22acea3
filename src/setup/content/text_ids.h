// Names for the texts of the language file, which are found there by position.
#pragma once

#include "core/mode.h"
#include "meta/translation.h"

namespace tilegrove::text {

// The number is the text's place in the named group, counted from 0. Inserting a text in the
// middle of a group therefore shifts the later ones without a compile error: with a new entry in
// front, kMenuStory would show that entry and kMenuClassic the text that was the story's.
inline constexpr TextId kMenuStory{"main_menu", 0};
inline constexpr TextId kMenuClassic{"main_menu", 1};
inline constexpr TextId kMenuTower{"main_menu", 2};
inline constexpr TextId kMenuTasks{"main_menu", 3};
inline constexpr TextId kMenuAchievements{"main_menu", 4};
inline constexpr TextId kMenuRoulette{"main_menu", 5};
inline constexpr TextId kMenuShop{"main_menu", 6};
inline constexpr TextId kMenuLeaderboard{"main_menu", 7};

// A note's place can't be worked out from its title's. The classic title at 2 has no note, so the
// story notes come 5 places after their titles (0 and 5, 1 and 6), but the tower notes only 4 (3
// and 7, 4 and 8).
inline constexpr TextId kWinTitle{"result", 0};
inline constexpr TextId kLoseTitle{"result", 1};
inline constexpr TextId kClassicTitle{"result", 2};
inline constexpr TextId kTowerWinTitle{"result", 3};
inline constexpr TextId kTowerLoseTitle{"result", 4};
inline constexpr TextId kWinNote{"result", 5};
inline constexpr TextId kLoseNote{"result", 6};
inline constexpr TextId kTowerWinNote{"result", 7};
inline constexpr TextId kTowerLoseNote{"result", 8};
inline constexpr TextId kScore{"result", 9};
inline constexpr TextId kCoins{"result", 10};
inline constexpr TextId kNext{"result", 11};
inline constexpr TextId kRestart{"result", 12};
inline constexpr TextId kToMap{"result", 13};
inline constexpr TextId kToMenu{"result", 14};
inline constexpr TextId kLeaveTower{"result", 15};
inline constexpr TextId kDoubleCoins{"result", 16};
inline constexpr TextId kKeepPlaying{"result", 17};

inline constexpr TextId kStoryTitle{"story_parts", 0};
inline constexpr TextId kStoryPartName{"story_parts", 1};
inline constexpr TextId kStoryPartNote{"story_parts", 2};
inline constexpr TextId kLevelsNote{"story_parts", 3};
inline constexpr TextId kLevelWaits{"story_parts", 4};

inline constexpr TextId kSoon{"soon", 0};

inline constexpr TextId kTowerTitle{"tower", 0};
inline constexpr TextId kTowerFloor{"tower", 1};

// The string is the key of the lookup, so it has to stay "challenge_parts" as long as the language
// file uses that name, although the constants speak of the tower.
inline constexpr TextId kTowerPartName{"challenge_parts", 0};
inline constexpr TextId kTowerPartNote{"challenge_parts", 1};

inline constexpr TextId kShopTitle{"shop", 0};
inline constexpr TextId kShopFreeOffer{"shop", 1};
inline constexpr TextId kShopTake{"shop", 2};
inline constexpr TextId kShopVideoOffer{"shop", 3};
inline constexpr TextId kShopWatch{"shop", 4};

inline constexpr TextId kSettingsTitle{"settings", 0};
inline constexpr TextId kSettingsSound{"settings", 1};
inline constexpr TextId kSettingsLanguage{"settings", 2};
inline constexpr TextId kSettingsReload{"settings", 3};
inline constexpr TextId kSettingsQuit{"settings", 4};
inline constexpr TextId kSettingsErase{"settings", 5};
inline constexpr TextId kSettingsEraseTitle{"settings", 6};
inline constexpr TextId kSettingsEraseWarning{"settings", 7};
inline constexpr TextId kSettingsEraseConfirm{"settings", 8};
inline constexpr TextId kSettingsEraseCancel{"settings", 9};

// Texts of several screens share this group, so the count doesn't restart with each screen. A new
// text fits in at the end, as 20, without moving the others.
inline constexpr TextId kTasksTitle{"other", 0};
inline constexpr TextId kAchievementsTitle{"other", 1};
inline constexpr TextId kRouletteTitle{"other", 2};
inline constexpr TextId kLeaderboardTitle{"other", 3};
inline constexpr TextId kUnlockTitle{"other", 4};
inline constexpr TextId kUnlockNote{"other", 5};
inline constexpr TextId kUnlock{"other", 6};
inline constexpr TextId kSpin{"other", 7};
inline constexpr TextId kRouletteNote{"other", 8};
inline constexpr TextId kLeaderboardEmpty{"other", 9};
inline constexpr TextId kEventPrize{"other", 10};
inline constexpr TextId kSkip{"other", 11};
inline constexpr TextId kTapToContinue{"other", 12};
inline constexpr TextId kTapToRead{"other", 13};
inline constexpr TextId kBegin{"other", 14};
inline constexpr TextId kGotIt{"other", 15};
inline constexpr TextId kAdvert{"other", 16};
inline constexpr TextId kBanner{"other", 17};
inline constexpr TextId kPoster{"other", 18};
inline constexpr TextId kVideo{"other", 19};

// `level` counts from 0, so LevelName(0) is the first entry of the group. The range isn't checked
// here; the caller has to stay within the entries that the language file has.
constexpr TextId LevelName(std::size_t level) { return {"story_part_1_levels", level}; }
// The entries of "modes" have to stand in the order of the numbers that Number gives the modes.
// Renumbering Mode without reordering the texts would swap names on the screen.
constexpr TextId ModeName(Mode mode) { return {"modes", Number(mode)}; }

}  // namespace tilegrove::text
