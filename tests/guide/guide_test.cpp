// The user guide (docs/guide.ja.md) against the library as a user meets it:
// the whole command is run through the simulated host, and what its dialogs
// and message boxes show is compared with the guide's tables. The dialogs'
// titles and cues; the settings' labels and defaults as the menu offers
// them; for each setting, entries at and just past the bounds the guide
// gives, each refused one with the guide's message, and integer items
// taking integers only. A change to an item that the guide does not follow
// fails here.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <optional>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "run_scenario.h"
#include "sim/runner/run.h"
#include "sim/text/cp932.h"
#include "sim/world.h"

namespace {

namespace fs = std::filesystem;
using nlohmann::json;

std::string read_file(const fs::path &path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::string trim(const std::string &s) {
  const size_t b = s.find_first_not_of(" \t\r");
  if (b == std::string::npos) return "";
  return s.substr(b, s.find_last_not_of(" \t\r") - b + 1);
}

// A cell's text without the 「」 that quote the system's own texts; the
// dash that stands for no text gives the empty text.
std::string unquote(const std::string &cell) {
  static const std::string open = "「", close = "」", dash = "—";
  if (cell == dash) return "";
  if (cell.size() >= open.size() + close.size() && cell.compare(0, open.size(), open) == 0 &&
      cell.compare(cell.size() - close.size(), close.size(), close) == 0)
    return cell.substr(open.size(), cell.size() - open.size() - close.size());
  return cell;
}

// One Markdown table: its header cells and rows, cells trimmed, keyed by
// the header's names.
struct Table {
  std::vector<std::string> header;
  std::vector<std::map<std::string, std::string>> rows;
};

std::vector<std::string> cells_of(const std::string &line) {
  std::vector<std::string> cells;
  std::string body = trim(line);
  if (body.size() < 2 || body.front() != '|' || body.back() != '|') return cells;
  std::istringstream in(body.substr(1, body.size() - 2));
  for (std::string cell; std::getline(in, cell, '|');) cells.push_back(trim(cell));
  return cells;
}

// The first table of the guide whose header has the column `column`.
Table table_with_column(const std::string &markdown, const std::string &column) {
  std::istringstream in(markdown);
  std::vector<std::string> lines;
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  for (size_t i = 0; i + 1 < lines.size(); i++) {
    Table t;
    t.header = cells_of(lines[i]);
    bool has = false;
    for (const auto &h : t.header) has = has || h == column;
    if (!has || cells_of(lines[i + 1]).size() != t.header.size()) continue;
    for (size_t j = i + 2; j < lines.size(); j++) {
      const auto cells = cells_of(lines[j]);
      if (cells.empty()) break;
      std::map<std::string, std::string> row;
      for (size_t k = 0; k < t.header.size() && k < cells.size(); k++) row[t.header[k]] = cells[k];
      if (cells.size() != t.header.size()) row["#bad"] = lines[j];
      t.rows.push_back(row);
    }
    return t;
  }
  return {};
}

const std::string &guide() {
  static const std::string text = read_file(quorne_test::source_dir() + "/docs/guide.ja.md");
  return text;
}

// What one run of the command showed.
struct Shown {
  int exit_code = -1;
  std::vector<sim::Event> dialogs;         // DialogShown, in order, texts in UTF-8
  std::vector<std::string> message_boxes;  // UTF-8
  int scenario_errors = 0;
};

std::string utf8(const std::string &cp932) { return sim::cp932_to_utf8_lossy(cp932); }

// Runs the command on a small part in the WCS with these answers; dialogs
// past the script's end are cancelled by the host. `typed` goes into the
// menu answers after the file is read, as a person would type it, so that
// only the menu dialog itself judges whether an item takes it.
Shown run_command(const json &script, const std::map<int, double> &typed = {}) {
  const json scenario = {
      {"description", "the guide's check"},
      {"part",
       {{"arcs",
         {{{"name", "D10"}, {"center", {30, 10, 0}}, {"normal", {0, 0, 1}}, {"radius", 5}}}}}},
      {"script", script}};
  const quorne_test::TempDir temp;
  const fs::path dir = temp.path();
  const fs::path file = dir / "scenario.json";
  std::ofstream(file) << scenario.dump(1);
  const sim::RunInfo info =
      sim::run_scenario(file.string(), QUORNE_MODULE_FILE, [&](sim::World &w) {
        for (sim::Answer &a : w.script)
          if (a.dialog == sim::Answer::Dialog::Menu)
            for (const auto &[item, value] : typed) a.edits[item] = value;
      });
  Shown s;
  s.exit_code = info.exit_code;
  for (sim::Event e : sim::world().events) {
    if (e.what == sim::Event::What::DialogShown) {
      e.text = utf8(e.text);
      e.detail = utf8(e.detail);
      s.dialogs.push_back(e);
    } else if (e.what == sim::Event::What::MessageBox) {
      s.message_boxes.push_back(utf8(e.text));
    } else if (e.what == sim::Event::What::ScenarioError) {
      s.scenario_errors++;
    }
  }
  return s;
}

// Up to the settings dialog, in the WCS, which is then answered OK.
json to_settings() {
  return json::array({{{"dialog", "single"}},
                      {{"dialog", "point"}, {"point", {0, 0, 0}}},
                      {{"dialog", "point"}, {"point", {50, 50, 0}}},
                      {{"dialog", "menu"}}});
}

TEST(Guide, NamesEachDialogsTitleAndCueAsShown) {
  const Table t = table_with_column(guide(), "キュー");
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
  const Table t = table_with_column(guide(), "受け付ける値");
  for (const char *column :
       {"番号", "項目名", "意味", "既定値", "受け付ける値", "受け付けないときのメッセージ"}) {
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
    EXPECT_EQ(rows[k].at("番号"), std::to_string(k));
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
