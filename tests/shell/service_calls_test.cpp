/*
 * Replaces the advert and games providers with one recorder and checks which calls the game makes,
 * in which order and with which settings. The recorder can also play the providers' part: it keeps
 * the listeners so that a test can send advert events by hand, and it answers games requests with
 * failure. The game's reactions are read from its log, hints, coins and sounds.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <map>

#include "driver/shell_steps.h"
#include "platform/system/system.h"

namespace tilegrove {
namespace {

using testing::Contains;
using testing::Each;
using testing::ElementsAre;
using testing::HasSubstr;
using testing::Not;

std::string Name(AdvertKind kind) {
  // The enumerator serves as the index, so this list has to stay in the order of AdvertKind, with
  // values from 0 to 2.
  return Strings{"banner", "interstitial", "video"}[static_cast<std::size_t>(kind)];
}

// Stands in for both providers, so that one list has the order of all calls.
class Recorder final : public Adverts, public GamesService {
 public:
  void BeSilentWhenCallsAre() override { calls.emplace_back("be silent"); }
  void ReportEveryLoad(AdvertKind kind) override { calls.push_back("report loads " + Name(kind)); }
  void KeepLoaded(AdvertKind kind) override { calls.push_back("keep " + Name(kind)); }
  void Listen(AdvertKind kind, Listener listener) override {
    calls.push_back("listen " + Name(kind));
    listeners[kind] = std::move(listener);
  }
  void Begin(const std::string& application_key, const std::vector<AdvertKind>& kinds) override {
    calls.push_back("begin " + application_key);
    // The kinds are joined to the entry just added, so one Begin stays one entry in calls.
    for (const AdvertKind kind : kinds) calls.back() += " " + Name(kind);
  }
  bool IsReady(AdvertKind /*kind*/) const override { return ready; }
  void Load(AdvertKind kind) override { calls.push_back("load " + Name(kind)); }
  void Show(AdvertKind kind) override { calls.push_back("show " + Name(kind)); }

  void IdentifyPlayer(Answer answer) override {
    calls.emplace_back("identify");
    // The failure comes at once, within the call, and leads to "Authentication failed!" in the
    // log.
    answer(false);
  }
  void Connect(bool with_debug_log) override {
    calls.emplace_back(with_debug_log ? "connect with log" : "connect");
  }
  void SignIn() override { calls.emplace_back("sign in"); }
  void SubmitScore(std::int64_t score, const std::string& leaderboard, Answer answer) override {
    calls.push_back("submit " + std::to_string(score) + " " + leaderboard);
    answer(false);
  }
  void OpenLeaderboard(const std::string& leaderboard) override {
    calls.push_back("open " + leaderboard);
  }

  Strings calls;
  std::map<AdvertKind, Listener> listeners;
  bool ready = false;
};

TEST(ServiceCalls, BothServicesAreSetUpInOrderWithTheSettings) {
  // Declared before the game, so it is destroyed after it; the driver is given just a pointer.
  Content content(AssetDirectory("tilegrove"));
  const std::string key(48, 'a');
  content.settings.advert_application_key = key;
  content.settings.leaderboard_id = "weekly";
  Recorder services;
  GameDriver game({.content = &content, .adverts = &services, .games = &services});
  // exchange empties the list as it is read, so the next check sees only the calls of the classic
  // round and the leaderboard.
  EXPECT_THAT(std::exchange(services.calls, {}),
              ElementsAre("identify", "be silent", "report loads interstitial", "keep interstitial",
                          "keep video", "listen banner", "listen interstitial", "listen video",
                          "begin " + key + " banner interstitial video", "show banner",
                          "connect with log", "sign in"));
  game.Start(Mode::Classic);
  LoseClassic(game, 40);
  game.Tap("finish panel/close");
  game.Tap("main menu/leaderboard");
  EXPECT_THAT(services.calls, ElementsAre("submit 40 weekly", "open weekly"));
  EXPECT_THAT(game.log,
              ElementsAre("Authentication failed!", "Failed to report score", "New Score:40"));
}

TEST(ServiceCalls, TheApplicationKeyIsNeverLoggedShownOrSaved) {
  Content content(AssetDirectory("tilegrove"));
  content.settings.advert_application_key = std::string(48, 'a');
  GameDriver game({.content = &content});
  game.Tap("main menu/shop");
  game.Tap("shop panel/advert");
  game.Advance(1s);
  // Texts are taken while the video is open, so its screen is searched too.
  Strings everything = game.Texts();
  game.Tap("video/close");
  everything.insert(everything.end(), game.log.begin(), game.log.end());
  for (const auto& [key, value] : game.Saved()) everything.push_back(key + game.Saved(key));
  // Eight letters in a row are enough to fail, so showing just a part of the 48 is caught as well.
  EXPECT_THAT(everything, Each(Not(HasSubstr("aaaaaaaa"))));
}

TEST(ServiceCalls, AnAdvertThatIsNotReadyIsAskedToLoad) {
  Recorder services;
  GameDriver game({.adverts = &services});
  services.calls.clear();
  game.Tap("main menu/shop");
  game.Tap("shop panel/advert");
  game.Tap("shop panel/close");
  game.OpenStoryLevel(0);
  game.Tap("challenge map/slot 5");
  WinChallenge(game);
  EXPECT_THAT(services.calls, ElementsAre("load video", "load interstitial"));
  // Only the video asked for by the player brings a hint; the interstitial after the win is
  // skipped without one.
  EXPECT_THAT(Hints(game), ElementsAre(TextOf(HintId::NoAdvert)));
}

TEST(ServiceCalls, OnlyAClosedVideoPaysAndItPaysTheLastRequest) {
  Recorder services;
  services.ready = true;
  GameDriver game({.stored = {{"coins", 0}}, .adverts = &services});
  for (const char* button : {"main menu/roulette", "roulette screen/spin", "roulette screen/back",
                             "main menu/shop", "shop panel/advert"}) {
    game.Tap(button);
  }
  // Neither of these kinds pays, and of the video's events only Closed does. The shop's request
  // came after the wheel's, so the result is 25 coins and no wheel sound; the five seconds below
  // leave a spin time to betray itself.
  services.listeners.at(AdvertKind::Banner)(AdvertEvent::Closed);
  services.listeners.at(AdvertKind::Interstitial)(AdvertEvent::Closed);
  for (const AdvertEvent event : {AdvertEvent::Loaded, AdvertEvent::Shown, AdvertEvent::Closed}) {
    services.listeners.at(AdvertKind::RewardedVideo)(event);
  }
  game.Advance(5s);
  EXPECT_EQ(game.Saved("coins"), "25");
  EXPECT_THAT(game.sounds, Not(Contains("wheel")));
}

}  // namespace
}  // namespace tilegrove
