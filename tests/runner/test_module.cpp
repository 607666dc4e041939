// A small user-function module of the runner tests' own: it opens the API,
// sets an undo mark, asks for a point and writes a note there, the way the
// real library talks to its host. Built several times, one behaviour each
// (TEST_MODULE_MODE), to drive the runner down each of its paths. Its
// literals are code page 932, as a real module's are.
#include <cstdio>

#include "host/uf.h"
#include "host/uf_model.h"
#include "host/uf_ui.h"
#include "host/uf_undo.h"
#include "host/ufusr.h"

#define MODE_UNLOAD 1             // asks to be unloaded at once
#define MODE_KEEP 2               // asks to stay until the host ends
#define MODE_MISUSE 3             // releases memory the host never handed out
#define MODE_LEAK 4               // keeps the host's selection array
#define MODE_NO_UNLOAD_EXPORT 5   // lacks ufusr_ask_unload
#define MODE_OPEN_SESSION 6       // returns without UF_terminate
#define MODE_NOTE_TWO_ORIGINS 7   // restyles the note, then sets its origin again
#define MODE_NOTE_ONE_ORIGIN 8    // restyles the note and leaves it there
#define MODE_NOTE_ORIGIN_FIRST 9  // sets the origin again, then restyles the note

namespace {

// Says when the module's static objects are destroyed: at the unload, or
// at the end of the process when the module stays loaded.
struct UnloadMarker {
  ~UnloadMarker() {
    std::fputs("[test module unloaded]\n", stdout);
    std::fflush(stdout);
  }
} marker;

#if TEST_MODULE_MODE == MODE_LEAK
int select_init(UF_UI_selection_p_t select, void *) {
  UF_UI_mask_t mask = {UF_circle_type, 0, 0};
  return UF_UI_set_sel_mask(select, UF_UI_SEL_MASK_CLEAR_AND_ENABLE_SPECIFIC, 1, &mask) == 0
             ? UF_UI_SEL_SUCCESS
             : UF_UI_SEL_FAILURE;
}
#endif

#if TEST_MODULE_MODE >= MODE_NOTE_TWO_ORIGINS
// Middle-right alignment and a larger size for the note, as a table cell
// of numbers is styled.
void restyle(tag_t note) {
  int mpi[UF_DRF_MPI_SIZE];
  double mpr[UF_DRF_MPR_SIZE];
  char rad[UF_DRF_SYMBOL_BUFSIZE], dia[UF_DRF_SYMBOL_BUFSIZE];
  if (UF_DRF_ask_preferences(mpi, mpr, rad, dia) != 0) return;
  mpi[30] = 6;
  mpr[44] = 5.0;
  UF_DRF_set_object_preferences(note, mpi, mpr, rad, dia);
}
#endif

}  // namespace

extern "C" UF_USER_EXPORT void ufusr(char *, int *, int) {
  if (UF_initialize() != 0) return;
  UF_UNDO_mark_id_t mark = 0;
  UF_UNDO_set_mark(UF_UNDO_visible, "テスト", &mark);
  int mode[2] = {0, 0};
  double point[3] = {1.0, 2.0, 3.0};
  if (uc1616("テスト　点を指定", mode, 0, point) == UF_UI_POINT_PICKED) {
    char text[1][MAX_LINE_BUFSIZE] = {"点"};
    tag_t note = NULL_TAG;
    UF_DRF_create_note(1, text, point, 0, &note);
#if TEST_MODULE_MODE == MODE_NOTE_TWO_ORIGINS
    restyle(note);
    UF_DRF_set_origin(note, point);
#elif TEST_MODULE_MODE == MODE_NOTE_ONE_ORIGIN
    restyle(note);
#elif TEST_MODULE_MODE == MODE_NOTE_ORIGIN_FIRST
    UF_DRF_set_origin(note, point);
    restyle(note);
#endif
  }
#if TEST_MODULE_MODE == MODE_MISUSE
  static int not_from_the_host = 0;
  UF_free(&not_from_the_host);
#elif TEST_MODULE_MODE == MODE_LEAK
  int response = 0, count = 0;
  tag_t *objects = nullptr;
  UF_UI_select_with_class_dialog("テスト　円弧", "円弧を選択", UF_UI_SEL_SCOPE_WORK_PART,
                                 select_init, nullptr, &response, &count, &objects);
  // objects is never released.
#endif
#if TEST_MODULE_MODE != MODE_OPEN_SESSION
  UF_terminate();
#endif
}

#if TEST_MODULE_MODE != MODE_NO_UNLOAD_EXPORT
extern "C" UF_USER_EXPORT int ufusr_ask_unload(void) {
  return TEST_MODULE_MODE == MODE_KEEP ? UF_UNLOAD_UG_TERMINATE : UF_UNLOAD_IMMEDIATELY;
}
#endif
