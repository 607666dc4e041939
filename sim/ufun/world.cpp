// The one world libufun owns, its reset, and comparison of its records.
#include <cstdlib>

#include "sim/gate.h"
#include "sim/host_api.h"

namespace sim {

World &world() {
  // Arrays a module never released are the host's to reclaim when the
  // process ends, after the runner has reported them.
  static struct Owner {
    World w;
    ~Owner() {
      for (auto &a : w.allocations) std::free(const_cast<void *>(a.first));
    }
  } owner;
  return owner.w;
}

Prefs default_prefs() {
  Prefs p;
  // Every slot gets a value of its own, so that a preference overwritten
  // by mistake shows.
  for (int k = 0; k < UF_DRF_MPI_SIZE; ++k) p.mpi[k] = k % 7 + 1;
  for (int k = 0; k < UF_DRF_MPR_SIZE; ++k) p.mpr[k] = 0.5 + 0.125 * k;
  p.mpi[kMpiAlignment] = 5;
  p.mpi[kMpiTextColor] = 1;
  p.mpr[kMprCharSize] = 3.5;
  p.mpr[kMprAspect] = 0.6;
  p.mpr[kMprSpacing] = 1.0;
  p.radius_symbol = "R";
  p.diameter_symbol = "DIA";
  return p;
}

void reset_world() {
  World &w = world();
  for (auto &a : w.allocations) std::free(const_cast<void *>(a.first));
  w = World{};
  w.prefs = default_prefs();
  w.part_tag = add_object("", 2, 0);  // the part itself (host part type)
  find(w.part_tag)->kind = Kind::Part;
  set_wcs(Vec3{0, 0, 0}, identity());
}

Object &new_object(Kind kind, int type) {
  World &w = world();
  Object o;
  o.tag = kFirstTag + static_cast<tag_t>(w.objects.size());
  o.kind = kind;
  o.type = type;
  return w.objects.push_back(std::move(o));
}

bool Prefs::operator==(const Prefs &o) const {
  return mpi == o.mpi && mpr == o.mpr && radius_symbol == o.radius_symbol &&
         diameter_symbol == o.diameter_symbol;
}

const Prefs &zero_prefs() noexcept {
  static const Prefs zero{};
  return zero;
}

bool operator==(const NotePrefs &a, const NotePrefs &b) { return a.get() == b.get(); }

bool FaceData::operator==(const FaceData &o) const {
  return type == o.type && point == o.point && dir == o.dir && box == o.box && radius == o.radius &&
         rad_data == o.rad_data && norm_dir == o.norm_dir;
}

bool ViewData::operator==(const ViewData &o) const {
  return scale == o.scale && matrix == o.matrix && model_ref == o.model_ref &&
         drawing_ref == o.drawing_ref && scale_status == o.scale_status &&
         orientation_status == o.orientation_status;
}

bool NoteData::operator==(const NoteData &o) const {
  return lines == o.lines && origin == o.origin && orientation == o.orientation &&
         prefs == o.prefs && origin_sets == o.origin_sets;
}

static bool same_arc(const UF_CURVE_arc_t &a, const UF_CURVE_arc_t &b) {
  return a.matrix_tag == b.matrix_tag && a.start_angle == b.start_angle &&
         a.end_angle == b.end_angle && a.arc_center[0] == b.arc_center[0] &&
         a.arc_center[1] == b.arc_center[1] && a.arc_center[2] == b.arc_center[2] &&
         a.radius == b.radius;
}

static bool same_line(const UF_CURVE_line_t &a, const UF_CURVE_line_t &b) {
  for (int k = 0; k < 3; ++k)
    if (a.start_point[k] != b.start_point[k] || a.end_point[k] != b.end_point[k]) return false;
  return true;
}

bool Object::operator==(const Object &o) const {
  return tag == o.tag && kind == o.kind && type == o.type && subtype == o.subtype &&
         name == o.name && color == o.color && highlighted == o.highlighted && alive == o.alive &&
         made == o.made && matrix == o.matrix && matrix_tag == o.matrix_tag && origin == o.origin &&
         same_arc(arc, o.arc) && face == o.face && view == o.view && same_line(line, o.line) &&
         note == o.note;
}

}  // namespace sim
