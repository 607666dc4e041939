// --interactive, driven by answers piped into its standard input: the same
// answers typed give the same final part, session and transcript as the
// scripted run; what cannot be an answer is asked again with a hint; Back
// and Cancel work in every dialog; the end of the input cancels.
#include <iomanip>
#include <sstream>
#include <string>

#include <gtest/gtest.h>

#include "drawing_reader.h"
#include "view_run.h"

namespace view_test {
namespace {

using nlohmann::json;

std::string number(const json &v) {
  std::ostringstream s;
  if (v.is_number_integer())
    s << v.get<long long>();
  else
    s << std::setprecision(17) << v.get<double>();
  return s.str();
}

// The lines a person types for a scenario's script, answer by answer.
std::string typed_script(const json &script) {
  std::string out;
  for (const json &a : script) {
    const std::string dialog = a["dialog"], action = a.value("action", "ok");
    if (dialog == "single") {
      out += action != "ok" ? action : a.value("pick", "");
    } else if (dialog == "point") {
      if (action == "ok" && a.contains("point"))
        out += number(a["point"][0]) + " " + number(a["point"][1]) + " " + number(a["point"][2]);
      else
        out += action;
    } else if (dialog == "menu") {
      if (a.contains("edits")) {
        for (const auto &e : a["edits"].items()) out += e.key() + "=" + number(e.value()) + " ";
        out += "\n";
      }
      out += action;
    } else if (dialog == "class") {
      for (const auto &p : a.value("picks", json::array())) out += p.get<std::string>() + " ";
      out += action;
    }
    out += "\n";
  }
  return out;
}

json outside_callbacks(const json &trace) {
  json out = json::array();
  for (const json &call : trace)
    if (call["depth"] == 0) out.push_back(call);
  return out;
}

class TypedAnswers : public testing::TestWithParam<const char *> {};

TEST_P(TypedAnswers, GiveTheScriptedRunsPartSessionAndTranscript) {
  const std::string path = quorne_test::source_dir() + "/" + GetParam();
  const json scenario = json::parse(read_file(path));
  const quorne_test::RunResult scripted = quorne_test::run_scenario_file(path);
  const quorne_test::RunResult typed = run_typed(path, typed_script(scenario["script"]));
  ASSERT_EQ(scripted.exit_code, 0) << scripted.out;
  ASSERT_EQ(typed.exit_code, 0) << typed.out << typed.err;
  ASSERT_TRUE(typed.part.is_object());
  EXPECT_EQ(typed.part["objects"], scripted.part["objects"]);
  EXPECT_EQ(typed.part["marks"], scripted.part["marks"]);
  EXPECT_EQ(typed.part["events"], scripted.part["events"]);
  // Every host call of the command's own the same; at a terminal the
  // dialog also asks the command's filter about each object it lists, as a
  // host's cursor does passing over it, inside the dialog (depth 1).
  EXPECT_EQ(outside_callbacks(typed.part["trace"]), outside_callbacks(scripted.part["trace"]));
  // The dialogs went to standard error; standard output holds the
  // transcript alone, as a scripted run prints it but for the line that
  // says who answered (the scenario's description tells of its script).
  EXPECT_NE(typed.err.find("\n[point] "), std::string::npos) << typed.err;
  std::string expected = scripted.out;
  const size_t description = expected.find("\ndescription: ");
  ASSERT_NE(description, std::string::npos) << "each of these scenarios has a description";
  expected.replace(description + 1, expected.find('\n', description + 1) - description,
                   "answers: typed at the terminal, not the scenario's script\n");
  EXPECT_EQ(typed.out, expected);
}

INSTANTIATE_TEST_SUITE_P(Scenarios, TypedAnswers,
                         testing::Values("examples/six_holes.json", "examples/wcs_plate.json",
                                         "examples/rotated_view.json",
                                         "examples/three_batches.json",
                                         "tests/e2e/scenarios/wcs_rotated.json",
                                         "tests/e2e/scenarios/groups.json"),
                         [](const testing::TestParamInfo<const char *> &info) {
                           return std::filesystem::path(info.param).stem().string();
                         });

const std::string kSixHoles = "examples/six_holes.json";

size_t find_or_fail(const std::string &hay, const std::string &needle, size_t from = 0) {
  const size_t at = hay.find(needle, from);
  EXPECT_NE(at, std::string::npos) << "missing: " << needle << "\nin:\n" << hay;
  return at;
}

TEST(Interactive, ShowsEachDialogsTextsValuesAndWhatCanBePicked) {
  const auto r = run_typed(quorne_test::source_dir() + "/" + kSixHoles,
                           "TOP@1\n50 100\nback\n\n60 110\n");  // then the input ends
  ASSERT_EQ(r.exit_code, 0) << r.out << r.err;
  // The view dialog: its message and title, the two views with their scale,
  // and nothing that is not a view.
  const size_t view = find_or_fail(
      r.err, "[single selection] クオルネ　ビューを選択 (番号を書き込むビューを選択)\n");
  find_or_fail(r.err, "    TOP@1    view, scale 0.5\n    FRONT@2  view, scale 0.5\n  type a name",
               view);
  EXPECT_EQ(r.err.find("HOLE_A1  circle"), std::string::npos)
      << "holes are not offered for the view";
  // The origin offered first at (0, 0, 0), then, after Back from the table
  // point, the origin picked before.
  const size_t origin =
      find_or_fail(r.err, "[point] クオルネ　座標原点を指定\n  default (0, 0, 0)\n");
  const size_t table =
      find_or_fail(r.err, "[point] クオルネ　表の左上点を指定\n  default (0, 0, 0)\n", origin);
  find_or_fail(r.err, "[point] クオルネ　座標原点を指定\n  default (50, 100, 0)\n", table);
  // The table point asked again with the origin's pick kept, then the
  // settings with their values; the input ends there: Cancel.
  const size_t menu = find_or_fail(r.err, "[menu] クオルネ　設定\n");
  find_or_fail(r.err, "   2  小数点以下桁数 = 2\n", menu);
  find_or_fail(r.err, "   6  アスペクト比   = 0.7\n", menu);
  find_or_fail(r.err, "(end of input: cancel)", menu);
  EXPECT_TRUE(quorne_test::made_objects(r.part).empty());
  EXPECT_TRUE(r.part["marks"].empty());
}

// The class dialog asks the command's filter about every hole before it
// lists it, as a host's cursor does passing over it: with a diameter limit
// of 10 the two holes of 6 are not offered, and one typed all the same is
// refused by the filter, the session says so.
TEST(Interactive, HolesTheFilterRefusesAreNotOfferedAndARefusedPickSaysWhy) {
  const auto r = run_typed(quorne_test::source_dir() + "/" + kSixHoles,
                           "TOP@1\n50 100\n150 190\n1=10\nok\nHOLE_B1 HOLE_A1 ok\ncancel\n");
  ASSERT_EQ(r.exit_code, 0) << r.out << r.err;
  const size_t holes =
      find_or_fail(r.err, "[class selection] クオルネ　要素を選択 (表にする円弧や円筒を選択)\n");
  const size_t listed =
      find_or_fail(r.err, "    HOLE_A1  circle, diameter 10, centre (10, 10, 0)\n", holes);
  const size_t typed = find_or_fail(r.err, "  type names to pick them", listed);
  const std::string list = r.err.substr(holes, typed - holes);
  EXPECT_EQ(list.find("HOLE_B1"), std::string::npos) << list;
  EXPECT_EQ(list.find("HOLE_B2"), std::string::npos) << list;
  find_or_fail(
      list,
      "  (2 objects the dialog would show are refused by the command's filter, and not listed)\n");
  const size_t told = find_or_fail(
      r.err, "  \"HOLE_B1\" is refused by the command's filter (circle, diameter 6", typed);
  const size_t refused =
      find_or_fail(r.err, "  refused HOLE_B1: the command's filter refused it\n", told);
  find_or_fail(r.err, "  picked HOLE_A1\n", refused);
  find_or_fail(r.err, "  answered ok, 1 selected\n", refused);
  EXPECT_EQ(quorne_test::note_texts(r.part).size(), 4u + 4u + 1u)
      << "the header, one row and its number";
}

// A view whose axis none of the holes share: the filter refuses them all,
// the dialog says so, and accepting it empty ends the command, explained.
TEST(Interactive, NothingToPickIsExplainedAndAcceptingEmptyEndsTheCommand) {
  const auto r =
      run_typed(quorne_test::source_dir() + "/" + kSixHoles, "FRONT@2\n50 100\n150 190\n\nok\n");
  ASSERT_EQ(r.exit_code, 0) << r.out << r.err;
  const size_t holes = find_or_fail(r.err, "[class selection] ");
  const size_t none = find_or_fail(r.err,
                                   "  nothing in the part can be picked here: 6 objects the dialog "
                                   "would show are refused by the command's filter\n",
                                   holes);
  const size_t answered = find_or_fail(r.err, "  answered ok, 0 selected\n", none);
  const size_t ends =
      find_or_fail(r.err, "  nothing picked: the command ends, as Cancel does\n", answered);
  EXPECT_EQ(r.err.find("[class selection] ", holes + 1), std::string::npos) << "no dialog after it";
  EXPECT_NE(ends, std::string::npos);
  EXPECT_EQ(r.out.find("nothing picked"), std::string::npos) << "not in the transcript";
  EXPECT_TRUE(quorne_test::made_objects(r.part).empty());
}

TEST(Interactive, OffersTheHolesWithTheirTypeAndDiameter) {
  const auto r =
      run_typed(quorne_test::source_dir() + "/" + kSixHoles, "TOP@1\n50 100\n150 190\n\ncancel\n");
  ASSERT_EQ(r.exit_code, 0) << r.out << r.err;
  const size_t holes =
      find_or_fail(r.err, "[class selection] クオルネ　要素を選択 (表にする円弧や円筒を選択)\n");
  find_or_fail(r.err, "    HOLE_A1  circle, diameter 10, centre (10, 10, 0)\n", holes);
  find_or_fail(r.err, "    HOLE_B1  circle, diameter 6, centre (40, 40, 0)\n", holes);
  find_or_fail(r.err, "    BORE_A4  cylinder, diameter 10, centre (10, 70, 0)\n", holes);
  EXPECT_EQ(r.err.find("TOP@1    view", holes), std::string::npos)
      << "views are not offered for the holes";
}

// Typing that cannot be an answer, each followed by its hint; the right
// answers after them give the scripted part.
struct BadTyping {
  const char *name;
  const char *lines;  // typed in place of the answers they precede
  const char *hint;
};

void PrintTo(const BadTyping &b, std::ostream *os) { *os << b.name; }

class AskedAgain : public testing::TestWithParam<BadTyping> {};

TEST_P(AskedAgain, WithAHintUntilTheAnswerFits) {
  const BadTyping &b = GetParam();
  const std::string path = quorne_test::source_dir() + "/" + kSixHoles;
  const std::string view = "TOP@1\n", points = "50 100\n150 190\n", menu = "\n",
                    holes = "HOLE_A1 HOLE_B1 HOLE_A2 BORE_A3 HOLE_B2 BORE_A4 ok\ncancel\n";
  const std::string where = b.name;
  std::string typed;
  if (where.rfind("view", 0) == 0)
    typed = b.lines + view + points + menu + holes;
  else if (where.rfind("point", 0) == 0)
    typed = view + b.lines + points + menu + holes;
  else if (where.rfind("menu", 0) == 0)
    typed = view + points + b.lines + menu + holes;
  else
    typed = view + points + menu + b.lines + holes;
  const auto r = run_typed(path, typed);
  ASSERT_EQ(r.exit_code, 0) << r.out << r.err;
  find_or_fail(r.err, b.hint);
  const auto scripted = quorne_test::run_scenario_file(path);
  EXPECT_EQ(r.part["objects"], scripted.part["objects"]) << r.err;
  EXPECT_EQ(r.part["events"], scripted.part["events"]) << "the hints never reached the host";
}

INSTANTIATE_TEST_SUITE_P(
    Typing, AskedAgain,
    testing::Values(
        BadTyping{"view_unknown_name", "TOP\n", "  no object is named \"TOP\"; nearest: TOP@1\n"},
        BadTyping{"view_unlike_any_name", "XYZZY\n", "  no object is named \"XYZZY\"\n"},
        BadTyping{"view_help", "help\n",
                  "> help\n  type a name to pick it, ok or an empty line to accept with nothing "
                  "picked; back; cancel; help; quit\n  help shows this again; quit cancels this "
                  "dialog and every one after it\n> "},
        BadTyping{"view_not_a_view", "HOLE_A1\n",
                  "  \"HOLE_A1\" cannot be picked here: it is an arc\n"},
        BadTyping{"view_two_names", "TOP@1 FRONT@2\n", "  this dialog takes one name\n"},
        BadTyping{"point_not_numbers", "fifty 100\n",
                  "  a point is two or three numbers, such as: 50 100\n"},
        BadTyping{"point_one_number", "50\n", "  a point is two or three numbers"},
        BadTyping{"point_four_numbers", "1 2 3 4\n", "  a point is two or three numbers"},
        BadTyping{"point_help", " help \n", "help shows this again"},
        BadTyping{"menu_help", "help\n", "help shows this again"},
        BadTyping{"menu_quit_among_edits", "quit 2\n", "  quit stands on a line of its own\n"},
        BadTyping{"menu_no_equals", "2\n",
                  "  \"2\": write an item's number, =, and its value, such as 2=3\n"},
        BadTyping{"menu_no_such_item", "14=1\n", "  there is no item 14: the items are 0 to 13\n"},
        BadTyping{"menu_fraction_for_integer", "2=1.5\n",
                  "  item 2 takes a whole number, not \"1.5\"\n"},
        BadTyping{"menu_word_for_real", "4=big\n", "  item 4 takes a number, not \"big\"\n"},
        BadTyping{"holes_unknown_name", "HOLE_Z\n",
                  "  no object is named \"HOLE_Z\"; nearest: HOLE_A1, HOLE_B1, HOLE_A2\n"},
        BadTyping{"holes_misspelt_name", "HOLE_A7 BORE_4A\n",
                  "  no object is named \"HOLE_A7\"; nearest: HOLE_A1, HOLE_A2, HOLE_B1\n"
                  "  no object is named \"BORE_4A\"; nearest: BORE_A4, BORE_A3\n"},
        BadTyping{"holes_help", "help\n", "help shows this again"},
        BadTyping{"holes_help_among_names", "HOLE_A1 help\n",
                  "  help stands on a line of its own\n  selected: HOLE_A1\n"},
        BadTyping{"holes_a_view", "TOP@1\n", "  \"TOP@1\" cannot be picked here: it is a view\n"},
        BadTyping{"holes_take_back_unselected", "-HOLE_A1\n", "  \"HOLE_A1\" is not selected\n"}),
    [](const testing::TestParamInfo<BadTyping> &info) { return std::string(info.param.name); });

TEST(Interactive, ATakenBackPickIsDeselectedAndAPickTwiceIsRefusedBeforeTheHost) {
  const auto r =
      run_typed(quorne_test::source_dir() + "/" + kSixHoles,
                "TOP@1\n50 100\n150 190\n\nHOLE_A1 HOLE_B1 HOLE_B1\n-HOLE_A1 ok\ncancel\n");
  ASSERT_EQ(r.exit_code, 0) << r.out << r.err;
  find_or_fail(r.err, "  \"HOLE_B1\" is selected already\n");
  find_or_fail(r.err, "  selected: HOLE_A1 HOLE_B1\n");
  find_or_fail(r.err, "  deselected HOLE_A1\n");
  // One row: B1's, numbered 1 at its hole.
  const auto notes = quorne_test::note_texts(r.part);
  EXPECT_EQ(notes, (std::vector<std::string>{"番号", "直径", "Ｘ", "Ｙ", "1", "1", "6.00", "40.00",
                                             "40.00"}));
}

TEST(Interactive, BackAndCancelAreAnswersInEveryDialog) {
  // Back from the settings to the table point, from there to the origin,
  // then Cancel in the origin dialog.
  const auto r = run_typed(quorne_test::source_dir() + "/" + kSixHoles,
                           "\n10 10\n20 20\n2=3 back\nback\ncancel\n");
  ASSERT_EQ(r.exit_code, 0) << r.out << r.err;
  std::vector<std::string> dialogs;
  for (const auto &e : quorne_test::events_of(r.part, "dialog")) dialogs.push_back(e["op"]);
  EXPECT_EQ(dialogs, (std::vector<std::string>{"UF_UI_select_with_single_dialog", "uc1616",
                                               "uc1616", "uc1608", "uc1616", "uc1616"}));
  std::vector<std::string> answers;
  for (const auto &e : quorne_test::events_of(r.part, "answered")) answers.push_back(e["text"]);
  ASSERT_EQ(answers.size(), 6u);
  EXPECT_EQ(answers[0], "ok, 0 selected") << "an empty line: OK with nothing picked, the WCS";
  EXPECT_EQ(answers[3], "back; 2 小数点以下桁数 = 3")
      << "the edit typed before Back reaches the dialog";
  EXPECT_EQ(answers[4], "back");
  EXPECT_EQ(answers[5], "cancel");
  EXPECT_TRUE(quorne_test::made_objects(r.part).empty());
  EXPECT_EQ(r.part["script_left"], 0);
}

TEST(Interactive, TheEndOfTheInputCancelsEveryDialogFromThenOn) {
  const auto r = run_typed(quorne_test::source_dir() + "/" + kSixHoles, "TOP@1\n");
  ASSERT_EQ(r.exit_code, 0) << r.out << r.err;
  find_or_fail(r.err, "(end of input: cancel)");
  const auto answers = quorne_test::events_of(r.part, "answered");
  ASSERT_EQ(answers.size(), 2u) << "the view, then the origin cancelled; the command ended";
  EXPECT_EQ(answers[1]["text"], "cancel");
  EXPECT_TRUE(r.part["marks"].empty());
}

// quit cancels the dialog it is typed in and every one after it; the
// lines after it are never read.
TEST(Interactive, QuitCancelsThisDialogAndEveryOneAfter) {
  const auto r =
      run_typed(quorne_test::source_dir() + "/" + kSixHoles, "TOP@1\n50 100\nquit\n150 190\n");
  ASSERT_EQ(r.exit_code, 0) << r.out << r.err;
  find_or_fail(r.err, "> quit\n  quit: this dialog and every one after it are cancelled\n");
  std::vector<std::string> answers;
  for (const auto &e : quorne_test::events_of(r.part, "answered")) answers.push_back(e["text"]);
  EXPECT_EQ(answers, (std::vector<std::string>{"ok, 1 selected", "ok (50, 100, 0)", "cancel"}));
  EXPECT_TRUE(quorne_test::made_objects(r.part).empty());
}

// Settings typed as a person types them: spaces around =, commas or
// semicolons between edits.
TEST(Interactive, SettingsEditsAreReadAsMeantWithSpacesAndCommas) {
  for (const char *line : {"2 = 3, 4=2", "2=3,4=2", "2 =3 ; 4= 2", "2=3 4=2 ok"}) {
    const auto r = run_typed(quorne_test::source_dir() + "/" + kSixHoles,
                             std::string("TOP@1\n50 100\n150 190\n") + line + "\n\ncancel\n");
    ASSERT_EQ(r.exit_code, 0) << line << "\n" << r.err;
    const auto answers = quorne_test::events_of(r.part, "answered");
    ASSERT_GE(answers.size(), 4u) << line << "\n" << r.err;
    EXPECT_EQ(answers[3]["text"], "ok; 2 小数点以下桁数 = 3, 4 文字サイズ = 2") << line;
  }
}

TEST(Interactive, MessageBoxesShowBeforeTheDialogOpensAgain) {
  // A first number of 0 is refused: the message, then the settings again.
  const auto r = run_typed(quorne_test::source_dir() + "/" + kSixHoles,
                           "TOP@1\n50 100\n150 190\n0=0\n\ncancel\n");
  ASSERT_EQ(r.exit_code, 0) << r.out << r.err;
  const size_t box = find_or_fail(r.err, "[message box] 最初の番号 は 1 以上を記入して下さい。\n");
  find_or_fail(r.err, "[menu] クオルネ　設定\n", box);
}

}  // namespace
}  // namespace view_test
