// The final part as JSON, for tests and tools: the fields in name order,
// one space of indent a level, written as it is made so that the document
// is never whole in memory. Its numbers are nlohmann's own shortest
// round-trip text, which needs no C library either.
#include <cstring>
#include <new>
#include <optional>
#include <ostream>
#include <utility>

#include <nlohmann/json.hpp>

#include "sim/host_api.h"
#include "sim/object_fields.h"
#include "sim/runner/grid.h"
#include "sim/runner/memory_reserve.h"
#include "sim/runner/readback.h"
#include "sim/runner/transcript.h"
#include "sim/text/cp932.h"

namespace sim {
namespace {

using nlohmann::json;

std::string utf8(const std::string &cp932) { return cp932_to_utf8_lossy(cp932); }

template <size_t N>
json arr(const double (&v)[N]) {
  json a = json::array();
  for (double d : v) a.push_back(d);
  return a;
}

// A field's value as the JSON gives it: texts (code page 932) as UTF-8,
// the kind by its name, a note's preferences as prefs_json has them.
template <class T>
json json_value(const T &v) {
  return json(v);
}
template <size_t N>
json json_value(const double (&v)[N]) {
  return arr(v);
}
json json_value(const std::string &cp932) { return utf8(cp932); }
json json_value(const std::vector<std::string> &lines) {
  json a = json::array();
  for (const auto &l : lines) a.push_back(utf8(l));
  return a;
}
json json_value(Kind k) { return kind_name(k); }

// A preference set: the five a note's look depends on by name, then every
// member as it is.
json prefs_json(const Prefs &p) {
  json j{{"alignment", p.mpi[kMpiAlignment]},
         {"text_color", p.mpi[kMpiTextColor]},
         {"char_size", p.mpr[kMprCharSize]},
         {"aspect_ratio", p.mpr[kMprAspect]},
         {"spacing_ratio", p.mpr[kMprSpacing]}};
  for_each_pref([&](const char *member, auto get) { j[member] = json_value(get(p)); });
  return j;
}
json json_value(const NotePrefs &p) { return prefs_json(p); }

// The object's listed fields its kind prints, then what the JSON works out
// for a reader: a system's or an arc's matrix and an arc's absolute centre,
// a note's text box and how its preferences differ from the part's.
json object_json(const Object &o, const Prefs &part_prefs) {
  json j = json::object();
  for_each_field([&](const FieldInfo &f, auto get) {
    if (!f.json || !(f.kinds & kind_bit(o.kind))) return;
    const char *dot = std::strchr(f.json, '.');
    json value = json_value(get(o));
    if (dot)
      j[std::string(f.json, dot)][dot + 1] = std::move(value);
    else
      j[f.json] = std::move(value);
  });
  switch (o.kind) {
    case Kind::Csys:
      if (const Object *m = find(o.matrix_tag)) j["matrix"] = m->matrix;
      break;
    case Kind::Arc:
      if (const Object *m = find(o.arc.matrix_tag)) {
        j["matrix"] = m->matrix;
        j["center"] =
            mat_t_times(m->matrix, {o.arc.arc_center[0], o.arc.arc_center[1], o.arc.arc_center[2]});
      }
      break;
    case Kind::Note: {
      // Where the text stands around its origin, along the WCS's X and Y.
      const NoteBox b = note_box(o.note->lines, o.note->prefs);
      j["text_box"] =
          json{{"left", b.left}, {"right", b.right}, {"top", b.top}, {"bottom", b.bottom}};
      j["prefs_differ_from_part"] = pref_differences(o.note->prefs, part_prefs, false);
      break;
    }
    default:
      break;
  }
  return j;
}

// One value of the document at depth (spaces of indent its lines get), as
// json::dump(1) writes it there.
void write_at(std::ostream &out, const json &v, size_t depth) {
  const std::string text = v.dump(1);
  const std::string indent(depth, ' ');
  for (size_t at = 0, nl; at < text.size(); at = nl + 1) {
    nl = text.find('\n', at);
    if (nl == std::string::npos) nl = text.size();
    if (at) out << '\n' << indent;
    out.write(text.data() + at, static_cast<std::streamsize>(nl - at));
  }
}

// A field of the top-level object whose value is an array written element
// by element, each made as it is written: the document is never whole in
// memory (a large part's trace runs to millions of calls).
template <class Range, class Make>
void write_array(std::ostream &out, const char *key, const Range &items, Make make, bool &first) {
  out << (first ? "" : ",\n") << " " << json(key).dump() << ": ";
  first = false;
  bool any = false;
  for (const auto &item : items) {
    // Memory ran short (the room kept back for it is being used): stopped
    // here, where the failure can be thrown, not in a json's destructor.
    if (memory_ran_short()) throw std::bad_alloc();
    std::optional<json> v = make(item);
    if (!v) continue;
    out << (any ? ",\n  " : "[\n  ");
    write_at(out, *v, 2);
    any = true;
  }
  out << (any ? "\n ]" : "[]");
}

void write_field(std::ostream &out, const char *key, const json &v, bool &first) {
  if (memory_ran_short()) throw std::bad_alloc();
  out << (first ? "" : ",\n") << " " << json(key).dump() << ": ";
  first = false;
  write_at(out, v, 1);
}

// A table's row as a user reads it: a row of the four columns as its
// number, diameter, X and Y, another (a table the command did not make)
// as its cells.
json row_json(const ReadRow &row) {
  json cells = json::array();
  for (const auto &notes : row.cells) cells.push_back(cell_text(notes));
  json j{{"batch", row.batch}};
  if (cells.size() == 4) {
    j["number"] = cells[0];
    j["diameter"] = cells[1];
    j["x"] = cells[2];
    j["y"] = cells[3];
  } else {
    j["cells"] = std::move(cells);
  }
  return j;
}

// The tables, each row under its header, written a row at a time as
// json::dump(1) would write them whole: a large table is never all held
// as json, whose destructor itself takes memory (refused while memory
// runs out, the process would end).
void write_tables(std::ostream &out, const Readback &rb, bool &first) {
  out << (first ? "" : ",\n") << " \"tables\": ";
  first = false;
  if (rb.tables.empty()) {
    out << "[]";
    return;
  }
  for (size_t k = 0; k < rb.tables.size(); ++k) {
    if (memory_ran_short()) throw std::bad_alloc();
    const ReadTable &t = rb.tables[k];
    json header = json::array();
    if (!t.rows.empty())
      for (const auto &notes : t.rows[0].cells) header.push_back(cell_text(notes));
    out << (k ? ",\n  {\n   \"batches\": " : "[\n  {\n   \"batches\": ");
    write_at(out, json(t.batches), 3);
    out << ",\n   \"header\": ";
    write_at(out, header, 3);
    out << ",\n   \"rows\": ";
    for (size_t r = 1; r < t.rows.size(); ++r) {
      if (memory_ran_short()) throw std::bad_alloc();
      out << (r > 1 ? ",\n    " : "[\n    ");
      write_at(out, row_json(t.rows[r]), 4);
    }
    out << (t.rows.size() > 1 ? "\n   ]" : "[]");
    out << ",\n   \"top_left\": ";
    write_at(out, json::array({t.top_left.x, t.top_left.y}), 3);
    out << "\n  }";
  }
  out << "\n ]";
}

// A number standing at a hole: the hole it marks and where it stands.
json hole_number_json(const HoleNumber &h) {
  return json{{"number", h.note->text()},
              {"hole", utf8(h.hole->name)},
              {"diameter", h.diameter},
              {"at", {h.at.x, h.at.y}},
              {"view", h.view ? json(utf8(h.view->name)) : json(nullptr)}};
}

}  // namespace

void write_final_part(std::ostream &out, const RunInfo &info, const World &w) {
  // The fields in name order, as a JSON object of the library keeps them.
  bool first = true;
  out << "{\n";
  write_array(
      out, "events", w.events,
      [](const Event &e) -> std::optional<json> {
        return json{{"what", event_name(e.what)},
                    {"op", e.op},
                    {"text", utf8(e.text)},
                    {"detail", utf8(e.detail)}};
      },
      first);
  Readback rb;  // the tables and numbers as the transcript reads them
  read_back(w, rb);
  write_array(
      out, "hole_numbers", rb.numbers,
      [](const HoleNumber &h) -> std::optional<json> { return hole_number_json(h); }, first);
  write_array(
      out, "leaks", leaks(),
      [](const Allocation &a) -> std::optional<json> {
        return json{{"op", a.op}, {"count", a.count}};
      },
      first);
  write_array(
      out, "listing", w.listing,
      [](const std::string &p) -> std::optional<json> { return json(utf8(p)); }, first);
  write_array(
      out, "marks", w.marks,
      [](const Mark &m) -> std::optional<json> {
        return json{{"id", m.id}, {"name", utf8(m.name)}, {"visible", m.visible}};
      },
      first);
  write_field(out, "misuses", w.misuses, first);
  write_field(out, "module",
              json{{"file", info.module_name},
                   {"unload_answer", info.unload_answer},
                   {"unloaded", info.unloaded}},
              first);
  write_array(
      out, "objects", w.objects,
      [&](const Object &o) -> std::optional<json> {
        if (!o.alive) return std::nullopt;
        return object_json(o, w.prefs);
      },
      first);
  write_field(out, "prefs", prefs_json(w.prefs), first);
  write_field(out, "prefs_changed", !pref_differences(info.loaded_prefs, w.prefs, false).empty(),
              first);
  write_field(out, "scenario", info.scenario_name, first);
  write_field(out, "script_left", w.script.size(), first);
  write_field(out, "status_line", utf8(w.status_line), first);
  write_array(
      out, "syslog", w.syslog,
      [](const std::string &p) -> std::optional<json> { return json(utf8(p)); }, first);
  write_tables(out, rb, first);
  write_array(
      out, "trace", w.trace,
      [](const TraceEntry &t) -> std::optional<json> {
        return json{{"op", t.op},
                    {"args", utf8(call_text(t))},
                    {"result", t.result},
                    {"injected", t.injected},
                    {"depth", t.depth}};
      },
      first);
  write_field(out, "version", std::string(kVersion), first);
  out << "\n}\n";
}

}  // namespace sim
