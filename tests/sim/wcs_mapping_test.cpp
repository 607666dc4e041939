// Mapping between absolute and WCS coordinates for a moved and turned WCS,
// the WCS's matrix as the host hands it out, the two matrix helpers and an
// arc's centre carried from its own system into absolute coordinates.
#include <cmath>
#include <random>

#include "host_fixture.h"

namespace {

sim::Vec3 map(int from, sim::Vec3 p, int to) {
  double out[3] = {NAN, NAN, NAN};
  EXPECT_EQ(UF_CSYS_map_point(from, p.data(), to, out), 0);
  return {out[0], out[1], out[2]};
}

void expect_near(const sim::Vec3 &a, const sim::Vec3 &b, double tol) {
  for (int k = 0; k < 3; ++k) EXPECT_NEAR(a[k], b[k], tol) << "component " << k;
}

}  // namespace

using WcsMapping = HostTest;

TEST_F(WcsMapping, TurnedAndMovedWcsAgainstHandComputedPoints) {
  // WCS at (10, 20, 30), turned a quarter about Z: its X axis is absolute
  // +Y, its Y axis absolute -X.
  sim::set_wcs({10, 20, 30}, sim::rotation({0, 0, 1}, kHalfPi));
  struct Case {
    sim::Vec3 abs, wcs;
  } cases[] = {
      {{10, 20, 30}, {0, 0, 0}},
      {{10, 25, 30}, {5, 0, 0}},
      {{7, 20, 31}, {0, 3, 1}},
      {{0, 0, 0}, {-20, 10, -30}},
  };
  for (const Case &c : cases) {
    expect_near(map(UF_CSYS_ROOT_COORDS, c.abs, UF_CSYS_ROOT_WCS_COORDS), c.wcs, 1e-12);
    expect_near(map(UF_CSYS_ROOT_WCS_COORDS, c.wcs, UF_CSYS_ROOT_COORDS), c.abs, 1e-12);
  }
}

TEST_F(WcsMapping, WcsInAnInclinedPlane) {
  // X along (1, 1, 0), Y straight up: the WCS's XY plane stands upright.
  const double s = std::sqrt(0.5);
  sim::set_wcs({1, 2, 3}, sim::axes({1, 1, 0}, {0, 0, 1}));
  expect_near(map(UF_CSYS_ROOT_COORDS, {2, 3, 3}, UF_CSYS_ROOT_WCS_COORDS), {2 * s, 0, 0}, 1e-12);
  expect_near(map(UF_CSYS_ROOT_COORDS, {1, 2, 7}, UF_CSYS_ROOT_WCS_COORDS), {0, 4, 0}, 1e-12);
  // Z is X cross Y: (s, s, 0) x (0, 0, 1) = (s, -s, 0).
  expect_near(map(UF_CSYS_ROOT_WCS_COORDS, {0, 0, 1}, UF_CSYS_ROOT_COORDS), {1 + s, 2 - s, 3},
              1e-12);
}

TEST_F(WcsMapping, RoundTripsForAnyRotation) {
  std::mt19937 rng(7);
  std::uniform_real_distribution<double> u(-1000, 1000), ang(-6.3, 6.3);
  for (int i = 0; i < 200; ++i) {
    sim::set_wcs({u(rng), u(rng), u(rng)}, sim::rotation({u(rng), u(rng), u(rng)}, ang(rng)));
    sim::Vec3 p{u(rng), u(rng), u(rng)};
    sim::Vec3 there = map(UF_CSYS_ROOT_COORDS, p, UF_CSYS_ROOT_WCS_COORDS);
    expect_near(map(UF_CSYS_ROOT_WCS_COORDS, there, UF_CSYS_ROOT_COORDS), p, 1e-9);
    // Distances survive the turn.
    sim::Vec3 o = map(UF_CSYS_ROOT_COORDS, sim::wcs_origin(), UF_CSYS_ROOT_WCS_COORDS);
    expect_near(o, {0, 0, 0}, 1e-9);
    double n_abs = std::hypot(p[0] - sim::wcs_origin()[0], p[1] - sim::wcs_origin()[1],
                              p[2] - sim::wcs_origin()[2]);
    EXPECT_NEAR(std::hypot(there[0], there[1], there[2]), n_abs, 1e-9);
  }
}

TEST_F(WcsMapping, MapsInPlaceAndRefusesOtherSystems) {
  sim::set_wcs({5, 0, 0}, sim::identity());
  double p[3] = {6, 1, 1};
  ASSERT_EQ(UF_CSYS_map_point(UF_CSYS_ROOT_COORDS, p, UF_CSYS_ROOT_WCS_COORDS, p), 0);
  EXPECT_EQ(p[0], 1);
  double out[3];
  EXPECT_EQ(UF_CSYS_map_point(2, p, UF_CSYS_ROOT_COORDS, out), sim::kBadArgument);
  EXPECT_EQ(UF_CSYS_map_point(UF_CSYS_ROOT_COORDS, p, 4, out), sim::kBadArgument);
}

TEST_F(WcsMapping, WcsMatrixReachedThroughItsObjects) {
  sim::Mat9 m = sim::rotation({1, 2, 3}, 0.7);
  sim::set_wcs({1, 1, 1}, m);
  tag_t wcs = 0, mtx = 0;
  ASSERT_EQ(UF_CSYS_ask_wcs(&wcs), 0);
  EXPECT_EQ(wcs, w().wcs);
  ASSERT_EQ(UF_CSYS_ask_matrix_of_object(wcs, &mtx), 0);
  double v[9];
  ASSERT_EQ(UF_CSYS_ask_matrix_values(mtx, v), 0);
  for (int k = 0; k < 9; ++k) EXPECT_EQ(v[k], m[k]);
  double z[3];
  UF_MTX3_z_vec(v, z);
  EXPECT_EQ(z[0], m[6]);
  EXPECT_EQ(z[1], m[7]);
  EXPECT_EQ(z[2], m[8]);
  // A csys is no matrix, a matrix has no matrix of its own.
  EXPECT_EQ(UF_CSYS_ask_matrix_values(wcs, v), sim::kWrongType);
  EXPECT_EQ(UF_CSYS_ask_matrix_of_object(mtx, &mtx), sim::kWrongType);
}

TEST_F(WcsMapping, RotationBuilderGivesTheTurnedAxesAsRows) {
  sim::Mat9 m = sim::rotation({0, 0, 1}, kHalfPi);
  const double want[9] = {0, 1, 0, -1, 0, 0, 0, 0, 1};
  for (int k = 0; k < 9; ++k) EXPECT_NEAR(m[k], want[k], 1e-15) << k;
  sim::Mat9 f = sim::axes_from_z({0, 0, -2});
  EXPECT_NEAR(f[8], -1, 1e-15);
  // Right-handed: X cross Y is Z.
  EXPECT_NEAR(f[0] * f[4] - f[1] * f[3], f[8], 1e-15);
}

TEST_F(WcsMapping, VectorTimesMatrixAppliesTheTranspose) {
  const double vec[3] = {1, 2, 3};
  const double mtx[9] = {1, 2, 3, 4, 5, 6, 7, 8, 9};
  double out[3];
  UF_MTX3_vec_multiply_t(vec, mtx, out);
  // out[j] = sum over k of vec[k] * mtx[3k + j]
  EXPECT_EQ(out[0], 1 * 1 + 2 * 4 + 3 * 7);
  EXPECT_EQ(out[1], 1 * 2 + 2 * 5 + 3 * 8);
  EXPECT_EQ(out[2], 1 * 3 + 2 * 6 + 3 * 9);
}

TEST_F(WcsMapping, ArcCentreComesBackToAbsoluteThroughItsMatrix) {
  sim::Mat9 m = sim::axes_from_z({1, -2, 0.5});
  tag_t arc = sim::add_arc("H1", m, {12.5, -3, 40}, 4);
  UF_CURVE_arc_t data;
  ASSERT_EQ(UF_CURVE_ask_arc_data(arc, &data), 0);
  EXPECT_EQ(data.radius, 4);
  EXPECT_EQ(data.end_angle - data.start_angle, 6.283185307179586);
  double v[9], abs[3];
  ASSERT_EQ(UF_CSYS_ask_matrix_values(data.matrix_tag, v), 0);
  tag_t via_object = 0;
  ASSERT_EQ(UF_CSYS_ask_matrix_of_object(arc, &via_object), 0);
  EXPECT_EQ(via_object, data.matrix_tag);
  UF_MTX3_vec_multiply_t(data.arc_center, v, abs);
  expect_near({abs[0], abs[1], abs[2]}, {12.5, -3, 40}, 1e-12);
  // The centre as stored is not the absolute one for a turned plane.
  EXPECT_GT(std::fabs(data.arc_center[0] - 12.5) + std::fabs(data.arc_center[1] + 3), 1e-3);
}
