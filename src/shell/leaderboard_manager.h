// The game's side of the games service. Its answers only ever reach the debug log.
#pragma once

#include <string>

#include "platform/scene/scene_object.h"
#include "platform/services/games_service.h"

namespace tilegrove {

class LeaderboardManager final : public Component {
 public:
  LeaderboardManager(SceneObject& object, GamesService& service, std::string leaderboardID)
      : Component(object), service_(service), leaderboard_(std::move(leaderboardID)) {}

  void AuthenticateToGamesService() const;
  void SignIn() const { service_.SignIn(); }
  void ReportScore(std::int64_t score) const;
  void ShowLeaderboard() const { service_.OpenLeaderboard(leaderboard_); }

 private:
  void Start() override;

  GamesService& service_;
  std::string leaderboard_;
};

}  // namespace tilegrove
