// What the game needs of a games service: a signed-in player and a leaderboard. Answers must
// arrive on the main loop.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

namespace tilegrove {

class GamesService {
 public:
  using Answer = std::function<void(bool success)>;

  virtual ~GamesService() = default;

  // Asks who is playing on this device; works before `Connect`.
  virtual void IdentifyPlayer(Answer answer) = 0;
  virtual void Connect(bool with_debug_log) = 0;
  // May prompt the player, once.
  virtual void SignIn() = 0;
  virtual void SubmitScore(std::int64_t score, const std::string& leaderboard, Answer answer) = 0;
  virtual void OpenLeaderboard(const std::string& leaderboard) = 0;
};

}  // namespace tilegrove
