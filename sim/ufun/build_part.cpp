// Building a part for a test or a scenario: matrices, coordinate systems,
// arcs, faces, views and plain named objects. None of this is journaled:
// it is the part as loaded, which no undo takes away.
#include <cmath>
#include <stdexcept>

#include "sim/host_api.h"

namespace sim {

static Object &add(Kind kind, int type, const std::string &name) {
  if (name.size() > UF_OBJ_NAME_LEN)
    throw std::invalid_argument("object name longer than the host allows: " + name);
  Object &o = new_object(kind, type);
  o.name = name;
  if (!name.empty()) world().named[name].push_back(o.tag);
  return o;
}

Mat9 identity() { return {1, 0, 0, 0, 1, 0, 0, 0, 1}; }

Mat9 rotation(const Vec3 &axis_in, double angle) {
  Vec3 a = unit(axis_in);
  double c = std::cos(angle), s = std::sin(angle), t = 1 - c;
  // Rodrigues' matrix R rotates vectors; the rotated axes are its columns,
  // so the rows of the host matrix are R's columns: the transpose.
  double r[9] = {t * a[0] * a[0] + c,        t * a[0] * a[1] - s * a[2], t * a[0] * a[2] + s * a[1],
                 t * a[0] * a[1] + s * a[2], t * a[1] * a[1] + c,        t * a[1] * a[2] - s * a[0],
                 t * a[0] * a[2] - s * a[1], t * a[1] * a[2] + s * a[0], t * a[2] * a[2] + c};
  return {r[0], r[3], r[6], r[1], r[4], r[7], r[2], r[5], r[8]};
}

Mat9 axes(const Vec3 &x_in, const Vec3 &y_in) {
  Vec3 x = unit(x_in);
  double d = dot(y_in, x);
  Vec3 y = unit({y_in[0] - d * x[0], y_in[1] - d * x[1], y_in[2] - d * x[2]});
  Vec3 z = cross(x, y);
  return rows(x, y, z);
}

Mat9 axes_from_z(const Vec3 &z_in) {
  Vec3 z = unit(z_in);
  // Start from the absolute axis least aligned with z.
  Vec3 seed = std::fabs(z[0]) <= std::fabs(z[1]) && std::fabs(z[0]) <= std::fabs(z[2])
                  ? Vec3{1, 0, 0}
                  : (std::fabs(z[1]) <= std::fabs(z[2]) ? Vec3{0, 1, 0} : Vec3{0, 0, 1});
  Vec3 x = unit(cross(seed, z));
  x = unit(cross(cross(z, x), z));  // tidy: x orthogonal to z
  Vec3 y = cross(z, x);
  return rows(x, y, z);
}

Vec3 mat_times(const Mat9 &m, const Vec3 &v) {
  return {m[0] * v[0] + m[1] * v[1] + m[2] * v[2], m[3] * v[0] + m[4] * v[1] + m[5] * v[2],
          m[6] * v[0] + m[7] * v[1] + m[8] * v[2]};
}

Vec3 mat_t_times(const Mat9 &m, const Vec3 &v) {
  return {m[0] * v[0] + m[3] * v[1] + m[6] * v[2], m[1] * v[0] + m[4] * v[1] + m[7] * v[2],
          m[2] * v[0] + m[5] * v[1] + m[8] * v[2]};
}

tag_t add_matrix(const Mat9 &m) {
  Object &o = add(Kind::Matrix, UF_matrix_type, "");
  o.matrix = m;
  return o.tag;
}

tag_t add_csys(const Vec3 &origin, const Mat9 &m) {
  tag_t mtx = add_matrix(m);
  Object &o = add(Kind::Csys, UF_coordinate_system_type, "");
  o.matrix_tag = mtx;
  o.origin = origin;
  return o.tag;
}

void set_wcs(const Vec3 &origin, const Mat9 &m) { world().wcs = add_csys(origin, m); }

tag_t add_arc(const std::string &name, const Mat9 &m, const Vec3 &center_abs, double radius,
              double start_angle, double end_angle) {
  tag_t mtx = add_matrix(m);
  Object &o = add(Kind::Arc, UF_circle_type, name);
  o.matrix_tag = mtx;
  o.arc.matrix_tag = mtx;
  o.arc.start_angle = start_angle;
  o.arc.end_angle = end_angle;
  Vec3 c = mat_times(m, center_abs);
  for (int k = 0; k < 3; ++k) o.arc.arc_center[k] = c[k];
  o.arc.radius = radius;
  return o.tag;
}

tag_t add_face(const std::string &name, const Vec3 &point, const Vec3 &dir, double radius,
               double length) {
  Vec3 d = unit(dir);
  Object &o = add(Kind::Face, UF_cylinder_type, name);
  o.face->point = point;
  o.face->dir = d;
  o.face->radius = radius;
  o.face->rad_data = radius;
  // The box of the cylinder from point to point + length * d.
  for (int k = 0; k < 3; ++k) {
    double ext = radius * std::sqrt(std::fmax(0.0, 1 - d[k] * d[k]));
    double a = point[k], b = point[k] + length * d[k];
    o.face->box[k] = std::fmin(a, b) - ext;
    o.face->box[k + 3] = std::fmax(a, b) + ext;
  }
  return o.tag;
}

tag_t add_view(const std::string &name, const ViewData &view) {
  Object &o = add(Kind::View, UF_view_type, name);
  o.view = view;
  return o.tag;
}

tag_t add_object(const std::string &name, int type, int subtype) {
  Object &o = add(Kind::Other, type, name);
  o.subtype = subtype;
  return o.tag;
}

Object *find(tag_t tag) {
  World &w = world();
  if (tag < kFirstTag || tag - kFirstTag >= w.objects.size()) return nullptr;
  return &w.objects[tag - kFirstTag];
}

Object *find_by_name(const std::string &name) {
  if (name.empty()) return nullptr;
  // Names the builders gave are indexed; a name set on an object after it
  // was built (the scenario's plain objects) is found by a scan.
  auto it = world().named.find(name);
  if (it != world().named.end())
    for (tag_t t : it->second) {
      Object *o = find(t);
      if (o->alive && o->name == name) return o;
    }
  for (Object &o : world().objects)
    if (o.alive && o.name == name) return &o;
  return nullptr;
}

std::vector<const Object *> made_objects() {
  std::vector<const Object *> out;
  for (const Object &o : world().objects)
    if (o.alive && o.made) out.push_back(&o);
  return out;
}

Vec3 wcs_origin() { return find(world().wcs)->origin; }

Mat9 wcs_matrix() { return find(find(world().wcs)->matrix_tag)->matrix; }

Vec3 abs_to_wcs(const Vec3 &p) {
  Vec3 o = wcs_origin();
  return mat_times(wcs_matrix(), {p[0] - o[0], p[1] - o[1], p[2] - o[2]});
}

Vec3 wcs_to_abs(const Vec3 &p) {
  Vec3 o = wcs_origin();
  Vec3 r = mat_t_times(wcs_matrix(), p);
  return {o[0] + r[0], o[1] + r[1], o[2] + r[2]};
}

}  // namespace sim
