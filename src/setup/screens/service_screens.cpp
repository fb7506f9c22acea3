// The two local services, with the screens through which they show themselves.
#include "platform/services/local_adverts.h"
#include "platform/services/local_games_service.h"
#include "setup/blueprint.h"

namespace tilegrove {
namespace {

// The number of pictures the video goes through, advert_video_0 to advert_video_2. Raising it
// calls for a picture with the next number.
constexpr std::size_t kVideoScenes = 3;
// Below the buttons of a game's bar, so that a double tap on close does not end the game beneath.
constexpr float kHeaderY = 840;

// Hidden from the start; LocalAdverts receives the canvas and so can switch the strip and its text
// together.
SceneObject& AddBanner(const Kit& kit) {
  SceneObject& banner = kit.Canvas("banner", layer::kServices);
  banner.SetActive(false);
  SceneObject& strip = kit.Picture(banner, "advert_banner", {0, -1014}).object();
  kit.Text(strip, {.at = {10, 0}, .size = {700, 110}, .font_size = 36}, text::kBanner);
  return banner;
}

// Shared by the poster and the video, which differ in name, caption and what the caller adds to
// the sheet. Both close through the same LocalAdverts::Close.
Panel AddAdvertScreen(const Kit& kit, LocalAdverts& adverts, const std::string& name,
                      TextId caption) {
  const Panel panel = kit.Cover(name, layer::kServices);
  SceneObject& tag = kit.Frame(panel.sheet, kPlate, {-340, kHeaderY}, {280, 84}).object();
  kit.Text(tag, {.size = {240, 70}, .font_size = 36}, text::kAdvert);
  kit.Round(panel.sheet, "close", "icon_close", {410, kHeaderY},
            Call(adverts, &LocalAdverts::Close));
  SceneObject& shelf = kit.Frame(panel.sheet, kShelf, {0, -620}, {960, 300}).object();
  kit.Text(shelf, {.size = {860, 240}, .font_size = 48, .color = kGold}, caption);
  return panel;
}

}  // namespace

// The LocalAdverts component is made first, because the close buttons of both advert screens call
// it. The finished screens are then handed to it as pointers.
Adverts& BuildLocalAdverts(const Blueprint& plan) {
  const Kit& kit = plan.kit;
  auto& adverts = plan.scene.root().AddChild("adverts").Add<LocalAdverts>();
  adverts.banner = &AddBanner(kit);

  const Panel poster = AddAdvertScreen(kit, adverts, "interstitial", text::kPoster);
  kit.Picture(poster.sheet, "advert_poster", {0, 160}, 1.06F);
  adverts.interstitial = &poster.object;

  const Panel video = AddAdvertScreen(kit, adverts, "video", text::kVideo);
  // The picture begins with scene 0, which is also the first entry of video_scenes below.
  adverts.video_picture = &kit.Picture(video.sheet, "advert_video_0", {0, 250}, 1.06F);
  adverts.video_progress = &kit.ProgressBar(video.sheet, {0, -340}, 2);
  for (std::size_t scene = 0; scene < kVideoScenes; ++scene) {
    adverts.video_scenes.push_back(kit.Art("advert_video_" + std::to_string(scene)));
  }
  adverts.video = &video.object;
  return adverts;
}

GamesService& BuildLocalGamesService(const Blueprint& plan, Preferences& scores) {
  const Kit& kit = plan.kit;
  auto& service = plan.scene.root().AddChild("games service").Add<LocalGamesService>(scores);
  const Panel panel = kit.PopUp("leaderboard panel", {920, 1520}, text::kLeaderboardTitle);
  // The panel hides itself here, without going through the service or the GameManager.
  kit.CloseButton(panel, Call(panel.object, &SceneObject::SetActive, false));
  kit.Picture(panel.sheet, "menu_leaderboard", {0, 540}, 1.3F);
  service.empty_note =
      &kit.Text(panel.sheet, {.at = {0, -380}, .size = {720, 300}, .font_size = 54},
                text::kLeaderboardEmpty)
           .object();
  // The picture hangs from the note, so hiding the note hides both.
  kit.Picture(*service.empty_note, "hero_2", {0, 440}, 1.3F);

  for (std::size_t rank = 0; rank < LocalGamesService::kScoresKept; ++rank) {
    // Rows go down by 138 from 350: rank 0 is at 350, rank 1 at 212, rank 2 at 74. A row is 122
    // high, which leaves a gap of 16.
    const Vec2 at{0, 350 - 138 * static_cast<float>(rank)};
    SceneObject& row = kit.Frame(panel.sheet, kPlate, at, {760, 122}).object();
    const Color color = rank == 0 ? kGold : kCream;
    // Ranks count from 0 in the code and from 1 on the screen. This number is fixed, as the row
    // never changes its place.
    Kit::Figure(row, {.at = {-300, 0}, .size = {80, 90}, .font_size = 48, .color = color})
        .ShowNumber(static_cast<long long>(rank) + 1);
    if (rank == 0) kit.Picture(row, "crown", {296, 2}, 0.9F);
    // Labels are added in order of rank, so the index into score_labels is the rank, with the best
    // place first.
    service.score_labels.push_back(
        &Kit::Figure(row, {.size = {440, 100}, .font_size = 64, .color = color}));
  }
  service.screen = &panel.object;
  return service;
}

}  // namespace tilegrove
