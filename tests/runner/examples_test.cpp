// The bundled examples, run through the library itself: each runs cleanly,
// and the six-hole drawing gives the table its geometry calls for.
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "run_scenario.h"

namespace fs = std::filesystem;

namespace {

std::vector<std::string> example_files() {
  std::vector<std::string> out;
  for (const auto &e : fs::directory_iterator(fs::path(quorne_test::source_dir()) / "examples"))
    if (e.path().extension() == ".json") out.push_back(e.path().string());
  return out;
}

TEST(BundledExamples, EachRunsCleanly) {
  const auto files = example_files();
  ASSERT_FALSE(files.empty()) << "no examples/*.json";
  for (const auto &file : files) {
    const auto r = quorne_test::run_scenario_file(file);
    EXPECT_EQ(r.exit_code, 0) << file << "\n" << r.out << r.err;
    EXPECT_EQ(r.err, "") << file;
    ASSERT_TRUE(r.part.is_object()) << file;
    EXPECT_EQ(r.part["misuses"], 0) << file;
    EXPECT_TRUE(r.part["leaks"].empty()) << file;
    EXPECT_TRUE(r.part["syslog"].empty()) << file << ": no host call failed";
    EXPECT_EQ(r.part["script_left"], 0) << file << ": every scripted answer was used";
  }
}

TEST(SixHoleExample, TwoRowsOfSixThenFourOfTen) {
  const auto r =
      quorne_test::run_scenario_file(quorne_test::source_dir() + "/examples/six_holes.json");
  ASSERT_EQ(r.exit_code, 0) << r.out << r.err;
  // Selected in the order A1, B1, A2, A3, B2, A4; the diameter 6 holes (B)
  // come first in selection order, then the diameter 10 ones. Positions
  // are model distances from the plate's corner: sheet distances divided
  // by the view's scale of 0.5.
  const std::vector<std::string> expected = {
      "番号", "直径", "Ｘ",    "Ｙ",     "1",     "1", "6.00", "40.00", "40.00",  // B1 at (40, 40)
      "2",    "2",    "6.00",  "80.00",  "40.00",                                 // B2 at (80, 40)
      "3",    "3",    "10.00", "10.00",  "10.00",                                 // A1 at (10, 10)
      "4",    "4",    "10.00", "110.00", "10.00",                                 // A2 at (110, 10)
      "5",    "5",    "10.00", "110.00", "70.00",  // A3 (a face) at (110, 70)
      "6",    "6",    "10.00", "10.00",  "70.00",  // A4 (a face, axis reversed) at (10, 70)
  };
  EXPECT_EQ(quorne_test::note_texts(r.part), expected);

  // Each hole's number stands at the hole on the sheet: model (x, y) lies
  // at (50 + x / 2, 100 + y / 2).
  const auto notes = quorne_test::made_objects(r.part, "note");
  ASSERT_EQ(notes.size(), expected.size());
  const double at_hole[6][2] = {{40, 40}, {80, 40}, {10, 10}, {110, 10}, {110, 70}, {10, 70}};
  for (int row = 0; row < 6; ++row) {
    const auto &n = notes[4 + 5 * row + 1];
    EXPECT_DOUBLE_EQ(n["origin"][0].get<double>(), 50 + at_hole[row][0] / 2) << "row " << row + 1;
    EXPECT_DOUBLE_EQ(n["origin"][1].get<double>(), 100 + at_hole[row][1] / 2) << "row " << row + 1;
  }
  // The JSON part gives the same table as a user reads it, row by row,
  // and each number at its hole.
  ASSERT_EQ(r.part["tables"].size(), 1u);
  const auto &table = r.part["tables"][0];
  EXPECT_EQ(table["header"], nlohmann::json::array({"番号", "直径", "Ｘ", "Ｙ"}));
  EXPECT_EQ(table["top_left"], nlohmann::json::array({150.0, 190.0}));
  EXPECT_EQ(table["batches"], 1);
  ASSERT_EQ(table["rows"].size(), 6u);
  for (size_t row = 0; row < 6; ++row) {
    const auto &got = table["rows"][row];
    const size_t cell = 4 + 5 * row + 1;  // after the header and the row's number at its hole
    EXPECT_EQ(got, (nlohmann::json{{"batch", 1},
                                   {"number", expected[cell]},
                                   {"diameter", expected[cell + 1]},
                                   {"x", expected[cell + 2]},
                                   {"y", expected[cell + 3]}}))
        << "row " << row + 1;
  }
  ASSERT_EQ(r.part["hole_numbers"].size(), 6u);
  EXPECT_EQ(r.part["hole_numbers"][0], (nlohmann::json{{"number", "1"},
                                                       {"hole", "HOLE_B1"},
                                                       {"diameter", 6.0},
                                                       {"at", {70.0, 120.0}},
                                                       {"view", "TOP@1"}}));
  // The transcript shows the table as it is read before the lines and
  // notes that make it.
  const size_t tables = r.out.find("== hole tables in the drawing (1)\ntable 1: ");
  const size_t objects = r.out.find("== objects left by the command (47)\n");
  ASSERT_NE(tables, std::string::npos) << r.out;
  ASSERT_NE(objects, std::string::npos) << r.out;
  EXPECT_LT(tables, objects);
  // Top rule, header rule, six row rules, five column rules; one batch, one mark.
  EXPECT_EQ(quorne_test::made_objects(r.part, "line").size(), 13u);
  ASSERT_EQ(r.part["marks"].size(), 1u);
  EXPECT_EQ(r.part["marks"][0]["name"], "クオルネ");
}

}  // namespace
