// The order of the calls within every step, whole: for a run whose answers
// and holes are known, the design gives every host call the library makes,
// one after another, from UF_initialize to UF_terminate, the filter's
// queries inside the class dialog included. The model below writes that
// sequence step by step as the design describes it; the run must make
// exactly those calls, in that order (each call's arguments are the other
// conversation tests' concern).
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "run_scenario.h"
#include "sim/host_api.h"
#include "sim/runner/run.h"
#include "tests/support/trace.h"

namespace {

using nlohmann::json;

// One call as the model writes it: the operation, the direction of a
// mapping ("UF_CSYS_map_point 1>3"), and "  " before a call made from a
// selection dialog's callback.
std::string Written(const quorne_test::Call &c) {
  std::string s = (c.depth ? "  " : "") + c.op;
  if (c.op == "UF_CSYS_map_point" && c.args.size() >= 3)
    s += " " + std::to_string(c.args[0].integer) + ">" + std::to_string(c.args[2].integer);
  return s;
}

// A hole as the group writer sees it: an arc or a face, and the group
// (the rank of its rounded diameter) it is written in.
struct Hole {
  bool arc;
  int group;
};

class Design {
 public:
  explicit Design(bool view) : view_(view) {}
  std::vector<std::string> calls;

  void Add(const std::string &op) { calls.push_back(op); }
  void Opening() {
    Add("UF_initialize");
    Add("UF_PART_ask_display_part");
    Add("UF_UNDO_set_mark");
  }
  void Closing() {
    Add("UF_UNDO_undo_to_last_mark");
    Add("UF_UNDO_delete_mark");
    Add("UF_UI_set_status");
    Add("UF_terminate");
  }
  void SingleDialog() {
    Add("UF_UI_select_with_single_dialog");
    Add("  UF_UI_set_sel_mask");
    Add("  UF_UI_set_sel_procs");
  }
  // A view picked: unhighlighted, named, its scale (and, when the scale
  // could be read, its orientation) asked by the name.
  void PickedView(bool scale_read) {
    SingleDialog();
    Add("UF_DISP_set_highlight");
    Add("UF_OBJ_ask_name");
    Add("uc6442");
    if (!scale_read) {
      Add("uc1601");
      return;
    }
    Add("uc6433");
    Add("UF_MTX3_z_vec");
  }
  void Wcs() {
    SingleDialog();
    Add("UF_CSYS_ask_wcs");
    Add("UF_CSYS_ask_matrix_of_object");
    Add("UF_CSYS_ask_matrix_values");
    Add("UF_MTX3_z_vec");
  }
  void Menu(int refusals) {
    Add("uc1608");
    for (int k = 0; k < refusals; ++k) Add("uc1601");
  }
  // The class dialog and the filter's queries for each candidate tried.
  void ClassDialog(const std::vector<Hole> &tried) {
    Add("UF_UI_set_cursor_view");
    Add("UF_UI_select_with_class_dialog");
    Add("  UF_UI_set_sel_mask");
    Add("  UF_UI_set_sel_procs");
    for (const Hole &h : tried) {
      if (h.arc) {
        Add("  UF_CURVE_ask_arc_data");
        Add("  UF_CSYS_ask_matrix_values");
        Add("  UF_MTX3_z_vec");
      } else {
        Add("  UF_MODL_ask_face_data");
      }
    }
  }
  void Rule() {
    Add("UF_CSYS_map_point 1>3");
    Add("UF_CSYS_map_point 3>1");
    Add("UF_CSYS_map_point 3>1");
    Add("UF_CURVE_create_line");
    Add("UF_OBJ_set_color");
  }
  void Note(bool cell) {
    Add("UF_DRF_ask_preferences");
    if (cell) {
      Add("UF_CSYS_map_point 1>3");
      Add("UF_CSYS_map_point 3>1");
    } else if (view_) {
      Add("UF_VIEW_map_model_to_drawing");
    }
    Add("UF_DRF_create_note");
    Add("UF_DRF_set_object_preferences");
    Add("UF_DRF_set_origin");
  }
  void Header() {
    Add("UF_CSYS_map_point 1>3");
    Rule();
    for (int k = 0; k < 4; ++k) Note(true);
    Rule();
  }
  void Query(const Hole &h, bool centre) {
    Add("UF_OBJ_ask_type_and_subtype");
    if (!h.arc) {
      Add("UF_MODL_ask_face_data");
      return;
    }
    Add("UF_CURVE_ask_arc_data");
    if (centre) {
      Add("UF_CSYS_ask_matrix_values");
      Add("UF_MTX3_vec_multiply_t");
    }
  }
  void Row() {
    Note(true);   // the number cell
    Note(false);  // the number at the hole
    Note(true);   // the diameter
    if (view_) {
      Add("UF_VIEW_map_model_to_drawing");
    } else {
      Add("UF_CSYS_map_point 1>3");  // the origin
      Add("UF_CSYS_map_point 1>3");  // the hole
    }
    Note(true);  // X
    Note(true);  // Y
    Rule();
  }
  // The element step after the dialog: highlights off (the header at the
  // first real tag), the group writer until it writes nothing, the column
  // rules, the mark and the next batch's top; the tags' array released
  // before the rules. A null tag's pointer is null here; a selection of
  // null tags alone draws nothing.
  void Batch(const std::vector<const Hole *> &picked, bool header) {
    bool real = false;
    for (const Hole *h : picked) {
      if (!h) continue;
      real = true;
      Add("UF_DISP_set_highlight");
      if (header) Header();
      header = false;
    }
    if (!real) {
      Add("UF_free");
      return;
    }
    std::vector<const Hole *> waiting;
    for (const Hole *h : picked)
      if (h) waiting.push_back(h);
    for (int group = 0;; ++group) {
      for (const Hole *h : waiting) Query(*h, false);
      if (waiting.empty()) break;
      std::vector<const Hole *> still;
      for (const Hole *h : waiting) {
        Query(*h, true);
        if (h->group == group)
          Row();
        else
          still.push_back(h);
      }
      waiting = still;
    }
    Add("UF_free");  // the picked tags
    for (int k = 0; k < 5; ++k) Rule();
    Add("UF_UNDO_set_mark");
    Add("UF_CSYS_map_point 1>3");
  }

 private:
  bool view_;
};

json OrderPart() {
  return {
      {"views",
       {{{"name", "TOP@1"}, {"scale", 0.5}, {"drawing_ref", {100, 100}}},
        {{"name", "NOSCALE@2"}, {"scale_status", 7}}}},
      {"arcs",
       {{{"name", "D10"}, {"center", {30, 10, 0}}, {"normal", {0, 0, 1}}, {"radius", 5}},
        {{"name", "D6"}, {"center", {10, 10, 0}}, {"normal", {0, 0, 1}}, {"radius", 3}},
        {{"name", "D6B"}, {"center", {10, 40, 0}}, {"normal", {0, 0, 1}}, {"radius", 3}}}},
      {"faces", {{{"name", "B8"}, {"point", {50, 20, 0}}, {"axis", {0, 0, -1}}, {"radius", 4}}}}};
}

std::vector<std::string> RunScript(const json &script) {
  const quorne_test::TempDir temp;
  std::ofstream(temp.file("scenario.json"))
      << json{{"part", OrderPart()}, {"script", script}}.dump(1);
  sim::RunInfo info = sim::run_scenario(temp.file("scenario.json"), QUORNE_MODULE_FILE);
  EXPECT_EQ(info.exit_code, sim::kExitOk) << info.error;
  EXPECT_EQ(sim::world().script.size(), 0u) << "every scripted answer was asked for";
  std::vector<std::string> out;
  for (const quorne_test::Call &c : quorne_test::TracedCalls()) out.push_back(Written(c));
  return out;
}

// The first call where the run leaves the design, with the calls around it.
void ExpectSameCalls(const std::vector<std::string> &run, const std::vector<std::string> &want) {
  size_t k = 0;
  while (k < run.size() && k < want.size() && run[k] == want[k]) ++k;
  if (k == run.size() && k == want.size()) return;
  std::string around;
  for (size_t i = k < 8 ? 0 : k - 8; i < k + 4 && i < std::max(run.size(), want.size()); ++i)
    around +=
        "\n  " + std::to_string(i) + ": " + (i < run.size() ? run[i] : "(none)") +
        (i < want.size() && (i >= run.size() || run[i] != want[i]) ? "   <- the design: " + want[i]
                                                                   : "");
  ADD_FAILURE() << "call " << k << " of " << run.size() << " (the design makes " << want.size()
                << "):" << around;
}

const Hole kD10{true, 2}, kD6{true, 0}, kD6B{true, 0}, kB8{false, 1};

// In a view: an unreadable scale first, then TOP@1; Back from the table
// point; two holes of one diameter, a face and a larger arc in one batch,
// with a null tag among them; Back to the settings, a second batch with no
// header; then Cancel.
TEST(StepOrder, InAViewEveryStepMakesTheDesignsCallsInOrder) {
  std::vector<std::string> run =
      RunScript({{{"dialog", "single"}, {"pick", "NOSCALE@2"}},
                 {{"dialog", "single"}, {"pick", "TOP@1"}},
                 {{"dialog", "point"}, {"point", {100, 100, 0}}},
                 {{"dialog", "point"}, {"action", "back"}},
                 {{"dialog", "point"}, {"point", {100, 100, 0}}},
                 {{"dialog", "point"}, {"point", {0, 200, 0}}},
                 {{"dialog", "menu"}},
                 {{"dialog", "class"}, {"picks", {"D10", "D6", "#null", "B8", "D6B"}}},
                 {{"dialog", "class"}, {"action", "back"}},
                 {{"dialog", "menu"}, {"edits", {{"3", 0}, {"13", -1}}}},
                 {{"dialog", "menu"}},
                 {{"dialog", "class"}, {"picks", {"B8", "D6"}}},
                 {{"dialog", "class"}, {"action", "cancel"}}});
  Design d(true);
  d.Opening();
  d.PickedView(false);
  d.PickedView(true);
  d.Add("uc1616");
  d.Add("uc1616");  // Back to the origin
  d.Add("uc1616");
  d.Add("uc1616");
  d.Menu(0);
  d.ClassDialog({kD10, kD6, kB8, kD6B});
  d.Batch({&kD10, &kD6, nullptr, &kB8, &kD6B}, true);
  d.ClassDialog({});
  d.Menu(2);
  d.Menu(0);
  const Hole b8{false, 1}, d6{true, 0};
  d.ClassDialog({b8, d6});
  d.Batch({&b8, &d6}, false);
  d.ClassDialog({});
  d.Closing();
  ExpectSameCalls(run, d.calls);
}

// In the WCS: every real tag waits while a header is drawn at the first;
// a selection of null tags only draws nothing and the dialog opens again;
// then one hole, OK with nothing picked, and the command ends.
TEST(StepOrder, InTheWcsEveryStepMakesTheDesignsCallsInOrder) {
  std::vector<std::string> run =
      RunScript({{{"dialog", "single"}},
                 {{"dialog", "point"}, {"point", {0, 0, 0}}},
                 {{"dialog", "point"}, {"point", {0, 100, 0}}},
                 {{"dialog", "menu"}, {"edits", {{"0", 0}}}},
                 {{"dialog", "menu"}, {"edits", {{"0", 7}}}},
                 {{"dialog", "class"}, {"picks", {"#null", "#null"}}},
                 {{"dialog", "class"}, {"picks", {"#null", "B8", "D10", "D6"}}},
                 {{"dialog", "class"}, {"picks", {"D6B"}}},
                 {{"dialog", "class"}, {"picks", json::array()}}});
  Design d(false);
  d.Opening();
  d.Wcs();
  d.Add("uc1616");
  d.Add("uc1616");
  d.Menu(1);
  d.Menu(0);
  d.ClassDialog({});
  d.Batch({nullptr, nullptr}, true);
  d.ClassDialog({kB8, kD10, kD6});
  d.Batch({nullptr, &kB8, &kD10, &kD6}, true);
  const Hole alone{true, 0};
  d.ClassDialog({alone});
  d.Batch({&alone}, false);
  d.ClassDialog({});
  d.Closing();
  ExpectSameCalls(run, d.calls);
}

}  // namespace
