/*
 * Keeps each leaderboard as a line of text in the store under the leaderboard's name, its scores
 * parted by spaces. Submitting a score reads the line, adds to it, cuts it to length and writes it
 * back; opening a leaderboard reads it again for the labels. Connect must come before SignIn, and
 * SignIn before a score, which is otherwise dropped and answered with false.
 */
#include "platform/services/local_games_service.h"

#include <algorithm>
#include <sstream>

#include "platform/scene/runtime.h"

namespace tilegrove {

void LocalGamesService::IdentifyPlayer(Answer answer) { Run(Reply(std::move(answer), true)); }

void LocalGamesService::Connect(bool with_debug_log) {
  connected_ = true;
  logs_ = with_debug_log;
}

void LocalGamesService::SignIn() {
  signed_in_ = connected_;
  if (signed_in_ && logs_) runtime().host().debug_log("Signed in as the local player");
}

void LocalGamesService::SubmitScore(std::int64_t score, const std::string& leaderboard,
                                    Answer answer) {
  if (signed_in_) {
    std::vector<std::int64_t> scores = BestScores(leaderboard);
    // Goes in after its equals: 70 into 90 70 50 gives 90 70 70 50. A score below eight kept ones
    // lands ninth and is cut off next.
    scores.insert(std::ranges::upper_bound(scores, score, std::greater()), score);
    scores.resize(std::min(scores.size(), kScoresKept));
    std::string line;
    for (const std::int64_t kept : scores) line += (line.empty() ? "" : " ") + std::to_string(kept);
    store_.SetString(leaderboard, line);
    Run(SaveWhenPossible());
  }
  Run(Reply(std::move(answer), signed_in_));
}

void LocalGamesService::OpenLeaderboard(const std::string& leaderboard) {
  const std::vector<std::int64_t> scores = BestScores(leaderboard);
  // Rows without a score are hidden, and scores beyond the last label are not shown.
  for (std::size_t rank = 0; rank < score_labels.size(); ++rank) {
    score_labels[rank]->object().parent()->SetActive(rank < scores.size());
    if (rank < scores.size()) score_labels[rank]->ShowNumber(scores[rank]);
  }
  empty_note->SetActive(scores.empty());
  screen->SetActive(true);
}

std::vector<std::int64_t> LocalGamesService::BestScores(const std::string& leaderboard) const {
  std::istringstream line(store_.GetString(leaderboard).value_or(""));
  std::vector<std::int64_t> scores;
  // Stops at the first thing that is no number; a missing line gives no scores.
  for (std::int64_t score = 0; line >> score;) scores.push_back(score);
  std::ranges::sort(scores, std::greater());
  return scores;
}

Routine LocalGamesService::Reply(Answer answer, bool success) {
  // The answer thus comes a frame later.
  co_await NextFrame();
  answer(success);
}

// Each try is a routine of its own: clang 14 crashes on the same steps written as a loop.
Routine LocalGamesService::SaveWhenPossible() {
  store_.Commit();
  if (store_.IsSaved()) co_return;
  co_await Wait(Preferences::kRetryPeriod);
  Run(SaveWhenPossible());
}

}  // namespace tilegrove
