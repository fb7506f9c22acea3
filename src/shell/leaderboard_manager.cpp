#include "shell/leaderboard_manager.h"

#include "platform/scene/runtime.h"

namespace tilegrove {

// The answers hold their own copy of the log, since they may arrive after a reload.
void LeaderboardManager::AuthenticateToGamesService() const {
  service_.IdentifyPlayer([log = runtime().host().debug_log](bool success) {
    log(success ? "Authentication successful!" : "Authentication failed!");
  });
}

void LeaderboardManager::ReportScore(std::int64_t score) const {
  service_.SubmitScore(score, leaderboard_,
                       [log = runtime().host().debug_log, score](bool success) {
                         log(success ? "Reported score successfully" : "Failed to report score");
                         log("New Score:" + std::to_string(score));
                       });
}

void LeaderboardManager::Start() {
  service_.Connect(/*with_debug_log=*/true);
  SignIn();
}

}  // namespace tilegrove
