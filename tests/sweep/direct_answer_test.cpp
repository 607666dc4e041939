// The host's answers the library meets without a report: a view whose scale
// or orientation cannot be read (a message, the view dialog again, nothing
// in the log), and a listing window that cannot be opened (the report goes
// to the system log alone). The whole command runs through the runner.
#include <algorithm>

#include "sim/host_api.h"
#include "tests/e2e/command_fixture.h"

namespace {

using nlohmann::json;

const char *const kScaleMessage =
    "ビューの倍率を取得できませんでした。ビューを選択し直して下さい。";
const char *const kOrientationMessage =
    "ビューの向きを取得できませんでした。ビューを選択し直して下さい。";
const char *const kViewTitle = "クオルネ　ビューを選択";

// One hole of diameter 10 at (30, 10, 0); a readable top view at scale 0.5
// and two broken ones, whose scale (0.25) would show if it were kept.
json ViewPart() {
  return {
      {"views",
       {{{"name", "TOP@1"}, {"scale", 0.5}},
        {{"name", "NO_SCALE@2"}, {"scale", 0.25}, {"scale_status", 5}},
        {{"name", "NO_TURN@3"}, {"scale", 0.25}, {"orientation_status", -6}}}},
      {"arcs", {{{"name", "D10"}, {"center", {30, 10, 0}}, {"normal", {0, 0, 1}}, {"radius", 5}}}}};
}

struct UnreadableCase {
  const char *name;
  const char *first;         // the view picked first, which cannot be read
  const char *message;       // what the user is told
  const char *second;        // the view picked next; "" takes the WCS
  sim::Vec3 hole_number_at;  // where the number at the hole lands
};

void PrintTo(const UnreadableCase &c, std::ostream *os) { *os << c.name; }

class UnreadableViewTest : public CommandTest,
                           public ::testing::WithParamInterface<UnreadableCase> {};

TEST_P(UnreadableViewTest, ShowsTheMessageAsksAgainAndReportsNothing) {
  const UnreadableCase &c = GetParam();
  RunJson({{"part", ViewPart()},
           {"script",
            {View(c.first), View(c.second), Point(0, 0), Point(100, 100), Menu(), Classes({"D10"}),
             Act("class", "cancel")}}});

  EXPECT_EQ(MessageBoxes(), Texts{c.message});
  Texts dialogs = Dialogs();
  ASSERT_GE(dialogs.size(), 2u);
  EXPECT_EQ(dialogs[0], kViewTitle);
  EXPECT_EQ(dialogs[1], kViewTitle) << "the view dialog comes again at once";
  EXPECT_EQ(std::count(dialogs.begin(), dialogs.end(), kViewTitle), 2);
  EXPECT_TRUE(sim::world().syslog.empty()) << Syslog();
  EXPECT_TRUE(sim::world().listing.empty());
  EXPECT_EQ(sim::world().status_line, " ");

  // The second choice alone decides: view mode measures on the sheet at
  // its own scale (15 / 0.5), never at the broken view's 0.25 (60.00).
  EXPECT_EQ(NoteTexts(), (Texts{"番号", "直径", "Ｘ", "Ｙ", "1", "1", "10.00", "30.00", "10.00"}));
  std::vector<Drawn> notes = Notes();
  ASSERT_EQ(notes.size(), 9u);
  for (int k = 0; k < 3; k++)
    EXPECT_NEAR(notes[5].at[k], c.hole_number_at[k], 1e-9) << "number at the hole [" << k << "]";
  EXPECT_EQ(MarkNames(), Texts{"クオルネ"});
  EXPECT_EQ(HighlightedCount(), 0) << "both picked views are unhighlighted";
}

INSTANTIATE_TEST_SUITE_P(
    Views, UnreadableViewTest,
    ::testing::Values(
        UnreadableCase{"scale_then_a_good_view", "NO_SCALE@2", kScaleMessage, "TOP@1", {15, 5, 0}},
        UnreadableCase{
            "orientation_then_a_good_view", "NO_TURN@3", kOrientationMessage, "TOP@1", {15, 5, 0}},
        UnreadableCase{
            "orientation_then_the_wcs", "NO_TURN@3", kOrientationMessage, "", {30, 10, 0}}),
    [](const ::testing::TestParamInfo<UnreadableCase> &i) { return std::string(i.param.name); });

TEST_F(CommandTest, UnreadableViewPickedAgainAndAgainKeepsAsking) {
  RunJson({{"part", ViewPart()},
           {"script",
            {View("NO_SCALE@2"), View("NO_TURN@3"), View("NO_SCALE@2"), Act("single", "cancel")}}});
  EXPECT_EQ(MessageBoxes(), (Texts{kScaleMessage, kOrientationMessage, kScaleMessage}));
  EXPECT_EQ(Dialogs(), Texts(4, kViewTitle));
  EXPECT_TRUE(sim::world().syslog.empty());
  EXPECT_TRUE(MarkNames().empty());
  EXPECT_TRUE(sim::made_objects().empty());
}

// A listing window that cannot be opened: a clean run never asks for it,
// and a failure is reported in the system log only, the command ending as
// it does with the window.
TEST_F(CommandTest, UnopenableListingWindowLeavesTheReportInTheSystemLogAlone) {
  json script = {View(),           Point(0, 0),      Point(0, 100),         Menu(),
                 Classes({"D10"}), Classes({"D10"}), Act("class", "cancel")};
  RunJson({{"host", {{"listing_window", false}}}, {"part", ViewPart()}, {"script", script}});
  EXPECT_EQ(sim::world().call_counts.count("UF_UI_open_listing_window"), 0u);
  EXPECT_EQ(MarkNames().size(), 2u);

  // The second batch's first note fails: the first batch stays.
  json faults = {{{"op", "UF_DRF_create_note"}, {"nth", 10}, {"status", -8}}};
  RunJson({{"host", {{"listing_window", false}}},
           {"part", ViewPart()},
           {"script", script},
           {"faults", faults}});
  const auto &log = sim::world().syslog;
  ASSERT_EQ(log.size(), 5u);
  EXPECT_EQ(log[0].rfind("*** ERROR code -8 at line ", 0), 0u) << log[0];
  EXPECT_NE(log[0].find(" in table/write_note.cpp:\n+++ "), std::string::npos) << log[0];
  EXPECT_EQ(log[3].rfind("UF_DRF_create_note(", 0), 0u) << log[3];
  EXPECT_TRUE(sim::world().listing.empty());
  EXPECT_EQ(sim::world().call_counts.at("UF_UI_open_listing_window"), 1)
      << "tried once, for the one report";
  EXPECT_EQ(NoteTexts(), (Texts{"番号", "直径", "Ｘ", "Ｙ", "1", "1", "10.00", "30.00", "10.00"}));
  EXPECT_EQ(MarkNames(), Texts{"クオルネ"});
}

}  // namespace
