/*
 * Draws the figure from ten capsules by measuring how far each pixel lies from them. PoseAt places
 * the capsules for one moment and bounds them; RenderScene visits the pixels within those bounds,
 * picks the capsule with the nearest surface, and takes alpha from that distance and colour from
 * Shade. One scene unit is the picture height and y points up, so x runs from 0 to the aspect
 * ratio and rows are flipped.
 */
#include "tools/fxrender/scene.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace fxrender {
namespace {

constexpr float kPi = 3.14159265f;
constexpr float kFigureHeight = 0.72f;  // of the picture height
constexpr float kGround = 0.12f;
constexpr float kWalkPeriod = 8.0f;  // seconds for one walk there and back
constexpr float kStepsPerSecond = 1.7f;
constexpr float kWavesPerSecond = 1.3f;
constexpr float kEdgePixels = 2.0f;

struct Vec2 {
  float x, y;
};
Vec2 operator+(Vec2 a, Vec2 b) { return {a.x + b.x, a.y + b.y}; }
Vec2 operator-(Vec2 a, Vec2 b) { return {a.x - b.x, a.y - b.y}; }
Vec2 operator*(Vec2 a, float s) { return {a.x * s, a.y * s}; }
float Dot(Vec2 a, Vec2 b) { return a.x * b.x + a.y * b.y; }
float Length(Vec2 a) { return std::sqrt(Dot(a, a)); }

// A direction at an angle from straight down, turned towards the way the
// figure faces.
Vec2 Limb(float angle, float length, float facing) {
  // Angle 0 points straight down, pi/2 straight ahead and pi straight up. facing is 1 or -1 and
  // mirrors x only.
  return {facing * std::sin(angle) * length, -std::cos(angle) * length};
}

enum class Material { kSkin, kShirt, kTrousers };

// A rounded segment of the body.
struct Capsule {
  Vec2 a, b;
  float radius;
  Material material;
};

struct Pose {
  // The size must match what PoseAt fills in: head and trunk, two parts for each leg and two for
  // each arm.
  std::array<Capsule, 10> parts;
  float minX, maxX, minY, maxY;  // bounds in scene units
};

Pose PoseAt(float t, float aspect) {
  const float h = kFigureHeight;
  const float walkAngle = 2.0f * kPi * t / kWalkPeriod;
  // Swings 0.3 of the width to either side of the middle: a quarter of the way through the period,
  // at 2 s, the figure is at 0.8 of the width.
  const float centreX = 0.5f * aspect + 0.3f * aspect * std::sin(walkAngle);
  // The cosine has the sign of the sideways speed, so the figure turns round at the ends of its
  // walk.
  const float facing = std::cos(walkAngle) >= 0.0f ? 1.0f : -1.0f;
  const float step = 2.0f * kPi * kStepsPerSecond * t;
  const float wave = 2.0f * kPi * kWavesPerSecond * t;

  // The hip sits 0.47 h above the ground, the length of both leg segments together (0.24 + 0.23).
  // The absolute sine lifts the body twice in each step cycle, once per leg.
  const Vec2 hip{centreX, kGround + 0.47f * h + 0.012f * std::fabs(std::sin(step))};
  const Vec2 neck = hip + Vec2{facing * 0.02f * h, 0.33f * h};
  const Vec2 head = neck + Vec2{facing * 0.01f * h, 0.11f * h};
  const Vec2 shoulder = neck - Vec2{0.0f, 0.03f * h};

  Pose pose{};
  int next = 0;
  pose.parts[next++] = {neck, head, 0.075f * h, Material::kSkin};
  pose.parts[next++] = {hip, neck, 0.085f * h, Material::kShirt};
  for (float side : {1.0f, -1.0f}) {
    const float swing = 0.42f * side * std::sin(step);
    // side * cos(step) is positive while this thigh swings forward, so the knee bends only then,
    // and only backwards, by up to 0.55 radians.
    const float knee = swing - 0.55f * std::max(0.0f, side * std::cos(step));
    const Vec2 kneeAt = hip + Limb(swing, 0.24f * h, facing);
    const Vec2 foot = kneeAt + Limb(knee, 0.23f * h, facing);
    pose.parts[next++] = {hip, kneeAt, 0.05f * h, Material::kTrousers};
    pose.parts[next++] = {kneeAt, foot, 0.04f * h, Material::kTrousers};
  }
  // One arm waves above the head, the other swings with the steps.
  const float raised = 2.5f + 0.35f * std::sin(wave);
  // raised stays between 2.15 and 2.85 radians, beyond the horizontal at about 1.57, so the elbow
  // is above the shoulder at every moment.
  const Vec2 wavingElbow = shoulder + Limb(raised, 0.17f * h, facing);
  pose.parts[next++] = {shoulder, wavingElbow, 0.035f * h, Material::kShirt};
  pose.parts[next++] = {
      wavingElbow, wavingElbow + Limb(raised + 0.6f * std::sin(wave + 1.0f), 0.16f * h, facing),
      0.03f * h, Material::kSkin};
  // The sign is opposite to that of the first leg's swing, so arm and leg move against each other.
  const float swinging = -0.45f * std::sin(step);
  const Vec2 swingingElbow = shoulder + Limb(swinging, 0.17f * h, facing);
  pose.parts[next++] = {shoulder, swingingElbow, 0.035f * h, Material::kShirt};
  pose.parts[next++] = {swingingElbow, swingingElbow + Limb(swinging + 0.35f, 0.16f * h, facing),
                        0.03f * h, Material::kSkin};

  // The bounds start inside out so that the first end point sets them. Both ends widened by the
  // radius enclose the whole capsule.
  pose.minX = pose.minY = 1e9f;
  pose.maxX = pose.maxY = -1e9f;
  for (const Capsule& part : pose.parts) {
    for (Vec2 end : {part.a, part.b}) {
      pose.minX = std::min(pose.minX, end.x - part.radius);
      pose.maxX = std::max(pose.maxX, end.x + part.radius);
      pose.minY = std::min(pose.minY, end.y - part.radius);
      pose.maxY = std::max(pose.maxY, end.y + part.radius);
    }
  }
  return pose;
}

// Distance from p to the capsule's axis, and how far along it p lies (0..1).
float AxisDistance(const Capsule& part, Vec2 p, float* along) {
  const Vec2 axis = part.b - part.a;
  // The floor avoids dividing by zero when both ends coincide; the distance is then measured to
  // that point.
  const float lengthSquared = std::max(Dot(axis, axis), 1e-12f);
  *along = std::clamp(Dot(p - part.a, axis) / lengthSquared, 0.0f, 1.0f);
  return Length(p - (part.a + axis * *along));
}

float Grain(uint32_t x, uint32_t y) {
  // Unsigned arithmetic wraps by definition, so a pixel position gives the same grain in every
  // frame.
  uint32_t n = x * 374761393u + y * 668265263u;
  n = (n ^ (n >> 13)) * 1274126177u;
  return static_cast<float>((n ^ (n >> 16)) & 0xFFFFu) / 65535.0f;
}

// Surface colour with its own pattern per material, shaded as a cylinder so
// the middle of each limb is brighter than its sides.
void Shade(const Capsule& part, Vec2 p, float axisDistance, float along, uint32_t x, uint32_t y,
           float rgb[3]) {
  float base[3] = {0.0f, 0.0f, 0.0f};
  float pattern = 1.0f;
  switch (part.material) {
    case Material::kSkin:
      base[0] = 0.86f, base[1] = 0.66f, base[2] = 0.52f;
      pattern = 0.9f + 0.1f * std::sin(40.0f * along);
      break;
    case Material::kShirt:
      base[0] = 0.22f, base[1] = 0.46f, base[2] = 0.82f;
      pattern = std::fmod(std::floor(p.y * 60.0f), 2.0f) == 0.0f ? 1.0f : 0.55f;
      break;
    case Material::kTrousers:
      base[0] = 0.45f, base[1] = 0.32f, base[2] = 0.22f;
      // Squares are 1/45 of the height, dark where the two cell numbers add up to an odd one:
      // (0.5, 0.3) lies in cell 22, 13, so its factor is 0.7.
      pattern = static_cast<int>(std::floor(p.x * 45.0f) + std::floor(p.y * 45.0f)) % 2 == 0 ? 1.0f
                                                                                             : 0.7f;
      break;
  }
  // Capped at 1 because soft-edge pixels lie beyond the radius, where the root below would get a
  // negative number. Brightness falls from 1 on the axis to 0.55 at the side.
  const float across = std::min(axisDistance / part.radius, 1.0f);
  const float roundness = 0.55f + 0.45f * std::sqrt(1.0f - across * across);
  const float grain = 0.9f + 0.2f * Grain(x, y);
  for (int c = 0; c < 3; ++c)
    rgb[c] = std::clamp(base[c] * pattern * roundness * grain, 0.0f, 1.0f);
}

uint8_t ToByte(float value) {
  return static_cast<uint8_t>(std::lround(std::clamp(value, 0.0f, 1.0f) * 255.0f));
}

}  // namespace

hostkit::Image RenderScene(double seconds, uint32_t width, uint32_t height) {
  hostkit::Image image(width, height);
  // Returns before the divisions by the height below.
  if (width == 0 || height == 0) return image;
  const float scale = static_cast<float>(height);  // pixels per scene unit
  const float aspect = static_cast<float>(width) / scale;
  const Pose pose = PoseAt(static_cast<float>(seconds), aspect);
  const float edge = kEdgePixels / scale;

  // Only the rows and columns the figure can touch are visited.
  const auto pixelRange = [](float low, float high, float pixelsPerUnit, uint32_t limit) {
    // The two spare pixels cover the soft edge, which reaches one pixel beyond the outline.
    // Clamping comes before the conversion because a negative float has no valid unsigned value.
    const float first = std::floor(low * pixelsPerUnit) - 2.0f;
    const float last = std::ceil(high * pixelsPerUnit) + 2.0f;
    return std::array<uint32_t, 2>{
        static_cast<uint32_t>(std::clamp(first, 0.0f, static_cast<float>(limit))),
        static_cast<uint32_t>(std::clamp(last, 0.0f, static_cast<float>(limit)))};
  };
  const auto columns = pixelRange(pose.minX, pose.maxX, scale, width);
  // Rows count from the top, so the highest point of the figure gives the first row.
  const auto rows = pixelRange(1.0f - pose.maxY, 1.0f - pose.minY, scale, height);

  for (uint32_t y = rows[0]; y < rows[1]; ++y) {
    for (uint32_t x = columns[0]; x < columns[1]; ++x) {
      const Vec2 p{(static_cast<float>(x) + 0.5f) / scale,
                   1.0f - (static_cast<float>(y) + 0.5f) / scale};
      float nearest = 1e9f;
      const Capsule* part = nullptr;
      float along = 0.0f;
      float axisDistance = 0.0f;
      for (const Capsule& candidate : pose.parts) {
        float candidateAlong = 0.0f;
        const float distance = AxisDistance(candidate, p, &candidateAlong);
        // Compares distances to the surface, not the axis, so thick and thin parts are weighed
        // alike. On a tie the earlier part stays.
        if (distance - candidate.radius < nearest) {
          nearest = distance - candidate.radius;
          part = &candidate;
          along = candidateAlong;
          axisDistance = distance;
        }
      }
      // Pixels whose coverage rounds to nothing stay transparent black.
      const uint8_t alpha = ToByte(0.5f - nearest / edge);
      if (alpha == 0) continue;
      float rgb[3];
      Shade(*part, p, axisDistance, along, x, y, rgb);
      uint8_t* pixel = image.Pixel(x, y);
      for (int c = 0; c < 3; ++c) pixel[c] = ToByte(rgb[c]);
      pixel[3] = alpha;
    }
  }
  return image;
}

}  // namespace fxrender
