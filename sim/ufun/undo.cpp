// The change journal and the undo marks over it. Every change to the part
// is written here, one entry holding what it overwrote; a mark records the
// journal's length (constant time, whatever the part's size); going back
// to a mark walks only the entries written since, newest first: a creation
// is taken back (the object dies, its tag is never handed out again), a
// change puts back the field it overwrote.
#include "host/uf_undo.h"
#include "sim/gate.h"
#include "sim/host_api.h"

namespace sim {

namespace {

// A new entry at the journal's end, for the caller to fill with what the
// change overwrites.
JournalEntry &journal(JournalEntry::What what, tag_t tag) {
  World &w = world();
  w.journal.emplace_back();
  JournalEntry &e = w.journal.back();
  e.what = what;
  e.tag = tag;
  return e;
}

void roll_back_to(size_t pos) {
  World &w = world();
  size_t steps = 0;
  while (w.journal.size() > pos) {
    JournalEntry &e = w.journal.back();
    Object &o = *find(e.tag);
    switch (e.what) {
      case JournalEntry::What::Created:
        o.alive = false;
        break;
      case JournalEntry::What::Color:
        o.color = e.value;
        break;
      case JournalEntry::What::Highlight:
        o.highlighted = e.value != 0;
        break;
      case JournalEntry::What::NoteOrigin:
        o.note->origin = e.origin;
        o.note->origin_sets = e.value;
        break;
      case JournalEntry::What::NotePrefs:
        o.note->prefs = NotePrefs(std::move(e.prefs));
        o.note->origin = e.origin;  // the anchor the old preferences put there
        break;
    }
    w.journal.pop_back();
    ++steps;
  }
  w.last_undo_steps = steps;
}

// Index of the latest mark a visibility asks for, or -1.
long latest_mark(bool visible_only) {
  const World &w = world();
  for (long i = static_cast<long>(w.marks.size()) - 1; i >= 0; --i)
    if (!visible_only || w.marks[i].visible) return i;
  return -1;
}

}  // namespace

// ---- the writers: every change to the part goes through one of these ----

Object &create(Kind kind, int type) {
  Object &made = new_object(kind, type);
  made.made = true;
  journal(JournalEntry::What::Created, made.tag);
  return made;
}

void change_color(tag_t tag, int color) {
  Object &o = *find(tag);
  journal(JournalEntry::What::Color, tag).value = o.color;
  o.color = color;
}

void change_highlight(tag_t tag, bool on) {
  Object &o = *find(tag);
  journal(JournalEntry::What::Highlight, tag).value = o.highlighted ? 1 : 0;
  o.highlighted = on;
}

void change_note_origin(tag_t tag, const Vec3 &origin) {
  Object &o = *find(tag);
  JournalEntry &e = journal(JournalEntry::What::NoteOrigin, tag);
  e.origin = o.note->origin;
  e.value = o.note->origin_sets;
  o.note->origin = origin;
  ++o.note->origin_sets;
}

void change_note_prefs(tag_t tag, const NotePrefs &prefs, const Vec3 &origin) {
  Object &o = *find(tag);
  JournalEntry &e = journal(JournalEntry::What::NotePrefs, tag);
  e.prefs = o.note->prefs.shared();
  e.origin = o.note->origin;
  o.note->prefs = prefs;
  o.note->origin = origin;
}

// ---- the reader: undo ----

bool user_undo() {
  World &w = world();
  long i = latest_mark(true);
  if (i < 0) return false;
  roll_back_to(w.marks[i].journal_pos);
  w.marks.resize(static_cast<size_t>(i));  // the mark goes, and all after it
  return true;
}

std::vector<Mark> visible_marks() {
  std::vector<Mark> out;
  for (const Mark &m : world().marks)
    if (m.visible) out.push_back(m);
  return out;
}

}  // namespace sim

using namespace sim;

extern "C" SIM_HOST int UF_UNDO_set_mark(UF_UNDO_mark_visibility_t visibility, const char *name,
                                         UF_UNDO_mark_id_t *mark_id) {
  return guarded(
      "UF_UNDO_set_mark", [&] { return trace_values(int_value(visibility), text_value(name)); },
      [&]() -> int {
        if (!mark_id || (visibility != UF_UNDO_visible && visibility != UF_UNDO_invisible))
          return kBadArgument;
        if (int bad = check_text(name, 0, "the mark name")) return bad;
        World &w = world();
        Mark m{w.next_mark_id++, name ? name : "", visibility == UF_UNDO_visible, w.journal.size()};
        w.marks.push_back(m);
        *mark_id = m.id;
        trace_out(named(TraceWord::Mark, int_value(m.id)));
        return 0;
      });
}

extern "C" SIM_HOST int UF_UNDO_undo_to_last_mark(UF_UNDO_mark_visibility_t visibility,
                                                  UF_UNDO_mark_id_t *mark_id) {
  return guarded(
      "UF_UNDO_undo_to_last_mark", [&] { return trace_values(int_value(visibility)); },
      [&]() -> int {
        if (!mark_id || (visibility != UF_UNDO_visible && visibility != UF_UNDO_invisible))
          return kBadArgument;
        World &w = world();
        // Visible: the latest visible mark; invisible: the latest of any kind.
        long i = latest_mark(visibility == UF_UNDO_visible);
        if (i < 0) return kNoMark;
        roll_back_to(w.marks[i].journal_pos);
        w.marks.resize(static_cast<size_t>(i) + 1);  // the mark itself stays
        *mark_id = w.marks[i].id;
        trace_out(named(TraceWord::Mark, int_value(*mark_id)),
                  followed_by(int_value(static_cast<long long>(w.last_undo_steps)),
                              TraceWord::ChangesUndone));
        return 0;
      });
}

extern "C" SIM_HOST int UF_UNDO_delete_mark(UF_UNDO_mark_id_t mark_id, const char *name) {
  return guarded(
      "UF_UNDO_delete_mark", [&] { return trace_values(int_value(mark_id), text_value(name)); },
      [&]() -> int {
        if (int bad = check_text(name, 0, "the mark name")) return bad;
        World &w = world();
        for (size_t i = 0; i < w.marks.size(); ++i)
          if (w.marks[i].id == mark_id) {
            w.marks.erase(w.marks.begin() + static_cast<long>(i));
            return 0;
          }
        return misuse("no undo mark has id " + std::to_string(mark_id), kNoMark);
      });
}
