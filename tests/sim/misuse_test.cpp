// Misuse the host catches rather than tolerates: calls outside a session,
// tags of no object or of an undone one. Each answers an error status and
// leaves a Misuse event naming the call.
#include "host_fixture.h"

using Misuse = HostTest;

TEST_F(Misuse, CallsOutsideASessionAreRefused) {
  tag_t arc = sim::add_arc("A", sim::identity(), {0, 0, 0}, 1);
  ASSERT_EQ(UF_terminate(), 0);
  struct Case {
    const char *op;
    int status;
  } cases[] = {
      {"UF_OBJ_set_color", UF_OBJ_set_color(arc, 3)},
      {"UF_DISP_set_highlight", UF_DISP_set_highlight(arc, 1)},
      {"UF_terminate", UF_terminate()},
      {"UF_UI_set_status", UF_UI_set_status("x")},
  };
  auto misuse = events(sim::Event::What::Misuse);
  ASSERT_EQ(misuse.size(), std::size(cases));
  for (size_t i = 0; i < std::size(cases); ++i) {
    EXPECT_EQ(cases[i].status, sim::kNotInitialized) << cases[i].op;
    EXPECT_EQ(misuse[i].op, cases[i].op);
  }
  EXPECT_EQ(obj(arc).color, 1);
  EXPECT_FALSE(obj(arc).highlighted);
  EXPECT_EQ(UF_PART_ask_display_part(), 0u) << "no part outside a session";
  EXPECT_EQ(w().misuses, 5);
}

TEST_F(Misuse, SessionsNest) {
  ASSERT_EQ(UF_initialize(), 0);
  ASSERT_EQ(UF_terminate(), 0);
  tag_t wcs;
  EXPECT_EQ(UF_CSYS_ask_wcs(&wcs), 0) << "the outer session is still open";
  ASSERT_EQ(UF_terminate(), 0);
  EXPECT_EQ(UF_CSYS_ask_wcs(&wcs), sim::kNotInitialized);
}

TEST_F(Misuse, TagsOfNoObjectAreRefused) {
  tag_t arc = sim::add_arc("A", sim::identity(), {0, 0, 0}, 1);
  const tag_t bad[] = {0, 1, 12345, arc + 1000};
  for (tag_t t : bad) {
    int type, sub;
    EXPECT_EQ(UF_OBJ_ask_type_and_subtype(t, &type, &sub), sim::kBadTag) << t;
  }
  EXPECT_EQ(w().misuses, int(std::size(bad)));
}

TEST_F(Misuse, WrongTypeIsAnErrorButNoMisuse) {
  tag_t face = sim::add_face("F", {0, 0, 0}, {0, 0, 1}, 2);
  UF_CURVE_arc_t arc;
  EXPECT_EQ(UF_CURVE_ask_arc_data(face, &arc), sim::kWrongType);
  int type;
  double p[3], d[3], box[6], r, rd;
  int nd;
  tag_t a = sim::add_arc("A", sim::identity(), {0, 0, 0}, 1);
  EXPECT_EQ(UF_MODL_ask_face_data(a, &type, p, d, box, &r, &rd, &nd), sim::kWrongType);
  EXPECT_EQ(w().misuses, 0);
}

TEST_F(Misuse, PartAndObjectQueries) {
  tag_t face = sim::add_face("F9", {1, 2, 3}, {0, 0, 2}, 2.5, 4);
  int type = 0, sub = -1;
  ASSERT_EQ(UF_OBJ_ask_type_and_subtype(face, &type, &sub), 0);
  EXPECT_EQ(type, UF_cylinder_type);
  char name[UF_OBJ_NAME_BUFSIZE];
  ASSERT_EQ(UF_OBJ_ask_name(face, name), 0);
  EXPECT_STREQ(name, "F9");
  tag_t unnamed = sim::add_object("", UF_solid_type);
  EXPECT_EQ(UF_OBJ_ask_name(unnamed, name), sim::kNoName);
  double p[3], d[3], box[6], r, rd;
  int ft, nd;
  ASSERT_EQ(UF_MODL_ask_face_data(face, &ft, p, d, box, &r, &rd, &nd), 0);
  EXPECT_EQ(ft, 16);
  EXPECT_EQ(p[2], 3);
  EXPECT_EQ(d[2], 1) << "the axis comes back unit length";
  EXPECT_EQ(r, 2.5);
  EXPECT_EQ(box[2], 3);
  EXPECT_EQ(box[5], 7);
  EXPECT_EQ(box[0], 1 - 2.5);
  EXPECT_EQ(UF_PART_ask_display_part(), w().part_tag);
  w().has_part = false;
  EXPECT_EQ(UF_PART_ask_display_part(), 0u);
}
