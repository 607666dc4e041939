// Batches: each selection adds rows below the last, is committed by its
// own mark, and is taken back whole, by the host's Undo or by the closing
// undo after a failure.
#include <algorithm>
#include <fstream>

#include "run_scenario.h"

#include "sim/host_api.h"
#include "tests/e2e/command_fixture.h"

namespace {

using nlohmann::json;
Texts Concat(std::initializer_list<Texts> parts) {
  Texts out;
  for (const Texts &p : parts) out.insert(out.end(), p.begin(), p.end());
  return out;
}

const Texts kBatch1 =
    Concat({kHeader, {"1", "1", "6.00", "10.00", "10.00"}, {"2", "2", "10.00", "30.00", "10.00"}});
const Texts kBatch2 = {"3", "3", "8.00", "50.00", "10.00"};
const Texts kBatch3 = {"4", "4", "6.00", "70.00", "10.00", "5", "5", "6.00", "10.00", "10.00"};
const Texts kBatch4 = Concat({kHeader, {"6", "6", "10.00", "30.00", "10.00"}});

TEST_F(CommandTest, BatchesContinueTheTableAndEachUndoTakesOneAway) {
  RunFile("tests/e2e/scenarios/batches.json");
  EXPECT_EQ(NoteTexts(), Concat({kBatch1, kBatch2, kBatch3, kBatch4}));
  EXPECT_EQ(MarkNames(), Texts(4, "クオルネ")) << "one mark per finished batch";

  // Newest first: each Undo removes exactly one batch.
  const Texts after[] = {
      Concat({kBatch1, kBatch2, kBatch3}), Concat({kBatch1, kBatch2}), kBatch1, {}};
  for (const Texts &want : after) {
    ASSERT_TRUE(sim::user_undo());
    EXPECT_EQ(NoteTexts(), want);
  }
  EXPECT_FALSE(sim::user_undo()) << "no mark of the command is left";
}

TEST_F(CommandTest, BatchesUseTheSettingsAsNowSetAndSpanOnlyTheirOwnRows) {
  RunFile("tests/e2e/scenarios/batches.json");
  std::vector<Drawn> lines = Lines();
  // Batch 1: 2 header rules, 2 row rules, 5 columns; batch 2: 1 + 5;
  // batch 3: 2 + 5; batch 4: 2 header rules, 1 row rule, 5 columns.
  ASSERT_EQ(lines.size(), 9u + 6u + 7u + 8u);
  const double old_x[5] = {0, 10, 25, 45, 65}, new_x[5] = {0, 12, 30, 50, 70};
  for (int k = 0; k < 5; k++) {
    ExpectNear(lines[4 + k].at, {old_x[k], 82, 0}, "batch 1 column bottom");
    ExpectNear(lines[4 + k].to, {old_x[k], 100, 0}, "batch 1 column top: the header's top");
    ExpectNear(lines[10 + k].at, {old_x[k], 76, 0}, "batch 2 column bottom");
    ExpectNear(lines[10 + k].to, {old_x[k], 82, 0}, "batch 2 column top: batch 1's bottom");
    ExpectNear(lines[17 + k].at, {new_x[k], 64, 0}, "batch 3 column bottom");
    ExpectNear(lines[17 + k].to, {new_x[k], 76, 0}, "batch 3 column top");
    ExpectNear(lines[25 + k].at, {new_x[k], 38, 0}, "batch 4 column bottom");
    ExpectNear(lines[25 + k].to, {new_x[k], 50, 0}, "batch 4 column top: its own header");
  }
  ExpectNear(lines[15].to, {70, 70, 0}, "batch 3's first row rule spans the new width");
  std::vector<Drawn> notes = Notes();
  ExpectNear(notes[19].at, {6, 73, 0}, "batch 3's number cell, centred in 12");
  ExpectNear(notes[21].at, {28, 73, 0}, "batch 3's diameter cell, 12 + 18 - 2");

  // Back at the settings, the first number shows where the numbering stands.
  std::vector<std::string> menus;
  for (const sim::Event &e : sim::world().events)
    if (e.what == sim::Event::What::DialogShown && e.op == "uc1608")
      menus.push_back(Utf8(e.detail));
  ASSERT_EQ(menus.size(), 4u);
  EXPECT_EQ(menus[1].rfind("最初の番号 = 4\n", 0), 0u) << menus[1];
  EXPECT_EQ(menus[2].rfind("最初の番号 = 6\n", 0), 0u) << menus[2];
  EXPECT_NE(menus[2].find("表の番号の幅 = 12\n"), std::string::npos) << menus[2];
}

TEST_F(CommandTest, NullTagsAreSkippedAndASelectionOfNullsDrawsNothing) {
  RunFile("tests/e2e/scenarios/batches.json");
  int selections = 0;
  for (const std::string &d : Dialogs()) selections += d == "クオルネ　要素を選択";
  EXPECT_EQ(selections, 8) << "the all-null selection opened the dialog again";
  // Batch 4 began with a null tag: its header came at the first real one.
  EXPECT_EQ(NoteTexts().size(), kBatch1.size() + kBatch2.size() + kBatch3.size() + kBatch4.size());
}

TEST_F(CommandTest, GroupsFollowRoundedDiameterThenSelectionOrder) {
  RunFile("tests/e2e/scenarios/groups.json");
  EXPECT_EQ(NoteTexts(), Concat({kHeader,
                                 // 10, 6, 10, 6 picked: the 6s first, each group in pick order.
                                 {"1", "1", "6.00", "20.00", "10.00"},
                                 {"2", "2", "6.00", "40.00", "10.00"},
                                 {"3", "3", "10.00", "10.00", "10.00"},
                                 {"4", "4", "10.00", "30.00", "10.00"},
                                 // 10.004 and 9.996 both print 10.00: one group, pick order.
                                 {"5", "5", "10.00", "60.00", "10.00"},
                                 {"6", "6", "10.00", "50.00", "10.00"},
                                 // 4 then 0: the zero-diameter hole is a group of its own, first.
                                 {"7", "7", "0.00", "80.00", "10.00"},
                                 {"8", "8", "4.00", "90.00", "10.00"},
                                 // 2, 0, 4: three groups in ascending order.
                                 {"9", "9", "0.00", "80.00", "10.00"},
                                 {"10", "10", "2.00", "70.00", "10.00"},
                                 {"11", "11", "4.00", "90.00", "10.00"}}));
  EXPECT_EQ(MarkNames().size(), 4u);
}

struct FaultCase {
  const char *name;
  const char *op;
  int nth;            // falls in batch 2 of the reference run
  const char *where;  // the source file the report names
  const char *call;   // the failing call, as the report quotes it
};

// Cases print by name: their raw bytes hold padding that memcheck
// rightly calls uninitialised.
void PrintTo(const FaultCase &c, std::ostream *os) { *os << c.name; }

class BatchFailureTest : public CommandTest, public ::testing::WithParamInterface<FaultCase> {};

TEST_P(BatchFailureTest, FailureInsideABatchRollsBackToTheLastFinishedBatch) {
  const FaultCase &c = GetParam();
  json s =
      json::parse(std::ifstream(quorne_test::source_dir() + "/tests/e2e/scenarios/batches.json"));
  s["faults"] = {{{"op", c.op}, {"nth", c.nth}, {"status", -40}}};
  RunJson(s);

  EXPECT_EQ(NoteTexts(), kBatch1) << "batch 2 is gone whole";
  EXPECT_EQ(Lines().size(), 9u);
  EXPECT_EQ(MarkNames(), Texts{"クオルネ"});
  EXPECT_EQ(HighlightedCount(), 0);
  const auto &log = sim::world().syslog;
  EXPECT_EQ(std::count(log.begin(), log.end(), ";\n"), 1) << "reported once";
  EXPECT_NE(Syslog().find("*** ERROR code -40 at line "), std::string::npos);
  EXPECT_NE(Syslog().find(std::string(" in ") + c.where + ":\n"), std::string::npos) << Syslog();
  EXPECT_NE(Syslog().find(std::string("\n") + c.call + ";\n"), std::string::npos) << Syslog();
  EXPECT_EQ(Listing(), Syslog());
  int selections = 0;
  for (const std::string &d : Dialogs()) selections += d == "クオルネ　要素を選択";
  EXPECT_EQ(selections, 2) << "the failure ended the command";
}

INSTANTIATE_TEST_SUITE_P(
    Faults, BatchFailureTest,
    ::testing::Values(FaultCase{"highlight", "UF_DISP_set_highlight", 3, "table/element_step.cpp",
                                "UF_DISP_set_highlight(p_obj[i_num],0)"},
                      FaultCase{"type_query", "UF_OBJ_ask_type_and_subtype", 8,
                                "table/group_rows.cpp",
                                "UF_OBJ_ask_type_and_subtype(a_obj[i_num],&i_typ,&i_sub)"},
                      FaultCase{"number_note", "UF_DRF_create_note", 15, "table/write_note.cpp",
                                "UF_DRF_create_note(1,c_cha,d_roo,0,&t_not)"},
                      FaultCase{"diameter_note", "UF_DRF_create_note", 17, "table/write_note.cpp",
                                "UF_DRF_create_note(1,c_cha,d_roo,0,&t_not)"},
                      FaultCase{"note_preferences", "UF_DRF_set_object_preferences", 19,
                                "table/write_note.cpp",
                                "UF_DRF_set_object_preferences(t_not,i_mpi,d_mpr,c_rad,c_dia)"},
                      FaultCase{"row_rule", "UF_CURVE_create_line", 10, "table/table_rule.cpp",
                                "UF_CURVE_create_line(&c_lin,&t_lin)"},
                      FaultCase{"rule_colour", "UF_OBJ_set_color", 12, "table/table_rule.cpp",
                                "UF_OBJ_set_color(t_lin,u_dat->est[7])"},
                      FaultCase{"batch_mark", "UF_UNDO_set_mark", 3, "table/element_step.cpp",
                                "UF_UNDO_set_mark(UF_UNDO_visible,\"クオルネ\",&mark_id)"}),
    [](const ::testing::TestParamInfo<FaultCase> &i) { return std::string(i.param.name); });

}  // namespace

namespace {

// The settings along the user's path: a dialog with valid and refused
// entries shows again with each valid entry as typed and each refused
// item's previous value; once every entry is valid, the batch drawn next
// takes each setting from its own item.
const char *const kLabels[14] = {"最初の番号",    "直径制限",     "小数点以下桁数", "文字の色",
                                 "文字サイズ",    "文字間隔率",   "アスペクト比",   "表の罫線の色",
                                 "表の1行の高さ", "表の番号の幅", "表の直径の幅",   "表のXの幅",
                                 "表のYの幅",     "表の右余白"};

std::string MenuShown(const std::vector<std::string> &values) {
  std::string s;
  for (int k = 0; k < 14; ++k) s += std::string(k ? "\n" : "") + kLabels[k] + " = " + values[k];
  return s;
}

TEST_F(CommandTest, RefusedSettingsShowAgainBesideTheAcceptedOnesAndTheBatchTakesEach) {
  // Refused: text colour 300, size 0, margin -1. Accepted: first number 5,
  // limit 10.04 at 1 place (10), places 1, rule colour 9, spacing 1.5,
  // aspect 0.9, row height 5, widths 4, 8, 9, 11 (compared with the size 0
  // typed beside them).
  json first = {{"0", 5}, {"1", 10.04}, {"2", 1}, {"3", 300}, {"4", 0},  {"5", 1.5}, {"6", 0.9},
                {"7", 9}, {"8", 5},     {"9", 4}, {"10", 8},  {"11", 9}, {"12", 11}, {"13", -1}};
  json part = SmallPart();
  part["arcs"].push_back(
      {{"name", "D10_04"}, {"center", {50, 10, 0}}, {"normal", {0, 0, 1}}, {"radius", 5.02}});
  RunJson(
      {{"part", part},
       {"script",
        {View(), Point(0, 0), Point(0, 100), Menu(first), Menu({{"3", 4}, {"4", 2.5}, {"13", 0.5}}),
         Classes({"D6", "D10", "D10_04"}), Act("class", "cancel")}}});

  EXPECT_EQ(MessageBoxes(),
            (std::vector<std::string>{"文字の色 は 1 から 216 を記入して下さい。",
                                      "文字サイズ は ゼロ 超過を記入して下さい。",
                                      "表の右余白 は ゼロ 以上を記入して下さい。"}));
  std::vector<std::string> menus;
  for (const sim::Event &e : sim::world().events)
    if (e.what == sim::Event::What::DialogShown && e.op == "uc1608")
      menus.push_back(Utf8(e.detail));
  ASSERT_EQ(menus.size(), 2u);
  EXPECT_EQ(menus[0], MenuShown({"1", "0", "2", "1", "3", "1", "0.7", "7", "6", "10", "15", "20",
                                 "20", "2"}));
  EXPECT_EQ(menus[1], MenuShown({"5", "10", "1", "1", "3", "1.5", "0.9", "9", "5", "4", "8", "9",
                                 "11", "2"}));

  // The limit 10 at 1 place admits D10 and D10.04 (10.0), not D6.
  EXPECT_EQ(
      NoteTexts(),
      Concat({kHeader, {"5", "5", "10.0", "30.0", "10.0"}, {"6", "6", "10.0", "50.0", "10.0"}}));
  std::vector<Drawn> notes = Notes();
  for (const Drawn &n : notes) EXPECT_EQ(n.color, 4) << n.text;
  // Row height 5, widths 4, 8, 9, 11, margin 0.5, from the table point (0, 100).
  ExpectNear(notes[0].at, {2, 97.5, 0}, "number title");
  ExpectNear(notes[4].at, {2, 92.5, 0}, "first number cell");
  ExpectNear(notes[6].at, {11.5, 92.5, 0}, "first diameter cell: 4 + 8 - 0.5");
  ExpectNear(notes[7].at, {20.5, 92.5, 0}, "first X cell: 4 + 8 + 9 - 0.5");
  ExpectNear(notes[8].at, {31.5, 92.5, 0}, "first Y cell: 32 - 0.5");
  for (const sim::Object *o : sim::made_objects()) {
    if (o->kind == sim::Kind::Line) {
      EXPECT_EQ(o->color, 9);
      continue;
    }
    EXPECT_EQ(o->note->prefs.mpr[44], 2.5) << "size";
    EXPECT_EQ(o->note->prefs.mpr[45], 0.9) << "aspect ratio";
    EXPECT_EQ(o->note->prefs.mpr[46], 1.5) << "spacing ratio";
  }
  std::vector<Drawn> lines = Lines();
  ASSERT_EQ(lines.size(), 2u + 2u + 5u);
  ExpectNear(lines[3].at, {0, 85, 0}, "last row rule, three rows of 5 down");
  ExpectNear(lines[3].to, {32, 85, 0}, "last row rule's end, the widths' sum");
}

}  // namespace
