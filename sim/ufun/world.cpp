// The one world libufun owns, its reset, and comparison of its records.
#include <cstdlib>

#include "sim/gate.h"
#include "sim/host_api.h"
#include "sim/object_fields.h"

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
  bool same = true;
  for_each_pref([&](const char *, auto get) { same = same && get(*this) == get(o); });
  return same;
}

const Prefs &zero_prefs() noexcept {
  static const Prefs zero{};
  return zero;
}

bool operator==(const NotePrefs &a, const NotePrefs &b) { return a.get() == b.get(); }

bool Object::operator==(const Object &o) const {
  bool same = true;
  for_each_field(
      [&](const FieldInfo &, auto get) { same = same && same_field(get(*this), get(o)); });
  return same;
}

}  // namespace sim
