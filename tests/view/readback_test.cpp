// The reader's pieces on small parts made here: what is no table stays out
// of the tables and is listed on its own, terminal widths of mixed scripts,
// and the palette's colours.
#include <string>

#include <gtest/gtest.h>

#include "host/uf.h"
#include "host/uf_model.h"
#include "sim/host_api.h"
#include "sim/runner/grid.h"
#include "sim/runner/palette.h"
#include "sim/runner/readback.h"

namespace {

class SmallPart : public testing::Test {
 protected:
  void SetUp() override {
    sim::reset_world();
    ASSERT_EQ(UF_initialize(), 0);
  }
  void TearDown() override { sim::reset_world(); }
  static tag_t line(sim::Vec3 a, sim::Vec3 b) {
    UF_CURVE_line_t l{{a[0], a[1], a[2]}, {b[0], b[1], b[2]}};
    tag_t t = 0;
    EXPECT_EQ(UF_CURVE_create_line(&l, &t), 0);
    return t;
  }
  static tag_t note(const char *text, sim::Vec3 at) {
    char lines[1][MAX_LINE_BUFSIZE] = {};
    std::snprintf(lines[0], sizeof lines[0], "%s", text);
    double origin[3] = {at[0], at[1], at[2]};
    tag_t t = 0;
    EXPECT_EQ(UF_DRF_create_note(1, lines, origin, 0, &t), 0);
    return t;
  }
};

TEST_F(SmallPart, LoneRulesSlantedLinesAndStrayNotesAreNoTable) {
  line({0, 0, 0}, {50, 0, 0});    // a rule with nothing across it
  line({0, 10, 0}, {20, 30, 0});  // slanted
  note("A", {100, 100, 0});
  sim::Readback rb;
  sim::read_back(sim::world(), rb);
  EXPECT_TRUE(rb.tables.empty());
  EXPECT_EQ(rb.loose_lines.size(), 2u);
  ASSERT_EQ(rb.loose_notes.size(), 1u);
  EXPECT_EQ(rb.loose_notes[0]->text(), "A");
  const std::string text = sim::tables_text(rb);
  EXPECT_NE(text.find("notes in no table and at no hole (1)\n"), std::string::npos) << text;
  EXPECT_NE(text.find("lines in no table (2)\n"), std::string::npos) << text;
}

TEST_F(SmallPart, ANoteIsReadInTheCellItsTextLiesInWhereverItsAnchor) {
  // One row split at x = 20. Each note's anchor lies just across the
  // split from its text: "12" anchored at its right end, "34" at its left.
  line({0, 0, 0}, {40, 0, 0});
  line({0, -10, 0}, {40, -10, 0});
  for (double x : {0.0, 20.0, 40.0}) line({x, -10, 0}, {x, 0, 0});
  struct Placed {
    const char *text;
    int align;
    sim::Vec3 at;
    size_t cell;
  } placed[] = {{"12", 6, {20.5, -5, 0}, 0}, {"34", 4, {19.5, -5, 0}, 1}};
  for (const Placed &p : placed) {
    tag_t t = note(p.text, p.at);
    int mpi[UF_DRF_MPI_SIZE];
    double mpr[UF_DRF_MPR_SIZE];
    char rad[UF_DRF_SYMBOL_BUFSIZE], dia[UF_DRF_SYMBOL_BUFSIZE];
    ASSERT_EQ(UF_DRF_ask_preferences(mpi, mpr, rad, dia), 0);
    mpi[sim::kMpiAlignment] = p.align;
    ASSERT_EQ(UF_DRF_set_object_preferences(t, mpi, mpr, rad, dia), 0);
    double origin[3] = {p.at[0], p.at[1], p.at[2]};
    ASSERT_EQ(UF_DRF_set_origin(t, origin), 0);
  }
  sim::Readback rb;
  sim::read_back(sim::world(), rb);
  ASSERT_EQ(rb.tables.size(), 1u);
  ASSERT_EQ(rb.tables[0].rows.size(), 1u);
  const sim::ReadRow &row = rb.tables[0].rows[0];
  ASSERT_EQ(row.cells.size(), 2u);
  for (const Placed &p : placed) {
    ASSERT_EQ(row.cells[p.cell].size(), 1u) << p.text;
    EXPECT_EQ(row.cells[p.cell][0]->text(), p.text);
  }
}

TEST_F(SmallPart, TwoTablesApartAndANoteInTheCellItsAnchorLiesIn) {
  // Two one-cell boxes side by side, each made of four rules; a split cell
  // in the second: the note goes left or right of the middle rule.
  for (double x : {0.0, 100.0}) {
    line({x, 10, 0}, {x + 40, 10, 0});
    line({x, 0, 0}, {x + 40, 0, 0});
    line({x, 0, 0}, {x, 10, 0});
    line({x + 40, 0, 0}, {x + 40, 10, 0});
  }
  line({120, 0, 0}, {120, 10, 0});
  note("L", {30, 5, 0});
  note("R", {125, 5, 0});
  note("OUT", {60, 5, 0});  // between the tables
  sim::Readback rb;
  sim::read_back(sim::world(), rb);
  ASSERT_EQ(rb.tables.size(), 2u);
  ASSERT_EQ(rb.tables[0].rows.size(), 1u);
  ASSERT_EQ(rb.tables[0].rows[0].cells.size(), 1u);
  ASSERT_EQ(rb.tables[0].rows[0].cells[0].size(), 1u);
  EXPECT_EQ(rb.tables[0].rows[0].cells[0][0]->text(), "L");
  ASSERT_EQ(rb.tables[1].rows[0].cells.size(), 2u);
  EXPECT_TRUE(rb.tables[1].rows[0].cells[0].empty());
  ASSERT_EQ(rb.tables[1].rows[0].cells[1].size(), 1u);
  EXPECT_EQ(rb.tables[1].rows[0].cells[1][0]->text(), "R");
  ASSERT_EQ(rb.loose_notes.size(), 1u);
  EXPECT_EQ(rb.loose_notes[0]->text(), "OUT");
}

struct Width {
  const char *utf8;
  size_t columns;
};

TEST(DisplayWidth, CountsTerminalColumns) {
  const Width cases[] = {
      {"", 0},
      {"10.00", 5},
      {"番号", 4},             // kanji: two columns each
      {"Ｘ", 2},               // a full-width letter
      {"ｸｵﾙﾈ", 4},             // half-width katakana: one each
      {"クオルネ　設定", 14},  // the ideographic space is wide too
      {"e\xCC\x81", 1},        // e and a combining acute accent
      {"\xE3\x81", 2},         // a cut-off sequence: one column a byte
  };
  for (const Width &c : cases) EXPECT_EQ(sim::display_width(c.utf8), c.columns) << c.utf8;
}

TEST(Palette, TheHostsDefaultColours) {
  const std::pair<int, const char *> cases[] = {
      {1, "#FFFFFF"},   {6, "#FFFF00"},   {7, "#CCFFFF"},   {36, "#00FF00"},
      {31, "#00FFFF"},  {181, "#FF00FF"}, {186, "#FF0000"}, {211, "#0000FF"},
      {216, "#000000"}, {0, "#808080"},   {217, "#808080"}, {-3, "#808080"}};
  for (const auto &c : cases) EXPECT_EQ(sim::palette_colour(c.first), c.second) << c.first;
}

}  // namespace
