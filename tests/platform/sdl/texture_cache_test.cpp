#include "platform/sdl/texture_cache.h"

#include <SDL_image.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <atomic>
#include <thread>

#include "driver/game_driver.h"
#include "driver/no_more_threads.h"
#include "platform/sdl/snapshot.h"

namespace tilegrove {
namespace {

// Pictures of a whole screen, where a misplaced or missing band would show most.
const std::vector<const Image*>& FullScreenArt() {
  static const std::vector<const Image*> art = [] {
    std::vector<const Image*> found;
    for (const char* name :
         {"splash", "background_story", "background_map", "background_tower", "advert_poster",
          "roulette_wheel", "picture_6", "tutorial_1", "logo"}) {
      found.push_back(ShippedContent().art.Get(name));
    }
    return found;
  }();
  return art;
}

struct Difference {
  int largest = 0;   // In a channel, out of 255.
  double share = 0;  // Of the channels that differ at all.
};

// Of the colours as they are seen, premultiplied by their opacity: the colour of a nearly clear
// pixel can be anything.
Difference Compare(const SDL_Surface& band, const SDL_Surface& whole, int top) {
  Difference difference;
  long differing = 0;
  const auto seen = [](const Uint8* pixel, int channel) {
    return channel == 3 ? pixel[3] : pixel[channel] * pixel[3] / 255;
  };
  for (std::ptrdiff_t y = 0; y < band.h; ++y) {
    const auto* ours = static_cast<const Uint8*>(band.pixels) + y * band.pitch;
    const auto* theirs = static_cast<const Uint8*>(whole.pixels) + (top + y) * whole.pitch;
    for (int x = 0; x < band.w * 4; x += 4) {
      for (int channel = 0; channel < 4; ++channel) {
        const int gap = std::abs(seen(ours + x, channel) - seen(theirs + x, channel));
        differing += gap > 0 ? 1 : 0;
        difference.largest = std::max(difference.largest, gap);
      }
    }
  }
  difference.share = static_cast<double>(differing) / (band.w * band.h * 4);
  return difference;
}

TEST(RasteriseBand, BandsPutTogetherAreThePictureRasterisedWhole) {
  struct Case {
    const char* name;
    int width;
    int bands;
  };
  // Uneven counts, so that bands begin on rows that no power of two divides.
  for (const auto& [name, width, bands] :
       {Case{"background_map", 540, 7}, Case{"picture_6", 325, 3}, Case{"button_round", 71, 2},
        Case{"logo", 450, 5}}) {
    SCOPED_TRACE(name);
    const Image& image = *ShippedContent().art.Get(name);
    const int height =
        static_cast<int>(std::lround(static_cast<float>(width) * image.size.y / image.size.x));
    const sdl::SurfaceHandle whole(
        IMG_LoadSizedSVG_RW(sdl::StreamOver(image.svg).get(), width, height));
    ASSERT_TRUE(whole);
    for (int band = 0; band < bands; ++band) {
      const int top = height * band / bands;
      const int rows = height * (band + 1) / bands - top;
      const sdl::SurfaceHandle pixels = sdl::RasteriseBand(image, width, height, top, rows);
      ASSERT_TRUE(pixels);
      ASSERT_EQ(pixels->w, width);
      ASSERT_EQ(pixels->h, rows);
      // Edges are followed from the top of the band rather than of the picture, which changes a
      // few of their smoothed pixels by a little.
      const Difference difference = Compare(*pixels, *whole, top);
      EXPECT_LE(difference.largest, 64) << "band " << band;
      EXPECT_LT(difference.share, 0.03) << "band " << band;
    }
  }
}

TEST(RasteriseBand, StretchesAPictureToTheSizeAskedFor) {
  const Image& coin = *ShippedContent().art.Get("coin");
  const sdl::SurfaceHandle wide = sdl::RasteriseBand(coin, 90, 30, 0, 30);
  ASSERT_TRUE(wide);
  EXPECT_EQ(wide->w, 90);
  EXPECT_EQ(wide->h, 30);
  const Image broken{
      .name = "broken", .svg = "<svg", .size = {10, 10}, .view_box = {{0, 0}, {10, 10}}};
  EXPECT_FALSE(sdl::RasteriseBand(broken, 10, 10, 0, 10));
}

TEST(InParallel, DoesEveryJobOnceWithAtMostEightAtATime) {
  constexpr std::size_t kJobs = 64;
  std::vector<std::atomic<int>> done(kJobs);
  std::atomic<int> running = 0;
  std::atomic<int> most = 0;
  const std::exception_ptr thrown = sdl::InParallel(
      kJobs,
      [&](std::size_t job) {
        const int now = ++running;
        for (int seen = most; seen < now && !most.compare_exchange_weak(seen, now);) {
        }
        // Long enough for every thread to be inside a job at once.
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
        --running;
        ++done[job];
      },
      [] {});
  EXPECT_FALSE(thrown);
  for (const std::atomic<int>& times : done) EXPECT_EQ(times, 1);
  EXPECT_LE(most, 8);
  // Still side by side.
  if (std::thread::hardware_concurrency() > 1) {
    EXPECT_GT(most, 1);
  }
}

TEST(InParallel, GivesWhatAJobThrew) {
  const std::exception_ptr thrown = sdl::InParallel(
      16,
      [](std::size_t job) {
        if (job == 5) throw std::bad_alloc();
      },
      [] {});
  EXPECT_THROW(std::rethrow_exception(thrown), std::bad_alloc);
}

// As at the process limit: an account that may start no thread at all.
TEST(InParallel, DoesEveryJobOnThisThreadWhenNoOtherCanStart) {
  const auto run_without_threads = [] {
    AllowNoMoreThreads();
    std::vector<int> done(16);
    bool meanwhile = false;
    const std::exception_ptr thrown = sdl::InParallel(
        done.size(), [&](std::size_t job) { ++done[job]; }, [&] { meanwhile = true; });
    const std::exception_ptr given = sdl::InParallel(
        done.size(),
        [](std::size_t job) {
          if (job == 5) throw std::bad_alloc();
        },
        [] {});
    const bool all_done = !thrown && meanwhile && std::ranges::count(done, 1) == 16;
    _exit(all_done && given ? EXIT_SUCCESS : EXIT_FAILURE);
  };
  EXPECT_EXIT(run_without_threads(), testing::ExitedWithCode(EXIT_SUCCESS), "");
}

DisplayList ShowingWhole(const Image& image) {
  return {{.content = DrawnSprite{&image, {{0, 0}, {1, 1}}},
           .centre = kScreen.Centre(),
           .size = kScreenSize,
           .hides_everything_behind = true}};
}

// A software renderer, a quarter of the logical screen's size.
class TextureCacheTest : public testing::Test {
 protected:
  static constexpr float kZoom = 0.25F;

  void Frame(const Image& image) {
    cache.BeginFrame(kZoom);
    cache.Prepare({{&image, kScreenSize}});
  }

  sdl::SurfaceHandle paper{SDL_CreateRGBSurfaceWithFormat(0, static_cast<int>(kScreenSize.x* kZoom),
                                                          static_cast<int>(kScreenSize.y* kZoom),
                                                          32, SDL_PIXELFORMAT_XRGB8888)};
  sdl::RendererHandle renderer{SDL_CreateSoftwareRenderer(paper.get())};
  sdl::Typesetter typesetter{ShippedContent().settings.font};
  sdl::TextureCache cache{*renderer, typesetter};
};

TEST_F(TextureCacheTest, LetsGoOfWhatIsLongestOutOfSightToStayWithinItsBudget) {
  const std::size_t screen = static_cast<std::size_t>(270 * 540) * 4;
  Frame(*FullScreenArt()[0]);
  EXPECT_EQ(cache.bytes(), screen);
  ASSERT_LT(cache.budget(), FullScreenArt().size() * screen);
  for (const Image* image : FullScreenArt()) {
    Frame(*image);
    EXPECT_LE(cache.bytes(), cache.budget()) << image->name;
  }
  // What was on the screen in the last two frames is kept, and not rasterised again.
  const std::size_t held = cache.bytes();
  Frame(*FullScreenArt()[FullScreenArt().size() - 2]);
  Frame(*FullScreenArt().back());
  EXPECT_EQ(cache.bytes(), held);
}

TEST_F(TextureCacheTest, KeepsEverythingOnTheScreenHoweverLargeTheFrame) {
  cache.BeginFrame(kZoom);
  std::vector<sdl::ArtRequest> all;
  for (const Image* image : FullScreenArt()) all.push_back({image, kScreenSize});
  cache.Prepare(all);
  for (const sdl::ArtRequest& art : all) EXPECT_TRUE(cache.Art(art).handle) << art.image->name;
}

// A picture that fails draws nothing and is not kept, so that the next frame tries it again, and
// says so on stderr once, however many frames try.
TEST_F(TextureCacheTest, SaysOnceWhyAPictureCannotBeShownAndTriesItAgain) {
  Image drawing = *ShippedContent().art.Get("coin");
  const std::string svg = std::exchange(drawing.svg, "<svg");
  const sdl::ArtRequest unreadable{&drawing, {64, 64}};
  // A row of its pixels is more bytes than a texture can hold.
  const sdl::ArtRequest too_wide{&drawing, {0x1p29F / kZoom, 1 / kZoom}};
  const sdl::ArtRequest fine{FullScreenArt()[0], kScreenSize};
  testing::internal::CaptureStderr();
  for (int frame = 0; frame < 3; ++frame) {
    cache.BeginFrame(kZoom);
    cache.Prepare({unreadable, too_wide, fine});
    EXPECT_FALSE(cache.Art(unreadable).handle);
    EXPECT_FALSE(cache.Art(too_wide).handle);
    EXPECT_TRUE(cache.Art(fine).handle);
  }
  const std::size_t fine_bytes = cache.bytes();
  EXPECT_THAT(testing::internal::GetCapturedStderr(),
              testing::MatchesRegex("tilegrove: the picture coin at 536870912 × 1 pixels could "
                                    "not be made a texture \\([^\n]+\\)\n"
                                    "tilegrove: the picture coin at 16 × 16 pixels could not be "
                                    "rasterised\n"));

  drawing.svg = svg;
  cache.BeginFrame(kZoom);
  cache.Prepare({unreadable, fine});
  EXPECT_TRUE(cache.Art(unreadable).handle);
  EXPECT_EQ(cache.bytes(), fine_bytes + std::size_t{16} * 16 * 4);
}

TEST(Snapshot, ShowsAPictureThatWasLetGoOfAsItWasBefore) {
  sdl::Typesetter typesetter{ShippedContent().settings.font};
  sdl::Snapshot snapshot(270, 540, typesetter);
  const auto pixels = [&](const Image& image) {
    snapshot.Paint(ShowingWhole(image));
    std::vector<Color> seen;
    for (int y = 0; y < 540; y += 7) {
      for (int x = 0; x < 270; x += 7) seen.push_back(snapshot.At(x, y));
    }
    return seen;
  };
  const std::vector<Color> first = pixels(*FullScreenArt()[1]);
  for (const Image* image : FullScreenArt()) pixels(*image);
  for (const Image* image : FullScreenArt()) pixels(*image);
  EXPECT_EQ(pixels(*FullScreenArt()[1]), first);
}

}  // namespace
}  // namespace tilegrove
