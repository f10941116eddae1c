// Small vector maths for the content tools: plain value types, left-handed, y up.
#pragma once

#include <algorithm>
#include <cmath>

namespace skv::content {

struct Vec2 {
  float x = 0, y = 0;
};

struct Vec3 {
  float x = 0, y = 0, z = 0;
  // Declaring the three-float constructor suppresses the implicit default one, so this brings it
  // back; `Vec3 v;` then starts at the zero vector through the member initialisers.
  Vec3() = default;
  constexpr Vec3(float ax, float ay, float az) : x(ax), y(ay), z(az) {}
  Vec3 operator+(Vec3 o) const { return {x + o.x, y + o.y, z + o.z}; }
  Vec3 operator-(Vec3 o) const { return {x - o.x, y - o.y, z - o.z}; }
  Vec3 operator*(float s) const { return {x * s, y * s, z * s}; }
  Vec3 operator/(float s) const { return {x / s, y / s, z / s}; }
  Vec3 operator-() const { return {-x, -y, -z}; }
  Vec3& operator+=(Vec3 o) {
    x += o.x;
    y += o.y;
    z += o.z;
    return *this;
  }
  Vec3& operator-=(Vec3 o) {
    x -= o.x;
    y -= o.y;
    z -= o.z;
    return *this;
  }
  Vec3& operator*=(float s) {
    x *= s;
    y *= s;
    z *= s;
    return *this;
  }
};

inline Vec3 Mul(Vec3 a, Vec3 b) { return {a.x * b.x, a.y * b.y, a.z * b.z}; }
inline float Dot(Vec3 a, Vec3 b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
// The order of the arguments sets the sign: Cross of +x and +y gives +z, and swapping them gives
// -z.
inline Vec3 Cross(Vec3 a, Vec3 b) { return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x}; }
inline float Length(Vec3 a) { return std::sqrt(Dot(a, a)); }
// A vector of length 1e-12 or less has no usable direction, so the result is straight up instead
// of a division by zero.
inline Vec3 Normalize(Vec3 a) {
  float l = Length(a);
  return l > 1e-12f ? a / l : Vec3{0, 1, 0};
}
// t is not clamped, so values outside 0..1 extrapolate past a or b.
inline Vec3 Lerp(Vec3 a, Vec3 b, float t) { return a + (b - a) * t; }
inline float Lerp(float a, float b, float t) { return a + (b - a) * t; }
inline float Clamp01(float v) { return std::clamp(v, 0.0f, 1.0f); }
// The edges may run downwards: Smooth(1.0f, 0.1f, v) is 1 for v up to 0.1 and 0 from 1.0 on.
// Smooth(0.12f, 0, 0.06f) gives t = 0.5 and returns 0.25 * 2 = 0.5. The two edges must differ,
// because their difference is the divisor.
inline float Smooth(float e0, float e1, float v) {
  float t = Clamp01((v - e0) / (e1 - e0));
  return t * t * (3 - 2 * t);
}
inline Vec3 Min(Vec3 a, Vec3 b) { return {std::min(a.x, b.x), std::min(a.y, b.y), std::min(a.z, b.z)}; }
inline Vec3 Max(Vec3 a, Vec3 b) { return {std::max(a.x, b.x), std::max(a.y, b.y), std::max(a.z, b.z)}; }

constexpr float kPi = 3.14159265358979f;
inline float Radians(float deg) { return deg * kPi / 180.0f; }

// Rotation about the y axis by `deg` degrees in the same sense as the scene's yaw
// (a heading of 90 degrees turns +x towards +z).
inline Vec3 RotateY(Vec3 v, float deg) {
  float c = std::cos(Radians(deg)), s = std::sin(Radians(deg));
  return {v.x * c - v.z * s, v.y, v.x * s + v.z * c};
}

}  // namespace skv::content
