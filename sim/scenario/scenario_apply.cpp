// Putting a checked scenario into the world, through the host's builders.
#include "sim/host_api.h"
#include "sim/scenario/scenario.h"

namespace sim::scenario {

// Copies the host settings first, then builds views, arcs, faces and other objects in that order,
// and last hands over the script and faults. Each builder answers a tag, which find turns into the
// object whose remaining fields are set here. The builders are not passed w, so w must be the
// world they work on.
size_t apply(const Scenario &s, World &w) {
  w.has_part = s.part_displayed;
  w.listing_openable = s.listing_window;
  // Merged by code: an entry the world already holds under another code stays.
  for (const auto &[code, text] : s.fail_messages) w.fail_messages[code] = text;
  w.fail_messages_unterminated = s.fail_messages_unterminated;
  w.prefs = s.prefs;
  if (s.wcs) set_wcs(s.wcs->origin, s.wcs->matrix);

  for (const View &v : s.views) find(add_view(v.name, v.data))->color = v.color;
  for (const Arc &a : s.arcs) {
    // The matrix's rows are the arc's axes, so its transpose takes the local centre to absolute:
    // with rows (0,1,0), (-1,0,0), (0,0,1), local (2,0,0) becomes (0,2,0).
    Object *o = find(
        add_arc(a.name, a.matrix, mat_t_times(a.matrix, a.center_local), a.radius, a.start, a.end));
    // The centre as given in the arc's own system, not a round trip of it.
    for (int k = 0; k < 3; ++k) o->arc.arc_center[k] = a.center_local[k];
    o->color = a.color;
  }
  for (const Face &f : s.faces) {
    Object *o = find(add_face(f.name, f.point, f.axis, f.radius));
    o->face->type = f.face_type;
    o->face->point = f.point;
    o->face->dir = f.axis;  // exactly as given, tiny components included
    if (f.box) o->face->box = *f.box;
    if (f.rad_data) o->face->rad_data = *f.rad_data;
    o->face->norm_dir = f.norm_dir;
    o->color = f.color;
  }
  for (const Other &x : s.others) {
    tag_t tag = 0;
    switch (x.kind) {
      case Kind::Line:
        tag = add_object(x.name, UF_line_type);
        break;
      case Kind::Note:
        tag = add_object(x.name, UF_drafting_entity_type);
        break;
      case Kind::Csys: {
        tag = add_csys(x.origin, x.matrix);
        // add_csys takes no name, so it is set afterwards.
        find(tag)->name = x.name;
        break;
      }
      // Kind::Matrix, the one kind left of the four the reader makes.
      default: {
        tag = add_matrix(x.matrix);
        find(tag)->name = x.name;
        break;
      }
    }
    Object *o = find(tag);
    o->kind = x.kind;
    o->color = x.color;
    if (x.kind == Kind::Line) o->line = x.line;
    if (x.kind == Kind::Note) {
      o->note->lines = x.note_lines;
      o->note->origin = x.origin;
      o->note->orientation = x.orientation;
      o->note->prefs = s.prefs;
    }
  }
  w.script.assign(s.script.begin(), s.script.end());
  w.faults = s.faults;
  return w.objects.size();
}

}  // namespace sim::scenario
