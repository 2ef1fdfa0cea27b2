#include "engine/math.h"

#include <cstdlib>
#include <cstring>

namespace engine {

Color Color::FromHex(const char* hex) {
  if (!hex || hex[0] != '#') return {1, 0, 1, 1};
  size_t n = std::strlen(hex + 1);
  if (n != 6 && n != 8) return {1, 0, 1, 1};
  for (size_t i = 1; i <= n; ++i) {
    char c = hex[i];
    bool ok = (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
    if (!ok) return {1, 0, 1, 1};
  }
  auto byte = [&](int i) {
    char buf[3] = {hex[1 + i * 2], hex[2 + i * 2], 0};
    return static_cast<float>(std::strtol(buf, nullptr, 16)) / 255.0f;
  };
  return {byte(0), byte(1), byte(2), n == 8 ? byte(3) : 1.0f};
}

Quat Quat::FromEuler(Vec3 d) {
  // Most parts and objects are not turned at all: the product below is exactly this.
  if (d.x == 0 && d.y == 0 && d.z == 0) return {0, 0, 0, 1};
  // Order z, then x, then y (yaw outermost).
  float hx = d.x * kDeg2Rad * 0.5f, hy = d.y * kDeg2Rad * 0.5f, hz = d.z * kDeg2Rad * 0.5f;
  Quat qx{std::sin(hx), 0, 0, std::cos(hx)};
  Quat qy{0, std::sin(hy), 0, std::cos(hy)};
  Quat qz{0, 0, std::sin(hz), std::cos(hz)};
  return qy * qx * qz;
}

Vec3 Quat::ToEuler() const {
  // Inverse of FromEuler's y*x*z order. x from atan2 rather than asin: asin loses a fiftieth of
  // a degree next to straight up or down, where a top-down camera lives.
  float sinx = 2 * (w * x - y * z);
  float m10 = 2 * (w * z + x * y), m11 = 1 - 2 * (x * x + z * z);
  float cosx = std::hypot(m10, m11);
  float ex = std::atan2(sinx, cosx);
  float ey, ez;
  if (cosx < 1e-3f) {
    // Straight up or down: y and z turn about the same axis, so only their sum (or difference)
    // is known. Put it all in y; the general formulas would divide noise by noise.
    ey = std::atan2(2 * (w * y - x * z), 1 - 2 * (y * y + z * z));
    ez = 0;
  } else {
    ey = std::atan2(2 * (w * y + x * z), 1 - 2 * (x * x + y * y));
    ez = std::atan2(m10, m11);
  }
  auto wrap = [](float deg) {
    while (deg < 0) deg += 360;
    while (deg >= 360) deg -= 360;
    return deg;
  };
  return {wrap(ex / kDeg2Rad), wrap(ey / kDeg2Rad), wrap(ez / kDeg2Rad)};
}

Quat Quat::operator*(const Quat& o) const {
  return {w * o.x + x * o.w + y * o.z - z * o.y, w * o.y - x * o.z + y * o.w + z * o.x,
          w * o.z + x * o.y - y * o.x + z * o.w, w * o.w - x * o.x - y * o.y - z * o.z};
}

Quat Quat::LookRotation(Vec3 forward, Vec3 up) {
  Vec3 f = forward.Normalized();
  if (f.SqrLength() < 1e-12f) return {};
  Vec3 r = Vec3::Cross(up, f).Normalized();
  if (r.SqrLength() < 1e-12f) r = {1, 0, 0};
  Vec3 u = Vec3::Cross(f, r);
  // Rotation matrix with columns r, u, f to quaternion.
  float m00 = r.x, m01 = u.x, m02 = f.x, m10 = r.y, m11 = u.y, m12 = f.y, m20 = r.z, m21 = u.z,
        m22 = f.z;
  float tr = m00 + m11 + m22;
  Quat q;
  if (tr > 0) {
    float s = std::sqrt(tr + 1.0f) * 2;
    q = {(m21 - m12) / s, (m02 - m20) / s, (m10 - m01) / s, 0.25f * s};
  } else if (m00 > m11 && m00 > m22) {
    float s = std::sqrt(1.0f + m00 - m11 - m22) * 2;
    q = {0.25f * s, (m01 + m10) / s, (m02 + m20) / s, (m21 - m12) / s};
  } else if (m11 > m22) {
    float s = std::sqrt(1.0f + m11 - m00 - m22) * 2;
    q = {(m01 + m10) / s, 0.25f * s, (m12 + m21) / s, (m02 - m20) / s};
  } else {
    float s = std::sqrt(1.0f + m22 - m00 - m11) * 2;
    q = {(m02 + m20) / s, (m12 + m21) / s, 0.25f * s, (m10 - m01) / s};
  }
  return q;
}

}  // namespace engine
