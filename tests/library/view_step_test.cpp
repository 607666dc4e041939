// The view step on its record: what it stores for a view and for the WCS,
// when it asks to be run again, and that a failure stores nothing.
#include <cmath>

#include "host/uf_model.h"
#include "select/view_step.h"
#include "sim/host_api.h"
#include "tests/library/library_fixture.h"

namespace {

const double kRootHalf = std::sqrt(0.5);

class ViewStepTest : public LibraryTest {
 protected:
  void SetUp() override {
    LibraryTest::SetUp();
    u_dat_.tag = 12345;  // whatever a previous try left
    for (double &d : u_dat_.dir) d = 99.0;
  }
  static void AnswerView(const std::string &pick, const std::string &action = "ok") {
    sim::Answer a{};
    a.dialog = sim::Answer::Dialog::Single;
    if (!pick.empty()) a.picks = {pick};
    a.action = action;
    sim::world().script.push_back(a);
  }
  static void Fail(const std::string &op, int nth = 1, int status = 77) {
    sim::world().faults.push_back(sim::Fault{op, nth, false, status});
  }
  static bool Called(const std::string &op) {
    for (const sim::TraceEntry &t : sim::world().trace)
      if (t.op == op) return true;
    return false;
  }
  void ExpectDirUntouched() {
    for (double d : u_dat_.dir) EXPECT_EQ(d, 99.0);
  }
};

TEST_F(ViewStepTest, WcsModeStoresNoViewScaleOneAndTheRoundedWcsAxis) {
  // A WCS turned about X so that its Z axis is (0, -1e-17, 1) to the last bit.
  sim::set_wcs({5, 6, 7}, sim::axes({1, 0, 0}, {0, 1, 1e-17}));
  ASSERT_LT(sim::wcs_matrix()[7], 0.0);
  AnswerView("");
  EXPECT_EQ(ViewStep(&u_dat_), 3);
  EXPECT_EQ(u_dat_.tag, NULL_TAG);
  EXPECT_EQ(u_dat_.val[2], 1.0);
  EXPECT_EQ(u_dat_.dir[0], 0.0);
  EXPECT_EQ(u_dat_.dir[1], 0.0) << "a component of 1e-17 is stored as zero";
  EXPECT_EQ(u_dat_.dir[2], 1.0) << "so an axis-aligned WCS gives an exact unit vector";
}

TEST_F(ViewStepTest, WcsModeRoundsATiltedAxisAtFourteenPlaces) {
  sim::set_wcs({0, 0, 0}, sim::rotation({1, 0, 0}, std::atan(1.0)));  // Z axis (0, -r, r)
  AnswerView("");
  EXPECT_EQ(ViewStep(&u_dat_), 3);
  EXPECT_EQ(u_dat_.dir[1], -0.70710678118655);
  EXPECT_EQ(u_dat_.dir[2], 0.70710678118655);
  EXPECT_NE(u_dat_.dir[2], kRootHalf);
}

TEST_F(ViewStepTest, ViewModeStoresTheViewItsScaleAndItsRoundedNormal) {
  sim::ViewData v;
  v.scale = 0.25;
  v.matrix = sim::axes({0, 1, 0}, {-kRootHalf, 0, kRootHalf});
  tag_t view = sim::add_view("ISO@4", v);
  AnswerView("ISO@4");
  EXPECT_EQ(ViewStep(&u_dat_), 3);
  EXPECT_EQ(u_dat_.tag, view);
  EXPECT_EQ(u_dat_.val[2], 0.25);
  EXPECT_EQ(u_dat_.dir[0], 0.70710678118655);
  EXPECT_EQ(u_dat_.dir[1], 0.0);
  EXPECT_EQ(u_dat_.dir[2], 0.70710678118655);
  EXPECT_FALSE(sim::find(view)->highlighted) << "the picked view is unhighlighted";
}

TEST_F(ViewStepTest, ViewNamesOfTheHostsLongestLengthComeThroughWhole) {
  // Names of 30 bytes (the host's longest) and 29, ending in a letter or in
  // a full-width character: the scale and orientation are asked by the
  // whole name, so a name cut by even one byte names no view.
  const std::string kanji = "\x88\x9F";  // one full-width character
  const std::string names[] = {
      std::string(UF_OBJ_NAME_LEN, 'N'),     std::string(UF_OBJ_NAME_LEN - 2, 'K') + kanji,
      std::string(UF_OBJ_NAME_LEN - 1, 'L'), std::string(UF_OBJ_NAME_LEN - 3, 'J') + kanji,
      std::string(UF_OBJ_NAME_LEN - 1, 'N'),  // the first one cut by a byte: another view
  };
  double scale = 0.5;
  for (const std::string &name : names) {
    sim::ViewData v;
    v.scale = scale;
    v.matrix = sim::axes({0, 0, 1}, {1, 0, 0});  // its Z axis is absolute Y
    tag_t view = sim::add_view(name, v);
    AnswerView(name);
    EXPECT_EQ(ViewStep(&u_dat_), 3) << name;
    EXPECT_EQ(u_dat_.tag, view) << name;
    EXPECT_EQ(u_dat_.val[2], scale) << name;
    EXPECT_EQ(u_dat_.dir[1], 1.0) << name << ": the orientation read by the name";
    scale += 0.25;
  }
  EXPECT_TRUE(EventTexts(sim::Event::What::MessageBox).empty());
  EXPECT_EQ(sim::world().misuses, 0);
}

TEST_F(ViewStepTest, UnreadableScaleOrOrientationShowsAMessageAndAsksAgain) {
  sim::ViewData bad_scale, bad_orientation;
  bad_scale.scale_status = 9;
  bad_orientation.orientation_status = -9;
  sim::add_view("NOSCALE", bad_scale);
  sim::add_view("NOTURN", bad_orientation);

  AnswerView("NOSCALE");
  EXPECT_EQ(ViewStep(&u_dat_), 0);
  AnswerView("NOTURN");
  EXPECT_EQ(ViewStep(&u_dat_), 0);
  EXPECT_EQ(EventTexts(sim::Event::What::MessageBox),
            (std::vector<std::string>{
                Cp932("ビューの倍率を取得できませんでした。ビューを選択し直して下さい。"),
                Cp932("ビューの向きを取得できませんでした。ビューを選択し直して下さい。")}));
  EXPECT_TRUE(sim::world().syslog.empty()) << "nothing is reported in the log";
  ExpectDirUntouched();

  // The next try starts from a cleared tag, so the WCS is taken cleanly.
  AnswerView("");
  EXPECT_EQ(ViewStep(&u_dat_), 3);
  EXPECT_EQ(u_dat_.tag, NULL_TAG);
  EXPECT_EQ(u_dat_.val[2], 1.0);
}

TEST_F(ViewStepTest, BackAndCancelAnswerOneAndTwo) {
  AnswerView("", "back");
  EXPECT_EQ(ViewStep(&u_dat_), 1);
  AnswerView("", "cancel");
  EXPECT_EQ(ViewStep(&u_dat_), 2);
  EXPECT_EQ(u_dat_.tag, NULL_TAG);
  ExpectDirUntouched();
}

struct ViewFault {
  const char *name;
  const char *op;
  bool pick;              // a view is picked (else the WCS)
  const char *not_after;  // a call the step must not make after the failure
};

// Cases print by name: their raw bytes hold padding that memcheck
// rightly calls uninitialised.
void PrintTo(const ViewFault &c, std::ostream *os) { *os << c.name; }

class ViewFaultTest : public ViewStepTest, public ::testing::WithParamInterface<ViewFault> {};

TEST_P(ViewFaultTest, FailingCallIsReportedAndEndsTheCommandStoringNothing) {
  const ViewFault &c = GetParam();
  sim::add_view("TOP@1", sim::ViewData{});
  Fail(c.op);
  AnswerView(c.pick ? "TOP@1" : "");
  EXPECT_EQ(ViewStep(&u_dat_), 2);
  ASSERT_EQ(sim::world().syslog.size(), 5u);
  EXPECT_EQ(sim::world().syslog[3].rfind(std::string(c.op) + "(", 0), 0u) << sim::world().syslog[3];
  EXPECT_NE(sim::world().syslog[0].find(" in select/view_step.cpp:"), std::string::npos);
  if (*c.not_after) {
    EXPECT_FALSE(Called(c.not_after));
  }
  ExpectDirUntouched();
}

INSTANTIATE_TEST_SUITE_P(
    Calls, ViewFaultTest,
    ::testing::Values(
        ViewFault{"dialog", "UF_UI_select_with_single_dialog", true, "UF_OBJ_ask_name"},
        ViewFault{"mask", "UF_UI_set_sel_mask", true, "UF_UI_set_sel_procs"},
        ViewFault{"procs", "UF_UI_set_sel_procs", true, "UF_OBJ_ask_name"},
        ViewFault{"highlight", "UF_DISP_set_highlight", true, "UF_OBJ_ask_name"},
        ViewFault{"name", "UF_OBJ_ask_name", true, "uc6442"},
        ViewFault{"wcs", "UF_CSYS_ask_wcs", false, "UF_CSYS_ask_matrix_of_object"},
        ViewFault{"wcs_matrix", "UF_CSYS_ask_matrix_of_object", false, "UF_CSYS_ask_matrix_values"},
        ViewFault{"wcs_values", "UF_CSYS_ask_matrix_values", false, ""}),
    [](const ::testing::TestParamInfo<ViewFault> &i) { return std::string(i.param.name); });

}  // namespace
