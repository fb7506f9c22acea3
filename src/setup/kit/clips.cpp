/*
 * Describes movements as functions of t, which runs from 0 at the start of a clip to 1 at its end.
 * Clips that change nothing but the pose go through Posed, and WithLook adds a change of picture
 * to such a clip. The poses are computed afresh from t, with no state kept between frames.
 */
#include "setup/kit/clips.h"

#include <algorithm>
#include <numbers>

#include "platform/scene/widgets.h"

namespace tilegrove::clips {
namespace {

constexpr Vec2 Uniform(float scale) { return {scale, scale}; }

// Fast at first, then slowing down: halfway through, at 0.5, it has already reached 0.875.
float EaseOut(float t) { return 1 - (1 - t) * (1 - t) * (1 - t); }

// Half a cycle makes a single hump, 0 at both ends and 1 in the middle; whole cycles also end at
// 0.
float Wave(float t, float cycles) { return std::sin(t * cycles * 2 * std::numbers::pi_v<float>); }

// Seen from above, a beating wing is a narrowing one.
Vec2 Wings(float t, float beats) { return {1 - 0.65F * std::abs(Wave(t, beats / 2)), 1}; }

// Replaces the whole pose, so a field that `pose_at` doesn't name goes back to its default. As a
// plain function pointer, `pose_at` can't be a lambda with captures.
Clip Posed(Duration length, Pose (*pose_at)(float t), bool loops = false) {
  return {length, [pose_at](SceneObject& object, float t) { object.pose = pose_at(t); }, loops};
}

// The old `apply` is copied into the new one before it is overwritten. The object needs a Sprite,
// and `look` has to outlive the clip.
Clip WithLook(const Image* look, Clip clip) {
  clip.apply = [look, move = clip.apply](SceneObject& object, float t) {
    object.Get<Sprite>()->image = look;
    move(object, t);
  };
  return clip;
}

}  // namespace

Clip Rest() { return {}; }

Clip PopIn() {
  return Posed(180ms, [](float t) {
    return Pose{.scale = Uniform(std::lerp(0.4F, 1.0F, EaseOut(t))), .opacity = EaseOut(t)};
  });
}

// Written without Posed because it moves two objects. The object must have a child when the clip
// runs.
Clip OpenSheet() {
  return {160ms, [](SceneObject& object, float t) {
            object.pose.opacity = EaseOut(t);
            object.Child(0).pose.scale = Uniform(std::lerp(0.9F, 1.0F, EaseOut(t)));
          }};
}

Clip HintVisit(Duration length) {
  return Posed(length, [](float t) {
    constexpr float kMoving = 0.08F;  // Of the visit, at each end.
    const float there = EaseOut(std::min({t / kMoving, (1 - t) / kMoving, 1.0F}));
    return Pose{.offset = {0, 90 * (1 - there)}, .opacity = there};
  });
}

Clip ScrollText() {
  return {24s, [](SceneObject& object, float t) { object.Get<Label>()->scroll = t; }};
}

// The hump in the scale holds back the shrinking: 0.9 halfway, 0.3 at the end.
Clip FadeDown() {
  return Posed(450ms, [](float t) {
    return Pose{.offset = {0, -70 * t * t},
                .scale = Uniform(1 + 0.25F * Wave(t, 0.5F) - 0.7F * t),
                .rotation = 25 * t * t,
                .opacity = 1 - t * t};
  });
}

// One whole cycle ends where it began, so the loop has no jump.
Clip Swing() {
  return Posed(
      400ms, [](float t) { return Pose{.scale = Uniform(0.9F), .rotation = 9 * Wave(t, 1)}; },
      /*loops=*/true);
}

Clip MaggotFlinch(const Image* look) {
  return WithLook(look, Posed(400ms, [](float t) {
                    const float squash = 0.2F * Wave(t, 2) * (1 - t);
                    return Pose{.scale = {1 + squash, 1 - squash}};
                  }));
}

Clip MaggotLeave(const Image* look) {
  return WithLook(look, Posed(900ms, [](float t) {
                    return Pose{.offset = {0, 60 * Wave(t, 0.5F)},
                                .scale = Uniform(1 - t * t * t),
                                .rotation = 15 * Wave(t, 2)};
                  }));
}

Clip ButterflyTakeOff() {
  return Posed(350ms, [](float t) {
    return Pose{.offset = {0, 60 * t}, .scale = Wings(t, 3) * (1 + 0.3F * t), .opacity = 1 - t * t};
  });
}

// Picks up where ButterflyTakeOff ends: 60 pixels up, scale 1.3 and opacity 0. Changing one of
// these numbers in only one of the two clips would make a visible jump.
Clip ButterflyLand() {
  return Posed(250ms, [](float t) {
    return Pose{.offset = {0, 60 * (1 - t)},
                .scale = Wings(t, 2) * (1.3F - 0.3F * t),
                .opacity = EaseOut(t)};
  });
}

Clip ButterflyCaught() {
  return Posed(950ms, [](float t) {
    return Pose{.offset = {40 * Wave(t, 1.5F), 380 * t * t},
                .scale = Wings(t, 7) * (1 + 0.6F * t),
                .opacity = 1 - t * t * t};
  });
}

}  // namespace tilegrove::clips
