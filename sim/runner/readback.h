// Reading the hole tables back from what a run left in the part: the lines
// and notes alone, by their positions, alignments and rules, the way a
// drafter reads the drawing. Nothing here knows how the command built them.
// The table lies in the WCS's XY plane; numbers at holes stand either on a
// view's drawing sheet or at the holes themselves.
#ifndef QUORNE_SIM_RUNNER_READBACK_H
#define QUORNE_SIM_RUNNER_READBACK_H

#include <string>
#include <vector>

#include "sim/host_api.h"
#include "sim/world.h"

namespace sim {

struct Point2 {
  double x = 0, y = 0;
};

struct ReadNote {
  tag_t tag = 0;
  std::vector<std::string> lines;  // UTF-8
  Vec3 origin{};                   // absolute, as the host keeps it
  Point2 in_wcs;                   // the origin in the WCS's XY plane
  double wcs_z = 0;                // and its height above that plane
  int alignment = 5;               // 1..9: top, middle, bottom by left, centre, right
  int color = 1;                   // the text colour
  double size = 0, aspect = 0, spacing = 0;
  NoteBox box;               // the text's box around the origin, as the host lays it out
  Point2 centre;             // the box's centre in the WCS's XY plane: where the text reads
  std::string text() const;  // the lines joined by " / "
};

struct ReadLine {
  tag_t tag = 0;
  Vec3 start{}, end{};  // absolute
  Point2 a, b;          // in the WCS's XY plane
  int color = 1;
};

// One row of a table: the band between two rules.
struct ReadRow {
  double top = 0, bottom = 0;  // WCS Y of the rules above and below
  std::vector<double> edges;   // WCS X of the column rules across it, left to right
  std::vector<std::vector<const ReadNote *>> cells;  // by column, notes left to right
  int batch = 0;                                     // 1-based: rows under the same column rules
};

struct ReadTable {
  Point2 top_left;            // WCS XY of the table's upper-left corner
  double z = 0;               // WCS Z of its plane
  std::vector<ReadRow> rows;  // from the top; the first is the header
  int batches = 0;
  std::vector<const ReadLine *> rules;
};

// A number standing at a hole of the part.
struct HoleNumber {
  const ReadNote *note = nullptr;
  const Object *hole = nullptr;  // the arc or face it marks
  double diameter = 0;
  const Object *view = nullptr;  // the view on whose sheet it stands; null: at the hole itself
  Point2 at;                     // where, on the sheet or in the WCS's XY plane
  double radius_there = 0;       // the hole's radius as drawn there
};

struct Readback {
  std::vector<ReadNote> notes;                // every note the run left, by tag
  std::vector<ReadLine> lines;                // every line the run left, by tag
  std::vector<ReadTable> tables;              // from the first made
  std::vector<HoleNumber> numbers;            // by tag of their notes
  std::vector<const ReadNote *> loose_notes;  // in no table, at no hole
  std::vector<const ReadLine *> loose_lines;  // in no table
  bool on_sheet = false;                      // some number stands on a view's sheet
};

// Reads the world as a run left it. The result points into itself: keep it
// whole (it is neither copied nor moved after this returns).
void read_back(const World &w, Readback &out);

// The centre of an arc or face of the part, absolute; its diameter.
Vec3 hole_centre(const Object &hole);
double hole_diameter(const Object &hole);
// Where a model point lies on a view's drawing sheet.
Point2 on_sheet(const Object &view, const Vec3 &p);

}  // namespace sim

#endif
