// Creating lines and drafting notes, and the drafting preferences: the
// part's own (read only here) and those of one note.
#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "host/uf_model.h"
#include "sim/gate.h"
#include "sim/host_api.h"
#include "sim/object_fields.h"

using namespace sim;

namespace {

// Length of a text within a buffer of size bytes, or -1 when it has no
// terminating zero there. (Below size, so it fits a long, 32-bit on
// 64-bit Windows.)
long bounded_len(const char *s, size_t size) {
  const void *z = std::memchr(s, '\0', size);
  return z ? static_cast<long>(static_cast<const char *>(z) - s) : -1;
}

// True when every coordinate is a number: a host makes no geometry at an
// infinite or undefined place, and says so with an error status.
bool finite3(const double *p) {
  return std::isfinite(p[0]) && std::isfinite(p[1]) && std::isfinite(p[2]);
}

// True when a note's text, laid out under p, covers a box of finite size:
// a host holds no note it could not place or draw (a spacing or aspect
// ratio so large that the text runs past every number), and refuses it
// with the status it gives a line it cannot hold.
bool box_finite(const std::vector<std::string> &lines, const Prefs &p) {
  const NoteBox b = note_box(lines, p);
  return std::isfinite(b.left) && std::isfinite(b.right) && std::isfinite(b.top) &&
         std::isfinite(b.bottom);
}

// The same preferences bit for bit: a NaN, or a zero's sign, counts, so a
// shared set never stands in for one that differs at all.
template <class T, size_t N>
bool same_bits(const std::array<T, N> &a, const std::array<T, N> &b) {
  // NOLINTNEXTLINE(bugprone-suspicious-memory-comparison): bit for bit, as said above
  return std::memcmp(a.data(), b.data(), sizeof a) == 0;
}
bool same_bits(const std::string &a, const std::string &b) { return a == b; }
bool same_bits(const Prefs &a, const Prefs &b) {
  bool same = true;
  for_each_pref([&](const char *, auto get) { same = same && same_bits(get(a), get(b)); });
  return same;
}

// How many of the latest sets are kept for sharing: a table's cells come in
// a few styles, each a set of its own.
constexpr size_t kPrefsSetsKept = 8;

// A note's preferences with the values of p: one of the latest sets when
// it holds them (that one becomes the latest), else a new set.
NotePrefs shared_prefs(const Prefs &p) {
  auto &sets = world().prefs_sets;
  for (auto it = sets.begin(); it != sets.end(); ++it)
    if (same_bits(**it, p)) {
      std::rotate(sets.begin(), it, it + 1);
      return NotePrefs(sets.front());
    }
  auto made = std::make_shared<const Prefs>(p);
  if (sets.size() >= kPrefsSetsKept) sets.pop_back();
  sets.insert(sets.begin(), made);
  return NotePrefs(std::move(made));
}

// Whether the preferences a note's look depends on are ones a host draws:
// an alignment position of the 3 by 3 grid, a colour of the palette, and
// a character size, aspect and spacing ratio that are positive numbers.
bool in_range(const int *mpi, const double *mpr) {
  const auto positive = [](double x) { return std::isfinite(x) && x > 0; };
  return mpi[kMpiAlignment] >= 1 && mpi[kMpiAlignment] <= 9 && mpi[kMpiTextColor] >= 1 &&
         mpi[kMpiTextColor] <= 216 && positive(mpr[kMprCharSize]) && positive(mpr[kMprAspect]) &&
         positive(mpr[kMprSpacing]);
}

// Which of the preferences a note is given, besides the five a note's look
// is set by, differ from the part's own: "others as the part's", or the
// first few that differ, "others differ (mpi 3, radius symbol, ...)".
TraceValue others_than_part(const int *mpi, const double *mpr, const char *radius,
                            const char *diameter) {
  const Prefs &part = world().prefs;
  TraceValues differ;
  for (int k = 0; k < UF_DRF_MPI_SIZE; ++k)
    if (k != kMpiAlignment && k != kMpiTextColor && mpi[k] != part.mpi[k])
      differ.push_back(named(TraceWord::Mpi, int_value(k)));
  for (int k = 0; k < UF_DRF_MPR_SIZE; ++k)
    if (k != kMprCharSize && k != kMprAspect && k != kMprSpacing &&
        // NOLINTNEXTLINE(bugprone-suspicious-memory-comparison): a NaN or a zero's sign counts
        std::memcmp(&mpr[k], &part.mpr[k], sizeof(double)) != 0)
      differ.push_back(named(TraceWord::Mpr, int_value(k)));
  auto symbol_differs = [](const char *s, const std::string &own) {
    long n = s ? bounded_len(s, UF_DRF_SYMBOL_BUFSIZE) : -1;
    return n < 0 || own.compare(0, std::string::npos, s, static_cast<size_t>(n)) != 0;
  };
  if (symbol_differs(radius, part.radius_symbol)) differ.push_back(word_value("radius symbol"));
  if (symbol_differs(diameter, part.diameter_symbol))
    differ.push_back(word_value("diameter symbol"));
  if (differ.empty()) return word_value("others as the part's");
  if (differ.size() > 4) {
    differ.resize(4);
    differ.push_back(word_value("..."));
  }
  return named(TraceWord::OthersDiffer, group_value(TraceValue::Kind::Tuple, std::move(differ)));
}

void copy_symbol(char *out, const std::string &s) { write_text(out, UF_DRF_SYMBOL_BUFSIZE, s); }

}  // namespace

extern "C" SIM_HOST int UF_CURVE_create_line(UF_CURVE_line_p_t line_data, tag_p_t line) {
  auto args = [&] {
    if (!line_data) return trace_values(null_value());
    return trace_values(
        group_value(TraceValue::Kind::Range, trace_values(numbers_value(line_data->start_point, 3),
                                                          numbers_value(line_data->end_point, 3))));
  };
  return guarded("UF_CURVE_create_line", args, [&]() -> int {
    if (!line_data || !line) return kBadArgument;
    const double *a = line_data->start_point, *b = line_data->end_point;
    if (!finite3(a) || !finite3(b)) return kBadArgument;
    if (a[0] == b[0] && a[1] == b[1] && a[2] == b[2]) return kBadArgument;  // no length
    UF_CURVE_line_t copy = *line_data;
    Object &o = create(Kind::Line, UF_line_type);
    o.line = copy;
    *line = o.tag;
    if (tracing()) trace_out(named(TraceWord::Tag, tag_value(o.tag)));
    return 0;
  });
}

extern "C" SIM_HOST int UF_DRF_ask_preferences(int mpi[UF_DRF_MPI_SIZE],
                                               double mpr[UF_DRF_MPR_SIZE],
                                               char radius_value[UF_DRF_SYMBOL_BUFSIZE],
                                               char diameter_value[UF_DRF_SYMBOL_BUFSIZE]) {
  return guarded("UF_DRF_ask_preferences", no_args, [&]() -> int {
    if (!mpi || !mpr || !radius_value || !diameter_value) return kBadArgument;
    const Prefs &p = world().prefs;
    std::memcpy(mpi, p.mpi.data(), sizeof(int) * UF_DRF_MPI_SIZE);
    std::memcpy(mpr, p.mpr.data(), sizeof(double) * UF_DRF_MPR_SIZE);
    copy_symbol(radius_value, p.radius_symbol);
    copy_symbol(diameter_value, p.diameter_symbol);
    return 0;
  });
}

extern "C" SIM_HOST int UF_DRF_create_note(int num_lines_text, char text_string[][MAX_LINE_BUFSIZE],
                                           double origin_3d[3], int orientation, tag_p_t note_tag) {
  auto args = [&] {
    TraceValues a = trace_values(int_value(num_lines_text));
    if (text_string && num_lines_text > 0 && bounded_len(text_string[0], MAX_LINE_BUFSIZE) >= 0)
      a.push_back(num_lines_text > 1 ? followed_by(text_value(text_string[0]), TraceWord::More)
                                     : text_value(text_string[0]));
    a.push_back(numbers_value(origin_3d, 3));
    a.push_back(int_value(orientation));
    return a;
  };
  return guarded("UF_DRF_create_note", args, [&]() -> int {
    if (num_lines_text < 1 || !text_string || !origin_3d || !note_tag) return kBadArgument;
    if (!finite3(origin_3d)) return kBadArgument;
    std::vector<std::string> lines;
    for (int i = 0; i < num_lines_text; ++i) {
      long n = bounded_len(text_string[i], MAX_LINE_BUFSIZE);
      if (n < 0)
        return misuse("note line " + std::to_string(i) + " is not terminated within " +
                          std::to_string(MAX_LINE_BUFSIZE) + " bytes",
                      kBadArgument);
      if (int bad =
              check_text(text_string[i], MAX_LINE_SIZE, ("note line " + std::to_string(i)).c_str()))
        return bad;
      lines.emplace_back(text_string[i], static_cast<size_t>(n));
    }
    if (!box_finite(lines, world().prefs)) return kBadArgument;
    Vec3 origin{origin_3d[0], origin_3d[1], origin_3d[2]};
    NotePrefs prefs = shared_prefs(world().prefs);
    Object &o = create(Kind::Note, UF_drafting_entity_type);
    o.note->lines = std::move(lines);
    o.note->origin = origin;
    o.note->orientation = orientation;
    o.note->prefs = prefs;
    *note_tag = o.tag;
    if (tracing()) trace_out(named(TraceWord::Tag, tag_value(o.tag)));
    return 0;
  });
}

extern "C" SIM_HOST int UF_DRF_set_object_preferences(tag_t drf_object, int mpi[UF_DRF_MPI_SIZE],
                                                      double mpr[UF_DRF_MPR_SIZE],
                                                      char radius_value[UF_DRF_SYMBOL_BUFSIZE],
                                                      char diameter_value[UF_DRF_SYMBOL_BUFSIZE]) {
  auto args = [&] {
    TraceValues a = trace_values(tag_value(drf_object));
    if (mpi && mpr) {
      a.push_back(named(TraceWord::Align, int_value(mpi[kMpiAlignment])));
      a.push_back(named(TraceWord::Colour, int_value(mpi[kMpiTextColor])));
      a.push_back(named(TraceWord::Size, number_value(mpr[kMprCharSize])));
      a.push_back(named(TraceWord::Aspect, number_value(mpr[kMprAspect])));
      a.push_back(named(TraceWord::Spacing, number_value(mpr[kMprSpacing])));
      a.push_back(others_than_part(mpi, mpr, radius_value, diameter_value));
    }
    return a;
  };
  return guarded("UF_DRF_set_object_preferences", args, [&]() -> int {
    Object *o = lookup(drf_object);
    if (!o) return kBadTag;
    if (o->kind != Kind::Note) return kWrongType;
    if (!mpi || !mpr || !radius_value || !diameter_value) return kBadArgument;
    long rn = bounded_len(radius_value, UF_DRF_SYMBOL_BUFSIZE);
    long dn = bounded_len(diameter_value, UF_DRF_SYMBOL_BUFSIZE);
    if (rn < 0 || dn < 0)
      return misuse("a symbol text is not terminated within its buffer", kBadArgument);
    if (int bad = check_text(radius_value, 0, "the radius symbol")) return bad;
    if (int bad = check_text(diameter_value, 0, "the diameter symbol")) return bad;
    if (!in_range(mpi, mpr)) return kBadArgument;
    Prefs p;
    std::memcpy(p.mpi.data(), mpi, sizeof(int) * UF_DRF_MPI_SIZE);
    std::memcpy(p.mpr.data(), mpr, sizeof(double) * UF_DRF_MPR_SIZE);
    p.radius_symbol.assign(radius_value, static_cast<size_t>(rn));
    p.diameter_symbol.assign(diameter_value, static_cast<size_t>(dn));
    // The text stays where it stands; its anchor goes where the new
    // alignment and size put it.
    if (!box_finite(o->note->lines, p)) return kBadArgument;
    const Vec3 anchor = anchor_after(o->note->origin, o->note->lines, o->note->prefs, p);
    if (!finite3(anchor.data())) return kBadArgument;  // a box too far from where it stands
    change_note_prefs(drf_object, shared_prefs(p), anchor);
    if (tracing()) trace_out(named(TraceWord::Origin, numbers_value(anchor.data(), 3)));
    return 0;
  });
}

extern "C" SIM_HOST int UF_DRF_set_origin(tag_t drf_object, double origin_3d[3]) {
  return guarded(
      "UF_DRF_set_origin",
      [&] { return trace_values(tag_value(drf_object), numbers_value(origin_3d, 3)); },
      [&]() -> int {
        Object *o = lookup(drf_object);
        if (!o) return kBadTag;
        if (o->kind != Kind::Note) return kWrongType;
        if (!origin_3d || !finite3(origin_3d)) return kBadArgument;
        change_note_origin(drf_object, {origin_3d[0], origin_3d[1], origin_3d[2]});
        return 0;
      });
}
