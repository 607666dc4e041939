// How the host lays a note's text out: the box the text covers around the
// note's anchor, and where the anchor goes when the note's preferences
// change while its text stays where it stands.
#include <cmath>

#include "sim/gate.h"
#include "sim/host_api.h"

namespace sim {

namespace {

// A length of the layout: sizes and ratios that are not positive and
// finite lay out nothing (the host never accepts them on a note; a part
// loaded with them still draws).
double usable(double x) { return std::isfinite(x) && x > 0 ? x : 0.0; }

}  // namespace

double note_line_width(const std::string &cp932, const Prefs &p) {
  const double size = usable(p.mpr[kMprCharSize]);
  const double full = size * usable(p.mpr[kMprAspect]) * usable(p.mpr[kMprSpacing]);
  double columns = 0;
  for (size_t i = 0; i < cp932.size(); ++i) {
    if (cp932_lead(static_cast<unsigned char>(cp932[i])) && i + 1 < cp932.size()) {
      ++i;  // a lead byte with its trail: one full-width character, two columns
      columns += 2;
    } else {
      columns += 1;
    }
  }
  return columns * full / 2;
}

NoteBox note_box(const std::vector<std::string> &lines, const Prefs &p) {
  double width = 0;
  for (const std::string &l : lines) width = std::fmax(width, note_line_width(l, p));
  const double size = usable(p.mpr[kMprCharSize]);
  const double height =
      lines.empty() ? 0.0 : size + kNoteLineGap * size * static_cast<double>(lines.size() - 1);
  const int a = p.mpi[kMpiAlignment] >= 1 && p.mpi[kMpiAlignment] <= 9 ? p.mpi[kMpiAlignment] : 1;
  const int across = (a - 1) % 3,
            down = (a - 1) / 3;  // 0 left/top, 1 centre/middle, 2 right/bottom
  NoteBox b;
  b.left = across == 0 ? 0.0 : across == 1 ? -width / 2 : -width;
  b.right = b.left + width;
  b.top = down == 0 ? 0.0 : down == 1 ? height / 2 : height;
  b.bottom = b.top - height;
  return b;
}

Vec3 anchor_after(const Vec3 &origin, const std::vector<std::string> &lines, const Prefs &was,
                  const Prefs &now) {
  const NoteBox a = note_box(lines, was), b = note_box(lines, now);
  // The upper-left corner stays: the anchor moves by the difference of
  // the two boxes' offsets from it, in the WCS's XY plane.
  const double dx = a.left - b.left, dy = a.top - b.top;
  if (dx == 0 && dy == 0) return origin;  // not even a map's rounding
  Vec3 p = abs_to_wcs(origin);
  p[0] += dx;
  p[1] += dy;
  return wcs_to_abs(p);
}

}  // namespace sim
