// The point dialog offers its default and answers the picked point; the
// menu dialog edits its integer and real items in place.
#include <cstring>

#include "host_fixture.h"

namespace {

// Runs the point dialog with a zero mode and returns its response code. The array p is both input
// and output: it holds the default shown, and it is overwritten when a point is picked.
int point_dialog(double p[3], const char *cue = "cue") {
  int mode[2] = {0, 0};
  return uc1616(cue, mode, 0, p);
}

// A three-item menu whose arrays run in parallel by item index. The type chooses the array that
// holds the item's value: 0 reads ints, 1 reads reals. The slot not chosen holds -1, so a stray
// write to it shows up. Item 1, "size", is therefore reals[1] = 3.5.
struct Menu {
  char labels[3][UF_UI_MENU_LABEL_SIZE] = {"first", "size", "colour"};
  int ints[3] = {1, -1, 7};
  double reals[3] = {-1, 3.5, -1};
  int types[3] = {0, 1, 0};
  int show() { return uc1608("title", labels, 3, ints, reals, types); }
};

}  // namespace

using PointDialog = HostTest;
using MenuDialog = HostTest;

TEST_F(PointDialog, AnswersByActionAndWritesOnlyAPickedPoint) {
  struct Case {
    std::string action;
    // When set, this code is returned in place of the one the action stands for. In the last case
    // "ok" with 9 answers 9, and the point is still written.
    std::optional<int> raw;
    // Left empty, the scripted user confirms without picking, and the default stays in the array.
    std::optional<sim::Vec3> point;
    int response;
    // What the array must hold after the call, starting from (1, 2, 3) in each case.
    sim::Vec3 after;
  } cases[] = {
      {"ok", {}, sim::Vec3{4, 5, 6}, UF_UI_POINT_PICKED, {4, 5, 6}},
      {"ok", {}, {}, UF_UI_POINT_PICKED, {1, 2, 3}},  // default kept
      {"back", {}, sim::Vec3{4, 5, 6}, UF_UI_BACK, {1, 2, 3}},
      {"cancel", {}, sim::Vec3{4, 5, 6}, UF_UI_CANCEL, {1, 2, 3}},
      {"ok", 9, sim::Vec3{7, 7, 7}, 9, {7, 7, 7}},
  };
  for (const Case &c : cases) {
    sim::Answer a = answer(sim::Answer::Dialog::Point, c.action);
    a.raw = c.raw;
    a.point = c.point;
    w().script.push_back(a);
    // Set anew for each case, so a point written by one case cannot pass for the kept default of
    // the next.
    double p[3] = {1, 2, 3};
    EXPECT_EQ(point_dialog(p), c.response) << c.action;
    EXPECT_EQ(p[0], c.after[0]) << c.action;
    EXPECT_EQ(p[2], c.after[2]) << c.action;
  }
}

TEST_F(PointDialog, ShowsItsCueAndDefault) {
  w().script.push_back(answer(sim::Answer::Dialog::Point));
  double p[3] = {1.5, 0, -2};
  point_dialog(p, "pick the origin");
  auto shown = events(sim::Event::What::DialogShown);
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_EQ(shown[0].op, "uc1616");
  EXPECT_EQ(shown[0].text, "pick the origin");
  EXPECT_EQ(shown[0].detail, "default (1.5, 0, -2)");
  EXPECT_EQ(events(sim::Event::What::Answered).size(), 1u);
}

TEST_F(PointDialog, ScriptEndCancelsAndWrongKindIsFlagged) {
  double p[3] = {0, 0, 0};
  // Nothing is scripted, so the dialog cancels by itself and records a ScriptEnd event.
  EXPECT_EQ(point_dialog(p), UF_UI_CANCEL);
  EXPECT_EQ(events(sim::Event::What::ScriptEnd).size(), 1u);
  // An answer meant for a menu meets the point dialog. It also ends in a cancel, but as a scenario
  // error that counts as misuse.
  w().script.push_back(answer(sim::Answer::Dialog::Menu));
  EXPECT_EQ(point_dialog(p), UF_UI_CANCEL);
  EXPECT_EQ(events(sim::Event::What::ScenarioError).size(), 1u);
  EXPECT_EQ(w().misuses, 1);
}

TEST_F(MenuDialog, EditsLandInPlaceWhateverTheButton) {
  struct Case {
    std::string action;
    int response;
  } cases[] = {{"ok", UF_UI_OK}, {"back", UF_UI_BACK}, {"cancel", UF_UI_CANCEL}};
  for (const Case &c : cases) {
    Menu m;
    sim::Answer a = answer(sim::Answer::Dialog::Menu, c.action);
    // Edits map an item index to its new value. Item 0 is an integer and goes to ints[0]; item 1
    // is a real and goes to reals[1]. They land for "back" and "cancel" too.
    a.edits = {{0, 12}, {1, 0.25}};
    w().script.push_back(a);
    EXPECT_EQ(m.show(), c.response) << c.action;
    EXPECT_EQ(m.ints[0], 12) << c.action;
    EXPECT_EQ(m.reals[1], 0.25) << c.action;
    EXPECT_EQ(m.ints[2], 7) << "untouched items keep their values";
    EXPECT_EQ(m.reals[0], -1) << "an integer item's real slot is not written";
  }
}

TEST_F(MenuDialog, ShowsLabelsWithTheirValues) {
  Menu m;
  w().script.push_back(answer(sim::Answer::Dialog::Menu));
  m.show();
  auto shown = events(sim::Event::What::DialogShown);
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_EQ(shown[0].text, "title");
  EXPECT_EQ(shown[0].detail, "first = 1\nsize = 3.5\ncolour = 7");
}

TEST_F(MenuDialog, BadEditsAreScenarioErrorsAndChangeNothing) {
  // Each map pairs a valid edit of item 0 with a bad one. The map is ordered by index, so the
  // valid edit comes first and would show if edits were written before the whole answer was
  // checked.
  const std::map<int, double> bad[] = {
      {{0, 5}, {3, 1}},    // no item 3
      {{0, 5}, {2, 1.5}},  // item 2 takes an integer
  };
  for (const auto &edits : bad) {
    Menu m;
    sim::Answer a = answer(sim::Answer::Dialog::Menu);
    a.edits = edits;
    w().script.push_back(a);
    EXPECT_EQ(m.show(), UF_UI_CANCEL);
    EXPECT_EQ(m.ints[0], 1) << "no edit is applied from a bad answer";
  }
  EXPECT_EQ(events(sim::Event::What::ScenarioError).size(), 2u);
}

TEST_F(MenuDialog, UnterminatedLabelIsMisuse) {
  Menu m;
  // Fills the label to its last byte and leaves no room for a terminator. The host must notice
  // this within the label's size.
  std::memset(m.labels[1], 'x', UF_UI_MENU_LABEL_SIZE);
  w().script.push_back(answer(sim::Answer::Dialog::Menu));
  EXPECT_EQ(m.show(), sim::kBadArgument);
  EXPECT_EQ(w().misuses, 1);
  // The check comes before the script is read, so the queued answer is still there.
  EXPECT_EQ(w().script.size(), 1u) << "no dialog was shown";
}

// The trace gives the menu's every argument, and the values it hands back:
// each item's value from the array its type names, the other array's slot
// (which the menu never reads) as "-".
TEST_F(MenuDialog, TraceGivesLabelsValuesAndTypesAsTheMenuReadsThem) {
  Menu m;
  sim::Answer a = answer(sim::Answer::Dialog::Menu);
  // Changes item 1 from 3.5 to 2.25, so the trace has to show the old value among the arguments
  // and the new one after the arrow.
  a.edits = {{1, 2.25}};
  w().script.push_back(a);
  m.show();
  ASSERT_FALSE(w().trace.empty());
  EXPECT_EQ(sim::call_text(w().trace.back()),
            "\"title\", [\"first\", \"size\", \"colour\"], 3, [1, -, 7], [-, 3.5, -], [0, 1, 0]"
            " -> [1, -, 7], [-, 2.25, -]");
}
