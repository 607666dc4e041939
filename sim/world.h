// The simulated host's state: one part with its objects, the WCS, the
// drafting preferences, the undo journal, the dialog script, the fault plan,
// the call trace and the transcript. libufun owns the one instance; the
// interactive library, the runner and the tests reach it through world().
//
// Filling a world (the runner's scenario reader, the tests): call
// reset_world(), then the builders of sim/host_api.h (add_arc, add_face,
// add_view, set_wcs, ...), then set the plain fields below directly
// (has_part, listing_openable, prefs, fail_messages, script, faults).
// Reading it back (the transcript): events, in order, say what the user
// saw; trace holds every host call (sim/trace.h); objects with made ==
// true and alive == true are what the command left in the part; marks are
// the undo marks left; leaks() (host_api.h) lists unreleased arrays.
//
// Text fields hold code page 932 bytes wherever the text came from the
// library or names an object; the host's own words are plain ASCII.
#ifndef QUORNE_SIM_WORLD_H
#define QUORNE_SIM_WORLD_H

#include <array>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <iterator>
#include <map>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "host/uf_defs.h"
#include "sim/sim_api.h"
#include "sim/trace.h"
#include "sim/util/array_view.h"
#include "sim/util/block_list.h"
#include "sim/util/call_counts.h"
#include "sim/util/out_of_line.h"
#include "sim/util/vec.h"

namespace sim {

using Vec3 = std::array<double, 3>;
using Mat9 = std::array<double, 9>;  // row by row, third row the Z axis

// What kind of thing an object is; the host type number is kept beside it.
enum class Kind { Part, Matrix, Csys, Arc, Face, View, Line, Note, Other };

// Tags are handed out from here upwards, one per object, never reused, so
// that a small integer mistaken for a tag does not name an object.
constexpr tag_t kFirstTag = 40001;

struct Prefs {  // one full set of drafting preferences
  std::array<int, UF_DRF_MPI_SIZE> mpi{};
  std::array<double, UF_DRF_MPR_SIZE> mpr{};
  std::string radius_symbol;  // at most UF_DRF_SYMBOL_BUFSIZE - 1 bytes
  std::string diameter_symbol;
  SIM_API bool operator==(const Prefs &) const;
  bool operator!=(const Prefs &o) const { return !(*this == o); }
};

// Indices of the drafting preferences a note's look depends on.
constexpr int kMpiAlignment = 30;  // text alignment position
constexpr int kMpiTextColor = 87;
constexpr int kMprCharSize = 44;
constexpr int kMprAspect = 45;
constexpr int kMprSpacing = 46;

// The preferences a fresh part starts with (alignment 5, colour 1, size
// 3.5, aspect 0.6, spacing 1.0, other values as a host would have them).
SIM_API Prefs default_prefs();

struct FaceData {
  int type = 16;                // cylinder
  Vec3 point{};                 // a point on the axis, absolute (the hole's centre)
  Vec3 dir{0, 0, 1};            // axis direction, unit length
  std::array<double, 6> box{};  // bounding box: min x, y, z, max x, y, z
  double radius = 0;
  double rad_data = 0;
  int norm_dir = 1;  // 1 normals point out of the material, -1 into it
};

struct ViewData {
  double scale = 1.0;
  Mat9 matrix{1, 0, 0, 0, 1, 0, 0, 0, 1};  // rows: the view's X, Y, Z axes
  Vec3 model_ref{};                        // model point shown at drawing_ref
  std::array<double, 2> drawing_ref{};     // where model_ref lies on the sheet
  int scale_status = 0;                    // nonzero: uc6442 answers it for this view
  int orientation_status = 0;              // nonzero: uc6433 answers it for this view
};

// All zero and no symbols: the preferences of an object that is no note.
SIM_API const Prefs &zero_prefs() noexcept;

// A note's drafting preferences: an immutable set shared by every note and
// journal entry that holds the same values, so that copying a note (for the
// journal, for a snapshot of the part) copies a pointer, not a kilobyte.
// Assigning a Prefs makes a new set; nothing changes a set once made.
// Compares by value. Reads like a Prefs: prefs.mpi[k], prefs.mpr[k], and
// prefs->radius_symbol, or const Prefs & through the conversion.
class NotePrefs {
 public:
  NotePrefs() noexcept;       // all zero, no symbols
  NotePrefs(const Prefs &p);  // a set of its own
  explicit NotePrefs(std::shared_ptr<const Prefs> p) noexcept;
  NotePrefs(const NotePrefs &o) noexcept;
  NotePrefs &operator=(const NotePrefs &o) noexcept;

  const Prefs &get() const noexcept { return p_ ? *p_ : empty(); }
  operator const Prefs &() const noexcept { return get(); }
  const Prefs &operator*() const noexcept { return get(); }
  const Prefs *operator->() const noexcept { return &get(); }
  // The set itself, for sharing it with another note.
  const std::shared_ptr<const Prefs> &shared() const noexcept { return p_; }

  ArrayView<int, UF_DRF_MPI_SIZE> mpi;
  ArrayView<double, UF_DRF_MPR_SIZE> mpr;

 private:
  static const Prefs &empty() noexcept { return zero_prefs(); }
  std::shared_ptr<const Prefs> p_;  // null: all zero (an object that is no note)
};

SIM_API bool operator==(const NotePrefs &a, const NotePrefs &b);
inline bool operator==(const NotePrefs &a, const Prefs &b) { return a.get() == b; }
inline bool operator==(const Prefs &a, const NotePrefs &b) { return a == b.get(); }
inline bool operator!=(const NotePrefs &a, const NotePrefs &b) { return !(a == b); }
inline bool operator!=(const NotePrefs &a, const Prefs &b) { return !(a == b); }
inline bool operator!=(const Prefs &a, const NotePrefs &b) { return !(a == b); }

inline NotePrefs::NotePrefs() noexcept : mpi(empty().mpi), mpr(empty().mpr) {}
inline NotePrefs::NotePrefs(const Prefs &p) : NotePrefs(std::make_shared<const Prefs>(p)) {}
inline NotePrefs::NotePrefs(std::shared_ptr<const Prefs> p) noexcept
    : mpi(p ? p->mpi : empty().mpi), mpr(p ? p->mpr : empty().mpr), p_(std::move(p)) {}
inline NotePrefs::NotePrefs(const NotePrefs &o) noexcept : mpi(o.mpi), mpr(o.mpr), p_(o.p_) {}
// NOLINTNEXTLINE(bugprone-unhandled-self-assignment): a shared_ptr and two views, safe on self
inline NotePrefs &NotePrefs::operator=(const NotePrefs &o) noexcept {
  p_ = o.p_;  // the views follow the set they read
  mpi = o.mpi;
  mpr = o.mpr;
  return *this;
}

struct NoteData {
  std::vector<std::string> lines;  // code page 932
  Vec3 origin{};                   // the anchor of the text's box under its alignment
  int orientation = 0;
  NotePrefs prefs;      // starts as the part's preferences at creation
  int origin_sets = 0;  // how many times UF_DRF_set_origin moved it
};

struct Object {
  // What every query reads first, then the arc's and the matrix's values,
  // side by side: a hole's queries touch as few cache lines as they can.
  tag_t tag = 0;
  Kind kind = Kind::Other;
  int type = 0;  // host object type number (UF_*_type)
  int subtype = 0;
  int color = 1;
  bool highlighted = false;
  bool alive = true;     // false once an undo took its creation back
  bool made = false;     // created by a host call (not loaded with the part)
  tag_t matrix_tag = 0;  // Csys and Arc: their orientation matrix object
  UF_CURVE_arc_t arc{};  // Arc: angles, centre in its own system, radius
  Mat9 matrix{};         // Matrix: its nine values

  std::string name;                 // code page 932 bytes, at most UF_OBJ_NAME_LEN
  Vec3 origin{};                    // Csys: origin, absolute
  OutOfLine<FaceData> face;         // Face
  OutOfLine<ViewData> view;         // View
  OutOfLine<UF_CURVE_line_t> line;  // Line: absolute ends
  OutOfLine<NoteData> note;         // Note (drafting entity)

  SIM_API bool operator==(const Object &) const;  // compares every field
  bool operator!=(const Object &o) const { return !(*this == o); }
};

// One entry of the undo journal: an object created, or one change to an
// object with only what the change overwrote, so that an entry costs a few
// dozen bytes whatever the object. Undo walks the journal back to a mark's
// position; setting a mark only records the journal's length.
struct JournalEntry {
  enum class What : unsigned char {
    Created,     // taken back: the object dies
    Color,       // value: the colour before
    Highlight,   // value: 1 when it was highlighted
    NoteOrigin,  // origin and value (origin_sets) before
    NotePrefs    // prefs and origin: the note's preferences (null: all zero)
                 // and its anchor before
  } what;
  tag_t tag;
  int value = 0;
  Vec3 origin{};
  std::shared_ptr<const Prefs> prefs;
};

struct Mark {
  UF_UNDO_mark_id_t id;
  std::string name;  // code page 932
  bool visible;
  size_t journal_pos;  // journal size when the mark was set
};

// A scripted answer for one dialog. Kind must match the dialog opened;
// a mismatch is a scenario error shown in the transcript.
struct Answer {
  enum class Dialog { Point, Menu, Single, Class } dialog;
  std::optional<int> raw;          // raw answer code; else from action
  std::string action = "ok";       // "ok", "back", "cancel"
  std::optional<Vec3> point;       // Point: the point picked (absolute);
                                   // Single: the cursor position answered
  std::map<int, double> edits;     // Menu: item -> new value, applied in
                                   // place whatever the action
  std::vector<std::string> picks;  // Single/Class: names, in pick order;
                                   // "-name" deselects; "#null" hands back
                                   // a null tag (Class only)
  int line = 0;                    // where the answer stands in the scenario:
                                   // its index, script[line]
};

// A dialog about to be answered, as the user sees it: what an answer source
// other than the script (a person at a terminal) is shown.
struct DialogPrompt {
  Answer::Dialog dialog = Answer::Dialog::Point;
  std::string text;                 // the cue, title or message (code page 932)
  std::string title;                // selection dialogs: the title beside it
  Vec3 point{};                     // point dialog: the default offered
  std::vector<std::string> labels;  // menu: the item labels
  std::vector<int> types;           // menu: 0 integer item, 1 real item
  std::vector<double> values;       // menu: the values shown
  // Selection dialogs: why the open dialog would refuse an object ("mask",
  // "filter"), asked as the host's cursor passes over it (the filter is
  // called); null when it would take it.
  std::function<const char *(const Object &)> refusal;
};

// Fault plan: make an operation fail at its n-th call, or from then on.
// Only status-returning operations whose status the caller can act on are
// injectable (is_injectable() in sim/host_api.h); "*" counts every call of
// those together. A failed call does nothing and writes none of its
// outputs: a failed UF_get_fail_message leaves the caller's buffer as it was.
struct Fault {
  std::string op;           // host operation name, or "*"
  int nth = 1;              // 1-based count of that op's (or of all) calls
  bool persistent = false;  // false: only the nth call fails
  int status = 1;           // nonzero, positive or negative
};

// What the user saw and what went wrong, in order; the runner prints these.
struct Event {
  enum class What {
    DialogShown,    // op: which dialog; text: title or cue; detail: more
    Answered,       // op: dialog; text: answer summary; detail: answer code
    Picked,         // text: object name ("#null" for a null tag)
    Deselected,     // text: object name
    Refused,        // text: object name; detail: "mask", "filter", ...
    MessageBox,     // text: the message
    Status,         // text: the status line
    Syslog,         // text: the piece written
    Listing,        // text: the piece written
    ScriptEnd,      // the script ran out; the dialog answers Cancel
    Misuse,         // op: the offending call; text: what was wrong
    ScenarioError,  // the script does not fit the dialog; text: why
    Note            // a remark of the host's (e.g. callback closed a dialog)
  } what;
  std::string op;
  std::string text;  // code page 932 where it came from the library
  std::string detail;
};

// An open selection dialog, as its handle names it.
struct Selection {
  unsigned serial = 0;
  bool single = false;
  bool mask_set = false;
  std::vector<UF_UI_mask_t> mask;  // when mask_set: what can be picked
  UF_UI_sel_filter_fn_t filter = nullptr;
  UF_UI_sel_cb_fn_t sel_cb = nullptr;
  void *user_data = nullptr;  // handed to filter and sel_cb
};

struct Allocation {
  std::string op;  // the operation that handed it out
  size_t count;    // number of elements
};

// The part's objects, by index (tag - kFirstTag).
using ObjectList = BlockList<Object>;

constexpr size_t kNoEntry = static_cast<size_t>(-1);

struct World {
  // The part.
  bool has_part = true;  // false: UF_PART_ask_display_part answers 0
  tag_t part_tag = 0;
  bool listing_openable = true;
  bool listing_open = false;
  ObjectList objects;                               // index = tag - kFirstTag; never shrinks
  std::map<std::string, std::vector<tag_t>> named;  // tags by the names the
                                                    // builders gave, in tag order (find_by_name)
  tag_t wcs = 0;                                    // the WCS coordinate system object
  Prefs prefs;                                      // the part's own drafting preferences
  std::vector<std::shared_ptr<const Prefs>> prefs_sets;  // the latest note
                                                         // preference sets made, shared by every
                                                         // note with the same values (drafting.cpp)
  std::map<int, std::string> fail_messages;              // status -> message, beside the
                                                         // host's own (cp932 allowed)
  bool fail_messages_unterminated = false;  // a message that does not fit is copied as its
                                            // first UF_UI_MAX_STRING_BUFSIZE bytes, with no
                                            // terminating byte (strncpy's way)
  int cursor_view = 0;                      // last UF_UI_set_cursor_view

  // Undo.
  std::deque<JournalEntry> journal;  // grows without moving an entry
  std::vector<Mark> marks;
  UF_UNDO_mark_id_t next_mark_id = 1;
  size_t last_undo_steps = 0;  // journal entries the last undo walked

  // Session.
  int init_count = 0;                  // UF_initialize calls not yet terminated
  int refused_terminates = 0;          // UF_terminate calls the fault plan failed
                                       // in a session: it stays open through
                                       // no fault of the caller
  bool in_callback = false;            // inside a selection dialog's callback
  std::optional<Selection> selection;  // the open selection dialog
  unsigned selection_serial = 0;
  std::map<const void *, int> pointer_names;  // callbacks and user data seen,
                                              // numbered in order (ptr_arg)
  std::deque<Answer> script;
  std::function<std::optional<Answer>(const DialogPrompt &)> answer_source;
  // when set, the dialogs ask it instead
  // of the script (an open selection
  // dialog is in selection meanwhile);
  // nullopt answers Cancel
  std::vector<Fault> faults;
  CallCounts call_counts;                   // calls by op (session checked)
  int status_calls = 0;                     // injectable calls, all ops
  std::function<void(int)> on_status_call;  // tests: called as each injectable
                                            // call begins, with its number,
                                            // before the fault plan is read
  bool tracing = true;                      // false: no trace entries (long
                                            // benchmark runs); the counts, the
                                            // faults and the events go on
  std::vector<TraceEntry> trace;
  std::vector<size_t> open_calls;      // trace indices of calls under way
                                       // (kNoEntry when not tracing)
  std::vector<const char *> open_ops;  // their operations' names
  std::vector<Event> events;
  std::vector<std::string> syslog;   // pieces as written
  std::vector<std::string> listing;  // pieces as written
  std::string status_line;
  std::map<const void *, Allocation> allocations;  // live host arrays
  int misuses = 0;                                 // Misuse and ScenarioError events
  // The first operation the host itself failed in (an exception inside
  // it): the runner's failure, not misuse. Its name is copied, with no
  // allocation, since the name's own library may be unloaded by the end.
  std::array<char, 64> failed_op{};  // "" while none failed
  std::string failure;               // what failed there ("out of memory", ...)
};

SIM_API World &world();  // the one instance, owned by libufun
// A fresh world: no objects but the part and the absolute WCS, default
// preferences, nothing scripted. Releases arrays still handed out.
SIM_API void reset_world();
// The one place objects are made: the next tag, of the kind and host type
// given, appended to the part with every other field at its default. The
// builders name what they load; the host's operations journal what they make.
SIM_API Object &new_object(Kind kind, int type);

}  // namespace sim

#endif
