// Terminal answers: one loop per dialog kind, each reading lines until it
// has an answer the dialog can take. Texts shown are UTF-8; names typed are
// UTF-8 and looked up in code page 932, as the part holds them.
#include "sim/runner/interactive.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <istream>
#include <map>
#include <ostream>
#include <sstream>

#include "sim/host_api.h"
#include "sim/runner/grid.h"
#include "sim/runner/readback.h"
#include "sim/runner/transcript.h"
#include "sim/text/cp932.h"
#include "sim/text/nearest.h"
#include "sim/util/number_text.h"

namespace sim {
namespace {

std::string utf8(const std::string &cp932) { return cp932_to_utf8_lossy(cp932); }
std::string num(double x) { return number_text(x, 6); }

std::string point_text(const Vec3 &p) {
  return "(" + num(p[0]) + ", " + num(p[1]) + ", " + num(p[2]) + ")";
}

std::vector<std::string> words(const std::string &line) {
  std::istringstream in(line);
  std::vector<std::string> out;
  for (std::string w; in >> w;) out.push_back(w);
  return out;
}

bool parse_real(const std::string &s, double &v) {
  if (s.empty()) return false;
  errno = 0;
  char *end = nullptr;
  v = std::strtod(s.c_str(), &end);
  return end && *end == '\0' && errno == 0 && std::isfinite(v);
}

bool parse_int(const std::string &s, long &v) {
  if (s.empty()) return false;
  errno = 0;
  char *end = nullptr;
  v = std::strtol(s.c_str(), &end, 10);
  return end && *end == '\0' && errno == 0 && v >= INT_MIN && v <= INT_MAX;
}

// The line as one word, or empty when it holds none or several.
std::string only_word(const std::string &line) {
  const auto w = words(line);
  return w.size() == 1 ? w[0] : std::string();
}

// What help adds to every dialog's own hint.
const char kCommandsHint[] =
    "  help shows this again; quit cancels this dialog and every one after it\n";

// Whether a word among others is help or quit, which are no edit and no
// name: then says that they stand alone.
bool is_command_word(const std::string &word, Terminal &t) {
  if (word != "help" && word != "quit") return false;
  t.out << "  " << word << " stands on a line of its own\n";
  return true;
}

// One line from the person, or false at the end of the input or after
// quit. help is answered here, with the dialog's hint, and asked again:
// neither word is ever taken for an answer or a name.
bool read_line(Terminal &t, const std::string &hint, std::string &line) {
  for (;;) {
    t.out << "> " << std::flush;
    if (t.ended || !std::getline(t.in, line)) {
      t.ended = true;
      t.out << "(end of input: cancel)\n";
      return false;
    }
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (t.echo) t.out << line << "\n";
    const std::string command = only_word(line);
    if (command == "quit") {
      t.ended = true;
      t.out << "  quit: this dialog and every one after it are cancelled\n";
      return false;
    }
    if (command != "help") return true;
    t.out << hint << kCommandsHint;
  }
}

Answer make(Answer::Dialog dialog, const std::string &action, Terminal &t) {
  Answer a;
  a.dialog = dialog;
  a.action = action;
  a.line = t.answers++;
  return a;
}

// "ok", "back" and "cancel" (or an empty line for ok); empty otherwise.
std::string button(const std::string &line) {
  const auto w = words(line);
  if (w.empty()) return "ok";
  if (w.size() == 1 && (w[0] == "ok" || w[0] == "back" || w[0] == "cancel")) return w[0];
  return "";
}

std::string object_text(const Object &o) {
  switch (o.kind) {
    case Kind::View:
      return "view, scale " + num(o.view->scale);
    case Kind::Arc:
    case Kind::Face:
      return hole_text(o) + ", centre " + point_text(hole_centre(o));
    default:
      return kind_name(o.kind);
  }
}

// The objects of the part the open dialog would take, each asked of the
// dialog as a host's cursor asks when it passes over an object: its mask,
// then the command's filter. filtered counts those the filter refuses.
std::vector<const Object *> pickable(const World &w, const DialogPrompt &p, size_t &filtered) {
  std::vector<const Object *> out;
  filtered = 0;
  for (const Object &o : w.objects) {
    if (!o.alive || o.made || o.name.empty()) continue;
    const char *why = p.refusal ? p.refusal(o) : nullptr;
    if (!why)
      out.push_back(&o);
    else if (std::string(why) == "filter")
      ++filtered;
  }
  return out;
}

void list_pickable(const World &w, const DialogPrompt &p, Terminal &t) {
  size_t filtered = 0;
  const auto objects = pickable(w, p, filtered);
  const std::string refused = std::to_string(filtered) + (filtered == 1 ? " object" : " objects") +
                              " the dialog would show " + (filtered == 1 ? "is" : "are") +
                              " refused by the command's filter";
  if (objects.empty()) {
    t.out << "  nothing in the part can be picked here"
          << (filtered ? ": " + refused : std::string()) << "\n";
    return;
  }
  size_t wide = 0;
  for (const Object *o : objects) wide = std::max(wide, display_width(utf8(o->name)));
  t.out << "  can be picked:\n";
  for (const Object *o : objects) {
    const std::string name = utf8(o->name);
    t.out << "    " << name << std::string(wide - display_width(name) + 2, ' ') << object_text(*o)
          << "\n";
  }
  if (filtered) t.out << "  (" << refused << ", and not listed)\n";
}

// The names nearest a name typed that names nothing, among the objects
// the dialog's mask takes, as "; nearest: A, B", or empty.
std::string nearest_hint(const DialogPrompt &p, const std::string &typed) {
  std::vector<std::string> names;  // UTF-8, as the person reads them
  for (const Object &o : world().objects) {
    if (!o.alive || o.made || o.name.empty()) continue;
    const char *why = p.refusal ? p.refusal(o) : nullptr;
    if (!why || std::string(why) != "mask") names.push_back(utf8(o.name));
  }
  const std::vector<std::string_view> candidates(names.begin(), names.end());
  const auto near = nearest_names(typed, candidates);
  return near.empty() ? "" : "; nearest: " + joined_names(near);
}

// The object a typed name names, or null after a hint.
// filtered, when given, is set when the command's filter refuses it.
const Object *named_object(const DialogPrompt &p, const std::string &typed, Terminal &t,
                           bool *filtered = nullptr) {
  const auto cp932 = utf8_to_cp932(typed);
  const Object *o = cp932 ? find_by_name(*cp932) : nullptr;
  if (!o || o->made) {
    t.out << "  no object is named \"" << typed << "\"" << nearest_hint(p, typed) << "\n";
    return nullptr;
  }
  const char *why = p.refusal ? p.refusal(*o) : nullptr;
  if (why && std::string(why) == "mask") {
    const std::string kind = kind_name(o->kind);
    t.out << "  \"" << typed << "\" cannot be picked here: it is "
          << (kind.find_first_of("aeiou") == 0 ? "an " : "a ") << kind << "\n";
    return nullptr;
  }
  if (why) {
    // Handed on all the same: the dialog refuses it, as the session shows.
    t.out << "  \"" << typed << "\" is refused by the command's filter (" << object_text(*o)
          << ")\n";
    if (filtered) *filtered = true;
  }
  return o;
}

std::optional<Answer> ask_point(const DialogPrompt &p, Terminal &t) {
  const std::string hint =
      "  type x y (or x y z) to pick a point, ok or an empty line to keep the default; back; "
      "cancel; help; quit\n";
  t.out << "\n[point] " << utf8(p.text) << "\n  default " << point_text(p.point) << "\n" << hint;
  for (std::string line; read_line(t, hint, line);) {
    const std::string b = button(line);
    if (!b.empty()) return make(Answer::Dialog::Point, b, t);
    std::string spaced = line;
    for (char &c : spaced)
      if (c == ',') c = ' ';
    const auto w = words(spaced);
    Vec3 picked{0, 0, 0};
    bool ok = w.size() == 2 || w.size() == 3;
    for (size_t k = 0; ok && k < w.size(); ++k) ok = parse_real(w[k], picked[k]);
    if (!ok) {
      t.out << "  a point is two or three numbers, such as: 50 100\n";
      continue;
    }
    Answer a = make(Answer::Dialog::Point, "ok", t);
    a.point = picked;
    return a;
  }
  return make(Answer::Dialog::Point, "cancel", t);
}

void show_item(const DialogPrompt &p, size_t k, double value, Terminal &t) {
  size_t wide = 0;
  for (const auto &l : p.labels) wide = std::max(wide, display_width(utf8(l)));
  const std::string label = utf8(p.labels[k]);
  t.out << "  " << (k < 10 ? " " : "") << k << "  " << label
        << std::string(wide - display_width(label) + 1, ' ') << "= "
        << (p.types[k] == 0 ? std::to_string(static_cast<long>(value)) : num(value)) << "\n";
}

// A menu line with its edits one word each, as a person may type them:
// "2 = 3" as "2=3", commas and semicolons between edits as spaces.
std::string edits_spaced(const std::string &line) {
  std::string out;
  for (size_t k = 0; k < line.size(); ++k) {
    const char c = line[k];
    if (c == '=') {
      while (!out.empty() && out.back() == ' ') out.pop_back();
      out += '=';
      while (k + 1 < line.size() && (line[k + 1] == ' ' || line[k + 1] == '\t')) ++k;
    } else {
      out += c == ',' || c == ';' || c == '\t' ? ' ' : c;
    }
  }
  return out;
}

std::optional<Answer> ask_menu(const DialogPrompt &p, Terminal &t) {
  t.out << "\n[menu] " << utf8(p.text) << "\n";
  std::vector<double> values = p.values;
  for (size_t k = 0; k < p.labels.size(); ++k) show_item(p, k, values[k], t);
  const std::string hint =
      "  type ITEM=VALUE to change an item (several may stand on one line), then ok or an "
      "empty line; back; cancel; help; quit\n";
  t.out << hint;
  std::map<int, double> edits;
  for (std::string line; read_line(t, hint, line);) {
    // Edits, then perhaps a button word closing the line.
    auto typed = words(edits_spaced(line));
    const std::string b = typed.empty() ? "ok" : button(typed.back());
    if (!typed.empty() && !b.empty()) typed.pop_back();
    for (const std::string &w : typed) {
      if (is_command_word(w, t)) continue;
      const auto eq = w.find('=');
      long item = -1, whole = 0;
      double value = 0;
      if (eq == std::string::npos || !parse_int(w.substr(0, eq), item)) {
        t.out << "  \"" << w << "\": write an item's number, =, and its value, such as 2=3\n";
        continue;
      }
      if (item < 0 || item >= static_cast<long>(p.labels.size())) {
        t.out << "  there is no item " << item << ": the items are 0 to " << p.labels.size() - 1
              << "\n";
        continue;
      }
      const std::string text = w.substr(eq + 1);
      const bool integer = p.types[static_cast<size_t>(item)] == 0;
      if (integer ? !parse_int(text, whole) : !parse_real(text, value)) {
        t.out << "  item " << item << " takes " << (integer ? "a whole number" : "a number")
              << ", not \"" << text << "\"\n";
        continue;
      }
      if (integer) value = static_cast<double>(whole);
      edits[static_cast<int>(item)] = value;
      values[static_cast<size_t>(item)] = value;
      show_item(p, static_cast<size_t>(item), value, t);
    }
    if (!b.empty()) {
      Answer a = make(Answer::Dialog::Menu, b, t);
      a.edits = edits;
      return a;
    }
  }
  Answer a = make(Answer::Dialog::Menu, "cancel", t);
  a.edits = edits;
  return a;
}

std::optional<Answer> ask_single(const World &w, const DialogPrompt &p, Terminal &t) {
  t.out << "\n[single selection] " << utf8(p.text) << " (" << utf8(p.title) << ")\n";
  list_pickable(w, p, t);
  const std::string hint =
      "  type a name to pick it, ok or an empty line to accept with nothing picked; back; "
      "cancel; help; quit\n";
  t.out << hint;
  for (std::string line; read_line(t, hint, line);) {
    const std::string b = button(line);
    if (!b.empty()) return make(Answer::Dialog::Single, b, t);
    const auto typed = words(line);
    if (typed.size() != 1) {
      t.out << "  this dialog takes one name\n";
      continue;
    }
    if (const Object *o = named_object(p, typed[0], t)) {
      Answer a = make(Answer::Dialog::Single, "ok", t);
      a.picks.push_back(o->name);
      return a;
    }
  }
  return make(Answer::Dialog::Single, "cancel", t);
}

std::optional<Answer> ask_class(const World &w, const DialogPrompt &p, Terminal &t) {
  t.out << "\n[class selection] " << utf8(p.text) << " (" << utf8(p.title) << ")\n";
  Readback so_far;  // the tables as they stand, for the person to see
  read_back(w, so_far);
  if (!so_far.tables.empty()) {
    std::string grid = tables_text(so_far);
    grid = grid.substr(0, grid.find("numbers at holes"));
    t.out << "  the drawing so far:\n";
    for (size_t at = 0, nl; at < grid.size(); at = nl + 1) {
      nl = grid.find('\n', at);
      t.out << "    " << grid.substr(at, nl - at) << "\n";
    }
  }
  list_pickable(w, p, t);
  const std::string hint =
      "  type names to pick them (-NAME takes one back), then ok or an empty line to accept; "
      "back; cancel; help; quit\n";
  t.out << hint;
  std::vector<std::string> picks;     // as the dialog is to get them
  std::vector<std::string> selected;  // what stays selected, for the person
  for (std::string line; read_line(t, hint, line);) {
    // Names, then perhaps a button word closing the line.
    auto typed = words(line);
    std::string b = typed.empty() ? "ok" : button(typed.back());
    if (!typed.empty() && !b.empty()) typed.pop_back();
    for (const std::string &name : typed) {
      if (is_command_word(name, t)) continue;
      const bool back = name.size() > 1 && name[0] == '-';
      bool filtered = false;
      const Object *o = named_object(p, back ? name.substr(1) : name, t, &filtered);
      if (!o) continue;
      const auto at = std::find(selected.begin(), selected.end(), o->name);
      if (filtered && !back) {  // the dialog will refuse it: not selected
        picks.push_back(o->name);
        continue;
      }
      if (back && at == selected.end()) {
        t.out << "  \"" << name.substr(1) << "\" is not selected\n";
        continue;
      }
      if (!back && at != selected.end()) {
        t.out << "  \"" << name << "\" is selected already\n";
        continue;
      }
      picks.push_back(back ? "-" + o->name : o->name);
      if (back)
        selected.erase(at);
      else
        selected.push_back(o->name);
    }
    if (!b.empty()) {
      Answer a = make(Answer::Dialog::Class, b, t);
      a.picks = picks;
      return a;
    }
    t.out << "  selected:";
    for (const auto &s : selected) t.out << " " << utf8(s);
    t.out << (selected.empty() ? " nothing" : "") << "\n";
  }
  Answer a = make(Answer::Dialog::Class, "cancel", t);
  a.picks = picks;
  return a;
}

// Whether another dialog opened after the event at index at.
bool dialog_follows(const World &w, size_t at) {
  for (size_t i = at + 1; i < w.events.size(); ++i)
    if (w.events[i].what == Event::What::DialogShown) return true;
  return false;
}

}  // namespace

void show_new_events(const World &w, Terminal &t) {
  for (; t.shown_events < w.events.size(); ++t.shown_events) {
    const Event &e = w.events[t.shown_events];
    const std::string text = utf8(e.text), detail = utf8(e.detail);
    switch (e.what) {
      case Event::What::DialogShown:
        break;  // each dialog is shown as it asks
      case Event::What::Answered:
        t.out << "  answered " << text << "\n";
        // The class dialog accepted empty ends the command as Cancel does;
        // say so when it was the last thing asked.
        if (e.op == "UF_UI_select_with_class_dialog" && text.rfind("ok, 0 selected", 0) == 0 &&
            !dialog_follows(w, t.shown_events))
          t.out << "  nothing picked: the command ends, as Cancel does\n";
        break;
      case Event::What::Picked:
        t.out << "  picked " << text << "\n";
        break;
      case Event::What::Deselected:
        t.out << "  deselected " << text << "\n";
        break;
      case Event::What::Refused:
        t.out << "  refused " << text
              << (detail == "filter" ? ": the command's filter refused it"
                  : detail == "mask" ? ": the dialog's mask does not take it"
                                     : " (" + detail + ")")
              << "\n";
        break;
      case Event::What::MessageBox:
        t.out << "[message box] " << text << "\n";
        break;
      case Event::What::Status:
        t.out << "[status line] \"" << text << "\"\n";
        break;
      case Event::What::Syslog:
        t.out << "[system log] " << text << (text.empty() || text.back() != '\n' ? "\n" : "");
        break;
      case Event::What::Listing:
        t.out << "[listing window] " << text << (text.empty() || text.back() != '\n' ? "\n" : "");
        break;
      case Event::What::Misuse:
        t.out << "[MISUSE in " << e.op << "] " << text << "\n";
        break;
      case Event::What::ScenarioError:
        t.out << "[error in " << e.op << "] " << text << "\n";
        break;
      case Event::What::ScriptEnd:
      case Event::What::Note:
        t.out << "[host] " << text << "\n";
        break;
    }
  }
  t.out << std::flush;
}

void install_terminal_answers(World &w, Terminal &t) {
  w.script.clear();  // the person answers, not the script
  w.answer_source = [&t](const DialogPrompt &p) -> std::optional<Answer> {
    const World &now = world();
    show_new_events(now, t);
    if (t.ended) return make(p.dialog, "cancel", t);
    switch (p.dialog) {
      case Answer::Dialog::Point:
        return ask_point(p, t);
      case Answer::Dialog::Menu:
        return ask_menu(p, t);
      case Answer::Dialog::Single:
        return ask_single(now, p, t);
      case Answer::Dialog::Class:
        return ask_class(now, p, t);
    }
    return std::nullopt;
  };
}

}  // namespace sim
