// Creating lines and notes: each create answers a new tag; a note starts
// with the part's preferences, and preferences set on it stay its own.
#include <cmath>
#include <cstring>
#include <limits>

#include "host_fixture.h"

namespace {

tag_t note(const char *text, sim::Vec3 at) {
  char lines[1][MAX_LINE_BUFSIZE];
  std::snprintf(lines[0], sizeof lines[0], "%s", text);
  tag_t t = 0;
  EXPECT_EQ(UF_DRF_create_note(1, lines, at.data(), 0, &t), 0);
  return t;
}

}  // namespace

using Drafting = HostTest;

TEST_F(Drafting, LinesGetNewTagsAndColours) {
  UF_CURVE_line_t l = {{0, 0, 0}, {50, 0, 0}};
  tag_t a = 0, b = 0;
  ASSERT_EQ(UF_CURVE_create_line(&l, &a), 0);
  ASSERT_EQ(UF_CURVE_create_line(&l, &b), 0);
  EXPECT_NE(a, 0u);
  EXPECT_NE(a, b);
  EXPECT_EQ(obj(a).type, UF_line_type);
  EXPECT_EQ(obj(a).line->end_point[0], 50);
  ASSERT_EQ(UF_OBJ_set_color(a, 7), 0);
  EXPECT_EQ(obj(a).color, 7);
  EXPECT_EQ(UF_OBJ_set_color(a, 0), sim::kBadArgument);
  EXPECT_EQ(UF_OBJ_set_color(a, 217), sim::kBadArgument);
  EXPECT_EQ(obj(a).color, 7);
  UF_CURVE_line_t dot = {{1, 1, 1}, {1, 1, 1}};
  tag_t c = 0;
  EXPECT_EQ(UF_CURVE_create_line(&dot, &c), sim::kBadArgument) << "a line needs a length";
  EXPECT_EQ(sim::made_objects().size(), 2u);
}

TEST_F(Drafting, NoteStartsWithThePartsPreferencesAndKeepsItsOwn) {
  w().prefs.mpr[sim::kMprCharSize] = 2.75;  // the part's own choice
  const sim::Prefs part = w().prefs;
  tag_t n = note("\x94\xD4\x8D\x86", {1, 2, 3});  // CP932 text
  EXPECT_EQ(obj(n).type, UF_drafting_entity_type);
  EXPECT_EQ(obj(n).note->lines, std::vector<std::string>{"\x94\xD4\x8D\x86"});
  EXPECT_EQ(obj(n).note->prefs, part);

  int mpi[UF_DRF_MPI_SIZE];
  double mpr[UF_DRF_MPR_SIZE];
  char rad[UF_DRF_SYMBOL_BUFSIZE], dia[UF_DRF_SYMBOL_BUFSIZE];
  ASSERT_EQ(UF_DRF_ask_preferences(mpi, mpr, rad, dia), 0);
  EXPECT_EQ(mpr[sim::kMprCharSize], 2.75);
  EXPECT_STREQ(dia, part.diameter_symbol.c_str());
  mpi[sim::kMpiAlignment] = 6;
  mpi[sim::kMpiTextColor] = 3;
  mpr[sim::kMprCharSize] = 5;
  ASSERT_EQ(UF_DRF_set_object_preferences(n, mpi, mpr, rad, dia), 0);
  EXPECT_EQ(obj(n).note->prefs.mpi[sim::kMpiAlignment], 6);
  EXPECT_EQ(obj(n).note->prefs.mpr[sim::kMprCharSize], 5);
  EXPECT_EQ(obj(n).note->prefs.mpi[10], part.mpi[10]);
  EXPECT_EQ(w().prefs, part) << "the part's preferences never change";

  tag_t next = note("x", {0, 0, 0});
  EXPECT_EQ(obj(next).note->prefs, part) << "a new note starts from the part's again";

  double o[3] = {9, 8, 7};
  ASSERT_EQ(UF_DRF_set_origin(n, o), 0);
  EXPECT_EQ(obj(n).note->origin, (sim::Vec3{9, 8, 7}));
  EXPECT_EQ(obj(n).note->origin_sets, 1);
}

TEST_F(Drafting, NotesRefuseBadTextAndOtherObjects) {
  char lines[1][MAX_LINE_BUFSIZE];
  std::memset(lines[0], 'x', MAX_LINE_BUFSIZE);  // no terminating zero
  double o[3] = {0, 0, 0};
  tag_t t = 0;
  EXPECT_EQ(UF_DRF_create_note(1, lines, o, 0, &t), sim::kBadArgument);
  EXPECT_EQ(w().misuses, 1);
  EXPECT_EQ(UF_DRF_create_note(0, lines, o, 0, &t), sim::kBadArgument);
  EXPECT_TRUE(sim::made_objects().empty());
  tag_t arc = sim::add_arc("A", sim::identity(), {0, 0, 0}, 1);
  EXPECT_EQ(UF_DRF_set_origin(arc, o), sim::kWrongType);
}

TEST_F(Drafting, TraceRecordsEachCallWithItsArgumentsAndResult) {
  tag_t n = note("hi", {1.5, -2, 0});
  ASSERT_GE(w().trace.size(), 2u);
  const sim::TraceEntry &e = w().trace.back();
  EXPECT_EQ(e.op, "UF_DRF_create_note");
  EXPECT_EQ(sim::call_text(e), "1, \"hi\", (1.5, -2, 0), 0 -> tag " + std::to_string(n));
  EXPECT_EQ(e.result, 0);
  EXPECT_EQ(w().trace.front().op, "UF_initialize");
}

TEST_F(Drafting, NotesWithTheSamePreferencesShareOneSetAndEachKeepsItsValues) {
  tag_t a = note("a", {0, 0, 0});
  tag_t b = note("b", {1, 0, 0});
  EXPECT_EQ(obj(a).note->prefs.shared(), obj(b).note->prefs.shared())
      << "notes made with the same preferences hold one set between them";

  // The part's preferences change after a was made: a keeps what it had.
  const sim::Prefs before = w().prefs;
  w().prefs.mpr[sim::kMprCharSize] = 7.25;
  tag_t c = note("c", {2, 0, 0});
  EXPECT_EQ(obj(a).note->prefs, before);
  EXPECT_EQ(obj(c).note->prefs.mpr[sim::kMprCharSize], 7.25);
  EXPECT_NE(obj(a).note->prefs.shared(), obj(c).note->prefs.shared());

  // Values that compare equal as numbers but differ in their bits are
  // not shared: a zero's sign and a NaN are the note's own.
  w().prefs = before;
  w().prefs.mpr[3] = 0.0;
  tag_t plus = note("+0", {3, 0, 0});
  w().prefs.mpr[3] = -0.0;
  tag_t minus = note("-0", {4, 0, 0});
  EXPECT_FALSE(std::signbit(obj(plus).note->prefs.mpr[3]));
  EXPECT_TRUE(std::signbit(obj(minus).note->prefs.mpr[3]));
  w().prefs.mpr[3] = std::nan("");
  tag_t nan = note("nan", {5, 0, 0});
  EXPECT_TRUE(std::isnan(obj(nan).note->prefs.mpr[3]));
  EXPECT_FALSE(std::isnan(obj(minus).note->prefs.mpr[3]));

  // The same holds for preferences set on a note: each gets exactly the
  // values passed, whichever earlier set it may share.
  int mpi[UF_DRF_MPI_SIZE];
  double mpr[UF_DRF_MPR_SIZE];
  char rad[UF_DRF_SYMBOL_BUFSIZE], dia[UF_DRF_SYMBOL_BUFSIZE];
  w().prefs = before;
  ASSERT_EQ(UF_DRF_ask_preferences(mpi, mpr, rad, dia), 0);
  mpr[3] = -0.0;  // a value the host keeps as it stands
  ASSERT_EQ(UF_DRF_set_object_preferences(a, mpi, mpr, rad, dia), 0);
  mpr[3] = 0.0;
  ASSERT_EQ(UF_DRF_set_object_preferences(b, mpi, mpr, rad, dia), 0);
  EXPECT_TRUE(std::signbit(obj(a).note->prefs.mpr[3]));
  EXPECT_FALSE(std::signbit(obj(b).note->prefs.mpr[3]));
  std::snprintf(dia, sizeof dia, "%s", "PHI");
  ASSERT_EQ(UF_DRF_set_object_preferences(c, mpi, mpr, rad, dia), 0);
  EXPECT_EQ(obj(c).note->prefs->diameter_symbol, "PHI");
  EXPECT_EQ(obj(b).note->prefs->diameter_symbol, before.diameter_symbol);
  EXPECT_EQ(w().prefs, before);
}

TEST_F(Drafting, ANotesPreferencesReadAndCompareAsTheValuesTheyHold) {
  sim::Prefs p = sim::default_prefs();
  p.mpi[sim::kMpiAlignment] = 6;
  sim::NotePrefs own(p);
  p.mpi[sim::kMpiAlignment] = 2;  // the set is a copy, not a view of p
  EXPECT_EQ(own.mpi[sim::kMpiAlignment], 6);
  EXPECT_EQ(own->mpi[sim::kMpiAlignment], 6);
  EXPECT_EQ(own.mpi.size(), size_t{UF_DRF_MPI_SIZE});
  EXPECT_EQ(own.mpr.data(), own->mpr.data()) << "the views read the set itself";

  sim::NotePrefs none;
  EXPECT_EQ(none, sim::Prefs{}) << "no set reads as all zero";
  EXPECT_EQ(none.mpr[sim::kMprCharSize], 0.0);
  EXPECT_NE(none, own);

  // Copies and assignments carry the views along with the set.
  sim::NotePrefs copy = own;
  EXPECT_EQ(copy.mpi[sim::kMpiAlignment], 6);
  none = own;
  EXPECT_EQ(none.mpi[sim::kMpiAlignment], 6);
  EXPECT_EQ(none.mpi.data(), own->mpi.data());
  none = sim::Prefs{};
  EXPECT_EQ(none.mpi[sim::kMpiAlignment], 0);
  EXPECT_EQ(copy.mpi[sim::kMpiAlignment], 6) << "assigning one leaves the other";

  // Equal values are equal whatever set holds them; any field differing is not.
  sim::NotePrefs twin{sim::Prefs(*own)};
  EXPECT_NE(twin.shared(), own.shared());
  EXPECT_EQ(twin, own);
  sim::Prefs other = *own;
  other.radius_symbol = "r";
  EXPECT_NE(sim::NotePrefs(other), own);
  other = *own;
  other.mpr[69] += 1;
  EXPECT_NE(sim::NotePrefs(other), own);
}

namespace {

// The preferences a table's number cells get: another alignment, size,
// aspect and spacing than the part's (alignment 5, size 3.5, aspect 0.6,
// spacing 1).
struct Style {
  int mpi[UF_DRF_MPI_SIZE];
  double mpr[UF_DRF_MPR_SIZE];
  char rad[UF_DRF_SYMBOL_BUFSIZE], dia[UF_DRF_SYMBOL_BUFSIZE];
};

Style part_style() {
  Style s;
  EXPECT_EQ(UF_DRF_ask_preferences(s.mpi, s.mpr, s.rad, s.dia), 0);
  return s;
}

int restyle(tag_t note, Style s) {
  return UF_DRF_set_object_preferences(note, s.mpi, s.mpr, s.rad, s.dia);
}

}  // namespace

TEST_F(Drafting, NewPreferencesKeepTheTextWhereItStandsAndMoveTheAnchor) {
  // Made at (10, 20, 0) under the part's alignment 5, "12" covers 2.1 by
  // 3.5 from its upper-left corner (8.95, 21.75); under size 2, aspect 0.5
  // and spacing 1.5 it covers 1.5 by 2 from the same corner. Full-width
  // characters are two columns, a half-width katakana one.
  struct Case {
    const char *text;
    int align;
    double x, y;  // where the anchor is after the new preferences
  } cases[] = {
      {"12", 1, 8.95, 21.75},
      {"12", 2, 9.7, 21.75},
      {"12", 3, 10.45, 21.75},
      {"12", 4, 8.95, 20.75},
      {"12", 5, 9.7, 20.75},
      {"12", 6, 10.45, 20.75},
      {"12", 7, 8.95, 19.75},
      {"12", 8, 9.7, 19.75},
      {"12", 9, 10.45, 19.75},
      {"\x94\xD4\x8D\x86", 9, 10.9, 19.75},  // two full-width: 4.2 then 3 wide
      {"\xB1", 3, 10.225, 21.75},            // one half-width: 1.05 then 0.75 wide
  };
  for (const Case &c : cases) {
    tag_t n = note(c.text, {10, 20, 0});
    Style s = part_style();
    s.mpi[sim::kMpiAlignment] = c.align;
    s.mpr[sim::kMprCharSize] = 2;
    s.mpr[sim::kMprAspect] = 0.5;
    s.mpr[sim::kMprSpacing] = 1.5;
    ASSERT_EQ(restyle(n, s), 0);
    EXPECT_NEAR(obj(n).note->origin[0], c.x, 1e-12) << c.text << " alignment " << c.align;
    EXPECT_NEAR(obj(n).note->origin[1], c.y, 1e-12) << c.text << " alignment " << c.align;
    EXPECT_EQ(obj(n).note->origin[2], 0);
    EXPECT_EQ(obj(n).note->origin_sets, 0) << "the host moved it, not the caller";

    // Only the origin set again puts the anchor on the point meant.
    double at[3] = {10, 20, 0};
    ASSERT_EQ(UF_DRF_set_origin(n, at), 0);
    EXPECT_EQ(obj(n).note->origin, (sim::Vec3{10, 20, 0}));
  }
}

TEST_F(Drafting, PreferencesThatLeaveTheBoxAsItIsLeaveTheAnchor) {
  tag_t n = note("12", {1.25, -3, 7});
  Style s = part_style();
  s.mpi[sim::kMpiTextColor] = 4;  // colour only
  ASSERT_EQ(restyle(n, s), 0);
  EXPECT_EQ(obj(n).note->origin, (sim::Vec3{1.25, -3, 7}));
}

TEST_F(Drafting, TheAnchorMovesInTheWcsPlane) {
  // The WCS turned a quarter about Z and lifted: its X axis is absolute Y.
  sim::set_wcs({0, 0, 5}, sim::rotation({0, 0, 1}, std::acos(0.0)));
  tag_t n = note("12", {3, 4, 5});
  Style s = part_style();
  s.mpi[sim::kMpiAlignment] = 6;  // right: the anchor goes 1.05 along the text
  ASSERT_EQ(restyle(n, s), 0);
  EXPECT_NEAR(obj(n).note->origin[0], 3, 1e-12);
  EXPECT_NEAR(obj(n).note->origin[1], 4 + 1.05, 1e-12);
  EXPECT_NEAR(obj(n).note->origin[2], 5, 1e-12);
}

TEST_F(Drafting, UndoPutsBackTheAnchorThePreferencesMoved) {
  tag_t n = note("12", {10, 20, 0});
  UF_UNDO_mark_id_t mark = 0;
  ASSERT_EQ(UF_UNDO_set_mark(UF_UNDO_visible, "m", &mark), 0);
  const sim::Object before = obj(n);
  Style s = part_style();
  s.mpi[sim::kMpiAlignment] = 1;
  s.mpr[sim::kMprCharSize] = 5;
  ASSERT_EQ(restyle(n, s), 0);
  ASSERT_NE(obj(n).note->origin, before.note->origin);
  ASSERT_EQ(UF_UNDO_undo_to_last_mark(UF_UNDO_visible, &mark), 0);
  EXPECT_EQ(obj(n), before) << "preferences and anchor both back";
}

TEST_F(Drafting, PreferencesOutOfTheirRangesAreRefusedAndChangeNothing) {
  const double inf = std::numeric_limits<double>::infinity(), nan = std::nan("");
  struct Case {
    const char *what;
    int index;  // into mpi when is_int, else into mpr
    bool is_int;
    double value;
    int status;
  } cases[] = {
      {"alignment 0", sim::kMpiAlignment, true, 0, sim::kBadArgument},
      {"alignment 1", sim::kMpiAlignment, true, 1, 0},
      {"alignment 9", sim::kMpiAlignment, true, 9, 0},
      {"alignment 10", sim::kMpiAlignment, true, 10, sim::kBadArgument},
      {"colour 0", sim::kMpiTextColor, true, 0, sim::kBadArgument},
      {"colour 1", sim::kMpiTextColor, true, 1, 0},
      {"colour 216", sim::kMpiTextColor, true, 216, 0},
      {"colour 217", sim::kMpiTextColor, true, 217, sim::kBadArgument},
      {"size 0", sim::kMprCharSize, false, 0, sim::kBadArgument},
      {"size -1", sim::kMprCharSize, false, -1, sim::kBadArgument},
      {"size tiny", sim::kMprCharSize, false, 1e-300, 0},
      {"size inf", sim::kMprCharSize, false, inf, sim::kBadArgument},
      {"size nan", sim::kMprCharSize, false, nan, sim::kBadArgument},
      {"aspect -0", sim::kMprAspect, false, -0.0, sim::kBadArgument},
      {"aspect inf", sim::kMprAspect, false, inf, sim::kBadArgument},
      {"aspect huge", sim::kMprAspect, false, 1e300, 0},
      {"spacing -0.5", sim::kMprSpacing, false, -0.5, sim::kBadArgument},
      {"spacing nan", sim::kMprSpacing, false, nan, sim::kBadArgument},
      // Finite, but the text's box would not be: refused as a line the
      // host cannot hold is.
      {"aspect 1e308", sim::kMprAspect, false, 1e308, sim::kBadArgument},
      {"spacing 1e308", sim::kMprSpacing, false, 1e308, sim::kBadArgument},
  };
  for (const Case &c : cases) {
    tag_t n = note("12", {1, 2, 3});
    const sim::Object before = obj(n);
    Style s = part_style();
    if (c.is_int)
      s.mpi[c.index] = static_cast<int>(c.value);
    else
      s.mpr[c.index] = c.value;
    EXPECT_EQ(restyle(n, s), c.status) << c.what;
    if (c.status != 0) {
      EXPECT_EQ(obj(n), before) << c.what;
    }
  }
  EXPECT_EQ(w().misuses, 0) << "a value out of range is an error, not a misuse";
}

TEST_F(Drafting, ANoteThePartsPreferencesCannotPlaceIsRefused) {
  w().prefs.mpr[sim::kMprSpacing] = 1e308;
  char text[1][MAX_LINE_BUFSIZE] = {"12"};
  double origin[3] = {1, 2, 3};
  tag_t made = NULL_TAG;
  const size_t objects = w().objects.size();
  EXPECT_EQ(UF_DRF_create_note(1, text, origin, 0, &made), sim::kBadArgument);
  EXPECT_EQ(made, NULL_TAG);
  EXPECT_EQ(w().objects.size(), objects);
  EXPECT_EQ(w().misuses, 0);
}
