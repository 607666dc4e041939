// Text grids of the tables. Every number goes through number_text, so the
// grid reads the same on every platform.
#include "sim/runner/grid.h"

#include <algorithm>
#include <cmath>
#include <sstream>

#include "sim/host_api.h"
#include "sim/text/cp932.h"
#include "sim/text/printable.h"
#include "sim/util/number_text.h"

namespace sim {
namespace {

// Lays a read-back part out as plain text: the tables first, then the numbers at holes, then notes
// and lines that belong to neither. tables_text drives it and hands each table to write_table,
// which measures every cell before printing any, so that columns line up where full-width
// characters take two places. Measuring and printing both take a cell's text from cell_text, so
// the widths fit what is printed. Object names are turned from code page 932 into UTF-8 on the way
// out.
std::string num(double x) { return number_text(x, 6); }

std::string pt(const Point2 &p) { return "(" + num(p.x) + ", " + num(p.y) + ")"; }

std::string quote(const std::string &utf8) { return "\"" + utf8 + "\""; }

// The next code point of a UTF-8 text, from i on; i moves past it. A broken
// sequence counts as one character of one byte.
uint32_t next_code_point(const std::string &s, size_t &i) {
  // i must be below s.size(). Each path moves i on by at least one, which is what ends the loop in
  // display_width.
  const auto b = static_cast<unsigned char>(s[i]);
  const size_t n = sim::utf8_length(s, i);
  if (n <= 1) {
    ++i;
    return b;
  }
  // The mask keeps the lead byte's payload bits: for n = 3 it is 0x0F. So E3 81 82 gives 3, then
  // 0xC1, then 0x3042.
  uint32_t cp = b & (0x7Fu >> n);
  for (size_t k = 1; k < n; ++k) cp = (cp << 6) | (static_cast<unsigned char>(s[i + k]) & 0x3Fu);
  i += n;
  return cp;
}

int code_point_width(uint32_t cp) {
  // Must come before the wide ranges: 0x3099 and 0x309A also lie within 0x3041 to 0x33FF and would
  // count as two.
  if ((cp >= 0x0300 && cp <= 0x036F) || (cp >= 0x3099 && cp <= 0x309A)) return 0;  // combining
  // Half-width katakana, from 0xFF61 on, fall between two of these ranges and so count as one.
  if ((cp >= 0x1100 && cp <= 0x115F) || (cp >= 0x2E80 && cp <= 0x303E) ||
      (cp >= 0x3041 && cp <= 0x33FF) || (cp >= 0x3400 && cp <= 0x4DBF) ||
      (cp >= 0x4E00 && cp <= 0x9FFF) || (cp >= 0xA000 && cp <= 0xA4CF) ||
      (cp >= 0xAC00 && cp <= 0xD7A3) || (cp >= 0xF900 && cp <= 0xFAFF) ||
      (cp >= 0xFE30 && cp <= 0xFE4F) || (cp >= 0xFF00 && cp <= 0xFF60) ||
      (cp >= 0xFFE0 && cp <= 0xFFE6) || (cp >= 0x20000 && cp <= 0x3FFFD))
    return 2;
  return 1;
}

// The horizontal alignment of a note's anchor: 0 left, 1 centre, 2 right.
int horizontal_part(int alignment) {
  // Alignments run left to right, row by row: 5 gives 4 % 3 = 1, centre, and 7 gives 0, left. A
  // value outside 1 to 9 is treated as left.
  return alignment >= 1 && alignment <= 9 ? (alignment - 1) % 3 : 0;
}

// Pads by display width, not bytes. Text wider than width is left whole, and an odd gap puts the
// extra space on the right when centred: 3 splits into 1 and 2.
std::string padded(const std::string &text, size_t width, int where) {
  const size_t w = display_width(text);
  const size_t gap = width > w ? width - w : 0;
  const size_t left = where == 0 ? 0 : where == 1 ? gap / 2 : gap;
  return std::string(left, ' ') + text + std::string(gap - left, ' ');
}

// The 2 covers the space on either side of a cell's text, so widths 3 and 1 give +-----+---+.
std::string rule(const std::vector<size_t> &widths, char c) {
  std::string out = "+";
  for (size_t w : widths) out += std::string(w + 2, c) + "+";
  return out;
}

std::string widths_text(const std::vector<double> &edges) {
  std::string out;
  // Edges 0, 10, 25 give widths 10 and 15. Writing i + 1 on the left keeps an empty list from
  // wrapping around at size() - 1.
  for (size_t i = 0; i + 1 < edges.size(); ++i)
    out += (i ? ", " : "") + num(edges[i + 1] - edges[i]);
  return out;
}

std::string joined_heights(const std::vector<std::string> &heights) {
  std::string out;
  for (const std::string &h : heights) out += (out.empty() ? "" : ", ") + h;
  return out;
}

void write_table(std::ostringstream &out, const ReadTable &t, size_t index) {
  // The first row is the header; the rows under it are counted from 1, as
  // the holes in them are numbered.
  const size_t body = t.rows.empty() ? 0 : t.rows.size() - 1;
  out << "table " << index << ": upper-left corner " << pt(t.top_left) << " in the WCS, "
      << (t.rows.empty() ? "no rows"
          : body == 0    ? "a header alone"
                         : "a header and " + std::to_string(body) + (body == 1 ? " row" : " rows"))
      << ", " << t.batches << (t.batches == 1 ? " batch" : " batches") << "\n";
  // Rows may differ in their number of cells; the longest sets the column count, and shorter rows
  // are filled out with blank cells.
  size_t columns = 0;
  for (const ReadRow &r : t.rows) columns = std::max(columns, r.cells.size());
  std::vector<size_t> widths(columns, 0);
  for (const ReadRow &r : t.rows)
    for (size_t c = 0; c < r.cells.size(); ++c)
      widths[c] = std::max(widths[c], display_width(cell_text(r.cells[c])));
  out << "  " << rule(widths, '-') << "\n";
  for (size_t i = 0; i < t.rows.size(); ++i) {
    const ReadRow &r = t.rows[i];
    out << "  |";
    for (size_t c = 0; c < columns; ++c) {
      const std::vector<const ReadNote *> none;
      const auto &notes = c < r.cells.size() ? r.cells[c] : none;
      // The first note's alignment places the whole cell, even when it holds several notes.
      const int where = notes.empty() ? 0 : horizontal_part(notes.front()->alignment);
      out << " " << padded(cell_text(notes), widths[c], where) << " |";
    }
    out << "\n";
    // A line of '=' closes each batch and '-' parts rows within one. The size test comes first, so
    // the row after the last is never read.
    const bool batch_ends = i + 1 == t.rows.size() || t.rows[i + 1].batch != r.batch;
    out << "  " << rule(widths, batch_ends ? '=' : '-') << "\n";
  }
  // Each batch's rows in one pass: they stand together, top down.
  for (size_t i = 0; i < t.rows.size();) {
    const int b = t.rows[i].batch;
    const size_t first = i;
    std::vector<std::string> heights;  // as printed, each once, in order
    for (; i < t.rows.size() && t.rows[i].batch == b; ++i) {
      // Compared as printed text, so heights that differ only beyond the printed digits are listed
      // once.
      const std::string h = num(t.rows[i].top - t.rows[i].bottom);
      if (std::find(heights.begin(), heights.end(), h) == heights.end()) heights.push_back(h);
    }
    // Rows counted without the header: row k holds the k-th row under it.
    const size_t last = i - 1;
    // Rows 0 to 3 read "the header and rows 1 to 3", rows 4 to 6 "rows 4 to 6". For a header
    // alone, from is 1 and last is 0, so nothing is added.
    const size_t from = first == 0 ? 1 : first;
    std::string which = first == 0 ? (last == 0 ? "the header" : "the header and ") : "";
    if (last >= from)
      which += last > from ? "rows " + std::to_string(from) + " to " + std::to_string(last)
                           : "row " + std::to_string(from);
    // The column widths are those of the batch's first row.
    out << "  batch " << b << ": " << which << ", columns " << widths_text(t.rows[first].edges)
        << " wide, " << joined_heights(heights) << " high\n";
  }
}

}  // namespace

std::string cell_text(const std::vector<const ReadNote *> &notes) {
  std::string out;
  for (const ReadNote *n : notes) out += (out.empty() ? "" : " / ") + n->text();
  return out;
}

size_t display_width(const std::string &utf8) {
  size_t width = 0;
  for (size_t i = 0; i < utf8.size();)
    width += static_cast<size_t>(code_point_width(next_code_point(utf8, i)));
  return width;
}

std::string hole_text(const Object &hole) {
  std::string kind = "cylinder";
  // Whatever is not an arc is called a cylinder. An arc is a circle only when its angles span at
  // least a full turn, in either direction.
  if (hole.kind == Kind::Arc)
    kind = std::fabs(hole.arc.end_angle - hole.arc.start_angle) >= 6.283185307179586 ? "circle"
                                                                                     : "arc";
  return kind + ", diameter " + num(hole_diameter(hole));
}

std::string tables_text(const Readback &rb) {
  std::ostringstream out;
  out.exceptions(std::ios::badbit);  // out of memory: thrown, not a text cut short
  for (size_t i = 0; i < rb.tables.size(); ++i) write_table(out, rb.tables[i], i + 1);
  // Printed even when the count is 0, unlike the two sections after it, which appear only when
  // they have entries.
  out << "numbers at holes (" << rb.numbers.size() << ")\n";
  for (const HoleNumber &h : rb.numbers) {
    out << "  " << quote(h.note->text()) << " at " << quote(cp932_to_utf8_lossy(h.hole->name))
        << " (" << hole_text(*h.hole) << "): " << pt(h.at)
        << (h.view ? " on the sheet of " + quote(cp932_to_utf8_lossy(h.view->name))
                   : std::string(" in the WCS"))
        << "\n";
  }
  if (!rb.loose_notes.empty()) {
    out << "notes in no table and at no hole (" << rb.loose_notes.size() << ")\n";
    for (const ReadNote *n : rb.loose_notes)
      out << "  #" << n->tag << " " << quote(n->text()) << " at " << pt(n->in_wcs)
          << " in the WCS\n";
  }
  if (!rb.loose_lines.empty()) {
    out << "lines in no table (" << rb.loose_lines.size() << ")\n";
    for (const ReadLine *l : rb.loose_lines)
      out << "  #" << l->tag << " " << pt(l->a) << " to " << pt(l->b) << " in the WCS\n";
  }
  return out.str();
}

}  // namespace sim
