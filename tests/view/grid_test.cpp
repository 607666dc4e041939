// The transcript's text grid of the reference scenarios and the bundled
// examples: every table with every text in its cell, in order, the batches
// where they end, cells aligned as their notes are anchored, and each number
// at the hole it marks.
#include <cmath>
#include <string>

#include <gtest/gtest.h>

#include "drawing_reader.h"
#include "references.h"
#include "view_run.h"

namespace view_test {
namespace {

std::string coordinate(double v) {
  return v == std::floor(v) ? std::to_string(static_cast<long>(v)) : std::to_string(v);
}

class GridOf : public testing::TestWithParam<Reference> {};

TEST_P(GridOf, EveryTextStandsInItsCellInOrder) {
  const Reference &ref = GetParam();
  const quorne_test::RunResult r =
      quorne_test::run_scenario_file(quorne_test::source_dir() + "/" + ref.file);
  ASSERT_EQ(r.exit_code, 0) << r.out << r.err;
  const Grid g = read_grid(r.out);
  ASSERT_TRUE(g.found) << r.out;
  ASSERT_EQ(g.tables.size(), ref.tables.size()) << g.text;
  for (size_t t = 0; t < ref.tables.size(); ++t) {
    const ExpectedTable &want = ref.tables[t];
    const GridTable &got = g.tables[t];
    EXPECT_EQ(
        got.heading.rfind("table " + std::to_string(t + 1) + ": upper-left corner (" +
                              coordinate(want.left) + ", " + coordinate(want.top) + ") in the WCS",
                          0),
        0u)
        << got.heading;
    EXPECT_EQ(got.cells, want.rows) << g.text;
    EXPECT_EQ(got.batch_ends, want.batch_ends) << "the '=' rules close the batches\n" << g.text;
  }
  ASSERT_EQ(g.numbers.size(), ref.numbers.size()) << g.text;
  for (size_t i = 0; i < ref.numbers.size(); ++i) {
    EXPECT_EQ(g.numbers[i].number, ref.numbers[i].number) << g.text;
    EXPECT_EQ(g.numbers[i].hole, ref.numbers[i].hole) << "number " << ref.numbers[i].number << "\n"
                                                      << g.text;
    EXPECT_EQ(g.numbers[i].where.find("on the sheet of") != std::string::npos, ref.on_sheet)
        << g.numbers[i].where;
  }
  EXPECT_EQ(g.text.find("in no table"), std::string::npos) << "every note and line has its place\n"
                                                           << g.text;
}

TEST_P(GridOf, CellsAreAlignedAsTheirNotesAreAnchored) {
  const Reference &ref = GetParam();
  const quorne_test::RunResult r =
      quorne_test::run_scenario_file(quorne_test::source_dir() + "/" + ref.file);
  ASSERT_EQ(r.exit_code, 0) << r.out << r.err;
  const Grid g = read_grid(r.out);
  for (const GridTable &t : g.tables) {
    ASSERT_FALSE(t.lines.empty());
    for (size_t row = 0; row < t.raw.size(); ++row) {
      // Every bar of every row stands in the same terminal column.
      EXPECT_EQ(columns(t.lines[row]), columns(t.lines[0])) << t.lines[row];
      for (size_t c = 0; c < t.raw[row].size(); ++c) {
        const std::string &raw = t.raw[row][c], &text = t.cells[row][c];
        const size_t lead = raw.find(text), trail = raw.size() - lead - text.size();
        if (row == 0 || c == 0) {  // alignment 5: centred
          EXPECT_LE(lead > trail ? lead - trail : trail - lead, 1u) << "centred: [" << raw << "]";
        } else {  // alignment 6: against the right edge
          EXPECT_EQ(trail, 1u) << "right-aligned: [" << raw << "]";
        }
      }
    }
  }
}

// Rows are counted as the holes in them are, without the header: the
// heading gives the header and the rows under it, each batch the rows it
// added, the first batch holding the header too.
TEST_P(GridOf, BatchesCountTheRowsUnderTheHeader) {
  const Reference &ref = GetParam();
  const quorne_test::RunResult r =
      quorne_test::run_scenario_file(quorne_test::source_dir() + "/" + ref.file);
  ASSERT_EQ(r.exit_code, 0) << r.out << r.err;
  const Grid g = read_grid(r.out);
  ASSERT_EQ(g.tables.size(), ref.tables.size()) << g.text;
  size_t at = 0;
  for (size_t t = 0; t < g.tables.size(); ++t) {
    const GridTable &got = g.tables[t];
    const size_t rows = got.cells.size() - 1;
    EXPECT_NE(got.heading.find(", a header and " + std::to_string(rows) +
                               (rows == 1 ? " row, " : " rows, ")),
              std::string::npos)
        << got.heading;
    size_t from = 1;
    for (size_t b = 0; b < got.batch_ends.size(); ++b) {
      const size_t to = got.batch_ends[b] - 1;  // the header is the grid's first row
      std::string which = b == 0 ? "the header and " : "";
      which += to > from ? "rows " + std::to_string(from) + " to " + std::to_string(to)
                         : "row " + std::to_string(from);
      const std::string line = "  batch " + std::to_string(b + 1) + ": " + which + ", columns ";
      at = g.text.find(line, at);
      EXPECT_NE(at, std::string::npos) << "table " << t + 1 << " wants: " << line << "\n" << g.text;
      if (at == std::string::npos) return;
      from = to + 1;
    }
  }
}

INSTANTIATE_TEST_SUITE_P(References, GridOf, testing::ValuesIn(references()),
                         [](const testing::TestParamInfo<Reference> &info) {
                           std::string name =
                               std::filesystem::path(info.param.file).stem().string();
                           return name;
                         });

}  // namespace
}  // namespace view_test
