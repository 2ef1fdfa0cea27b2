/*
 * Value types for points, colours and rotations, with most of the arithmetic inline. Rotations are
 * built from Euler degrees or a forward direction, combined by multiplication and applied to
 * points with Rotate; they are expected to stay at unit length, which Inverse and Rotate rely on.
 */
#pragma once
// Small vector maths for the scene: world x right, y up, z forward (depth).
#include <cmath>

namespace engine {

struct Vec2 {
  float x = 0, y = 0;
  constexpr Vec2() = default;
  constexpr Vec2(float x_, float y_) : x(x_), y(y_) {}
  constexpr Vec2 operator+(Vec2 o) const { return {x + o.x, y + o.y}; }
  constexpr Vec2 operator-(Vec2 o) const { return {x - o.x, y - o.y}; }
  constexpr Vec2 operator*(float s) const { return {x * s, y * s}; }
  constexpr Vec2 operator/(float s) const { return {x / s, y / s}; }
  constexpr Vec2& operator+=(Vec2 o) { x += o.x; y += o.y; return *this; }
  constexpr Vec2& operator-=(Vec2 o) { x -= o.x; y -= o.y; return *this; }
  constexpr bool operator==(const Vec2&) const = default;
  float Length() const { return std::sqrt(x * x + y * y); }
};

struct Vec3 {
  float x = 0, y = 0, z = 0;
  constexpr Vec3() = default;
  constexpr Vec3(float x_, float y_, float z_) : x(x_), y(y_), z(z_) {}
  static constexpr Vec3 One() { return {1, 1, 1}; }
  static constexpr Vec3 Zero() { return {0, 0, 0}; }
  constexpr Vec3 operator+(Vec3 o) const { return {x + o.x, y + o.y, z + o.z}; }
  constexpr Vec3 operator-(Vec3 o) const { return {x - o.x, y - o.y, z - o.z}; }
  constexpr Vec3 operator-() const { return {-x, -y, -z}; }
  constexpr Vec3 operator*(float s) const { return {x * s, y * s, z * s}; }
  constexpr Vec3 operator/(float s) const { return {x / s, y / s, z / s}; }
  constexpr Vec3& operator+=(Vec3 o) { x += o.x; y += o.y; z += o.z; return *this; }
  constexpr Vec3& operator-=(Vec3 o) { x -= o.x; y -= o.y; z -= o.z; return *this; }
  constexpr Vec3& operator*=(float s) { x *= s; y *= s; z *= s; return *this; }
  constexpr bool operator==(const Vec3&) const = default;
  float Length() const { return std::sqrt(x * x + y * y + z * z); }
  constexpr float SqrLength() const { return x * x + y * y + z * z; }
  // A vector too short to have a direction gives zero instead of dividing by almost nothing;
  // LookRotation tests for that zero to choose its fallbacks.
  Vec3 Normalized() const {
    float l = Length();
    return l > 1e-12f ? *this / l : Vec3{};
  }
  static constexpr float Dot(Vec3 a, Vec3 b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
  // The order matters: x cross y gives z, while y cross x gives -z. Parallel vectors give zero.
  static constexpr Vec3 Cross(Vec3 a, Vec3 b) {
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
  }
  static constexpr Vec3 Scale(Vec3 a, Vec3 b) { return {a.x * b.x, a.y * b.y, a.z * b.z}; }
  static float Distance(Vec3 a, Vec3 b) { return (a - b).Length(); }
  // t is not clamped, so values outside 0..1 run past the ends: from 0 to 10, t = 1.2 gives 12.
  static constexpr Vec3 Lerp(Vec3 a, Vec3 b, float t) { return a + (b - a) * t; }
};

struct Color {
  float r = 1, g = 1, b = 1, a = 1;
  constexpr Color() = default;
  constexpr Color(float r_, float g_, float b_, float a_ = 1) : r(r_), g(g_), b(b_), a(a_) {}
  constexpr bool operator==(const Color&) const = default;
  static constexpr Color White() { return {1, 1, 1, 1}; }
  static constexpr Color Clear() { return {0, 0, 0, 0}; }
  // "#rrggbb" or "#rrggbbaa"; anything else gives magenta so a typo shows on screen.
  static Color FromHex(const char* hex);
};

// Rotation as a unit quaternion; the scene speaks Euler degrees (applied z, x, y as usual).
struct Quat {
  float x = 0, y = 0, z = 0, w = 1;
  static Quat FromEuler(Vec3 degrees);
  Vec3 ToEuler() const;
  // a * b turns by b first and then by a, which is why FromEuler writes y * x * z to apply z
  // first.
  Quat operator*(const Quat& o) const;
  Vec3 Rotate(Vec3 v) const;
  // Flipping the vector part undoes the turn only at unit length; nothing here divides by the
  // squared length.
  Quat Inverse() const { return {-x, -y, -z, w}; }
  static Quat LookRotation(Vec3 forward, Vec3 up = {0, 1, 0});
};

// Inline: the world's drawing turns every corner of every part with it.
inline Vec3 Quat::Rotate(Vec3 v) const {
  // Gives q * v * inverse(q) without the two full products. A 90 degree turn about y has u = (0,
  // 0.707, 0) and w = 0.707: for v = (0, 0, 1), t is (1.414, 0, 0), and the sum is (1, 0, 0), so
  // forward turns to the right.
  Vec3 u{x, y, z};
  Vec3 t = Vec3::Cross(u, v) * 2.0f;
  return v + t * w + Vec3::Cross(u, t);
}

constexpr float kDeg2Rad = 3.14159265358979f / 180.0f;

inline float Clamp01(float v) { return v < 0 ? 0 : (v > 1 ? 1 : v); }
// Needs lo <= hi. A NaN fails both comparisons and comes back unchanged, here and in Clamp01.
inline float Clamp(float v, float lo, float hi) { return v < lo ? lo : (v > hi ? hi : v); }
inline float Lerp(float a, float b, float t) { return a + (b - a) * t; }

}  // namespace engine
