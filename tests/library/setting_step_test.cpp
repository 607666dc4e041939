// The settings dialog: which entries are refused, with which message, in
// which order, and what reaches the table record.
#include <algorithm>
#include <cmath>
#include <limits>
#include <map>

#include "model/round_val.h"
#include "model/setting_step.h"
#include "tests/library/library_fixture.h"

namespace {

// The refusal message of each item, as the user reads it.
const std::map<int, std::string> kMessage = {
    {0, "最初の番号 は 1 以上を記入して下さい。"},
    {1, "直径制限 は ゼロ 以上を記入して下さい。"},
    {2, "小数点以下桁数 は ゼロ から 9 を記入して下さい。"},
    {3, "文字の色 は 1 から 216 を記入して下さい。"},
    {4, "文字サイズ は ゼロ 超過を記入して下さい。"},
    {5, "文字間隔率 は ゼロ 超過を記入して下さい。"},
    {6, "アスペクト比 は ゼロ 超過を記入して下さい。"},
    {7, "表の罫線の色 は 1 から 216 を記入して下さい。"},
    {8, "表の1行の高さ は 文字サイズ 超過を記入して下さい。"},
    {9, "表の番号の幅 は 文字サイズ 超過を記入して下さい。"},
    {10, "表の直径の幅 は 文字サイズ 超過を記入して下さい。"},
    {11, "表のXの幅 は 文字サイズ 超過を記入して下さい。"},
    {12, "表のYの幅 は 文字サイズ 超過を記入して下さい。"},
    {13, "表の右余白 は ゼロ 以上を記入して下さい。"},
};

// Tells which of the record's two arrays holds an item at the item's own number: true means est,
// false means val. The integers are items 0, 2, 3 and 7.
const bool kIsInt[14] = {true, false, true,  true,  false, false, false,
                         true, false, false, false, false, false, false};

// The value item k holds in the record.
double Slot(const u_dat_t &u, int k) { return kIsInt[k] ? u.est[k] : u.val[k]; }

const double kInf = std::numeric_limits<double>::infinity();
const double kNaN = std::numeric_limits<double>::quiet_NaN();

// One dialog and its outcome. A result of 3 is the accepted answer; 0 asks for the step again
// after a refusal. An item absent from stored must keep its old value, so a refused item is never
// listed there.
struct SettingCase {
  const char *name;
  std::map<int, double> edits;   // entries typed into the dialog
  int result;                    // what the step answers
  std::vector<int> refused;      // items refused, in message order
  std::map<int, double> stored;  // items whose slot changes, and to what
};

// Cases print by name: their raw bytes hold padding that memcheck
// rightly calls uninitialised.
void PrintTo(const SettingCase &c, std::ostream *os) { *os << c.name; }

class SettingStepTest : public LibraryTest, public ::testing::WithParamInterface<SettingCase> {};

TEST_P(SettingStepTest, ChecksEveryItemAndStoresOnlyValidEntries) {
  const SettingCase &c = GetParam();
  u_dat_t before = u_dat_;
  AnswerMenu(c.edits);

  EXPECT_EQ(SettingStep(&u_dat_), c.result);

  std::vector<std::string> expected;
  for (int k : c.refused) expected.push_back(Cp932(kMessage.at(k)));
  // The whole list is compared, so a missing, extra or misplaced message fails as well as a wrong
  // text.
  EXPECT_EQ(EventTexts(sim::Event::What::MessageBox), expected);
  for (int k = 0; k < 14; k++) {
    auto it = c.stored.find(k);
    double want = it != c.stored.end() ? it->second : Slot(before, k);
    // The comparison has no tolerance, but -0.0 and 0.0 count as equal; the sign of a stored zero
    // limit has a test of its own below.
    EXPECT_EQ(Slot(u_dat_, k), want) << "item " << k;
  }
  // Slots that only travel through the menu's arrays keep their values.
  EXPECT_EQ(u_dat_.est[5], 14);
  EXPECT_EQ(u_dat_.val[2], -1.0);
  EXPECT_EQ(u_dat_.val[3], -1.0);
}

// Entries of one dialog affect each other. Integers are checked before reals, so the limit is
// rounded at the places just entered: with 1 place, 10.04 becomes 10.0; when 10 places are
// refused, the stored 2 apply and 10.04 stays. The row height and widths are compared with the
// size entered, even a refused one: beside size 0 a width of 2 is stored, though the old size is
// 3. A NaN size refuses them all, since no comparison with NaN holds, and is not stored; an
// infinite size is stored, yet nothing exceeds it.
INSTANTIATE_TEST_SUITE_P(
    Entries, SettingStepTest,
    ::testing::Values(
        SettingCase{"defaults_accepted", {}, 3, {}, {}},
        SettingCase{"first_number_0_refused", {{0, 0}}, 0, {0}, {}},
        SettingCase{"first_number_1_accepted", {{0, 1}}, 3, {}, {{0, 1}}},
        SettingCase{"first_number_int_min_refused", {{0, -2147483647.0 - 1}}, 0, {0}, {}},
        SettingCase{
            "first_number_int_max_accepted", {{0, 2147483647.0}}, 3, {}, {{0, 2147483647.0}}},
        SettingCase{"places_9_accepted", {{2, 9}}, 3, {}, {{2, 9}}},
        SettingCase{"places_10_refused", {{2, 10}}, 0, {2}, {}},
        SettingCase{"places_minus_1_refused", {{2, -1}}, 0, {2}, {}},
        SettingCase{"colours_1_and_216_accepted", {{3, 1}, {7, 216}}, 3, {}, {{3, 1}, {7, 216}}},
        SettingCase{"colours_216_and_1_accepted", {{3, 216}, {7, 1}}, 3, {}, {{3, 216}, {7, 1}}},
        SettingCase{"colours_0_and_217_refused", {{3, 0}, {7, 217}}, 0, {3, 7}, {}},
        SettingCase{"colours_217_and_0_refused", {{3, 217}, {7, 0}}, 0, {3, 7}, {}},
        SettingCase{"row_height_equal_to_size_refused", {{8, 3.0}}, 0, {8}, {}},
        SettingCase{
            "row_height_just_above_size_accepted", {{8, 3.0000001}}, 3, {}, {{8, 3.0000001}}},
        SettingCase{"margin_and_limit_0_accepted", {{13, 0}, {1, 0}}, 3, {}, {{13, 0}, {1, 0}}},
        SettingCase{"margin_and_limit_minus_0_stored_as_0",
                    {{13, -0.0}, {1, -0.0}},
                    3,
                    {},
                    {{13, -0.0}, {1, 0.0}}},
        SettingCase{
            "margin_and_limit_minus_tenth_refused", {{13, -0.1}, {1, -0.1}}, 0, {1, 13}, {}},
        SettingCase{"limit_rounded_at_the_places", {{1, 10.004}}, 3, {}, {{1, 10.0}}},
        SettingCase{"negative_limit_refused_not_made_positive", {{1, -5}}, 0, {1}, {}},
        SettingCase{"limit_rounded_at_places_just_entered",
                    {{2, 1}, {1, 10.04}},
                    3,
                    {},
                    {{2, 1}, {1, 10.0}}},
        SettingCase{"limit_rounded_at_places_stored_before",
                    {{2, 10}, {1, 10.04}},
                    0,
                    {2},
                    {{1, RoundVal(10.04, 14, 2)}}},
        SettingCase{"size_0_refused_widths_compared_with_0",
                    {{4, 0}, {9, 2}, {10, 2}, {11, 2}, {12, 2}},
                    0,
                    {4},
                    {{9, 2}, {10, 2}, {11, 2}, {12, 2}}},
        SettingCase{"widths_compared_with_the_new_size", {{4, 12}}, 0, {8, 9}, {{4, 12}}},
        SettingCase{"two_refusals_in_checking_order", {{13, -1}, {0, 0}}, 0, {0, 13}, {}},
        SettingCase{"every_item_refused_in_checking_order",
                    {{0, 0},
                     {1, -1},
                     {2, -1},
                     {3, 0},
                     {4, 0},
                     {5, 0},
                     {6, 0},
                     {7, 0},
                     {8, -1},
                     {9, -1},
                     {10, -1},
                     {11, -1},
                     {12, -1},
                     {13, -1}},
                    0,
                    {0, 2, 3, 7, 1, 4, 5, 6, 8, 9, 10, 11, 12, 13},
                    {}},
        SettingCase{"nan_refused_everywhere_it_is_checked",
                    {{1, kNaN}, {4, kNaN}, {13, kNaN}},
                    0,
                    {1, 4, 8, 9, 10, 11, 12, 13},
                    {}},
        SettingCase{
            "infinite_size_refuses_every_width", {{4, kInf}}, 0, {8, 9, 10, 11, 12}, {{4, kInf}}},
        SettingCase{"infinite_limit_stays_infinite", {{1, kInf}}, 3, {}, {{1, kInf}}},
        SettingCase{"huge_real_accepted", {{13, 1e300}}, 3, {}, {{13, 1e300}}}),
    [](const ::testing::TestParamInfo<SettingCase> &i) { return std::string(i.param.name); });

TEST_F(LibraryTest, SettingsLimitOfNegativeZeroIsStoredAsZero) {
  AnswerMenu({{1, -0.0}});
  EXPECT_EQ(SettingStep(&u_dat_), 3);
  EXPECT_EQ(u_dat_.val[1], 0.0);
  // The equality above also holds for -0.0, so only the sign bit shows that the minus is gone.
  EXPECT_FALSE(std::signbit(u_dat_.val[1]));
}

// Each entry here would be accepted under ok: the numbers lie in range, and the size 1 is below
// the default widths. Unchanged slots therefore come from the answer alone, which is 1 for back
// and 2 for cancel.
TEST_F(LibraryTest, SettingsBackAndCancelLeaveEverySettingAsItWas) {
  for (const char *action : {"back", "cancel"}) {
    u_dat_t before = u_dat_;
    AnswerMenu({{0, 5}, {2, 4}, {1, 7}, {4, 1}, {13, 0}}, action);
    EXPECT_EQ(SettingStep(&u_dat_), std::string(action) == "back" ? 1 : 2);
    for (int k = 0; k < 8; k++) EXPECT_EQ(u_dat_.est[k], before.est[k]) << action << k;
    for (int k = 0; k < 14; k++) EXPECT_EQ(u_dat_.val[k], before.val[k]) << action << k;
  }
  EXPECT_TRUE(EventTexts(sim::Event::What::MessageBox).empty());
}

TEST_F(LibraryTest, SettingsAnswerOtherThanBackOrCancelIsReturnedWhenAllValid) {
  // The raw number replaces the dialog's answer. With valid entries the step stores them and
  // passes the number on, so a returned 0 can also be the host's own answer and not a refusal.
  for (int raw : {0, -3, 7}) {
    AnswerMenu({{0, 4}}, "ok", raw);
    EXPECT_EQ(SettingStep(&u_dat_), raw);
    EXPECT_EQ(u_dat_.est[0], 4);
  }
  // With an entry refused, the dialog's 7 is dropped and 0 returned in its place.
  AnswerMenu({{0, 0}}, "ok", 7);
  EXPECT_EQ(SettingStep(&u_dat_), 0) << "a refusal asks for the step again";
}

TEST_F(LibraryTest, SettingsRefusedSizeShowsTheOldSizeBesideTheNewWidths) {
  // Size 0 is refused but still serves as the bound in this dialog, so each width of 2 passes and
  // is stored while the size stays 3.0.
  AnswerMenu({{4, 0}, {9, 2}, {10, 2}, {11, 2}, {12, 2}});
  EXPECT_EQ(SettingStep(&u_dat_), 0);
  AnswerMenu({});  // accepted unchanged: 3.0 beside widths of 2
  EXPECT_EQ(SettingStep(&u_dat_), 0);

  // One message comes from the first dialog, for the size, and four from the second, where 2 does
  // not exceed 3.0. The row height passes both times because it keeps its default, which is above
  // 3.
  std::vector<std::string> expected = {Cp932(kMessage.at(4)), Cp932(kMessage.at(9)),
                                       Cp932(kMessage.at(10)), Cp932(kMessage.at(11)),
                                       Cp932(kMessage.at(12))};
  EXPECT_EQ(EventTexts(sim::Event::What::MessageBox), expected);
  EXPECT_EQ(u_dat_.val[4], 3.0);
  // A refusal in the second dialog does not undo what the first one stored: the widths stay at 2,
  // below the size, until a valid entry replaces them.
  EXPECT_EQ(u_dat_.val[9], 2.0);
  // The second dialog opened on the stored values.
  std::vector<std::string> shown;
  for (const sim::Event &e : sim::world().events)
    if (e.what == sim::Event::What::DialogShown) shown.push_back(e.detail);
  ASSERT_EQ(shown.size(), 2u);
  // The newline closes the value, so a longer number that merely starts with 3 does not match.
  EXPECT_NE(shown[1].find(Cp932("文字サイズ") + " = 3\n"), std::string::npos) << shown[1];
  EXPECT_NE(shown[1].find(Cp932("表の番号の幅") + " = 2\n"), std::string::npos) << shown[1];
}

TEST_F(LibraryTest, SettingsDialogShowsTheTitleAndFourteenLabelsInCodePage932) {
  // The dialog is opened only to be read; cancel ends it without storing anything.
  AnswerMenu({}, "cancel");
  SettingStep(&u_dat_);
  std::vector<std::string> titles = EventTexts(sim::Event::What::DialogShown);
  ASSERT_EQ(titles.size(), 1u);
  // クオルネ, an ideographic space, 設定: the bytes code page 932 gives them.
  EXPECT_EQ(titles[0], std::string("\x83\x4e\x83\x49\x83\x8b\x83\x6c\x81\x40\x90\xdd\x92\xe8"));
  // Taking the front event relies on the dialog being the first thing recorded since SetUp reset
  // the world.
  const std::string &shown = sim::world().events.front().detail;
  // 小数点以下桁数, the longest label: 14 bytes.
  std::string places = "\x8f\xac\x90\x94\x93\x5f\x88\xc8\x89\xba\x8c\x85\x90\x94";
  // Checks the bytes written out by hand against the conversion that the other tests use for their
  // labels.
  EXPECT_EQ(Cp932("小数点以下桁数"), places);
  EXPECT_NE(shown.find(places + " = 2"), std::string::npos);
  // A newline stands between items and none follows the last, so 14 items give 14 - 1 = 13.
  EXPECT_EQ(std::count(shown.begin(), shown.end(), '\n'), 13) << "fourteen items";
}

}  // namespace
