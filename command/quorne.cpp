/*
** Quorne: writes a hole table onto a drawing. This file holds the two
** entry points the host resolves by name and the step machine that leads
** the user through the five dialogs. The library uses only the host's
** official API (host/); it keeps no global state: the table record lives
** in ufusr's own scope for one command.
*/
#include <string.h>

#include "command/check_call.h"
#include "command/point_step.h"
#include "host/uf.h"
#include "host/uf_ui.h"
#include "host/uf_undo.h"
#include "host/ufusr.h"
#include "model/setting_step.h"
#include "model/u_dat.h"
#include "select/view_step.h"
#include "table/element_step.h"

enum {
  STATE_END = 0,
  STATE_VIEW = 1,
  STATE_ORIGIN = 2,
  STATE_TABLE = 3,
  STATE_SETTING = 4,
  STATE_ELEMENT = 5
};

/* Runs one step and answers the state its result leads to. */
static int RunState(u_dat_t *u_dat, int i_sta) {
  int i_res;
  switch (i_sta) {
    case STATE_VIEW:
      i_res = ViewStep(u_dat);
      if (i_res > STEP_CANCEL) return STATE_ORIGIN;
      return i_res >= STEP_BACK ? STATE_END : STATE_VIEW;
    case STATE_ORIGIN:
      i_res = PointStep(u_dat->vie, "クオルネ　座標原点を指定");
      if (i_res == STEP_BACK) return STATE_VIEW;
      return i_res == STEP_CANCEL ? STATE_END : STATE_TABLE;
    case STATE_TABLE:
      u_dat->hed = true; /* every new table point starts a new table */
      i_res = PointStep(u_dat->tab, "クオルネ　表の左上点を指定");
      if (i_res == STEP_BACK) return STATE_ORIGIN;
      return i_res == STEP_CANCEL ? STATE_END : STATE_SETTING;
    case STATE_SETTING:
      i_res = SettingStep(u_dat);
      if (i_res == STEP_BACK) return STATE_TABLE;
      if (i_res == STEP_CANCEL) return STATE_END;
      return i_res <= STEP_AGAIN ? STATE_SETTING : STATE_ELEMENT;
    case STATE_ELEMENT:
      i_res = ElementStep(u_dat);
      if (i_res == ELEMENT_BACK) return STATE_SETTING;
      return i_res == ELEMENT_END ? STATE_END : STATE_ELEMENT;
  }
  return STATE_END; /* never: each state has its case; GCC counts a default */
}

/* Leads the user from the view step until a step ends the command. */
static void RunSteps(u_dat_t *u_dat) {
  int i_sta = STATE_VIEW;
  while (i_sta > 0) i_sta = RunState(u_dat, i_sta);
}

/* Closes the command: back to the last committed batch, then tidy up. */
static void CloseCommand(UF_UNDO_mark_id_t mark_id) {
  if (CHECK_CALL(UF_UNDO_undo_to_last_mark(UF_UNDO_visible,&mark_id))) {
    CHECK_CALL(UF_terminate());
    return;
  }
  CHECK_CALL(UF_UNDO_delete_mark(mark_id,"クオルネ"));
  CHECK_CALL(UF_UI_set_status(" "));
  CHECK_CALL(UF_terminate());
}

/* The host's entry point; its arguments and return code are not used. */
void ufusr(char *param, int *retcod, int param_len) {
  (void)param;
  (void)retcod;
  (void)param_len;
  if (CHECK_CALL(UF_initialize())) return;
  if (UF_PART_ask_display_part() == NULL_TAG) {
    uc1601("パートファイルを開いてから実行して下さい。クオルネを終了します。", 1);
    CHECK_CALL(UF_terminate());
    return;
  }
  UF_UNDO_mark_id_t mark_id = 0;
  if (CHECK_CALL(UF_UNDO_set_mark(UF_UNDO_visible,"クオルネ",&mark_id))) {
    CHECK_CALL(UF_terminate());
    return;
  }
  u_dat_t u_dat;
  memset(&u_dat, 0, sizeof u_dat); /* no field is ever indeterminate */
  InitTableRecord(&u_dat);
  RunSteps(&u_dat);
  CloseCommand(mark_id);
}

/* Asks the host to unload the library as soon as ufusr has returned. */
int ufusr_ask_unload(void) { return UF_UNLOAD_IMMEDIATELY; }
