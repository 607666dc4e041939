// Tables from rules: horizontal and vertical lines of the WCS's XY plane
// that touch one another make one table; the heights of its horizontal
// rules cut it into rows, the vertical rules across a row into cells, and a
// note belongs to the cell its anchor lies in. Rows under the same column
// rules form one batch (a note's place is its text's box, laid out as the
// host lays it out). A note outside every cell that stands where a hole
// of the part lies, on a view's sheet or at the hole itself, is that hole's
// number.
#include "sim/runner/readback.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <numeric>
#include <unordered_set>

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

// The index of the level nearest x among levels sorted as by levels(),
// or npos when none is within the tolerance.
size_t level_of(const std::vector<double> &sorted_desc, double x) {
  // Descending: the first level not above x + tolerance, and the one before it.
  auto it = std::lower_bound(sorted_desc.begin(), sorted_desc.end(), x,
                             [](double level, double v) { return level > v && !near(level, v); });
  for (auto k = it == sorted_desc.begin() ? it : it - 1; k != sorted_desc.end() && k <= it; ++k)
    if (near(*k, x)) return static_cast<size_t>(k - sorted_desc.begin());
  return static_cast<size_t>(-1);
}

ReadTable build_table(const std::vector<const ReadLine *> &rules) {
  ReadTable t;
  t.rules = rules;
  std::vector<double> ys;
  std::vector<const ReadLine *> verticals, horizontals;
  double left = 0;
  bool first = true;
  for (const ReadLine *l : rules) {
    if (horizontal(*l)) {
      ys.push_back(l->a.y);
      horizontals.push_back(l);
      const double x0 = std::min(l->a.x, l->b.x);
      if (first || x0 < left) left = x0;
      first = false;
    } else {
      verticals.push_back(l);
    }
  }
  const std::vector<double> heights = levels(ys, true);
  t.top_left = {left, heights.empty() ? 0.0 : heights.front()};
  const size_t rows = heights.size() > 1 ? heights.size() - 1 : 0;
  // Each vertical rule lies across a run of rows: row i lies between
  // heights i and i + 1, and a rule from y0 to y1 crosses every row inside.
  std::vector<std::vector<double>> xs(rows);
  std::vector<std::vector<tag_t>> tags(rows);
  for (const ReadLine *v : verticals) {
    const double vy0 = std::min(v->a.y, v->b.y), vy1 = std::max(v->a.y, v->b.y);
    // The first row whose top lies within the rule, then on while the
    // row's bottom does too.
    size_t i = static_cast<size_t>(
        std::lower_bound(heights.begin(), heights.end(), vy1 + kTol, std::greater<double>()) -
        heights.begin());
    for (; i < rows && heights[i + 1] >= vy0 - kTol; ++i) {
      if (heights[i] > vy1 + kTol) continue;
      xs[i].push_back(v->a.x);
      tags[i].push_back(v->tag);
    }
  }
  // Rows with no column rules across them take the ends of the horizontal
  // rules along their top and bottom.
  std::vector<std::vector<const ReadLine *>> along(heights.size());
  for (const ReadLine *l : horizontals) {
    const size_t k = level_of(heights, l->a.y);
    if (k < along.size()) along[k].push_back(l);
  }
  std::vector<tag_t> previous;
  for (size_t i = 0; i < rows; ++i) {
    ReadRow row;
    row.top = heights[i];
    row.bottom = heights[i + 1];
    if (xs[i].size() < 2)
      for (size_t k : {i, i + 1})
        for (const ReadLine *l : along[k]) {
          xs[i].push_back(std::min(l->a.x, l->b.x));
          xs[i].push_back(std::max(l->a.x, l->b.x));
        }
    row.edges = levels(std::move(xs[i]), false);
    row.cells.resize(row.edges.size() > 1 ? row.edges.size() - 1 : 1);
    std::sort(tags[i].begin(), tags[i].end());
    if (i == 0 || tags[i] != previous) ++t.batches;
    previous = std::move(tags[i]);
    row.batch = t.batches;
    t.rows.push_back(std::move(row));
  }
  return t;
}

// The cell of a table whose area holds the note's text, read at its box's
// centre (what a drafter sees, whichever point of it the anchor is): the
// row found by its height among the rows (top down), the column among the
// row's edges.
bool place_in_table(ReadTable &t, const ReadNote &n) {
  if (t.rows.empty() || !near(n.wcs_z, t.z)) return false;
  const double y = n.centre.y, x = n.centre.x;
  // The first row whose bottom lies below the point.
  auto it = std::partition_point(t.rows.begin(), t.rows.end(),
                                 [&](const ReadRow &r) { return !(y > r.bottom + kTol); });
  if (it == t.rows.end()) return false;
  ReadRow &row = *it;
  if (!(y < row.top - kTol)) return false;
  if (row.edges.size() < 2) return false;
  if (x < row.edges.front() - kTol || x > row.edges.back() + kTol) return false;
  // The last column whose left edge the point lies past (edges[col] < x).
  const auto past = std::lower_bound(row.edges.begin() + 1, row.edges.end() - 1, x);
  const size_t col = static_cast<size_t>(past - (row.edges.begin() + 1));
  row.cells[col].push_back(&n);
  return true;
}

// Unions the horizontal and the vertical rules that meet. Column by column
// (the verticals at one X), the heights of the horizontal rules that span
// it are swept upwards beside the verticals by their lower ends: a height
// joins every vertical it lies on, and those become one, kept as a single
// entry reaching as high as the highest of them. Each vertical is merged
// once, so a table's rules are joined in N log N, however many batches'
// column rules stand one over another up to the table's top.
void join_rules(const std::vector<ReadLine> &lines, const std::vector<size_t> &rules,
                std::vector<size_t> &parent) {
  struct Column {
    double x;
    std::vector<size_t> verticals;                // into rules, by lower end
    std::vector<std::pair<double, size_t>> cuts;  // heights of horizontals, and which
  };
  auto low = [&](size_t i) { return std::min(lines[rules[i]].a.y, lines[rules[i]].b.y); };
  auto high = [&](size_t i) { return std::max(lines[rules[i]].a.y, lines[rules[i]].b.y); };
  std::vector<size_t> verticals;
  for (size_t i = 0; i < rules.size(); ++i)
    if (vertical(lines[rules[i]])) verticals.push_back(i);
  std::sort(verticals.begin(), verticals.end(),
            [&](size_t a, size_t b) { return lines[rules[a]].a.x < lines[rules[b]].a.x; });
  std::vector<Column> columns;
  for (size_t i : verticals) {
    const double x = lines[rules[i]].a.x;
    if (columns.empty() || columns.back().x != x) columns.push_back(Column{x, {}, {}});
    columns.back().verticals.push_back(i);
  }
  for (size_t i = 0; i < rules.size(); ++i) {
    const ReadLine &h = lines[rules[i]];
    if (!horizontal(h)) continue;
    const double hx0 = std::min(h.a.x, h.b.x), hx1 = std::max(h.a.x, h.b.x);
    auto c = std::lower_bound(columns.begin(), columns.end(), hx0 - kTol,
                              [](const Column &col, double x) { return col.x < x; });
    for (; c != columns.end() && c->x <= hx1 + kTol; ++c) c->cuts.emplace_back(h.a.y, i);
  }
  for (Column &c : columns) {
    std::sort(c.verticals.begin(), c.verticals.end(),
              [&](size_t a, size_t b) { return low(a) < low(b); });
    std::sort(c.cuts.begin(), c.cuts.end());
    std::vector<std::pair<double, size_t>> open;  // (upper end, rule) of verticals begun below
    size_t next = 0;
    for (const auto &[y, h] : c.cuts) {
      for (; next < c.verticals.size() && low(c.verticals[next]) <= y + kTol; ++next)
        open.emplace_back(high(c.verticals[next]), c.verticals[next]);
      double reach = 0;
      size_t joined = static_cast<size_t>(-1);
      for (const auto &[top, v] : open) {
        if (top < y - kTol) continue;  // ends below this height: done with
        parent[root(parent, h)] = root(parent, v);
        if (joined == static_cast<size_t>(-1) || top > reach) reach = top;
        joined = v;
      }
      open.clear();
      if (joined != static_cast<size_t>(-1)) open.emplace_back(reach, joined);
    }
  }
}

// The objects picked in op's dialogs, each once, in the order first picked.
std::vector<const Object *> picked_in(const World &w, const char *op) {
  std::vector<const Object *> out;
  std::unordered_set<const Object *> seen;
  for (const Event &e : w.events)
    if (e.what == Event::What::Picked && e.op == op)
      if (const Object *o = find_by_name(e.text))
        if (seen.insert(o).second) out.push_back(o);
  return out;
}

// The holes of the part by where they lie in one place (a view's sheet, or
// the model itself for null), sorted by X, for finding the hole a number
// stands at without looking at every hole.
struct PlaceIndex {
  const Object *view = nullptr;
  bool built = false;
  struct Entry {
    Vec3 at;       // on the sheet (z unused) or the centre itself
    size_t order;  // the hole's place among the holes: the first wins
  };
  std::vector<Entry> by_x;
};

void build_index(PlaceIndex &p, const std::vector<const Object *> &holes) {
  p.by_x.reserve(holes.size());
  for (size_t k = 0; k < holes.size(); ++k) {
    const Vec3 c = hole_centre(*holes[k]);
    Vec3 at = c;
    if (p.view) {
      const Point2 s = on_sheet(*p.view, c);
      at = {s.x, s.y, 0};
    }
    p.by_x.push_back({at, k});
  }
  std::sort(
      p.by_x.begin(), p.by_x.end(),
      [](const PlaceIndex::Entry &a, const PlaceIndex::Entry &b) { return a.at[0] < b.at[0]; });
  p.built = true;
}

// The first hole (in hole order) that lies where the note stands in this
// place; npos when none does.
size_t hole_at(const PlaceIndex &p, const ReadNote &n) {
  // near() takes its tolerance from the hole's coordinate; the window is
  // wide enough for any hole that near() can accept.
  const double x = n.origin[0], window = 2 * kTol * std::max(1.0, std::fabs(x)) + kTol;
  auto it = std::lower_bound(p.by_x.begin(), p.by_x.end(), x - window,
                             [](const PlaceIndex::Entry &e, double v) { return e.at[0] < v; });
  size_t best = static_cast<size_t>(-1);
  for (; it != p.by_x.end() && it->at[0] <= x + window; ++it) {
    const Vec3 &c = it->at;
    const bool here =
        p.view ? near(c[0], n.origin[0]) && near(c[1], n.origin[1])
               : near(c[0], n.origin[0]) && near(c[1], n.origin[1]) && near(c[2], n.origin[2]);
    if (here && it->order < best) best = it->order;
  }
  return best;
}

}  // namespace

std::string ReadNote::text() const {
  std::string out;
  for (size_t i = 0; i < lines.size(); ++i) out += (i ? " / " : "") + lines[i];
  return out;
}

Vec3 hole_centre(const Object &hole) {
  if (hole.kind == Kind::Face) return hole.face->point;
  const Object *m = find(hole.arc.matrix_tag);
  const Vec3 local{hole.arc.arc_center[0], hole.arc.arc_center[1], hole.arc.arc_center[2]};
  return m ? mat_t_times(m->matrix, local) : local;
}

double hole_diameter(const Object &hole) {
  return 2 * std::fabs(hole.kind == Kind::Face ? hole.face->radius : hole.arc.radius);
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
      l.start = {o.line->start_point[0], o.line->start_point[1], o.line->start_point[2]};
      l.end = {o.line->end_point[0], o.line->end_point[1], o.line->end_point[2]};
      l.a = wcs_xy(l.start);
      l.b = wcs_xy(l.end);
      l.color = o.color;
      out.lines.push_back(l);
    } else if (o.kind == Kind::Note) {
      ReadNote n;
      n.tag = o.tag;
      for (const auto &line : o.note->lines) n.lines.push_back(cp932_to_utf8_lossy(line));
      n.origin = o.note->origin;
      n.in_wcs = wcs_xy(o.note->origin, &n.wcs_z);
      n.alignment = o.note->prefs.mpi[kMpiAlignment];
      n.color = o.note->prefs.mpi[kMpiTextColor];
      n.size = o.note->prefs.mpr[kMprCharSize];
      n.aspect = o.note->prefs.mpr[kMprAspect];
      n.spacing = o.note->prefs.mpr[kMprSpacing];
      n.box = note_box(o.note->lines, o.note->prefs);
      n.centre = {n.in_wcs.x + (n.box.left + n.box.right) / 2,
                  n.in_wcs.y + (n.box.top + n.box.bottom) / 2};
      out.notes.push_back(n);
    }
  }

  // Rules into tables: horizontal and vertical lines that meet.
  std::vector<size_t> rules;
  for (size_t i = 0; i < out.lines.size(); ++i)
    if (horizontal(out.lines[i]) || vertical(out.lines[i]))
      rules.push_back(i);
    else
      out.loose_lines.push_back(&out.lines[i]);
  std::vector<size_t> parent(rules.size());
  std::iota(parent.begin(), parent.end(), 0);
  join_rules(out.lines, rules, parent);
  // Groups in the order of their first rule.
  constexpr size_t kNone = static_cast<size_t>(-1);
  std::vector<size_t> group_of_root(rules.size(), kNone);
  std::vector<std::vector<const ReadLine *>> groups;
  for (size_t i = 0; i < rules.size(); ++i) {
    size_t &g = group_of_root[root(parent, i)];
    if (g == kNone) {
      g = groups.size();
      groups.emplace_back();
    }
    groups[g].push_back(&out.lines[rules[i]]);
  }
  for (const std::vector<const ReadLine *> &members : groups) {
    bool any_vertical = false, any_horizontal = false;
    for (const ReadLine *l : members) {
      any_vertical |= vertical(*l);
      any_horizontal |= horizontal(*l);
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
  const std::unordered_set<const Object *> listed(picked_holes.begin(), picked_holes.end()),
      views_listed(picked_views.begin(), picked_views.end());
  for (const Object &o : w.objects) {
    if (o.made || !o.alive) continue;
    if (o.kind == Kind::View && !views_listed.count(&o)) places.push_back(&o);
    if ((o.kind == Kind::Arc || o.kind == Kind::Face) && !listed.count(&o)) holes.push_back(&o);
  }
  std::vector<PlaceIndex> indexes(places.size());  // built when first needed
  for (size_t k = 0; k < places.size(); ++k) indexes[k].view = places[k];

  for (const ReadNote &n : out.notes) {
    bool placed = false;
    for (ReadTable &t : out.tables)
      if (place_in_table(t, n)) {
        placed = true;
        break;
      }
    if (placed) continue;
    HoleNumber found;
    for (PlaceIndex &p : indexes) {
      if (p.view && !near(n.origin[2], 0)) continue;  // the sheet has no depth
      if (!p.built) build_index(p, holes);
      const size_t k = hole_at(p, n);
      if (k == static_cast<size_t>(-1)) continue;
      const Object *h = holes[k];
      const Vec3 c = hole_centre(*h);
      found.hole = h;
      found.view = p.view;
      found.at = p.view ? on_sheet(*p.view, c) : wcs_xy(c);
      found.radius_there = hole_diameter(*h) / 2 * (p.view ? std::fabs(p.view->view->scale) : 1.0);
      break;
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
