// Looks at every view of the tour, in both languages, as a proof-reader and a fingertip would.
#include <gtest/gtest.h>

#include <pugixml.hpp>

#include "core/conventions.h"
#include "core/tile_kinds.h"
#include "meta/dialog_manager.h"
#include "meta/hint.h"
#include "platform/scene/animator.h"
#include "platform/sdl/snapshot.h"
#include "platform/system/system.h"
#include "tour/tour.h"

namespace tilegrove {
namespace {

constexpr float kSmallestFont = 28;
// The ratio that WCAG's level AA asks for text of ordinary size.
constexpr float kLeastContrast = 4.5F;
// Pictures are painted at half size, so a point on the screen has to be scaled by this before its
// pixel is read.
constexpr float kZoom = 0.5F;

// Takes channels from 0 to 1, undoes the sRGB curve and weighs them as the eye does. Black gives 0
// and white 1.
float Luminance(Color color) {
  const auto linear = [](float channel) {
    return channel <= 0.04045F ? channel / 12.92F : std::pow((channel + 0.055F) / 1.055F, 2.4F);
  };
  return 0.2126F * linear(color.r) + 0.7152F * linear(color.g) + 0.0722F * linear(color.b);
}

// As WCAG defines it, with the ink blended onto the paper.
float Contrast(Color ink, Color paper) {
  const Color seen{std::lerp(paper.r, ink.r, ink.a), std::lerp(paper.g, ink.g, ink.a),
                   std::lerp(paper.b, ink.b, ink.a)};
  // The 0.05 keeps the divisor above zero. White on black gives 1.05 / 0.05 = 21; black on white
  // gives 1 / 21, which the next line turns over, so it does not matter which of the two is
  // lighter.
  const float ratio = (Luminance(seen) + 0.05F) / (Luminance(paper) + 0.05F);
  return std::max(ratio, 1 / ratio);
}

bool IsText(const DisplayItem& item) { return std::holds_alternative<DrawnText>(item.content); }

// True if the object or one of its ancestors is centred off the screen. Active objects can be kept
// out of sight like this, so being active does not prove that something is in view. The climb ends
// above the root, where the parent is null.
bool IsParked(const SceneObject* object) {
  return object != nullptr &&
         (!kScreen.Contains(WorldToScreen(object->World().position)) || IsParked(object->parent()));
}

void ExpectEasyToPress(const PressArea& area, float banner_top) {
  // A draggable shape is measured by the area that answers to a finger, any other press area by
  // its plain bounds.
  const bool is_shape = dynamic_cast<const Draggable*>(&area) != nullptr;
  const Rect box = is_shape ? area.Reach() : area.Bounds();
  const std::string& name = area.object().name();
  // Rounded first, so that a float a hair below 144 does not fail.
  EXPECT_GE(std::round(std::min(box.Size().x, box.Size().y)), 144) << name << " is too small";
  EXPECT_TRUE(box.min.x >= 0 && box.min.y >= 0 && box.max.x <= kScreenSize.x)
      << name << " is off the screen";
  EXPECT_LE(box.max.y, banner_top) << name << " is under the banner";
}

void ExpectEverythingEasyToPress(const GameDriver& game) {
  const SceneObject& banner = *game.Find("banner/advert_banner");
  // y grows downwards, so the top edge is the centre less half the height.
  const float banner_top =
      WorldToScreen(banner.World().position).y - banner.Get<Sprite>()->size.y / 2;
  game.runtime().scene().root().Visit([&](const SceneObject& object) {
    const auto* area = object.Get<PressArea>();
    if (area == nullptr || object.Get<TouchShield>() != nullptr) return;
    // Asks about the parent, not the object itself: a button that is off the screen by its own
    // position has to reach the check and fail it, while one on a parked panel is passed over.
    if (object.IsActiveInScene() && !IsParked(object.parent())) {
      ExpectEasyToPress(*area, banner_top);
    }
  });
}

class Layout : public testing::TestWithParam<const char*> {
 protected:
  // Lays the text out at the label's width and judges the result, including the font size that the
  // typesetter settled on. Text that scrolls may be taller than its label, but neither wider nor
  // smaller than allowed.
  void ExpectFits(const Label& label, const std::string& text) {
    const sdl::TextLayout layout = typesetter_.Layout(text, label.style, label.size.x);
    EXPECT_LE(layout.size.x, label.size.x) << "too wide: " << text;
    EXPECT_GE(layout.font_size, kSmallestFont) << "too small: " << text;
    if (label.style.fit == TextStyle::Fit::Scroll) return;
    EXPECT_LE(layout.size.y, label.size.y) << "too tall: " << text;
  }

  // With hidden_too set, labels that are inactive or parked off the screen are measured as well.
  void ExpectLabelsFit(const GameDriver& game, bool hidden_too) {
    game.runtime().scene().root().Visit([&](const SceneObject& object) {
      const auto* label = object.Get<Label>();
      if (label == nullptr || !(hidden_too || object.IsActiveInScene())) return;
      if (!IsParked(&object) || hidden_too) ExpectFits(*label, label->text);
    });
  }

  void ExpectTextsStandOut(const DisplayList& list) {
    // Only the pictures are painted, so that a pixel read at a letter's place gives the background
    // and not the letter's own ink.
    DisplayList pictures = list;
    std::erase_if(pictures, IsText);
    paper_.Paint(pictures);
    for (auto item = list.begin(); item != list.end(); ++item) {
      if (!IsText(*item)) continue;
      std::vector<Rect> covers;
      // Later items are drawn on top. As the painting includes them, their pixels are not what
      // lies behind this text, and the points they cover have to be left out.
      for (const DisplayItem& later : std::span(item + 1, list.end())) {
        if (!IsText(later) && later.Bounds().Overlaps(item->Bounds())) {
          covers.push_back(later.Bounds());
        }
      }
      EXPECT_GE(WorstContrast(*item, covers), kLeastContrast)
          << std::get<DrawnText>(item->content).text;
    }
  }

 private:
  // Over the block that the lines take up, but for what `covers` hide or dim of it.
  float WorstContrast(const DisplayItem& item, const std::vector<Rect>& covers) {
    constexpr int kStep = 4;
    const auto& text = std::get<DrawnText>(item.content);
    const sdl::TextLayout layout = typesetter_.Layout(text.text, text.style, item.size.x);
    // One line's spare height is taken off, as no letters stand in it and the background there
    // need not contrast.
    const float leading = layout.line_height - layout.font_size;
    const Vec2 block{layout.size.x, std::min(layout.size.y - leading, item.size.y)};
    const bool from_left = text.style.align == TextStyle::Align::Left;
    const Vec2 corner = Vec2{from_left ? item.size.x : block.x, block.y} / -2;
    // Stays at this value if all sampled points are covered or off the screen, and such a text
    // then passes.
    float worst = std::numeric_limits<float>::max();
    for (int y = 0; y < static_cast<int>(block.y); y += kStep) {
      for (int x = 0; x < static_cast<int>(block.x); x += kStep) {
        const Vec2 offset = corner + Vec2{static_cast<float>(x), static_cast<float>(y)};
        // Takes the point from the item's own upright frame to the screen: scaled, turned, then
        // moved to the centre.
        const Vec2 point = item.centre + Rotated(offset * item.scale, -item.rotation);
        const auto hides = [point](const Rect& cover) { return cover.Contains(point); };
        if (!kScreen.Contains(point) || std::ranges::any_of(covers, hides)) continue;
        const Vec2 pixel = point * kZoom;
        const Color behind = paper_.At(static_cast<int>(pixel.x), static_cast<int>(pixel.y));
        worst = std::min(worst, Contrast(item.color, behind));
      }
    }
    return worst;
  }

  // Must be declared before paper_, which is constructed with it.
  sdl::Typesetter typesetter_{ShippedContent().settings.font};
  sdl::Snapshot paper_{static_cast<int>(kScreenSize.x * kZoom),
                       static_cast<int>(kScreenSize.y* kZoom), typesetter_};
};

TEST_P(Layout, InEveryViewTextsFitAndStandOutAndEverythingIsEasyToPress) {
  for (const View& view : Tour(GetParam())) {
    SCOPED_TRACE(view.name);
    // A fresh game for each view, so that no view inherits what the one before has done.
    GameDriver game(view.options);
    view.reach(game);
    ExpectLabelsFit(game, /*hidden_too=*/false);
    ExpectTextsStandOut(game.runtime().Display());
    ExpectEverythingEasyToPress(game);
  }
}

// Measures texts straight from the translation against the labels that would show them, so nothing
// has to be played through.
TEST_P(Layout, EveryPhrasePageAndNameFitsWhereItIsShown) {
  const GameDriver game({.system_language = GetParam()});
  const GameManager& hub = game.hub();
  const Translation& texts = hub.LM->Texts();
  for (const auto* dialogs : {&texts.DialogsBegin, &texts.DialogsEnd}) {
    for (const Phrases& dialog : *dialogs) {
      for (const Phrase& phrase : dialog) {
        // A phrase without a hero is narration and has a label of its own.
        ExpectFits(phrase.hero_num ? *hub.DM->TxtDialog : *hub.DM->TxtHistory, phrase.text);
        ExpectFits(*hub.DM->TxtHeroName, phrase.hero_name);
      }
    }
  }
  for (const std::string& page : texts.StoryIntro.front()) ExpectFits(*hub.DM->TxtStory, page);
  for (const std::string& name : texts.mode_names) ExpectFits(*hub.TxtModeName, name);
  for (std::size_t level = 0; level < kStoryLevels; ++level) {
    ExpectFits(*hub.TxtMapLevelName, texts.Text({"story_part_1_levels", level}));
  }
}

TEST_P(Layout, HiddenLabelsFitTooAndSevenDigitFiguresStayLegible) {
  constexpr int kFortune = 8'888'888;
  GameDriver game(
      {.stored = {{"coins", kFortune}, {"player_score", kFortune}}, .system_language = GetParam()});
  // The seven-digit figure is in the purse, the stored score and the running score by the time the
  // game is lost, so labels that show any of them are measured at that length.
  game.Start(Mode::Classic);
  game.hub().AddScore(kFortune);
  game.board().ConditionLose();
  game.Advance(1600ms);
  ExpectLabelsFit(game, /*hidden_too=*/true);
}

INSTANTIATE_TEST_SUITE_P(BothLanguages, Layout, testing::Values("English", "Russian"),
                         [](const auto& language) { return language.param; });

// A line for each element, with all that must not change in translation. Each language keeps its
// own words with the next.
std::string Outline(const pugi::xml_node& node) {
  // Text counts by its presence alone, since its words differ between the languages.
  std::string outline = node.type() == pugi::node_pcdata ? "text" : node.name();
  const bool is_own = outline == "keep_with_next";
  for (const pugi::xml_attribute& attribute : node.attributes()) {
    const std::string name = attribute.name();
    // Where the value may differ, the attribute's name still goes in. A task's reward="5" gives "
    // reward=5", but hero_name gives " hero_name=" whoever speaks.
    outline += " " + name + "=" + (is_own || name.ends_with("name") ? "" : attribute.value());
  }
  outline += "\n";
  for (const pugi::xml_node& child : node.children()) outline += Outline(child);
  // The closing line keeps nesting apart: without it, a child and a following sibling would give
  // the same outline.
  return outline + "end\n";
}

std::map<std::string, std::string> OutlinesOf(const char* language) {
  std::map<std::string, std::string> outlines;
  for (const auto& file :
       std::filesystem::directory_iterator(AssetDirectory("tilegrove") / "text" / language)) {
    pugi::xml_document document;
    EXPECT_TRUE(document.load_file(file.path().c_str())) << file;
    outlines[file.path().filename()] = Outline(document);
  }
  return outlines;
}

TEST(Translations, HaveTheSameFilesWithTheSameStructure) {
  auto russian = OutlinesOf("ru");
  const auto english = OutlinesOf("en");
  // Must come before the loop, where russian[file] adds an entry for a file it lacks. That entry
  // is empty and matches no outline, as even the shortest ends in "end". Equal counts then rule
  // out an extra Russian file.
  EXPECT_EQ(russian.size(), english.size());
  for (const auto& [file, outline] : english) EXPECT_EQ(russian[file], outline) << file;
}

// Compares the two ends of the time span, and moves the game on by that time as it does so.
bool ChangesWithin(GameDriver& game, Duration time) {
  const DisplayList before = game.runtime().Display();
  game.Advance(time);
  return game.runtime().Display() != before;
}

TEST(Animation, EveryParameterOfAPieceMovesIt) {
  struct Case {
    Mode mode;
    std::string_view parameter;
    std::vector<int> values;
  };
  for (const auto& [mode, parameter, values] :
       {Case{Mode::Maggot, kFadeDown, {1}}, Case{Mode::Maggot, kSwing, {1}},
        Case{Mode::Maggot, kMaggotHealth, {2, 1, 0}},
        Case{Mode::Butterfly, kButterflyState, {1, 2, 3}}}) {
    GameDriver game;
    game.Start(mode);
    game.Advance(1s);
    // The piece has to be at rest first, or the changes below would prove nothing about the
    // parameter.
    ASSERT_FALSE(ChangesWithin(game, 100ms));
    const Cell& cell = *game.board().cells.Where(&Cell::IsOccupied).front();
    // The values are set one after another on the same piece, so each has to make a visible change
    // from the one before.
    for (const int value : values) {
      cell.Piece()->object().Get<Animator>()->SetInt(parameter, value);
      EXPECT_TRUE(ChangesWithin(game, 150ms)) << parameter << " = " << value;
    }
  }
}

TEST(Animation, TheIntroScrollsOnceTappedAndNoLongerAsksForATap) {
  GameDriver game({.first_launch = true});
  // The intro waits for the tap, so nothing may move yet.
  EXPECT_FALSE(ChangesWithin(game, 100ms));
  EXPECT_TRUE(game.ShowsText("Tap to read on"));
  game.TapAt(kScreen.Centre());
  EXPECT_FALSE(game.ShowsText("Tap to read on"));
  EXPECT_TRUE(ChangesWithin(game, 100ms));
}

TEST(Animation, AHintMovesInRestsClearOfTheBarsButtonsAndMovesOut) {
  GameDriver game;
  game.Start(Mode::Classic);
  game.Advance(1s);
  game.board().hint->GetHint(HintId::TaskDone);
  game.Advance(50ms);
  // Counted from GetHint, the hint has to move between 50 and 400 ms, stand still until 2700 ms,
  // and be on its way by 2900 ms, when it still shows.
  EXPECT_TRUE(ChangesWithin(game, 350ms));
  EXPECT_FALSE(ChangesWithin(game, 2300ms));
  const SceneObject& hint = *game.Find("hints/hint");
  // Measured while the hint is at rest, so this has to stay before the next advance of time.
  const Rect paper = Rect::Around(WorldToScreen(hint.World().position), hint.Get<Sprite>()->size);
  for (const char* button : {"classic bar/close", "classic bar/restart"}) {
    EXPECT_FALSE(paper.Overlaps(game.Find(button)->Get<Button>()->Bounds())) << button;
  }
  EXPECT_TRUE(ChangesWithin(game, 200ms));
  EXPECT_TRUE(game.Shows("hints/hint"));
}

}  // namespace
}  // namespace tilegrove
