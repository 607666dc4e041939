// The transcript: what a run showed and left, section by section, as text
// for people. Its numbers go through number_text (exact, six decimals).
// The final part as JSON is part_json.cpp's.
#include "sim/runner/transcript.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstring>
#include <ostream>
#include <sstream>

#include "sim/host_api.h"
#include "sim/object_fields.h"
#include "sim/runner/grid.h"
#include "sim/runner/readback.h"
#include "sim/text/cp932.h"
#include "sim/text/printable.h"
#include "sim/util/number_text.h"

namespace sim {

const char kVersion[] = QUORNE_VERSION;

namespace {

std::string utf8(const std::string &cp932) { return cp932_to_utf8_lossy(cp932); }

std::string num(double x) { return number_text(x, 6); }

template <size_t N>
std::string point(const std::array<double, N> &v) {
  std::string out = "(";
  for (size_t k = 0; k < N; ++k) out += (k ? ", " : "") + num(v[k]);
  return out + ")";
}

std::string point(const double *v, size_t n) {
  std::string out = "(";
  for (size_t k = 0; k < n; ++k) out += (k ? ", " : "") + num(v[k]);
  return out + ")";
}

std::string joined(const std::vector<std::string> &parts, const char *sep) {
  std::string out;
  for (const auto &p : parts) out += (out.empty() ? "" : sep) + p;
  return out;
}

std::string object_line(const Object &o, const Prefs &part_prefs) {
  std::ostringstream out;
  out.exceptions(std::ios::badbit);  // out of memory: thrown, not a text cut short
  out << "#" << o.tag << " " << kind_name(o.kind);
  if (!o.name.empty()) out << " " << quoted(o.name);
  out << ", colour " << o.color;
  if (o.highlighted) out << ", highlighted";
  switch (o.kind) {
    case Kind::Line:
      out << ": " << point(o.line->start_point, 3) << " to " << point(o.line->end_point, 3);
      break;
    case Kind::Note: {
      const Prefs &p = o.note->prefs;
      std::vector<std::string> lines;
      for (const auto &l : o.note->lines) lines.push_back(quoted(l));
      out << ": " << joined(lines, " / ") << " at " << point(o.note->origin) << ", orientation "
          << o.note->orientation << ", alignment " << p.mpi[kMpiAlignment] << ", text colour "
          << p.mpi[kMpiTextColor] << ", size " << num(p.mpr[kMprCharSize]) << ", aspect "
          << num(p.mpr[kMprAspect]) << ", spacing " << num(p.mpr[kMprSpacing]) << ", origin set "
          << o.note->origin_sets << (o.note->origin_sets == 1 ? " time" : " times");
      const auto diff = pref_differences(p, part_prefs, true);
      if (!diff.empty())
        out << ", other preferences differ from the part's at " << joined(diff, ", ");
      break;
    }
    case Kind::Arc:
      out << ": radius " << num(o.arc.radius) << ", centre (own system) "
          << point(o.arc.arc_center, 3) << ", angles " << num(o.arc.start_angle) << " to "
          << num(o.arc.end_angle);
      break;
    case Kind::Csys:
      out << ": origin " << point(o.origin);
      break;
    default:
      break;
  }
  return out.str();
}

// What differs between a loaded object as it was and as it is.
std::vector<std::string> object_changes(const LoadedObject &before, const Object &after) {
  std::vector<std::string> out;
  if (before.alive != after.alive) out.push_back(after.alive ? "revived" : "deleted");
  if (before.highlighted != after.highlighted)
    out.push_back(after.highlighted ? "left highlighted" : "no longer highlighted");
  if (before.color != after.color)
    out.push_back("colour " + std::to_string(before.color) + " -> " + std::to_string(after.color));
  if (before.name != after.name) out.push_back("renamed " + quoted(after.name));
  if (before.digest != object_digest(after))
    out.push_back("geometry or data changed");  // anything else
  return out;
}

void section(std::ostream &out, const std::string &title) { out << "== " << title << "\n"; }

// A log made of pieces, as the lines it reads as, each shown with "  | ".
void log_lines(std::ostream &out, const std::vector<std::string> &pieces) {
  std::string all;
  for (const auto &p : pieces) all += p;
  std::string text = utf8(all);
  size_t start = 0;
  while (start < text.size()) {
    size_t nl = text.find('\n', start);
    const bool last = nl == std::string::npos;
    out << "  | " << text.substr(start, last ? std::string::npos : nl - start)
        << (last ? " (no newline)" : "") << "\n";
    if (last) break;
    start = nl + 1;
  }
}

}  // namespace

std::string quoted(const std::string &cp932) {
  const std::string text = utf8(cp932);
  std::string out = "\"";
  for (unsigned char c : text) {
    switch (c) {
      case '\n':
        out += "\\n";
        break;
      case '\t':
        out += "\\t";
        break;
      case '\r':
        out += "\\r";
        break;
      case '"':
        out += "\\\"";
        break;
      case '\\':
        out += "\\\\";
        break;
      default:
        if (c < 0x20 || c == 0x7F) {
          char hex[8];
          std::snprintf(hex, sizeof hex, "\\x%02X", static_cast<unsigned>(c));
          out += hex;
        } else {
          out += static_cast<char>(c);
        }
    }
  }
  return out + "\"";
}

const char *event_name(Event::What what) {
  switch (what) {
    case Event::What::DialogShown:
      return "dialog";
    case Event::What::Answered:
      return "answered";
    case Event::What::Picked:
      return "picked";
    case Event::What::Deselected:
      return "deselected";
    case Event::What::Refused:
      return "refused";
    case Event::What::MessageBox:
      return "message_box";
    case Event::What::Status:
      return "status";
    case Event::What::Syslog:
      return "syslog";
    case Event::What::Listing:
      return "listing";
    case Event::What::ScriptEnd:
      return "script_end";
    case Event::What::Misuse:
      return "misuse";
    case Event::What::ScenarioError:
      return "scenario_error";
    case Event::What::Note:
      return "host_note";
  }
  return "unknown";
}

const char *kind_name(Kind kind) {
  switch (kind) {
    case Kind::Part:
      return "part";
    case Kind::Matrix:
      return "matrix";
    case Kind::Csys:
      return "csys";
    case Kind::Arc:
      return "arc";
    case Kind::Face:
      return "face";
    case Kind::View:
      return "view";
    case Kind::Line:
      return "line";
    case Kind::Note:
      return "note";
    case Kind::Other:
      return "object";
  }
  return "unknown";
}

namespace {

// The five preferences a note's line shows apart (alignment, text colour,
// character size, aspect and spacing ratios).
bool note_five(const char *member, size_t i) {
  if (std::strcmp(member, "mpi") == 0) return i == kMpiAlignment || i == kMpiTextColor;
  return std::strcmp(member, "mpr") == 0 &&
         (i == kMprCharSize || i == kMprAspect || i == kMprSpacing);
}

// An array's differing indices, as "mpr[44]", each element compared bit for
// bit: a NaN or a changed zero sign counts as a change.
template <class T, size_t N>
void add_differences(const char *member, const std::array<T, N> &a, const std::array<T, N> &b,
                     bool skip_note_five, std::vector<std::string> &out) {
  for (size_t i = 0; i < N; ++i) {
    if (skip_note_five && note_five(member, i)) continue;
    // NOLINTNEXTLINE(bugprone-suspicious-memory-comparison): bit for bit, as said above
    if (std::memcmp(&a[i], &b[i], sizeof(T)) != 0)
      out.push_back(std::string(member) + "[" + std::to_string(i) + "]");
  }
}

// A text member that differs, by its name in words ("radius symbol").
void add_differences(const char *member, const std::string &a, const std::string &b, bool,
                     std::vector<std::string> &out) {
  if (a == b) return;
  std::string name = member;
  std::replace(name.begin(), name.end(), '_', ' ');
  out.push_back(name);
}

}  // namespace

// Where two preference sets differ, as "mpi[30], mpr[44], radius symbol".
std::vector<std::string> pref_differences(const Prefs &a, const Prefs &b, bool skip_note_five) {
  std::vector<std::string> out;
  for_each_pref([&](const char *member, auto get) {
    add_differences(member, get(a), get(b), skip_note_five, out);
  });
  return out;
}

namespace {

void write_head(std::ostream &out, const RunInfo &info) {
  out << "quorne-sim " << kVersion << "\n";
  // Texts from outside (a file's name, the scenario's description) with
  // their controls escaped: they can neither move the terminal nor start
  // a line that reads as a section of the transcript.
  out << "scenario: " << printable_line(info.scenario_name) << "\n";
  // The description tells of the script's answers: not of a run answered
  // at the terminal.
  if (info.typed)
    out << "answers: typed at the terminal, not the scenario's script\n";
  else if (!info.description.empty())
    out << "description: " << printable_line(info.description) << "\n";
  out << "module: " << printable_line(info.module_name) << "\n";
}

// One event as its line, then a detail of several lines (a menu's items)
// on lines of its own; a short detail stands in brackets.
void write_event(std::ostream &out, const Event &e) {
  const std::string text = quoted(e.text);
  std::string detail, more;
  if (e.detail.find('\n') != std::string::npos) {
    std::string d = utf8(e.detail);
    size_t start = 0;
    while (start <= d.size()) {
      const size_t nl = d.find('\n', start);
      const std::string line =
          d.substr(start, nl == std::string::npos ? std::string::npos : nl - start);
      if (!line.empty()) more += "    " + line + "\n";
      if (nl == std::string::npos) break;
      start = nl + 1;
    }
  } else if (!e.detail.empty()) {
    detail = e.what == Event::What::Answered ? " (answer " + utf8(e.detail) + ")"
                                             : " (" + utf8(e.detail) + ")";
  }
  switch (e.what) {
    case Event::What::DialogShown:
      out << "dialog " << e.op << ": " << text << detail << "\n";
      break;
    case Event::What::Answered:
      out << "  answered " << utf8(e.text) << detail << "\n";
      break;
    case Event::What::Picked:
      out << "  picked " << text << detail << "\n";
      break;
    case Event::What::Deselected:
      out << "  deselected " << text << detail << "\n";
      break;
    case Event::What::Refused:
      out << "  refused " << text << detail << "\n";
      break;
    case Event::What::MessageBox:
      out << "message box: " << text << "\n";
      break;
    case Event::What::Status:
      out << "status line: " << text << "\n";
      break;
    case Event::What::Syslog:
      out << "system log: " << text << "\n";
      break;
    case Event::What::Listing:
      out << "listing window: " << text << "\n";
      break;
    case Event::What::ScriptEnd:
      out << "script ran out: " << utf8(e.text) << detail << "\n";
      break;
    case Event::What::Misuse:
      out << "MISUSE in " << e.op << ": " << utf8(e.text) << detail << "\n";
      break;
    case Event::What::ScenarioError:
      out << "SCENARIO ERROR in " << e.op << ": " << utf8(e.text) << detail << "\n";
      break;
    case Event::What::Note:
      out << "host: " << utf8(e.text) << detail << "\n";
      break;
  }
  out << more;
}

void write_session(std::ostream &out, const World &w) {
  section(out, "session");
  for (const Event &e : w.events) write_event(out, e);
}

void write_end(std::ostream &out, const RunInfo &info, const World &w) {
  section(out, "end");
  out << "ufusr_ask_unload answered " << info.unload_answer << ": "
      << (info.unloaded                                 ? "module unloaded"
          : info.unload_answer == UF_UNLOAD_IMMEDIATELY ? "unload failed: " + info.unload_error
                                                        : "module kept loaded")
      << "\n";
  // The status line as the command left it, unless the session's last
  // word on it already says so.
  const Event *last_status = nullptr;
  for (const Event &e : w.events)
    if (e.what == Event::What::Status) last_status = &e;
  if (!last_status || last_status->text != w.status_line)
    out << "status line: " << quoted(w.status_line) << "\n";
}

void write_logs(std::ostream &out, const World &w) {
  section(out, "system log (" + std::to_string(w.syslog.size()) + " pieces)");
  log_lines(out, w.syslog);
  section(out, "listing window (" + std::to_string(w.listing.size()) + " pieces)");
  log_lines(out, w.listing);
}

// What the command left as a drafter reads it (tables of cells, numbers
// at holes), then the same lines and notes one by one.
void write_part(std::ostream &out, const RunInfo &info, const World &w) {
  Readback rb;
  read_back(w, rb);
  section(out, "hole tables in the drawing (" + std::to_string(rb.tables.size()) + ")");
  out << tables_text(rb);

  std::vector<const Object *> made;
  for (const Object &o : w.objects)
    if (o.made && o.alive) made.push_back(&o);
  section(out, "objects left by the command (" + std::to_string(made.size()) + ")");
  for (const Object *o : made) out << "  " << object_line(*o, w.prefs) << "\n";

  std::vector<std::string> changed;
  for (const LoadedObject &before : info.loaded) {
    const Object *after = find(before.tag);
    if (!after) continue;
    const auto changes = object_changes(before, *after);
    if (!changes.empty())
      changed.push_back("#" + std::to_string(before.tag) + " " + kind_name(before.kind) +
                        (before.name.empty() ? "" : " " + quoted(before.name)) + ": " +
                        joined(changes, ", "));
  }
  section(out, "part objects changed by the command (" + std::to_string(changed.size()) + ")");
  for (const auto &c : changed) out << "  " << c << "\n";

  const auto pref_diff = pref_differences(info.loaded_prefs, w.prefs, false);
  out << "== part drafting preferences: "
      << (pref_diff.empty() ? "unchanged" : "CHANGED at " + joined(pref_diff, ", ")) << "\n";
}

void write_marks(std::ostream &out, const World &w) {
  section(out, "undo marks (" + std::to_string(w.marks.size()) + ")");
  for (const Mark &m : w.marks)
    out << "  mark " << m.id << " " << quoted(m.name) << (m.visible ? " visible" : " invisible")
        << "\n";
}

// What was left wrong: arrays not released, misuse, script answers not asked.
void write_checks(std::ostream &out, const World &w) {
  const auto lost = leaks();
  if (lost.empty()) {
    out << "== host arrays not released: none\n";
  } else {
    section(out, "host arrays not released (" + std::to_string(lost.size()) + ")");
    for (const auto &a : lost) out << "  from " << a.op << ", " << a.count << " elements\n";
  }
  out << "== misuse: " << (w.misuses == 0 ? std::string("none") : std::to_string(w.misuses))
      << "\n";
  out << "== script answers left unused: " << w.script.size();
  if (!w.script.empty())
    out << " (WARNING: the run ended before script[" << w.script.front().line << "]"
        << (w.script.size() > 1 ? " and those after it were" : " was") << " asked)";
  out << "\n";
}

}  // namespace

std::string transcript(const RunInfo &info, const World &w) {
  std::ostringstream out;
  out.exceptions(std::ios::badbit);  // out of memory: thrown, not a text cut short
  write_transcript(out, info, w);
  return out.str();
}

void write_transcript(std::ostream &out, const RunInfo &info, const World &w) {
  write_head(out, info);
  write_session(out, w);
  write_end(out, info, w);
  write_logs(out, w);
  write_part(out, info, w);
  write_marks(out, w);
  write_checks(out, w);
}

}  // namespace sim
