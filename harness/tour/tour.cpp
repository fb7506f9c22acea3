/*
 * Builds a list of named views, each with the options to start a game and a function that brings
 * the game to the state to be shown. Nothing is played while the list is built: the steps are
 * stored as closures and run when a view's function is called with a game. The groups of views
 * fill one `Itinerary`, which gives each view the language and a short wait at the end. Small
 * helpers make up the stored progress that a view starts from, and others play moves to reach a
 * position.
 */
#include "tour/tour.h"

#include <algorithm>
#include <array>
#include <optional>

#include "meta/dialog_manager.h"
#include "meta/hint.h"
#include "meta/task_manager.h"
#include "meta/tutorial_manager.h"
#include "shell/leaderboard_manager.h"

namespace tilegrove {
namespace {

using Steps = std::function<void(GameDriver&)>;

// Added by `Itinerary::Add` after the steps of every view, so it comes on top of any other wait.
// An ending from `Ending` is seen 1100 + 300 = 1400 ms after the outcome.
constexpr Duration kOpeningTime = 300ms;
constexpr Duration kOutcomeTime = 1100ms;
// Indexed by the number of the mode, so the order must be that of `Mode`. If a mode is added
// without a name, the last entry is a null pointer, which must not be made into a string.
constexpr std::array<const char*, kModeCount> kModeNames = {
    "classic", "maggot",    "outline",    "memory", "tower",   "counter", "mirror",
    "mosaic",  "butterfly", "flashlight", "arrows", "sliding", "water",   "maze"};

// Collects the views. They are public so that `Tour` can move them out at the end.
class Itinerary {
 public:
  explicit Itinerary(std::string language) : language_(std::move(language)) {}

  // The reference is for setting further options at once. It points into `views`, and the next
  // call may move that storage, so it must not be kept.
  DriverOptions& Add(std::string name, Steps steps, PreferenceMap stored = {}) {
    // The closure owns its steps, because it runs long after the caller's objects are gone.
    const auto reach = [steps = std::move(steps)](GameDriver& game) {
      steps(game);
      game.Advance(kOpeningTime);
    };
    views.push_back(
        {std::move(name), {.stored = std::move(stored), .system_language = language_}, reach});
    return views.back().options;
  }

  std::vector<View> views;

 private:
  std::string language_;
};

// Taps the buttons in the given order, each by its path. An empty list does nothing, which shows
// the game as it starts.
Steps Taps(std::vector<std::string> paths) {
  return [paths = std::move(paths)](GameDriver& game) {
    for (const std::string& path : paths) game.Tap(path);
  };
}

// `merge` leaves keys that are already there untouched, so on a clash `stored` wins: coins of 240
// in it stay 240 whatever `more` says.
PreferenceMap With(PreferenceMap stored, PreferenceMap more) {
  stored.merge(more);
  return stored;
}

PreferenceMap Unseen(const std::string& key) { return {{key, "False"}}; }

// The challenges won in each slot of a story level, which is then unlocked.
PreferenceMap Won(int level, std::initializer_list<int> challenges) {
  // All keys are in part 0. For level 2 with {3, 3, 2, 1}, slot 2 gets the keys
  // story_progress_p0_l2_m2_c0 and _c1. A slot beyond the end of the list gets none and stays
  // unplayed.
  const std::string in_level = "p0_l" + std::to_string(level);
  PreferenceMap stored{{"story_unlock_" + in_level, "True"}};
  for (int slot = 0; const int count : challenges) {
    const std::string in_slot = "story_progress_" + in_level + "_m" + std::to_string(slot++);
    for (int i = 0; i < count; ++i) stored[in_slot + "_c" + std::to_string(i)] = "True";
  }
  return stored;
}

// One entry for each of seven slots, 17 challenges in all. The counts have to agree with the
// challenge map, or the level is not finished.
PreferenceMap Finished(int level) { return Won(level, {3, 3, 3, 3, 3, 1, 1}); }

// Someone on the third story level, with a best score and coins to spend.
PreferenceMap Seasoned() {
  return With(With(Finished(0), Finished(1)),
              With(Won(2, {3, 3, 2, 1}), {{"coins", 240}, {"player_score", 1284}}));
}

// The index counts from zero, so `kEvents` stands for the time after the last event.
PreferenceMap AtEvent(std::size_t event) {
  return {{"save_data_task", R"({"currentEventIndex":)" + std::to_string(event) + "}"}};
}

// The lowest place, or the highest, at which a shape fits.
std::optional<GridPosition> RoomFor(const GameDriver& game, const Shape& shape, bool highest) {
  // The cells are taken in the board's own order, and either the first fit or the last one is
  // kept. Only free cells are asked for, not the rules of the mode. Nothing if the shape fits
  // nowhere.
  std::optional<GridPosition> room;
  for (const Cell* corner : game.board().cells) {
    const bool fits = std::ranges::all_of(shape.footprint, [&](GridPosition tile) {
      const Cell* cell = game.board().cells.At(corner->position + tile);
      return cell != nullptr && cell->IsFree();
    });
    if (fits && (highest || !room)) room = corner->position;
  }
  return room;
}

// In each move the first shape that has room and is accepted goes to its lowest place. If none can
// be laid, the move passes with the board merely settling, so fewer pieces may lie there than
// `moves` says.
void PlayMoves(GameDriver& game, int moves) {
  for (int move = 0; move < moves; ++move) {
    for (Shape* shape : game.Shapes()) {
      const std::optional<GridPosition> room = RoomFor(game, *shape, /*highest=*/false);
      // The mode may refuse a drop that has room, and then the next shape is tried. After a drop
      // that counts the loop must end, as the list of shapes is out of date.
      if (room && game.Drag(*shape, *room)) break;
    }
    game.Settle();
  }
}

// The common starting point of the Classic views with a drag, a booster or a finish.
void PlayClassic(GameDriver& game) {
  game.Start(Mode::Classic);
  PlayMoves(game, 16);
}

// Leaves the last few pieces on the shelf.
void StartMosaic(GameDriver& game, int picture, std::size_t left_over) {
  game.Start(Mode::PictureAssembly, picture);
  while (game.Shapes().size() > left_over) {
    Shape& piece = *game.Shapes().front();
    // The place of a tile in the picture minus its place in the footprint gives the corner of the
    // piece: a first tile meant for column 5 that sits in column 1 of the footprint puts the
    // corner at column 4. This needs `Tiles()` and `footprint` to be in the same order.
    const GridPosition place = piece.Tiles().front()->objectivePosition;
    // A refused piece stays on the shelf, so without this return the loop would never end.
    if (!game.Drag(piece, place - piece.footprint.front())) return;
    game.Settle();
  }
}

void AddMenus(Itinerary& tour) {
  tour.Add("splash", Taps({})).stop_at_splash = true;
  tour.Add("menu", Taps({}));
  tour.Add("story_parts", Taps({"main menu/story"}));
  tour.Add("tower_parts", Taps({"main menu/tower"}));
  tour.Add("levels_new", Taps({"main menu/story", "story parts/part 0"}));
  tour.Add("levels_progress", Taps({"main menu/story", "story parts/part 0"}), Seasoned());
  // The single challenge in the last slot of every level is won, while no level is unlocked and
  // nothing else is played.
  PreferenceMap only_mosaics;
  for (int level = 0; level < static_cast<int>(kStoryLevels); ++level) {
    only_mosaics["story_progress_p0_l" + std::to_string(level) + "_m6_c0"] = "True";
  }
  tour.Add("levels_for_sale", Taps({"main menu/story", "story parts/part 0"}), only_mosaics);
  tour.Add(
      "unlock", [](GameDriver& game) { game.OpenStoryLevel(1); }, Finished(0));
  for (const auto& [name, level] : {std::pair{"map_finished", 0U}, std::pair{"map_progress", 2U}}) {
    // The level is copied, since the closure runs after the loop has ended. With the wait from
    // `Add` the map has 800 ms to appear.
    const auto open = [level = level](GameDriver& game) {
      game.OpenStoryLevel(level);
      game.Advance(500ms);
    };
    tour.Add(name, open, Seasoned());
  }
  tour.Add("map_new", [](GameDriver& game) { game.OpenStoryLevel(0); });
  tour.Add("roulette", Taps({"main menu/roulette"}));
  tour.Add("roulette_spinning", Taps({"main menu/roulette", "spin", "video/close"}));
}

void AddPanels(Itinerary& tour) {
  tour.Add("shop", Taps({"main menu/shop"}));
  tour.Add("settings", Taps({"main menu/settings"}));
  tour.Add("settings_muted", Taps({"main menu/settings", "settings panel/sound"}));
  tour.Add("erase", Taps({"main menu/settings", "settings panel/erase"}));

  // Seven of ten on the first page and three of five on the second, so both pages show some that
  // are won and some that are not.
  const PreferenceMap medals{
      {"save_data_ach",
       R"({"achCompletedPage_1":[true,true,true,true,true,true,true,false,false,false],)"
       R"("achCompletedPage_2":[true,true,true,false,false]})"}};
  tour.Add("achievements_none", Taps({"main menu/achievements"}));
  tour.Add("achievements_mosaics", Taps({"main menu/achievements"}), medals);
  tour.Add("achievements_events", Taps({"main menu/achievements", "achievements panel/next"}),
           medals);

  tour.Add("leaderboard_empty", Taps({"main menu/leaderboard"}));
  // The scores are reported before the panel is opened, so that it has them all when it appears.
  tour.Add("leaderboard_full", [](GameDriver& game) {
    for (const int score : {96, 215, 388, 540, 731, 1284, 2650, 10473}) {
      game.hub().leaderboard->ReportScore(score);
    }
    game.Tap("main menu/leaderboard");
  });
}

void AddTasks(Itinerary& tour) {
  for (std::size_t event = 0; event < kEvents; ++event) {
    // The names count from one and the events from zero: `tasks_event_1` shows event 0.
    tour.Add("tasks_event_" + std::to_string(event + 1), Taps({"main menu/tasks"}), AtEvent(event));
  }
  tour.Add("tasks_over", Taps({"main menu/tasks"}), AtEvent(kEvents));
  // The first, second and fourth task are done, but only the first reward is taken. So two rewards
  // are waiting, and two tasks are still open.
  const PreferenceMap under_way{{"save_data_task",
                                 R"({"taskCompleted":[true,true,false,true,false],)"
                                 R"("rewardCompleted":[true,false,false,false,false]})"}};
  tour.Add("tasks_under_way", Taps({"main menu/tasks"}), under_way);
  tour.Add("menu_badge", Taps({}), under_way);
}

void AddStory(Itinerary& tour) {
  tour.Add("game_intro", Taps({}), Unseen("game_intro"));
  const auto read_on = [](GameDriver& game) {
    game.TapAt(kScreen.Centre());
    game.Frame(kOpeningTime);
    game.Advance(10s);
  };
  tour.Add("game_intro_scrolling", read_on, Unseen("game_intro"));
  tour.Add("story_intro", Taps({"main menu/story", "story parts/part 0"}), Unseen("story_intro_0"));
  // The same dialog opens each time, and the number of taps decides how far it has gone on: none
  // for its first line, two for its third.
  for (const auto& [name, taps] : {std::pair{"dialog_narration", 0}, std::pair{"dialog_hero", 1},
                                   std::pair{"dialog_reply", 2}}) {
    const auto listen = [taps = taps](GameDriver& game) {
      game.OpenStoryLevel(0);
      for (int tap = 0; tap < taps; ++tap) game.TapAt(kScreen.Centre());
    };
    tour.Add(name, listen, Unseen("dialog_begin_0"));
  }
}

void AddHints(Itinerary& tour) {
  for (std::size_t hint = 0; hint < kHints; ++hint) {
    // The hint is asked for directly, over the map of the first story level, so its usual cause
    // need not be brought about.
    tour.Add("hint_" + std::to_string(hint), [hint](GameDriver& game) {
      game.OpenStoryLevel(0);
      game.board().hint->GetHint(static_cast<HintId>(hint));
    });
  }
  // The three are asked for with no time between them, so that they are on the screen together.
  tour.Add("hints_stacked", [](GameDriver& game) {
    game.Start(Mode::Classic);
    for (const HintId hint : {HintId::NotEnoughCoins, HintId::TaskDone, HintId::NoAdvert}) {
      game.board().hint->GetHint(hint);
    }
  });
}

// The view is named after the mode, but its key goes by the number: `tutorial_tower` is stored as
// `tutorial_4`.
void AddTutorials(Itinerary& tour) {
  for (std::size_t number = 0; number < kModeCount; ++number) {
    const auto open = [mode = static_cast<Mode>(number)](GameDriver& game) {
      game.Begin(mode);
      game.board().CurrentGameMode->TM->TutorialShow(mode);
    };
    tour.Add(std::string("tutorial_") + kModeNames[number], open,
             Unseen("tutorial_" + std::to_string(number)));
  }
}

void AddClassic(Itinerary& tour) {
  tour.Add("classic_new", [](GameDriver& game) { game.Start(Mode::Classic); });
  tour.Add("classic", PlayClassic, Seasoned());
  const auto drag = [](GameDriver& game) {
    PlayClassic(game);
    Shape& shape = *game.Shapes().front();
    // `PlayClassic` fills the board from its lowest places, so the highest room is clear of the
    // pieces. Without any room the shape is held over the first corner.
    game.Hold(shape, RoomFor(game, shape, /*highest=*/true).value_or(GridPosition{}));
    // A little off the cells, so that their highlight shows.
    game.Move(WorldToScreen(shape.object().World().position) + Vec2{-34, Draggable::kRaise + 34});
  };
  tour.Add("classic_drag", drag, Seasoned());
  const auto boost = [](GameDriver& game) {
    PlayClassic(game);
    game.Tap("booster 3");
  };
  tour.Add("classic_booster_out", boost, Seasoned());
  // Carries on from the steps of `boost`, which is copied into the closure. The piece must be out
  // before `PieceOut` can be followed.
  const auto aim = [boost](GameDriver& game) {
    boost(game);
    game.Hold(*game.PieceOut(), {1, 3});
  };
  tour.Add("classic_booster_aimed", aim, Seasoned());
  tour.Add("classic_dimmed", [](GameDriver& game) {
    game.Start(Mode::Classic);
    // Every third diagonal is filled. The four cells of a square have column plus row of s, s + 1,
    // s + 1 and s + 2, so one of them is always taken, and five across fails in the same way.
    // After the single tile is laid at a free cell, only the domino still has room.
    game.Fill([](GridPosition cell) { return (cell.column + cell.row) % 3 == 0; });
    game.Drag(*game.Deal({kSingleTile, kSquare, kDominoAcross, kFiveAcross}).front(), {1, 0});
    game.Settle();
  });
}

void AddModes(Itinerary& tour) {
  // `moves` goes to `PlayMoves`, and 0 shows the position as it is dealt. Classic and the mosaics
  // are not in the table, as they have views of their own.
  struct Position {
    Mode mode;
    int difficulty;
    int moves;
  };
  for (const Position& at : std::initializer_list<Position>{{Mode::Maggot, 16, 4},
                                                            {Mode::OutlineFill, 22, 0},
                                                            {Mode::MemoryPattern, 16, 0},
                                                            {Mode::Tower, 24, 8},
                                                            {Mode::TileCounter, 1, 3},
                                                            {Mode::Mirror, 25, 0},
                                                            {Mode::Butterfly, 3, 3},
                                                            {Mode::Flashlight, 3, 2},
                                                            {Mode::ArrowFill, 22, 0},
                                                            {Mode::SlidingBlocks, 3, 1},
                                                            {Mode::WaterPath, 22, 0},
                                                            {Mode::MazePath, 1, 0}}) {
    tour.Add(std::string("mode_") + kModeNames[Number(at.mode)], [at](GameDriver& game) {
      game.Start(at.mode, at.difficulty);
      PlayMoves(game, at.moves);
    });
  }
  tour.Add("mode_memory_countdown", [](GameDriver& game) {
    game.Begin(Mode::MemoryPattern, 16);
    game.Advance(2s);
  });
  // Pictures are numbered from one, one for each story level. Two pieces stay on the shelf, so
  // that no picture is completed.
  for (int picture = 1; picture <= static_cast<int>(kStoryLevels); ++picture) {
    tour.Add("mosaic_" + std::to_string(picture),
             [picture](GameDriver& game) { StartMosaic(game, picture, /*left_over=*/2); });
  }
  tour.Add("mosaic_dealt", [](GameDriver& game) { game.Start(Mode::PictureAssembly, 10); });
}

template <class Outcome>
Steps Ending(Mode mode, int difficulty, Outcome outcome) {
  // Calls the outcome on the board directly after the start, with no moves played. Everything is
  // copied, as the parameters are gone by the time the steps run.
  return [=](GameDriver& game) {
    game.Start(mode, difficulty);
    (game.board().*outcome)();
    game.Advance(kOutcomeTime);
  };
}

void AddResults(Itinerary& tour) {
  const Steps win = Ending(Mode::Maggot, 1, &BoardManager::ConditionWin);
  tour.Add("win", win);
  // The same steps as for the plain win. Only the stored progress, with two challenges of the
  // first slot already won, makes the difference.
  tour.Add("advert_interstitial", win, Won(0, {2}));
  // Here the picture is really completed, since no piece is left over, and the win comes from the
  // play itself.
  tour.Add("win_without_next", [](GameDriver& game) {
    StartMosaic(game, 9, /*left_over=*/0);
    game.Advance(kOutcomeTime);
  });
  tour.Add("lose", Ending(Mode::Maggot, 1, &BoardManager::ConditionLose));
  tour.Add("tower_win", Ending(Mode::Tower, 1, &BoardManager::ConditionWinTower));
  tour.Add("tower_win_without_next", [](GameDriver& game) {
    // Floors are numbered from one, so their count is the number of the last one. It is marked as
    // done before the outcome is called, since no play has done so.
    const std::size_t floors = game.hub().SelectedTowerProgress().levels.size();
    game.Start(Mode::Tower, static_cast<int>(floors));
    game.hub().MarkTowerLevelDone();
    game.board().ConditionWinTower();
    game.Advance(kOutcomeTime);
  });
  const Steps lose_floor = Ending(Mode::Tower, 1, &BoardManager::ConditionLoseTower);
  tour.Add("tower_lose", lose_floor);
  // `lose_floor` includes the wait for the outcome, so the panel is there by the time its button
  // is tapped.
  tour.Add("advert_video_in_tower", [lose_floor](GameDriver& game) {
    lose_floor(game);
    game.Tap("tower lose panel/advert");
  });

  const auto finish = [](GameDriver& game) {
    PlayClassic(game);
    game.board().ConditionLose();
    // Longer than `kOutcomeTime`, as this ending needs more time before its panel can be used.
    game.Advance(3s);
  };
  tour.Add("classic_finish", finish);
  tour.Add("classic_finish_doubled", [finish](GameDriver& game) {
    finish(game);
    Taps({"finish panel/advert", "video/close"})(game);
  });
  for (int scene = 0; scene < 3; ++scene) {
    tour.Add("advert_video_" + std::to_string(scene), [scene](GameDriver& game) {
      Taps({"main menu/shop", "shop panel/advert"})(game);
      // With the wait from `Add`, the three views show the video after 300, 1800 and 3300 ms.
      game.Advance(scene * 1500ms);
    });
  }
}

}  // namespace

std::vector<View> Tour(const std::string& language) {
  Itinerary tour(language);
  // The order of this list is the order of the views.
  for (const auto add : {AddMenus, AddPanels, AddTasks, AddStory, AddHints, AddTutorials,
                         AddClassic, AddModes, AddResults}) {
    add(tour);
  }
  // A member is not moved by a plain return, so without `std::move` all the views would be copied.
  return std::move(tour.views);
}

}  // namespace tilegrove
