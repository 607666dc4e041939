// Reading a scenario: every section, every field checked, nothing guessed.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <set>
#include <sstream>

#include "host/uf_defs.h"
#include "sim/host_api.h"
#include "sim/scenario/json_reader.h"
#include "sim/scenario/scenario.h"
#include "sim/scenario/text_set.h"
#include "sim/text/cp932.h"
#include "sim/text/nearest.h"

namespace sim::scenario {
namespace {

constexpr double kTwoPi = 6.283185307179586;  // the double nearest 2 pi
// The longest fail message a host that copies it unterminated may hold.
constexpr size_t kLongestFailMessage = 1000;

// A right-handed system whose Z row is n exactly as given: X is the
// absolute Y axis crossed with n (the absolute Z axis instead when n lies
// close to Y), so n = (0, 0, 1) gives the identity.
Mat9 matrix_from_normal(const Vec3 &n) {
  const Vec3 ref = std::fabs(n[1]) > 0.9 ? Vec3{0, 0, 1} : Vec3{0, 1, 0};
  const Vec3 x = unit(cross(ref, n));  // never zero: n lies far from ref
  const Vec3 y = cross(n, x);
  return rows(x, y, n);
}

// The orientation of a view, WCS or coordinate system: "matrix", or
// "x_axis" with "y_axis"; identity when neither is given.
Mat9 read_axes(const Value &obj, const Mat9 &dflt) {
  const bool m = obj.has("matrix"), x = obj.has("x_axis"), y = obj.has("y_axis");
  if (m && (x || y))
    obj.at(x ? "x_axis" : "y_axis").fail("give either matrix or x_axis and y_axis, not both");
  if (m) return obj.at("matrix").rotation();
  if (x != y)
    obj.at(x ? "x_axis" : "y_axis")
        .fail(std::string("needs ") + (x ? "y_axis" : "x_axis") + " beside it");
  if (!x) return dflt;
  const Vec3 xa = obj.at("x_axis").unit3();
  const Vec3 ya = obj.at("y_axis").unit3();
  if (std::fabs(dot(xa, ya)) > 1e-9) obj.at("y_axis").fail("must be perpendicular to x_axis");
  return rows(xa, ya, cross(xa, ya));
}

const Mat9 kIdentity{1, 0, 0, 0, 1, 0, 0, 0, 1};

// Each element of an array read into a record. (No room is made for them
// all at first: an array of a million zeros would take that much before
// its first element is refused.)
template <class List, class Read>
void read_each(const Value &array, List &into, Read read) {
  array.each([&](const Value &v, size_t i) { into.push_back(read(v, i)); });
}

// The settings menu's whole-number items (first number, decimal places,
// the two colours); the others take any number. The menu answers are for
// that menu, the one the command opens, so a fraction for one of these is
// caught here with its place in the file, not only when the dialog runs.
const std::set<int> kWholeNumberItems{0, 2, 3, 7};

class Names {  // every object name in the part, for duplicates and picks
 public:
  // The name of a record refused for another mistake, kept all the same
  // when it can be, so that the script's picks of it are not refused too.
  void salvage(const Value &record) {
    if (!record.is_object() || !record.has("name")) return;
    try {
      add(record.at("name"));
    } catch (const ScenarioError &) {
      // a bad or repeated name: reported already, or picks of it will be
    }
  }
  std::string add(const Value &v) {
    std::string name = v.cp932(UF_OBJ_NAME_LEN);
    if (name.empty()) v.fail("must not be empty");
    if (name[0] == '-' || name[0] == '#')
      v.fail("must not start with - or # (they mark deselects and null picks)");
    if (!where_.insert(name, v.path()))
      v.fail("duplicate name \"" + v.text() + "\" (first given at " +
             std::string(*where_.note(name)) + ")");
    return name;
  }
  bool known(const std::string &cp932_name) const { return where_.note(cp932_name).has_value(); }
  // "; nearest: A, B" for a name the part lacks (UTF-8), or "". Not looked
  // for among more than kMaxNearest names: a mistake costs no more than that.
  std::string nearest(const std::string &utf8_name) const {
    constexpr size_t kMaxNearest = 10000;
    if (where_.size() > kMaxNearest) return "";
    std::vector<std::string> names;  // UTF-8, in the order given
    where_.each_in_order([&](std::string_view n) { names.push_back(cp932_to_utf8_lossy(n)); });
    const auto near =
        nearest_names(utf8_name, std::vector<std::string_view>(names.begin(), names.end()));
    return near.empty() ? "" : "; nearest: " + joined_names(near);
  }

 private:
  TextSet where_;  // name -> the path where it was given
};

// Each record of an array read in turn, a mistake in one kept and the
// next read all the same; names, when given, keeps a refused record's name.
template <class List, class Read>
void read_records(const Value &array, List &into, Mistakes &mistakes, Names *names, Read read) {
  array.each([&](const Value &v, size_t i) {
    if (!mistakes.guard([&] { into.push_back(read(v, i)); }) && names) names->salvage(v);
  });
}

int read_color(const Value &obj) {
  return obj.has("color") ? obj.at("color").integer_in(0, 216) : 1;
}

void read_fail_messages(const Value &fm, Scenario &s) {
  if (!fm.is_object()) fm.fail("must be an object mapping status codes to texts");
  fm.each_field([&](const std::string &key, const Value &v) {
    size_t used = 0;
    long code = 0;
    try {
      code = std::stol(key, &used);
    } catch (const std::logic_error &) {  // not a number, or past a long (not memory run out)
      used = 0;
    }
    if (used == 0 || used != key.size() || code < INT32_MIN || code > INT32_MAX)
      v.fail("the field name must be a status code, a whole number");
    if (code == 0) v.fail("status 0 is success and has no fail message");
    s.fail_messages[static_cast<int>(code)] =
        v.cp932(s.fail_messages_unterminated ? kLongestFailMessage : UF_UI_MAX_STRING_LEN);
  });
}

void read_host(const Value &h, Scenario &s) {
  h.expect_object(
      {"part_displayed", "listing_window", "fail_messages", "fail_messages_unterminated"});
  s.part_displayed = boolean_or(h, "part_displayed", true);
  s.listing_window = boolean_or(h, "listing_window", true);
  s.fail_messages_unterminated = boolean_or(h, "fail_messages_unterminated", false);
  if (h.has("fail_messages")) read_fail_messages(h.at("fail_messages"), s);
}

// An index field name such as "30" of an index map; fails unless it is a
// whole number from 0 to size - 1.
int index_key(const Value &v, const std::string &key, int size) {
  if (key.empty() || key.size() > 3 || key.find_first_not_of("0123456789") != std::string::npos ||
      (key.size() > 1 && key[0] == '0'))
    v.fail("the field name must be an index from 0 to " + std::to_string(size - 1));
  const int i = std::stoi(key);
  if (i >= size) v.fail("the field name must be an index from 0 to " + std::to_string(size - 1));
  return i;
}

// One preference array, as an array of all N values or an object of
// index: value, each value read by read ("what" names them in errors);
// set keeps where each index given by the object form was set.
template <class T, size_t N, class Read>
void read_pref_array(const Value &a, std::array<T, N> &out, const char *what, Read read,
                     std::map<int, std::string> &set) {
  const std::string n = std::to_string(N) + " " + what;
  if (a.is_array()) {
    if (a.size() != N) a.fail("must hold exactly " + n + " (or be an object of index: value)");
    a.each([&](const Value &v, size_t i) { out[i] = read(v); });
  } else if (a.is_object()) {
    a.each_field([&](const std::string &key, const Value &v) {
      const int i = index_key(v, key, static_cast<int>(N));
      out[static_cast<size_t>(i)] = read(v);
      set[i] = v.path();
    });
  } else {
    a.fail("must be an array of " + n + " or an object of index: value");
  }
}

void read_prefs(const Value &p, Prefs &prefs) {
  p.expect_object({"mpi", "mpr", "alignment", "text_color", "char_size", "aspect_ratio",
                   "spacing_ratio", "radius_symbol", "diameter_symbol"});
  std::map<int, std::string> mpi_set, mpr_set;  // index -> where it was set
  const auto whole = [](const Value &v) { return v.integer(); };
  const auto real = [](const Value &v) { return v.number(); };
  if (p.has("mpi")) read_pref_array(p.at("mpi"), prefs.mpi, "whole numbers", whole, mpi_set);
  if (p.has("mpr")) read_pref_array(p.at("mpr"), prefs.mpr, "numbers", real, mpr_set);
  struct Named {
    const char *field;
    bool is_int;
    int index;
  };
  const Named named[] = {{"alignment", true, kMpiAlignment},
                         {"text_color", true, kMpiTextColor},
                         {"char_size", false, kMprCharSize},
                         {"aspect_ratio", false, kMprAspect},
                         {"spacing_ratio", false, kMprSpacing}};
  for (const auto &n : named) {
    if (!p.has(n.field)) continue;
    const Value v = p.at(n.field);
    auto &set = n.is_int ? mpi_set : mpr_set;
    if (set.count(n.index)) v.fail("sets the same preference as " + set[n.index]);
    if (n.is_int)
      prefs.mpi[n.index] = v.integer();
    else
      prefs.mpr[n.index] = v.number();
  }
  if (p.has("radius_symbol"))
    prefs.radius_symbol = p.at("radius_symbol").cp932(UF_DRF_SYMBOL_BUFSIZE - 1);
  if (p.has("diameter_symbol"))
    prefs.diameter_symbol = p.at("diameter_symbol").cp932(UF_DRF_SYMBOL_BUFSIZE - 1);
}

void read_wcs(const Value &w, Wcs &wcs) {
  w.expect_object({"origin", "matrix", "x_axis", "y_axis"});
  if (w.has("origin")) wcs.origin = w.at("origin").vec3();
  wcs.matrix = read_axes(w, kIdentity);
}

View read_view(const Value &v, Names &names) {
  v.expect_object({"name", "scale", "matrix", "x_axis", "y_axis", "model_ref", "drawing_ref",
                   "scale_status", "orientation_status", "color"});
  View view;
  view.name = names.add(v.at("name"));
  ViewData &data = view.data;
  if (v.has("scale")) data.scale = v.at("scale").positive();
  data.matrix = read_axes(v, kIdentity);
  if (v.has("model_ref")) data.model_ref = v.at("model_ref").vec3();
  if (v.has("drawing_ref")) data.drawing_ref = v.at("drawing_ref").vec2();
  data.scale_status = integer_or(v, "scale_status", 0);
  data.orientation_status = integer_or(v, "orientation_status", 0);
  view.color = read_color(v);
  return view;
}

double read_angle(const Value &a, const char *deg, const char *rad, double dflt_deg) {
  const bool d = a.has(deg), r = a.has(rad);
  if (d && r) a.at(rad).fail(std::string("give either ") + deg + " or " + rad + ", not both");
  if (r) return a.at(rad).number();
  // Degrees become radians through whole turns, so that 360 is exactly the
  // double nearest 2 pi and 180, 90 are exact fractions of it.
  const double degrees = d ? a.at(deg).number() : dflt_deg;
  return (degrees / 360.0) * kTwoPi;
}

Arc read_arc(const Value &a, Names &names) {
  a.expect_object({"name", "center", "center_local", "normal", "matrix", "x_axis", "y_axis",
                   "radius", "start_angle", "end_angle", "start_rad", "end_rad", "color"});
  Arc arc;
  arc.name = names.add(a.at("name"));
  const bool n = a.has("normal");
  if (n && (a.has("matrix") || a.has("x_axis") || a.has("y_axis")))
    a.at("normal").fail("give either normal or matrix (or x_axis and y_axis), not both");
  arc.matrix = n ? matrix_from_normal(a.at("normal").unit3()) : read_axes(a, kIdentity);
  const bool c = a.has("center"), cl = a.has("center_local");
  if (c && cl) a.at("center_local").fail("give either center or center_local, not both");
  if (cl) {
    arc.center_local = a.at("center_local").vec3();
  } else if (c) {
    const Vec3 abs = a.at("center").vec3();
    const Mat9 &m = arc.matrix;
    for (size_t r = 0; r < 3; ++r)
      arc.center_local[r] = m[3 * r] * abs[0] + m[3 * r + 1] * abs[1] + m[3 * r + 2] * abs[2];
  }
  arc.radius = a.at("radius").positive();
  arc.start = read_angle(a, "start_angle", "start_rad", 0);
  arc.end = read_angle(a, "end_angle", "end_rad", 360);
  arc.color = read_color(a);
  return arc;
}

Face read_face(const Value &f, Names &names) {
  f.expect_object(
      {"name", "point", "axis", "radius", "box", "rad_data", "norm_dir", "face_type", "color"});
  Face face;
  face.name = names.add(f.at("name"));
  face.point = f.at("point").vec3();
  face.axis = f.at("axis").unit3();
  face.radius = f.at("radius").positive();
  if (f.has("box")) {
    const Value b = f.at("box");
    if (b.size() != 6) b.fail("must be an array of 6 numbers (min x, y, z, max x, y, z)");
    std::array<double, 6> box{};
    for (size_t i = 0; i < 6; ++i) box[i] = b.at(i).number();
    face.box = box;
  }
  if (f.has("rad_data")) face.rad_data = f.at("rad_data").number();
  face.norm_dir = integer_or(f, "norm_dir", 1);
  face.face_type = integer_or(f, "face_type", UF_cylinder_type);
  face.color = read_color(f);
  return face;
}

Other read_other(const Value &o, Names &names) {
  const std::string kind = o.at("kind").one_of({"line", "note", "csys", "matrix"});
  Other other;
  if (kind == "line") {
    o.expect_object({"name", "kind", "start", "end", "color"});
    other.kind = Kind::Line;
    const Vec3 a = o.at("start").vec3(), b = o.at("end").vec3();
    for (int k = 0; k < 3; ++k) {
      other.line.start_point[k] = a[k];
      other.line.end_point[k] = b[k];
    }
  } else if (kind == "note") {
    o.expect_object({"name", "kind", "text", "origin", "orientation", "color"});
    other.kind = Kind::Note;
    const Value t = o.at("text");
    if (t.is_text()) {
      other.note_lines.push_back(t.cp932(MAX_LINE_SIZE));
    } else {
      if (t.size() == 0) t.fail("must hold at least one line");
      // Every line checked before room is made for them all, as for picks.
      t.each([&](const Value &line, size_t) { line.cp932(MAX_LINE_SIZE); });
      other.note_lines.reserve(t.size());
      t.each([&](const Value &line, size_t) {
        other.note_lines.push_back(line.cp932(MAX_LINE_SIZE));
      });
    }
    if (o.has("origin")) other.origin = o.at("origin").vec3();
    other.orientation = integer_or(o, "orientation", 0);
  } else if (kind == "csys") {
    o.expect_object({"name", "kind", "origin", "matrix", "x_axis", "y_axis", "color"});
    other.kind = Kind::Csys;
    if (o.has("origin")) other.origin = o.at("origin").vec3();
    other.matrix = read_axes(o, kIdentity);
  } else {
    o.expect_object({"name", "kind", "matrix", "x_axis", "y_axis", "color"});
    other.kind = Kind::Matrix;
    other.matrix = read_axes(o, kIdentity);
  }
  other.name = names.add(o.at("name"));
  other.color = read_color(o);
  return other;
}

// Each section and record on its own, so that a mistake in one leaves
// the others to be checked.
void read_part(const Value &p, Scenario &s, Names &names, Mistakes &m) {
  p.expect_object({"wcs", "preferences", "views", "arcs", "faces", "objects"});
  if (p.has("wcs")) m.guard([&] { read_wcs(p.at("wcs"), s.wcs.emplace()); });
  if (p.has("preferences")) m.guard([&] { read_prefs(p.at("preferences"), s.prefs); });
  if (p.has("views"))
    m.guard([&] {
      read_records(p.at("views"), s.views, m, &names,
                   [&](const Value &v, size_t) { return read_view(v, names); });
    });
  if (p.has("arcs"))
    m.guard([&] {
      read_records(p.at("arcs"), s.arcs, m, &names,
                   [&](const Value &v, size_t) { return read_arc(v, names); });
    });
  if (p.has("faces"))
    m.guard([&] {
      read_records(p.at("faces"), s.faces, m, &names,
                   [&](const Value &v, size_t) { return read_face(v, names); });
    });
  if (p.has("objects"))
    m.guard([&] {
      read_records(p.at("objects"), s.others, m, &names,
                   [&](const Value &v, size_t) { return read_other(v, names); });
    });
}

std::string pick_of(const Value &v, const Names &names, bool allow_null) {
  std::string t = v.text();
  if (t == "#null") {
    if (!allow_null) v.fail("a null pick (#null) is only for the class selection dialog");
    return t;
  }
  const bool deselect = !t.empty() && t[0] == '-';
  const std::string name = deselect ? t.substr(1) : t;
  const auto bytes = utf8_to_cp932(name);
  if (!bytes || !names.known(*bytes))
    v.fail("the part has no object named \"" + shortened(name, 60) + "\"" + names.nearest(name));
  return deselect ? "-" + *bytes : *bytes;
}

Answer read_answer(const Value &a, const Names &names, int index) {
  const std::string dialog = a.at("dialog").one_of({"point", "menu", "single", "class"});
  Answer ans;
  ans.line = index;
  if (dialog == "point") {
    a.expect_object({"dialog", "action", "raw", "point"});
    ans.dialog = Answer::Dialog::Point;
    if (a.has("point")) ans.point = a.at("point").vec3();
  } else if (dialog == "menu") {
    a.expect_object({"dialog", "action", "raw", "edits"});
    ans.dialog = Answer::Dialog::Menu;
    if (a.has("edits")) {
      const Value e = a.at("edits");
      if (!e.is_object()) e.fail("must be an object of item number: value");
      e.each_field([&](const std::string &key, const Value &v) {
        const int k = index_key(v, key, UF_UI_MENU_MAX_ITEMS);
        const double value = v.number();
        if (kWholeNumberItems.count(k) &&
            (value != std::floor(value) || value < -2147483648.0 || value > 2147483647.0))
          v.fail("item " + std::to_string(k) + " of the settings takes a whole number, not " +
                 number_text(value));
        ans.edits[k] = value;
      });
    }
  } else {
    const bool single = dialog == "single";
    if (single)
      a.expect_object({"dialog", "action", "raw", "pick", "picks", "cursor"});
    else
      a.expect_object({"dialog", "action", "raw", "picks"});
    ans.dialog = single ? Answer::Dialog::Single : Answer::Dialog::Class;
    if (a.has("cursor")) ans.point = a.at("cursor").vec3();
    if (a.has("pick") && a.has("picks")) a.at("picks").fail("give either pick or picks, not both");
    if (a.has("pick")) {
      ans.picks.push_back(pick_of(a.at("pick"), names, !single));
    } else if (a.has("picks")) {
      // Every pick checked before room is made for them all: a vector of
      // strings grown one at a time would take up to three times as much.
      a.at("picks").each([&](const Value &v, size_t) { pick_of(v, names, !single); });
      ans.picks.reserve(a.at("picks").size());
      read_each(a.at("picks"), ans.picks,
                [&](const Value &v, size_t) { return pick_of(v, names, !single); });
    }
  }
  if (a.has("raw") && a.has("action")) a.at("raw").fail("give either action or raw, not both");
  if (a.has("raw")) ans.raw = a.at("raw").integer();
  if (a.has("action")) ans.action = a.at("action").one_of({"ok", "back", "cancel"});
  return ans;
}

Fault read_fault(const Value &f) {
  f.expect_object({"op", "nth", "mode", "status"});
  Fault fault;
  const Value op = f.at("op");
  fault.op = op.text();
  if (fault.op != "*" && !is_injectable(fault.op)) {
    // The operations nearest by name, not all of them: the error stays a line.
    size_t best = 0;
    std::vector<std::string> near;
    for (const auto &name : fault_operations()) {
      size_t common = 0;
      while (common < name.size() && common < fault.op.size() && name[common] == fault.op[common])
        ++common;
      if (common > best) near.clear(), best = common;
      if (common == best && near.size() < 4) near.push_back(name);
    }
    std::string list;
    for (const auto &name : near) list += (list.empty() ? "" : ", ") + name;
    op.fail((is_host_op(fault.op) ? "host operation \"" + fault.op + "\" cannot be made to fail"
                                  : "unknown host operation \"" + shortened(fault.op, 60) + "\"") +
            (best >= 3 ? " (nearest: " + list + "; " : " (") +
            "FORMAT.md lists the operations a fault can name; * names them all)");
  }
  if (f.has("nth")) {
    fault.nth = f.at("nth").integer();
    if (fault.nth < 1) f.at("nth").fail("must be 1 or more (the first call is 1)");
  }
  if (f.has("mode"))
    fault.persistent = f.at("mode").one_of({"transient", "persistent"}) == "persistent";
  if (f.has("status")) {
    fault.status = f.at("status").integer();
    if (fault.status == 0) f.at("status").fail("must not be 0 (0 is success)");
  }
  return fault;
}

}  // namespace

const std::vector<std::string> &fault_operations() {
  static const std::vector<std::string> ops = [] {
    std::vector<std::string> v;
    for (const auto &op : host_ops())
      if (is_injectable(op)) v.push_back(op);
    return v;
  }();
  return ops;
}

namespace {

// Checks the document's every section and makes the scenario of it; the
// mistakes found, up to Mistakes::kMax, are thrown together.
Scenario read_document(const Document &doc) {
  Mistakes m;
  Scenario s;
  bool stopped = false;
  try {
    const Value root(doc, 0, "", &m);
    if (m.guard([&] { root.expect_object({"description", "host", "part", "script", "faults"}); })) {
      Names names;
      if (root.has("description")) m.guard([&] { s.description = root.at("description").text(); });
      if (root.has("host")) m.guard([&] { read_host(root.at("host"), s); });
      if (root.has("part")) m.guard([&] { read_part(root.at("part"), s, names, m); });
      if (root.has("script"))
        m.guard([&] {
          read_records(root.at("script"), s.script, m, nullptr, [&](const Value &v, size_t i) {
            return read_answer(v, names, static_cast<int>(i));
          });
        });
      if (root.has("faults"))
        m.guard([&] {
          read_records(root.at("faults"), s.faults, m, nullptr,
                       [&](const Value &v, size_t) { return read_fault(v); });
        });
    }
  } catch (const Mistakes::Enough &) {
    stopped = true;
  }
  if (!m.list().empty()) throw ScenarioErrors(m.list(), stopped);
  return s;
}

}  // namespace

Scenario parse(std::string_view json_text) { return read_document(parse_json(json_text)); }

namespace {

std::string too_large(const std::string &size) {
  return "the file is " + size + " bytes; at most " + std::to_string(kMaxFileBytes) + " are read";
}

}  // namespace

void read_rest(std::istream &in, std::string &text, size_t limit) {
  // In pieces, each looked at as it comes: a file that never ends (a pipe,
  // /dev/zero) is refused at the limit, or at its first zero byte, which no
  // JSON text holds, instead of being read until memory runs out.
  char piece[1 << 16];
  while (in.read(piece, sizeof piece), in.gcount() > 0) {
    const auto n = static_cast<size_t>(in.gcount());
    if (const void *zero = std::memchr(piece, '\0', n))
      throw ScenarioError(
          "", "not valid JSON: a zero byte at offset " +
                  std::to_string(text.size() +
                                 static_cast<size_t>(static_cast<const char *>(zero) - piece)));
    if (n > limit - std::min(limit, text.size()))
      throw ScenarioError("", "the file is more than " + std::to_string(limit) +
                                  " bytes; at most " + std::to_string(limit) + " are read");
    text.append(piece, n);
  }
  if (in.bad()) throw ScenarioError("", "the file cannot be read");
}

Scenario read_file(const std::string &path) {
  std::error_code ec;
  const auto status = std::filesystem::status(path, ec);
  if (!std::filesystem::exists(status)) throw ScenarioError("", "there is no such file");
  if (std::filesystem::is_directory(status))
    throw ScenarioError("", "it is a folder, not a scenario file");
  std::ifstream in(path, std::ios::binary);
  if (!in) throw ScenarioError("", "the file cannot be opened");
  // Read at once into room for the whole file: a string grown as it is
  // read would take up to three times the file's size while it moves.
  std::string text;
  if (std::filesystem::is_regular_file(status)) {
    const auto size = std::filesystem::file_size(path, ec);
    if (!ec) {
      if (size > kMaxFileBytes) throw ScenarioError("", too_large(std::to_string(size)));
      text.resize(static_cast<size_t>(size));
      in.read(text.data(), static_cast<std::streamsize>(text.size()));
      text.resize(static_cast<size_t>(in.gcount()));
    }
  }
  read_rest(in, text, kMaxFileBytes);  // a pipe or a device, or a file that grew
  if (text.find_first_not_of(" \t\r\n") == std::string::npos)
    throw ScenarioError(
        "", text.empty() ? "the file is empty: a scenario is a JSON object, {} at the least"
                         : "the file holds only white space: a scenario is a JSON object, {} at "
                           "the least");
  Document doc = parse_json(text);
  std::string().swap(text);  // the document holds all that is read from here on
  return read_document(doc);
}

}  // namespace sim::scenario
