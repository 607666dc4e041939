/*
** Batch tabulation. A batch is all or nothing: it is committed by its own
** visible undo mark, and whatever it drew before a failure is taken back
** by the command's closing undo.
*/
#include "table/element_step.h"

#include <stdlib.h>

#include "command/check_call.h"
#include "host/uf.h"
#include "host/uf_model.h"
#include "host/uf_undo.h"
#include "select/element_select.h"
#include "table/group_rows.h"
#include "table/table_draw.h"

#define BATCH_FAILED (-2) /* the rows' writer failed (already reported) */

/* Draws the header at the cursor: top rule, four titles, rule under them. */
static bool WriteHeader(u_dat_t *u_dat) {
  double d_wcs[3];
  const double *wid = &u_dat->val[VAL_NUMBER_WIDTH]; /* the four columns, left to right */
  if (CHECK_CALL(UF_CSYS_map_point(UF_CSYS_ROOT_COORDS,u_dat->tab,UF_CSYS_ROOT_WCS_COORDS,d_wcs)))
    return true;
  u_dat->val[VAL_TABLE_TOP] = d_wcs[1]; /* the table's top, where the column rules end */
  if (RowRule(u_dat, 0)) return true;
  if (WriteNote(u_dat, NULL_TAG, wid[0] / 2, "番号", d_wcs, 5)) return true;
  if (WriteNote(u_dat, NULL_TAG, wid[0] + wid[1] / 2, "直径", d_wcs, 5)) return true;
  if (WriteNote(u_dat, NULL_TAG, wid[0] + wid[1] + wid[2] / 2, "Ｘ", d_wcs, 5)) return true;
  if (WriteNote(u_dat, NULL_TAG, wid[0] + wid[1] + wid[2] + wid[3] / 2, "Ｙ", d_wcs, 5))
    return true;
  if (RowRule(u_dat, u_dat->val[VAL_ROW_HEIGHT])) return true;
  u_dat->hed = false;
  return false;
}

/* Drops the highlights, draws a pending header at the first real tag and
** writes the rows group by group. Rows written; -1 when every tag was 0;
** BATCH_FAILED on a failure. */
static int WriteBatchRows(u_dat_t *u_dat, tag_t p_obj[], int i_cnt, unsigned char pending[]) {
  int i_tot = -1;
  for (int i_num = 0; i_num < i_cnt; i_num++) {
    pending[i_num] = 0;
    if (p_obj[i_num] == NULL_TAG) continue;
    if (CHECK_CALL(UF_DISP_set_highlight(p_obj[i_num],0))) return BATCH_FAILED;
    if (u_dat->hed && WriteHeader(u_dat)) return BATCH_FAILED;
    pending[i_num] = 1;
    i_tot = 0;
  }
  if (i_tot < 0) return -1;
  int i_grp = 1;
  while (i_grp > 0) {
    i_grp = WriteGroupRows(u_dat, p_obj, i_cnt, pending);
    if (i_grp < 0) return BATCH_FAILED;
    i_tot += i_grp;
  }
  return i_tot;
}

/* The batch's column rules, its mark, and the next batch's top. True on failure. */
static bool CommitBatch(u_dat_t *u_dat) {
  const double *wid = &u_dat->val[VAL_NUMBER_WIDTH]; /* the four columns, left to right */
  double d_wcs[3];
  UF_UNDO_mark_id_t mark_id = 0;
  if (ColumnRule(u_dat, 0)) return true;
  if (ColumnRule(u_dat, wid[0])) return true;
  if (ColumnRule(u_dat, wid[0] + wid[1])) return true;
  if (ColumnRule(u_dat, wid[0] + wid[1] + wid[2])) return true;
  if (ColumnRule(u_dat, wid[0] + wid[1] + wid[2] + wid[3])) return true;
  if (CHECK_CALL(UF_UNDO_set_mark(UF_UNDO_visible,"クオルネ",&mark_id))) return true;
  if (CHECK_CALL(UF_CSYS_map_point(UF_CSYS_ROOT_COORDS,u_dat->tab,UF_CSYS_ROOT_WCS_COORDS,d_wcs)))
    return true;
  u_dat->val[VAL_TABLE_TOP] = d_wcs[1]; /* the next batch's column rules start here */
  return false;
}

int ElementStep(u_dat_t *u_dat) {
  int i_res = 0, i_cnt = 0;
  tag_t *p_obj = NULL;
  int i_out = SelectElements(u_dat, &i_res, &i_cnt, &p_obj);
  if (i_out != 0) return i_out;

  unsigned char *pending = (unsigned char *)malloc((size_t)i_cnt);
  if (pending == NULL) {
    UF_free(p_obj);
    return ELEMENT_END;
  }
  int i_tot = WriteBatchRows(u_dat, p_obj, i_cnt, pending);
  free(pending); /* both arrays go here, on every path */
  UF_free(p_obj);

  if (i_tot == BATCH_FAILED) return ELEMENT_END;
  if (i_tot <= 0) return i_res; /* nothing real picked, or no row: no rules, no mark */
  if (CommitBatch(u_dat)) return ELEMENT_END;
  return i_res;
}
