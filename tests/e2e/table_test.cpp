// The table as it stands on the drawing after a run: its texts in order,
// where each note and rule lies, how the notes are styled, and that one
// Undo in the host takes the whole batch away.
#include <cmath>

#include "sim/host_api.h"
#include "tests/e2e/command_fixture.h"

namespace {

using nlohmann::json;
Texts Table(std::initializer_list<Texts> rows) {
  Texts out = kHeader;
  for (const Texts &r : rows) out.insert(out.end(), r.begin(), r.end());
  return out;
}

TEST_F(CommandTest, TypicalRunWritesHeaderRowsByDiameterRulesAndOneMark) {
  sim::RunInfo info = RunFile("examples/six_holes.json");

  // Two 6.00 holes in selection order, then the four 10.00 ones.
  EXPECT_EQ(NoteTexts(), Table({{"1", "1", "6.00", "40.00", "40.00"},
                                {"2", "2", "6.00", "80.00", "40.00"},
                                {"3", "3", "10.00", "10.00", "10.00"},
                                {"4", "4", "10.00", "110.00", "10.00"},
                                {"5", "5", "10.00", "110.00", "70.00"},
                                {"6", "6", "10.00", "10.00", "70.00"}}));
  EXPECT_EQ(Lines().size(), 2u + 6u + 5u) << "top, under the header, one per row, five columns";
  EXPECT_EQ(MarkNames(), Texts{"クオルネ"});
  EXPECT_EQ(HighlightedCount(), 0);
  EXPECT_EQ(sim::world().prefs, info.loaded_prefs) << "the part's preferences never change";

  ASSERT_TRUE(sim::user_undo());
  EXPECT_TRUE(sim::made_objects().empty()) << "one Undo removes the whole table";
  EXPECT_TRUE(sim::visible_marks().empty());
}

TEST_F(CommandTest, TableLayoutCentresTitlesAndNumbersAndRightAlignsValues) {
  RunFile("examples/six_holes.json");  // table corner (150, 190), default widths
  std::vector<Drawn> notes = Notes();
  ASSERT_EQ(notes.size(), 4u + 6u * 5u);

  const double title_x[4] = {155, 167.5, 185, 205};  // column middles
  for (int k = 0; k < 4; k++) {
    ExpectNear(notes[k].at, {title_x[k], 187, 0}, "title");
    EXPECT_EQ(notes[k].align, 5);
  }
  for (int row = 0; row < 6; row++) {
    const Drawn *r = &notes[4 + 5 * row];
    double y = 184 - 6 * row - 3;  // half a row under the row's top
    ExpectNear(r[0].at, {155, y, 0}, "number cell");
    EXPECT_EQ(r[0].align, 5);
    EXPECT_EQ(r[1].align, 5) << "number at the hole";
    EXPECT_EQ(r[1].at[2], 0.0) << "drawing positions lie at Z 0";
    ExpectNear(r[2].at, {173, y, 0}, "diameter cell: 150 + 10 + 15 - 2");
    ExpectNear(r[3].at, {193, y, 0}, "X cell: 150 + 10 + 15 + 20 - 2");
    ExpectNear(r[4].at, {213, y, 0}, "Y cell: 150 + 65 - 2");
    for (int c = 2; c < 5; c++) EXPECT_EQ(r[c].align, 6);
  }
  // The first 6.00 hole lies at model (40, 40), drawn at scale 0.5 from (50, 100).
  ExpectNear(notes[5].at, {70, 120, 0}, "number at the hole, on the drawing");

  std::vector<Drawn> lines = Lines();
  ASSERT_EQ(lines.size(), 13u);
  for (int k = 0; k < 8; k++) {
    double y = k == 0 ? 190 : 184 - 6 * (k - 1);
    ExpectNear(lines[k].at, {150, y, 0}, "row rule start");
    ExpectNear(lines[k].to, {215, y, 0}, "row rule end");
  }
  const double column_x[5] = {150, 160, 175, 195, 215};
  for (int k = 0; k < 5; k++) {
    ExpectNear(lines[8 + k].at, {column_x[k], 148, 0}, "column rule bottom");
    ExpectNear(lines[8 + k].to, {column_x[k], 190, 0}, "column rule top");
  }
  for (const Drawn &l : lines) EXPECT_EQ(l.color, 7);
}

TEST_F(CommandTest, NotesTakeTheSettingsAndEveryOtherPreferenceFromThePart) {
  json s = json::parse(R"({
    "part": {"preferences": {"char_size": 9, "text_color": 5, "alignment": 1}},
    "script": [{"dialog": "single"}, {"dialog": "point", "point": [0, 0, 0]},
               {"dialog": "point", "point": [0, 100, 0]},
               {"dialog": "menu", "edits": {"3": 12, "4": 2.5, "5": 1.25, "6": 0.5, "7": 33}},
               {"dialog": "class", "picks": ["D6"]}, {"dialog": "class", "action": "cancel"}]})");
  s["part"].update(SmallPart());
  sim::RunInfo info = RunJson(s);

  ASSERT_FALSE(sim::made_objects().empty());
  for (const sim::Object *o : sim::made_objects()) {
    if (o->kind == sim::Kind::Line) {
      EXPECT_EQ(o->color, 33);
      continue;
    }
    ASSERT_EQ(o->kind, sim::Kind::Note);
    sim::Prefs want = info.loaded_prefs;
    want.mpi[30] = o->note->prefs.mpi[30] == 6 ? 6 : 5;
    want.mpi[87] = 12;
    want.mpr[44] = 2.5;
    want.mpr[45] = 0.5;   // the aspect ratio
    want.mpr[46] = 1.25;  // the spacing ratio
    EXPECT_EQ(o->note->prefs, want) << Utf8(o->note->lines[0]);
    EXPECT_EQ(o->note->origin_sets, 1) << "origin set again after the preferences";
  }
  EXPECT_EQ(sim::world().prefs, info.loaded_prefs);
  EXPECT_EQ(sim::world().prefs.mpr[44], 9.0);
}

TEST_F(CommandTest, WcsModeMeasuresInTheWcsFromTheOrigin) {
  RunFile("tests/e2e/scenarios/wcs_rotated.json");
  // Picked: B4 (12), H1 (8), a tilted circle (refused), H2 (8), B3 (12), H5 (8).
  EXPECT_EQ(NoteTexts(), Table({{"1", "1", "8.00", "15.00", "5.00"},
                                {"2", "2", "8.00", "30.50", "7.25"},
                                {"3", "3", "8.00", "0.00", "35.00"},
                                {"4", "4", "12.00", "55.00", "0.00"},
                                {"5", "5", "12.00", "45.00", "25.00"}}))
      << "H5 lies 0.002 left of the origin: 0.00, never -0.00";

  // Every rule and cell lies in the WCS's XY plane, the table at WCS (0, 80).
  std::vector<Drawn> lines = Lines();
  ASSERT_EQ(lines.size(), 2u + 5u + 5u);
  ExpectNear(sim::abs_to_wcs(lines[0].at), {0, 80, 0}, "top rule start");
  ExpectNear(sim::abs_to_wcs(lines[0].to), {65, 80, 0}, "top rule end");
  ExpectNear(sim::abs_to_wcs(lines[11].to), {65, 80, 0}, "last column rule top");
  ExpectNear(sim::abs_to_wcs(lines[11].at), {65, 80 - 6 * 6, 0}, "last column rule bottom");
  std::vector<Drawn> notes = Notes();
  ExpectNear(sim::abs_to_wcs(notes[6].at), {23, 71, 0}, "first diameter cell");

  // A number at a hole sits at its centre in 3D; a cylinder's at the face's point.
  ExpectNear(sim::abs_to_wcs(notes[5].at), {20, 10, 0}, "H1's number");
  ExpectNear(sim::abs_to_wcs(notes[4 + 5 * 4 + 1].at), {50, 30, -5}, "B3's number");
}

TEST_F(CommandTest, ViewModeDividesDrawingDistancesByTheScale) {
  json part = {
      {"views",
       {{{"name", "SIDE@3"},
         {"scale", 0.5},
         {"x_axis", {0, 1, 0}},
         {"y_axis", {0, 0, 1}},
         {"model_ref", {0, 0, 0}},
         {"drawing_ref", {100, 100}}}}},
      {"faces", {{{"name", "BORE"}, {"point", {7, 50, 20}}, {"axis", {-1, 0, 0}}, {"radius", 2}}}}};
  RunJson({{"part", part},
           {"script",
            {View("SIDE@3"), Point(100, 100), Point(200, 200), Menu(), Classes({"BORE"}),
             Act("class", "cancel")}}});
  // The view looks along X: model Y is drawing X, model Z drawing Y.
  EXPECT_EQ(NoteTexts(), Table({{"1", "1", "4.00", "50.00", "20.00"}}));
  ExpectNear(Notes()[5].at, {125, 110, 0}, "number at the bore's drawing position");
  EXPECT_EQ(HighlightedCount(), 0) << "neither the view nor the bore stays highlighted";
}

TEST_F(CommandTest, ZeroDecimalPlacesPrintWithoutAPoint) {
  RunJson({{"part", SmallPart()},
           {"script",
            {View(), Point(0.4, -0.4), Point(0, 100), Menu({{"2", 0}}), Classes({"D10", "D6"}),
             Act("class", "cancel")}}});
  EXPECT_EQ(NoteTexts(), Table({{"1", "1", "6", "10", "10"}, {"2", "2", "10", "30", "10"}}));
}

// A value left of or below the origin keeps its minus sign, down to the
// last decimal printed; only one that prints as nothing but zeros loses it.
TEST_F(CommandTest, NegativeValuesKeepTheirSignUnlessTheyPrintAsZero) {
  struct OriginCase {
    double x, y;    // the origin; D6 lies at (10, 10), D10 at (30, 10)
    Texts d6, d10;  // X and Y of each
  };
  const OriginCase cases[] = {
      {10.5, 10.004, {"-0.50", "0.00"}, {"19.50", "0.00"}},
      {30.5, 11.25, {"-20.50", "-1.25"}, {"-0.50", "-1.25"}},
      {10.01, 10.005, {"-0.01", "-0.01"}, {"19.99", "-0.01"}},
  };
  for (const OriginCase &c : cases) {
    RunJson({{"part", SmallPart()},
             {"script",
              {View(), Point(c.x, c.y), Point(0, 100), Menu(), Classes({"D6", "D10"}),
               Act("class", "cancel")}}});
    EXPECT_EQ(NoteTexts(), Table({{"1", "1", "6.00", c.d6[0], c.d6[1]},
                                  {"2", "2", "10.00", c.d10[0], c.d10[1]}}))
        << "origin (" << c.x << ", " << c.y << ")";
  }
}

}  // namespace

namespace {

// The row counter at the end of the integer range: 2147483647 is a number
// like any other; only a row after it finds no number, which the user is
// told, and the unfinished batch is undone.
struct LastNumberCase {
  const char *name;
  double first;                      // the first number entered
  std::vector<json> batches;         // the answers after the settings
  std::vector<std::string> numbers;  // the number cells left, top to bottom
  size_t marks;
  std::vector<std::string> messages;  // the message boxes shown
};

const std::string kRunOut = "番号が上限に達しました。クオルネを終了します。";

void PrintTo(const LastNumberCase &c, std::ostream *os) { *os << c.name; }

class LastNumberTest : public CommandTest, public ::testing::WithParamInterface<LastNumberCase> {};

TEST_P(LastNumberTest, IsWrittenAndOnlyTheRowAfterItIsRefused) {
  const LastNumberCase &c = GetParam();
  json script = {View(), Point(0, 0), Point(0, 100), Menu({{"0", c.first}})};
  for (const json &a : c.batches) script.push_back(a);
  RunJson({{"part", SmallPart()}, {"script", script}});

  std::vector<std::string> numbers;
  std::vector<std::string> texts = NoteTexts();
  for (size_t i = 4; i < texts.size(); i += 5) numbers.push_back(texts[i]);  // after the header
  EXPECT_EQ(numbers, c.numbers);
  EXPECT_EQ(MarkNames().size(), c.marks);
  EXPECT_EQ(MessageBoxes(), c.messages);
  EXPECT_EQ(Syslog(), "") << "not a host failure";
  EXPECT_EQ(sim::world().script.size(), 0u) << "the command ended where the case says";
}

INSTANTIATE_TEST_SUITE_P(
    Counter, LastNumberTest,
    ::testing::Values(
        LastNumberCase{"last_number_written_then_the_next_batch_refused",
                       2147483647.0,
                       {CommandTest::Classes({"D6"}), CommandTest::Classes({"D10"})},
                       {"2147483647"},
                       1,
                       {kRunOut}},
        LastNumberCase{"two_rows_up_to_the_last_number_then_refused",
                       2147483646.0,
                       {CommandTest::Classes({"D6", "D10"}), CommandTest::Classes({"D6"})},
                       {"2147483646", "2147483647"},
                       1,
                       {kRunOut}},
        LastNumberCase{"row_after_the_last_number_undoes_its_whole_batch",
                       2147483647.0,
                       {CommandTest::Classes({"D6", "D10"})},
                       {},
                       0,
                       {kRunOut}},
        LastNumberCase{"rows_below_the_last_number_are_not_refused",
                       2147483645.0,
                       {CommandTest::Classes({"D6"}), CommandTest::Classes({"D6", "D10"}),
                        CommandTest::Act("class", "cancel")},
                       {"2147483645", "2147483646", "2147483647"},
                       2,
                       {}},
        // After the last number the settings offer none (0, which they refuse
        // as a first number); a first number entered there numbers on.
        LastNumberCase{"a_new_first_number_after_the_last_numbers_on",
                       2147483647.0,
                       {CommandTest::Classes({"D6"}), CommandTest::Act("class", "back"),
                        CommandTest::Menu(), CommandTest::Menu({{"0", 5}}),
                        CommandTest::Classes({"D10"}), CommandTest::Act("class", "cancel")},
                       {"2147483647", "5"},
                       2,
                       {"最初の番号 は 1 以上を記入して下さい。"}}),
    [](const ::testing::TestParamInfo<LastNumberCase> &i) { return std::string(i.param.name); });

}  // namespace

namespace {

// The table's geometry under settings whose every length differs from the
// others and from the defaults, in a WCS moved and turned about Z, over
// two batches with other widths and row height for the second (Back to
// the settings between them): every note's anchor and every rule's ends
// as the settings and the table point give them, in WCS coordinates.
struct Widths {
  double row, w[4], margin;
  double Col(int k) const {  // the left edge of column k; 4: the table's width
    double x = 0;
    for (int c = 0; c < k; ++c) x += w[c];
    return x;
  }
};

json WidthEdits(const Widths &s) {
  return {{"8", s.row},   {"9", s.w[0]},  {"10", s.w[1]},
          {"11", s.w[2]}, {"12", s.w[3]}, {"13", s.margin}};
}

TEST_F(CommandTest, EveryAnchorAndRuleEndFollowsTheSettingsAndTheTablePoint) {
  const double c = std::cos(0.5), s = std::sin(0.5);
  json part = SmallPart();
  part["wcs"] = {{"origin", {100, 50, 20}}, {"x_axis", {c, s, 0}}, {"y_axis", {-s, c, 0}}};
  const Widths one{7, {11, 13, 17, 19}, 1.5}, two{4.5, {5, 8, 9.5, 12}, 0.25};
  const sim::Vec3 corner_abs{140, 230, 20};
  json first = WidthEdits(one);
  first["4"] = 2.5;  // the character size, below every width
  RunJson({{"part", part},
           {"script",
            {View(), Point(105, 55, 20), Point(corner_abs[0], corner_abs[1], corner_abs[2]),
             Menu(first), Classes({"D10", "D6"}), Act("class", "back"), Menu(WidthEdits(two)),
             Classes({"D6"}), Act("class", "cancel")}}});
  ASSERT_EQ(Syslog(), "");
  const sim::Vec3 t = sim::abs_to_wcs(corner_abs);
  auto at = [&](double x, double y) { return sim::Vec3{t[0] + x, t[1] + y, t[2]}; };

  std::vector<Drawn> notes = Notes();
  ASSERT_EQ(notes.size(), 4u + 3u * 5u);
  const Widths &a = one;
  double mid = -a.row / 2;  // a title's and a cell's height in its row
  for (int k = 0; k < 4; ++k)
    ExpectNear(sim::abs_to_wcs(notes[k].at), at(a.Col(k) + a.w[k] / 2, mid),
               "title " + notes[k].text);
  // Rows by their settings: two of the first batch, one of the second.
  struct RowAt {
    const Widths *s;
    double top;
  } rows[3] = {{&one, -one.row}, {&one, -2 * one.row}, {&two, -3 * one.row}};
  for (int r = 0; r < 3; ++r) {
    const Widths &w = *rows[r].s;
    const Drawn *n = &notes[4 + 5 * r];
    double y = rows[r].top - w.row / 2;
    std::string row = "row " + std::to_string(r + 1) + ": ";
    ExpectNear(sim::abs_to_wcs(n[0].at), at(w.w[0] / 2, y), row + "number cell");
    ExpectNear(sim::abs_to_wcs(n[2].at), at(w.Col(2) - w.margin, y), row + "diameter cell");
    ExpectNear(sim::abs_to_wcs(n[3].at), at(w.Col(3) - w.margin, y), row + "X cell");
    ExpectNear(sim::abs_to_wcs(n[4].at), at(w.Col(4) - w.margin, y), row + "Y cell");
  }

  // The top rule, the header's, one under each row, each as wide as its
  // settings make the table; then each batch's five column rules from its
  // bottom up to its top (the header's top for the first).
  std::vector<Drawn> lines = Lines();
  ASSERT_EQ(lines.size(), 2u + 2u + 5u + 1u + 5u);
  const double row_y[4] = {0, -one.row, -2 * one.row, -3 * one.row};
  for (int k = 0; k < 4; ++k) {
    ExpectNear(sim::abs_to_wcs(lines[k].at), at(0, row_y[k]), "row rule start");
    ExpectNear(sim::abs_to_wcs(lines[k].to), at(one.Col(4), row_y[k]), "row rule end");
  }
  for (int k = 0; k < 5; ++k) {
    ExpectNear(sim::abs_to_wcs(lines[4 + k].at), at(one.Col(k), row_y[3]),
               "first column rule bottom");
    ExpectNear(sim::abs_to_wcs(lines[4 + k].to), at(one.Col(k), 0), "first column rule top");
  }
  const double bottom = row_y[3] - two.row;
  ExpectNear(sim::abs_to_wcs(lines[9].at), at(0, bottom), "second batch's row rule start");
  ExpectNear(sim::abs_to_wcs(lines[9].to), at(two.Col(4), bottom), "second batch's row rule end");
  for (int k = 0; k < 5; ++k) {
    ExpectNear(sim::abs_to_wcs(lines[10 + k].at), at(two.Col(k), bottom),
               "second column rule bottom");
    ExpectNear(sim::abs_to_wcs(lines[10 + k].to), at(two.Col(k), row_y[3]),
               "second column rule top: the first batch's bottom");
  }
}

}  // namespace
