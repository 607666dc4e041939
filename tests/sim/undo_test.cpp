// Undo marks over the change journal: going back to a mark restores every
// object exactly as it was then, later marks are dropped, the user's Undo
// takes one batch away at a time, and setting a mark never copies the part.
#include "host_fixture.h"

namespace {

tag_t line(double x0, double y0, double x1, double y1) {
  UF_CURVE_line_t l = {{x0, y0, 0}, {x1, y1, 0}};
  tag_t t = 0;
  EXPECT_EQ(UF_CURVE_create_line(&l, &t), 0);
  return t;
}

tag_t note(const char *text, double x) {
  char lines[1][MAX_LINE_BUFSIZE] = {};
  std::snprintf(lines[0], sizeof lines[0], "%s", text);
  double origin[3] = {x, 0, 0};
  tag_t t = 0;
  EXPECT_EQ(UF_DRF_create_note(1, lines, origin, 0, &t), 0);
  return t;
}

int set_mark(const char *name = "M") {
  int id = -1;
  EXPECT_EQ(UF_UNDO_set_mark(UF_UNDO_visible, name, &id), 0);
  return id;
}

// Changes every undoable attribute of a note.
void restyle(tag_t n) {
  int mpi[UF_DRF_MPI_SIZE];
  double mpr[UF_DRF_MPR_SIZE];
  char rad[UF_DRF_SYMBOL_BUFSIZE], dia[UF_DRF_SYMBOL_BUFSIZE];
  ASSERT_EQ(UF_DRF_ask_preferences(mpi, mpr, rad, dia), 0);
  mpi[sim::kMpiAlignment] = 6;
  mpr[sim::kMprCharSize] = 9.5;
  ASSERT_EQ(UF_DRF_set_object_preferences(n, mpi, mpr, rad, dia), 0);
  double o[3] = {-4, -4, 0};
  ASSERT_EQ(UF_DRF_set_origin(n, o), 0);
  ASSERT_EQ(UF_OBJ_set_color(n, 44), 0);
  ASSERT_EQ(UF_DISP_set_highlight(n, 1), 0);
}

}  // namespace

using Undo = HostTest;

TEST_F(Undo, BackToAMarkRestoresObjectsAndAttributesExactly) {
  tag_t arc = sim::add_arc("A", sim::identity(), {0, 0, 0}, 3);
  tag_t l0 = line(0, 0, 1, 0);
  tag_t n0 = note("before", 1);
  int m0 = set_mark();
  const std::vector<sim::Object> at_mark = w().objects;

  tag_t l1 = line(5, 5, 6, 6);
  tag_t n1 = note("after", 2);
  restyle(n0);
  restyle(n1);
  ASSERT_EQ(UF_OBJ_set_color(l0, 9), 0);
  ASSERT_EQ(UF_DISP_set_highlight(arc, 1), 0);
  ASSERT_EQ(UF_OBJ_set_color(l1, 12), 0);

  int id = -1;
  ASSERT_EQ(UF_UNDO_undo_to_last_mark(UF_UNDO_visible, &id), 0);
  EXPECT_EQ(id, m0);
  ASSERT_EQ(w().objects.size(), at_mark.size() + 2);
  for (size_t i = 0; i < at_mark.size(); ++i)
    EXPECT_TRUE(w().objects[i] == at_mark[i]) << "object " << at_mark[i].tag;
  EXPECT_FALSE(obj(l1).alive);
  EXPECT_FALSE(obj(n1).alive);
  EXPECT_EQ(sim::made_objects().size(), 2u);  // l0 and n0
  ASSERT_EQ(w().marks.size(), 1u) << "the mark itself stays";
  EXPECT_EQ(w().marks[0].id, m0);
  EXPECT_EQ(w().prefs, sim::default_prefs()) << "notes' preferences never reach the part's";
}

TEST_F(Undo, SeveralMarksEachRestoreTheirOwnState) {
  tag_t arc = sim::add_arc("A", sim::identity(), {0, 0, 0}, 3);
  int m0 = set_mark("first");
  tag_t a = line(0, 0, 1, 1);
  ASSERT_EQ(UF_OBJ_set_color(arc, 3), 0);
  int m1 = set_mark("second");
  const std::vector<sim::Object> at_m1 = w().objects;
  tag_t b = note("b", 0);
  ASSERT_EQ(UF_OBJ_set_color(a, 100), 0);
  ASSERT_EQ(UF_DISP_set_highlight(arc, 1), 0);

  int id = -1;
  ASSERT_EQ(UF_UNDO_undo_to_last_mark(UF_UNDO_visible, &id), 0);
  EXPECT_EQ(id, m1);
  for (size_t i = 0; i < at_m1.size(); ++i) EXPECT_TRUE(w().objects[i] == at_m1[i]);
  EXPECT_FALSE(obj(b).alive);
  EXPECT_EQ(obj(a).color, 1);

  // Nothing more to take back at the same mark.
  ASSERT_EQ(UF_UNDO_undo_to_last_mark(UF_UNDO_visible, &id), 0);
  EXPECT_EQ(id, m1);
  EXPECT_EQ(w().last_undo_steps, 0u);

  // Deleting that mark makes the first one the last.
  ASSERT_EQ(UF_UNDO_delete_mark(m1, "second"), 0);
  ASSERT_EQ(UF_UNDO_undo_to_last_mark(UF_UNDO_visible, &id), 0);
  EXPECT_EQ(id, m0);
  EXPECT_FALSE(obj(a).alive);
  EXPECT_EQ(obj(arc).color, 1);
  EXPECT_FALSE(obj(arc).highlighted);
}

TEST_F(Undo, MarksSetAfterTheRestoredOneAreDropped) {
  int m0 = set_mark();
  line(0, 0, 1, 0);
  int hidden = -1;
  ASSERT_EQ(UF_UNDO_set_mark(UF_UNDO_invisible, "inner", &hidden), 0);
  tag_t after_hidden = line(0, 1, 1, 1);
  int id = -1;
  ASSERT_EQ(UF_UNDO_undo_to_last_mark(UF_UNDO_visible, &id), 0);
  EXPECT_EQ(id, m0) << "an invisible mark is passed over";
  ASSERT_EQ(w().marks.size(), 1u);
  EXPECT_FALSE(obj(after_hidden).alive);
  EXPECT_EQ(UF_UNDO_delete_mark(hidden, "inner"), sim::kNoMark);
}

TEST_F(Undo, NoVisibleMarkIsAnError) {
  tag_t l = line(0, 0, 1, 0);
  int id = 123;
  EXPECT_EQ(UF_UNDO_undo_to_last_mark(UF_UNDO_visible, &id), sim::kNoMark);
  EXPECT_EQ(id, 123);
  EXPECT_TRUE(obj(l).alive);
  int hidden = -1;
  ASSERT_EQ(UF_UNDO_set_mark(UF_UNDO_invisible, "h", &hidden), 0);
  EXPECT_EQ(UF_UNDO_undo_to_last_mark(UF_UNDO_visible, &id), sim::kNoMark);
  ASSERT_EQ(UF_UNDO_undo_to_last_mark(UF_UNDO_invisible, &id), 0);
  EXPECT_EQ(id, hidden);
}

TEST_F(Undo, UndoneObjectsAreGoneForGoodAndTheirTagsNeverReturn) {
  set_mark();
  tag_t l = line(0, 0, 1, 0);
  int id;
  ASSERT_EQ(UF_UNDO_undo_to_last_mark(UF_UNDO_visible, &id), 0);
  EXPECT_EQ(UF_OBJ_set_color(l, 5), sim::kBadTag);
  EXPECT_EQ(w().misuses, 1);
  tag_t again = line(0, 0, 1, 0);
  EXPECT_GT(again, l);
}

TEST_F(Undo, UserUndoTakesOneBatchAwayAtATime) {
  // As the command leaves it: a mark before each batch, the closing mark
  // rolled back to and deleted.
  int m0 = set_mark("Q");
  tag_t batch1 = line(0, 0, 10, 0);
  tag_t n1 = note("1", 0);
  int m1 = set_mark("Q");
  tag_t batch2 = line(0, -6, 10, -6);
  tag_t n2 = note("2", 0);
  int last = set_mark("Q");
  int id = -1;
  ASSERT_EQ(UF_UNDO_undo_to_last_mark(UF_UNDO_visible, &id), 0);
  ASSERT_EQ(id, last);
  ASSERT_EQ(UF_UNDO_delete_mark(id, "Q"), 0);
  ASSERT_EQ(UF_terminate(), 0);

  ASSERT_EQ(sim::visible_marks().size(), 2u);
  ASSERT_TRUE(sim::user_undo());
  EXPECT_FALSE(obj(batch2).alive);
  EXPECT_FALSE(obj(n2).alive);
  EXPECT_TRUE(obj(batch1).alive);
  EXPECT_TRUE(obj(n1).alive);
  ASSERT_EQ(sim::visible_marks().size(), 1u);
  EXPECT_EQ(sim::visible_marks()[0].id, m0);

  ASSERT_TRUE(sim::user_undo());
  EXPECT_FALSE(obj(batch1).alive);
  EXPECT_FALSE(obj(n1).alive);
  EXPECT_TRUE(sim::visible_marks().empty());
  EXPECT_TRUE(sim::made_objects().empty());
  EXPECT_FALSE(sim::user_undo());
  (void)m1;
}

TEST_F(Undo, SettingAMarkLeavesThePartAndTheJournalAlone) {
  // The same two changes in a small part and in a large one: the mark
  // records the journal's length and copies nothing; the undo walks only
  // the entries written since the mark.
  for (int size : {10, 5000}) {
    sim::reset_world();
    ASSERT_EQ(UF_initialize(), 0);
    for (int i = 0; i < size; ++i)
      sim::add_arc("H" + std::to_string(i), sim::identity(), {double(i), 0, 0}, 1);
    EXPECT_TRUE(w().journal.empty()) << "the loaded part is not journaled";
    tag_t first = w().objects.back().tag;
    ASSERT_EQ(UF_DISP_set_highlight(first, 1), 0);
    line(0, 0, 1, 1);
    const size_t before = w().journal.size();
    ASSERT_EQ(before, 2u);
    set_mark();
    EXPECT_EQ(w().journal.size(), before) << "part size " << size;
    EXPECT_EQ(w().marks.back().journal_pos, before);
    ASSERT_EQ(UF_OBJ_set_color(first, 4), 0);
    line(2, 2, 3, 3);
    line(4, 4, 5, 5);
    int id;
    ASSERT_EQ(UF_UNDO_undo_to_last_mark(UF_UNDO_visible, &id), 0);
    EXPECT_EQ(w().last_undo_steps, 3u) << "part size " << size;
    EXPECT_EQ(w().journal.size(), before);
    EXPECT_TRUE(obj(first).highlighted);
    EXPECT_EQ(obj(first).color, 1);
  }
}

TEST_F(Undo, EachChangeTakenBackPutsBackWhatItOverwroteAndNothingElse) {
  // The same fields changed again and again across marks: each undo
  // restores every object as it stood at its mark, field by field.
  tag_t arc = sim::add_arc("A", sim::identity(), {0, 0, 0}, 3);
  tag_t n = note("n", 1);
  tag_t l = line(0, 0, 1, 0);
  std::vector<std::vector<sim::Object>> at;  // the part at each mark
  std::vector<size_t> journal_at;
  for (int round = 0; round < 3; ++round) {
    set_mark("round");
    at.push_back(w().objects);
    journal_at.push_back(w().journal.size());
    int mpi[UF_DRF_MPI_SIZE];
    double mpr[UF_DRF_MPR_SIZE];
    char rad[UF_DRF_SYMBOL_BUFSIZE], dia[UF_DRF_SYMBOL_BUFSIZE];
    ASSERT_EQ(UF_DRF_ask_preferences(mpi, mpr, rad, dia), 0);
    mpi[sim::kMpiAlignment] = 4 + round;
    mpr[sim::kMprSpacing] = 1.5 + round;
    ASSERT_EQ(UF_DRF_set_object_preferences(n, mpi, mpr, rad, dia), 0);
    double o[3] = {10.0 * round, -1, 0};
    ASSERT_EQ(UF_DRF_set_origin(n, o), 0);
    ASSERT_EQ(UF_DRF_set_origin(n, o), 0);
    ASSERT_EQ(UF_OBJ_set_color(l, 20 + round), 0);
    ASSERT_EQ(UF_OBJ_set_color(l, 20 + round), 0) << "the same colour again is a change too";
    ASSERT_EQ(UF_DISP_set_highlight(arc, round % 2 == 0), 0);
    ASSERT_EQ(UF_OBJ_set_color(n, 30 + round), 0);
    line(round, 5, round + 1, 5);
  }
  EXPECT_EQ(obj(n).note->origin_sets, 6);
  EXPECT_EQ(obj(n).note->prefs.mpi[sim::kMpiAlignment], 6);

  for (int round = 2; round >= 0; --round) {
    int id = -1;
    ASSERT_EQ(UF_UNDO_undo_to_last_mark(UF_UNDO_visible, &id), 0);
    // prefs, two moves, two colours, the highlight (changed every
    // round), the note's colour and the line made.
    EXPECT_EQ(w().last_undo_steps, 8u) << "one entry per change: round " << round;
    EXPECT_EQ(w().journal.size(), journal_at[round]);
    const std::vector<sim::Object> &want = at[round];
    for (size_t i = 0; i < want.size(); ++i)
      EXPECT_TRUE(w().objects[i] == want[i]) << "round " << round << ", object " << want[i].tag;
    ASSERT_EQ(UF_UNDO_delete_mark(id, "round"), 0);
  }
  EXPECT_EQ(obj(n).note->origin_sets, 0);
  EXPECT_EQ(obj(n).note->prefs, sim::default_prefs());
  EXPECT_EQ(obj(l).color, 1);
  EXPECT_FALSE(obj(arc).highlighted);
}

TEST_F(Undo, ObjectsKeepTheirPlaceAsThePartGrows) {
  // Enough objects to fill several of the list's blocks: an object made
  // early stays where it was, every tag still finds its own object, and a
  // copy of the list is the objects in tag order.
  tag_t first = line(0, 0, 1, 0);
  const sim::Object *early = &obj(first);
  const size_t n = 3 * sim::ObjectList::kBlock + 7;
  std::vector<tag_t> tags;
  for (size_t i = 0; i < n; ++i)
    tags.push_back(
        i % 2 ? line(0, double(i), 1, double(i))
              : sim::add_arc("H" + std::to_string(i), sim::identity(), {double(i), 0, 0}, 1));
  EXPECT_EQ(&obj(first), early);
  EXPECT_EQ(early->tag, first);
  for (size_t i = 0; i < n; ++i) {
    ASSERT_EQ(obj(tags[i]).tag, tags[i]);
    if (i % 2 == 0) {
      EXPECT_EQ(sim::find_by_name("H" + std::to_string(i))->tag, tags[i]);
    }
  }
  const std::vector<sim::Object> copy = w().objects;
  ASSERT_EQ(copy.size(), w().objects.size());
  size_t i = 0;
  for (const sim::Object &o : w().objects) {
    EXPECT_EQ(o.tag, sim::kFirstTag + i) << "in tag order";
    EXPECT_TRUE(copy[i] == o);
    ++i;
  }
  EXPECT_EQ(i, w().objects.size());
  EXPECT_EQ(w().objects.back().tag, tags.back());
  EXPECT_EQ(sim::made_objects().size(), n / 2 + 1);
}
