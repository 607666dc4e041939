// Tables from rules: horizontal and vertical lines of the WCS's XY plane
// that touch one another make one table; the heights of its horizontal
// rules cut it into rows, the vertical rules across a row into cells, and a
// note belongs to the cell its anchor lies in. Rows under the same column
// rules form one batch. A note outside every cell that stands where a hole
// of the part lies, on a view's sheet or at the hole itself, is that hole's
// number.
#include "sim/runner/readback.h"

#include <algorithm>
#include <cmath>
#include <numeric>

#include "sim/host_api.h"
#include "sim/text/cp932.h"

namespace sim {
namespace {

// Positions compare within this, in the part's units: far above the
// rounding of a map into the WCS and back, far below any drawn distance.
constexpr double kTol = 1e-6;

bool near(double a, double b) { return std::fabs(a - b) <= kTol * std::max(1.0, std::fabs(a)); }

Point2 wcs_xy(const Vec3 &abs, double *z = nullptr) {
  const Vec3 p = abs_to_wcs(abs);
  if (z) *z = p[2];
  return {p[0], p[1]};
}

bool horizontal(const ReadLine &l) { return near(l.a.y, l.b.y) && !near(l.a.x, l.b.x); }
bool vertical(const ReadLine &l) { return near(l.a.x, l.b.x) && !near(l.a.y, l.b.y); }

// Whether a horizontal and a vertical rule meet (ends included).
bool touch(const ReadLine &h, const ReadLine &v) {
  const double x = v.a.x, y = h.a.y;
  const double hx0 = std::min(h.a.x, h.b.x), hx1 = std::max(h.a.x, h.b.x);
  const double vy0 = std::min(v.a.y, v.b.y), vy1 = std::max(v.a.y, v.b.y);
  return x >= hx0 - kTol && x <= hx1 + kTol && y >= vy0 - kTol && y <= vy1 + kTol;
}

size_t root(std::vector<size_t> &parent, size_t i) {
  while (parent[i] != i) i = parent[i] = parent[parent[i]];
  return i;
}

// Distinct values, largest first, those within the tolerance taken as one.
std::vector<double> levels(std::vector<double> v, bool descending) {
  std::sort(v.begin(), v.end());
  std::vector<double> out;
  for (double x : v)
    if (out.empty() || !near(out.back(), x)) out.push_back(x);
  if (descending) std::reverse(out.begin(), out.end());
  return out;
}

ReadTable build_table(const std::vector<const ReadLine *> &rules) {
  ReadTable t;
  t.rules = rules;
  std::vector<double> ys;
  std::vector<const ReadLine *> verticals;
  double left = 0;
  bool first = true;
  for (const ReadLine *l : rules) {
    if (horizontal(*l)) {
      ys.push_back(l->a.y);
      const double x0 = std::min(l->a.x, l->b.x);
      if (first || x0 < left) left = x0;
      first = false;
    } else {
      verticals.push_back(l);
    }
  }
  const std::vector<double> heights = levels(ys, true);
  t.top_left = {left, heights.empty() ? 0.0 : heights.front()};
  std::vector<std::vector<tag_t>> spanning;
  for (size_t i = 0; i + 1 < heights.size(); ++i) {
    ReadRow row;
    row.top = heights[i];
    row.bottom = heights[i + 1];
    std::vector<double> xs;
    std::vector<tag_t> tags;
    for (const ReadLine *v : verticals) {
      const double vy0 = std::min(v->a.y, v->b.y), vy1 = std::max(v->a.y, v->b.y);
      if (vy0 <= row.bottom + kTol && vy1 >= row.top - kTol) {
        xs.push_back(v->a.x);
        tags.push_back(v->tag);
      }
    }
    if (xs.size() < 2) {  // no column rules across it: the rules' own ends
      for (const ReadLine *l : rules)
        if (horizontal(*l) && (near(l->a.y, row.top) || near(l->a.y, row.bottom))) {
          xs.push_back(std::min(l->a.x, l->b.x));
          xs.push_back(std::max(l->a.x, l->b.x));
        }
    }
    row.edges = levels(xs, false);
    row.cells.resize(row.edges.size() > 1 ? row.edges.size() - 1 : 1);
    std::sort(tags.begin(), tags.end());
    if (spanning.empty() || spanning.back() != tags) {
      spanning.push_back(tags);
      ++t.batches;
    }
    row.batch = t.batches;
    t.rows.push_back(row);
  }
  return t;
}

// The cell of a table whose area holds a point of the WCS's XY plane.
bool place_in_table(ReadTable &t, const ReadNote &n) {
  for (ReadRow &row : t.rows) {
    if (!(n.in_wcs.y < row.top - kTol && n.in_wcs.y > row.bottom + kTol)) continue;
    if (row.edges.size() < 2) continue;
    if (n.in_wcs.x < row.edges.front() - kTol || n.in_wcs.x > row.edges.back() + kTol) continue;
    if (!near(n.wcs_z, t.z)) continue;
    size_t col = 0;
    while (col + 2 < row.edges.size() && n.in_wcs.x > row.edges[col + 1]) ++col;
    row.cells[col].push_back(&n);
    return true;
  }
  return false;
}

std::vector<const Object *> picked_in(const World &w, const char *op) {
  std::vector<const Object *> out;
  for (const Event &e : w.events)
    if (e.what == Event::What::Picked && e.op == op)
      if (const Object *o = find_by_name(e.text))
        if (std::find(out.begin(), out.end(), o) == out.end()) out.push_back(o);
  return out;
}

}  // namespace

std::string ReadNote::text() const {
  std::string out;
  for (size_t i = 0; i < lines.size(); ++i) out += (i ? " / " : "") + lines[i];
  return out;
}

Vec3 hole_centre(const Object &hole) {
  if (hole.kind == Kind::Face) return hole.face.point;
  const Object *m = find(hole.arc.matrix_tag);
  const Vec3 local{hole.arc.arc_center[0], hole.arc.arc_center[1], hole.arc.arc_center[2]};
  return m ? mat_t_times(m->matrix, local) : local;
}

double hole_diameter(const Object &hole) {
  return 2 * std::fabs(hole.kind == Kind::Face ? hole.face.radius : hole.arc.radius);
}

Point2 on_sheet(const Object &view, const Vec3 &p) {
  const ViewData &v = view.view;
  const Vec3 d{p[0] - v.model_ref[0], p[1] - v.model_ref[1], p[2] - v.model_ref[2]};
  const Vec3 in_view = mat_times(v.matrix, d);
  return {v.drawing_ref[0] + v.scale * in_view[0], v.drawing_ref[1] + v.scale * in_view[1]};
}

void read_back(const World &w, Readback &out) {
  out = Readback{};
  for (const Object &o : w.objects) {
    if (!o.made || !o.alive) continue;
    if (o.kind == Kind::Line) {
      ReadLine l;
      l.tag = o.tag;
      l.start = {o.line.start_point[0], o.line.start_point[1], o.line.start_point[2]};
      l.end = {o.line.end_point[0], o.line.end_point[1], o.line.end_point[2]};
      l.a = wcs_xy(l.start);
      l.b = wcs_xy(l.end);
      l.color = o.color;
      out.lines.push_back(l);
    } else if (o.kind == Kind::Note) {
      ReadNote n;
      n.tag = o.tag;
      for (const auto &line : o.note.lines) n.lines.push_back(cp932_to_utf8_lossy(line));
      n.origin = o.note.origin;
      n.in_wcs = wcs_xy(o.note.origin, &n.wcs_z);
      n.alignment = o.note.prefs.mpi[kMpiAlignment];
      n.color = o.note.prefs.mpi[kMpiTextColor];
      n.size = o.note.prefs.mpr[kMprCharSize];
      n.aspect = o.note.prefs.mpr[kMprAspect];
      n.spacing = o.note.prefs.mpr[kMprSpacing];
      out.notes.push_back(n);
    }
  }

  // Rules into tables: horizontal and vertical lines that meet.
  std::vector<size_t> rules;
  for (size_t i = 0; i < out.lines.size(); ++i)
    if (horizontal(out.lines[i]) || vertical(out.lines[i])) rules.push_back(i);
    else out.loose_lines.push_back(&out.lines[i]);
  std::vector<size_t> parent(rules.size());
  std::iota(parent.begin(), parent.end(), 0);
  for (size_t i = 0; i < rules.size(); ++i)
    for (size_t j = 0; j < rules.size(); ++j) {
      const ReadLine &h = out.lines[rules[i]], &v = out.lines[rules[j]];
      if (horizontal(h) && vertical(v) && touch(h, v)) parent[root(parent, i)] = root(parent, j);
    }
  std::vector<size_t> group_order;  // groups by their first rule
  for (size_t i = 0; i < rules.size(); ++i)
    if (std::find(group_order.begin(), group_order.end(), root(parent, i)) == group_order.end())
      group_order.push_back(root(parent, i));
  for (size_t g : group_order) {
    std::vector<const ReadLine *> members;
    bool any_vertical = false, any_horizontal = false;
    for (size_t i = 0; i < rules.size(); ++i)
      if (root(parent, i) == g) {
        members.push_back(&out.lines[rules[i]]);
        any_vertical |= vertical(out.lines[rules[i]]);
        any_horizontal |= horizontal(out.lines[rules[i]]);
      }
    if (!any_vertical || !any_horizontal) {  // a lone rule makes no table
      for (const ReadLine *l : members) out.loose_lines.push_back(l);
      continue;
    }
    ReadTable t = build_table(members);
    double z = 0;
    wcs_xy(members.front()->start, &z);
    t.z = z;
    out.tables.push_back(std::move(t));
  }
  std::sort(out.loose_lines.begin(), out.loose_lines.end(),
            [](const ReadLine *a, const ReadLine *b) { return a->tag < b->tag; });

  // Notes into cells, then at holes.
  const std::vector<const Object *> picked_views = picked_in(w, "UF_UI_select_with_single_dialog");
  const std::vector<const Object *> picked_holes = picked_in(w, "UF_UI_select_with_class_dialog");
  // Where numbers may stand: on the sheet of a view picked in the session
  // (the latest first), at the holes themselves (null), on any other view.
  std::vector<const Object *> places(picked_views.rbegin(), picked_views.rend());
  places.push_back(nullptr);
  std::vector<const Object *> holes = picked_holes;
  for (const Object &o : w.objects) {
    if (o.made || !o.alive) continue;
    if (o.kind == Kind::View && std::find(places.begin(), places.end(), &o) == places.end())
      places.push_back(&o);
    if ((o.kind == Kind::Arc || o.kind == Kind::Face) &&
        std::find(holes.begin(), holes.end(), &o) == holes.end())
      holes.push_back(&o);
  }

  for (const ReadNote &n : out.notes) {
    bool placed = false;
    for (ReadTable &t : out.tables)
      if (place_in_table(t, n)) {
        placed = true;
        break;
      }
    if (placed) continue;
    HoleNumber found;
    for (const Object *view : places) {
      if (view && !near(n.origin[2], 0)) continue;  // the sheet has no depth
      for (const Object *h : holes) {
        const Vec3 c = hole_centre(*h);
        const bool here = view ? near(on_sheet(*view, c).x, n.origin[0]) && near(on_sheet(*view, c).y, n.origin[1])
                               : near(c[0], n.origin[0]) && near(c[1], n.origin[1]) && near(c[2], n.origin[2]);
        if (!here) continue;
        found.hole = h;
        found.view = view;
        found.at = view ? on_sheet(*view, c) : wcs_xy(c);
        found.radius_there = hole_diameter(*h) / 2 * (view ? std::fabs(view->view.scale) : 1.0);
        break;
      }
      if (found.hole) break;
    }
    if (!found.hole) {
      out.loose_notes.push_back(&n);
      continue;
    }
    found.note = &n;
    found.diameter = hole_diameter(*found.hole);
    if (found.view) out.on_sheet = true;
    out.numbers.push_back(found);
  }
}

}  // namespace sim
