// Drawing member views: a model point projected onto the sheet through the
// view's orientation, scale and placement; scale and orientation by name.
#include "host_fixture.h"

namespace {

// The model point model_ref lands on the sheet at drawing_ref, and other points are placed by
// their scaled offset from it. The status fields keep their defaults, so both queries by name
// succeed unless a test sets them.
sim::ViewData view(double scale, const sim::Mat9 &m, sim::Vec3 model_ref,
                   std::array<double, 2> drawing_ref) {
  sim::ViewData v;
  v.scale = scale;
  v.matrix = m;
  v.model_ref = model_ref;
  v.drawing_ref = drawing_ref;
  return v;
}

}  // namespace

using ViewMapping = HostTest;

TEST_F(ViewMapping, ProjectsThroughTurnScaleAndPlacement) {
  // Turned a quarter about Z, half scale, model (100, 0, 0) drawn at
  // (200, 150) on the sheet.
  tag_t v =
      sim::add_view("TOP@1", view(0.5, sim::rotation({0, 0, 1}, kHalfPi), {100, 0, 0}, {200, 150}));
  struct Case {
    sim::Vec3 model;
    double x, y;
  } cases[] = {
      {{100, 0, 0}, 200, 150},
      {{100, 10, 5}, 205, 150},  // model +Y is the view's X; depth is dropped
      {{90, 0, -8}, 200, 155},   // model -X is the view's Y
      {{120, -20, 0}, 190, 140},
  };
  // The last case traced: (120, -20, 0) lies (20, -20, 0) from the reference point. Along the
  // view's X (model +Y) that is -20, along its Y (model -X) also -20; halved and added to (200,
  // 150) they give (190, 140). The tolerance absorbs the rounding in the quarter turn.
  for (const Case &c : cases) {
    double map[2] = {0, 0};
    ASSERT_EQ(UF_VIEW_map_model_to_drawing(v, c.model.data(), map), 0);
    EXPECT_NEAR(map[0], c.x, 1e-12);
    EXPECT_NEAR(map[1], c.y, 1e-12);
  }
}

TEST_F(ViewMapping, FrontViewDropsTheDepthAxis) {
  // Looking along +Y: the sheet shows model X and Z.
  tag_t v = sim::add_view("FRONT@2", view(2, sim::axes({1, 0, 0}, {0, 0, 1}), {0, 0, 0}, {10, 20}));
  double map[2];
  const double p[3] = {3, 99, 7};
  ASSERT_EQ(UF_VIEW_map_model_to_drawing(v, p, map), 0);
  // 10 + 2 * 3 across and 20 + 2 * 7 up; the 99 along the line of sight adds nothing.
  EXPECT_NEAR(map[0], 16, 1e-12);
  EXPECT_NEAR(map[1], 34, 1e-12);
}

TEST_F(ViewMapping, SheetDistanceOverScaleIsTheModelDistance) {
  tag_t v = sim::add_view("V", view(0.5, sim::identity(), {0, 0, 0}, {50, 50}));
  double a[2], b[2];
  const double origin[3] = {10, 10, 0}, hole[3] = {60, 10, 0};
  ASSERT_EQ(UF_VIEW_map_model_to_drawing(v, origin, a), 0);
  ASSERT_EQ(UF_VIEW_map_model_to_drawing(v, hole, b), 0);
  // The points fall at x = 55 and x = 80, and 25 on the sheet over a scale of 0.5 is 50 in the
  // model. The placement cancels in the difference.
  EXPECT_DOUBLE_EQ((b[0] - a[0]) / 0.5, 50);
}

TEST_F(ViewMapping, NonViewObjectsAreRefused) {
  tag_t arc = sim::add_arc("A", sim::identity(), {0, 0, 0}, 1);
  double map[2];
  const double p[3] = {0, 0, 0};
  EXPECT_EQ(UF_VIEW_map_model_to_drawing(arc, p, map), sim::kWrongType);
  // A live object of the wrong type gets an error code but is not counted as a misuse, unlike the
  // tag of an undone object.
  EXPECT_EQ(w().misuses, 0);
}

TEST_F(ViewMapping, ScaleAndOrientationByName) {
  sim::Mat9 m = sim::rotation({1, 1, 0}, 0.3);
  sim::add_view("SIDE@3", view(0.25, m, {0, 0, 0}, {80, 90}));
  double ref[3] = {-1, -1, -1}, scale = 0;
  ASSERT_EQ(uc6442("SIDE@3", ref, &scale), 0);
  EXPECT_EQ(scale, 0.25);
  EXPECT_EQ(ref[0], 80);
  EXPECT_EQ(ref[1], 90);
  double got[9];
  ASSERT_EQ(uc6433("SIDE@3", got), 0);
  // Compared exactly: the matrix comes back as stored, with no arithmetic on the way.
  for (int k = 0; k < 9; ++k) EXPECT_EQ(got[k], m[k]);
}

TEST_F(ViewMapping, ScenarioCanMakeEitherQueryFailForOneView) {
  sim::ViewData bad_scale = view(2, sim::identity(), {0, 0, 0}, {0, 0});
  bad_scale.scale_status = 77;
  // Copied from bad_scale, so the scale status has to be cleared for the orientation query alone
  // to fail.
  sim::ViewData bad_turn = bad_scale;
  bad_turn.scale_status = 0;
  bad_turn.orientation_status = -5;
  sim::add_view("A", bad_scale);
  sim::add_view("B", bad_turn);
  double ref[3], scale = 9, m[9];
  EXPECT_EQ(uc6442("A", ref, &scale), 77);
  EXPECT_EQ(scale, 9) << "a failed query leaves the scale alone";
  EXPECT_EQ(uc6433("A", m), 0);
  EXPECT_EQ(uc6442("B", ref, &scale), 0);
  EXPECT_EQ(scale, 2);
  EXPECT_EQ(uc6433("B", m), -5);
}

TEST_F(ViewMapping, UnknownOrNonViewNameIsNonzero) {
  sim::add_arc("ARC", sim::identity(), {0, 0, 0}, 1);
  double ref[3], scale, m[9];
  EXPECT_NE(uc6442("NOPE", ref, &scale), 0);
  EXPECT_NE(uc6433("NOPE", m), 0);
  // The name exists here but belongs to an arc, so finding an object is not enough.
  EXPECT_NE(uc6442("ARC", ref, &scale), 0);
}
