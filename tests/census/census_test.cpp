// The host-call census. Every figure expected here is built from the
// pieces the drawing is made of, as the design prescribes them:
//
//   a cell note    reads the preferences, maps the cursor into the WCS and
//                  the cell's anchor back, creates the note, gives it its
//                  preferences and sets its origin again;
//   a note at a hole  the same without the two mappings; in view mode the
//                  hole's centre is mapped onto the drawing instead;
//   a rule         three mappings, the line, its colour;
//   a hole asked   its type, then its arc or face data; for an arc in the
//                  row pass also its matrix and the centre multiplied out;
//   a row          number cell, number at the hole, diameter, X and Y
//                  cells (the origin and the hole measured: two mappings
//                  in the WCS, one view mapping on a drawing), the rule;
//   a header       the cursor mapped, the top rule, four titles, a rule;
//   a batch        the dialog (cursor view, class dialog, mask, procs, and
//                  the filter on each pick), each hole's highlight dropped,
//                  the header, the group writer, five column rules, the
//                  mark and the cursor mapped once more.
//
// Nothing is cached: the group writer asks every waiting hole afresh in
// both passes of every call, and each note reads the preferences afresh.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "host/uf.h"
#include "select/view_step.h"
#include "sim/host_api.h"
#include "sim/world.h"
#include "table/element_step.h"
#include "table/group_rows.h"
#include "table/table_draw.h"

namespace {

// Calls per host operation; operations not called are absent.
using Census = std::map<std::string, int>;

Census operator+(Census a, const Census &b) {
  for (const auto &c : b) a[c.first] += c.second;
  return a;
}

Census operator*(int n, const Census &c) {
  Census out;
  if (n == 0) return out;
  for (const auto &e : c) out[e.first] = n * e.second;
  return out;
}

// The calls made while f runs.
Census Count(const std::function<void()> &f) {
  const auto before = sim::world().call_counts;
  f();
  Census out;
  for (const auto &c : sim::world().call_counts) {
    auto b = before.find(c.first);
    int n = c.second - (b == before.end() ? 0 : b->second);
    if (n != 0) out[c.first] = n;
  }
  return out;
}

enum class Mode { Wcs, View };
enum class Hole { Arc, Face };

// The design's pieces.
const Census kCellNote = {{"UF_DRF_ask_preferences", 1},
                          {"UF_CSYS_map_point", 2},
                          {"UF_DRF_create_note", 1},
                          {"UF_DRF_set_object_preferences", 1},
                          {"UF_DRF_set_origin", 1}};
const Census kRule = {
    {"UF_CSYS_map_point", 3}, {"UF_CURVE_create_line", 1}, {"UF_OBJ_set_color", 1}};

Census HoleNote(Mode mode) {
  Census c = {{"UF_DRF_ask_preferences", 1},
              {"UF_DRF_create_note", 1},
              {"UF_DRF_set_object_preferences", 1},
              {"UF_DRF_set_origin", 1}};
  if (mode == Mode::View) c["UF_VIEW_map_model_to_drawing"] = 1;
  return c;
}

// The origin and the hole, measured for the X and Y cells.
Census Measure(Mode mode) {
  if (mode == Mode::View) return {{"UF_VIEW_map_model_to_drawing", 1}};
  return {{"UF_CSYS_map_point", 2}};
}

// One hole asked for its diameter (pass 1) or its diameter and centre (pass 2).
Census Ask(Hole hole, int pass) {
  if (hole == Hole::Face) return {{"UF_OBJ_ask_type_and_subtype", 1}, {"UF_MODL_ask_face_data", 1}};
  Census c = {{"UF_OBJ_ask_type_and_subtype", 1}, {"UF_CURVE_ask_arc_data", 1}};
  if (pass == 2) c = c + Census{{"UF_CSYS_ask_matrix_values", 1}, {"UF_MTX3_vec_multiply_t", 1}};
  return c;
}

Census BothPasses(Hole hole) { return Ask(hole, 1) + Ask(hole, 2); }

Census Row(Mode mode) { return 4 * kCellNote + HoleNote(mode) + Measure(mode) + kRule; }

const Census kHeader = Census{{"UF_CSYS_map_point", 1}} + kRule + 4 * kCellNote + kRule;

const Census kDialog = {{"UF_UI_set_cursor_view", 1},
                        {"UF_UI_select_with_class_dialog", 1},
                        {"UF_UI_set_sel_mask", 1},
                        {"UF_UI_set_sel_procs", 1},
                        {"UF_free", 1}};

Census Filter(Hole hole) {
  if (hole == Hole::Face) return {{"UF_MODL_ask_face_data", 1}};
  return {{"UF_CURVE_ask_arc_data", 1}, {"UF_CSYS_ask_matrix_values", 1}, {"UF_MTX3_z_vec", 1}};
}

const Census kHighlightOff = {{"UF_DISP_set_highlight", 1}};

const Census kCommit = 5 * kRule + Census{{"UF_UNDO_set_mark", 1}, {"UF_CSYS_map_point", 1}};

class CensusTest : public ::testing::Test {
 protected:
  void TearDown() override { CheckAndEnd(); }

  void CheckAndEnd() {
    if (sim::world().init_count > 0) UF_terminate();
    EXPECT_EQ(sim::world().misuses, 0) << "the library misused the host";
    EXPECT_TRUE(sim::leaks().empty()) << "host arrays left unreleased";
  }

  // A fresh part with a view of scale 0.5 and the record as the steps
  // before the element step leave it: the view step run on a scripted
  // answer, both points picked, the header pending.
  void Prepare(Mode mode) {
    CheckAndEnd();
    sim::reset_world();
    names_.clear();
    ASSERT_EQ(UF_initialize(), 0);
    sim::ViewData view;
    view.scale = 0.5;
    sim::add_view("TOP@1", view);
    std::memset(&u_dat_, 0, sizeof u_dat_);
    InitTableRecord(&u_dat_);
    sim::Answer a;
    a.dialog = sim::Answer::Dialog::Single;
    if (mode == Mode::View) a.picks = {"TOP@1"};
    sim::world().script.push_back(a);
    ASSERT_EQ(ViewStep(&u_dat_), 3);
    ASSERT_EQ(u_dat_.tag != NULL_TAG, mode == Mode::View);
    const double origin[3] = {-5, -5, 0}, corner[3] = {-100, 100, 0};
    for (int k = 0; k < 3; ++k) {
      u_dat_.vie[k] = origin[k];
      u_dat_.tab[k] = corner[k];
    }
    u_dat_.hed = true;
  }

  // A hole of this diameter at (x, 10, 0), facing the WCS's Z axis.
  tag_t AddHole(Hole hole, double diameter, double x) {
    std::string name = "H" + std::to_string(names_.size());
    names_.push_back(name);
    if (hole == Hole::Arc) return sim::add_arc(name, sim::identity(), {x, 10, 0}, diameter / 2);
    return sim::add_face(name, {x, 10, 0}, {0, 0, 1}, diameter / 2);
  }

  // Queues the element dialog's answer: every hole added, then OK.
  void PickAll() {
    sim::Answer a;
    a.dialog = sim::Answer::Dialog::Class;
    a.picks = names_;
    sim::world().script.push_back(a);
  }

  u_dat_t u_dat_;
  std::vector<std::string> names_;
};

// --- the primitives ---

struct PrimitiveCase {
  const char *name;
  Mode mode;
  std::function<bool(u_dat_t *)> draw;
  Census want;
};

TEST_F(CensusTest, EachPrimitiveMakesExactlyTheCallsOfItsDesign) {
  double centre[3] = {10, 10, 0};
  const std::vector<PrimitiveCase> cases = {
      {"cell note", Mode::Wcs,
       [&](u_dat_t *u) { return WriteNote(u, NULL_TAG, 5, "1", centre, 5); }, kCellNote},
      {"cell note, view mode", Mode::View,
       [&](u_dat_t *u) { return WriteNote(u, NULL_TAG, 5, "1", centre, 6); }, kCellNote},
      {"note at a hole", Mode::Wcs,
       [&](u_dat_t *u) { return WriteNote(u, sim::world().wcs, 0, "1", centre, 5); },
       HoleNote(Mode::Wcs)},
      {"note at a hole, view mode", Mode::View,
       [&](u_dat_t *u) { return WriteNote(u, sim::world().wcs, 0, "1", centre, 5); },
       HoleNote(Mode::View)},
      {"row rule", Mode::Wcs, [](u_dat_t *u) { return RowRule(u, 6); }, kRule},
      {"row rule at the cursor", Mode::Wcs, [](u_dat_t *u) { return RowRule(u, 0); }, kRule},
      {"column rule", Mode::Wcs,
       [](u_dat_t *u) {
         u->val[3] = 200;  // the table's top, above the cursor
         return ColumnRule(u, 10);
       },
       kRule},
  };
  for (const PrimitiveCase &c : cases) {
    SCOPED_TRACE(c.name);
    Prepare(c.mode);
    bool failed = true;
    EXPECT_EQ(Count([&] { failed = c.draw(&u_dat_); }), c.want);
    EXPECT_FALSE(failed);
  }
}

// --- one row ---

struct RowCase {
  const char *name;
  Hole hole;
  Mode mode;
};

TEST_F(CensusTest, OneRowIsTheHoleAskedInBothPassesAndFiveNotesAndARule) {
  const RowCase cases[] = {{"arc, WCS", Hole::Arc, Mode::Wcs},
                           {"arc, view", Hole::Arc, Mode::View},
                           {"face, WCS", Hole::Face, Mode::Wcs},
                           {"face, view", Hole::Face, Mode::View}};
  for (const RowCase &c : cases) {
    SCOPED_TRACE(c.name);
    Prepare(c.mode);
    tag_t holes[1] = {AddHole(c.hole, 8, 20)};
    unsigned char pending[1] = {1};
    int rows = -1;
    EXPECT_EQ(Count([&] { rows = WriteGroupRows(&u_dat_, holes, 1, pending); }),
              BothPasses(c.hole) + Row(c.mode));
    EXPECT_EQ(rows, 1);
    EXPECT_EQ(pending[0], 0);
    // The next call finds no hole waiting and asks the host nothing.
    EXPECT_EQ(Count([&] { rows = WriteGroupRows(&u_dat_, holes, 1, pending); }), Census{});
    EXPECT_EQ(rows, 0);
  }
}

TEST_F(CensusTest, EveryWaitingHoleIsAskedInFullInBothPassesOfEveryCall) {
  Prepare(Mode::Wcs);
  // Diameters 10, 6, 10, 6 (arc, face, face, arc): the first call writes
  // the two 6s but asks all four twice, matrices of the waiting arcs too.
  tag_t holes[4] = {AddHole(Hole::Arc, 10, 0), AddHole(Hole::Face, 6, 20),
                    AddHole(Hole::Face, 10, 40), AddHole(Hole::Arc, 6, 60)};
  unsigned char pending[4] = {1, 1, 1, 1};
  const Census all_four = 2 * BothPasses(Hole::Arc) + 2 * BothPasses(Hole::Face);
  int rows = -1;
  EXPECT_EQ(Count([&] { rows = WriteGroupRows(&u_dat_, holes, 4, pending); }),
            all_four + 2 * Row(Mode::Wcs));
  EXPECT_EQ(rows, 2);
  EXPECT_EQ(std::vector<int>(pending, pending + 4), (std::vector<int>{1, 0, 1, 0}));
  // The second call asks only the two 10s still waiting.
  EXPECT_EQ(Count([&] { rows = WriteGroupRows(&u_dat_, holes, 4, pending); }),
            BothPasses(Hole::Arc) + BothPasses(Hole::Face) + 2 * Row(Mode::Wcs));
  EXPECT_EQ(rows, 2);
}

// --- one header, and whole batches ---

TEST_F(CensusTest, AHeaderPendingAddsExactlyTheHeadersCalls) {
  for (bool header : {true, false}) {
    SCOPED_TRACE(header ? "header pending" : "no header pending");
    Prepare(Mode::Wcs);
    u_dat_.hed = header;
    AddHole(Hole::Arc, 8, 20);
    PickAll();
    int result = 0;
    Census want = kDialog + Filter(Hole::Arc) + kHighlightOff + BothPasses(Hole::Arc) +
                  Row(Mode::Wcs) + kCommit;
    if (header) want = want + kHeader;
    EXPECT_EQ(Count([&] { result = ElementStep(&u_dat_); }), want);
    EXPECT_EQ(result, UF_UI_SEL_OK);
    EXPECT_FALSE(u_dat_.hed);
  }
}

struct BatchCase {
  int holes;
  int groups;
};

// For N holes in G groups of equal size, call k of the group writer finds
// N - (k - 1) N / G holes waiting and asks each in both passes; the call
// after the last group finds none. The holes asked per pass come to
// N (G + 1) / 2: the queries grow as N times G.
TEST_F(CensusTest, ABatchOfNHolesInGGroupsAsksNTimesGPlusOneOverTwoHolesPerPass) {
  const BatchCase cases[] = {{1, 1}, {6, 1}, {12, 3}, {5, 5}, {12, 4}};
  for (const BatchCase &c : cases) {
    SCOPED_TRACE(std::to_string(c.holes) + " holes in " + std::to_string(c.groups) + " groups");
    Prepare(Mode::Wcs);
    // Hole i has the (i % G)-th diameter, so the groups interleave and
    // the smallest diameter is not first.
    for (int i = 0; i < c.holes; ++i) AddHole(Hole::Arc, 20.0 - i % c.groups, 20.0 * i);
    PickAll();
    const int asked = c.holes * (c.groups + 1) / 2;
    ASSERT_EQ(asked * 2, c.holes * (c.groups + 1)) << "the case needs equal groups";
    int result = 0;
    Census got = Count([&] { result = ElementStep(&u_dat_); });
    EXPECT_EQ(got, kDialog + c.holes * Filter(Hole::Arc) + c.holes * kHighlightOff + kHeader +
                       asked * BothPasses(Hole::Arc) + c.holes * Row(Mode::Wcs) + kCommit);
    EXPECT_EQ(got["UF_OBJ_ask_type_and_subtype"], c.holes * (c.groups + 1));
    EXPECT_EQ(got["UF_DRF_ask_preferences"], 4 + 5 * c.holes) << "each note reads them afresh";
    EXPECT_EQ(result, UF_UI_SEL_OK);
    EXPECT_EQ(u_dat_.est[0], c.holes + 1);
  }
}

}  // namespace
