/*
 * Catches the library's host calls in linker wrappers and writes them down as steps, then makes
 * them again from those steps alone. A wrapper opens its step before going on to the host and
 * fills in the status afterwards, so calls made inside a callback lie between the dialog's step
 * and whatever follows it. Inputs are copied into one byte pool and steps refer to them by offset.
 * The replay walks the steps with a single cursor, which the host's callbacks advance as well, and
 * stops at the first status that differs.
 */
#include "bench/conversation.h"

#include <cstring>
#include <unordered_map>

#include "host/uf.h"
#include "host/uf_model.h"
#include "host/uf_ui.h"
#include "host/uf_undo.h"

// The host's own operations, under the names the linker gives them beside
// our wrappers (-Wl,--wrap=NAME: a call of NAME reaches __wrap_NAME, and
// __real_NAME is the host's).
extern "C" {
int __real_UF_UI_set_cursor_view(int);
int __real_UF_UI_select_with_class_dialog(const char *, const char *, int, UF_UI_sel_init_fn_t,
                                          void *, int *, int *, tag_p_t *);
int __real_UF_UI_set_sel_mask(UF_UI_selection_p_t, int, int, UF_UI_mask_p_t);
int __real_UF_UI_set_sel_procs(UF_UI_selection_p_t, UF_UI_sel_filter_fn_t, UF_UI_sel_cb_fn_t,
                               void *);
int __real_UF_OBJ_ask_type_and_subtype(tag_t, int *, int *);
int __real_UF_CURVE_ask_arc_data(tag_t, UF_CURVE_arc_p_t);
int __real_UF_MODL_ask_face_data(tag_t, int *, double[3], double[3], double[6], double *, double *,
                                 int *);
int __real_UF_CSYS_ask_matrix_values(tag_t, double[9]);
int __real_UF_CSYS_map_point(int, double[3], int, double[3]);
int __real_UF_MTX3_z_vec(const double[9], double[3]);
int __real_UF_MTX3_vec_multiply_t(const double[3], const double[9], double[3]);
int __real_UF_VIEW_map_model_to_drawing(tag_t, const double[3], double[2]);
int __real_UF_DISP_set_highlight(tag_t, int);
int __real_UF_CURVE_create_line(UF_CURVE_line_p_t, tag_p_t);
int __real_UF_OBJ_set_color(tag_t, int);
int __real_UF_DRF_ask_preferences(int[UF_DRF_MPI_SIZE], double[UF_DRF_MPR_SIZE],
                                  char[UF_DRF_SYMBOL_BUFSIZE], char[UF_DRF_SYMBOL_BUFSIZE]);
int __real_UF_DRF_create_note(int, char[][MAX_LINE_BUFSIZE], double[3], int, tag_p_t);
int __real_UF_DRF_set_object_preferences(tag_t, int[UF_DRF_MPI_SIZE], double[UF_DRF_MPR_SIZE],
                                         char[UF_DRF_SYMBOL_BUFSIZE], char[UF_DRF_SYMBOL_BUFSIZE]);
int __real_UF_DRF_set_origin(tag_t, double[3]);
int __real_UF_UNDO_set_mark(UF_UNDO_mark_visibility_t, const char *, UF_UNDO_mark_id_t *);
void __real_UF_free(void *);
int __real_uc1601(const char *, int);
}

namespace bench {

namespace {

// Kept apart from offset 0, which is the first pool entry; At turns it back into a null pointer.
constexpr uint32_t kNull = 0xFFFFFFFFu;  // a null pointer handed in
// Sizes the array into which Make copies a note's lines, so a note with more lines is recorded
// without its data.
constexpr int kMaxLines = 8;             // note lines a replayed note may have

// What the wrappers need while recording (nothing is kept otherwise).
struct Recorder {
  // Null means that nothing is being recorded; each wrapper tests this before anything else.
  Conversation *out = nullptr;
  std::unordered_map<std::string, uint32_t> interned;  // pool entries by their bytes
  UF_UI_sel_init_fn_t init = nullptr;                  // the library's callbacks, called on by ours
  UF_UI_sel_filter_fn_t filter = nullptr;
  UF_UI_sel_cb_fn_t sel_cb = nullptr;
  const void *objects = nullptr;  // the array the dialog handed out
};
// A global, because the callbacks' data pointer still carries the library's own value and has no
// room for the recorder. Only one recording can run at a time.
Recorder g_rec;

// Answers the pool offset of these n bytes, adding them only if no equal entry exists. Equality is
// by length and raw bytes, so 0.0 and -0.0 get separate entries.
uint32_t Put(const void *p, size_t n) {
  if (!p) return kNull;
  std::string key(static_cast<const char *>(p), n);
  auto hit = g_rec.interned.find(key);
  if (hit != g_rec.interned.end()) return hit->second;
  std::vector<unsigned char> &pool = g_rec.out->pool;
  uint32_t at = static_cast<uint32_t>(pool.size());
  pool.insert(pool.end(), key.begin(), key.end());
  // Rounds the pool up to a multiple of 8 so that the next entry can be read in place as doubles:
  // a 5-byte text put at offset 24 ends at 29, and the pool grows to 32.
  pool.resize((pool.size() + 7) & ~size_t{7}, 0);
  g_rec.interned.emplace(std::move(key), at);
  return at;
}

// The closing zero goes into the pool too, so the replay can pass the entry on as a C string. An
// empty text is still an entry of one byte, distinct from null.
uint32_t PutText(const char *s) { return s ? Put(s, std::strlen(s) + 1) : kNull; }

// A text buffer of n bytes as the host reads it: up to its first zero,
// zeros after (whatever the caller's buffer held there), so that equal
// texts share one pool entry.
void AddBuffer(std::vector<unsigned char> *bytes, const char *text, size_t n) {
  // The search stops at n, so a buffer without a zero is copied whole and gets no padding. With n
  // = 8, "AB" gives two bytes and six zeros.
  size_t len = 0;
  while (len < n && text[len] != '\0') len++;
  bytes->insert(bytes->end(), text, text + len);
  bytes->insert(bytes->end(), n - len, 0);
}

// Appends the step before the host is called, which puts the steps of any callback after it.
// Answers an index and not a pointer, since those later steps may make the vector reallocate.
size_t Begin(Op op, tag_t tag = 0, int32_t arg = 0, int32_t arg2 = 0, uint32_t data = kNull) {
  Step s;
  s.op = op;
  s.tag = tag;
  s.arg = arg;
  s.arg2 = arg2;
  s.data = data;
  g_rec.out->steps.push_back(s);
  return g_rec.out->steps.size() - 1;
}

// Fills in the status once the host has answered, and hands it on so that a wrapper can record and
// return in one expression.
int End(size_t k, int result) {
  g_rec.out->steps[k].result = result;
  return result;
}

// Brackets the library's callback with two steps, so that everything it calls lies between them.
// Its answer is kept in arg of the closing step, where Run reads it.
int RecordInit(UF_UI_selection_p_t sel, void *data) {
  Begin(Op::EnterInit);
  int r = g_rec.init(sel, data);
  Begin(Op::LeaveCallback, 0, r);
  return r;
}

// The type and subtype are noted before the library's filter runs, so they are the values the host
// passed in.
int RecordFilter(tag_t obj, int type[3], void *data, UF_UI_selection_p_t sel) {
  Begin(Op::EnterFilter, obj, type[0], type[1]);
  int r = g_rec.filter(obj, type, data, sel);
  Begin(Op::LeaveCallback, 0, r);
  return r;
}

int RecordSel(int num_sel, tag_p_t sel_objs, int num_desel, tag_p_t desel_objs, void *data,
              UF_UI_selection_p_t sel) {
  // Only the first selected object is kept, with 0 standing for an empty selection; ReplaySel
  // forms its tag by the same rule.
  Begin(Op::EnterSel, num_sel > 0 ? sel_objs[0] : 0, num_sel, num_desel);
  int r = g_rec.sel_cb(num_sel, sel_objs, num_desel, desel_objs, data, sel);
  Begin(Op::LeaveCallback, 0, r);
  return r;
}

}  // namespace

// The pool and the table of interned entries are emptied together, because old offsets would point
// into a pool that no longer holds them. The conversation must outlive the recording, as only its
// address is kept.
void start_recording(Conversation *into) {
  into->steps.clear();
  into->pool.clear();
  g_rec = Recorder{};
  g_rec.out = into;
}

// Clearing the recorder also drops the saved callbacks, so no dialog whose init was wrapped may
// still be running at this point.
void stop_recording() { g_rec = Recorder{}; }

}  // namespace bench

using bench::Begin;
using bench::End;
using bench::g_rec;
using bench::Op;
using bench::Put;
using bench::PutText;

// ---- the wrappers: straight on to the host unless recording ----

extern "C" int __wrap_UF_UI_set_cursor_view(int v) {
  if (!g_rec.out) return __real_UF_UI_set_cursor_view(v);
  size_t k = Begin(Op::SetCursorView, 0, v);
  return End(k, __real_UF_UI_set_cursor_view(v));
}

extern "C" int __wrap_UF_UI_select_with_class_dialog(const char *message, const char *title,
                                                     int scope, UF_UI_sel_init_fn_t init,
                                                     void *data, int *response, int *count,
                                                     tag_p_t *objects) {
  if (!g_rec.out)
    return __real_UF_UI_select_with_class_dialog(message, title, scope, init, data, response, count,
                                                 objects);
  // Two texts need two offsets, so the title's travels in arg2. The cast to a signed int keeps the
  // bits: kNull becomes -1 here and is kNull again when Make casts it back.
  size_t k = Begin(Op::SelectWithClassDialog, 0, scope, static_cast<int32_t>(PutText(title)),
                   PutText(message));
  // Saved before the host is called, because the host runs RecordInit from inside the dialog call.
  // The library's data pointer is passed on unchanged, and a null init stays null.
  g_rec.init = init;
  int r = __real_UF_UI_select_with_class_dialog(
      message, title, scope, init ? bench::RecordInit : nullptr, data, response, count, objects);
  // Known only after the dialog has returned; the UF_free wrapper compares against it to recognise
  // this array.
  if (objects) g_rec.objects = *objects;
  return End(k, r);
}

extern "C" int __wrap_UF_UI_set_sel_mask(UF_UI_selection_p_t sel, int action, int num,
                                         UF_UI_mask_p_t mask) {
  if (!g_rec.out) return __real_UF_UI_set_sel_mask(sel, action, num, mask);
  // The masks are copied whole, num of them. The test of num keeps a negative count from turning
  // into a huge size.
  size_t k = Begin(
      Op::SetSelMask, 0, action, num,
      mask && num > 0 ? Put(mask, sizeof(UF_UI_mask_t) * static_cast<size_t>(num)) : bench::kNull);
  return End(k, __real_UF_UI_set_sel_mask(sel, action, num, mask));
}

extern "C" int __wrap_UF_UI_set_sel_procs(UF_UI_selection_p_t sel, UF_UI_sel_filter_fn_t filter,
                                          UF_UI_sel_cb_fn_t sel_cb, void *data) {
  if (!g_rec.out) return __real_UF_UI_set_sel_procs(sel, filter, sel_cb, data);
  // The callbacks and their data are addresses that mean nothing to a replay, so only whether each
  // was given is kept.
  size_t k =
      Begin(Op::SetSelProcs, 0, filter != nullptr, sel_cb != nullptr, data ? 0 : bench::kNull);
  // Set before the host call, so that RecordFilter and RecordSel have something to call on to as
  // soon as the host knows them.
  g_rec.filter = filter;
  g_rec.sel_cb = sel_cb;
  return End(k, __real_UF_UI_set_sel_procs(sel, filter ? bench::RecordFilter : nullptr,
                                           sel_cb ? bench::RecordSel : nullptr, data));
}

extern "C" int __wrap_UF_OBJ_ask_type_and_subtype(tag_t t, int *type, int *subtype) {
  if (!g_rec.out) return __real_UF_OBJ_ask_type_and_subtype(t, type, subtype);
  // Only the input is kept, here and in the other queries: the replay reads the outputs into
  // scratch variables and compares the status alone.
  size_t k = Begin(Op::AskTypeAndSubtype, t);
  return End(k, __real_UF_OBJ_ask_type_and_subtype(t, type, subtype));
}

extern "C" int __wrap_UF_CURVE_ask_arc_data(tag_t t, UF_CURVE_arc_p_t arc) {
  if (!g_rec.out) return __real_UF_CURVE_ask_arc_data(t, arc);
  size_t k = Begin(Op::AskArcData, t);
  return End(k, __real_UF_CURVE_ask_arc_data(t, arc));
}

extern "C" int __wrap_UF_MODL_ask_face_data(tag_t t, int *type, double point[3], double dir[3],
                                            double box[6], double *radius, double *rad_data,
                                            int *norm_dir) {
  if (!g_rec.out)
    return __real_UF_MODL_ask_face_data(t, type, point, dir, box, radius, rad_data, norm_dir);
  size_t k = Begin(Op::AskFaceData, t);
  return End(k, __real_UF_MODL_ask_face_data(t, type, point, dir, box, radius, rad_data, norm_dir));
}

extern "C" int __wrap_UF_CSYS_ask_matrix_values(tag_t t, double m[9]) {
  if (!g_rec.out) return __real_UF_CSYS_ask_matrix_values(t, m);
  size_t k = Begin(Op::AskMatrixValues, t);
  return End(k, __real_UF_CSYS_ask_matrix_values(t, m));
}

extern "C" int __wrap_UF_CSYS_map_point(int in, double p[3], int out, double q[3]) {
  if (!g_rec.out) return __real_UF_CSYS_map_point(in, p, out, q);
  // The point is copied before the host runs, so the recorded input holds even if a caller passes
  // the same array for p and q.
  size_t k = Begin(Op::MapPoint, 0, in, out, Put(p, 3 * sizeof(double)));
  return End(k, __real_UF_CSYS_map_point(in, p, out, q));
}

extern "C" int __wrap_UF_MTX3_z_vec(const double m[9], double z[3]) {
  if (!g_rec.out) return __real_UF_MTX3_z_vec(m, z);
  size_t k = Begin(Op::MtxZVec, 0, 0, 0, Put(m, 9 * sizeof(double)));
  return End(k, __real_UF_MTX3_z_vec(m, z));
}

extern "C" int __wrap_UF_MTX3_vec_multiply_t(const double v[3], const double m[9], double out[3]) {
  if (!g_rec.out) return __real_UF_MTX3_vec_multiply_t(v, m, out);
  // The vector and the matrix share one pool entry: v in doubles 0 to 2, m in 3 to 11. If either
  // is null the step records null for both.
  double both[12] = {};
  bool given = v && m;
  if (given) {
    std::memcpy(both, v, 3 * sizeof(double));
    std::memcpy(both + 3, m, 9 * sizeof(double));
  }
  size_t k = Begin(Op::MtxVecMultiplyT, 0, 0, 0, given ? Put(both, sizeof both) : bench::kNull);
  return End(k, __real_UF_MTX3_vec_multiply_t(v, m, out));
}

extern "C" int __wrap_UF_VIEW_map_model_to_drawing(tag_t view, const double p[3], double q[2]) {
  if (!g_rec.out) return __real_UF_VIEW_map_model_to_drawing(view, p, q);
  size_t k = Begin(Op::MapModelToDrawing, view, 0, 0, Put(p, 3 * sizeof(double)));
  return End(k, __real_UF_VIEW_map_model_to_drawing(view, p, q));
}

extern "C" int __wrap_UF_DISP_set_highlight(tag_t t, int on) {
  if (!g_rec.out) return __real_UF_DISP_set_highlight(t, on);
  size_t k = Begin(Op::SetHighlight, t, on);
  return End(k, __real_UF_DISP_set_highlight(t, on));
}

extern "C" int __wrap_UF_CURVE_create_line(UF_CURVE_line_p_t line, tag_p_t t) {
  if (!g_rec.out) return __real_UF_CURVE_create_line(line, t);
  // The struct is stored as raw bytes, which lets the replay give the host a pointer straight into
  // the pool.
  size_t k = Begin(Op::CreateLine, 0, 0, 0, Put(line, sizeof(UF_CURVE_line_t)));
  return End(k, __real_UF_CURVE_create_line(line, t));
}

extern "C" int __wrap_UF_OBJ_set_color(tag_t t, int color) {
  if (!g_rec.out) return __real_UF_OBJ_set_color(t, color);
  size_t k = Begin(Op::SetColor, t, color);
  return End(k, __real_UF_OBJ_set_color(t, color));
}

extern "C" int __wrap_UF_DRF_ask_preferences(int mpi[UF_DRF_MPI_SIZE], double mpr[UF_DRF_MPR_SIZE],
                                             char rad[UF_DRF_SYMBOL_BUFSIZE],
                                             char dia[UF_DRF_SYMBOL_BUFSIZE]) {
  if (!g_rec.out) return __real_UF_DRF_ask_preferences(mpi, mpr, rad, dia);
  size_t k = Begin(Op::AskPreferences);
  return End(k, __real_UF_DRF_ask_preferences(mpi, mpr, rad, dia));
}

extern "C" int __wrap_UF_DRF_create_note(int lines, char text[][MAX_LINE_BUFSIZE], double origin[3],
                                         int orientation, tag_p_t t) {
  if (!g_rec.out) return __real_UF_DRF_create_note(lines, text, origin, orientation, t);
  // the origin, then the lines as the host reads them
  std::vector<unsigned char> bytes(3 * sizeof(double));
  // The first 24 bytes belong to the origin even when it is null, so line i always starts at 24 +
  // i * MAX_LINE_BUFSIZE.
  if (origin) std::memcpy(bytes.data(), origin, bytes.size());
  for (int i = 0; text && i < lines && i < bench::kMaxLines; i++)
    bench::AddBuffer(&bytes, text[i], MAX_LINE_BUFSIZE);
  // A missing pointer or a line count outside 0 to kMaxLines leaves the data null, so Make can
  // trust the count whenever there is data.
  bool given = origin && text && lines >= 0 && lines <= bench::kMaxLines;
  size_t k = Begin(Op::CreateNote, 0, lines, orientation,
                   given ? Put(bytes.data(), bytes.size()) : bench::kNull);
  return End(k, __real_UF_DRF_create_note(lines, text, origin, orientation, t));
}

extern "C" int __wrap_UF_DRF_set_object_preferences(tag_t t, int mpi[UF_DRF_MPI_SIZE],
                                                    double mpr[UF_DRF_MPR_SIZE],
                                                    char rad[UF_DRF_SYMBOL_BUFSIZE],
                                                    char dia[UF_DRF_SYMBOL_BUFSIZE]) {
  if (!g_rec.out) return __real_UF_DRF_set_object_preferences(t, mpi, mpr, rad, dia);
  // ints, doubles, then the two symbol buffers, as the host reads them
  std::vector<unsigned char> bytes;
  // All four arrays or none: one null pointer makes the replay pass null for each of them.
  bool given = mpi && mpr && rad && dia;
  if (given) {
    auto add = [&](const void *p, size_t n) {
      const unsigned char *b = static_cast<const unsigned char *>(p);
      bytes.insert(bytes.end(), b, b + n);
    };
    // Make finds the four parts by these sizes in this order, so the layout has to change in both
    // places together.
    add(mpi, UF_DRF_MPI_SIZE * sizeof(int));
    add(mpr, UF_DRF_MPR_SIZE * sizeof(double));
    bench::AddBuffer(&bytes, rad, UF_DRF_SYMBOL_BUFSIZE);
    bench::AddBuffer(&bytes, dia, UF_DRF_SYMBOL_BUFSIZE);
  }
  size_t k = Begin(Op::SetObjectPreferences, t, 0, 0,
                   given ? Put(bytes.data(), bytes.size()) : bench::kNull);
  return End(k, __real_UF_DRF_set_object_preferences(t, mpi, mpr, rad, dia));
}

extern "C" int __wrap_UF_DRF_set_origin(tag_t t, double origin[3]) {
  if (!g_rec.out) return __real_UF_DRF_set_origin(t, origin);
  size_t k = Begin(Op::SetOrigin, t, 0, 0, Put(origin, 3 * sizeof(double)));
  return End(k, __real_UF_DRF_set_origin(t, origin));
}

extern "C" int __wrap_UF_UNDO_set_mark(UF_UNDO_mark_visibility_t vis, const char *name,
                                       UF_UNDO_mark_id_t *id) {
  if (!g_rec.out) return __real_UF_UNDO_set_mark(vis, name, id);
  size_t k = Begin(Op::SetMark, 0, vis, 0, PutText(name));
  return End(k, __real_UF_UNDO_set_mark(vis, name, id));
}

// The host gives no status here, so the result stays 0, which is also what Make answers for this
// step. The step is written before the call, and a null p is marked in arg2, apart from the
// dialog's array in arg.
extern "C" void __wrap_UF_free(void *p) {
  if (!g_rec.out) return __real_UF_free(p);
  // only the dialog's array is known to the replay; anything else fails it
  Begin(Op::Free, 0, p && p == g_rec.objects ? 1 : 0, p == nullptr);
  __real_UF_free(p);
}

extern "C" int __wrap_uc1601(const char *message, int mode) {
  if (!g_rec.out) return __real_uc1601(message, mode);
  size_t k = Begin(Op::MessageBox, 0, mode, 0, PutText(message));
  return End(k, __real_uc1601(message, mode));
}

// ---- replaying ----

namespace bench {

namespace {

// The state of one replay. It goes to the host as the callbacks' data pointer, which is how the
// callbacks find it without a global.
struct Replayer {
  const Conversation *c = nullptr;
  size_t next = 0;                    // the step to make next
  UF_UI_selection_p_t sel = nullptr;  // the handle of the callback under way
  tag_t *objects = nullptr;           // the array the replayed dialog handed out
  std::string error;                  // the first difference
};

// Keeps the first message only, since later differences may just follow from it. The number is the
// zero-based index in r->next at the time of the call.
void Fail(Replayer *r, const std::string &what) {
  if (r->error.empty()) r->error = "step " + std::to_string(r->next) + ": " + what;
}

// Turns an offset back into a typed pointer into the pool. The const is cast away because several
// host operations take plain pointers even for their inputs. The pool does not grow during a
// replay, so the pointers stay valid.
template <class T>
T *At(const Replayer *r, uint32_t off) {
  if (off == kNull) return nullptr;
  return reinterpret_cast<T *>(const_cast<unsigned char *>(r->c->pool.data() + off));
}

// Declared early because the replay is recursive: Run calls Make, the host calls back from there,
// and CallBack enters Run again.
int Run(Replayer *r);

// The host calling back where the recording says it did: consumes the
// callback's start, runs what it made, and answers as recorded.
bool Enter(Replayer *r, Op op, tag_t tag) {
  // Operation and tag must both match; the counts and types noted with the step are not compared.
  // The bounds test comes first, so a callback after the last step is refused too.
  if (r->next >= r->c->steps.size() || r->c->steps[r->next].op != op ||
      r->c->steps[r->next].tag != tag) {
    Fail(r, "a callback the recording does not have here");
    return false;
  }
  // Moves past the opening step, so that Run begins with the first call made inside the callback.
  r->next++;
  return true;
}

// Runs the callback's steps with its live selection handle in place, since a handle from the
// recording would mean nothing now. The earlier handle is put back afterwards, which keeps nested
// callbacks apart.
int CallBack(Replayer *r, UF_UI_selection_p_t sel) {
  UF_UI_selection_p_t was = r->sel;
  r->sel = sel;
  int answer = Run(r);
  r->sel = was;
  return answer;
}

int ReplayInit(UF_UI_selection_p_t sel, void *data) {
  Replayer *r = static_cast<Replayer *>(data);
  // The callbacks cannot abort the replay themselves: on a mismatch each gives the host a plain
  // answer, and the difference stays in r->error.
  if (!Enter(r, Op::EnterInit, 0)) return UF_UI_SEL_FAILURE;
  return CallBack(r, sel);
}

int ReplayFilter(tag_t obj, int type[3], void *data, UF_UI_selection_p_t sel) {
  (void)type;
  Replayer *r = static_cast<Replayer *>(data);
  if (!Enter(r, Op::EnterFilter, obj)) return UF_UI_SEL_REJECT;
  return CallBack(r, sel);
}

int ReplaySel(int num_sel, tag_p_t sel_objs, int num_desel, tag_p_t desel_objs, void *data,
              UF_UI_selection_p_t sel) {
  (void)num_desel;
  (void)desel_objs;
  Replayer *r = static_cast<Replayer *>(data);
  // The same tag rule as in RecordSel: the first object, or 0 when none is selected.
  if (!Enter(r, Op::EnterSel, num_sel > 0 ? sel_objs[0] : 0)) return UF_UI_CB_CONTINUE_DIALOG;
  return CallBack(r, sel);
}

// Makes one recorded call; answers its status.
int Make(Replayer *r, const Step &s) {
  int i_out[2];
  double d_out[12];
  tag_t t_out = 0;
  switch (s.op) {
    case Op::SetCursorView:
      return UF_UI_set_cursor_view(s.arg);
    case Op::SelectWithClassDialog: {
      int response = 0, count = 0;
      tag_t *objects = nullptr;
      // The host runs the callbacks inside this call, so r->next has usually moved well past the
      // dialog's step by the time the status is back.
      int status = UF_UI_select_with_class_dialog(
          At<const char>(r, s.data), At<const char>(r, static_cast<uint32_t>(s.arg2)), s.arg,
          ReplayInit, r, &response, &count, &objects);
      r->objects = objects;
      return status;
    }
    case Op::SetSelMask:
      // The handle is that of the callback now running, set by CallBack.
      return UF_UI_set_sel_mask(r->sel, s.arg, s.arg2, At<UF_UI_mask_t>(r, s.data));
    case Op::SetSelProcs:
      // r replaces the library's data pointer, so that ReplayFilter and ReplaySel can reach the
      // cursor.
      return UF_UI_set_sel_procs(r->sel, s.arg ? ReplayFilter : nullptr,
                                 s.arg2 ? ReplaySel : nullptr, s.data == kNull ? nullptr : r);
    case Op::AskTypeAndSubtype:
      return UF_OBJ_ask_type_and_subtype(s.tag, &i_out[0], &i_out[1]);
    case Op::AskArcData: {
      UF_CURVE_arc_t arc;
      return UF_CURVE_ask_arc_data(s.tag, &arc);
    }
    case Op::AskFaceData: {
      double box[6], radius, rad_data;
      return UF_MODL_ask_face_data(s.tag, &i_out[0], d_out, d_out + 3, box, &radius, &rad_data,
                                   &i_out[1]);
    }
    case Op::AskMatrixValues:
      return UF_CSYS_ask_matrix_values(s.tag, d_out);
    case Op::MapPoint:
      return UF_CSYS_map_point(s.arg, At<double>(r, s.data), s.arg2, d_out);
    case Op::MtxZVec:
      return UF_MTX3_z_vec(At<const double>(r, s.data), d_out);
    case Op::MtxVecMultiplyT: {
      const double *both = At<const double>(r, s.data);
      // The matrix starts three doubles in, after the vector; the test avoids arithmetic on a null
      // pointer.
      return UF_MTX3_vec_multiply_t(both, both ? both + 3 : nullptr, d_out);
    }
    case Op::MapModelToDrawing:
      return UF_VIEW_map_model_to_drawing(s.tag, At<const double>(r, s.data), d_out);
    case Op::SetHighlight:
      return UF_DISP_set_highlight(s.tag, s.arg);
    case Op::CreateLine:
      return UF_CURVE_create_line(At<UF_CURVE_line_t>(r, s.data), &t_out);
    case Op::SetColor:
      return UF_OBJ_set_color(s.tag, s.arg);
    case Op::AskPreferences: {
      int mpi[UF_DRF_MPI_SIZE];
      double mpr[UF_DRF_MPR_SIZE];
      char rad[UF_DRF_SYMBOL_BUFSIZE], dia[UF_DRF_SYMBOL_BUFSIZE];
      return UF_DRF_ask_preferences(mpi, mpr, rad, dia);
    }
    case Op::CreateNote: {
      unsigned char *bytes = At<unsigned char>(r, s.data);
      if (!bytes) return UF_DRF_create_note(s.arg, nullptr, nullptr, s.arg2, &t_out);
      char lines[kMaxLines][MAX_LINE_BUFSIZE];  // the host's to read, so a copy of its own
      // Skips the 24 bytes of the origin. Data is present only for 0 to kMaxLines lines, so the
      // copy fits the array.
      std::memcpy(lines, bytes + 3 * sizeof(double), static_cast<size_t>(s.arg) * MAX_LINE_BUFSIZE);
      return UF_DRF_create_note(s.arg, lines, reinterpret_cast<double *>(bytes), s.arg2, &t_out);
    }
    case Op::SetObjectPreferences: {
      unsigned char *bytes = At<unsigned char>(r, s.data);
      if (!bytes) return UF_DRF_set_object_preferences(s.tag, nullptr, nullptr, nullptr, nullptr);
      // Unpacks in the recorded order: ints, doubles, then the two symbol buffers one after the
      // other.
      int *mpi = reinterpret_cast<int *>(bytes);
      double *mpr = reinterpret_cast<double *>(bytes + UF_DRF_MPI_SIZE * sizeof(int));
      char *rad = reinterpret_cast<char *>(mpr + UF_DRF_MPR_SIZE);
      return UF_DRF_set_object_preferences(s.tag, mpi, mpr, rad, rad + UF_DRF_SYMBOL_BUFSIZE);
    }
    case Op::SetOrigin:
      return UF_DRF_set_origin(s.tag, At<double>(r, s.data));
    case Op::SetMark: {
      UF_UNDO_mark_id_t id = 0;
      return UF_UNDO_set_mark(s.arg, At<const char>(r, s.data), &id);
    }
    case Op::Free:
      // Three cases: a recorded null is freed as null, the dialog's array is freed through the
      // pointer this replay received, and anything else is a difference. Clearing the pointer
      // makes a second free of the array fail here instead of reaching the host.
      if (s.arg2) {
        UF_free(nullptr);
      } else if (s.arg && r->objects) {
        UF_free(r->objects);
        r->objects = nullptr;
      } else {
        Fail(r, "UF_free of an array the recording does not know");
      }
      return 0;
    case Op::MessageBox:
      return uc1601(At<const char>(r, s.data), s.arg);
    // Enter consumes these steps when the host does call back, so one reaches this switch only if
    // the host returned without doing so.
    case Op::EnterInit:
    case Op::EnterFilter:
    case Op::EnterSel:
      Fail(r, "the host did not call back where the recording says it did");
      return 0;
    // Run handles this step itself before it would call Make.
    case Op::LeaveCallback:
      break;
  }
  return 0;
}

// Makes the steps from r->next on, up to the end of the callback under way
// (answering what it answered) or of the conversation.
int Run(Replayer *r) {
  const std::vector<Step> &steps = r->c->steps;
  while (r->next < steps.size()) {
    const Step &s = steps[r->next];
    if (s.op == Op::LeaveCallback) {
      r->next++;
      return s.arg;
    }
    // The index is kept because callbacks inside Make move the cursor on.
    size_t at = r->next++;
    int status = Make(r, s);
    if (status != s.result) {
      // Set back for a moment so that the message names the call that differed and not the step
      // after it.
      r->next = at;
      Fail(r, "answered " + std::to_string(status) + " where the recording has " +
                  std::to_string(s.result));
      // Putting the cursor at the end stops this loop and any outer Run, and makes Enter refuse
      // further callbacks.
      r->next = steps.size();  // nothing after a difference means anything
    }
  }
  return 0;
}

}  // namespace

// Answers an empty text for a full match. The recorded tags are used as they are, so the world has
// to give its objects the same tags as it did during the recording.
std::string replay(const Conversation &c) {
  Replayer r;
  r.c = &c;
  Run(&r);
  // Without an error the cursor can stop short only at a LeaveCallback met outside any callback,
  // since that ends the outermost Run. An earlier message is not overwritten.
  if (r.error.empty() && r.next != c.steps.size()) r.error = "the conversation ended early";
  return r.error;
}

}  // namespace bench
