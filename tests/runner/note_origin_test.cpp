// Where a restyled note ends up, as the runner shows it: a host keeps a
// note's text where it stands when its alignment and size change, so only
// an origin set after the new preferences puts the anchor on the point
// picked. The modules differ only in the order of their calls.
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include <gtest/gtest.h>

#include "run_scenario.h"
#include "tests/support/read_file.h"

namespace {

// The point the scenario picks, where the note is meant to end (its middle right).
constexpr double kX = 4, kY = 5.25, kZ = -6;

// Where the anchor goes when the note "点" (one full-width character)
// made with the part's preferences (alignment 5, size 3.5, aspect 0.6) at
// the point is given alignment 6 and size 5: its upper-left corner stays
// at (4 - 2.1 / 2, 5.25 + 3.5 / 2), and the new box is 3 wide, 5 high.
constexpr double kMovedX = 4 - 1.05 + 3, kMovedY = 5.25 + 1.75 - 2.5;

struct Case {
  const char *name;
  const char *module;
  double x, y;  // where the note's origin ends
};

class NoteOrigin : public testing::TestWithParam<Case> {};

TEST_P(NoteOrigin, TranscriptJsonAndDrawingShowTheNoteWhereTheHostKeepsIt) {
  const Case &c = GetParam();
  const quorne_test::TempDir temp;
  const std::string dir = temp.path();
  quorne_test::RunOptions o;
  o.module = c.module;
  o.args = {"--svg", dir + "/drawing.svg"};
  const quorne_test::RunResult r = quorne_test::run_scenario_text(
      R"({ "script": [ { "dialog": "point", "point": [4, 5.25, -6] } ] })", o);
  const std::string svg = quorne_test::read_file(dir + "/drawing.svg");
  ASSERT_EQ(r.exit_code, 0) << r.out << r.err;

  const auto notes = quorne_test::made_objects(r.part, "note");
  ASSERT_EQ(notes.size(), 1u);
  ASSERT_EQ(notes[0]["origin"].size(), 3u);
  EXPECT_NEAR(notes[0]["origin"][0].get<double>(), c.x, 1e-12);
  EXPECT_NEAR(notes[0]["origin"][1].get<double>(), c.y, 1e-12);
  EXPECT_EQ(notes[0]["origin"][2].get<double>(), kZ);
  EXPECT_EQ(notes[0]["prefs"]["alignment"], 6);
  // Its text lies left of the origin, around its height: 3 wide, 5 high.
  EXPECT_EQ(notes[0]["text_box"],
            nlohmann::json({{"left", -3.0}, {"right", 0.0}, {"top", 2.5}, {"bottom", -2.5}}));

  char at[96];
  std::snprintf(at, sizeof at, "\"点\" at (%g, %g, %g)", c.x, c.y, kZ);
  EXPECT_NE(r.out.find(at), std::string::npos) << at << "\n" << r.out;
  // The drawing ends the text at the origin: it starts 3 left of it and
  // is 5 long in its own units, 3 once squeezed by the aspect of 0.6.
  char drawn[96];
  std::snprintf(drawn, sizeof drawn, "<text transform=\"translate(%g ", c.x - 3);
  const size_t text = svg.find(drawn);
  ASSERT_NE(text, std::string::npos) << drawn << "\n" << svg;
  EXPECT_EQ(svg.find("scale(0.6 1)\" font-size=\"5\" textLength=\"5\"", text),
            svg.find(" scale(", text) + 1)
      << svg;
}

INSTANTIATE_TEST_SUITE_P(
    Orders, NoteOrigin,
    testing::Values(Case{"OriginSetAfterThePreferences", TEST_MODULE_note_two_origins, kX, kY},
                    Case{"OriginNotSetAgain", TEST_MODULE_note_one_origin, kMovedX, kMovedY},
                    Case{"OriginSetBeforeThePreferences", TEST_MODULE_note_origin_first, kMovedX,
                         kMovedY}),
    [](const testing::TestParamInfo<Case> &i) { return std::string(i.param.name); });

}  // namespace
