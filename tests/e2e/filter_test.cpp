// The element filter seen through the class dialog: which candidates the
// user can pick, and which host queries each candidate costs.
#include <algorithm>

#include "sim/host_api.h"
#include "tests/e2e/command_fixture.h"

namespace {

using nlohmann::json;

json Arc(const std::string &name, double radius, json normal = {0, 0, 1}, double start = 0,
         double end = 360) {
  return {{"name", name},     {"center", {0, 0, 0}},  {"normal", normal},
          {"radius", radius}, {"start_angle", start}, {"end_angle", end}};
}

// An arc whose angles are given in radians, exactly as written.
json ArcRad(const std::string &name, double start, double end) {
  return {{"name", name}, {"center", {0, 0, 0}}, {"normal", {0, 0, 1}},
          {"radius", 5},  {"start_rad", start},  {"end_rad", end}};
}

json Face(const std::string &name, double radius, json axis) {
  return {{"name", name}, {"point", {0, 0, 0}}, {"axis", axis}, {"radius", radius}};
}

// Candidates for a WCS-mode selection, whose Z axis is (0, 0, 1).
json FilterPart() {
  return {{"arcs",
           {Arc("FULL", 5),
            Arc("ARC_359_9", 5, {0, 0, 1}, 0, 359.9),
            Arc("FULL_REVERSED", 5, {0, 0, 1}, 360, 0),
            Arc("OPPOSITE", 5, {0, 0, -1}),
            Arc("TILTED", 5, {1e-6, 0, 1}),
            Arc("TILT_BELOW_ROUNDING", 5, {1e-17, -1e-17, 1}),
            Arc("D9_996", 4.998),
            Arc("D9_994", 4.997),
            Arc("D0_01", 0.005),
            ArcRad("TURN_JUST_SHORT", 0, 6.283185307179585),
            ArcRad("TURN_EXACT_FROM_1", 1, 7.283185307179586),
            Arc("ARC_30_TO_389_9", 5, {0, 0, 1}, 30, 389.9),
            Arc("ARC_0_TO_400", 5, {0, 0, 1}, 0, 400),
            Arc("AXIS_OFF_3E_15", 5, {3e-15, 0, 1}),
            Arc("AXIS_OFF_4E_15", 5, {0, -4e-15, 1}),
            Arc("AXIS_OFF_Z", 5, {0, 0, -0.9999999999999}),
            Arc("AXIS_OFF_Z_1E_14", 5, {0, 0, 0.99999999999999}),
            Arc("AGAINST_OFF_Z_1E_14", 5, {0, 0, -0.99999999999999}),
            Arc("D10_005", 5.0025),
            Arc("D9_995", 4.9975)}},
          {"faces",
           {Face("CYL_PARALLEL", 5, {0, 0, 1}), Face("CYL_OPPOSITE", 5, {0, 0, -1}),
            Face("CYL_ACROSS", 5, {1, 0, 0}), Face("CYL_D9_994", 4.997, {0, 0, 1})}},
          {"objects",
           {{{"name", "A_LINE"}, {"kind", "line"}, {"start", {0, 0, 0}}, {"end", {1, 0, 0}}}}}};
}

struct FilterCase {
  const char *name;
  bool passes;             // with no diameter limit
  bool passes_limit10;     // with a limit of 10 at 2 places
  const char *refused_by;  // "filter" or "mask" when refused
};

const std::vector<FilterCase> kCandidates = {
    {"FULL", true, true, "filter"},
    {"ARC_359_9", false, false, "filter"},
    {"FULL_REVERSED", true, true, "filter"},
    {"OPPOSITE", true, true, "filter"},
    {"TILTED", false, false, "filter"},
    {"TILT_BELOW_ROUNDING", true, true, "filter"},
    {"D9_996", true, true, "filter"},
    {"D9_994", true, false, "filter"},
    {"D0_01", true, false, "filter"},
    {"CYL_PARALLEL", true, true, "filter"},
    {"CYL_OPPOSITE", true, true, "filter"},
    {"CYL_ACROSS", false, false, "filter"},
    {"CYL_D9_994", true, false, "filter"},
    {"A_LINE", false, false, "mask"},
    // A turn of the double just below 2 pi is short of a full circle; one
    // of exactly the double nearest 2 pi from any start is full; the angles'
    // difference counts, not their sum, and more than a turn passes.
    {"TURN_JUST_SHORT", false, false, "filter"},
    {"TURN_EXACT_FROM_1", true, true, "filter"},
    {"ARC_30_TO_389_9", false, false, "filter"},
    {"ARC_0_TO_400", true, true, "filter"},
    // Axis components are compared at 14 places, exactly, after the nudge
    // of 1e-15: 3e-15 rounds to 0, 4e-15 to 1e-14; a Z of -0.9999999999999
    // is not -1.
    {"AXIS_OFF_3E_15", true, true, "filter"},
    {"AXIS_OFF_4E_15", false, false, "filter"},
    {"AXIS_OFF_Z", false, false, "filter"},
    // A Z of 1 - 1e-14 rounds to a double less than 1e-14 from 1 (or from
    // -1): no tolerance of a unit of the 14th place either way.
    {"AXIS_OFF_Z_1E_14", false, false, "filter"},
    {"AGAINST_OFF_Z_1E_14", false, false, "filter"},
    // The limit's neighbours at 2 places: 10.005 rounds to 10.01, 9.995 to 10.00.
    {"D10_005", true, false, "filter"},
    {"D9_995", true, true, "filter"},
};

class FilterTest : public CommandTest, public ::testing::WithParamInterface<bool> {};

TEST_P(FilterTest, AdmitsOnlyFullCirclesAndCylindersFaceOnOfTheLimitDiameter) {
  bool limit = GetParam();
  std::vector<std::string> picks;
  for (const FilterCase &c : kCandidates) picks.push_back(c.name);
  json edits = limit ? json{{"1", 10}} : json::object();
  RunJson({{"part", FilterPart()},
           {"script",
            {View(), Point(0, 0), Point(0, 100), Menu(edits), Classes(picks),
             Act("class", "cancel")}}});

  std::map<std::string, std::string> refused;
  std::vector<std::string> picked;
  for (const sim::Event &e : sim::world().events) {
    if (e.what == sim::Event::What::Refused) refused[e.text] = e.detail;
    if (e.what == sim::Event::What::Picked) picked.push_back(e.text);
  }
  size_t rows = 0;
  for (const FilterCase &c : kCandidates) {
    bool passes = limit ? c.passes_limit10 : c.passes;
    rows += passes;
    if (passes) {
      EXPECT_NE(std::find(picked.begin(), picked.end(), c.name), picked.end()) << c.name;
      EXPECT_EQ(refused.count(c.name), 0u) << c.name;
    } else {
      EXPECT_EQ(refused[c.name], c.refused_by) << c.name;
    }
  }
  EXPECT_EQ(NoteTexts().size(), 4 + 5 * rows) << "one row per admitted hole";
}

INSTANTIATE_TEST_SUITE_P(Limits, FilterTest, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool> &i) {
                           return std::string(i.param ? "limit_10" : "no_limit");
                         });

// The limit and each diameter are rounded at the places in force and then
// compared exactly, with no tolerance either way: the diameters beside a
// limit's rounding edge, at several place counts, for an arc and a face.
TEST_F(CommandTest, FilterComparesTheRoundedDiameterWithTheLimitExactlyAtEveryPlaceCount) {
  struct LimitCase {
    int places;
    double limit, diameter;
    bool passes;
  };
  const LimitCase cases[] = {
      {0, 10, 9.5, true},
      {0, 10, 9.49, false},
      {0, 10, 10.49, true},
      {0, 10, 10.5, false},
      {1, 10, 9.95, true},
      {1, 10, 9.94, false},
      {1, 10, 10.04, true},
      {1, 10, 10.05, false},
      {3, 2.5, 2.4995, true},
      {3, 2.5, 2.4994, false},
      {3, 2.5004, 2.5, true},
      {3, 2.5005, 2.5, false},
      {9, 1, 1.0000000004, true},
      {9, 1, 1.0000000005, false},
      {9, 1, 0.9999999995, true},
      {9, 1, 0.9999999994, false},
      // One unit of the last place apart, where the two rounded doubles lie
      // a little less than that unit apart: a tolerance of one unit (1e-9
      // at 9 places) would let them pass, either way round.
      {1, 1.7, 1.8, false},
      {1, 1.8, 1.7, false},
      {2, 1.77, 1.78, false},
      {2, 1.78, 1.77, false},
      {3, 1.056, 1.057, false},
      {4, 1.0007, 1.0008, false},
      {5, 1.00035, 1.00036, false},
      {6, 1.000007, 1.000008, false},
      {7, 1.0000021, 1.0000022, false},
      {8, 1.00000007, 1.00000008, false},
      {9, 1.000000028, 1.000000029, false},
      {9, 1.000000029, 1.000000028, false},
  };
  for (const LimitCase &c : cases) {
    SCOPED_TRACE("limit " + std::to_string(c.limit) + " at " + std::to_string(c.places) +
                 " places, diameter " + std::to_string(c.diameter));
    json part = {{"arcs", {Arc("ARC", c.diameter / 2)}},
                 {"faces", {Face("CYL", c.diameter / 2, {0, 0, 1})}}};
    RunJson({{"part", part},
             {"script",
              {View(), Point(0, 0), Point(0, 100), Menu({{"1", c.limit}, {"2", c.places}}),
               Classes({"ARC", "CYL"}), Act("class", "cancel")}}});
    std::vector<std::string> picked;
    for (const sim::Event &e : sim::world().events)
      if (e.what == sim::Event::What::Picked) picked.push_back(e.text);
    EXPECT_EQ(picked, (c.passes ? Texts{"ARC", "CYL"} : Texts{}));
  }
}

// An axis passes when every component of it, rounded, equals the view
// direction's or every one equals its opposite's. In a WCS whose Z axis is
// (0.6, 0, 0.8) an axis mirrored in X matches the opposite in X and Y and
// only Z tells it apart.
TEST_F(CommandTest, FilterComparesEveryComponentOfATiltedAxis) {
  struct AxisCase {
    const char *name;
    json axis;
    bool passes;
  };
  const std::vector<AxisCase> cases = {
      {"ALONG", {0.6, 0, 0.8}, true},
      {"AGAINST", {-0.6, 0, -0.8}, true},
      {"MIRRORED_X", {-0.6, 0, 0.8}, false},
      {"MIRRORED_Z", {0.6, 0, -0.8}, false},
      {"ACROSS", {0.8, 0, -0.6}, false},
      // X one unit of the 14th place off, rounded less than that unit away.
      {"ALONG_OFF_X", {0.60000000000001, 0, 0.8}, false},
      {"AGAINST_OFF_X", {-0.60000000000001, 0, -0.8}, false},
  };
  json arcs = json::array(), faces = json::array();
  std::vector<std::string> picks;
  for (const AxisCase &c : cases) {
    arcs.push_back(Arc(std::string("ARC_") + c.name, 5, c.axis));
    faces.push_back(Face(std::string("CYL_") + c.name, 5, c.axis));
    picks.push_back(std::string("ARC_") + c.name);
    picks.push_back(std::string("CYL_") + c.name);
  }
  json part = {{"wcs", {{"origin", {0, 0, 0}}, {"x_axis", {0.8, 0, -0.6}}, {"y_axis", {0, 1, 0}}}},
               {"arcs", arcs},
               {"faces", faces}};
  RunJson({{"part", part},
           {"script",
            {View(), Point(0, 0), Point(0, 100), Menu(), Classes(picks), Act("class", "cancel")}}});

  std::map<std::string, std::string> refused;
  std::vector<std::string> picked;
  for (const sim::Event &e : sim::world().events) {
    if (e.what == sim::Event::What::Refused) refused[e.text] = e.detail;
    if (e.what == sim::Event::What::Picked) picked.push_back(e.text);
  }
  for (const AxisCase &c : cases) {
    for (const std::string kind : {"ARC_", "CYL_"}) {
      std::string name = kind + c.name;
      bool was_picked = std::find(picked.begin(), picked.end(), name) != picked.end();
      EXPECT_EQ(was_picked, c.passes) << name;
      EXPECT_EQ(refused.count(name) ? refused[name] : "", c.passes ? "" : "filter") << name;
    }
  }
}

// How often the filter asked for a matrix object's values.
int MatrixReads(tag_t matrix) {
  int n = 0;
  for (const sim::TraceEntry &t : sim::world().trace)
    n +=
        t.op == "UF_CSYS_ask_matrix_values" && t.args() == sim::TraceValues{sim::tag_value(matrix)};
  return n;
}

TEST_F(CommandTest, FilterReadsNoMatrixOfAnArcRefusedByAngleOrDiameter) {
  RunJson({{"part", FilterPart()},
           {"script",
            {View(), Point(0, 0), Point(0, 100), Menu({{"1", 10}}),
             Classes({"ARC_359_9", "D9_994", "FULL"}), Act("class", "cancel")}}});
  EXPECT_EQ(MatrixReads(sim::find_by_name("ARC_359_9")->matrix_tag), 0);
  EXPECT_EQ(MatrixReads(sim::find_by_name("D9_994")->matrix_tag), 0);
  // FULL: once by the filter, once more in the group writer's second pass.
  EXPECT_EQ(MatrixReads(sim::find_by_name("FULL")->matrix_tag), 2);
}

TEST_F(CommandTest, FilterWithoutLimitComputesNoDiameterForAFace) {
  RunJson({{"part", FilterPart()},
           {"script",
            {View(), Point(0, 0), Point(0, 100), Menu(), Classes({"CYL_ACROSS"}),
             Act("class", "cancel")}}});
  EXPECT_TRUE(NoteTexts().empty());
  EXPECT_TRUE(MarkNames().empty()) << "a selection that admitted nothing ends like OK with none";
}

TEST_F(CommandTest, FailingQueryInTheFilterEndsTheCommandAndLeavesNothing) {
  for (const char *op : {"UF_CURVE_ask_arc_data", "UF_CSYS_ask_matrix_values"}) {
    SCOPED_TRACE(op);
    // Batch 1 commits; the filter's query fails on the second selection:
    // the fourth call of either query (the WCS's matrix is read first).
    json part = SmallPart();
    RunJson({{"part", part},
             {"script",
              {View(), Point(0, 0), Point(0, 100), Menu(), Classes({"D6"}), Classes({"D10", "D6"}),
               Act("class", "cancel")}},
             {"faults", {{{"op", op}, {"nth", 4}, {"status", 55}}}}});
    std::string log = Syslog();
    EXPECT_EQ(std::count(sim::world().syslog.begin(), sim::world().syslog.end(), ";\n"), 1)
        << "reported once: " << log;
    EXPECT_NE(log.find("select/element_select.cpp"), std::string::npos) << log;
    EXPECT_EQ(log, Listing());
    // Only the first batch stays: header and one row.
    EXPECT_EQ(NoteTexts(), (std::vector<std::string>{"番号", "直径", "Ｘ", "Ｙ", "1", "1", "6.00",
                                                     "10.00", "10.00"}));
    EXPECT_EQ(MarkNames().size(), 1u);
    EXPECT_EQ(HighlightedCount(), 0);
    int class_dialogs = 0;
    for (const std::string &d : Dialogs()) class_dialogs += d == "クオルネ　要素を選択";
    EXPECT_EQ(class_dialogs, 2) << "the command ended after the failing selection";
  }
}

}  // namespace
