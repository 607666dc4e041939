// Extreme entries through the whole command: settings and coordinates at
// the far ends of a double, at nine decimals. Each is either drawn soundly
// or refused by the host with a report and rolled back; none overflows a
// buffer or leaves a half-made table (the sanitizer build runs these too).
#include <cmath>
#include <string>

#include "host/uf_defs.h"
#include "sim/host_api.h"
#include "sim/status.h"
#include "tests/e2e/command_fixture.h"

namespace {

using nlohmann::json;

json Hole(const std::string &name, double x, double y, double radius) {
  return {{"name", name}, {"center", {x, y, 0}}, {"normal", {0, 0, 1}}, {"radius", radius}};
}

json Script(const json &table_point, const json &edits, const Texts &picks) {
  return {
      CommandTest::View(),      CommandTest::Point(0, 0),    table_point,
      CommandTest::Menu(edits), CommandTest::Classes(picks), CommandTest::Act("class", "cancel")};
}

TEST_F(CommandTest, NineDecimalsOfCoordinatesNear1e15And1e300) {
  json part = {{"arcs", {Hole("NEAR", 1e15, 0.123456789, 5e14), Hole("FAR", 1e300, -1e15, 5)}}};
  RunJson({{"part", part}, {"script", Script(Point(0, 100), {{"2", 9}}, {"NEAR", "FAR"})}});

  // 1e300 printed in full is 301 digits and 9 decimals; a note line holds
  // 132 bytes, so the cell keeps the first 132. Its 17 significant digits
  // end in 1: RoundVal's last product is not rounded again.
  const std::string far_x = "10000000000000001" + std::string(MAX_LINE_SIZE - 17, '0');
  EXPECT_EQ(NoteTexts(),
            (Texts{"番号", "直径", "Ｘ", "Ｙ", "1", "1", "10.000000000", far_x,
                   "-1000000000000000.000000000", "2", "2", "1000000000000000.000000000",
                   "1000000000000000.000000000", "0.123456789"}));
  for (const std::string &t : NoteTexts()) EXPECT_LE(Cp932(t).size(), size_t{MAX_LINE_SIZE});
  std::vector<Drawn> notes = Notes();
  ASSERT_EQ(notes.size(), 14u);
  EXPECT_EQ(notes[5].at, (sim::Vec3{1e300, -1e15, 0})) << "FAR's number at its centre";
  EXPECT_EQ(Syslog(), "");
  EXPECT_EQ(MarkNames(), Texts{"クオルネ"});
}

TEST_F(CommandTest, HugeButFiniteSettingsDrawTheTableAtThatSize) {
  json edits = {{"4", 1e300},  {"8", 1e301},  {"9", 1e301}, {"10", 1e301},
                {"11", 1e301}, {"12", 1e301}, {"13", 1e300}};
  RunJson({{"part", {{"arcs", {Hole("H", 10, 10, 3)}}}},
           {"script", Script(Point(0, 100), edits, {"H"})}});
  EXPECT_EQ(Syslog(), "");
  EXPECT_TRUE(MessageBoxes().empty()) << "every entry is valid";
  EXPECT_EQ(NoteTexts(), (Texts{"番号", "直径", "Ｘ", "Ｙ", "1", "1", "6.00", "10.00", "10.00"}));
  std::vector<Drawn> lines = Lines();
  ASSERT_EQ(lines.size(), 2u + 1u + 5u);
  EXPECT_EQ(lines[0].to[0], 4e301) << "the top rule spans the four widths";
  EXPECT_EQ(lines[7].at, (sim::Vec3{4e301, 100 - 2e301, 0})) << "the last column rule";
  for (const sim::Object *o : sim::made_objects()) {
    if (o->kind == sim::Kind::Note) {
      EXPECT_EQ(o->note->prefs.mpr[44], 1e300);
    }
  }
  EXPECT_EQ(MarkNames(), Texts{"クオルネ"});
}

// Entries each valid on its own whose table lies beyond the doubles: the
// host refuses the rule that would start or end there, the failure is
// reported, and the closing undo leaves the part as it was.
struct BeyondCase {
  const char *name;
  json table_point;
  json edits;
  Texts picks;
};

void PrintTo(const BeyondCase &c, std::ostream *os) { *os << c.name; }

class BeyondTest : public CommandTest, public ::testing::WithParamInterface<BeyondCase> {};

TEST_P(BeyondTest, TheHostRefusesTheRuleAndNothingIsLeft) {
  const BeyondCase &c = GetParam();
  json part = {{"arcs", {Hole("H1", 10, 10, 3), Hole("H2", 20, 10, 3)}}};
  RunJson({{"part", part}, {"script", Script(c.table_point, c.edits, c.picks)}});
  const auto &log = sim::world().syslog;
  ASSERT_EQ(log.size(), 5u) << Syslog();
  EXPECT_EQ(log[0].rfind("*** ERROR code " + std::to_string(sim::kBadArgument) + " at line ", 0),
            0u)
      << log[0];
  EXPECT_NE(log[0].find(" in table/table_rule.cpp:\n"), std::string::npos) << log[0];
  EXPECT_EQ(log[3].rfind("UF_CURVE_create_line(", 0), 0u) << log[3];
  EXPECT_EQ(Listing(), Syslog());
  EXPECT_TRUE(sim::made_objects().empty()) << "the unfinished batch is undone";
  EXPECT_TRUE(MarkNames().empty());
  EXPECT_EQ(HighlightedCount(), 0);
}

INSTANTIATE_TEST_SUITE_P(Tables, BeyondTest,
                         ::testing::Values(
                             // 4 x 1e308 overflows: the top rule would end at infinity.
                             BeyondCase{"widths_summing_past_the_largest_double",
                                        CommandTest::Point(0, 100),
                                        {{"9", 1e308}, {"10", 1e308}, {"11", 1e308}, {"12", 1e308}},
                                        {"H1"}},
                             // The second row's rule would lie at minus infinity.
                             BeyondCase{"rows_falling_past_the_largest_double",
                                        CommandTest::Point(0, 100),
                                        {{"8", 1e308}},
                                        {"H1", "H2"}},
                             // At 1e300 the table's 65 units of width vanish: a rule of no length.
                             BeyondCase{"table_so_far_out_its_width_vanishes",
                                        CommandTest::Point(1e300, 100),
                                        json::object(),
                                        {"H1"}}),
                         [](const ::testing::TestParamInfo<BeyondCase> &i) {
                           return std::string(i.param.name);
                         });

}  // namespace
