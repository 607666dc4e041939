// The transcript's list of the part's own objects that a run changed: each
// kind of change to a loaded object named, and nothing named when nothing
// changed. The changes are made by the test between loading and the run,
// where the command itself would make them.
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

#include <gtest/gtest.h>

#include "run_scenario.h"
#include "sim/host_api.h"
#include "sim/runner/run.h"
#include "sim/runner/transcript.h"

namespace {

// Arc A gives no colour, and the rows below that recolour it expect 1 as the colour it had when
// loaded. Their new values must differ from what is loaded here, such as radius 4 against 3.
const char kPart[] = R"({
  "part": {
    "arcs": [ { "name": "A", "center": [1, 2, 0], "radius": 3 } ],
    "objects": [ { "name": "N", "kind": "note", "text": "n", "origin": [5, 5, 0] } ]
  },
  "script": [ { "dialog": "point", "point": [4, 5.25, -6] } ]
})";

// One case: make edits the loaded world, and listed is searched for as a substring, so " matrix:
// geometry or data changed" matches whatever name stands before it.
struct Change {
  const char *name;
  std::function<void()> make;
  std::string listed;  // the line the transcript must hold; empty: no change listed
};

// GoogleTest finds this by argument-dependent lookup and prints the case's name instead of the
// struct's raw bytes.
void PrintTo(const Change &c, std::ostream *os) { *os << c.name; }

// The result is dereferenced unchecked, so the name must be one that kPart loads and no earlier
// step has renamed.
sim::Object &Named(const char *name) { return *sim::find_by_name(name); }

// The lambdas look objects up only when called, since no part is loaded when this table is built.
const Change kChanges[] = {
    {"None", [] {}, ""},
    {"Radius", [] { Named("A").arc.radius = 4; }, "arc \"A\": geometry or data changed"},
    {"AnglesOnly", [] { Named("A").arc.end_angle = 3; }, "arc \"A\": geometry or data changed"},
    {"Colour", [] { Named("A").color = 5; }, "arc \"A\": colour 1 -> 5"},
    {"Name", [] { Named("A").name = "B"; }, "arc \"A\": renamed \"B\""},
    {"Highlight", [] { Named("A").highlighted = true; }, "arc \"A\": left highlighted"},
    {"Deleted", [] { Named("A").alive = false; }, "arc \"A\": deleted"},
    {"ItsMatrix", [] { sim::find(Named("A").arc.matrix_tag)->matrix[8] = -1; },
     " matrix: geometry or data changed"},
    {"NoteText", [] { Named("N").note->lines[0] = "m"; }, "note \"N\": geometry or data changed"},
    {"NoteSize",
     [] {
       sim::Prefs p = Named("N").note->prefs;
       p.mpr[sim::kMprCharSize] = 7;
       Named("N").note->prefs = p;
     },
     "note \"N\": geometry or data changed"},
    {"ColourAndRadius",
     [] {
       // Two kinds of change to one object share one line, so the count in the heading stays 1.
       Named("A").color = 2;
       Named("A").arc.radius = 1;
     },
     "arc \"A\": colour 1 -> 2, geometry or data changed"},
};

class PartChanges : public testing::TestWithParam<Change> {};

TEST_P(PartChanges, AreListedByWhatChanged) {
  const Change &c = GetParam();
  const quorne_test::TempDir temp;
  const std::string path = temp.file("part.json");
  std::ofstream(path, std::ios::binary) << kPart;
  const sim::RunInfo info =
      sim::run_scenario(path, TEST_MODULE_unload, [&](sim::World &) { c.make(); });
  ASSERT_EQ(info.exit_code, sim::kExitOk) << info.error;
  const std::string text = sim::transcript(info, sim::world());
  const size_t at = text.find("== part objects changed by the command (");
  ASSERT_NE(at, std::string::npos) << text;
  // The section ends before the newline of the next heading. With no later heading, npos - at
  // still exceeds what is left, and substr stops at the end.
  const std::string section = text.substr(at, text.find("\n==", at + 1) - at);
  if (c.listed.empty()) {
    EXPECT_EQ(section, "== part objects changed by the command (0)") << text;
  } else {
    // Searching backwards from position 0 can match only at the start, so this is a prefix test.
    EXPECT_EQ(section.rfind("== part objects changed by the command (1)\n", 0), 0u) << section;
    EXPECT_NE(section.find(c.listed), std::string::npos) << section;
  }
  // The world outlives the run, and transcript reads it, so it is cleared only after the text is
  // made.
  sim::reset_world();
}

INSTANTIATE_TEST_SUITE_P(Cases, PartChanges, testing::ValuesIn(kChanges),
                         [](const testing::TestParamInfo<Change> &i) {
                           return std::string(i.param.name);
                         });

}  // namespace
