// The tests' own readers of what quorne-sim shows: the text grid of its
// transcript and the elements of its SVG drawing, read the way a person
// reads them (cells between bars, texts between rules), so that a test can
// say which text stands in which cell without trusting the runner's reader.
#ifndef QUORNE_TESTS_VIEW_DRAWING_READER_H
#define QUORNE_TESTS_VIEW_DRAWING_READER_H

#include <string>
#include <vector>

#include "tests/support/read_file.h"

namespace view_test {

// --- the transcript's grid ---
struct GridTable {
  std::string heading;                          // "table 1: ..."
  std::vector<std::vector<std::string>> cells;  // rows of trimmed cells
  std::vector<std::vector<std::string>> raw;    // rows of cells as printed, padding kept
  std::vector<std::string> lines;               // the row lines as printed
  std::vector<size_t> batch_ends;               // rows (1-based) closed by a '=' rule
};
struct GridNumber {
  std::string number, hole, where;  // where: the rest of the line, after the colon
};
struct Grid {
  bool found = false;  // the section is there
  std::vector<GridTable> tables;
  std::vector<GridNumber> numbers;
  std::string text;  // the whole section
};
Grid read_grid(const std::string &transcript);

// Terminal columns of a UTF-8 text: two for CJK and full-width characters.
size_t columns(const std::string &utf8);

// --- the SVG ---
struct SvgLine {
  double x1, y1, x2, y2;
  std::string stroke;
};
struct SvgText {
  double x, y;     // the translate: where the text starts, its baseline
  double stretch;  // the horizontal scale
  double size;     // font-size
  double length;   // textLength, in the text's own (unsqueezed) units; 0 if none
  std::string fill;
  std::string text;                                      // unescaped
  double right() const { return x + length * stretch; }  // where it ends, drawing units
  double middle() const { return x + length * stretch / 2; }
};
struct SvgCircle {
  double cx, cy, r;
  std::string stroke;
};
struct Svg {
  double width = 0, height = 0;           // pixels
  double vx = 0, vy = 0, vw = 0, vh = 0;  // viewBox
  std::vector<SvgLine> lines;
  std::vector<SvgText> texts;
  std::vector<SvgCircle> circles;
};
Svg read_svg(const std::string &document);

// The cells of a table drawn in the SVG whose upper-left corner is (left,
// top) in the drawing's plane (y up): rows of texts, found between its
// rules. rows is how many rows to read.
struct SvgCell {
  std::vector<const SvgText *> texts;
  double left, right;  // the column rules around it, drawing units
};
std::vector<std::vector<SvgCell>> svg_table(const Svg &svg, double left, double top, size_t rows);

using quorne_test::read_file;

}  // namespace view_test

#endif
