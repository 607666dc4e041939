// The fault plan: an operation fails at its n-th call or from then on, with
// the status chosen; "*" counts every injectable call together. A failed
// call does nothing else, and the trace says the fault made it.
#include "host_fixture.h"

namespace {

// The status is dropped, so a caller tells failure from the tag: t starts at 0 and a faulted
// create leaves it there.
tag_t make_line() {
  UF_CURVE_line_t l = {{0, 0, 0}, {1, 0, 0}};
  tag_t t = 0;
  UF_CURVE_create_line(&l, &t);
  return t;
}

}  // namespace

using Faults = HostTest;

TEST_F(Faults, EveryKindFailsTheCallsItNames) {
  struct Case {
    const char *what;
    const char *op;  // the fault: its operation, nth call, persistence, status
    int nth;
    bool persistent;
    int status;
    // Two results per round for three rounds, so even places are set_color and odd ones ask_wcs.
    // For "*" at 3, UF_initialize is call 1, the first set_color 2 and the first ask_wcs 3, which
    // puts the 11 at place 1.
    std::vector<int> want;  // results of set_color, ask_wcs, set_color, ask_wcs, ...
  } cases[] = {
      {"second set_color, once", "UF_OBJ_set_color", 2, false, 7, {0, 0, 7, 0, 0, 0}},
      {"set_color from the second on", "UF_OBJ_set_color", 2, true, -3, {0, 0, -3, 0, -3, 0}},
      // UF_initialize is the first call of all.
      {"third call of all, once", "*", 3, false, 11, {0, 11, 0, 0, 0, 0}},
      {"every call from the fourth", "*", 4, true, -1, {0, 0, -1, -1, -1, -1}},
      {"first ask_wcs, negative", "UF_CSYS_ask_wcs", 1, false, -2, {0, -2, 0, 0, 0, 0}},
  };
  for (const Case &c : cases) {
    // The fixture has already initialized its session. Starting again lets the fault be in place
    // before UF_initialize, so that each case counts from the same first call.
    sim::reset_world();
    w().faults.push_back(sim::Fault{c.op, c.nth, c.persistent, c.status});
    ASSERT_EQ(UF_initialize(), 0);
    // Adding the arc straight to the world is not a host call and takes no number in the "*"
    // count.
    tag_t arc = sim::add_arc("A", sim::identity(), {0, 0, 0}, 1);
    std::vector<int> got;
    for (int i = 0; i < 3; ++i) {
      // Colours 2, 3 and 4 are all in range and the arc exists, so any status other than 0 comes
      // from the fault.
      got.push_back(UF_OBJ_set_color(arc, 2 + i));
      tag_t wcs;
      got.push_back(UF_CSYS_ask_wcs(&wcs));
    }
    EXPECT_EQ(got, c.want) << c.what;
  }
}

TEST_F(Faults, FailedCallHasNoEffectAndIsMarkedInTheTrace) {
  w().faults.push_back({"UF_CURVE_create_line", 1, false, 42});
  UF_CURVE_line_t l = {{0, 0, 0}, {1, 0, 0}};
  tag_t t = 0;
  EXPECT_EQ(UF_CURVE_create_line(&l, &t), 42);
  EXPECT_EQ(t, 0u);
  EXPECT_TRUE(sim::made_objects().empty());
  EXPECT_TRUE(w().journal.empty());
  const sim::TraceEntry &e = w().trace.back();
  EXPECT_EQ(e.op, "UF_CURVE_create_line");
  EXPECT_EQ(e.result, 42);
  EXPECT_TRUE(e.injected);
  EXPECT_NE(make_line(), 0u) << "transient: the next call works";
  // The entry has to be fetched again, because e was bound to the failed call's entry and
  // make_line has since added its own.
  EXPECT_FALSE(w().trace.back().injected);
}

TEST_F(Faults, StarSkipsTheOperationsNobodyChecks) {
  // UF_initialize is call 1; the matrix helper and the message box are not
  // counted, so set_color is call 2.
  w().faults.push_back({"*", 2, false, 5});
  double m[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1}, z[3];
  EXPECT_EQ(UF_MTX3_z_vec(m, z), 0);
  EXPECT_EQ(uc1601("hello", 1), 1);
  EXPECT_NE(UF_PART_ask_display_part(), 0u);
  tag_t arc = sim::add_arc("A", sim::identity(), {0, 0, 0}, 1);
  EXPECT_EQ(UF_OBJ_set_color(arc, 3), 5);
  // The two are UF_initialize, made before the fault was planted, and the set_color that failed: a
  // faulted call still takes its number. The matrix helper is missing here but still appears in
  // call_counts below.
  EXPECT_EQ(w().status_calls, 2);
  EXPECT_EQ(w().call_counts["UF_MTX3_z_vec"], 1);
  EXPECT_FALSE(sim::is_injectable("UF_MTX3_z_vec"));
  EXPECT_FALSE(sim::is_injectable("UF_free"));
  EXPECT_TRUE(sim::is_injectable("UF_UI_select_with_class_dialog"));
  EXPECT_FALSE(sim::is_host_op("UF_no_such_thing"));
}

TEST_F(Faults, FailedInitializeLeavesNoSession) {
  // Drops the session the fixture opened; otherwise ask_wcs would still find one after the failed
  // initialize.
  sim::reset_world();
  w().faults.push_back({"UF_initialize", 1, false, 9});
  EXPECT_EQ(UF_initialize(), 9);
  tag_t wcs;
  EXPECT_EQ(UF_CSYS_ask_wcs(&wcs), sim::kNotInitialized);
  EXPECT_EQ(w().misuses, 1);
  // Reporting the failure needs no session.
  char msg[UF_UI_MAX_STRING_BUFSIZE];
  UF_get_fail_message(9, msg);
  EXPECT_EQ(UF_print_syslog(msg, 0), 0);
  EXPECT_EQ(UF_UI_open_listing_window(), 0);
  EXPECT_EQ(UF_UI_write_listing_window(msg), 0);
  // Still the one misuse from ask_wcs, so none of the four reporting calls added another.
  EXPECT_EQ(w().misuses, 1);
}

TEST_F(Faults, ViewQueriesAndDialogsCanBeFailed) {
  sim::add_view("V", sim::ViewData{});
  w().faults.push_back({"uc6442", 1, false, 3});
  w().faults.push_back({"UF_UI_select_with_class_dialog", 1, false, -8});
  double ref[3], scale = 0;
  EXPECT_EQ(uc6442("V", ref, &scale), 3);
  EXPECT_EQ(scale, 0);
  w().script.push_back(answer(sim::Answer::Dialog::Class));
  int response = -1, count = -1;
  tag_t *objs = nullptr;
  // The fault acts before the scripted answer is taken, so the answer stays queued for a later
  // dialog.
  EXPECT_EQ(UF_UI_select_with_class_dialog("c", "t", 1, nullptr, nullptr, &response, &count, &objs),
            -8);
  EXPECT_EQ(w().script.size(), 1u) << "a failed dialog call shows nothing";
  EXPECT_TRUE(events(sim::Event::What::DialogShown).empty());
}

TEST_F(Faults, WithoutTracingCountsFaultsAndMisuseStillWork) {
  w().tracing = false;
  w().faults.push_back({"UF_OBJ_set_color", 2, false, 6});
  tag_t arc = sim::add_arc("A", sim::identity(), {0, 0, 0}, 1);
  EXPECT_EQ(UF_OBJ_set_color(arc, 2), 0);
  EXPECT_EQ(UF_OBJ_set_color(arc, 3), 6);
  // The fault was for the second call only, so this third one reaches the host's own check and is
  // refused for its tag 0.
  EXPECT_EQ(UF_OBJ_set_color(0, 3), sim::kBadTag);
  EXPECT_EQ(obj(arc).color, 2);
  // Counts the call that worked, the faulted one and the refused one alike.
  EXPECT_EQ(w().call_counts["UF_OBJ_set_color"], 3);
  size_t traced = w().trace.size();
  EXPECT_EQ(traced, 1u) << "only UF_initialize, before tracing was turned off";
  auto misuse = events(sim::Event::What::Misuse);
  // Only the zero tag is a misuse; the injected failure is not recorded as one.
  ASSERT_EQ(misuse.size(), 1u);
  EXPECT_EQ(misuse[0].op, "UF_OBJ_set_color");
  EXPECT_TRUE(w().open_calls.empty());
}
