// The guide's statements of what the command does, each run through the
// simulated host as a drafter would meet it: the module unloaded after
// each run, the table point's default after rows and the new table under
// the last, the numbers running on, the order of the rows, X and Y in a
// view, in a turned view and in a turned WCS from points typed absolute,
// which holes can be picked, the header, the rounding examples, the
// messages and their order, the limit as stored, the settings trap, new
// settings between selections, the undo marks, what a failure leaves and
// the error report's example, reproduced from its own three lines.
#include <algorithm>
#include <regex>

#include "guide_support.h"

namespace guide_test {
namespace {

// A row's cells by column: number, diameter, X, Y.
enum Column { kNumber, kDiameter, kX, kY };

TEST(GuideFacts, TablePointDefaultsToTheNextRowAndStartsANewTableThere) {
  EXPECT_TRUE(
      GuideSays("表に行を書いた後でここに戻ると、初期値は次の行が始まる位置（最後の行の下の"
                "罫線の左端）になります。そのまま OK を押すと、新しい表が、前の表のすぐ下に"
                "見出しから書かれます。"));
  json script = to_settings(json::object(), {100, 100, 0});
  script.push_back(picks({"A", "B"}));
  script.push_back({{"dialog", "class"}, {"action", "back"}});
  script.push_back({{"dialog", "menu"}, {"action", "back"}});
  script.push_back({{"dialog", "point"}});  // the default kept
  script.push_back({{"dialog", "menu"}});
  script.push_back(picks({"C"}));
  const Shown s =
      run_scenario({{"part", part_of({{"A", 10, 10, 10}, {"B", 40, 10, 6}, {"C", 70, 10, 10}})},
                    {"script", script}});
  ASSERT_EQ(s.exit_code, sim::kExitOk);
  std::vector<std::string> table_points;
  for (const sim::Event &e : s.dialogs)
    if (e.text == "クオルネ　表の左上点を指定") table_points.push_back(e.detail);
  // A header and two rows of 6 under (100, 100): the next row starts at 82.
  EXPECT_EQ(table_points, (std::vector<std::string>{"default (0, 0, 0)", "default (100, 82, 0)"}));
  ASSERT_EQ(s.headers.size(), 2u) << "a second header";
  EXPECT_DOUBLE_EQ(s.headers[1].x, s.headers[0].x);
  EXPECT_DOUBLE_EQ(s.headers[1].y, 82 - 3) << "the new header's middle, half a row under 82";
  EXPECT_EQ(s.numbers.size(), 3u);

  // The numbers run on into the new table, and the settings show the next one.
  EXPECT_TRUE(GuideSays("選択分が変わっても、新しい表になっても通し番号で続きます。"));
  EXPECT_TRUE(
      GuideSays("要素の選択から「戻る」で設定に戻ると、「最初の番号」の欄には次に書く行の"
                "穴番号が表示されます。"));
  // The new table's rules meet the last one's: read as one, its header inside.
  ASSERT_EQ(s.tables.size(), 1u);
  ASSERT_EQ(s.tables[0].size(), 5u);
  EXPECT_EQ(s.tables[0][3], (std::vector<std::string>{"番号", "直径", "Ｘ", "Ｙ"}));
  EXPECT_EQ(s.tables[0][4][kNumber], "3");
  std::vector<std::string> first_numbers;
  for (const sim::Event &e : s.dialogs)
    if (e.op == "uc1608") first_numbers.push_back(e.detail.substr(0, e.detail.find('\n')));
  EXPECT_EQ(first_numbers,
            (std::vector<std::string>{"最初の番号 = 1", "最初の番号 = 3", "最初の番号 = 3"}));
}

TEST(GuideFacts, RowsGoByRoundedDiameterThenSelectionOrder) {
  EXPECT_TRUE(GuideSays("行は、丸めた直径の小さい順に並びます。"));
  EXPECT_TRUE(GuideSays("丸めた直径が等しい穴どうしは選んだ順に並びます。"));
  // 9.996 and 10.004 both round to 10.00 and join the 10s in pick order.
  json script = to_settings();
  script.push_back(picks({"A", "B", "C", "D", "E", "F"}));
  const Shown s = run_scenario({{"part", part_of({{"A", 1, 0, 10},
                                                  {"B", 2, 0, 6},
                                                  {"C", 3, 0, 10.004},
                                                  {"D", 4, 0, 6},
                                                  {"E", 5, 0, 9.996},
                                                  {"F", 6, 0, 2}})},
                                {"script", script}});
  ASSERT_EQ(s.tables.size(), 1u);
  const Grid &t = s.tables[0];
  std::vector<std::string> order;
  for (size_t r = 1; r < t.size(); r++) order.push_back(t[r][kDiameter] + "@" + t[r][kX]);
  EXPECT_EQ(order, (std::vector<std::string>{"2.00@6.00", "6.00@2.00", "6.00@4.00", "10.00@1.00",
                                             "10.00@3.00", "10.00@5.00"}));

  // The picture's part: the two of 6.00 first, then the four of 10.00.
  EXPECT_TRUE(GuideSays("図では、直径 6.00 の 2 個が先に、直径 10.00 の 4 個が後に並んでいます。"));
  const Shown six = run_scenario(example("six_holes.json"));
  ASSERT_EQ(six.tables.size(), 1u);
  std::vector<std::string> diameters;
  for (size_t r = 1; r < six.tables[0].size(); r++)
    diameters.push_back(six.tables[0][r][kDiameter]);
  EXPECT_EQ(diameters,
            (std::vector<std::string>{"6.00", "6.00", "10.00", "10.00", "10.00", "10.00"}));
}

TEST(GuideFacts, TheHostUnloadsTheModuleAsSoonAsEachRunEnds) {
  EXPECT_TRUE(
      GuideSays("どちらの場合も、CAD 本体は実行のたびに `quorne.dll` を読み込み、クオルネが"
                "終わるとすぐに解放します。"));
  // A whole run, and one that ends at once without a part.
  for (const json &scenario :
       {example("six_holes.json"), json{{"host", {{"part_displayed", false}}}}}) {
    const Shown s = run_scenario(scenario);
    EXPECT_EQ(s.exit_code, sim::kExitOk);
    EXPECT_EQ(s.unload_answer, 1) << "1 asks the host to unload the module at once";
    EXPECT_TRUE(s.unloaded);
  }
}

TEST(GuideFacts, HeaderIsTheFourFixedTitles) {
  EXPECT_TRUE(GuideSays(
      "表の 1 行目は見出し「番号」「直径」「Ｘ」「Ｙ」です。見出しの文字は変えられません。"));
  const Shown s = run_scenario(example("six_holes.json"));
  ASSERT_EQ(s.tables.size(), 1u);
  EXPECT_EQ(s.tables[0][0], (std::vector<std::string>{"番号", "直径", "Ｘ", "Ｙ"}));
}

// The row of the hole numbered `number`, in the first table.
std::vector<std::string> row_numbered(const Shown &s, const std::string &number) {
  if (s.tables.empty()) return {};
  for (const auto &row : s.tables[0])
    if (!row.empty() && row[kNumber] == number) return row;
  return {};
}

TEST(GuideFacts, XAndYInAViewAreSheetCoordinatesOverTheScaleAlongTheSheet) {
  EXPECT_TRUE(
      GuideSays("尺度 0.5 のビューで、原点から図面上で右に 20 離れた穴は、X 40.00 と書かれます。"));
  const Shown six = run_scenario(example("six_holes.json"));
  // Number 1 (HOLE_B1) stands 20 right of and 20 above the origin (50, 100) on the sheet.
  const Number *one = nullptr;
  for (const Number &n : six.numbers)
    if (n.text == "1") one = &n;
  ASSERT_NE(one, nullptr);
  EXPECT_TRUE(one->on_sheet);
  EXPECT_DOUBLE_EQ(one->x - 50, 20);
  EXPECT_EQ(row_numbered(six, "1"), (std::vector<std::string>{"1", "6.00", "40.00", "40.00"}));

  EXPECT_TRUE(
      GuideSays("尺度 2 で、図面上で反時計回りに 30 度回転しているフランジのビューで、"
                "フランジの中心を原点にすると、"
                "モデル上で中心から部品の Y 方向に 25 離れた穴は、X -12.5、Y 21.7 と書かれます"
                "（小数点以下桁数 1 のとき）。部品の軸に沿った座標（X 0、Y 25）にはなりません。"));
  const Shown turned = run_scenario(example("rotated_view.json"));
  // DOWEL_1, at (0, 25) in the part, is the first row (the smallest diameter).
  const std::vector<std::string> row = row_numbered(turned, "1");
  ASSERT_EQ(row.size(), 4u);
  EXPECT_EQ(row[kX], "-12.5");
  EXPECT_EQ(row[kY], "21.7");
  bool dowel = false;
  for (const Number &n : turned.numbers) dowel = dowel || (n.text == "1" && n.hole == "DOWEL_1");
  EXPECT_TRUE(dowel);
}

TEST(GuideFacts, InTheWcsNumbersStandAtTheHolesModelPositions) {
  EXPECT_TRUE(GuideSays("ビューを選ばなかったときは、穴番号は穴のモデル上の位置に置かれます。"));
  json script = to_settings();
  script.push_back(picks({"A"}));
  const Shown s = run_scenario({{"part", part_of({{"A", 12, 34, 10}})}, {"script", script}});
  ASSERT_EQ(s.numbers.size(), 1u);
  EXPECT_FALSE(s.numbers[0].on_sheet);
  EXPECT_DOUBLE_EQ(s.numbers[0].x, 12);
  EXPECT_DOUBLE_EQ(s.numbers[0].y, 34);
  EXPECT_EQ(row_numbered(s, "1"), (std::vector<std::string>{"1", "10.00", "12.00", "34.00"}));
}

// The rounding examples: each value as a hole's X from the origin, at the
// places the guide gives, read back from the X column.
TEST(GuideFacts, RoundsAsTheExamplesShow) {
  const Table t = table_with_column("書かれる値");
  ASSERT_GE(t.rows.size(), 5u);
  for (const auto &row : t.rows) {
    SCOPED_TRACE(row.at("値") + " at " + row.at("小数点以下桁数"));
    const double value = std::stod(row.at("値"));
    const int places = std::stoi(row.at("小数点以下桁数"));
    json script = to_settings({{"2", places}});
    script.push_back(picks({"A"}));
    const Shown s = run_scenario({{"part", part_of({{"A", value, 0, 10}})}, {"script", script}});
    const std::vector<std::string> written = row_numbered(s, "1");
    ASSERT_EQ(written.size(), 4u);
    EXPECT_EQ(written[kX], row.at("書かれる値"));
    // A diameter of a positive value is rounded the same way.
    if (value > 0) {
      json again = to_settings({{"2", places}});
      again.push_back(picks({"B"}));
      const Shown d = run_scenario({{"part", part_of({{"B", 0, 0, value}})}, {"script", again}});
      const std::vector<std::string> drow = row_numbered(d, "1");
      ASSERT_EQ(drow.size(), 4u);
      EXPECT_EQ(drow[kDiameter], row.at("書かれる値"));
    }
  }
}

// The text of the first 「...」 after `words` in the guide.
std::string quoted_after(const std::string &words) {
  const size_t at = guide().find(words);
  if (at == std::string::npos) return "(the guide no longer says " + words + ")";
  const size_t open = guide().find("「", at) + std::string("「").size();
  return guide().substr(open, guide().find("」", open) - open);
}

TEST(GuideFacts, ShowsTheMessagesTheGuideQuotes) {
  // No part displayed.
  const Shown none = run_scenario({{"host", {{"part_displayed", false}}}});
  EXPECT_EQ(none.message_boxes,
            std::vector<std::string>{quoted_after("パートを開かずに実行すると")});
  EXPECT_TRUE(none.dialogs.empty());

  // A view whose scale, or orientation, cannot be read: the message, then the view dialog again.
  const std::string scale = quoted_after("選んだビューの尺度や向きを読み取れないときは、");
  const std::string orientation = quoted_after(scale + "」または");
  for (const auto &[field, message] : std::vector<std::pair<std::string, std::string>>{
           {"scale_status", scale}, {"orientation_status", orientation}}) {
    SCOPED_TRACE(field);
    const Shown s = run_scenario({{"part", {{"views", {{{"name", "V@1"}, {field, 1}}}}}},
                                  {"script",
                                   {{{"dialog", "single"}, {"pick", "V@1"}},
                                    {{"dialog", "single"}, {"action", "cancel"}}}}});
    EXPECT_EQ(s.message_boxes, std::vector<std::string>{message});
    ASSERT_EQ(s.dialogs.size(), 2u);
    EXPECT_EQ(s.dialogs[1].op, "UF_UI_select_with_single_dialog");
  }
  EXPECT_TRUE(GuideSays("（メッセージの「倍率」は、ビューの尺度のことです）"));
}

TEST(GuideFacts, NumbersEndAtTheLargestAndTheSelectionIsTakenBack) {
  EXPECT_TRUE(GuideSays("穴番号の最大は 2147483647 です。"));
  const std::string limit = "番号が上限に達しました。クオルネを終了します。";
  EXPECT_TRUE(
      GuideSays("「" + limit +
                "」と表示された**：その選択分に付ける穴番号が、最大の 2147483647 を"
                "超えました。その選択分は取り消され、それまでに書き終えた選択分は残ります。"));
  json script = to_settings({{"0", 2147483646}});
  script.push_back(picks({"A", "B"}));
  script.push_back(picks({"C"}));
  const Shown s = run_scenario(
      {{"part", part_of({{"A", 1, 0, 10}, {"B", 2, 0, 10}, {"C", 3, 0, 10}})}, {"script", script}});
  EXPECT_EQ(s.message_boxes, std::vector<std::string>{limit});
  EXPECT_EQ(row_numbered(s, "2147483647").size(), 4u) << "the largest number is written";
  EXPECT_EQ(s.numbers.size(), 2u) << "the third hole's selection is taken back";
  EXPECT_EQ(s.marks, std::vector<std::string>{"クオルネ"});
}

TEST(GuideFacts, WidthsAreComparedWithTheSizeTypedEvenWhenItIsRefused) {
  EXPECT_TRUE(GuideSays(
      "たとえば文字サイズに 0、「表の番号の幅」に 2 を入力して OK を押すと、文字サイズは受け付け"
      "られず元の 3 のままになりますが、幅の 2 は 0 と比べられて受け付けられます。もう一度"
      "開いたダイアログには、文字サイズ 3 と幅 2 が表示されます。そのまま OK を押すと、今度は"
      "幅の 2 が文字サイズの 3 と比べられ、書き換えていない幅が受け付けられません。"));
  json script = to_settings({{"4", 0}, {"9", 2}});
  script.push_back({{"dialog", "menu"}});
  script.push_back({{"dialog", "menu"}, {"action", "cancel"}});
  const Shown s = run_scenario({{"script", script}});
  EXPECT_EQ(s.message_boxes,
            (std::vector<std::string>{"文字サイズ は ゼロ 超過を記入して下さい。",
                                      "表の番号の幅 は 文字サイズ 超過を記入して下さい。"}));
  ASSERT_EQ(s.dialogs.size(), 6u);
  const std::string &again = s.dialogs[4].detail;  // the settings shown after the first OK
  EXPECT_NE(again.find("文字サイズ = 3\n"), std::string::npos) << again;
  EXPECT_NE(again.find("表の番号の幅 = 2\n"), std::string::npos) << again;
}

TEST(GuideFacts, BackFromTheSettingsKeepsWhatWasStored) {
  EXPECT_TRUE(GuideSays("このダイアログで書き換えた値はすべて取り消され、設定は元のままです。"));
  json script = to_settings({{"9", 30}});
  script.back()["action"] = "back";
  script.push_back({{"dialog", "point"}});
  script.push_back({{"dialog", "menu"}, {"action", "cancel"}});
  const Shown s = run_scenario({{"script", script}});
  ASSERT_EQ(s.dialogs.size(), 6u);
  EXPECT_NE(s.dialogs[5].detail.find("表の番号の幅 = 10\n"), std::string::npos)
      << s.dialogs[5].detail;
}

TEST(GuideFacts, EachSelectionIsOneUndoMarkAndPicksRepeatAsRows) {
  EXPECT_TRUE(
      GuideSays("選択分を 1 つ書き終えるたびに、「クオルネ」という名前の、元に戻すためのマークが 1 "
                "つ付けられます。"));
  EXPECT_TRUE(GuideSays(
      "1 行も書かずに終えたときは、パートは実行前のままで、クオルネのマークも残りません。"));
  EXPECT_TRUE(GuideSays(
      "一度表に載せた穴を後の選択分でもう一度選ぶと、その穴は別の穴番号でもう一度表に載ります。"
      "1 つの穴の円と円筒面を両方選んだときも、2 行になります。"));
  json part = part_of({{"A", 10, 10, 10}});
  part["faces"] = {{{"name", "BORE"}, {"point", {10, 10, 0}}, {"axis", {0, 0, 1}}, {"radius", 5}}};
  json script = to_settings();
  script.push_back(picks({"A", "BORE"}));
  script.push_back(picks({"A"}));
  const Shown s = run_scenario({{"part", part}, {"script", script}});
  EXPECT_EQ(s.marks, (std::vector<std::string>{"クオルネ", "クオルネ"}));
  ASSERT_EQ(s.tables.size(), 1u);
  EXPECT_EQ(s.tables[0].size(), 4u) << "the header and three rows";
  EXPECT_EQ(s.numbers.size(), 3u);

  json nothing = to_settings();
  nothing.push_back({{"dialog", "class"}, {"action", "cancel"}});
  EXPECT_TRUE(run_scenario({{"part", part}, {"script", nothing}}).marks.empty());
}

// The guide's example report, as its three lines.
std::vector<std::string> report_example() { return code_block(section("9. ")); }

TEST(GuideFacts, ErrorReportIsTheExamplesThreeLinesInBothPlaces) {
  const std::vector<std::string> lines = report_example();
  ASSERT_EQ(lines.size(), 3u) << "the guide's example report";
  std::smatch head, call;
  ASSERT_TRUE(std::regex_match(
      lines[0], head, std::regex(R"(^\*\*\* ERROR code (-?[0-9]+) at line [0-9]+ in .+:$)")))
      << lines[0];
  ASSERT_TRUE(std::regex_match(lines[2], call, std::regex(R"(^(\w+)\(.*\);$)"))) << lines[2];
  // The failure the example names, as the first such call of a run.
  json scenario = example("six_holes.json");
  scenario["faults"] = {{{"op", call[1].str()}, {"status", std::stoi(head[1].str())}}};
  const Shown s = run_scenario(scenario);
  const std::string report = lines[0] + "\n" + lines[1] + "\n" + lines[2] + "\n";
  EXPECT_EQ(s.listing, report);
  EXPECT_EQ(s.syslog, report);
  EXPECT_TRUE(GuideSays("クオルネはメッセージ ボックスを表示せずに終了します。"));
  EXPECT_TRUE(s.message_boxes.empty());
  EXPECT_TRUE(s.tables.empty()) << "the unfinished selection is taken back";

  EXPECT_TRUE(
      GuideSays("リスティング ウィンドウを開けないときは、システム ログにだけ書かれます。"));
  scenario["host"] = {{"listing_window", false}};
  const Shown closed = run_scenario(scenario);
  EXPECT_EQ(closed.listing, "");
  EXPECT_EQ(closed.syslog, report);
}

TEST(GuideFacts, AFailureTakesBackOnlyTheUnfinishedSelection) {
  EXPECT_TRUE(
      GuideSays("その選択分で書きかけた穴番号・行・罫線は、見出しも含めてすべて取り消されます。"
                "それまでに書き終えた選択分は、そのまま残ります。"));
  // six_holes' one selection makes 34 notes (4 titles, 5 a row); the 36th
  // is the second row of a second selection.
  json scenario = example("six_holes.json");
  scenario["script"].insert(scenario["script"].end() - 1, picks({"HOLE_A1", "HOLE_A2"}));
  scenario["faults"] = {{{"op", "UF_DRF_create_note"}, {"nth", 36}}};
  const Shown s = run_scenario(scenario);
  ASSERT_EQ(s.tables.size(), 1u);
  EXPECT_EQ(s.tables[0].size(), 7u) << "the header and the first selection's six rows";
  EXPECT_EQ(s.numbers.size(), 6u);
  EXPECT_EQ(s.marks, std::vector<std::string>{"クオルネ"});
  EXPECT_FALSE(s.listing.empty());
}

// The answers up to the settings in the WCS with the two points given.
json to_settings_at(const std::vector<double> &origin, const std::vector<double> &corner,
                    const json &edits = json::object()) {
  json script = to_settings(edits, corner);
  script[1]["point"] = origin;
  return script;
}

TEST(GuideFacts, InTheWcsXAndYGoAlongItsAxesFromPointsGivenAbsolute) {
  EXPECT_TRUE(
      GuideSays("ビューを選ばなかったときは、作業座標系（WCS）の X 軸と Y 軸に沿った座標です。"));
  EXPECT_TRUE(
      GuideSays("座標原点の指定と表の左上点の指定の 2 つのダイアログで入力する座標は、"
                "絶対座標として扱われます（作業座標系の座標ではありません）。"));
  EXPECT_TRUE(GuideSays("穴番号は、文字の中央が穴の中心に来るように置かれます"));
  EXPECT_TRUE(GuideSays("列は左上点から X の向きに、行は Y のマイナスの向き（下）に並びます。"));
  // A WCS at (100, 50) turned a quarter: its X is the absolute Y, its Y
  // the absolute -X. Both points are typed absolute: the origin is the
  // WCS's own, the corner 50 along the absolute X, so -50 along its Y.
  json part = part_of({{"A", 100, 60, 10}, {"B", 90, 50, 6}});
  part["wcs"] = {{"origin", {100, 50, 0}}, {"x_axis", {0, 1, 0}}, {"y_axis", {-1, 0, 0}}};
  json script = to_settings_at({100, 50, 0}, {150, 50, 0});
  script.push_back(picks({"A", "B"}));
  const Shown s = run_scenario({{"part", part}, {"script", script}});
  ASSERT_EQ(s.exit_code, sim::kExitOk);
  EXPECT_EQ(row_numbered(s, "1"), (std::vector<std::string>{"1", "6.00", "0.00", "10.00"}));
  EXPECT_EQ(row_numbered(s, "2"), (std::vector<std::string>{"2", "10.00", "10.00", "0.00"}));
  ASSERT_EQ(s.shapes.size(), 1u);
  EXPECT_NEAR(s.shapes[0].left, 0, 1e-9);
  EXPECT_NEAR(s.shapes[0].top, -50, 1e-9);
  ASSERT_EQ(s.numbers.size(), 2u);
  for (const Number &n : s.numbers) {
    SCOPED_TRACE(n.hole);
    EXPECT_FALSE(n.on_sheet);
    EXPECT_NEAR(n.text_x, n.x, 1e-9) << "the text's middle on the hole's centre";
    EXPECT_NEAR(n.text_y, n.y, 1e-9);
  }
}

TEST(GuideFacts, OnlyFullCirclesAndCylindersSeenFaceOnEitherWayCanBePicked) {
  EXPECT_TRUE(GuideSays("穴の軸は、視線と同じ向きでも逆向きでもかまいません。"));
  EXPECT_TRUE(GuideSays("1 周していない円弧や、斜めを向いた穴は選べません。"));
  EXPECT_TRUE(
      GuideSays("「直径制限」を 0 より大きくしているときは、丸めた直径がその値に等しい穴だけを"
                "選べます。"));
  // Holes along the absolute Z and along the absolute Y, each way; a tilted
  // one; an arc short of a turn.
  const json part = {
      {"views", {{{"name", "FRONT"}, {"x_axis", {1, 0, 0}}, {"y_axis", {0, 0, 1}}}}},
      {"arcs",
       {{{"name", "Z_UP"}, {"center", {0, 0, 0}}, {"normal", {0, 0, 1}}, {"radius", 5}},
        {{"name", "Z_DOWN"}, {"center", {20, 0, 0}}, {"normal", {0, 0, -1}}, {"radius", 5}},
        {{"name", "Y_BACK"}, {"center", {40, 0, 0}}, {"normal", {0, 1, 0}}, {"radius", 5}},
        {{"name", "TILTED"}, {"center", {60, 0, 0}}, {"normal", {0, 0.6, 0.8}}, {"radius", 5}},
        {{"name", "OPEN"}, {"center", {80, 0, 0}}, {"end_angle", 359.9}, {"radius", 5}}}},
      {"faces",
       {{{"name", "BORE_DOWN"}, {"point", {0, 30, 0}}, {"axis", {0, 0, -1}}, {"radius", 4}},
        {{"name", "BORE_FRONT"}, {"point", {20, 30, 0}}, {"axis", {0, -1, 0}}, {"radius", 4}}}}};
  const std::vector<std::string> all = {"Z_UP", "Z_DOWN",    "Y_BACK",    "TILTED",
                                        "OPEN", "BORE_DOWN", "BORE_FRONT"};
  struct Case {
    const char *view;  // null: the WCS
    std::vector<std::string> numbered;
  };
  for (const Case &c : std::vector<Case>{{nullptr, {"Z_UP", "Z_DOWN", "BORE_DOWN"}},
                                         {"FRONT", {"Y_BACK", "BORE_FRONT"}}}) {
    SCOPED_TRACE(c.view ? c.view : "WCS");
    json script = to_settings();
    if (c.view) script[0]["pick"] = c.view;
    script.push_back(picks(all));
    const Shown s = run_scenario({{"part", part}, {"script", script}});
    EXPECT_EQ(s.scenario_errors, 0);
    std::vector<std::string> numbered;
    for (const Number &n : s.numbers) numbered.push_back(n.hole);
    std::sort(numbered.begin(), numbered.end());
    std::vector<std::string> expected = c.numbered;
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(numbered, expected);
  }

  // A limit of 10 at 2 places takes 9.996 (10.00) and refuses 9.994 (9.99).
  json script = to_settings({{"1", 10}});
  script.push_back(picks({"A", "B", "C"}));
  const Shown s =
      run_scenario({{"part", part_of({{"A", 0, 0, 9.996}, {"B", 10, 0, 9.994}, {"C", 20, 0, 6}})},
                    {"script", script}});
  ASSERT_EQ(s.numbers.size(), 1u);
  EXPECT_EQ(s.numbers[0].hole, "A");
}

TEST(GuideFacts, NewSettingsBetweenSelectionsContinueTheSameTable) {
  EXPECT_TRUE(
      GuideSays("次の選択分は同じ表の続きとして、新しい設定で書かれます。それまでの行は元の"
                "設定のままなので、列の罫線や数値の位置、数値の桁数がそろわなくなります。"));
  EXPECT_TRUE(GuideSays("ここを書き換えると、それ以降の行はその番号から始まります。"));
  // Back to the settings after one row: a wider number column, one place,
  // the numbers from 7.
  json script = to_settings(json::object(), {50, 50, 0});
  script.push_back(picks({"A"}));
  script.push_back({{"dialog", "class"}, {"action", "back"}});
  script.push_back({{"dialog", "menu"}, {"edits", {{"0", 7}, {"2", 1}, {"9", 30}}}});
  script.push_back(picks({"B"}));
  const Shown s =
      run_scenario({{"part", part_of({{"A", 10, 10, 10}, {"B", 40, 10, 10}})}, {"script", script}});
  ASSERT_EQ(s.tables.size(), 1u) << "one table";
  EXPECT_EQ(s.headers.size(), 1u) << "no second header";
  EXPECT_EQ(s.tables[0], (Grid{{"番号", "直径", "Ｘ", "Ｙ"},
                               {"1", "10.00", "10.00", "10.00"},
                               {"7", "10.0", "40.0", "10.0"}}));
  ASSERT_EQ(s.shapes.size(), 1u);
  EXPECT_EQ(s.shapes[0].batches, 2);
  ASSERT_EQ(s.shapes[0].edges.size(), 3u);
  EXPECT_EQ(s.shapes[0].edges[1], (std::vector<double>{50, 60, 75, 95, 115}));
  EXPECT_EQ(s.shapes[0].edges[2], (std::vector<double>{50, 80, 95, 115, 135}))
      << "the second selection's rules under the first's, moved";
}

TEST(GuideFacts, RefusedItemsAreToldInTheCheckingOrderAndTheLimitIsStoredRounded) {
  EXPECT_TRUE(GuideSays("項目番号 0、2、3、7、1、4、5、6、8、9、10、11、12、13 の順に表示され"));
  const Table t = table_with_column("受け付けないときのメッセージ");
  ASSERT_EQ(t.rows.size(), 14u);
  auto message = [&](int item) { return unquote(t.rows[item].at("受け付けないときのメッセージ")); };
  // Eight items refused at once, typed in item order.
  json script = to_settings(
      {{"0", 0}, {"1", -1}, {"2", 10}, {"3", 0}, {"5", 0}, {"7", 217}, {"8", 3}, {"13", -1}});
  script.push_back({{"dialog", "menu"}, {"action", "cancel"}});
  const Shown s = run_scenario({{"script", script}});
  EXPECT_EQ(s.message_boxes,
            (std::vector<std::string>{message(0), message(2), message(3), message(7), message(1),
                                      message(5), message(8), message(13)}));
  ASSERT_EQ(s.dialogs.size(), 5u);
  EXPECT_EQ(s.dialogs[4].op, "uc1608") << "the settings dialog once more";

  EXPECT_TRUE(
      GuideSays("たとえば桁数 2 で 10.004 と入力すると、10 になります。同じダイアログで桁数も"
                "変えたときは、新しい桁数で丸めます（桁数が受け付けられなかったときは、元の"
                "桁数で丸めます）。"));
  struct Case {
    json edits;
    bool places_refused;  // the settings open again at once
    std::string shown;    // the limit as the settings show it next
  };
  for (const Case &c : std::vector<Case>{{{{"1", 10.004}}, false, "直径制限 = 10\n"},
                                         {{{"1", 10.04}, {"2", 1}}, false, "直径制限 = 10\n"},
                                         {{{"1", 10.04}, {"2", 10}}, true, "直径制限 = 10.04\n"}}) {
    SCOPED_TRACE(c.edits.dump());
    // Accepted, the element dialog opens, and Back shows the settings again.
    json again = to_settings(c.edits);
    if (!c.places_refused) again.push_back({{"dialog", "class"}, {"action", "back"}});
    again.push_back({{"dialog", "menu"}, {"action", "cancel"}});
    const Shown r = run_scenario({{"script", again}});
    EXPECT_EQ(r.scenario_errors, 0);
    const sim::Event *last = nullptr;
    for (const sim::Event &e : r.dialogs)
      if (e.op == "uc1608") last = &e;
    ASSERT_NE(last, nullptr);
    EXPECT_NE(last->detail.find(c.shown), std::string::npos) << last->detail;
  }
}

}  // namespace
}  // namespace guide_test
