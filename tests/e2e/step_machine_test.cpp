// The step machine as the user walks it: which dialog follows which
// answer, and how the command opens and closes around the steps.
#include <algorithm>

#include "sim/host_api.h"
#include "tests/e2e/command_fixture.h"

namespace {

using nlohmann::json;

// The dialogs by their first letter: View, Origin, Table point, Settings, Elements.
std::string DialogLetters(const std::vector<std::string> &titles) {
  // Titles are matched whole, full-width space included, so a dialog whose wording changes in the
  // command needs the same change here. The titles differ from each other, so at most one entry
  // sets the letter.
  const std::vector<std::pair<std::string, char>> known = {{"クオルネ　ビューを選択", 'V'},
                                                           {"クオルネ　座標原点を指定", 'O'},
                                                           {"クオルネ　表の左上点を指定", 'T'},
                                                           {"クオルネ　設定", 'S'},
                                                           {"クオルネ　要素を選択", 'E'}};
  std::string out;
  for (const std::string &t : titles) {
    // A title missing from the table stays as '?'. No expected string holds that character, so an
    // unknown dialog fails the comparison instead of dropping out, and the result keeps one letter
    // per dialog shown.
    char c = '?';
    for (const auto &k : known)
      if (k.first == t) c = k.second;
    out += c;
  }
  return out;
}

// Tells only whether the host call appears somewhere in the trace of the run, not how often, in
// what order or with what status. The closing tests use it both ways: to demand a call and to rule
// one out.
bool Called(const std::string &op) {
  const auto &t = sim::world().trace;
  return std::any_of(t.begin(), t.end(), [&](const sim::TraceEntry &e) { return e.op == op; });
}

// One walk through the dialogs and what it must leave behind. With dialogs "VOTSEE", marks 1 and
// drew true, the elements dialog came up twice: the first answer drew a batch, the second ended
// the command, and the batch's mark and table stayed.
struct StepCase {
  // Also becomes part of the test's name, so it must be unique within the suite and hold only
  // letters, digits and underscores, as GoogleTest demands.
  const char *name;
  json script;
  const char *dialogs;  // the dialogs shown, by letter
  size_t marks;         // marks of the command left in the part
  bool drew;            // the part keeps a table
};

// Cases print by name: their raw bytes hold padding that memcheck
// rightly calls uninitialised.
void PrintTo(const StepCase &c, std::ostream *os) { *os << c.name; }

class StepMachineTest : public CommandTest, public ::testing::WithParamInterface<StepCase> {};

TEST_P(StepMachineTest, LeadsFromDialogToDialog) {
  const StepCase &c = GetParam();
  // The command runs to its end inside this call. The checks below read the state it left in the
  // simulated host, so they hold for whichever way the case ends: Back, Cancel or an empty choice.
  RunJson({{"part", SmallPart()}, {"script", c.script}});

  EXPECT_EQ(DialogLetters(Dialogs()), c.dialogs);
  // Answers left over mean the command ended sooner than the case says, or skipped a dialog that
  // should have used one up.
  EXPECT_EQ(sim::world().script.size(), 0u) << "every scripted answer was asked for";
  // Builds a list of c.marks equal names, so one comparison checks both number and name; 0 gives
  // an empty list. The mark set at the opening must be gone by now, which leaves one for each
  // finished batch.
  EXPECT_EQ(MarkNames(), std::vector<std::string>(c.marks, "クオルネ"));
  EXPECT_EQ(!NoteTexts().empty(), c.drew);
  EXPECT_EQ(Syslog(), "") << "no host call failed";
  // The single blank is what the closing call UF_UI_set_status(" ") writes, so the status line
  // must be cleared on each of these ways out.
  EXPECT_EQ(sim::world().status_line, " ");
  EXPECT_EQ(HighlightedCount(), 0);
}

// Answers the view, origin and table point dialogs, with the origin at (0, 50) and the table's
// corner at (0, 100). A script built on it therefore starts its own answers at the settings, after
// "VOT".
const json kStart =
    json::array({CommandTest::View(), CommandTest::Point(0, 50), CommandTest::Point(0, 100)});

// Appends to a copy, so kStart stays the same for the next case. Each element is pushed as one
// answer: Menu and a class Cancel after the three of kStart make five answers, which show "VOTSE".
json Script(std::initializer_list<json> tail) {
  json s = kStart;
  for (const json &a : tail) s.push_back(a);
  return s;
}

// Each dialog shown takes one answer, so a case has as many letters as answers. Raw numbers mean
// different things by dialog: 4 goes back from the view and the elements, but counts as done for a
// point or the settings. In "VOTSESE" the settings answer 4 leads to the elements, Back returns, 9
// leads there again and Cancel ends.
INSTANTIATE_TEST_SUITE_P(
    Answers, StepMachineTest,
    ::testing::Values(
        StepCase{"view_back_ends", {CommandTest::Act("single", "back")}, "V", 0, false},
        StepCase{"view_cancel_ends", {CommandTest::Act("single", "cancel")}, "V", 0, false},
        StepCase{"view_other_answer_accepts_the_wcs",
                 {CommandTest::Raw("single", 0), CommandTest::Act("point", "cancel")},
                 "VO",
                 0,
                 false},
        // Every answer but Back (4) and Cancel (3) accepts the view dialog.
        StepCase{"view_answer_1_accepts_the_wcs",
                 {CommandTest::Raw("single", 1), CommandTest::Act("point", "cancel")},
                 "VO",
                 0,
                 false},
        StepCase{"view_answer_2_accepts_the_wcs",
                 {CommandTest::Raw("single", 2), CommandTest::Act("point", "cancel")},
                 "VO",
                 0,
                 false},
        StepCase{"view_answer_5_accepts_the_wcs",
                 {CommandTest::Raw("single", 5), CommandTest::Act("point", "cancel")},
                 "VO",
                 0,
                 false},
        StepCase{"origin_back_runs_the_view_step_again",
                 {CommandTest::View(), CommandTest::Act("point", "back"),
                  CommandTest::Act("single", "cancel")},
                 "VOV",
                 0,
                 false},
        StepCase{"origin_cancel_ends",
                 {CommandTest::View(), CommandTest::Act("point", "cancel")},
                 "VO",
                 0,
                 false},
        StepCase{"table_point_back_returns_to_the_origin",
                 {CommandTest::View(), CommandTest::Point(5, 5), CommandTest::Act("point", "back"),
                  CommandTest::Act("point", "cancel")},
                 "VOTO",
                 0,
                 false},
        StepCase{
            "table_point_cancel_ends",
            {CommandTest::View(), CommandTest::Point(5, 5), CommandTest::Act("point", "cancel")},
            "VOT",
            0,
            false},
        StepCase{"point_other_answer_is_done",
                 {CommandTest::View(), CommandTest::Raw("point", 3), CommandTest::Raw("point", -1),
                  CommandTest::Act("menu", "cancel")},
                 "VOTS",
                 0,
                 false},
        StepCase{"point_answers_0_and_4_are_done",
                 {CommandTest::View(), CommandTest::Raw("point", 0), CommandTest::Raw("point", 4),
                  CommandTest::Act("menu", "cancel")},
                 "VOTS",
                 0,
                 false},
        StepCase{"settings_back_returns_to_the_table_point",
                 Script({CommandTest::Act("menu", "back"), CommandTest::Act("point", "cancel")}),
                 "VOTST", 0, false},
        StepCase{"settings_cancel_ends", Script({CommandTest::Act("menu", "cancel")}), "VOTS", 0,
                 false},
        StepCase{"settings_refusal_shows_the_dialog_again",
                 Script({CommandTest::Menu({{"0", 0}}), CommandTest::Act("menu", "cancel")}),
                 "VOTSS", 0, false},
        StepCase{"settings_answer_of_0_or_less_runs_again",
                 Script({CommandTest::Raw("menu", 0), CommandTest::Raw("menu", -2),
                         CommandTest::Act("menu", "cancel")}),
                 "VOTSSS", 0, false},
        StepCase{"settings_answers_4_and_9_are_done",
                 Script({CommandTest::Raw("menu", 4), CommandTest::Act("class", "back"),
                         CommandTest::Raw("menu", 9), CommandTest::Act("class", "cancel")}),
                 "VOTSESE", 0, false},
        StepCase{"elements_back_returns_to_the_settings",
                 Script({CommandTest::Menu(), CommandTest::Act("class", "back"),
                         CommandTest::Act("menu", "cancel")}),
                 "VOTSES", 0, false},
        StepCase{"elements_cancel_ends",
                 Script({CommandTest::Menu(), CommandTest::Act("class", "cancel")}), "VOTSE", 0,
                 false},
        StepCase{"elements_ok_with_nothing_picked_ends",
                 Script({CommandTest::Menu(), CommandTest::Classes({})}), "VOTSE", 0, false},
        StepCase{"elements_run_again_after_a_batch",
                 Script({CommandTest::Menu(), CommandTest::Classes({"D6"}),
                         CommandTest::Act("class", "cancel")}),
                 "VOTSEE", 1, true},
        StepCase{"elements_other_answer_runs_again",
                 Script({CommandTest::Menu(),
                         {{"dialog", "class"}, {"picks", {"D6", "D10"}}, {"raw", 9}},
                         CommandTest::Act("class", "cancel")}),
                 "VOTSEE", 1, true},
        StepCase{"elements_answer_1_runs_again",
                 Script({CommandTest::Menu(),
                         {{"dialog", "class"}, {"picks", {"D6"}}, {"raw", 1}},
                         CommandTest::Act("class", "cancel")}),
                 "VOTSEE", 1, true},
        StepCase{
            "elements_cancel_with_picks_ends_drawing_nothing",
            Script({CommandTest::Menu(), {{"dialog", "class"}, {"picks", {"D6"}}, {"raw", 3}}}),
            "VOTSE", 0, false},
        StepCase{"elements_back_with_picks_returns_to_the_settings_drawing_nothing",
                 Script({CommandTest::Menu(),
                         {{"dialog", "class"}, {"picks", {"D6"}}, {"raw", 4}},
                         CommandTest::Act("menu", "cancel")}),
                 "VOTSES", 0, false},
        StepCase{"cancel_after_back_keeps_the_finished_batch",
                 Script({CommandTest::Menu(), CommandTest::Classes({"D6"}),
                         CommandTest::Act("class", "back"), CommandTest::Act("menu", "cancel")}),
                 "VOTSEES", 1, true}),
    [](const ::testing::TestParamInfo<StepCase> &i) { return std::string(i.param.name); });

// The answers walk view, origin, table point, Back, origin, so the point dialog opens three times.
// The second opening shows that the picked origin isn't carried over to the table point; the third
// shows that Back keeps it, Z included.
TEST_F(CommandTest, OriginStepOffersThePointPickedBefore) {
  RunJson({{"part", SmallPart()},
           {"script", {View(), Point(5, 6, 7), Act("point", "back"), Act("point", "cancel")}}});
  std::vector<std::string> defaults;
  // Both point steps open the same uc1616 dialog, so the list mixes them in the order shown; the
  // view dialog is filtered out by its op.
  for (const sim::Event &e : sim::world().events)
    if (e.what == sim::Event::What::DialogShown && e.op == "uc1616") defaults.push_back(e.detail);
  // Must be an ASSERT: with fewer entries the test has to stop before the indexing below reads
  // past the end.
  ASSERT_EQ(defaults.size(), 3u);
  EXPECT_EQ(defaults[0], "default (0, 0, 0)");
  EXPECT_EQ(defaults[1], "default (0, 0, 0)") << "the table point starts at the origin too";
  EXPECT_EQ(defaults[2], "default (5, 6, 7)");
}

// The check for a displayed part comes after the API is opened and before the first undo mark.
// Hence UF_terminate is still due, while there is no mark to take back, and the user gets a
// message box rather than an error in the log.
TEST_F(CommandTest, NoDisplayedPartShowsTheMessageAndTerminates) {
  RunJson({{"host", {{"part_displayed", false}}}, {"part", SmallPart()}, {"script", {View()}}});
  EXPECT_EQ(
      MessageBoxes(),
      std::vector<std::string>{"パートファイルを開いてから実行して下さい。クオルネを終了します。"});
  EXPECT_TRUE(Dialogs().empty());
  EXPECT_TRUE(Called("UF_terminate"));
  EXPECT_FALSE(Called("UF_UNDO_set_mark"));
  EXPECT_TRUE(MarkNames().empty());
  EXPECT_EQ(Syslog(), "");
}

TEST_F(CommandTest, FailingInitializeIsReportedAndNothingElseHappens) {
  RunJson({{"part", SmallPart()},
           {"script", {View()}},
           {"faults", {{{"op", "UF_initialize"}, {"status", 7}}}}});
  std::string log = Syslog();
  // rfind with position 0 tests for a prefix: it matches only if the log begins with this text.
  EXPECT_EQ(log.rfind("*** ERROR code 7 at line ", 0), 0u) << log;
  EXPECT_NE(log.find(" in command/quorne.cpp:\n+++ "), std::string::npos) << log;
  // 18 is the length of the expected ending, both newlines included: 1 + 13 for the name + 3 for
  // "();" + 1. The report must end with the failed call.
  EXPECT_EQ(log.substr(log.size() - 18), "\nUF_initialize();\n") << log;
  EXPECT_EQ(sim::world().syslog.size(), 5u);
  EXPECT_TRUE(Dialogs().empty());
  EXPECT_FALSE(Called("UF_terminate")) << "the API never opened";
  EXPECT_FALSE(Called("UF_PART_ask_display_part"));
}

// Here UF_initialize has succeeded, so the API must be closed, unlike after a failed initialize.
// With no mark set, the closing undo has nothing to go back to and must not be called.
TEST_F(CommandTest, FailingFirstMarkIsReportedAndTheApiClosed) {
  RunJson({{"part", SmallPart()},
           {"script", {View()}},
           {"faults", {{{"op", "UF_UNDO_set_mark"}, {"nth", 1}, {"status", -3}}}}});
  EXPECT_NE(Syslog().find("*** ERROR code -3 at line "), std::string::npos);
  EXPECT_NE(Syslog().find("\nUF_UNDO_set_mark(UF_UNDO_visible,\"クオルネ\",&mark_id);\n"),
            std::string::npos)
      << Syslog();
  // The report goes to the listing as well as the syslog, with the same text in both.
  EXPECT_EQ(Listing(), Syslog());
  EXPECT_TRUE(Dialogs().empty());
  EXPECT_TRUE(Called("UF_terminate"));
  EXPECT_FALSE(Called("UF_UNDO_undo_to_last_mark"));
}

// Closing runs undo, delete mark, status line, terminate. A failed undo skips the middle two but
// not the last. The batch was finished before, so its table stays, and two marks remain where a
// normal run with one batch leaves one.
TEST_F(CommandTest, FailingClosingUndoSkipsTheTidyingButTerminates) {
  RunJson({{"part", SmallPart()},
           {"script", Script({Menu(), Classes({"D6"}), Act("class", "cancel")})},
           {"faults", {{{"op", "UF_UNDO_undo_to_last_mark"}, {"status", 12}}}}});
  EXPECT_NE(Syslog().find("UF_UNDO_undo_to_last_mark(UF_UNDO_visible,&mark_id);\n"),
            std::string::npos);
  EXPECT_FALSE(Called("UF_UNDO_delete_mark"));
  EXPECT_FALSE(Called("UF_UI_set_status"));
  EXPECT_TRUE(Called("UF_terminate"));
  EXPECT_EQ(MarkNames().size(), 2u) << "the opening mark and the batch's mark both stay";
  EXPECT_FALSE(NoteTexts().empty());
}

// Unlike a failed undo, a failed delete doesn't stop the calls after it: each of the three faults
// gets its own report, and cancelling at the settings reaches the closing without drawing
// anything.
TEST_F(CommandTest, FailingTidyingCallsAreReportedAndTheCommandStillCloses) {
  RunJson({{"part", SmallPart()},
           {"script", Script({Act("menu", "cancel")})},
           {"faults",
            {{{"op", "UF_UNDO_delete_mark"}, {"status", 21}},
             {{"op", "UF_UI_set_status"}, {"status", 22}},
             {{"op", "UF_terminate"}, {"status", 23}}}}});
  std::string log = Syslog();
  EXPECT_NE(log.find("*** ERROR code 21"), std::string::npos);
  EXPECT_NE(log.find("UF_UNDO_delete_mark(mark_id,\"クオルネ\");\n"), std::string::npos);
  EXPECT_NE(log.find("UF_UI_set_status(\" \");\n"), std::string::npos);
  EXPECT_NE(log.find("UF_terminate();\n"), std::string::npos);
  // The reports must follow the order of the calls. find gives npos, the largest value, for a
  // missing text, so a comparison alone wouldn't notice a missing code 23; the search for
  // UF_terminate above requires that report.
  EXPECT_LT(log.find("code 21"), log.find("code 22"));
  EXPECT_LT(log.find("code 22"), log.find("code 23"));
}

}  // namespace
