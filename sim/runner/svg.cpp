// The drawing is laid out in the part's units (the SVG's viewBox; for a
// part as far out as the doubles go, a sixteenth of them) with y negated,
// so that up on the sheet is up in the picture; its pixel size is chosen
// so that the smallest text is still legible. Texts are anchored as the
// host anchors a note, in the box the host lays its text out in
// (note_box): alignment 1..9 is top, middle, bottom by left, centre,
// right; the character size is the height of a character's cell (a
// full-width character's em square) and the aspect ratio its width over
// its height, so the font is drawn at the character size and squeezed
// across by the aspect ratio. A dark sheet shows every colour of the
// palette, white included, as the host's screen does.
#include "sim/runner/svg.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <set>
#include <sstream>

#include "sim/runner/grid.h"
#include "sim/runner/palette.h"
#include "sim/text/cp932.h"
#include "sim/util/number_text.h"

namespace sim {
namespace {

constexpr char kSheet[] = "#1E2630";
constexpr char kCaption[] = "#B0BEC5";
constexpr char kFonts[] = "IPAGothic, IPAPGothic, 'Noto Sans CJK JP', 'DejaVu Sans', sans-serif";
constexpr double kDescent = 0.12;          // the em square's part below the baseline
constexpr double kLineGap = kNoteLineGap;  // baseline to baseline, over character size

std::string n(double x) { return number_text(x, 4); }

std::string xml_text(const std::string &s) {
  std::string out;
  for (char c : s) {
    switch (c) {
      case '&':
        out += "&amp;";
        break;
      case '<':
        out += "&lt;";
        break;
      case '>':
        out += "&gt;";
        break;
      case '"':
        out += "&quot;";
        break;
      default:
        out += c;
    }
  }
  return out;
}

struct Box {
  bool empty = true;
  double x0 = 0, y0 = 0, x1 = 0, y1 = 0;
  // A point off every number (a note of a loaded part whose box is not
  // finite) widens nothing: the drawing's extent stays a number.
  void add(double x, double y) {
    if (!std::isfinite(x) || !std::isfinite(y)) return;
    if (empty) {
      x0 = x1 = x;
      y0 = y1 = y;
      empty = false;
    }
    x0 = std::min(x0, x);
    x1 = std::max(x1, x);
    y0 = std::min(y0, y);
    y1 = std::max(y1, y);
  }
};

// A note as drawn: where its anchor lies and the box its text covers.
struct NoteShape {
  Point2 anchor;
  double stretch = 1;                               // horizontal scale of the text
  double left = 0, right = 0, top = 0, bottom = 0;  // offsets of the box from the anchor
};

NoteShape shape(const ReadNote &note, Point2 anchor) {
  NoteShape s;
  s.anchor = anchor;
  s.stretch = note.aspect > 0 ? note.aspect : 1;
  s.left = note.box.left;  // the host's own layout of the text
  s.right = note.box.right;
  s.top = note.box.top;
  s.bottom = note.box.bottom;
  return s;
}

// The round length (1, 2 or 5 times a power of ten) at most target, or
// target itself when it has none: worked out, not counted up to, so it
// ends whatever the drawing's extent.
double round_length(double target) {
  if (!std::isfinite(target) || target <= 0) return 1;
  double bar = std::pow(10.0, std::floor(std::log10(target)));
  if (!std::isfinite(bar) || bar <= 0 || bar > target) return target;
  if (bar * 5 <= target)
    bar *= 5;
  else if (bar * 2 <= target)
    bar *= 2;
  return bar;
}

// Whether every number of a note's drawn line is finite: one that is not
// has no place in the picture and is left out.
bool drawable(std::initializer_list<double> v) {
  return std::all_of(v.begin(), v.end(), [](double x) { return std::isfinite(x); });
}

}  // namespace

std::string svg_drawing(const Readback &rb, const std::string &caption) {
  // The picture's plane: the sheet's XY when numbers stand on a sheet.
  auto line_ends = [&](const ReadLine &l, Point2 &a, Point2 &b) {
    if (rb.on_sheet) {
      a = {l.start[0], l.start[1]};
      b = {l.end[0], l.end[1]};
    } else {
      a = l.a;
      b = l.b;
    }
  };
  auto note_at = [&](const ReadNote &note) -> Point2 {
    return rb.on_sheet ? Point2{note.origin[0], note.origin[1]} : note.in_wcs;
  };

  Box box;
  double smallest = 0;
  for (const ReadLine &l : rb.lines) {
    Point2 a, b;
    line_ends(l, a, b);
    box.add(a.x, a.y);
    box.add(b.x, b.y);
  }
  for (const ReadNote &note : rb.notes) {
    const NoteShape s = shape(note, note_at(note));
    box.add(s.anchor.x + s.left, s.anchor.y + s.bottom);
    box.add(s.anchor.x + s.right, s.anchor.y + s.top);
    if (note.size > 0 && (smallest == 0 || note.size < smallest)) smallest = note.size;
  }
  for (const HoleNumber &h : rb.numbers) {
    box.add(h.at.x - h.radius_there, h.at.y - h.radius_there);
    box.add(h.at.x + h.radius_there, h.at.y + h.radius_there);
  }
  if (box.empty) box.add(0, 0);
  // The frame (the view box, the margins, the scale bar) is worked out in
  // units k times the part's, and the drawing scaled by k into it: 1 but
  // for a part whose numbers stand so far out that the frame's sums would
  // pass the doubles, where a sixteenth keeps every number of the file a
  // number.
  const double far = std::max(
      {std::fabs(box.x0), std::fabs(box.x1), std::fabs(box.y0), std::fabs(box.y1), smallest});
  const double k = far > std::numeric_limits<double>::max() / 16 ? 1.0 / 16 : 1;
  const double x0 = box.x0 * k, y1 = box.y1 * k, small = smallest * k;
  double width = box.x1 * k - x0, height = y1 - box.y0 * k;
  const double extent = std::max({width, height, 10.0});
  const double margin = std::max(extent * 0.06, 3 * small);
  width += 2 * margin;
  height += 2 * margin;

  // Pixels per unit: the smallest characters at least 16 pixels high, the
  // picture at most 1600 pixels wide, and never under 2 pixels per unit.
  double px = small > 0 ? 16 / small : 4;
  if (px < 2) px = 2;
  if (width * px > 1600) px = std::max(1600 / width, 0.01);
  const double footer = 40 / px;  // the scale bar and caption below the drawing
  const double vx = x0 - margin, vy = -(y1 + margin);
  const double total_height = height + footer;
  const double stroke = 1.5 / px;  // in the frame's units
  const double ink = stroke / k;   // the same in the part's, for what is drawn

  std::ostringstream out;
  out.exceptions(std::ios::badbit);  // out of memory: thrown, not a text cut short
  out << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
      << "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" << n(width * px) << "\" height=\""
      << n(total_height * px) << "\" viewBox=\"" << n(vx) << " " << n(vy) << " " << n(width) << " "
      << n(total_height) << "\">\n"
      << "<title>" << xml_text(caption) << "</title>\n"
      << "<rect x=\"" << n(vx) << "\" y=\"" << n(vy) << "\" width=\"" << n(width) << "\" height=\""
      << n(total_height) << "\" fill=\"" << kSheet << "\"/>\n";
  if (k != 1) out << "<g transform=\"scale(" << n(k) << ")\">\n";

  out << "<g id=\"holes\" fill=\"none\" stroke-width=\"" << n(ink) << "\">\n";
  std::set<std::pair<const Object *, const Object *>> drawn;  // (hole, view) once each
  for (const HoleNumber &h : rb.numbers) {
    if (!drawn.emplace(h.hole, h.view).second) continue;
    out << "<circle cx=\"" << n(h.at.x) << "\" cy=\"" << n(-h.at.y) << "\" r=\""
        << n(h.radius_there) << "\" stroke=\"" << palette_colour(h.hole->color) << "\"><title>"
        << xml_text(cp932_to_utf8_lossy(h.hole->name)) << ", " << hole_text(*h.hole)
        << "</title></circle>\n";
  }
  out << "</g>\n";

  out << "<g id=\"lines\" stroke-width=\"" << n(ink) << "\" stroke-linecap=\"square\">\n";
  for (const ReadLine &l : rb.lines) {
    Point2 a, b;
    line_ends(l, a, b);
    out << "<line x1=\"" << n(a.x) << "\" y1=\"" << n(-a.y) << "\" x2=\"" << n(b.x) << "\" y2=\""
        << n(-b.y) << "\" stroke=\"" << palette_colour(l.color) << "\"/>\n";
  }
  out << "</g>\n";

  out << "<g id=\"notes\" font-family=\"" << kFonts << "\">\n";
  for (const ReadNote &note : rb.notes) {
    const NoteShape s = shape(note, note_at(note));
    const double size = note.size > 0 ? note.size : 1;
    const double spacing = note.spacing > 0 ? note.spacing : 1;
    const int across = note.alignment >= 1 && note.alignment <= 9 ? (note.alignment - 1) % 3 : 0;
    for (size_t i = 0; i < note.lines.size(); ++i) {
      // Each line's baseline: its em square's height under the box's top,
      // less the part of the square that lies below the baseline.
      const double baseline =
          s.anchor.y + s.top - (1 - kDescent) * size - kLineGap * size * static_cast<double>(i);
      // Each line starts where the host lays it out, worked out here: a
      // renderer need not place text-anchor under the squeezing scale as
      // the host would (rsvg-convert measures the unsqueezed text). Its
      // length, in the text's own units, pins its far end too.
      const double line_width =
          static_cast<double>(display_width(note.lines[i])) * size * s.stretch * spacing / 2;
      const double left = s.anchor.x + (across == 0   ? s.left
                                        : across == 1 ? (s.left + s.right - line_width) / 2
                                                      : s.right - line_width);
      if (!drawable({left, baseline, line_width, size, s.stretch})) continue;
      out << "<text transform=\"translate(" << n(left) << " " << n(-baseline) << ") scale("
          << n(s.stretch) << " 1)\" font-size=\"" << n(size) << "\"";
      if (line_width > 0) out << " textLength=\"" << n(line_width / s.stretch) << "\"";
      out << " fill=\"" << palette_colour(note.color) << "\">" << xml_text(note.lines[i])
          << "</text>\n";
    }
  }
  out << "</g>\n";
  if (k != 1) out << "</g>\n";

  // A scale bar of a round length of the part's, about a fifth of the
  // drawing's width.
  constexpr double kLargest = std::numeric_limits<double>::max();
  const double length =
      round_length(width / 5 > kLargest * k ? kLargest : std::max(width / 5 / k, 1e-6));
  const double bar = length * k;
  const double bx = vx + margin, by = vy + height + footer / 2, tick = footer / 6;
  out << "<g id=\"scale\" stroke=\"" << kCaption << "\" stroke-width=\"" << n(stroke)
      << "\" fill=\"" << kCaption << "\" font-family=\"" << kFonts << "\" font-size=\""
      << n(12 / px) << "\">\n"
      << "<path fill=\"none\" d=\"M " << n(bx) << " " << n(by - tick) << " V " << n(by) << " H "
      << n(bx + bar) << " V " << n(by - tick) << "\"/>\n"
      << "<text stroke=\"none\" x=\"" << n(bx + bar + 8 / px) << "\" y=\"" << n(by) << "\">"
      << n(length) << (rb.on_sheet ? " on the sheet" : " in the WCS") << "</text>\n"
      << "<text stroke=\"none\" text-anchor=\"end\" x=\"" << n(vx + width - margin) << "\" y=\""
      << n(by) << "\">" << xml_text(caption) << "</text>\n"
      << "</g>\n</svg>\n";
  return out.str();
}

}  // namespace sim
