// An object's fields, listed once. Comparing two objects, the runner's
// digest of a loaded object, the final part's JSON and the fault sweep's
// diff all walk this one list, so that a new field is one line below; the
// structured bindings at the end stop the build until a field added to
// Object (or to its face, view or note) has its line here. The members of
// a note's drafting preferences have a list of their own, guarded alike.
#ifndef QUORNE_SIM_OBJECT_FIELDS_H
#define QUORNE_SIM_OBJECT_FIELDS_H

#include <cstddef>

#include "sim/world.h"

namespace sim {

// What the walkers need to know of a field besides its value.
struct FieldInfo {
  const char *name;  // in a diff, as the code names it ("note.origin")
  const char *json;  // its place in the object's JSON ("face.axis"), or null: not printed
  unsigned kinds;    // the kinds whose JSON prints it (bits of kind_bit)
  bool digested;     // false: the runner keeps the loaded value itself (LoadedObject)
};

constexpr unsigned kind_bit(Kind k) { return 1u << static_cast<unsigned>(k); }
constexpr unsigned kAllKinds = ~0u;

// Calls visit(info, get) for every field of Object in turn, get(o) giving
// that field of o as a const reference (a C array stays an array).
template <class Visit>
void for_each_field(Visit &&visit) {
#define QUORNE_FIELD(name, json, kinds, digested, expr) \
  visit(                                                \
      FieldInfo{name, json, kinds, digested},           \
      [](const Object &o) -> const auto & { return expr; })
  const unsigned all = kAllKinds, matrix = kind_bit(Kind::Matrix), csys = kind_bit(Kind::Csys),
                 arc = kind_bit(Kind::Arc), face = kind_bit(Kind::Face),
                 view = kind_bit(Kind::View), line = kind_bit(Kind::Line),
                 note = kind_bit(Kind::Note);
  QUORNE_FIELD("tag", "tag", all, false, o.tag);
  QUORNE_FIELD("kind", "kind", all, true, o.kind);
  QUORNE_FIELD("type", "type", all, true, o.type);
  QUORNE_FIELD("subtype", "subtype", all, true, o.subtype);
  QUORNE_FIELD("name", "name", all, false, o.name);
  QUORNE_FIELD("color", "color", all, false, o.color);
  QUORNE_FIELD("highlighted", "highlighted", all, false, o.highlighted);
  QUORNE_FIELD("alive", nullptr, 0, false, o.alive);  // the JSON holds live objects only
  QUORNE_FIELD("made", "made", all, true, o.made);
  QUORNE_FIELD("matrix_tag", "matrix_tag", csys, true, o.matrix_tag);
  QUORNE_FIELD("arc.matrix_tag", "matrix_tag", arc, true, o.arc.matrix_tag);
  QUORNE_FIELD("arc.start_angle", "start_angle", arc, true, o.arc.start_angle);
  QUORNE_FIELD("arc.end_angle", "end_angle", arc, true, o.arc.end_angle);
  QUORNE_FIELD("arc.arc_center", "center_local", arc, true, o.arc.arc_center);
  QUORNE_FIELD("arc.radius", "radius", arc, true, o.arc.radius);
  QUORNE_FIELD("matrix", "matrix", matrix, true, o.matrix);
  QUORNE_FIELD("origin", "origin", csys, true, o.origin);
  QUORNE_FIELD("face.type", "face.type", face, true, o.face->type);
  QUORNE_FIELD("face.point", "face.point", face, true, o.face->point);
  QUORNE_FIELD("face.dir", "face.axis", face, true, o.face->dir);
  QUORNE_FIELD("face.box", "face.box", face, true, o.face->box);
  QUORNE_FIELD("face.radius", "face.radius", face, true, o.face->radius);
  QUORNE_FIELD("face.rad_data", "face.rad_data", face, true, o.face->rad_data);
  QUORNE_FIELD("face.norm_dir", "face.norm_dir", face, true, o.face->norm_dir);
  QUORNE_FIELD("view.scale", "view.scale", view, true, o.view->scale);
  QUORNE_FIELD("view.matrix", "view.matrix", view, true, o.view->matrix);
  QUORNE_FIELD("view.model_ref", "view.model_ref", view, true, o.view->model_ref);
  QUORNE_FIELD("view.drawing_ref", "view.drawing_ref", view, true, o.view->drawing_ref);
  QUORNE_FIELD("view.scale_status", "view.scale_status", view, true, o.view->scale_status);
  QUORNE_FIELD("view.orientation_status", "view.orientation_status", view, true,
               o.view->orientation_status);
  QUORNE_FIELD("line.start_point", "start", line, true, o.line->start_point);
  QUORNE_FIELD("line.end_point", "end", line, true, o.line->end_point);
  QUORNE_FIELD("note.lines", "lines", note, true, o.note->lines);
  QUORNE_FIELD("note.origin", "origin", note, true, o.note->origin);
  QUORNE_FIELD("note.orientation", "orientation", note, true, o.note->orientation);
  QUORNE_FIELD("note.prefs", "prefs", note, true, o.note->prefs);
  QUORNE_FIELD("note.origin_sets", "origin_sets", note, true, o.note->origin_sets);
#undef QUORNE_FIELD
}

// Calls visit(name, get) for every member of a set of drafting
// preferences in turn, get(p) giving that member of p. Its comparisons
// (== and bit for bit), the digest, the JSON and the transcript's list of
// what differs walk this list; the binding below stops the build until a
// member added to Prefs has its line here.
template <class Visit>
void for_each_pref(Visit &&visit) {
#define QUORNE_PREF(member) \
  visit(                    \
      #member, [](const Prefs &p) -> const auto & { return p.member; })
  QUORNE_PREF(mpi);
  QUORNE_PREF(mpr);
  QUORNE_PREF(radius_symbol);
  QUORNE_PREF(diameter_symbol);
#undef QUORNE_PREF
}

// Equal as == has it, a C array element by element.
template <class T>
bool same_field(const T &a, const T &b) {
  return a == b;
}
template <class T, size_t N>
bool same_field(const T (&a)[N], const T (&b)[N]) {
  for (size_t k = 0; k < N; ++k)
    if (!(a[k] == b[k])) return false;
  return true;
}

// Every member of the records above, by count: a member added to one of
// them and not to its list fails to compile here.
inline void every_member_is_listed(const Object &o) {
  [[maybe_unused]] const auto &[tag, kind, type, subtype, color, highlighted, alive, made,
                                matrix_tag, arc, matrix, name, origin, face, view, line, note] = o;
  [[maybe_unused]] const auto &[f_type, f_point, f_dir, f_box, f_radius, f_rad_data, f_norm_dir] =
      o.face.get();
  [[maybe_unused]] const auto &[v_scale, v_matrix, v_model_ref, v_drawing_ref, v_scale_status,
                                v_orientation_status] = o.view.get();
  [[maybe_unused]] const auto &[n_lines, n_origin, n_orientation, n_prefs, n_origin_sets] =
      o.note.get();
  [[maybe_unused]] const auto &[a_matrix_tag, a_start, a_end, a_center, a_radius] = o.arc;
  [[maybe_unused]] const auto &[l_start, l_end] = o.line.get();
  [[maybe_unused]] const auto &[p_mpi, p_mpr, p_radius_symbol, p_diameter_symbol] =
      o.note->prefs.get();
}

}  // namespace sim

#endif
