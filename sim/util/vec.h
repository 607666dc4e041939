// Three-vectors and 3 x 3 matrices, row by row, and the arithmetic the
// simulated host and its scenario reader share on them.
#ifndef QUORNE_SIM_UTIL_VEC_H
#define QUORNE_SIM_UTIL_VEC_H

#include <array>
#include <cmath>
#include <stdexcept>

namespace sim {

using Vec3 = std::array<double, 3>;
using Mat9 = std::array<double, 9>;  // row by row, third row the Z axis

inline double dot(const Vec3 &a, const Vec3 &b) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }

inline Vec3 cross(const Vec3 &a, const Vec3 &b) {
  return {a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]};
}

// v scaled to length 1; a zero or non-finite length is refused.
inline Vec3 unit(const Vec3 &v) {
  const double n = std::sqrt(dot(v, v));
  if (!(n > 0)) throw std::invalid_argument("zero-length axis");
  return {v[0] / n, v[1] / n, v[2] / n};
}

// The matrix whose rows are x, y and z.
inline Mat9 rows(const Vec3 &x, const Vec3 &y, const Vec3 &z) {
  return {x[0], x[1], x[2], y[0], y[1], y[2], z[0], z[1], z[2]};
}

}  // namespace sim

#endif
