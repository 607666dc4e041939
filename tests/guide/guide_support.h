// What the guide tests share: the guide's text, its sections, tables and
// code blocks; and one run of the command through the simulated host with
// what the user saw (dialogs, message boxes, the listing window and system
// log, the tables and numbers read back from the drawing, the undo marks).
#ifndef QUORNE_TESTS_GUIDE_GUIDE_SUPPORT_H
#define QUORNE_TESTS_GUIDE_GUIDE_SUPPORT_H

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "run_scenario.h"
#include "sim/runner/readback.h"
#include "sim/runner/run.h"
#include "sim/text/cp932.h"
#include "sim/world.h"
#include "tests/support/read_file.h"

namespace guide_test {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;

using quorne_test::read_file;

std::string trim(const std::string &s) {
  const size_t b = s.find_first_not_of(" \t\r");
  if (b == std::string::npos) return "";
  return s.substr(b, s.find_last_not_of(" \t\r") - b + 1);
}

const std::string &guide() {
  static const std::string text = read_file(quorne_test::source_dir() + "/docs/guide.ja.md");
  return text;
}

// The text of the guide's section whose heading starts with `heading`
// ("9. ", "5.3 "), up to the next heading of any level.
std::string section(const std::string &heading) {
  std::istringstream in(guide());
  std::string out;
  bool inside = false;
  for (std::string line; std::getline(in, line);) {
    const bool is_heading = line.rfind("#", 0) == 0;
    if (is_heading) {
      const size_t space = line.find(' ');
      inside = space != std::string::npos && line.compare(space + 1, heading.size(), heading) == 0;
      continue;
    }
    if (inside) out += line + "\n";
  }
  return out;
}

// The guide states a fact in these words (so that the test beside it
// checks what the guide says, and a reworded guide is checked again).
::testing::AssertionResult GuideSays(const std::string &words) {
  if (guide().find(words) != std::string::npos) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "the guide no longer says: " << words;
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
Table table_with_column(const std::string &column) {
  std::istringstream in(guide());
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

// The lines of the first fenced code block in a text.
std::vector<std::string> code_block(const std::string &text) {
  std::istringstream in(text);
  std::vector<std::string> lines;
  bool inside = false;
  for (std::string line; std::getline(in, line);) {
    if (line.rfind("```", 0) == 0) {
      if (inside) return lines;
      inside = true;
      continue;
    }
    if (inside) lines.push_back(line);
  }
  return {};
}

std::string utf8(const std::string &cp932) { return sim::cp932_to_utf8_lossy(cp932); }

// A table as the drawing shows it: rows from the header down, each cell's
// notes joined by a space.
using Grid = std::vector<std::vector<std::string>>;

// A number standing at a hole: its text, the hole's name, where it stands
// (on a view's sheet, or in the WCS's XY plane) and whether on a sheet.
struct Number {
  std::string text, hole;
  double x = 0, y = 0;
  bool on_sheet = false;
  double text_x = 0, text_y = 0;  // the middle of its text as laid out
};

// A table's place and its rules as the drawing shows them: the upper-left
// corner in the WCS, how many selections it holds, and each row's column
// rules (WCS X, left to right), the header's first.
struct Shape {
  double left = 0, top = 0;
  int batches = 0;
  std::vector<std::vector<double>> edges;
};

// What one run of the command showed.
struct Shown {
  int exit_code = -1;
  int unload_answer = 0;                   // what ufusr_ask_unload answered the host
  bool unloaded = false;                   // and the module was unloaded after the run
  std::vector<sim::Event> dialogs;         // DialogShown, in order, texts in UTF-8
  std::vector<std::string> message_boxes;  // UTF-8
  int scenario_errors = 0;
  std::string listing, syslog;  // every piece, UTF-8
  std::vector<Grid> tables;     // as read back from the lines and notes left
  std::vector<Shape> shapes;    // the same tables' corners and rules
  std::vector<Number> numbers;
  std::vector<std::string> marks;  // names of the undo marks left, UTF-8
  struct Header {
    double x = 0, y = 0;  // a "番号" title's anchor in the WCS
  };
  std::vector<Header> headers;
};

// Runs the command on `scenario`. `typed` goes into every menu answer after
// the file is read, as a person would type it, so that only the menu dialog
// itself judges whether an item takes it.
Shown run_scenario(const json &scenario, const std::map<int, double> &typed = {}) {
  const quorne_test::TempDir temp;
  const fs::path file = fs::path(temp.path()) / "scenario.json";
  std::ofstream(file) << scenario.dump(1);
  const sim::RunInfo info =
      sim::run_scenario(file.string(), QUORNE_MODULE_FILE, [&](sim::World &w) {
        for (sim::Answer &a : w.script)
          if (a.dialog == sim::Answer::Dialog::Menu)
            for (const auto &[item, value] : typed) a.edits[item] = value;
      });
  Shown s;
  s.exit_code = info.exit_code;
  s.unload_answer = info.unload_answer;
  s.unloaded = info.unloaded;
  const sim::World &w = sim::world();
  for (sim::Event e : w.events) {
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
  for (const std::string &piece : w.listing) s.listing += utf8(piece);
  for (const std::string &piece : w.syslog) s.syslog += utf8(piece);
  for (const sim::Mark &m : w.marks) s.marks.push_back(utf8(m.name));
  sim::Readback rb;
  sim::read_back(w, rb);
  for (const sim::ReadTable &t : rb.tables) {
    Grid grid;
    for (const sim::ReadRow &row : t.rows) {
      std::vector<std::string> cells;
      for (const auto &notes : row.cells) {
        std::string cell;
        for (const sim::ReadNote *n : notes) cell += (cell.empty() ? "" : " ") + n->text();
        cells.push_back(cell);
      }
      grid.push_back(cells);
    }
    s.tables.push_back(grid);
    Shape shape{t.top_left.x, t.top_left.y, t.batches, {}};
    for (const sim::ReadRow &row : t.rows) shape.edges.push_back(row.edges);
    s.shapes.push_back(shape);
  }
  for (const sim::HoleNumber &h : rb.numbers)
    s.numbers.push_back({h.note->text(), utf8(h.hole->name), h.at.x, h.at.y, h.view != nullptr,
                         h.note->centre.x, h.note->centre.y});
  for (const sim::ReadNote &n : rb.notes)
    if (n.text() == "番号") s.headers.push_back({n.in_wcs.x, n.in_wcs.y});
  return s;
}

// A part of full circles in the WCS's XY plane: name -> centre and diameter.
struct Hole {
  std::string name;
  double x, y, diameter;
};

json part_of(const std::vector<Hole> &holes) {
  json arcs = json::array();
  for (const Hole &h : holes)
    arcs.push_back({{"name", h.name},
                    {"center", {h.x, h.y, 0}},
                    {"normal", {0, 0, 1}},
                    {"radius", h.diameter / 2}});
  return {{"arcs", arcs}};
}

// The answers up to the settings dialog, in the WCS, origin (0, 0, 0), the
// table at `corner`; the settings then answered OK with `edits`.
json to_settings(const json &edits = json::object(), std::vector<double> corner = {50, 50, 0}) {
  json menu = {{"dialog", "menu"}};
  if (!edits.empty()) menu["edits"] = edits;
  return json::array({{{"dialog", "single"}},
                      {{"dialog", "point"}, {"point", {0, 0, 0}}},
                      {{"dialog", "point"}, {"point", corner}},
                      menu});
}

json picks(const std::vector<std::string> &names) {
  return {{"dialog", "class"}, {"picks", names}};
}

json example(const std::string &name) {
  return json::parse(read_file(quorne_test::source_dir() + "/examples/" + name));
}

}  // namespace
}  // namespace guide_test

#endif
