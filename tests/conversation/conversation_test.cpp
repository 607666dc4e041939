// What Quorne says to the host, call by call. A host acts on every
// argument and on the order of the calls, so each traced call of the
// reference runs must be a call site of the design with the arguments the
// design fixes for it (the table below), and each primitive must make its
// calls in the design's order, handing on what the host answered.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <optional>
#include <set>

#include <nlohmann/json.hpp>

#include "run_scenario.h"
#include "sim/host_api.h"
#include "sim/runner/run.h"
#include "sim/text/cp932.h"
#include "tests/conversation/conversation.h"
#include "tests/support/trace.h"

namespace {

using conversation::Any;
using conversation::Call;
using conversation::Is;
using conversation::OpenDialog;
using conversation::Same;
using conversation::Site;
using nlohmann::json;
using quorne_test::Describe;
using quorne_test::Int;
using quorne_test::List;
using quorne_test::Named;
using quorne_test::Number;
using quorne_test::Text;
using quorne_test::Word;
using sim::TraceValue;
using sim::TraceValues;
using sim::TraceWord;

// The texts the design fixes, as the trace holds them.
conversation::Want Q(const std::string &utf8) { return Is(Text(utf8)); }
conversation::Want I(long long v) { return Is(Int(v)); }

const std::vector<std::string> kMessages = {
    "パートファイルを開いてから実行して下さい。クオルネを終了します。",
    "ビューの倍率を取得できませんでした。ビューを選択し直して下さい。",
    "ビューの向きを取得できませんでした。ビューを選択し直して下さい。",
    "番号が上限に達しました。クオルネを終了します。",
    "最初の番号 は 1 以上を記入して下さい。",
    "直径制限 は ゼロ 以上を記入して下さい。",
    "小数点以下桁数 は ゼロ から 9 を記入して下さい。",
    "文字の色 は 1 から 216 を記入して下さい。",
    "文字サイズ は ゼロ 超過を記入して下さい。",
    "文字間隔率 は ゼロ 超過を記入して下さい。",
    "アスペクト比 は ゼロ 超過を記入して下さい。",
    "表の罫線の色 は 1 から 216 を記入して下さい。",
    "表の1行の高さ は 文字サイズ 超過を記入して下さい。",
    "表の番号の幅 は 文字サイズ 超過を記入して下さい。",
    "表の直径の幅 は 文字サイズ 超過を記入して下さい。",
    "表のXの幅 は 文字サイズ 超過を記入して下さい。",
    "表のYの幅 は 文字サイズ 超過を記入して下さい。",
    "表の右余白 は ゼロ 以上を記入して下さい。",
};

TraceValue Labels() {
  TraceValues labels;
  for (const char *l : {"最初の番号", "直径制限", "小数点以下桁数", "文字の色", "文字サイズ",
                        "文字間隔率", "アスペクト比", "表の罫線の色", "表の1行の高さ",
                        "表の番号の幅", "表の直径の幅", "表のXの幅", "表のYの幅", "表の右余白"})
    labels.push_back(Text(l));
  return List(labels);
}

TraceValue Ints(std::initializer_list<long long> values) {
  TraceValues out;
  for (long long v : values) out.push_back(Int(v));
  return List(out);
}

TraceValue Types() { return Ints({0, 1, 0, 0, 1, 1, 1, 0, 1, 1, 1, 1, 1, 1}); }

// A mask triple: {type, subtype, solid type}.
TraceValue Triple(long long type) {
  return sim::group_value(TraceValue::Kind::Record, {Int(type), Int(0), Int(0)});
}

const char *kSingle = "UF_UI_select_with_single_dialog";
const char *kClass = "UF_UI_select_with_class_dialog";

// Every call site of the design, with the arguments it fixes. Tags, points
// and texts worked out at run time are Any() here: the order checks below
// see to them. Pointers are named: the same name is the same pointer.
std::vector<Site> CallSites() {
  std::vector<Site> s = {
      // The command's opening and closing.
      {"UF_initialize", "ufusr", 0, "", {}},
      {"UF_PART_ask_display_part", "ufusr", 0, "", {}},
      {"UF_UNDO_set_mark", "the opening mark and each batch's", 0, "", {I(0), Q("クオルネ")}},
      {"UF_UNDO_undo_to_last_mark", "the closing undo", 0, "", {I(0)}},
      {"UF_UNDO_delete_mark", "the closing mark's deletion", 0, "", {Any(), Q("クオルネ")}},
      {"UF_UI_set_status", "the closing status line", 0, "", {Q(" ")}},
      {"UF_terminate", "ufusr", 0, "", {}},
      // The point and settings dialogs.
      {"uc1616",
       "the origin step",
       0,
       "",
       {Q("クオルネ　座標原点を指定"),
        Is(Named(TraceWord::Mode, sim::group_value(TraceValue::Kind::Tuple, {Int(0), Int(0)}))),
        I(0), Any()}},
      {"uc1616",
       "the table point step",
       0,
       "",
       {Q("クオルネ　表の左上点を指定"),
        Is(Named(TraceWord::Mode, sim::group_value(TraceValue::Kind::Tuple, {Int(0), Int(0)}))),
        I(0), Any()}},
      {"uc1608",
       "the settings step",
       0,
       "",
       {Q("クオルネ　設定"), Is(Labels()), I(14), Any(), Any(), Is(Types())}},
      // The view step and its init callback.
      {kSingle,
       "the view step",
       0,
       "",
       {Q("クオルネ　ビューを選択"), Q("番号を書き込むビューを選択"), I(1), Same("$SingleInit"),
        Is(quorne_test::Null())}},
      {"UF_UI_set_sel_mask",
       "SingleInit",
       1,
       kSingle,
       {OpenDialog(), I(3), I(1), Is(List({Triple(60)}))}},
      {"UF_UI_set_sel_procs",
       "SingleInit",
       1,
       kSingle,
       {OpenDialog(), Is(quorne_test::Null()), Is(quorne_test::Null()), Is(quorne_test::Null())}},
      {"UF_DISP_set_highlight", "the view step, the element step", 0, "", {Any(), I(0)}},
      {"UF_OBJ_ask_name", "the view step", 0, "", {Any()}},
      {"uc6442", "the view step", 0, "", {Any()}},
      {"uc6433", "the view step", 0, "", {Any()}},
      {"UF_CSYS_ask_wcs", "the view step", 0, "", {}},
      {"UF_CSYS_ask_matrix_of_object", "the view step", 0, "", {Any()}},
      {"UF_CSYS_ask_matrix_values", "the view step, the group writer", 0, "", {Any()}},
      {"UF_MTX3_z_vec", "the view step", 0, "", {Any()}},
      // The element selection, its init callback and the filter.
      {"UF_UI_set_cursor_view", "the element selection", 0, "", {I(0)}},
      {kClass,
       "the element selection",
       0,
       "",
       {Q("クオルネ　要素を選択"), Q("表にする円弧や円筒を選択"), I(1), Same("$ClassInit"),
        Same("$record")}},
      {"UF_UI_set_sel_mask",
       "ClassInit",
       1,
       kClass,
       {OpenDialog(), I(3), I(2), Is(List({Triple(5), Triple(16)}))}},
      {"UF_UI_set_sel_procs",
       "ClassInit",
       1,
       kClass,
       {OpenDialog(), Same("$ClassFilter"), Same("$ClassSel"), Same("$record")}},
      {"UF_CURVE_ask_arc_data", "ClassFilter", 1, kClass, {Any()}},
      {"UF_CSYS_ask_matrix_values", "ClassFilter", 1, kClass, {Any()}},
      {"UF_MTX3_z_vec", "ClassFilter", 1, kClass, {Any()}},
      {"UF_MODL_ask_face_data", "ClassFilter", 1, kClass, {Any()}},
      {"UF_free", "the element selection and step", 0, "", {Is(Word("host array"))}},
      // The group writer's queries.
      {"UF_OBJ_ask_type_and_subtype", "the group writer", 0, "", {Any()}},
      {"UF_CURVE_ask_arc_data", "the group writer", 0, "", {Any()}},
      {"UF_MODL_ask_face_data", "the group writer", 0, "", {Any()}},
      {"UF_MTX3_vec_multiply_t", "the group writer", 0, "", {Any(), Any()}},
      {"UF_VIEW_map_model_to_drawing", "WriteNote, the group writer", 0, "", {Any(), Any()}},
      // The table primitives: the directions of UF_CSYS_map_point, a note of
      // one line in orientation 0, centred or right-aligned, every other
      // preference the part's.
      {"UF_CSYS_map_point", "into the WCS", 0, "", {I(1), Any(), I(3)}},
      {"UF_CSYS_map_point", "back from the WCS", 0, "", {I(3), Any(), I(1)}},
      {"UF_CURVE_create_line", "RowRule, ColumnRule", 0, "", {Any()}},
      {"UF_OBJ_set_color", "RowRule, ColumnRule", 0, "", {Any(), Any()}},
      {"UF_DRF_ask_preferences", "WriteNote", 0, "", {}},
      {"UF_DRF_create_note", "WriteNote", 0, "", {I(1), Any(), Any(), I(0)}},
      {"UF_DRF_set_object_preferences",
       "WriteNote, centred",
       0,
       "",
       {Any(), Is(Named(TraceWord::Align, Int(5))), Any(), Any(), Any(), Any(),
        Is(Word("others as the part's"))}},
      {"UF_DRF_set_object_preferences",
       "WriteNote, right-aligned",
       0,
       "",
       {Any(), Is(Named(TraceWord::Align, Int(6))), Any(), Any(), Any(), Any(),
        Is(Word("others as the part's"))}},
      {"UF_DRF_set_origin", "WriteNote", 0, "", {Any(), Any()}},
      // A report, at whatever depth the failing call was made.
      {"UF_get_fail_message", "ReportError", 0, "", {Any()}},
      {"UF_print_syslog", "ReportError", 0, "", {Any(), I(0)}},
      {"UF_UI_open_listing_window", "ReportError", 0, "", {}},
      {"UF_UI_write_listing_window", "ReportError", 0, "", {Any()}},
  };
  for (const Site &report : std::vector<Site>(s.end() - 4, s.end()))  // the same inside the filter
    s.push_back({report.op, "ReportError in ClassFilter", 1, kClass, report.args});
  for (const std::string &m : kMessages)
    s.push_back({"uc1601", "a message box", 0, "", {Q(m), I(1)}});
  return s;
}

bool IsReportOp(const std::string &op) {
  return op == "UF_get_fail_message" || op == "UF_print_syslog" ||
         op == "UF_UI_open_listing_window" || op == "UF_UI_write_listing_window";
}

// The settings a note and a rule take: what the last settings dialog that
// was accepted without a refusal handed back ("?" before any).
struct Settings {
  TraceValue text_colour = Word("?"), rule_colour = Word("?"), size = Word("?"),
             spacing = Word("?"), aspect = Word("?");
};

// The top-level calls, reports left out, each with the settings in force
// when it was made, the view picked (tag 0: none, the WCS) and the centre of
// the hole the host last described.
struct Flow {
  std::vector<Call> calls;
  std::vector<Settings> settings;
  std::vector<TraceValue> view, centre;
};

// Whether a call of UF_CSYS_map_point maps from one system into another.
bool Maps(const Call &c, int from, int to) {
  return c.op == "UF_CSYS_map_point" && c.args.size() == 3 && c.args[0] == Int(from) &&
         c.args[2] == Int(to);
}

// The output at k, or the word "?" when the call handed back less.
TraceValue Out(const Call &c, size_t k) { return k < c.outs.size() ? c.outs[k] : Word("?"); }

Flow TopLevel(const std::vector<Call> &all) {
  Flow f;
  Settings now;
  std::optional<Settings> pending;
  TraceValue view = quorne_test::Tag(0), centre = Word("?");
  for (const Call &c : all) {
    if (c.depth != 0 || IsReportOp(c.op)) continue;
    if (c.op == kSingle && c.outs.size() == 2) view = quorne_test::Bare(c.outs[1]);
    if (c.op == "UF_MTX3_vec_multiply_t" && !c.outs.empty()) centre = c.outs[0];
    if (c.op == "UF_MODL_ask_face_data" && !c.outs.empty() && c.outs[0].label == TraceWord::Point)
      centre = quorne_test::Bare(c.outs[0]);
    if (pending && c.op == "uc1601") pending.reset();  // a refusal: the dialog comes again
    if (pending && c.op != "uc1601") {
      now = *pending;
      pending.reset();
    }
    if (c.op == "uc1608" && c.result != 1 && c.result != 2 && c.outs.size() == 2) {
      const TraceValues &ints = c.outs[0].items, &reals = c.outs[1].items;
      if (ints.size() == 14 && reals.size() == 14)
        pending = Settings{ints[3], ints[7], reals[4], reals[5], reals[6]};
    }
    f.calls.push_back(c);
    f.settings.push_back(now);
    f.view.push_back(view);
    f.centre.push_back(centre);
  }
  return f;
}

struct Scenario {
  const char *name;
  std::string file;  // relative to the source folder; empty: inline
  json inline_scenario;
};

void PrintTo(const Scenario &s, std::ostream *os) { *os << s.name; }

json Part() {
  return {
      {"views",
       {{{"name", "TOP@1"}, {"scale", 0.5}, {"drawing_ref", {100, 100}}},
        {{"name", "NOSCALE@2"}, {"scale_status", 7}},
        {{"name", "NOTURN@3"}, {"orientation_status", 8}}}},
      {"arcs",
       {{{"name", "D10"}, {"center", {30, 10, 0}}, {"normal", {0, 0, 1}}, {"radius", 5}},
        {{"name", "D6"}, {"center", {10, 10, 0}}, {"normal", {0, 0, 1}}, {"radius", 3}}}},
      {"faces", {{{"name", "B8"}, {"point", {50, 20, 0}}, {"axis", {0, 0, -1}}, {"radius", 4}}}}};
}

std::vector<Scenario> Scenarios() {
  std::vector<Scenario> out = {
      {"six_holes", "examples/six_holes.json", {}},
      {"wcs_plate", "examples/wcs_plate.json", {}},
      {"rotated_view", "examples/rotated_view.json", {}},
      {"three_batches", "examples/three_batches.json", {}},
      {"batches", "tests/e2e/scenarios/batches.json", {}},
      {"groups", "tests/e2e/scenarios/groups.json", {}},
      {"wcs_rotated", "tests/e2e/scenarios/wcs_rotated.json", {}},
      {"filter", "tests/sweep/scenarios/filter.json", {}},
      {"no_part", "tests/sweep/scenarios/no_part.json", {}},
  };
  // Views whose scale and orientation cannot be read, Back from the table
  // point to the origin, two refused settings, then a batch in a view with
  // new colours and sizes, and the numbers run out.
  out.push_back(
      {"messages",
       "",
       {{"part", Part()},
        {"script",
         {{{"dialog", "single"}, {"pick", "NOSCALE@2"}},
          {{"dialog", "single"}, {"pick", "NOTURN@3"}},
          {{"dialog", "single"}, {"pick", "TOP@1"}},
          {{"dialog", "point"}, {"point", {100, 100, 0}}},
          {{"dialog", "point"}, {"action", "back"}},
          {{"dialog", "point"}},  // the origin offered again, kept
          {{"dialog", "point"}, {"point", {0, 200, 0}}},
          {{"dialog", "menu"}, {"edits", {{"3", 0}, {"8", 1}}}},
          {{"dialog", "menu"},
           {"edits",
            {{"0", 2147483646}, {"3", 12}, {"4", 2.5}, {"5", 1.25}, {"6", 0.8}, {"7", 34}}}},
          {{"dialog", "class"}, {"picks", {"D10", "B8"}}},
          {{"dialog", "class"}, {"picks", {"D6"}}}}}}});
  // A failure inside the filter: reported there, and the command ends.
  out.push_back(
      {"filter_failure",
       "",
       {{"part", Part()},
        {"faults", {{{"op", "UF_CSYS_ask_matrix_values"}, {"nth", 2}}}},  // the WCS's is 1
        {"script",
         {{{"dialog", "single"}},
          {{"dialog", "point"}, {"point", {0, 0, 0}}},
          {{"dialog", "point"}, {"point", {0, 100, 0}}},
          {{"dialog", "menu"}},
          {{"dialog", "class"}, {"picks", {"D10", "D6"}}}}}}});
  return out;
}

// A note: the preferences asked, the origin worked out (a cell: into the
// WCS and back; a number at a hole: its drawing position in a view, or the
// centre the host gave for the hole without one), the note made there, the
// settings' style given to it alone, then its origin set again to the same
// point.
void CheckNotes(const Flow &flow) {
  const std::vector<Call> &t = flow.calls;
  std::set<size_t> covered;
  for (size_t q = 0; q < t.size(); ++q) {
    if (t[q].op != "UF_DRF_ask_preferences") continue;
    std::string at = Describe(t[q]);
    size_t p = q + 1;
    TraceValue origin;  // where the origin's calls put the note
    bool cell = false;
    if (p + 1 < t.size() && t[p].op == "UF_CSYS_map_point") {
      cell = true;
      ASSERT_EQ(t[p + 1].op, "UF_CSYS_map_point") << at << ": a cell's origin is mapped back";
      EXPECT_TRUE(Maps(t[p], 1, 3)) << Describe(t[p]);
      EXPECT_TRUE(Maps(t[p + 1], 3, 1)) << Describe(t[p + 1]);
      origin = Out(t[p + 1], 0);
      p += 2;
    } else if (p < t.size() && t[p].op == "UF_VIEW_map_model_to_drawing") {
      EXPECT_NE(flow.view[p], quorne_test::Tag(0)) << at << ": a drawing position without a view";
      TraceValue xy = Out(t[p], 0);
      ASSERT_EQ(xy.items.size(), 2u) << Describe(t[p]);
      origin = sim::group_value(TraceValue::Kind::Tuple, {xy.items[0], xy.items[1], Number(0)});
      p += 1;
    } else {
      EXPECT_EQ(flow.view[q], quorne_test::Tag(0))
          << at << ": a number at a hole in a view stands on the drawing";
      origin = flow.centre[q];  // in the WCS, at the hole's centre itself
    }
    ASSERT_LT(p + 2, t.size()) << at << ": the note's calls are cut short";
    ASSERT_EQ(t[p].op, "UF_DRF_create_note") << at << ": then the note is made";
    ASSERT_EQ(t[p + 1].op, "UF_DRF_set_object_preferences") << at << ": then styled";
    ASSERT_EQ(t[p + 2].op, "UF_DRF_set_origin") << at << ": then placed again";
    const Call &made = t[p], &styled = t[p + 1], &placed = t[p + 2];
    ASSERT_EQ(made.args.size(), 4u);
    ASSERT_EQ(styled.args.size(), 7u);
    ASSERT_EQ(placed.args.size(), 2u);
    EXPECT_EQ(made.args[2], origin) << Describe(made);
    TraceValue tag = quorne_test::Bare(Out(made, 0));
    EXPECT_EQ(styled.args[0], tag) << Describe(styled) << ": the note just made";
    EXPECT_EQ(placed.args[0], tag) << Describe(placed) << ": the note just made";
    EXPECT_EQ(placed.args[1], made.args[2]) << Describe(placed);
    const Settings &s = flow.settings[p + 1];
    EXPECT_EQ(styled.args[2], Named(TraceWord::Colour, s.text_colour)) << Describe(styled);
    EXPECT_EQ(styled.args[3], Named(TraceWord::Size, s.size)) << Describe(styled);
    EXPECT_EQ(styled.args[4], Named(TraceWord::Aspect, s.aspect)) << Describe(styled);
    EXPECT_EQ(styled.args[5], Named(TraceWord::Spacing, s.spacing)) << Describe(styled);
    if (!cell) {
      EXPECT_EQ(styled.args[1], Named(TraceWord::Align, Int(5)))
          << Describe(styled) << ": a number at a hole";
    }
    covered.insert({p, p + 1, p + 2});
  }
  for (size_t i = 0; i < t.size(); ++i)
    if (t[i].op == "UF_DRF_create_note" || t[i].op == "UF_DRF_set_object_preferences" ||
        t[i].op == "UF_DRF_set_origin") {
      EXPECT_TRUE(covered.count(i)) << Describe(t[i]) << ": outside a note's calls";
    }
}

// A rule: its ends worked out (the cursor into the WCS, two points back),
// the line made between the two points mapped back, then given the rule
// colour. A batch's mark follows its five column rules, and the next
// batch's top is read from the cursor straight after.
void CheckRules(const Flow &flow) {
  const std::vector<Call> &t = flow.calls;
  for (size_t p = 0; p < t.size(); ++p) {
    if (t[p].op == "UF_OBJ_set_color") {
      EXPECT_TRUE(p > 0 && t[p - 1].op == "UF_CURVE_create_line") << Describe(t[p]);
    }
    if (t[p].op != "UF_CURVE_create_line") continue;
    std::string at = Describe(t[p]);
    ASSERT_GE(p, 3u) << at;
    ASSERT_LT(p + 1, t.size()) << at;
    EXPECT_TRUE(Maps(t[p - 3], 1, 3) && Maps(t[p - 2], 3, 1) && Maps(t[p - 1], 3, 1))
        << at << ": the cursor into the WCS, both ends back";
    ASSERT_EQ(t[p].args.size(), 1u) << at;
    EXPECT_EQ(t[p].args[0], quorne_test::Range(Out(t[p - 2], 0), Out(t[p - 1], 0))) << at;
    ASSERT_EQ(t[p + 1].op, "UF_OBJ_set_color") << at << ": then its colour";
    ASSERT_EQ(t[p + 1].args.size(), 2u) << Describe(t[p + 1]);
    EXPECT_EQ(t[p + 1].args[0], quorne_test::Bare(Out(t[p], 0))) << Describe(t[p + 1]);
    EXPECT_EQ(t[p + 1].args[1], flow.settings[p + 1].rule_colour) << Describe(t[p + 1]);
  }
  bool opening = true;
  for (size_t p = 0; p < t.size(); ++p) {
    if (t[p].op != "UF_UNDO_set_mark") continue;
    if (opening) {
      opening = false;
      continue;
    }
    std::string at = Describe(t[p]);
    ASSERT_GE(p, 25u) << at;
    for (size_t r = 0; r < 5; ++r)
      EXPECT_EQ(t[p - 1 - 5 * r].op, "UF_OBJ_set_color") << at << ": after five column rules";
    ASSERT_LT(p + 1, t.size()) << at;
    EXPECT_TRUE(Maps(t[p + 1], 1, 3)) << at << ": " << Describe(t[p + 1]);
  }
}

// ufusr opens the session, makes sure of a part and sets its first mark;
// it closes by undoing to the last visible mark, deleting the mark that
// undo answered, leaving one space on the status line and ending the session.
void CheckOpeningAndClosing(const Flow &flow) {
  const std::vector<Call> &t = flow.calls;
  ASSERT_GE(t.size(), 4u);
  EXPECT_EQ(t[0].op, "UF_initialize");
  EXPECT_EQ(t[1].op, "UF_PART_ask_display_part");
  if (t[1].result == 0) {
    ASSERT_EQ(t.size(), 4u);
    EXPECT_EQ(t[2].op, "uc1601");
    EXPECT_EQ(t[3].op, "UF_terminate");
    return;
  }
  EXPECT_EQ(t[2].op, "UF_UNDO_set_mark");
  size_t n = t.size();
  ASSERT_EQ(t[n - 4].op, "UF_UNDO_undo_to_last_mark");
  ASSERT_EQ(t[n - 3].op, "UF_UNDO_delete_mark");
  EXPECT_EQ(t[n - 2].op, "UF_UI_set_status");
  EXPECT_EQ(t[n - 1].op, "UF_terminate");
  ASSERT_FALSE(t[n - 4].outs.empty()) << Describe(t[n - 4]);
  EXPECT_EQ(t[n - 4].outs[0].label, TraceWord::Mark) << Describe(t[n - 4]);
  EXPECT_EQ(t[n - 3].args[0], quorne_test::Bare(t[n - 4].outs[0]))
      << "the mark deleted is the one the undo went back to";
}

// The view is read by the name the host gave for the object picked, and
// every drawing position is asked of that view.
void CheckView(const Flow &flow) {
  TraceValue view;  // Null: none picked yet
  std::optional<TraceValue> name;
  for (const Call &c : flow.calls) {
    if (c.op == kSingle && c.outs.size() == 2) view = quorne_test::Bare(c.outs[1]);
    if (c.op == "UF_DISP_set_highlight" && view.kind == TraceValue::Kind::Tag &&
        view != quorne_test::Tag(0) && !name) {
      EXPECT_EQ(c.args[0], view) << Describe(c);
    }
    if (c.op == "UF_OBJ_ask_name") {
      EXPECT_EQ(c.args[0], view) << Describe(c);
      name = Out(c, 0);
    }
    if (c.op == "uc6442" || c.op == "uc6433") {
      EXPECT_TRUE(name && c.args[0] == *name) << Describe(c);
      if (c.result != 0) name.reset();  // the view is asked for again
    }
    if (c.op == "UF_VIEW_map_model_to_drawing") {
      EXPECT_EQ(c.args[0], view) << Describe(c);
    }
  }
}

// The point dialogs hand the record's points in and get them back: each
// offers (0, 0, 0) the first time, and the origin step afterwards the
// origin it picked last (the table point's is the cursor, moved by the rows).
void CheckPoints(const Flow &flow) {
  std::map<std::string, TraceValue> last;  // by cue
  const TraceValue origin_cue = Text("クオルネ　座標原点を指定");
  for (const Call &c : flow.calls) {
    if (c.op != "uc1616" || c.args.size() != 4) continue;
    const std::string cue = c.args[0].text;
    auto it = last.find(cue);
    if (it == last.end()) {
      EXPECT_EQ(c.args[3], quorne_test::Point(0, 0, 0)) << Describe(c);
    } else if (c.args[0] == origin_cue) {
      EXPECT_EQ(c.args[3], it->second) << Describe(c);
    }
    last[cue] = Out(c, 0);
  }
}

// What the host answered is what is asked next: the WCS's matrix object and
// its values, an arc's matrix (in the filter and in the group writer), and
// the Z axis and the centre taken from the values just read.
void CheckQueries(const std::vector<Call> &all) {
  struct Known {
    TraceValue wcs, matrix, values, centre;  // Null: not yet answered
  };
  std::map<int, Known> at;  // by depth: a callback's queries are its own
  for (const Call &c : all) {
    Known &k = at[c.depth];
    TraceValue out = c.outs.empty() ? TraceValue() : c.outs[0];
    std::string what = Describe(c);
    if (c.op == "UF_CSYS_ask_wcs") {
      k.wcs = out;
    } else if (c.op == "UF_CSYS_ask_matrix_of_object") {
      EXPECT_EQ(c.args[0], k.wcs) << what << ": the WCS's matrix";
      k.matrix = out;
    } else if (c.op == "UF_CURVE_ask_arc_data" && c.result == 0) {
      ASSERT_EQ(c.outs.size(), 4u) << what;
      EXPECT_EQ(c.outs[0].label, TraceWord::Matrix) << what;
      EXPECT_EQ(c.outs[2].label, TraceWord::Centre) << what;
      k.matrix = quorne_test::Bare(c.outs[0]);
      k.centre = quorne_test::Bare(c.outs[2]);
    } else if (c.op == "UF_CSYS_ask_matrix_values") {
      EXPECT_EQ(c.args[0], k.matrix) << what << ": the matrix the host named";
      k.values = out;
    } else if (c.op == "UF_MTX3_z_vec") {
      EXPECT_EQ(c.args[0], k.values) << what;
    } else if (c.op == "UF_MTX3_vec_multiply_t") {
      EXPECT_EQ(c.args[0], k.centre) << what << ": the arc's centre";
      EXPECT_EQ(c.args[1], k.values) << what << ": the arc's matrix";
    } else if (c.op == "uc6433") {
      k.values = out;  // the view's matrix, its Z axis next
    }
  }
}

class ConversationTest : public ::testing::TestWithParam<Scenario> {
 protected:
  void SetUp() override {
    const Scenario &s = GetParam();
    const quorne_test::TempDir temp;
    std::string path;
    if (s.file.empty()) {
      path = temp.file("scenario.json");
      std::ofstream(path) << s.inline_scenario.dump(1);
    } else {
      path = quorne_test::source_dir() + "/" + s.file;
    }
    sim::RunInfo info = sim::run_scenario(path, QUORNE_MODULE_FILE);
    ASSERT_EQ(info.exit_code, sim::kExitOk) << info.error;
    ASSERT_EQ(sim::world().misuses, 0);
    all_ = quorne_test::TracedCalls();
    flow_ = TopLevel(all_);
  }

  std::vector<Call> all_;
  Flow flow_;
};

TEST_P(ConversationTest, EveryCallIsACallSiteOfTheDesignWithItsFixedArguments) {
  const std::vector<Site> sites = CallSites();
  conversation::Bindings bound;
  for (const Call &c : all_) {
    std::string why, first_why;
    bool fits = false;
    for (const Site &s : sites) {
      why.clear();
      if (conversation::Fits(s, c, bound, why)) {
        fits = true;
        break;
      }
      if (first_why.empty() && !why.empty()) first_why = why;
    }
    EXPECT_TRUE(fits) << Describe(c) << ": no call site of the design makes it"
                      << (first_why.empty() ? "" : " (" + first_why + ")");
  }
  // The settings dialog opens on the defaults.
  auto menu =
      std::find_if(all_.begin(), all_.end(), [](const Call &c) { return c.op == "uc1608"; });
  if (menu != all_.end()) {
    const TraceValue _ = Word("-");  // the slot of the other kind, not read
    EXPECT_EQ(menu->args[3], List({Int(1), _, Int(2), Int(1), _, _, _, Int(7), _, _, _, _, _, _}));
    EXPECT_EQ(menu->args[4],
              List({_, Number(0), _, _, Number(3), Number(1), Number(0.7), _, Number(6), Number(10),
                    Number(15), Number(20), Number(20), Number(2)}));
  }
  // The answers as the host gives them: a view picked closes its dialog as
  // "object selected"; OK is 2, Cancel 3, Back 4; a point picked 5.
  auto response = [](long long r) { return Named(TraceWord::Response, Int(r)); };
  for (const Call &c : all_) {
    if (c.op == kSingle && !c.outs.empty()) {
      bool picked =
          c.outs.size() == 2 && c.outs[1] != Named(TraceWord::Object, quorne_test::Tag(0));
      if (picked)
        EXPECT_EQ(c.outs[0], response(7)) << Describe(c);
      else
        EXPECT_TRUE(c.outs[0] == response(2) || c.outs[0] == response(3) ||
                    c.outs[0] == response(4))
            << Describe(c);
    }
    if (c.op == kClass && !c.outs.empty()) {
      EXPECT_TRUE(c.outs[0] == response(2) || c.outs[0] == response(3) ||
                  c.outs[0] == response(4) || c.outs[0] == response(9))
          << Describe(c);
    }
  }
}

TEST_P(ConversationTest, EachPrimitiveMakesItsCallsInTheDesignsOrder) {
  {
    SCOPED_TRACE("notes");
    CheckNotes(flow_);
  }
  {
    SCOPED_TRACE("rules and batch marks");
    CheckRules(flow_);
  }
  {
    SCOPED_TRACE("opening and closing");
    CheckOpeningAndClosing(flow_);
  }
  {
    SCOPED_TRACE("the view");
    CheckView(flow_);
  }
  {
    SCOPED_TRACE("the points");
    CheckPoints(flow_);
  }
  {
    SCOPED_TRACE("the queries");
    CheckQueries(all_);
  }
}

INSTANTIATE_TEST_SUITE_P(References, ConversationTest, ::testing::ValuesIn(Scenarios()),
                         [](const ::testing::TestParamInfo<Scenario> &i) {
                           return std::string(i.param.name);
                         });

}  // namespace

namespace {

// After a failure inside the filter, the selection callback's answer closes
// the dialog at once: the picks scripted after the failing one are never
// tried, no candidate is asked about again, and the command ends.
TEST(ClassSelAnswer, ClosesTheDialogAtTheFirstSelectionAfterAFilterFailure) {
  json scenario = {{"part", Part()},
                   {"faults", {{{"op", "UF_CURVE_ask_arc_data"}, {"nth", 1}}}},
                   {"script",
                    {{{"dialog", "single"}},
                     {{"dialog", "point"}, {"point", {0, 0, 0}}},
                     {{"dialog", "point"}, {"point", {0, 100, 0}}},
                     {{"dialog", "menu"}},
                     {{"dialog", "class"}, {"picks", {"D10", "D6", "B8"}}},
                     {{"dialog", "class"}, {"action", "cancel"}}}}};
  const quorne_test::TempDir temp;
  std::ofstream(temp.file("scenario.json")) << scenario.dump(1);
  sim::RunInfo info = sim::run_scenario(temp.file("scenario.json"), QUORNE_MODULE_FILE);
  ASSERT_EQ(info.exit_code, sim::kExitOk) << info.error;

  std::vector<std::string> picked, notes;
  std::string answered;
  for (const sim::Event &e : sim::world().events) {
    if (e.what == sim::Event::What::Picked) picked.push_back(e.text);
    if (e.what == sim::Event::What::Note) notes.push_back(e.text);
    if (e.what == sim::Event::What::Answered && e.op == kClass) answered = e.text;
  }
  EXPECT_EQ(picked, std::vector<std::string>{"D10"})
      << "the failing candidate is accepted, and no other";
  EXPECT_EQ(notes, std::vector<std::string>{"2 scripted picks not used: the dialog had closed"});
  EXPECT_EQ(answered, "ok (closed by the selection callback), 1 selected");
  int asked = 0;
  for (const Call &c : quorne_test::TracedCalls())
    asked += c.op == "UF_CURVE_ask_arc_data" || c.op == "UF_MODL_ask_face_data";
  EXPECT_EQ(asked, 1) << "only the failing query: the filter is not called again";
  EXPECT_EQ(sim::world().script.size(), 1u) << "the command ended: no second element dialog";
  EXPECT_TRUE(sim::made_objects().empty());
  EXPECT_FALSE(sim::world().syslog.empty()) << "the failure is reported";
}

}  // namespace
