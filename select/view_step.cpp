/*
** The view step. It records the view (or 0 for the WCS), the scale that
** later divides drawing distances, and the rounded Z axis the element
** filter compares every candidate's axis with.
*/
#include "select/view_step.h"

#include <stddef.h>

#include "command/check_call.h"
#include "host/uf_model.h"
#include "host/uf_ui.h"
#include "model/round_val.h"

int SingleInit(UF_UI_selection_p_t a_sel, void *user_data) {
  (void)user_data;
  int num_tri = 1;
  UF_UI_mask_t mas_tri[1] = {{UF_view_type, 0, 0}};
  if (CHECK_CALL(UF_UI_set_sel_mask(a_sel,UF_UI_SEL_MASK_CLEAR_AND_ENABLE_SPECIFIC,num_tri,mas_tri)))
    return 0;
  if (CHECK_CALL(UF_UI_set_sel_procs(a_sel,NULL,NULL,NULL))) return 0;
  return 1;
}

/* Reads the picked view by name into tag, val[VAL_SCALE] and d_mat.
** 3 on success, 2 on a failed call, 0 when scale or orientation is unreadable. */
static int ReadPickedView(u_dat_t *u_dat, tag_t t_obj, double d_cur[3], double d_mat[9]) {
  char c_nam[UF_OBJ_NAME_BUFSIZE];
  if (CHECK_CALL(UF_DISP_set_highlight(t_obj,0))) return STEP_CANCEL;
  if (CHECK_CALL(UF_OBJ_ask_name(t_obj,c_nam))) return STEP_CANCEL;
  c_nam[UF_OBJ_NAME_BUFSIZE - 1] = '\0';
  u_dat->tag = t_obj;
  if (uc6442(c_nam, d_cur, &u_dat->val[VAL_SCALE]) != 0) {
    uc1601("ビューの倍率を取得できませんでした。ビューを選択し直して下さい。", 1);
    return STEP_AGAIN;
  }
  if (uc6433(c_nam, d_mat) != 0) {
    uc1601("ビューの向きを取得できませんでした。ビューを選択し直して下さい。", 1);
    return STEP_AGAIN;
  }
  return STEP_DONE;
}

/* Reads the WCS's matrix into d_mat; 3 on success, 2 on a failed call. */
static int ReadWcs(u_dat_t *u_dat, double d_mat[9]) {
  tag_t t_obj = NULL_TAG;
  tag_t t_vie = NULL_TAG;
  if (CHECK_CALL(UF_CSYS_ask_wcs(&t_obj))) return STEP_CANCEL;
  if (CHECK_CALL(UF_CSYS_ask_matrix_of_object(t_obj,&t_vie))) return STEP_CANCEL;
  if (CHECK_CALL(UF_CSYS_ask_matrix_values(t_vie,d_mat))) return STEP_CANCEL;
  u_dat->val[VAL_SCALE] = 1.0;
  return STEP_DONE;
}

int ViewStep(u_dat_t *u_dat) {
  int i_res = 0;
  tag_t t_obj = NULL_TAG;
  tag_t t_vie = NULL_TAG;
  double d_cur[3] = {0.0, 0.0, 0.0};
  double d_mat[9];

  u_dat->tag = NULL_TAG; /* a half-recorded view never survives a retry */
  if (CHECK_CALL(UF_UI_select_with_single_dialog("クオルネ　ビューを選択","番号を書き込むビューを選択",UF_UI_SEL_SCOPE_WORK_PART,SingleInit,NULL,&i_res,&t_obj,d_cur,&t_vie)))
    return STEP_CANCEL;
  if (i_res == UF_UI_SEL_BACK) return STEP_BACK;
  if (i_res == UF_UI_SEL_CANCEL) return STEP_CANCEL;

  int i_out =
      t_obj != NULL_TAG ? ReadPickedView(u_dat, t_obj, d_cur, d_mat) : ReadWcs(u_dat, d_mat);
  if (i_out != STEP_DONE) return i_out;

  UF_MTX3_z_vec(d_mat, d_cur);
  double d_dir[3];
  for (int k = 0, g = u_dat->est[EST_GUARD]; k < 3; k++) d_dir[k] = RoundVal(d_cur[k], g, g);
  for (int k = 0; k < 3; k++) u_dat->dir[k] = d_dir[k];
  return STEP_DONE;
}
