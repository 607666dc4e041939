// Malformed and inconsistent scenarios: quorne-sim names the field at fault
// and exits with 2, before any module runs.
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "run_scenario.h"
#include "tests/support/read_file.h"

namespace {

// One row of the table below: a scenario with a single mistake, and where and how the runner must
// report it. The name becomes part of the test's name, so it must be unique and hold only letters,
// digits and underscores.
struct BadScenario {
  const char *name;
  // A std::string and not a literal, since many rows are put together by the helpers below or
  // padded to a given length.
  std::string json;
  std::string path;     // the JSON path the message must name ("" for none)
  std::string message;  // a piece of the message
};

// Takes one arc object or several separated by commas, so the rows can aim at part.arcs[2] as well
// as part.arcs[0]. The rest of the scenario is valid, which leaves the arc as the only possible
// source of errors.
std::string arcs(const std::string &arc) { return R"({"part": {"arcs": [)" + arc + "]}}"; }
// Puts a valid point answer in front, so the answer under test is script[1] and a message that
// always named index 0 would be caught. The part holds a view V1 and an arc H1, so picking H1 is
// right and only a name such as H9 is the mistake.
std::string with_script(const std::string &answer) {
  return R"({"part": {"views": [{"name": "V1"}], "arcs": [{"name": "H1", "radius": 1}]},
             "script": [{"dialog": "point"}, )" +
         answer + "]}";
}
// The fault is the only content of the scenario, so its path always starts with faults[0].
std::string with_fault(const std::string &fault) { return R"({"faults": [)" + fault + "]}"; }

// Many rows sit just past a limit: colour 217 of 216, index 70 of 69, a symbol of 27 bytes where
// 26 fit, and a status of 4294967296, which cut to 32 bits would be 0. Lengths count in code page
// 932: the name of 16 kanji is 32 bytes, though 48 in UTF-8. The fail message of 89 letters and 23
// kanji is 112 characters but 135 bytes, over 132. Other rows are right but for one property: the
// y axis [0.6, 0.8, 0] has unit length, yet is not perpendicular to x.
const BadScenario kCases[] = {
    {"NotJson", R"({"part": })", "", "not valid JSON"},
    {"Truncated", R"({"part": {"arcs": [)", "", "not valid JSON"},
    {"Empty", "", "", "the file is empty"},
    {"OnlyWhiteSpace", " \n\t\r\n", "", "the file holds only white space"},
    {"RootNotObject", "[1, 2]", "", "must be an object"},
    {"UnknownTopField", R"({"parts": {}})", "parts", "unknown field"},
    {"UnknownArcField", arcs(R"({"name": "H1", "radius": 1, "radious": 2})"),
     "part.arcs[0].radious", "unknown field"},
    {"FieldGivenTwice", arcs(R"({"name": "H1", "radius": 1, "radius": 2})"), "part.arcs[0].radius",
     "given twice"},
    {"WrongType", arcs(R"({"name": "H1", "radius": "five"})"), "part.arcs[0].radius",
     "must be a number"},
    {"ZeroRadius", arcs(R"({"name": "H1", "radius": 0})"), "part.arcs[0].radius", "greater than 0"},
    {"MissingRadius", arcs(R"({"name": "H1"})"), "part.arcs[0].radius", "missing"},
    {"ThirdArcBadCentre",
     arcs(
         R"({"name": "A", "radius": 1}, {"name": "B", "radius": 1}, {"name": "C", "radius": 1, "center": [1, 2]})"),
     "part.arcs[2].center", "3 numbers"},
    {"DuplicateName", arcs(R"({"name": "H1", "radius": 1}, {"name": "H1", "radius": 2})"),
     "part.arcs[1].name", "duplicate name \"H1\" (first given at part.arcs[0].name)"},
    {"DuplicateNameAcrossKinds",
     R"({"part": {"views": [{"name": "穴"}], "faces": [{"name": "穴", "point": [0,0,0], "axis": [0,0,1], "radius": 1}]}})",
     "part.faces[0].name", "duplicate name"},
    {"NameTooLong", arcs(R"({"name": "ABCDEFGHIJKLMNOPQRSTUVWXYZ01234", "radius": 1})"),
     "part.arcs[0].name", "31 bytes long in code page 932"},
    {"NameTooLongInCp932", arcs(R"({"name": "穴穴穴穴穴穴穴穴穴穴穴穴穴穴穴穴", "radius": 1})"),
     "part.arcs[0].name", "32 bytes"},
    {"NameNotInCp932", arcs(R"({"name": "⌀10", "radius": 1})"), "part.arcs[0].name",
     "code page 932 cannot hold"},
    {"EmptyName", arcs(R"({"name": "", "radius": 1})"), "part.arcs[0].name", "must not be empty"},
    {"NameLikeADeselect", arcs(R"({"name": "-H1", "radius": 1})"), "part.arcs[0].name",
     "must not start"},
    {"NonUnitNormal", arcs(R"({"name": "H1", "radius": 1, "normal": [0, 0, 2]})"),
     "part.arcs[0].normal", "unit vector"},
    {"ZeroAxis",
     R"({"part": {"faces": [{"name": "F", "point": [0,0,0], "axis": [0,0,0], "radius": 1}]}})",
     "part.faces[0].axis", "zero vector"},
    {"MatrixRowsNotPerpendicular",
     R"({"part": {"views": [{"name": "V", "matrix": [1,0,0, 1,1,0, 0,0,1]}]}})",
     "part.views[0].matrix", "rows 1 and 2 are not perpendicular"},
    {"MatrixRowNotUnit",
     R"({"part": {"objects": [{"name": "M", "kind": "matrix", "matrix": [2,0,0, 0,1,0, 0,0,1]}]}})",
     "part.objects[0].matrix", "row 1 is not a unit vector"},
    {"MatrixTooShort", R"({"part": {"wcs": {"matrix": [1,0,0, 0,1,0]}}})", "part.wcs.matrix",
     "9 numbers"},
    {"MatrixReflection", R"({"part": {"wcs": {"matrix": [1,0,0, 0,1,0, 0,0,-1]}}})",
     "part.wcs.matrix", "reflection"},
    {"AxesNotPerpendicular", R"({"part": {"wcs": {"x_axis": [1,0,0], "y_axis": [0.6,0.8,0]}}})",
     "part.wcs.y_axis", "perpendicular"},
    {"HalfOfTheAxes", R"({"part": {"wcs": {"x_axis": [1,0,0]}}})", "part.wcs.x_axis",
     "needs y_axis"},
    {"NormalAndMatrix",
     arcs(R"({"name": "H1", "radius": 1, "normal": [0,0,1], "matrix": [1,0,0,0,1,0,0,0,1]})"),
     "part.arcs[0].normal", "not both"},
    {"DegreesAndRadians", arcs(R"({"name": "H1", "radius": 1, "end_angle": 360, "end_rad": 6.28})"),
     "part.arcs[0].end_rad", "not both"},
    {"ScaleNotPositive", R"({"part": {"views": [{"name": "V", "scale": -0.5}]}})",
     "part.views[0].scale", "greater than 0"},
    {"StatusOutOfRange", R"({"part": {"views": [{"name": "V", "scale_status": 4294967296}]}})",
     "part.views[0].scale_status", "32-bit"},
    {"FractionalStatus", R"({"part": {"views": [{"name": "V", "scale_status": 1.5}]}})",
     "part.views[0].scale_status", "whole number"},
    {"UnknownObjectKind", R"({"part": {"objects": [{"name": "S", "kind": "solid"}]}})",
     "part.objects[0].kind", "unknown kind \"solid\""},
    {"ColourOutOfRange",
     R"({"part": {"objects": [{"name": "L", "kind": "line", "start": [0,0,0], "end": [1,0,0], "color": 217}]}})",
     "part.objects[0].color", "from 0 to 216"},
    {"MpiWrongLength", R"({"part": {"preferences": {"mpi": [1, 2, 3]}}})", "part.preferences.mpi",
     "exactly 100"},
    {"MprIndexOutOfRange", R"({"part": {"preferences": {"mpr": {"70": 1.0}}}})",
     "part.preferences.mpr.70", "index from 0 to 69"},
    {"PreferenceSetTwice", R"({"part": {"preferences": {"mpi": {"30": 5}, "alignment": 6}}})",
     "part.preferences.alignment", "same preference as part.preferences.mpi.30"},
    {"SymbolTooLong",
     R"({"part": {"preferences": {"radius_symbol": "ABCDEFGHIJKLMNOPQRSTUVWXYZ0"}}})",
     "part.preferences.radius_symbol", "at most 26"},
    {"FailMessageTooLong",
     R"({"host": {"fail_messages": {"7": ")" + std::string(67, 'x') + std::string(22, 'x') +
         std::string("一二三四五六七八九十一二三四五六七八九十一二三") + R"("}}})",
     "host.fail_messages.7", "at most 132"},
    {"UnterminatedFailMessageTooLong",
     R"({"host": {"fail_messages_unterminated": true, "fail_messages": {"7": ")" +
         std::string(1001, 'x') + R"("}}})",
     "host.fail_messages.7", "at most 1000"},
    {"FailMessageCodeNotANumber", R"({"host": {"fail_messages": {"seven": "x"}}})",
     "host.fail_messages.seven", "status code"},
    {"HostFlagWrongType", R"({"host": {"listing_window": "no"}})", "host.listing_window",
     "true or false"},
    {"UnknownDialogKind", with_script(R"({"dialog": "slider"})"), "script[1].dialog",
     "unknown kind \"slider\""},
    {"UnknownAction", with_script(R"({"dialog": "class", "action": "maybe"})"), "script[1].action",
     "unknown kind \"maybe\""},
    {"ActionAndRaw", with_script(R"({"dialog": "menu", "action": "ok", "raw": 3})"),
     "script[1].raw", "not both"},
    {"PickOfUnknownName", with_script(R"({"dialog": "class", "picks": ["H1", "H9"]})"),
     "script[1].picks[1]", "no object named \"H9\""},
    {"DeselectOfUnknownName", with_script(R"({"dialog": "class", "picks": ["-H2"]})"),
     "script[1].picks[0]", "no object named \"H2\""},
    {"NullPickInSingleDialog", with_script(R"({"dialog": "single", "pick": "#null"})"),
     "script[1].pick", "only for the class selection dialog"},
    {"PointInMenu", with_script(R"({"dialog": "menu", "point": [0, 0, 0]})"), "script[1].point",
     "unknown field"},
    {"EditOfItemFourteen", with_script(R"({"dialog": "menu", "edits": {"14": 1}})"),
     "script[1].edits.14", "index from 0 to 13"},
    {"EditNotANumber", with_script(R"({"dialog": "menu", "edits": {"2": "three"}})"),
     "script[1].edits.2", "must be a number"},
    {"ScriptNotAnArray", R"({"script": {"dialog": "point"}})", "script", "must be an array"},
    {"UnknownFaultOp", with_fault(R"({"op": "UF_bogus"})"), "faults[0].op",
     "unknown host operation"},
    {"FaultOnUncheckedOp", with_fault(R"({"op": "UF_MTX3_z_vec"})"), "faults[0].op",
     "cannot be made to fail"},
    {"FaultNthZero", with_fault(R"({"op": "*", "nth": 0})"), "faults[0].nth", "1 or more"},
    {"FaultStatusZero", with_fault(R"({"op": "*", "status": 0})"), "faults[0].status",
     "must not be 0"},
    {"FaultUnknownMode", with_fault(R"({"op": "*", "mode": "sometimes"})"), "faults[0].mode",
     "unknown kind"},
};

// GoogleTest finds this overload through the type's namespace and uses it to show the parameter of
// a failing test. Without it the struct would be printed as raw bytes.
void PrintTo(const BadScenario &c, std::ostream *os) { *os << c.path << ": " << c.message; }

// Empty because the base class already supplies GetParam. The plain tests further down share the
// suite's name without a clash, since the parameterised ones are registered with the prefix
// Cases/.
class MalformedScenario : public testing::TestWithParam<BadScenario> {};

TEST_P(MalformedScenario, NamesTheFieldAndExitsWithTwo) {
  const BadScenario &c = GetParam();
  quorne_test::RunOptions o;
  // A module that works, so an exit code of 2 cannot come from the loading. If it were loaded all
  // the same, its unload marker would appear on standard output and fail the check for empty
  // output.
  o.module = TEST_MODULE_unload;
  const auto r = quorne_test::run_scenario_text(c.json, o);
  EXPECT_EQ(r.exit_code, 2) << r.out << r.err;
  EXPECT_EQ(r.out, "") << "nothing runs on a bad scenario";
  // No run, so no JSON part, although one was not refused by the options.
  EXPECT_TRUE(r.part.is_null());
  const std::string prefix = "quorne-sim: scenario error in ";
  // Tests that standard error starts with the prefix, so nothing may be printed before the first
  // error.
  ASSERT_EQ(r.err.compare(0, prefix.size(), prefix), 0) << r.err;
  // The path is searched for with a colon on each side, as in ": part.arcs[0].radius: ", so a
  // longer path that merely contains the expected one does not match.
  const std::string where = c.path.empty() ? ": " : ": " + c.path + ": ";
  EXPECT_NE(r.err.find(where), std::string::npos)
      << "path " << c.path << " not named in: " << r.err;
  EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
  // Each message ends in one newline, so the count of newlines is the count of messages. A refused
  // record must not bring further errors, such as a complaint about a name it would have defined.
  EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1)
      << "one mistake, one line, and none that follows from it:\n"
      << r.err;
}

// Names each test after its row, as in
// Cases/MalformedScenario.NamesTheFieldAndExitsWithTwo/ZeroRadius, so that a single row can be run
// with a filter.
INSTANTIATE_TEST_SUITE_P(Cases, MalformedScenario, testing::ValuesIn(kCases),
                         [](const testing::TestParamInfo<BadScenario> &i) { return i.param.name; });

// A scenario of several mistakes, in every section: each is named with its
// place in one run, in the order of the sections, then how many there
// were. A record refused for one mistake leaves the next to be checked,
// and its name stays known (H1's pick is no mistake); a misspelt field or
// kind, or a misspelt name picked, gets the nearest names.
TEST(MalformedScenario, SeveralMistakesAreAllNamedInOneRun) {
  // The picks of V and H1 are here on purpose: both records are refused for a misspelt field, but
  // their names must still count as known. Only H9 is an unknown name.
  const std::string scenario = R"({
    "descripton": "a misspelt field",
    "part": {
      "arcs": [ { "name": "H1", "raduis": 2 }, { "name": "H2", "radius": -1 },
                { "name": "H3", "radius": 1, "center": [1, 2] } ],
      "views": [ { "name": "V", "scael": 2 } ]
    },
    "script": [ { "dialog": "single", "pick": "V" }, { "dialog": "pointt" },
                { "dialog": "class", "picks": ["H1", "H9"] } ],
    "faults": [ { "op": "UF_CURVE_create_lin" } ]
  })";
  // The order is the reader's and not the text's: views come before arcs although the scenario
  // gives the arcs first. The misspelt raduis costs two lines, the unknown field and then the
  // missing radius, which brings the total to nine.
  const std::vector<std::string> expected = {
      "descripton: unknown field (nearest: description; known here: description, host, part, "
      "script, faults, comment)",
      "part.views[0].scael: unknown field (nearest: scale; known here: name, scale, matrix, "
      "x_axis, y_axis, model_ref, drawing_ref, scale_status, orientation_status, color, comment)",
      "part.arcs[0].raduis: unknown field (nearest: radius; known here: name, center, "
      "center_local, normal, matrix, x_axis, y_axis, radius, start_angle, end_angle, start_rad, "
      "end_rad, color, comment)",
      "part.arcs[0].radius: missing",
      "part.arcs[1].radius: must be greater than 0",
      "part.arcs[2].center: must be an array of 3 numbers",
      "script[1].dialog: unknown kind \"pointt\" (nearest: point; one of: point, menu, single, "
      "class)",
      "script[2].picks[1]: the part has no object named \"H9\"; nearest: H1, H2, H3",
      "faults[0].op: unknown host operation \"UF_CURVE_create_lin\" (nearest: "
      "UF_CURVE_create_line; FORMAT.md lists the operations a fault can name; * names them all)",
  };
  const quorne_test::TempDir temp;
  // The file gets a name of its own because the messages repeat the path, and the batch below
  // derives the name of its output file from it.
  const std::string path = temp.file("mistakes.json");
  std::ofstream(path) << scenario;
  const auto r =
      quorne_test::run_program({quorne_test::runner_path(), "--module", TEST_MODULE_unload, path});
  EXPECT_EQ(r.exit_code, 2);
  EXPECT_EQ(r.out, "");
  std::string said;
  // Outside a batch every line carries the program's name and the scenario's path, so it can be
  // understood alone. The closing line gives the path too.
  for (const std::string &e : expected)
    said += "quorne-sim: scenario error in " + path + ": " + e + "\n";
  said += "quorne-sim: " + path + ": 9 mistakes found\n";
  // Standard error is compared whole, so an additional message or a different order fails as well
  // as a missing one.
  EXPECT_EQ(r.err, said);

  // A batch writes the same into the scenario's file.
  const std::string out = temp.file("out");
  std::filesystem::create_directory(out);
  // The same scenario is run again with --out-dir, where the errors belong in the scenario's text
  // file and the process still exits with 2.
  const auto batch = quorne_test::run_program(
      {quorne_test::runner_path(), "--module", TEST_MODULE_unload, "--out-dir", out, path});
  EXPECT_EQ(batch.exit_code, 2);
  const std::string text = quorne_test::read_file(out + "/mistakes.txt");
  // In the file the scenario is named once at the top, so the error lines leave out the program's
  // name and the path and start with a plain "error: ".
  std::string written = "scenario: mistakes.json\n";
  for (const std::string &e : expected) written += "error: " + e + "\n";
  EXPECT_EQ(text, written + "9 mistakes found\n");
}

// Past the most one run reports, reading stops and says so.
TEST(MalformedScenario, ManyMistakesStopAtTwenty) {
  std::string arcs_json;
  // Thirty arcs with a radius of 0 make one mistake each. Their names H0 to H29 all differ, so no
  // duplicate names add to the count.
  for (int i = 0; i < 30; ++i)
    arcs_json +=
        std::string(i ? ", " : "") + R"({"name": "H)" + std::to_string(i) + R"(", "radius": 0})";
  quorne_test::RunOptions o;
  o.module = TEST_MODULE_unload;
  const auto r = quorne_test::run_scenario_text(arcs(arcs_json), o);
  EXPECT_EQ(r.exit_code, 2);
  // Twenty mistakes and the closing line make 21 lines.
  EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 21) << r.err;
  // Indices count from 0, so the twentieth and last mistake reported is at part.arcs[19], and
  // part.arcs[20] must not be mentioned.
  EXPECT_NE(r.err.find(": part.arcs[19].radius: must be greater than 0\n"), std::string::npos);
  EXPECT_EQ(r.err.find("part.arcs[20]"), std::string::npos) << r.err;
  EXPECT_NE(r.err.find(": 20 mistakes, the most one run reports: there may be more after them\n"),
            std::string::npos)
      << r.err;
}

TEST(MalformedScenario, MissingFileExitsWithTwo) {
  quorne_test::RunOptions o;
  o.module = TEST_MODULE_unload;
  // The path goes to the runner as it stands, with no file written first. The message names the
  // file alone, as there is no field to point at.
  const auto r = quorne_test::run_scenario_file("/nonexistent/scenario.json", o);
  EXPECT_EQ(r.exit_code, 2);
  EXPECT_NE(r.err.find("scenario error in /nonexistent/scenario.json: there is no such file\n"),
            std::string::npos)
      << r.err;
}

TEST(MalformedScenario, AFolderIsNoScenario) {
  quorne_test::RunOptions o;
  o.module = TEST_MODULE_unload;
  // A folder that exists in the source tree. On Linux a folder can be opened for reading and only
  // the read fails, so without a check of its own it could pass for an empty file.
  const std::string folder = quorne_test::source_dir() + "/examples";
  const auto r = quorne_test::run_scenario_file(folder, o);
  EXPECT_EQ(r.exit_code, 2);
  EXPECT_NE(r.err.find("scenario error in " + folder + ": it is a folder, not a scenario file\n"),
            std::string::npos)
      << r.err;
}

TEST(MalformedScenario, SyntaxErrorsSayWhere) {
  quorne_test::RunOptions o;
  o.module = TEST_MODULE_unload;
  // The stray comma after the opening bracket of arcs is on the third line of the text, counting
  // from 1.
  const auto r = quorne_test::run_scenario_text("{\n  \"part\": {\n    \"arcs\": [,]\n  }\n}\n", o);
  EXPECT_EQ(r.exit_code, 2);
  // Only the line number is required; the rest of the wording is left open.
  EXPECT_NE(r.err.find("line 3"), std::string::npos) << r.err;
}

}  // namespace
