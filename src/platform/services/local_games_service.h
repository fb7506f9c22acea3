// A games service that needs no network: one local player, whose best scores are kept in a store
// of their own and listed on a screen that the scene has built.
#pragma once

#include <vector>

#include "platform/scene/widgets.h"
#include "platform/services/games_service.h"
#include "platform/store/preferences.h"

namespace tilegrove {

class LocalGamesService final : public Component, public GamesService {
 public:
  static constexpr std::size_t kScoresKept = 8;

  LocalGamesService(SceneObject& object, Preferences& store) : Component(object), store_(store) {}

  void IdentifyPlayer(Answer answer) override;
  void Connect(bool with_debug_log) override;
  void SignIn() override;
  void SubmitScore(std::int64_t score, const std::string& leaderboard, Answer answer) override;
  void OpenLeaderboard(const std::string& leaderboard) override;

  // Highest first.
  std::vector<std::int64_t> BestScores(const std::string& leaderboard) const;

  SceneObject* screen = nullptr;
  SceneObject* empty_note = nullptr;
  std::vector<Label*> score_labels;  // Each the child of its row.

 private:
  // The scene before a reload may have left a score unsaved.
  void Start() override { Run(SaveWhenPossible()); }
  void OnSceneClosing() override { store_.Commit(); }
  Routine Reply(Answer answer, bool success);
  Routine SaveWhenPossible();

  Preferences& store_;
  bool connected_ = false;
  bool logs_ = false;
  bool signed_in_ = false;
};

}  // namespace tilegrove
