// The simulated host's state: one part with its objects, the WCS, the
// drafting preferences, the undo journal, the dialog script, the fault plan,
// the call trace and the transcript. libufun owns the one instance; the
// interactive library, the runner and the tests reach it through world().
#ifndef QUORNE_SIM_WORLD_H
#define QUORNE_SIM_WORLD_H

#include <array>
#include <cstdint>
#include <deque>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "host/uf_defs.h"

namespace sim {

using Vec3 = std::array<double, 3>;
using Mat9 = std::array<double, 9>;  // row by row, third row the Z axis

// What kind of thing an object is; the host type number is kept beside it.
enum class Kind { Matrix, Csys, Arc, Face, View, Line, Note };

struct Prefs {  // one full set of drafting preferences
  std::array<int, UF_DRF_MPI_SIZE> mpi{};
  std::array<double, UF_DRF_MPR_SIZE> mpr{};
  std::string radius_symbol;    // at most UF_DRF_SYMBOL_BUFSIZE - 1 bytes
  std::string diameter_symbol;
  bool operator==(const Prefs &) const = default;
};

struct Object {
  tag_t tag = 0;
  Kind kind = Kind::Matrix;
  int type = 0;           // host object type number (UF_*_type)
  int subtype = 0;
  std::string name;       // code page 932 bytes, at most UF_OBJ_NAME_LEN
  int color = 1;
  bool highlighted = false;
  bool alive = true;      // false once an undo took its creation back

  Mat9 matrix{};          // Matrix
  tag_t matrix_tag = 0;   // Csys and Arc: their orientation matrix object
  Vec3 origin{};          // Csys: origin, absolute
  UF_CURVE_arc_t arc{};   // Arc: angles, centre in its own system, radius
  struct {
    int type = 16;        // cylinder
    Vec3 point{}, dir{};  // a point on the axis (absolute), axis direction
    std::array<double, 6> box{};
    double radius = 0, rad_data = 0;
    int norm_dir = 1;
  } face;
  struct {
    double scale = 1.0;
    Mat9 matrix{};        // orientation: rows are the view's X, Y, Z axes
    Vec3 model_ref{};     // model point shown at drawing_ref
    std::array<double, 2> drawing_ref{};  // where model_ref lies on the sheet
    int scale_status = 0;        // nonzero: uc6442 answers it
    int orientation_status = 0;  // nonzero: uc6433 answers it
  } view;
  UF_CURVE_line_t line{};  // Line: absolute ends
  struct {
    std::vector<std::string> lines;  // code page 932
    Vec3 origin{};
    int orientation = 0;
    Prefs prefs;
    int origin_sets = 0;   // how many times its origin was set
  } note;

  bool operator==(const Object &) const;  // compares every field
};

// One entry of the undo journal: an object created, or the object as it
// was before a change. Undo walks the journal back to a mark's position.
struct JournalEntry {
  enum class What { Created, Changed } what;
  tag_t tag;
  Object before;  // for Changed
};

struct Mark {
  UF_UNDO_mark_id_t id;
  std::string name;    // code page 932
  bool visible;
  size_t journal_pos;  // journal size when the mark was set
};

// A scripted answer for one dialog. Kind must match the dialog opened;
// a mismatch is a scenario error shown in the transcript.
struct Answer {
  enum class Dialog { Point, Menu, Single, Class } dialog;
  std::optional<int> raw;           // raw answer code; else from action
  std::string action = "ok";        // "ok", "back", "cancel"
  std::optional<Vec3> point;        // Point: the point picked
  std::map<int, double> edits;      // Menu: item -> new value
  std::vector<std::string> picks;   // Single/Class: names; "-name" deselects;
                                    // "#null" hands back a null tag (Class)
  int line = 0;                     // where the answer stands in the scenario
};

// Fault plan: make an operation fail at its n-th call, or from then on.
struct Fault {
  std::string op;        // host operation name, or "*" for every status call
  int nth = 1;           // 1-based count of that op's (or of all) calls
  bool persistent = false;
  int status = 1;
};

struct TraceEntry {
  std::string op;
  std::string args;  // key arguments as text
  int result;        // status, or tag for tag-answering calls
};

// What the user saw, in order; the runner prints these as UTF-8.
struct Event {
  enum class What {
    DialogShown, Answered, Refused, MessageBox, Status, Syslog, Listing,
    ScriptEnd, Misuse, Note
  } what;
  std::string text;  // code page 932 where it came from the library
};

struct World {
  // The part.
  bool has_part = true;
  tag_t part_tag = 0;
  bool listing_openable = true;
  std::vector<Object> objects;       // index = tag - 1; tags never reused
  tag_t wcs = 0;                     // the WCS coordinate system object
  Prefs prefs;                       // the part's own drafting preferences
  std::map<int, std::string> fail_messages;  // status -> message (cp932)

  // Undo.
  std::vector<JournalEntry> journal;
  std::vector<Mark> marks;
  UF_UNDO_mark_id_t next_mark_id = 1;

  // Session.
  bool initialized = false;
  int init_count = 0;
  bool in_callback = false;          // inside a selection callback
  std::deque<Answer> script;
  std::vector<Fault> faults;
  std::map<std::string, int> call_counts;  // status-returning calls by op
  int status_calls = 0;                    // all status-returning calls
  std::vector<TraceEntry> trace;
  std::vector<Event> events;
  std::vector<std::string> syslog;         // pieces as written
  std::vector<std::string> listing;        // pieces as written
  std::string status_line;
  std::map<const void *, std::string> allocations;  // live host arrays -> op
  int misuses = 0;
};

World &world();  // the one instance, owned by libufun
void reset_world();

}  // namespace sim

#endif
