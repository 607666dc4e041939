// Hostile scenario files: nesting a hundred thousand deep, enormous arrays
// and texts, numbers no double holds, tokens JSON does not have, broken
// UTF-8, stray zero bytes, values of the wrong type. Each is refused with
// the runner's scenario error (exit code 2) naming what is wrong, before
// any module runs; the run is in-process, so the sanitizer and memcheck
// builds watch the reader while it refuses them.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "run_scenario.h"
#include "sim/host_api.h"
#include "sim/runner/run.h"
#include "sim/scenario/scenario.h"
#include "sim/text/printable.h"
#include "tests/support/read_file.h"

namespace {

// Space for all n copies is reserved first, so appending a million single characters does not
// regrow the string again and again. An n of 0 gives an empty string.
std::string Repeat(const std::string &s, size_t n) {
  std::string out;
  out.reserve(s.size() * n);
  for (size_t i = 0; i < n; ++i) out += s;
  return out;
}

// The first item stands outside the loop so that commas fall only between items: List("0", 3)
// gives 0,0,0. An n of 0 still gives one item, so callers pass at least 1.
std::string List(const std::string &item, size_t n) {
  std::string out = item;
  for (size_t i = 1; i < n; ++i) out += "," + item;
  return out;
}

// "f0": 0, "f1": 1, ... : n fields no object knows.
std::string ManyFields(size_t n) {
  std::string s;
  // The comma goes before each field but the first. One at either end would make the text invalid
  // JSON, and the case would then be refused for its syntax before the unknown field f0 was looked
  // at.
  for (size_t i = 0; i < n; ++i)
    s += (i ? ", \"f" : "\"f") + std::to_string(i) + "\": " + std::to_string(i);
  return s;
}

// Far past the limit of 64 that the errors quote, and deep enough to trouble a reader that
// recursed once per level.
constexpr size_t kDeep = 100000;
constexpr size_t kMany = 200000;

// One file and what its refusal has to say. The text is a std::string rather than a C string
// because some cases carry zero bytes inside it. An empty path leaves the start of the error
// unchecked; it does not claim that the error names no path.
struct Hostile {
  const char *name;
  std::string text;
  std::string path;     // the path the error names ("" for the file as a whole)
  std::string message;  // a piece of the error
};

// GoogleTest finds this by argument-dependent lookup when it prints a parameter. Only the case's
// name comes out, instead of a dump of the structure's bytes.
void PrintTo(const Hostile &c, std::ostream *os) { *os << c.name; }

// Wraps fields as the rest of one arc whose name is already given, so an error in them is named
// under part.arcs[0]. The text puts a comma before fields, which therefore must not be empty, and
// then closes the arc, the array, the part and the document.
std::string Arc(const std::string &fields) {
  return R"({"part": {"arcs": [{"name": "H", )" + fields + "}]}}";
}

// The sizes in the messages follow from the texts built here: "1." and 10000 digits make 10002
// characters, "1e" and 100000 nines make 100002, and (1 << 20) + 1 letters make 1048577 bytes.
// Texts with a zero byte give their length outright, since a plain literal would end at that byte:
// {"faults": []} is 14 bytes, which puts the zero at offset 14, and the 8 bytes after it bring the
// total to 23. A changed text needs its length and message changed with it.
const Hostile kCases[] = {
    {"ArraysNestedDeep", R"({"part": {"arcs": )" + Repeat("[", kDeep) + Repeat("]", kDeep) + "}}",
     "", "nested more than 64 deep"},
    {"ObjectsNestedDeep",
     R"({"part": )" + Repeat(R"({"a": )", kDeep) + "1" + Repeat("}", kDeep) + "}", "",
     "nested more than 64 deep"},
    {"NestingNeverClosed", Repeat("[", 10 * kDeep), "", "nested more than 64 deep"},
    {"NestedDeepInAComment", R"({"comment": )" + Repeat("[", kDeep) + Repeat("]", kDeep) + "}", "",
     "nested more than 64 deep"},
    {"NestedDeepInAnArcsComment",
     Arc(R"("radius": 1, "comment": )" + Repeat(R"({"a": )", kDeep) + "1" + Repeat("}", kDeep)), "",
     "nested more than 64 deep"},
    // Ten thousand digits after the point, not a million: Windows's own
    // strtod, which the parser calls first, takes minutes over a million.
    {"NumberOfTenThousandDigits", Arc(R"("radius": 1.)" + std::string(10000, '7')),
     "part.arcs[0].radius", "a number of 10002 characters (1.777"},
    {"WholeNumberOfAMillionDigits", Arc(R"("radius": )" + std::string(1000000, '7')),
     "part.arcs[0].radius", "a number of 1000000 characters (7777"},
    {"NumberOfTenThousandDigitsInAComment", R"({"comment": [0.)" + std::string(10000, '1') + "]}",
     "comment[0]", "a number of 10002 characters"},
    {"DigitsThenGarbage", Arc(R"("radius": )" + std::string(100000, '7') + "x"),
     "part.arcs[0].radius", "a number of 100000 characters"},
    {"LongExponent", Arc(R"("radius": 1e)" + std::string(100000, '9')), "part.arcs[0].radius",
     "a number of 100002 characters (1e99"},
    {"PastTheDoubles", Arc(R"("radius": 1e400)"), "part.arcs[0].radius",
     "not valid JSON: parse error at line 1, column "},
    {"UnterminatedEnormousText", R"({"description": ")" + std::string(kMany, 'd'), "",
     "not valid JSON"},
    {"TextPastTheLimit", R"({"comment": ")" + std::string((1 << 20) + 1, 't') + R"("})", "comment",
     "a text of 1048577 bytes"},
    {"FieldNamePastTheLimit", R"({"comment": {")" + std::string((1 << 20) + 1, 'k') + R"(": 1}})",
     "comment", "a field name: a text of 1048577 bytes"},
    {"LongUnknownField", Arc(R"("radius": 1, ")" + std::string(5000, 'f') + R"(": 1)"), "",
     "unknown field"},
    {"LongUnknownKind", R"({"script": [{"dialog": ")" + std::string(5000, 'k') + R"("}]})",
     "script[0].dialog", "unknown kind"},
    {"LongUnknownPick",
     R"({"script": [{"dialog": "class", "picks": [")" + std::string(5000, 'p') + R"("]}]})",
     "script[0].picks[0]", "the part has no object named"},
    {"UnknownFaultOperation", R"({"faults": [{"op": "UF_CURVE_ask_arc"}]})", "faults[0].op",
     "unknown host operation \"UF_CURVE_ask_arc\" (nearest: UF_CURVE_ask_arc_data"},
    {"LongUnknownFaultOperation", R"({"faults": [{"op": ")" + std::string(5000, 'o') + R"("}]})",
     "faults[0].op", "unknown host operation"},
    {"FractionForAWholeNumberItem", R"({"script": [{"dialog": "menu", "edits": {"2": 1.5}}]})",
     "script[0].edits.2", "item 2 of the settings takes a whole number, not 1.5"},
    {"WholeNumberItemPastTheIntegers", R"({"script": [{"dialog": "menu", "edits": {"3": 1e10}}]})",
     "script[0].edits.3", "takes a whole number"},
    {"NumberPastTheDoubles", Arc(R"("radius": 1e400)"), "", "number overflow"},
    {"NumberBelowTheDoubles", Arc(R"("radius": 1e-400)"), "part.arcs[0].radius", "greater than 0"},
    {"WholeNumberPastEveryInteger",
     R"({"faults": [{"op": "*", "nth": 123456789012345678901234567890}]})", "faults[0].nth",
     "whole number"},
    {"NaNToken", Arc(R"("radius": NaN)"), "", "not valid JSON"},
    {"InfinityToken", Arc(R"("radius": Infinity)"), "", "not valid JSON"},
    {"MinusInfinityToken", Arc(R"("radius": -Infinity)"), "", "not valid JSON"},
    {"NaNAsText", Arc(R"("radius": "NaN")"), "part.arcs[0].radius", "must be a number, not a text"},
    {"HexNumber", Arc(R"("radius": 0x10)"), "", "not valid JSON"},
    {"LeadingPlus", Arc(R"("radius": +1)"), "", "not valid JSON"},
    {"InvalidUtf8InAName",
     R"({"part": {"arcs": [{"name": "H)"
     "\xff\xfe"
     R"(", "radius": 1}]}})",
     "", "ill-formed UTF-8"},
    {"InvalidUtf8InTheDescription", "{\"description\": \"\xc3\x28\"}", "", "ill-formed UTF-8"},
    {"OverlongUtf8", "{\"description\": \"\xc0\xaf\"}", "", "ill-formed UTF-8"},
    {"SurrogateAsUtf8Bytes", "{\"description\": \"\xed\xa0\x80\"}", "", "ill-formed UTF-8"},
    {"Utf8CutShort", "{\"description\": \"\xe3\x81\"}", "", "ill-formed UTF-8"},
    {"LoneSurrogateEscape", R"({"description": "\ud800"})", "", "surrogate"},
    {"Utf16File", std::string("\xff\xfe{\0}\0", 6), "", "not valid JSON"},
    {"ZeroByteAfterTheDocument", std::string("{\"faults\": []}\0{\"x\": 1}", 23), "",
     "zero byte at offset 14"},
    {"EscapedZeroInAName", R"({"part": {"arcs": [{"name": "H\u00001", "radius": 1}]}})",
     "part.arcs[0].name", "zero character"},
    {"EnormousPreferenceArray", R"({"part": {"preferences": {"mpi": [)" + List("1", kMany) + "]}}}",
     "part.preferences.mpi", "exactly 100"},
    {"EnormousVector", Arc(R"("radius": 1, "center": [)" + List("0", kMany) + "]"),
     "part.arcs[0].center", "3 numbers"},
    {"EnormousName",
     R"({"part": {"arcs": [{"name": ")" + std::string(kMany, 'x') + R"(", "radius": 1}]}})",
     "part.arcs[0].name", "at most 30"},
    {"EnormousScriptBadAtTheEnd",
     R"({"script": [)" + List(R"({"dialog": "point"})", kMany) + R"(, {"dialog": "slider"}]})",
     "script[" + std::to_string(kMany) + "].dialog", "unknown kind \"slider\""},
    {"EnormousObject", Arc(R"("radius": 1, )" + ManyFields(kMany / 10)), "part.arcs[0].f0",
     "unknown field"},
    {"HostAsArray", R"({"host": []})", "host", "must be an object, not an array"},
    {"PartAsNull", R"({"part": null})", "part", "must be an object, not null"},
    {"PicksAsNumber",
     R"({"part": {"arcs": [{"name": "H", "radius": 1}]}, "script": [{"dialog": "class", "picks": 5}]})",
     "script[0].picks", "must be an array, not a number"},
    {"NthAsText", R"({"faults": [{"op": "*", "nth": "1"}]})", "faults[0].nth", "not a text"},
    {"NameAsNumber", R"({"part": {"arcs": [{"name": 5, "radius": 1}]}})", "part.arcs[0].name",
     "must be a text, not a number"},
    {"DialogAsBoolean", R"({"script": [{"dialog": true}]})", "script[0].dialog",
     "not true or false"},
    // A zero byte or a line break in a field name is written escaped: the
    // error line neither ends early nor breaks.
    {"FieldNameWithAZeroByte", R"({"\u0000ption": 1})", "\\u0000ption", "unknown field"},
    {"FieldNameWithALineBreak", R"({"host": {"a\nb": 1}})", "host.a\\u000ab", "unknown field"},
    {"TrailingDocument", "{} {}", "", "not valid JSON"},
    {"TrailingComma", R"({"part": {},})", "", "not valid JSON"},
    {"ScriptComment", R"({"part": {} /* c */})", "", "not valid JSON"},
    {"SingleQuotes", "{'part': {}}", "", "not valid JSON"},
};

class HostileScenarioTest : public ::testing::TestWithParam<Hostile> {};

// Takes a text through the whole path of a run, from a file on disk to the runner's result. The
// world is left as the run ended it, so a test can look at its call counts afterwards.
sim::RunInfo RunText(const std::string &text) {
  // Held until the function returns, so the directory's owner is still alive while the runner
  // reads the file.
  const quorne_test::TempDir temp;
  const std::string path = temp.file("hostile.json");
  // Binary mode keeps line ends and odd bytes as they are, and inserting a std::string writes its
  // full size, zero bytes included. The stream is a temporary: it is flushed and closed at the end
  // of this statement, before the runner opens the file.
  std::ofstream(path, std::ios::binary) << text;
  // A module is named even for files that must be refused, so that an absent call to UF_initialize
  // says something about the reader and not about a lacking module.
  return sim::run_scenario(path, QUORNE_MODULE_FILE);
}

// Runs once for each entry of kCases. The checks are mostly EXPECT, so one refusal shows all that
// is wrong with its error line at once.
TEST_P(HostileScenarioTest, IsRefusedWithAScenarioErrorNamingWhatIsWrong) {
  const Hostile &c = GetParam();
  const sim::RunInfo info = RunText(c.text);
  EXPECT_EQ(info.exit_code, sim::kExitScenario) << info.error;
  if (!c.path.empty()) {
    // Searching backwards from position 0 can match only at the start, so this is a test for a
    // prefix. The colon and space belong to it: without them part.arcs[0] would also pass for an
    // error about part.arcs[0].name.
    EXPECT_EQ(info.error.rfind(c.path + ": ", 0), 0u)
        << "path " << c.path << " not named in: " << info.error;
  }
  EXPECT_NE(info.error.find(c.message), std::string::npos) << info.error;
  // The cases reach over a million bytes, so this catches an error that quotes its input in full
  // rather than a shortened piece of it.
  EXPECT_LT(info.error.size(), 400u) << "one short line, however large the input";
  // The bytes are taken as unsigned because plain char may be signed: a UTF-8 byte such as 0xE3
  // would then be negative and fail the comparison with 0x20. The assertion ends the test at the
  // first bad byte, so one broken line is not reported hundreds of times.
  for (unsigned char byte : info.error)
    ASSERT_GE(byte, 0x20) << "a control byte in the error line: " << info.error;
  // Text that is already printable comes back unchanged, so equality means there was nothing left
  // to escape or replace.
  EXPECT_EQ(sim::printable_line(info.error), info.error)
      << "a byte of no UTF-8 character in the error line";
  EXPECT_EQ(sim::world().call_counts.count("UF_initialize"), 0u) << "no module ran";
}

// The array is turned into one test per entry, so a failing file is reported alone and can be run
// alone.
INSTANTIATE_TEST_SUITE_P(Files, HostileScenarioTest, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<Hostile> &i) {
                           // The case's name becomes the end of the test's name, which GoogleTest
                           // requires to be unique and made of letters, digits and underscores.
                           // Without this function the cases would be numbered, and adding one in
                           // the middle would rename those after it.
                           return std::string(i.param.name);
                         });

// A comment may hold anything within the limits, nesting and long texts
// included: it is read past, and the run goes on.
TEST(HostileScenario, ACommentWithinTheLimitsIsReadPast) {
  // Both limits are met exactly. The document's object and 63 arrays make 64 levels, and the
  // part's comment is 1 << 20 = 1048576 bytes, one fewer than TextPastTheLimit has refused. The
  // 100000 digits stand in quotes, so they are a text and the limit on numbers does not apply.
  const sim::RunInfo info = RunText(
      R"({"comment": )" + Repeat("[", 63) + R"("x", ")" + std::string(100000, '1') + "\"" +
      Repeat("]", 63) + R"(, "part": {"comment": ")" + std::string(1 << 20, 'c') + R"("}})");
  EXPECT_EQ(info.exit_code, sim::kExitOk) << info.error;
  // The counterpart of the zero expected for refused files: it shows that a module which does run
  // leaves this entry behind.
  EXPECT_EQ(sim::world().call_counts.count("UF_initialize"), 1u);
}

// Nesting past the limit is named by where it went too deep: the path's
// start stands as written, its middle shortened.
TEST(HostileScenario, NestingTooDeepNamesWhereItBegan) {
  // The brackets open in the value of arcs, so the path starts with two field names and goes on
  // with one [0] for each array entered.
  const sim::RunInfo info =
      RunText(R"({"part": {"arcs": )" + Repeat("[", kDeep) + Repeat("]", kDeep) + "}}");
  EXPECT_EQ(info.exit_code, sim::kExitScenario);
  EXPECT_EQ(info.error.rfind("part.arcs[0][0][0][0]", 0), 0u) << info.error;
  // The cut has to leave whole steps on both sides: a path shortened in the middle of a step would
  // show half an index.
  EXPECT_NE(info.error.find("[0]...[0]"), std::string::npos) << "cut between steps: " << info.error;
  const std::string end = "[0][0]: arrays and objects nested more than 64 deep";
  // Compares the error's tail. The smaller of the two sizes is subtracted so that an error shorter
  // than the expected end is compared whole: for one of 10 bytes the start is 10 - 10 = 0, where
  // an unsigned 10 - 52 would wrap round and make substr throw.
  EXPECT_EQ(info.error.substr(info.error.size() - std::min(info.error.size(), end.size())), end)
      << info.error;
}

// The operations a fault can name are all listed in the format notes, to
// which the error about an unknown one sends the reader.
TEST(HostileScenario, TheFormatNotesListEveryOperationAFaultCanName) {
  // Read from the source tree, so the test checks the notes as they stand beside the code.
  const std::string notes =
      quorne_test::read_file(quorne_test::source_dir() + "/sim/scenario/FORMAT.md");
  // With no text to search, the loop below would report each operation as unlisted and hide the
  // real cause.
  ASSERT_FALSE(notes.empty());
  // The backquotes on both sides make the match a whole name. Without them UF_CURVE_ask_arc would
  // count as listed wherever UF_CURVE_ask_arc_data is.
  for (const std::string &op : sim::scenario::fault_operations())
    EXPECT_NE(notes.find("`" + op + "`"), std::string::npos) << op << " is not listed in FORMAT.md";
}

}  // namespace
