// Points, boxes and colours, and the fixed mapping between the world and the logical screen.
#pragma once

#include <algorithm>
#include <cmath>
#include <numbers>

namespace tilegrove {

struct Vec2 {
  float x = 0;
  float y = 0;

  friend constexpr Vec2 operator+(Vec2 a, Vec2 b) { return {a.x + b.x, a.y + b.y}; }
  friend constexpr Vec2 operator-(Vec2 a, Vec2 b) { return {a.x - b.x, a.y - b.y}; }
  friend constexpr Vec2 operator*(Vec2 a, Vec2 b) { return {a.x * b.x, a.y * b.y}; }
  friend constexpr Vec2 operator*(Vec2 a, float k) { return {a.x * k, a.y * k}; }
  friend constexpr Vec2 operator/(Vec2 a, float k) { return {a.x / k, a.y / k}; }
  friend constexpr bool operator==(Vec2, Vec2) = default;
};

inline float Length(Vec2 v) { return std::hypot(v.x, v.y); }

// Counter-clockwise where y points up.
inline Vec2 Rotated(Vec2 v, float degrees) {
  if (degrees == 0) return v;
  const float radians = degrees * std::numbers::pi_v<float> / 180;
  const float sin = std::sin(radians);
  const float cos = std::cos(radians);
  return {v.x * cos - v.y * sin, v.x * sin + v.y * cos};
}

// Holds its low edges but not its high ones, so boxes laid side by side share no point and leave
// no seam.
struct Rect {
  Vec2 min;
  Vec2 max;

  static constexpr Rect Around(Vec2 centre, Vec2 size) {
    return {centre - size / 2, centre + size / 2};
  }
  constexpr Vec2 Size() const { return max - min; }
  constexpr Vec2 Centre() const { return (min + max) / 2; }
  constexpr bool Contains(Vec2 point) const {
    return point.x >= min.x && point.x < max.x && point.y >= min.y && point.y < max.y;
  }
  constexpr bool Overlaps(const Rect& other) const {
    return min.x < other.max.x && other.min.x < max.x && min.y < other.max.y && other.min.y < max.y;
  }
  float DistanceTo(Vec2 point) const {
    return Length(point -
                  Vec2{std::clamp(point.x, min.x, max.x), std::clamp(point.y, min.y, max.y)});
  }
  friend constexpr bool operator==(const Rect&, const Rect&) = default;
};

struct Color {
  float r = 1;
  float g = 1;
  float b = 1;
  float a = 1;

  static constexpr Color Hex(unsigned rgb, float alpha = 1) {
    const auto channel = [rgb](unsigned shift) {
      return static_cast<float>((rgb >> shift) & 0xffU) / 255;
    };
    return {channel(16), channel(8), channel(0), alpha};
  }
  friend constexpr bool operator==(const Color&, const Color&) = default;
};

// Screen points are logical pixels from the top left corner. World points are units, y up.
inline constexpr Vec2 kScreenSize{1080, 2160};
inline constexpr Rect kScreen{{0, 0}, kScreenSize};
inline constexpr float kPixelsPerUnit = 108;
inline constexpr Vec2 kViewCentre{0, -1.6F};

constexpr Vec2 WorldToScreen(Vec2 world) {
  return kScreen.Centre() + (world - kViewCentre) * Vec2{kPixelsPerUnit, -kPixelsPerUnit};
}

constexpr Vec2 ScreenToWorld(Vec2 screen) {
  return kViewCentre + (screen - kScreen.Centre()) * Vec2{1, -1} / kPixelsPerUnit;
}

}  // namespace tilegrove
