// The user guide (docs/guide.ja.md) against the library as a user meets it:
// the whole command is run through the simulated host, and what its dialogs
// and message boxes show is compared with the guide's tables. The dialogs'
// titles and cues; the settings' labels and defaults as the menu offers
// them; for each setting, entries at and just past the bounds the guide
// gives, each refused one with the guide's message, and integer items
// taking integers only. A change to an item that the guide does not follow
// fails here.
#include <optional>
#include <regex>

#include "guide_support.h"

namespace guide_test {
namespace {

// Runs the command on a small part in the WCS with these answers; dialogs
// past the script's end are cancelled by the host.
Shown run_command(const json &script, const std::map<int, double> &typed = {}) {
  return run_scenario({{"description", "the guide's check"},
                       {"part", part_of({{"D10", 30, 10, 10}})},
                       {"script", script}},
                      typed);
}

TEST(Guide, NamesEachDialogsTitleAndCueAsShown) {
  const Table t = table_with_column("キュー");
  ASSERT_EQ(t.rows.size(), 5u) << "the guide's dialog table";

  json script = to_settings();
  script.push_back({{"dialog", "class"}, {"action", "cancel"}});
  const Shown s = run_command(script);
  ASSERT_EQ(s.exit_code, sim::kExitOk);
  ASSERT_EQ(s.dialogs.size(), 5u);
  for (size_t k = 0; k < 5; k++) {
    const sim::Event &e = s.dialogs[k];
    // The selection dialogs show a cue (their first text) and a title; the
    // point dialog only a cue, the menu only a title.
    std::string title, cue;
    if (e.op == "uc1616")
      cue = e.text;
    else if (e.op == "uc1608")
      title = e.text;
    else {
      cue = e.text;
      title = e.detail;
    }
    SCOPED_TRACE("dialog " + std::to_string(k + 1) + " (" + e.op + ")");
    EXPECT_EQ(t.rows[k].at("順"), std::to_string(k + 1));
    EXPECT_EQ(unquote(t.rows[k].at("タイトル")), title);
    EXPECT_EQ(unquote(t.rows[k].at("キュー")), cue);
  }
}

// The settings table's rows, checked for shape.
std::vector<std::map<std::string, std::string>> settings_rows() {
  const Table t = table_with_column("受け付ける値");
  for (const char *column :
       {"項目番号", "項目名", "意味", "既定値", "受け付ける値", "受け付けないときのメッセージ"}) {
    bool has = false;
    for (const auto &h : t.header) has = has || h == column;
    EXPECT_TRUE(has) << "the guide's settings table has no column " << column;
  }
  for (const auto &row : t.rows) EXPECT_EQ(row.count("#bad"), 0u) << row.at("#bad");
  return t.rows;
}

TEST(Guide, ListsTheSettingsWithTheMenusLabelsAndDefaults) {
  const auto rows = settings_rows();
  const Shown s = run_command(to_settings());
  ASSERT_GE(s.dialogs.size(), 4u);
  ASSERT_EQ(s.dialogs[3].op, "uc1608");
  // The menu shows one "label = value" line per item.
  std::vector<std::pair<std::string, std::string>> items;
  std::istringstream in(s.dialogs[3].detail);
  for (std::string line; std::getline(in, line);) {
    const size_t eq = line.find(" = ");
    ASSERT_NE(eq, std::string::npos) << line;
    items.emplace_back(line.substr(0, eq), line.substr(eq + 3));
  }
  ASSERT_EQ(rows.size(), items.size()) << "the guide lists " << rows.size() << " settings";
  for (size_t k = 0; k < items.size(); k++) {
    SCOPED_TRACE("item " + std::to_string(k) + " " + items[k].first);
    EXPECT_EQ(rows[k].at("項目番号"), std::to_string(k));
    EXPECT_EQ(rows[k].at("項目名"), items[k].first);
    EXPECT_EQ(std::stod(rows[k].at("既定値")), std::stod(items[k].second))
        << "guide: " << rows[k].at("既定値") << ", menu: " << items[k].second;
    EXPECT_FALSE(rows[k].at("意味").empty());
  }
}

// What the guide says an item accepts, in the forms it uses.
struct Accepts {
  bool integer = false;
  std::optional<double> low;    // the least value accepted, or
  std::optional<double> above;  // every value above this one
  std::optional<double> high;   // the greatest accepted
  bool above_size = false;      // above the character size entered
};

std::optional<Accepts> parse_accepts(const std::string &cell) {
  static const std::string number = "(-?[0-9]+(?:\\.[0-9]+)?)";
  static const std::regex at_least("^" + number + " 以上の(整数|数値)$");
  static const std::regex range("^" + number + "～" + number + " の(整数|数値)$");
  static const std::regex greater("^" + number + " より大きい(整数|数値)$");
  static const std::regex above_size("^文字サイズより大きい(整数|数値)$");
  std::smatch m;
  Accepts a;
  if (std::regex_match(cell, m, at_least)) {
    a.low = std::stod(m[1]);
    a.integer = m[2] == "整数";
  } else if (std::regex_match(cell, m, range)) {
    a.low = std::stod(m[1]);
    a.high = std::stod(m[2]);
    a.integer = m[3] == "整数";
  } else if (std::regex_match(cell, m, greater)) {
    a.above = std::stod(m[1]);
    a.integer = m[2] == "整数";
  } else if (std::regex_match(cell, m, above_size)) {
    a.above_size = true;
    a.integer = m[1] == "整数";
  } else {
    return std::nullopt;
  }
  return a;
}

struct Probe {
  std::map<int, double> edits;  // item -> value typed
  bool accepted;                // as the guide says
  std::string why;
};

// Entries at each bound the guide gives and just past it, in a dialog whose
// character size is `size`: as it stands, or entered beside the probe.
std::vector<Probe> probes_for(int item, const Accepts &a, double size, bool size_entered) {
  const double step = a.integer ? 1 : 0.001;
  auto entry = [&](double value) {
    std::map<int, double> edits = {{item, value}};
    if (size_entered) edits[4] = size;
    return edits;
  };
  std::vector<Probe> p;
  if (a.low) {
    p.push_back({entry(*a.low), true, "the least value"});
    p.push_back({entry(*a.low - step), false, "just below the least value"});
  }
  if (a.high) {
    p.push_back({entry(*a.high), true, "the greatest value"});
    p.push_back({entry(*a.high + step), false, "just above the greatest value"});
  }
  if (a.above) {
    p.push_back({entry(*a.above), false, "the bound itself"});
    p.push_back({entry(*a.above + step), true, "just above the bound"});
  }
  if (a.above_size) {
    p.push_back({entry(size), false, "the character size"});
    p.push_back({entry(size + step), true, "just above the character size"});
  }
  return p;
}

TEST(Guide, GivesWhatEachSettingAcceptsAndTheMessageWhenNot) {
  const auto rows = settings_rows();
  ASSERT_EQ(rows.size(), 14u);
  const double size_default = std::stod(rows[4].at("既定値"));
  for (size_t item = 0; item < rows.size(); item++) {
    const auto &row = rows[item];
    SCOPED_TRACE("item " + std::to_string(item) + " " + row.at("項目名") + ": " +
                 row.at("受け付ける値"));
    const auto accepts = parse_accepts(row.at("受け付ける値"));
    ASSERT_TRUE(accepts) << "the guide words what item " << item
                         << " accepts in a form this test does not read";
    const std::string message = unquote(row.at("受け付けないときのメッセージ"));
    // Every item but the size itself is tried again beside another size
    // entered (5, which every other default exceeds), so that a bound the
    // guide gives as a number cannot stand for "above the size".
    std::vector<Probe> probes = probes_for(static_cast<int>(item), *accepts, size_default, false);
    if (item != 4)
      for (const Probe &p : probes_for(static_cast<int>(item), *accepts, 5.0, true))
        probes.push_back(p);
    for (const Probe &probe : probes) {
      std::string typed;
      for (const auto &[k, v] : probe.edits)
        typed += " " + std::to_string(k) + "=" + std::to_string(v);
      SCOPED_TRACE(probe.why + ":" + typed);
      const Shown s = run_command(to_settings(), probe.edits);
      EXPECT_EQ(s.exit_code, sim::kExitOk);
      ASSERT_GE(s.dialogs.size(), 5u);
      if (probe.accepted) {
        EXPECT_TRUE(s.message_boxes.empty()) << s.message_boxes.front();
        EXPECT_EQ(s.dialogs[4].op, "UF_UI_select_with_class_dialog")
            << "the settings were not accepted";
      } else {
        EXPECT_EQ(s.message_boxes, std::vector<std::string>{message});
        EXPECT_EQ(s.dialogs[4].op, "uc1608") << "the settings dialog did not open again";
      }
    }
    // An integer item takes whole numbers only: the host's menu refuses a
    // fraction there. A real item takes one within its range.
    const double inside = accepts->low     ? *accepts->low + 0.5
                          : accepts->above ? *accepts->above + 0.5
                                           : size_default + 0.5;
    const Shown s = run_command(to_settings(), {{static_cast<int>(item), inside}});
    if (accepts->integer) {
      EXPECT_EQ(s.scenario_errors, 1)
          << "item " << item << " took " << inside << " though the guide says 整数";
    } else {
      EXPECT_EQ(s.scenario_errors, 0)
          << "item " << item << " takes integers only, the guide says 数値";
      EXPECT_TRUE(s.message_boxes.empty()) << inside << " refused";
    }
  }
}

}  // namespace
}  // namespace guide_test
