// The selection dialogs with callbacks of the tests' own: the init callback
// sets the mask and procs through the handle it is given; the mask and the
// filter refuse picks; the selection callback hears of each pick and
// deselect and may close the dialog; picks end highlighted and come back
// in a host-allocated array.
#include <algorithm>

#include "host_fixture.h"

namespace {

// What the callbacks saw and how they should answer.
struct Probe {
  std::vector<UF_UI_mask_t> mask;  // set by init when not empty
  // When false, init installs neither callback, and the mask alone decides what can be picked.
  bool set_procs = true;
  int init_answer = UF_UI_SEL_SUCCESS;
  std::vector<tag_t> refuse;  // the filter refuses these
  // 0 lets the dialog run to the end of its picks.
  int close_after = 0;        // sel_cb answers 1 at this many calls
  bool open_dialog_in_filter = false;
  // Status the nested dialog returned, kept here so the test can check it after the outer dialog
  // has ended.
  int dialog_status_in_filter = 0;
  void *init_data = nullptr;  // user data init received
  // Kept after the dialog has closed, so that tests can use a handle that is no longer valid.
  UF_UI_selection_p_t handle = nullptr;
  std::vector<std::pair<tag_t, int>> filtered;  // (tag, type[0]) in order
  struct Call {
    // The tags reported by one call: newly picked ones in sel, newly deselected ones in desel.
    std::vector<tag_t> sel, desel;
  };
  std::vector<Call> calls;
  std::vector<void *> cb_data;  // user data filter and sel_cb received
};

// Logs each object the host asks about and refuses those listed in the probe. It can also try to
// open a second dialog from inside the callback. The user data must be the Probe that init passed
// on.
int Filter(tag_t obj, int type[3], void *data, UF_UI_selection_p_t) {
  Probe &p = *static_cast<Probe *>(data);
  p.cb_data.push_back(data);
  p.filtered.emplace_back(obj, type[0]);
  if (p.open_dialog_in_filter) {
    double pt[3] = {0, 0, 0};
    int mode[2] = {0, 0};
    p.dialog_status_in_filter = uc1616("nested", mode, 0, pt);
  }
  return std::count(p.refuse.begin(), p.refuse.end(), obj) ? UF_UI_SEL_REJECT : UF_UI_SEL_ACCEPT;
}

// Records one call and decides whether the dialog goes on. The call is stored before the count is
// tested, so close_after = 4 closes the dialog during the fourth call.
int SelCb(int num_sel, tag_p_t sel, int num_desel, tag_p_t desel, void *data, UF_UI_selection_p_t) {
  Probe &p = *static_cast<Probe *>(data);
  p.cb_data.push_back(data);
  Probe::Call c;
  // Copies the tags into the probe, so its record does not depend on the arrays passed in.
  c.sel.assign(sel, sel + num_sel);
  c.desel.assign(desel, desel + num_desel);
  p.calls.push_back(c);
  return p.close_after && int(p.calls.size()) >= p.close_after ? UF_UI_CB_EXIT_DIALOG
                                                               : UF_UI_CB_CONTINUE_DIALOG;
}

// Runs before the dialog reads its answer and sets it up through the handle: first the mask, if
// the probe has one, then the two callbacks. Its return value decides whether the dialog is shown.
int Init(UF_UI_selection_p_t sel, void *data) {
  Probe &p = *static_cast<Probe *>(data);
  p.init_data = data;
  p.handle = sel;
  if (!p.mask.empty()) {
    // Clears the mask first, then enables the listed types, so a type that is not listed is
    // refused.
    EXPECT_EQ(UF_UI_set_sel_mask(sel, UF_UI_SEL_MASK_CLEAR_AND_ENABLE_SPECIFIC, int(p.mask.size()),
                                 p.mask.data()),
              0);
  }
  if (p.set_procs) {
    // Passes the same Probe on as user data; Filter and SelCb cast it back, so it must outlive the
    // dialog.
    EXPECT_EQ(UF_UI_set_sel_procs(sel, Filter, SelCb, data), 0);
  }
  return p.init_answer;
}

const UF_UI_mask_t kArc = {UF_circle_type, 0, 0};
const UF_UI_mask_t kCyl = {UF_cylinder_type, 0, 0};
const UF_UI_mask_t kView = {UF_view_type, 0, 0};

// Fixture with two arcs, a cylindrical face, a line and a view, so that masks have something to
// accept and something to refuse. A test queues answers with script and runs the dialog with
// run_class; the world, its objects and its script are shared through the host.
class Selection : public HostTest {
 protected:
  void SetUp() override {
    // Must come first: it resets the world, which would otherwise wipe the objects added below.
    HostTest::SetUp();
    a1 = sim::add_arc("A1", sim::identity(), {0, 0, 0}, 3);
    a2 = sim::add_arc("A2", sim::identity(), {10, 0, 0}, 3);
    f1 = sim::add_face("F1", {20, 0, 0}, {0, 0, 1}, 5);
    l1 = sim::add_object("L1", UF_line_type);
    v1 = sim::add_view("V1", sim::ViewData{});
  }

  // Queues one answer for the next dialog. A plain pick names an object, a leading "-" deselects
  // it, and "#null" stands for a null tag. Picks are played in the order given.
  void script(std::vector<std::string> picks, std::string action = "ok",
              sim::Answer::Dialog d = sim::Answer::Dialog::Class) {
    sim::Answer a = answer(d, action);
    a.picks = std::move(picks);
    w().script.push_back(a);
  }

  // Runs the class dialog; the array is copied out and released.
  int run_class(Probe &p, std::vector<tag_t> &got, int *status = nullptr) {
    int response = -1, count = -1;
    // Starts as a non-null pointer, so the check for null in the empty case proves that the host
    // wrote it.
    tag_t *objs = reinterpret_cast<tag_t *>(&count);  // must be overwritten
    int s = UF_UI_select_with_class_dialog("cue", "title", UF_UI_SEL_SCOPE_WORK_PART, Init, &p,
                                           &response, &count, &objs);
    if (status) *status = s;
    got.clear();
    if (count > 0) {
      // Must be looked up before UF_free, which takes the array off the host's count.
      EXPECT_EQ(w().allocations.count(objs), 1u) << "the array is a counted host array";
      got.assign(objs, objs + count);
      UF_free(objs);
    } else {
      EXPECT_EQ(objs, nullptr);
    }
    return response;
  }

  // Tags of the objects made in SetUp; each run of SetUp assigns them again.
  tag_t a1, a2, f1, l1, v1;
};

}  // namespace

TEST_F(Selection, MaskRefusesOtherTypesAndTheTranscriptShowsIt) {
  Probe p;
  p.mask = {kArc, kCyl};
  // The line and the view are outside the mask. The arc and the face pass it and go on to the
  // filter.
  script({"A1", "L1", "F1", "V1"});
  std::vector<tag_t> got;
  EXPECT_EQ(run_class(p, got), UF_UI_SEL_OK);
  EXPECT_EQ(got, (std::vector<tag_t>{a1, f1}));
  auto refused = events(sim::Event::What::Refused);
  ASSERT_EQ(refused.size(), 2u);
  EXPECT_EQ(refused[0].text, "L1");
  EXPECT_EQ(refused[0].detail, "mask");
  EXPECT_EQ(refused[1].text, "V1");
  // The filter only ever sees what the mask let through, with its type.
  EXPECT_EQ(p.filtered, (std::vector<std::pair<tag_t, int>>{{a1, 5}, {f1, 16}}));
  EXPECT_TRUE(obj(a1).highlighted);
  EXPECT_TRUE(obj(f1).highlighted);
  EXPECT_FALSE(obj(l1).highlighted);
  // Holds because run_class has already released the array.
  EXPECT_TRUE(sim::leaks().empty());
  EXPECT_EQ(w().misuses, 0);
}

TEST_F(Selection, FilterRefusalLeavesTheObjectUnpicked) {
  Probe p;
  p.mask = {kArc, kCyl};
  p.refuse = {a2};
  script({"A1", "A2", "F1"});
  std::vector<tag_t> got;
  EXPECT_EQ(run_class(p, got), UF_UI_SEL_OK);
  EXPECT_EQ(got, (std::vector<tag_t>{a1, f1}));
  EXPECT_FALSE(obj(a2).highlighted);
  auto refused = events(sim::Event::What::Refused);
  ASSERT_EQ(refused.size(), 1u);
  EXPECT_EQ(refused[0].text, "A2");
  EXPECT_EQ(refused[0].detail, "filter");
  // Only accepted picks reach the selection callback.
  ASSERT_EQ(p.calls.size(), 2u);
  // Each call reports just the new pick, not the whole selection: the second call holds f1 alone,
  // although a1 is still selected.
  EXPECT_EQ(p.calls[1].sel, std::vector<tag_t>{f1});
}

TEST_F(Selection, CallbacksGetTheirUserDataAndAValidHandle) {
  Probe p;
  p.mask = {kArc};
  script({"A1"});
  std::vector<tag_t> got;
  run_class(p, got);
  EXPECT_EQ(p.init_data, &p);
  // Checks the data given to both Filter and SelCb, which append to the same list. The check that
  // follows makes sure this loop was not empty.
  for (void *d : p.cb_data) EXPECT_EQ(d, &p);
  EXPECT_FALSE(p.cb_data.empty());
  // Once the dialog has closed its handle is dead.
  EXPECT_EQ(UF_UI_set_sel_mask(p.handle, UF_UI_SEL_MASK_CLEAR_AND_ENABLE_SPECIFIC, 1,
                               const_cast<UF_UI_mask_t *>(&kArc)),
            sim::kBadSelection);
  EXPECT_EQ(w().misuses, 1);
}

TEST_F(Selection, CallbackHearsPicksAndDeselectsAndCanCloseTheDialog) {
  Probe p;
  // The calls are A1, F1, the deselect of A1, then A2. The fourth closes the dialog, so the final
  // A1 is not applied, and f1 and a2 remain.
  script({"A1", "F1", "-A1", "A2", "A1"});
  p.close_after = 4;
  std::vector<tag_t> got;
  EXPECT_EQ(run_class(p, got), UF_UI_SEL_OK);
  ASSERT_EQ(p.calls.size(), 4u);
  EXPECT_EQ(p.calls[0].sel, std::vector<tag_t>{a1});
  EXPECT_TRUE(p.calls[0].desel.empty());
  EXPECT_EQ(p.calls[2].sel, std::vector<tag_t>{});
  EXPECT_EQ(p.calls[2].desel, std::vector<tag_t>{a1});
  EXPECT_EQ(p.calls[3].sel, std::vector<tag_t>{a2});
  // The last pick came after the callback closed the dialog.
  EXPECT_EQ(got, (std::vector<tag_t>{f1, a2}));
  EXPECT_FALSE(obj(a1).highlighted);
  EXPECT_TRUE(obj(a2).highlighted);
  EXPECT_EQ(events(sim::Event::What::Note).size(), 1u);
}

TEST_F(Selection, APickTwiceIsRefusedAndADeselectedObjectCanBePickedAgain) {
  Probe p;
  // The third pick is refused because A1 is still selected. After its deselect A1 is picked again
  // and now stands behind A2; A2 is then deselected and picked again, which puts it last. The
  // eighth pick is refused.
  script({"A1", "A2", "A1", "-A1", "A1", "-A2", "A2", "A2"});
  std::vector<tag_t> got;
  EXPECT_EQ(run_class(p, got), UF_UI_SEL_OK);
  EXPECT_EQ(got, (std::vector<tag_t>{a1, a2})) << "in the order of the picks that stood";
  std::vector<sim::Event> refused = events(sim::Event::What::Refused);
  ASSERT_EQ(refused.size(), 2u);
  for (const sim::Event &e : refused) EXPECT_EQ(e.detail, "already selected");
  EXPECT_EQ(refused[0].text, "A1");
  EXPECT_EQ(refused[1].text, "A2");
  EXPECT_TRUE(obj(a1).highlighted);
  EXPECT_TRUE(obj(a2).highlighted);
  // Both deselects count, although each object was picked again afterwards.
  EXPECT_EQ(events(sim::Event::What::Deselected).size(), 2u);
}

TEST_F(Selection, NullTagsComeBackAmongTheRealOnes) {
  Probe p;
  script({"#null", "A1", "#null"});
  std::vector<tag_t> got;
  EXPECT_EQ(run_class(p, got), UF_UI_SEL_OK);
  // The nulls keep their places, so the array has three entries and its count includes them. Code
  // that reads such an array has to expect a 0 at either end.
  EXPECT_EQ(got, (std::vector<tag_t>{0, a1, 0}));
  ASSERT_EQ(p.calls.size(), 1u) << "null tags are not reported as picks";
}

TEST_F(Selection, BackAndCancelDropTheSelection) {
  struct Case {
    std::string action;
    int response;
  } cases[] = {{"back", UF_UI_SEL_BACK}, {"cancel", UF_UI_SEL_CANCEL}};
  for (const Case &c : cases) {
    Probe p;
    script({"A1", "F1"}, c.action);
    std::vector<tag_t> got;
    // Both buttons discard the two picks: the array comes back null with a count of 0, and the
    // highlights are taken off again.
    EXPECT_EQ(run_class(p, got), c.response) << c.action;
    EXPECT_TRUE(got.empty());
    EXPECT_FALSE(obj(a1).highlighted);
    EXPECT_FALSE(obj(f1).highlighted);
  }
}

TEST_F(Selection, RawAnswerCodeOverridesAndKeepsThePicks) {
  Probe p;
  sim::Answer a = answer(sim::Answer::Dialog::Class);
  // The raw code replaces the "ok" response but does not drop the picks, unlike "back" and
  // "cancel".
  a.raw = 7;
  a.picks = {"A1"};
  w().script.push_back(a);
  std::vector<tag_t> got;
  EXPECT_EQ(run_class(p, got), 7);
  EXPECT_EQ(got, std::vector<tag_t>{a1});
}

TEST_F(Selection, PicksThePartCannotHonourAreScenarioErrors) {
  struct Case {
    std::vector<std::string> picks;
    const char *named;  // the error names this
  } cases[] = {
      {{"A1", "NOPE", "F1"}, "NOPE"},  // no object of that name
      {{"A1", "-A2"}, "A2"},           // deselect of what is not selected
  };
  for (const Case &c : cases) {
    // Called again by hand because it also resets the world. Events, misuses and highlights start
    // from nothing, so the counts of 1 below hold for the second case as well.
    SetUp();  // a fresh part for each case
    Probe p;
    script(c.picks);
    std::vector<tag_t> got;
    // The script says "ok", but the bad pick ends the dialog as a cancel, even though A1 was
    // picked properly before it.
    EXPECT_EQ(run_class(p, got), UF_UI_SEL_CANCEL) << c.named;
    EXPECT_TRUE(got.empty());
    auto errors = events(sim::Event::What::ScenarioError);
    ASSERT_EQ(errors.size(), 1u) << c.named;
    EXPECT_NE(errors[0].text.find(c.named), std::string::npos) << errors[0].text;
    EXPECT_EQ(w().misuses, 1);
    EXPECT_FALSE(obj(a1).highlighted) << "the dialog drops what was picked";
  }
}

TEST_F(Selection, NullTagCannotBePickedInTheSingleDialog) {
  sim::Answer a = answer(sim::Answer::Dialog::Single);
  a.picks = {"#null"};
  w().script.push_back(a);
  int response = -1;
  // 99 is a marker; the host must overwrite it with 0 even when nothing was picked.
  tag_t object = 99, view = 99;
  double cursor[3];
  // The call itself succeeds with status 0; the cancel is reported through response.
  ASSERT_EQ(UF_UI_select_with_single_dialog("c", "t", 1, nullptr, nullptr, &response, &object,
                                            cursor, &view),
            0);
  EXPECT_EQ(response, UF_UI_SEL_CANCEL);
  EXPECT_EQ(object, 0u);
  EXPECT_EQ(events(sim::Event::What::ScenarioError).size(), 1u);
}

TEST_F(Selection, ScriptEndAndWrongKindCancel) {
  Probe p;
  std::vector<tag_t> got;
  EXPECT_EQ(run_class(p, got), UF_UI_SEL_CANCEL);
  EXPECT_EQ(events(sim::Event::What::ScriptEnd).size(), 1u);
  EXPECT_EQ(w().misuses, 0) << "running out of script is not misuse";

  // Two answers are queued: the first is for a point dialog, the second fits. The mismatch cancels
  // one run and uses up its answer, so the next run finds the right one.
  script({"A1"}, "ok", sim::Answer::Dialog::Point);
  script({"A1"});
  EXPECT_EQ(run_class(p, got), UF_UI_SEL_CANCEL);
  EXPECT_EQ(events(sim::Event::What::ScenarioError).size(), 1u);
  EXPECT_EQ(w().script.size(), 1u) << "the mismatched answer is used up";
  EXPECT_EQ(run_class(p, got), UF_UI_SEL_OK);
  EXPECT_EQ(got, std::vector<tag_t>{a1});
}

TEST_F(Selection, FailedInitShowsNoDialogAndKeepsTheAnswer) {
  Probe p;
  p.init_answer = UF_UI_SEL_FAILURE;
  script({"A1"});
  std::vector<tag_t> got;
  // The caller sees a cancel. Since no dialog was shown, the scripted answer stays queued and A1
  // is left untouched.
  EXPECT_EQ(run_class(p, got), UF_UI_SEL_CANCEL);
  EXPECT_EQ(w().script.size(), 1u);
  EXPECT_FALSE(obj(a1).highlighted);
}

TEST_F(Selection, DialogFromInsideACallbackIsMisuse) {
  Probe p;
  // Makes Filter call uc1616 while the selection dialog is still open; the host refuses it by
  // status and records the misuse under the inner call's name.
  p.open_dialog_in_filter = true;
  script({"A1"});
  std::vector<tag_t> got;
  run_class(p, got);
  EXPECT_EQ(p.dialog_status_in_filter, sim::kDialogInCallback);
  auto misuse = events(sim::Event::What::Misuse);
  ASSERT_EQ(misuse.size(), 1u);
  EXPECT_EQ(misuse[0].op, "uc1616");
  // Calls made from a callback are traced one level down.
  auto nested = std::find_if(w().trace.begin(), w().trace.end(),
                             [](const sim::TraceEntry &e) { return e.op == "uc1616"; });
  ASSERT_NE(nested, w().trace.end());
  EXPECT_EQ(nested->depth, 1);
}

TEST_F(Selection, SingleDialogAnswersThePickedViewOrNothing) {
  Probe p;
  p.mask = {kView};
  // Leaves the callbacks out, so the refusal of A1 below comes from the mask alone.
  p.set_procs = false;
  sim::Answer a = answer(sim::Answer::Dialog::Single);
  // A1 is refused by the view mask and the dialog goes on to V1, which it accepts.
  a.picks = {"A1", "V1"};
  a.point = sim::Vec3{1, 2, 0};
  w().script.push_back(a);
  int response = -1;
  tag_t object = 99, view = 99;
  double cursor[3] = {-1, -1, -1};
  ASSERT_EQ(UF_UI_select_with_single_dialog("cue", "title", UF_UI_SEL_SCOPE_WORK_PART, Init, &p,
                                            &response, &object, cursor, &view),
            0);
  EXPECT_EQ(response, UF_UI_SEL_OBJECT_SELECTED);
  EXPECT_EQ(object, v1);
  // The picked object is itself a view, and the same tag comes back in both outputs.
  EXPECT_EQ(view, v1);
  EXPECT_EQ(cursor[0], 1);
  EXPECT_TRUE(obj(v1).highlighted);
  EXPECT_EQ(events(sim::Event::What::Refused).size(), 1u);

  // An "ok" without a pick answers UF_UI_SEL_OK, not UF_UI_SEL_OBJECT_SELECTED. The object must be
  // reset to 0, as it still holds v1 from the first run.
  w().script.push_back(answer(sim::Answer::Dialog::Single));
  ASSERT_EQ(UF_UI_select_with_single_dialog("cue", "title", UF_UI_SEL_SCOPE_WORK_PART, Init, &p,
                                            &response, &object, cursor, &view),
            0);
  EXPECT_EQ(response, UF_UI_SEL_OK);
  EXPECT_EQ(object, 0u);
  EXPECT_TRUE(sim::leaks().empty()) << "the single dialog hands out no array";
}

TEST_F(Selection, DialogTextsAreShownAsGiven) {
  Probe p;
  script({});
  std::vector<tag_t> got;
  const char cue[] = "\x83\x4E\x83\x49\x83\x8B\x83\x6C\x81\x40x";  // CP932 bytes
  int response, count;
  tag_t *objs;
  ASSERT_EQ(UF_UI_select_with_class_dialog(cue, "t", 1, Init, &p, &response, &count, &objs), 0);
  auto shown = events(sim::Event::What::DialogShown);
  ASSERT_EQ(shown.size(), 1u);
  // The cue must arrive byte for byte; the title is recorded separately, in the event's detail.
  EXPECT_EQ(shown[0].text, cue);
  EXPECT_EQ(shown[0].detail, "t");
  EXPECT_EQ(count, 0);
}

namespace {

// The trace names what a dialog keeps by identity: its init callback and
// user data, the handle a callback passes back, the filter and selection
// callbacks; the same pointer the same name in every dialog, another
// pointer another name, so that a trace reads alike from run to run.
TEST_F(Selection, TraceNamesCallbacksUserDataAndHandlesByIdentity) {
  // Two probes at different addresses, so the user data must get two different names while the
  // callbacks keep theirs.
  Probe p, q;
  p.mask = {kArc, kCyl};
  q.mask = {kView};
  std::vector<tag_t> got;
  // Drops the entries made before this point, so the list below starts with the first dialog.
  w().trace.clear();
  script({});
  run_class(p, got);
  script({});
  run_class(q, got);
  std::vector<std::string> args;
  for (const sim::TraceEntry &e : w().trace)
    if (e.op != "UF_free") args.push_back(e.op + "(" + sim::trace_text(e.args()) + ")");
  // Names are numbered by first appearance: @1 is Init, @2 the first probe, @3 Filter, @4 SelCb
  // and @5 the second probe. Handles have a count of their own, so the second dialog's is
  // selection 2.
  EXPECT_EQ(args, (std::vector<std::string>{
                      "UF_UI_select_with_class_dialog(\"cue\", \"title\", 1, @1, @2)",
                      "UF_UI_set_sel_mask(selection 1, 3, 2, [{5, 0, 0}, {16, 0, 0}])",
                      "UF_UI_set_sel_procs(selection 1, @3, @4, @2)",
                      "UF_UI_select_with_class_dialog(\"cue\", \"title\", 1, @1, @5)",
                      "UF_UI_set_sel_mask(selection 2, 3, 1, [{60, 0, 0}])",
                      "UF_UI_set_sel_procs(selection 2, @3, @4, @5)"}));
  w().trace.clear();
  // The first dialog has long closed, yet its handle is still traced as selection 1, and null
  // pointers are written as NULL instead of taking a number.
  UF_UI_set_sel_procs(p.handle, nullptr, nullptr, nullptr);
  ASSERT_FALSE(w().trace.empty());
  EXPECT_EQ(sim::call_text(w().trace.back()), "selection 1, NULL, NULL, NULL")
      << "a handle of a closed dialog";
}

}  // namespace
