// Reading a scenario into the world: every section lands where the host
// looks for it, with texts in code page 932 and numbers as written.
#include <cmath>
#include <cstring>
#include <istream>
#include <streambuf>
#include <string>

#include <gtest/gtest.h>

#include "sim/host_api.h"
#include "sim/scenario/scenario.h"

namespace {

using sim::Kind;
using sim::Object;

// Compared exactly, with no tolerance, in the arc checks. The start_rad of A_RAD in kFull is
// written with the same digits, so the two have to be changed together.
constexpr double kTwoPi = 6.283185307179586;

// Serves two purposes: the fixture reads it whole and checks each value, and the damage tests cut
// and alter it byte by byte. A new field here is thereby tried against damage too, at the cost of
// one more parse per byte in each of those tests. The text is UTF-8, while the expectations below
// hold code page 932 bytes. The literal ends at the first closing parenthesis followed by a double
// quote, so the JSON must not contain that pair.
const char kFull[] = R"({
  "description": "every section",
  "comment": "comments are allowed in every object",
  "host": { "part_displayed": false, "listing_window": false,
            "fail_messages": { "7": "円弧がありません", "-3": "negative" },
            "fail_messages_unterminated": true },
  "part": {
    "wcs": { "origin": [1, 2, 3], "x_axis": [0, 1, 0], "y_axis": [-1, 0, 0] },
    "preferences": { "mpi": { "3": 9 }, "mpr": { "0": 0.25 }, "alignment": 2, "text_color": 5,
                     "char_size": 2.5, "aspect_ratio": 0.8, "spacing_ratio": 1.2,
                     "radius_symbol": "半径", "diameter_symbol": "φ" },
    "views": [
      { "name": "正面図", "scale": 0.25, "x_axis": [1, 0, 0], "y_axis": [0, 0, 1],
        "model_ref": [4, 5, 6], "drawing_ref": [7, 8], "scale_status": 11,
        "orientation_status": -12, "color": 3 }
    ],
    "arcs": [
      { "name": "A_FULL", "center": [10, 20, 5], "normal": [0, 0, 1], "radius": 3 },
      { "name": "A_PART", "center": [0, 0, 0], "normal": [0, -1, 0], "radius": 1,
        "start_angle": 0.05, "end_angle": 359.95 },
      { "name": "A_RAD", "center_local": [1, 2, 3], "radius": 2, "start_rad": 6.283185307179586,
        "end_rad": 0, "color": 4,
        "matrix": [0, 0, 1,  1, 0, 0,  0, 1, 0] },
      { "name": "A_HALF", "radius": 1, "start_angle": 90, "end_angle": 270 }
    ],
    "faces": [
      { "name": "BORE", "point": [5, 6, 7], "axis": [0, 1e-17, 1], "radius": 4.5 },
      { "name": "BORE2", "point": [0, 0, 0], "axis": [1, 0, 0], "radius": 1,
        "box": [0, -1, -1, 10, 1, 1], "rad_data": 0.5, "norm_dir": -1, "face_type": 17 }
    ],
    "objects": [
      { "name": "EDGE", "kind": "line", "start": [0, 0, 0], "end": [1, 1, 0], "color": 6 },
      { "name": "LABEL", "kind": "note", "text": ["一行目", "two"], "origin": [3, 3, 0] },
      { "name": "CS", "kind": "csys", "origin": [9, 9, 9] },
      { "name": "MX", "kind": "matrix", "matrix": [0, 1, 0,  -1, 0, 0,  0, 0, 1] }
    ]
  },
  "script": [
    { "dialog": "single", "pick": "正面図" },
    { "dialog": "point", "point": [1.5, -2, 0], "action": "back" },
    { "dialog": "menu", "edits": { "0": 5, "13": 0.5 }, "raw": 7 },
    { "dialog": "class", "picks": ["A_FULL", "-A_FULL", "#null", "BORE"], "action": "cancel" },
    { "dialog": "point" }
  ],
  "faults": [
    { "op": "UF_CURVE_create_line", "nth": 3, "mode": "persistent", "status": -9 },
    { "op": "*" }
  ]
})";

// Each test gets the full scenario read and applied afresh, so none depends on what another did to
// the world.
class ScenarioRead : public testing::Test {
 protected:
  void SetUp() override {
    // The world is shared by the whole program, so it is cleared before the scenario is applied;
    // otherwise objects, answers and faults of an earlier test could still be in it.
    sim::reset_world();
    s = sim::scenario::parse(kFull);
    // Parsing alone fills only s. This second step puts its contents into the world, where the
    // tests look for them.
    loaded = sim::scenario::apply(s, sim::world());
  }
  // Takes the name as code page 932 bytes, the form in which the world holds it. The name must be
  // one that kFull defines, because the pointer is dereferenced right after the check.
  const Object &named(const char *cp932) {
    const Object *o = sim::find_by_name(cp932);
    EXPECT_NE(o, nullptr) << cp932;
    return *o;
  }
  sim::scenario::Scenario s;
  size_t loaded = 0;
};

TEST_F(ScenarioRead, HostFlagsAndFailMessages) {
  const sim::World &w = sim::world();
  EXPECT_FALSE(w.has_part);
  EXPECT_FALSE(w.listing_openable);
  EXPECT_TRUE(w.fail_messages_unterminated);
  EXPECT_EQ(s.description, "every section");
  // Asserted before the lookups, since at() throws for a key that is not there.
  ASSERT_EQ(w.fail_messages.count(7), 1u);
  // Eight characters of two bytes each, 円弧がありません, converted from the UTF-8 of the file.
  EXPECT_EQ(w.fail_messages.at(7),
            "\x89\x7E\x8C\xCA\x82\xAA\x82\xA0\x82\xE8\x82\xDC\x82\xB9\x82\xF1");
  EXPECT_EQ(w.fail_messages.at(-3), "negative");
  // The count apply returned is held against the whole object list, not against the objects named
  // in kFull alone.
  EXPECT_EQ(loaded, w.objects.size());
}

TEST_F(ScenarioRead, WcsOriginAndAxes) {
  const sim::Vec3 origin = sim::wcs_origin();
  EXPECT_EQ(origin, (sim::Vec3{1, 2, 3}));
  // x_axis and y_axis are the first two rows; the third is their cross product.
  EXPECT_EQ(sim::wcs_matrix(), (sim::Mat9{0, 1, 0, -1, 0, 0, 0, 0, 1}));
  // An absolute point one unit along absolute Y from the origin lies on the WCS X axis.
  const sim::Vec3 p = sim::abs_to_wcs({1, 3, 3});
  // The point minus the origin (1, 2, 3) is (0, 1, 0). Its product with the first row (0, 1, 0) is
  // 1 and with the second row (-1, 0, 0) is 0.
  EXPECT_DOUBLE_EQ(p[0], 1);
  EXPECT_DOUBLE_EQ(p[1], 0);
}

// The expectation starts as the default set and takes the same overrides by hand. Comparing the
// whole sets then also shows that an entry the scenario leaves out keeps its default.
TEST_F(ScenarioRead, PreferencesStartFromTheHostsAndTakeEveryOverride) {
  sim::Prefs expected = sim::default_prefs();
  // The object form of mpi sets single entries by index, here entry 3, and leaves the rest. The
  // array form, by contrast, has to give the full 100.
  expected.mpi[3] = 9;
  expected.mpr[0] = 0.25;
  // The named preferences are no separate store: alignment, colour, size and ratios land in the
  // same two arrays, at the indices these constants give.
  expected.mpi[sim::kMpiAlignment] = 2;
  expected.mpi[sim::kMpiTextColor] = 5;
  expected.mpr[sim::kMprCharSize] = 2.5;
  expected.mpr[sim::kMprAspect] = 0.8;
  expected.mpr[sim::kMprSpacing] = 1.2;
  expected.radius_symbol = "\x94\xBC\x8C\x61";
  expected.diameter_symbol = "\x83\xD3";
  EXPECT_TRUE(sim::world().prefs == expected);
  // A note in the part carries the part's preferences too.
  EXPECT_TRUE(named("LABEL").note->prefs == expected);
}

TEST_F(ScenarioRead, ViewWithEveryField) {
  const Object &v = named("\x90\xB3\x96\xCA\x90\x7D");  // 正面図
  EXPECT_EQ(v.kind, Kind::View);
  EXPECT_EQ(v.type, UF_view_type);
  EXPECT_EQ(v.view->scale, 0.25);
  // The first two rows are the axes as given and the third is their cross product: (1, 0, 0) x (0,
  // 0, 1) = (0, -1, 0).
  EXPECT_EQ(v.view->matrix, (sim::Mat9{1, 0, 0, 0, 0, 1, 0, -1, 0}));
  EXPECT_EQ(v.view->model_ref, (sim::Vec3{4, 5, 6}));
  EXPECT_EQ(v.view->drawing_ref, (std::array<double, 2>{7, 8}));
  EXPECT_EQ(v.view->scale_status, 11);
  EXPECT_EQ(v.view->orientation_status, -12);
  EXPECT_EQ(v.color, 3);
}

// Four arcs cover the ways to write one: no angles, degrees, radians with a matrix of its own, and
// degrees that convert exactly. The centre is stored in the frame of the arc's matrix, so the
// expected coordinates depend on which matrix the arc has.
TEST_F(ScenarioRead, ArcsAngleUnitsCentresAndMatrices) {
  const Object &full = named("A_FULL");
  EXPECT_EQ(full.type, UF_circle_type);
  EXPECT_EQ(full.arc.start_angle, 0.0);
  EXPECT_EQ(full.arc.end_angle, kTwoPi);  // 360 degrees is exactly the double nearest 2 pi
  EXPECT_EQ(full.arc.radius, 3.0);
  // An arc holds only the tag of its matrix, which is an object of its own and has to be looked
  // up. The assertion after it stops the test before a null pointer is used.
  const Object *m = sim::find(full.arc.matrix_tag);
  ASSERT_NE(m, nullptr);
  EXPECT_EQ(m->matrix, sim::identity());  // normal +Z gives the identity
  // With the identity as matrix, the arc's own frame and the absolute one agree, so the centre
  // keeps the numbers of the file.
  EXPECT_EQ(full.arc.arc_center[0], 10);
  EXPECT_EQ(full.arc.arc_center[2], 5);

  const Object &part = named("A_PART");
  // Compared to within a few units in the last place, as the conversion from degrees may round
  // differently when its steps are taken in another order.
  EXPECT_DOUBLE_EQ(part.arc.start_angle, 0.05 * M_PI / 180);
  EXPECT_DOUBLE_EQ(part.arc.end_angle, 359.95 * M_PI / 180);
  // The arc spans 359.95 - 0.05 = 359.9 degrees. It must stay below a full turn and not be rounded
  // up to a closed circle.
  EXPECT_LT(part.arc.end_angle - part.arc.start_angle, kTwoPi);
  const sim::Mat9 pm = sim::find(part.arc.matrix_tag)->matrix;
  EXPECT_EQ(pm[6], 0.0);  // the Z row is the normal exactly as given
  EXPECT_EQ(pm[7], -1.0);
  EXPECT_EQ(pm[8], 0.0);
  // Row r of the matrix starts at index 3 * r. The product of a row with itself has to be 1 and
  // with another row 0, up to rounding, since the two rows beside the normal are computed.
  for (int r = 0; r < 3; ++r) {  // and the rows are orthonormal
    for (int c = 0; c < 3; ++c) {
      double dot = 0;
      for (int k = 0; k < 3; ++k) dot += pm[3 * r + k] * pm[3 * c + k];
      EXPECT_NEAR(dot, r == c ? 1.0 : 0.0, 1e-15) << r << c;
    }
  }

  const Object &rad = named("A_RAD");
  // Radians are taken as written. The start lies above the end here, and neither is swapped nor
  // brought into a common range.
  EXPECT_EQ(rad.arc.start_angle, kTwoPi);
  EXPECT_EQ(rad.arc.end_angle, 0.0);
  EXPECT_EQ(rad.color, 4);
  // center_local is kept exactly; the absolute centre is M^T times it.
  EXPECT_EQ(rad.arc.arc_center[0], 1);
  EXPECT_EQ(rad.arc.arc_center[1], 2);
  EXPECT_EQ(rad.arc.arc_center[2], 3);
  const sim::Mat9 rm = sim::find(rad.arc.matrix_tag)->matrix;
  // The transpose times (1, 2, 3) is the sum of the rows weighted by it: 1 * (0, 0, 1) + 2 * (1,
  // 0, 0) + 3 * (0, 1, 0) = (2, 3, 1).
  EXPECT_EQ(sim::mat_t_times(rm, {1, 2, 3}), (sim::Vec3{2, 3, 1}));

  const Object &half = named("A_HALF");
  // 90 and 270 degrees are a quarter and three quarters of a turn, and are expected to the last
  // bit, unlike the angles of A_PART.
  EXPECT_EQ(half.arc.start_angle, kTwoPi / 4);
  EXPECT_EQ(half.arc.end_angle, kTwoPi * 3 / 4);
}

TEST_F(ScenarioRead, FacesKeepTheirAxisExactly) {
  const Object &f = named("BORE");
  EXPECT_EQ(f.kind, Kind::Face);
  EXPECT_EQ(f.type, UF_cylinder_type);
  // BORE gives no face_type and so gets the cylinder's; BORE2 below overrides it with 17. This
  // field belongs to the face's data and is separate from the type of the object, checked just
  // above.
  EXPECT_EQ(f.face->type, UF_cylinder_type);
  EXPECT_EQ(f.face->point, (sim::Vec3{5, 6, 7}));
  // The tiny 1e-17 has to survive: a reader that snapped almost straight axes to the nearest
  // coordinate axis would turn it into 0.
  EXPECT_EQ(f.face->dir, (sim::Vec3{0, 1e-17, 1}));
  EXPECT_EQ(f.face->radius, 4.5);

  const Object &g = named("BORE2");
  EXPECT_EQ(g.face->box, (std::array<double, 6>{0, -1, -1, 10, 1, 1}));
  EXPECT_EQ(g.face->rad_data, 0.5);
  EXPECT_EQ(g.face->norm_dir, -1);
  EXPECT_EQ(g.face->type, 17);
}

TEST_F(ScenarioRead, OtherObjects) {
  const Object &line = named("EDGE");
  EXPECT_EQ(line.kind, Kind::Line);
  EXPECT_EQ(line.type, UF_line_type);
  EXPECT_EQ(line.color, 6);
  EXPECT_EQ(line.line->end_point[1], 1.0);
  const Object &note = named("LABEL");
  EXPECT_EQ(note.kind, Kind::Note);
  EXPECT_EQ(note.type, UF_drafting_entity_type);
  // Asserted, so that the line read next is known to exist.
  ASSERT_EQ(note.note->lines.size(), 2u);
  EXPECT_EQ(note.note->lines[0], "\x88\xEA\x8D\x73\x96\xDA");  // 一行目
  EXPECT_EQ(note.note->origin, (sim::Vec3{3, 3, 0}));
  const Object &cs = named("CS");
  EXPECT_EQ(cs.kind, Kind::Csys);
  EXPECT_EQ(cs.origin, (sim::Vec3{9, 9, 9}));
  // CS gives an origin but no axes, and gets the identity, again through the tag of a matrix
  // object.
  EXPECT_EQ(sim::find(cs.matrix_tag)->matrix, sim::identity());
  const Object &mx = named("MX");
  EXPECT_EQ(mx.kind, Kind::Matrix);
  EXPECT_EQ(mx.matrix, (sim::Mat9{0, 1, 0, -1, 0, 0, 0, 0, 1}));
  // Goes over the whole list and not just the named objects: what came from the scenario must not
  // be flagged as made.
  for (const Object &o : sim::world().objects) EXPECT_FALSE(o.made) << o.tag;
}

TEST_F(ScenarioRead, ScriptAnswersInOrder) {
  const auto &script = sim::world().script;
  // The entries are read by index from here on, so a wrong count ends the test at once.
  ASSERT_EQ(script.size(), 5u);
  using D = sim::Answer::Dialog;
  EXPECT_EQ(script[0].dialog, D::Single);
  // The single "pick" of this dialog lands in the same list as the "picks" of a class dialog,
  // converted to code page 932 so that it equals the name of the view.
  EXPECT_EQ(script[0].picks, (std::vector<std::string>{"\x90\xB3\x96\xCA\x90\x7D"}));
  // The entry gives no action, so this is the default; the next entry shows one that was written.
  EXPECT_EQ(script[0].action, "ok");
  EXPECT_FALSE(script[0].raw.has_value());

  EXPECT_EQ(script[1].dialog, D::Point);
  EXPECT_EQ(script[1].action, "back");
  ASSERT_TRUE(script[1].point.has_value());
  EXPECT_EQ(*script[1].point, (sim::Vec3{1.5, -2, 0}));

  EXPECT_EQ(script[2].dialog, D::Menu);
  // raw is optional, and an empty one does not equal 7, so this checks both that it is there and
  // what it holds.
  EXPECT_EQ(script[2].raw, 7);
  EXPECT_EQ(script[2].edits, (std::map<int, double>{{0, 5}, {13, 0.5}}));

  EXPECT_EQ(script[3].dialog, D::Class);
  EXPECT_EQ(script[3].action, "cancel");
  // The texts with a leading - or # are kept as written, and so are their order and the repeated
  // mention of A_FULL.
  EXPECT_EQ(script[3].picks, (std::vector<std::string>{"A_FULL", "-A_FULL", "#null", "BORE"}));

  EXPECT_EQ(script[4].dialog, D::Point);
  EXPECT_FALSE(script[4].point.has_value());
  // Each answer carries its place in the script, counted from 0.
  for (size_t i = 0; i < script.size(); ++i) EXPECT_EQ(script[i].line, static_cast<int>(i));
}

TEST_F(ScenarioRead, Faults) {
  const auto &faults = sim::world().faults;
  ASSERT_EQ(faults.size(), 2u);
  EXPECT_EQ(faults[0].op, "UF_CURVE_create_line");
  EXPECT_EQ(faults[0].nth, 3);
  EXPECT_TRUE(faults[0].persistent);
  EXPECT_EQ(faults[0].status, -9);
  EXPECT_EQ(faults[1].op, "*");
  // The second fault names only its operation, so the rest are defaults: the first call, once,
  // with some status other than 0. The exact status is left open here.
  EXPECT_EQ(faults[1].nth, 1);
  EXPECT_FALSE(faults[1].persistent);
  EXPECT_NE(faults[1].status, 0);
}

TEST(ScenarioDefaults, AnEmptyScenarioIsAPartWithNothingScripted) {
  sim::reset_world();
  // A copy and not a reference: the object count from before apply has to be kept for the
  // comparison below.
  const sim::World fresh = sim::world();
  const auto s = sim::scenario::parse("{}");
  sim::scenario::apply(s, sim::world());
  const sim::World &w = sim::world();
  EXPECT_TRUE(w.has_part);
  EXPECT_TRUE(w.listing_openable);
  EXPECT_TRUE(w.prefs == sim::default_prefs());
  EXPECT_TRUE(w.script.empty());
  EXPECT_TRUE(w.faults.empty());
  // Compared with the count after the reset instead of with 0, so the test holds whatever a fresh
  // world already contains.
  EXPECT_EQ(w.objects.size(), fresh.objects.size());
  EXPECT_EQ(sim::wcs_matrix(), sim::identity());
}

TEST(ScenarioNames, ThirtyBytesInCodePage932FitThirtyOneDoNot) {
  // Fifteen two-byte characters: 30 bytes, the longest name the host keeps.
  const std::string fits =
      R"({"part": {"arcs": [{"name": "穴穴穴穴穴穴穴穴穴穴穴穴穴穴穴", "radius": 1}]}})";
  // The limit applies to the converted name: these fifteen characters take 45 bytes in the UTF-8
  // of the file but 30 in code page 932. The X added below brings that to 31.
  EXPECT_NO_THROW(sim::scenario::parse(fits));
  const std::string too_long =
      R"({"part": {"arcs": [{"name": "穴穴穴穴穴穴穴穴穴穴穴穴穴穴穴X", "radius": 1}]}})";
  try {
    sim::scenario::parse(too_long);
    // FAIL records the failure and returns from the test, so the handler below sees only what
    // parse throws.
    FAIL() << "a 31-byte name was accepted";
  } catch (const sim::scenario::ScenarioError &e) {
    EXPECT_EQ(e.path(), "part.arcs[0].name");
    EXPECT_NE(e.message().find("31 bytes"), std::string::npos) << e.message();
  }
}

// The reader keeps a text of up to 7 bytes in its node, longer ones in
// shared blocks of 64 KiB and the longest in blocks of their own: every
// length reads back as written, and so do names filling block after
// block, a repeated one still found with where it was first given.
TEST(ScenarioTexts, EveryLengthReadsBackAsWritten) {
  // The lengths sit on both sides of the places where storage may change, 7 and 8, 16384 and
  // 16385, 65536 and 65537, and end at the longest text accepted, 1 << 20 bytes.
  for (size_t length : {0, 1, 7, 8, 9, 1000, 16384, 16385, 65536, 65537, 1 << 20}) {
    std::string text;
    // The alphabet repeats every 26 letters, which does not divide the block sizes, so a piece
    // lost, doubled or taken from the wrong block shifts the letters and breaks the equality.
    for (size_t i = 0; i < length; ++i) text += static_cast<char>('a' + i % 26);
    EXPECT_EQ(sim::scenario::parse(R"({"description": ")" + text + R"("})").description, text)
        << length << " bytes";
  }
  std::string arcs;
  // The names, 12 to 15 bytes long, are each too long for a node, and together they come to 73890
  // bytes, more than one block of 65536 holds.
  for (int i = 0; i < 5000; ++i)
    arcs += (i ? "," : "") + std::string(R"({"name": "arc number )") + std::to_string(i) +
            R"(", "radius": 1})";
  const auto s = sim::scenario::parse(R"({"part": {"arcs": [)" + arcs + "]}}");
  ASSERT_EQ(s.arcs.size(), 5000u);
  for (int i = 0; i < 5000; ++i) EXPECT_EQ(s.arcs[i].name, "arc number " + std::to_string(i));
  try {
    // The repeated name is the 5001st arc, hence index 5000 in the error's path. Its first use at
    // index 17 is an early one, so the check for repeats must still reach names stored long
    // before.
    sim::scenario::parse(R"({"part": {"arcs": [)" + arcs +
                         R"(, {"name": "arc number 17", "radius": 1}]}})");
    FAIL() << "a repeated name was accepted";
  } catch (const sim::scenario::ScenarioError &e) {
    EXPECT_EQ(e.path(), "part.arcs[5000].name");
    EXPECT_NE(e.message().find("first given at part.arcs[17].name"), std::string::npos)
        << e.message();
  }
}

}  // namespace

namespace {

// Whatever a damaged file holds, reading it either succeeds or throws a
// ScenarioError; nothing else escapes, nothing crashes.
void expect_read_or_scenario_error(const std::string &text) {
  // The world is reset and filled only once parse has succeeded, so a file that is refused leaves
  // it untouched. Errors from applying the scenario are caught by the same handlers.
  try {
    const auto s = sim::scenario::parse(text);
    sim::reset_world();
    sim::scenario::apply(s, sim::world());
  } catch (const sim::scenario::ScenarioError &e) {
    // A refusal also has to say something; an error with an empty text would be of no use to the
    // reader.
    EXPECT_FALSE(std::string(e.what()).empty());
  } catch (const std::exception &e) {
    // Records the failure without ending the loop that called, and prints the text, so each
    // damaged file that misbehaves is reported with what is needed to repeat it.
    ADD_FAILURE() << "escaped: " << e.what() << "\nfor: " << text;
  }
}

TEST(ScenarioDamage, EveryTruncationIsReadOrRefused) {
  const std::string full = kFull;
  // Starts with the empty text and stops one byte short of the whole. The cuts fall at each byte,
  // so some leave a multi-byte character half written.
  for (size_t n = 0; n < full.size(); ++n) expect_read_or_scenario_error(full.substr(0, n));
}

TEST(ScenarioDamage, OneByteChangesAreReadOrRefused) {
  const std::string full = kFull;
  // A list of characters and not a string literal, so it has no closing zero and sizeof gives
  // exactly the 8 replacements. 0xFF occurs in no valid UTF-8.
  const char replacements[] = {'"', '0', '-', '[', '}', ',', 'x', '\xFF'};
  // One change per position, the replacements taken in turn, so that every
  // kind of damage meets every part of the file.
  for (size_t i = 0; i < full.size(); ++i) {
    // Copied anew each time, so that the damage does not add up. Position 0 takes the double
    // quote, position 1 the zero digit, and position 8 begins with the quote again.
    std::string damaged = full;
    damaged[i] = replacements[i % sizeof replacements];
    expect_read_or_scenario_error(damaged);
  }
}

}  // namespace

namespace {

// A file that never ends: spaces, as many as are asked for.
class EndlessSpaces : public std::streambuf {
 protected:
  // The stream calls this when its buffer is used up. It never returns the end-of-file value, and
  // that is what makes the stream endless.
  int_type underflow() override {
    std::memset(buf_, ' ', sizeof buf_);
    // Points the reading area back at the start of the same buffer, so 4096 bytes serve however
    // much is read. The character returned is only shown to the caller and remains to be consumed.
    setg(buf_, buf_, buf_ + sizeof buf_);
    return traits_type::to_int_type(' ');
  }

 private:
  char buf_[4096];
};

TEST(ScenarioFiles, AFileThatNeverEndsIsRefusedAtTheLimit) {
  EndlessSpaces spaces;
  std::istream in(&spaces);
  // read_rest is handed a text that already has its beginning and adds to it. The size check at
  // the end covers this first byte too.
  std::string text = "{";
  constexpr size_t kLimit = 1 << 20;
  try {
    // Without a limit this call would not return, as the stream has no end to find.
    sim::scenario::read_rest(in, text, kLimit);
    FAIL() << "read to the end of an endless file";
  } catch (const sim::scenario::ScenarioError &e) {
    EXPECT_NE(std::string(e.what()).find("the file is more than 1048576 bytes; at most 1048576"),
              std::string::npos)
        << e.what();
  }
  // Holds although the read was refused: the text has not grown past the limit on the way to
  // finding out that there is more.
  EXPECT_LE(text.size(), kLimit);
}

TEST(ScenarioFiles, DevicesAreReadAsFarAsTheirFirstZeroByte) {
#if defined(_WIN32)
  GTEST_SKIP() << "no /dev/zero on Windows";
#else
  // The first device gives a zero byte at once; the second gives random bytes, among which one
  // turns up on average every 256. The offset therefore varies, and the expected message stops
  // just before it.
  for (const char *device : {"/dev/zero", "/dev/urandom"}) {
    try {
      sim::scenario::read_file(device);
      FAIL() << device << " read as a scenario";
    } catch (const sim::scenario::ScenarioError &e) {
      EXPECT_NE(std::string(e.what()).find("not valid JSON: a zero byte at offset "),
                std::string::npos)
          << device << ": " << e.what();
    }
  }
#endif
}

}  // namespace
