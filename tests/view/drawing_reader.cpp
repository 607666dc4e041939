// Line-by-line and element-by-element readers; regular expressions are
// enough for the SVG, whose every element stands on a line of its own.
#include "drawing_reader.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <fstream>
#include <regex>
#include <sstream>

namespace view_test {
namespace {

// Strips spaces only, so a tab stays; text that is all spaces gives an empty string.
std::string trim(const std::string &s) {
  const auto a = s.find_first_not_of(' ');
  if (a == std::string::npos) return "";
  return s.substr(a, s.find_last_not_of(' ') - a + 1);
}

bool starts(const std::string &s, const std::string &p) { return s.rfind(p, 0) == 0; }

std::string unescape(std::string s) {
  // The ampersand entity comes last so that an escaped entity name is not decoded twice:
  // "&amp;lt;" holds no "&lt;" while that pair is tried, and ends as the text "&lt;".
  const std::pair<const char *, const char *> entities[] = {
      {"&lt;", "<"}, {"&gt;", ">"}, {"&quot;", "\""}, {"&amp;", "&"}};
  for (const auto &e : entities)
    for (size_t at; (at = s.find(e.first)) != std::string::npos;)
      s.replace(at, std::strlen(e.first), e.second);
  return s;
}

// The space before the name keeps "width" from matching inside "stroke-width". A missing or
// non-numeric attribute gives NAN, which near() never accepts, so svg_table passes over a line
// that lacks a coordinate.
double attr(const std::string &element, const std::string &name) {
  const std::regex re(" " + name + "=\"([-0-9.e]+)\"");
  std::smatch m;
  return std::regex_search(element, m, re) ? std::stod(m[1]) : NAN;
}

// An absent attribute and an empty one both come back as an empty string, and entities stay
// escaped.
std::string attr_text(const std::string &element, const std::string &name) {
  const std::regex re(" " + name + "=\"([^\"]*)\"");
  std::smatch m;
  return std::regex_search(element, m, re) ? std::string(m[1]) : std::string();
}

bool near(double a, double b) { return std::fabs(a - b) < 1e-3; }

}  // namespace

// Decodes each UTF-8 sequence from its lead byte. "ク" is E3 82 AF: the lead leaves 3, the next
// bytes make 0xC2 and then 0x30AF, which counts two columns.
size_t columns(const std::string &s) {
  size_t n = 0;
  for (size_t i = 0; i < s.size();) {
    const auto b = static_cast<unsigned char>(s[i]);
    uint32_t cp = b;
    size_t len = 1;
    if (b >= 0xF0)
      len = 4, cp = b & 0x07;
    else if (b >= 0xE0)
      len = 3, cp = b & 0x0F;
    else if (b >= 0xC0)
      len = 2, cp = b & 0x1F;
    // The bound on i + k keeps a sequence cut off at the end of the text from reading past it.
    for (size_t k = 1; k < len && i + k < s.size(); ++k)
      cp = (cp << 6) | (static_cast<unsigned char>(s[i + k]) & 0x3F);
    i += len;
    // Half-width katakana lie inside the wide range tested below, so they have to be taken out by
    // hand.
    const bool halfwidth_kana = cp >= 0xFF61 && cp <= 0xFF9F;
    n += (cp >= 0x2E80 && cp <= 0xFFE6 && !halfwidth_kana) ? 2 : 1;
  }
  return n;
}

Grid read_grid(const std::string &transcript) {
  Grid g;
  std::istringstream in(transcript);
  std::string line;
  bool inside = false, numbers = false;
  while (std::getline(in, line)) {
    // Tested before the general "== " check, which would otherwise take this heading for the end
    // of the section.
    if (starts(line, "== hole tables in the drawing")) {
      inside = g.found = true;
      continue;
    }
    if (!inside) continue;
    if (starts(line, "== ")) break;
    // Kept before the line is sorted into a kind, so lines that fit no pattern still show up in
    // the text.
    g.text += line + "\n";
    if (starts(line, "table ")) {
      g.tables.push_back(GridTable{line, {}, {}, {}, {}});
      numbers = false;
    } else if (starts(line, "numbers at holes")) {
      numbers = true;
    } else if (numbers && starts(line, "  \"")) {
      // "  "N" at "NAME" (...): WHERE"
      const std::regex re("^  \"([^\"]*)\" at \"([^\"]*)\" \\([^)]*\\): (.*)$");
      std::smatch m;
      if (std::regex_match(line, m, re)) g.numbers.push_back({m[1], m[2], m[3]});
    } else if (!g.tables.empty() && starts(line, "  |")) {
      GridTable &t = g.tables.back();
      std::vector<std::string> raw;
      // Drops the indent and the opening bar, so each later bar closes one cell: "  | 1 | 10 |"
      // gives " 1 " and " 10 ".
      const std::string body = line.substr(3);
      for (size_t at = 0, bar; (bar = body.find('|', at)) != std::string::npos; at = bar + 1)
        raw.push_back(body.substr(at, bar - at));
      std::vector<std::string> cells;
      for (const auto &r : raw) cells.push_back(trim(r));
      t.raw.push_back(raw);
      t.cells.push_back(cells);
      t.lines.push_back(line);
    } else if (!g.tables.empty() && starts(line, "  +=")) {
      // The rows read so far are the 1-based number of the row just closed, header included: a
      // header and three rows give 4.
      g.tables.back().batch_ends.push_back(g.tables.back().cells.size());
    }
  }
  return g;
}

Svg read_svg(const std::string &doc) {
  Svg s;
  std::istringstream in(doc);
  std::string line;
  const std::regex text_re(
      "<text transform=\"translate\\(([-0-9.e]+) ([-0-9.e]+)\\) scale\\(([-0-9.e]+) 1\\)\" "
      "font-size=\"([-0-9.e]+)\""
      "(?: textLength=\"([-0-9.e]+)\")? fill=\"([^\"]+)\">(.*)</text>");
  while (std::getline(in, line)) {
    std::smatch m;
    if (starts(line, "<svg ")) {
      s.width = attr(line, "width");
      s.height = attr(line, "height");
      std::istringstream vb(attr_text(line, "viewBox"));
      vb >> s.vx >> s.vy >> s.vw >> s.vh;
    } else if (starts(line, "<line ")) {
      s.lines.push_back({attr(line, "x1"), attr(line, "y1"), attr(line, "x2"), attr(line, "y2"),
                         attr_text(line, "stroke")});
    } else if (starts(line, "<circle ")) {
      s.circles.push_back(
          {attr(line, "cx"), attr(line, "cy"), attr(line, "r"), attr_text(line, "stroke")});
    } else if (std::regex_match(line, m, text_re)) {
      // textLength is optional, and std::stod throws on an empty match, hence the test; with
      // length 0, middle() is simply x.
      s.texts.push_back({std::stod(m[1]), std::stod(m[2]), std::stod(m[3]), std::stod(m[4]),
                         m[5].matched ? std::stod(m[5]) : 0.0, m[6], unescape(m[7])});
    }
  }
  return s;
}

// The cells point into svg.texts, so the Svg must outlive the result and its texts must not be
// changed meanwhile.
std::vector<std::vector<SvgCell>> svg_table(const Svg &svg, double left, double top, size_t rows) {
  // In the SVG y grows downwards: the drawing's y is its negation.
  std::vector<double> levels;
  for (const SvgLine &l : svg.lines)
    if (near(l.y1, l.y2) && near(std::min(l.x1, l.x2), left) && -l.y1 <= top + 1e-3)
      levels.push_back(-l.y1);
  std::sort(levels.rbegin(), levels.rend());
  // Sorted from the top down first, because unique merges only neighbours; a rule drawn twice
  // would otherwise make a row of no height.
  levels.erase(std::unique(levels.begin(), levels.end(), near), levels.end());
  std::vector<std::vector<SvgCell>> out;
  // Without a rule at the requested top there is no table here, and the result is empty. It can
  // also hold fewer rows than asked for when the rules run out.
  if (levels.empty() || !near(levels.front(), top)) return out;
  for (size_t r = 0; r < rows && r + 1 < levels.size(); ++r) {
    const double hi = levels[r], lo = levels[r + 1];
    std::vector<double> edges;
    // A vertical rule counts for this row only if it spans the whole height from lo to hi, so each
    // row finds its own columns.
    for (const SvgLine &l : svg.lines)
      if (near(l.x1, l.x2) && l.x1 >= left - 1e-3 && std::min(-l.y1, -l.y2) <= lo + 1e-3 &&
          std::max(-l.y1, -l.y2) >= hi - 1e-3)
        edges.push_back(l.x1);
    std::sort(edges.begin(), edges.end());
    edges.erase(std::unique(edges.begin(), edges.end(), near), edges.end());
    // Only the rules of this table: those from its left edge on, without a gap.
    std::vector<SvgCell> row;
    for (size_t c = 0; c + 1 < edges.size(); ++c) {
      SvgCell cell{{}, edges[c], edges[c + 1]};
      for (const SvgText &t : svg.texts)
        if (t.middle() > edges[c] + 1e-3 && t.middle() < edges[c + 1] - 1e-3 && -t.y < hi &&
            -t.y > lo)
          cell.texts.push_back(&t);
      row.push_back(cell);
    }
    out.push_back(row);
  }
  return out;
}

}  // namespace view_test
