/*
** Diameter group rows. Nothing is cached: every waiting hole is asked for
** afresh in both passes, so the rows follow what the part holds now. A
** hole's row is its number cell, its number at the hole, its diameter, X
** and Y cells and the rule under it, made in that order.
*/
#include "table/group_rows.h"

#include <limits.h>
#include <math.h>

#include "command/check_call.h"
#include "host/uf_model.h"
#include "host/uf_ui.h"
#include "model/round_val.h"
#include "table/cell_text.h"
#include "table/table_draw.h"

/* Finds hole i_num's rounded diameter, and with b_cen its absolute centre.
** True when a checked call failed. */
static bool AskHole(u_dat_t *u_dat, tag_t a_obj[], int i_num, bool b_cen, double *a_dia,
                    double a_cen[3]) {
  int i_typ, i_sub;
  if (CHECK_CALL(UF_OBJ_ask_type_and_subtype(a_obj[i_num],&i_typ,&i_sub))) return true;
  if (i_typ == UF_circle_type) {
    UF_CURVE_arc_t arc_dat;
    double d_mat[9];
    if (CHECK_CALL(UF_CURVE_ask_arc_data(a_obj[i_num],&arc_dat))) return true;
    *a_dia = RoundVal(2.0 * fabs(arc_dat.radius), u_dat->est[EST_GUARD], u_dat->est[EST_PLACES]);
    if (!b_cen) return false;
    if (CHECK_CALL(UF_CSYS_ask_matrix_values(arc_dat.matrix_tag,d_mat))) return true;
    UF_MTX3_vec_multiply_t(arc_dat.arc_center, d_mat, a_cen); /* own system to absolute */
    return false;
  }
  double d_poi[3], d_axi[3], d_box[6], d_rad, d_con;
  int i_nor;
  if (CHECK_CALL(UF_MODL_ask_face_data(a_obj[i_num],&i_sub,d_poi,d_axi,d_box,&d_rad,&d_con,&i_nor)))
    return true;
  *a_dia = RoundVal(2.0 * fabs(d_rad), u_dat->est[EST_GUARD], u_dat->est[EST_PLACES]);
  for (int k = 0; k < 3; k++) a_cen[k] = d_poi[k]; /* the face's point stands for the centre */
  return false;
}

/* Writes a value cell whose text ends at x, the column's right edge less the margin. */
static bool WriteValueCell(u_dat_t *u_dat, double x, double value, double d_poi[3]) {
  char c_txt[DECIMAL_BUFSIZE];
  FormatValue(value, u_dat->est[EST_PLACES], c_txt);
  return WriteNote(u_dat, NULL_TAG, x, c_txt, d_poi, 6);
}

/* Finds the origin and the hole as measured: on the drawing with a view,
** in the WCS without one. True when a checked call failed. */
static bool MeasurePoints(u_dat_t *u_dat, double d_poi[3], double d_ori[3], double d_axi[3]) {
  if (u_dat->tag != NULL_TAG) {
    double d_map[2];
    for (int k = 0; k < 3; k++) d_ori[k] = u_dat->vie[k];
    if (CHECK_CALL(UF_VIEW_map_model_to_drawing(u_dat->tag,d_poi,d_map))) return true;
    d_axi[0] = d_map[0];
    d_axi[1] = d_map[1];
    d_axi[2] = 0.0;
    return false;
  }
  if (CHECK_CALL(UF_CSYS_map_point(UF_CSYS_ROOT_COORDS,u_dat->vie,UF_CSYS_ROOT_WCS_COORDS,d_ori)))
    return true;
  if (CHECK_CALL(UF_CSYS_map_point(UF_CSYS_ROOT_COORDS,d_poi,UF_CSYS_ROOT_WCS_COORDS,d_axi)))
    return true;
  return false;
}

/* True, after telling the user, when no number is left for this row: the
** counter is 0 once 2147483647 has been written, as the settings accept
** no first number below 1. */
static bool NumbersRunOut(const u_dat_t *u_dat) {
  if (u_dat->est[EST_NUMBER] >= 1) return false;
  uc1601("番号が上限に達しました。クオルネを終了します。", 1);
  return true;
}

/* The number after this row's: 0 when there is none an int can hold. */
static int NextNumber(int i_nbr) { return i_nbr < INT_MAX ? i_nbr + 1 : 0; }

/* Writes the row of hole i_num, of rounded diameter d. True on failure. */
static bool WriteRow(u_dat_t *u_dat, tag_t a_obj[], int i_num, double d, double d_poi[3]) {
  const double *val = u_dat->val;
  const double *wid = &val[VAL_NUMBER_WIDTH]; /* the four columns, left to right */
  char c_num[NUMBER_BUFSIZE];
  if (NumbersRunOut(u_dat)) return true;
  FormatNumber(u_dat->est[EST_NUMBER], c_num);
  if (WriteNote(u_dat, NULL_TAG, wid[0] / 2, c_num, d_poi, 5)) return true;
  if (WriteNote(u_dat, a_obj[i_num], 0, c_num, d_poi, 5)) return true;
  u_dat->est[EST_NUMBER] = NextNumber(u_dat->est[EST_NUMBER]);

  if (WriteValueCell(u_dat, wid[0] + wid[1] - val[VAL_MARGIN], d, d_poi)) return true;

  double d_ori[3], d_axi[3];
  if (MeasurePoints(u_dat, d_poi, d_ori, d_axi)) return true;
  int g = u_dat->est[EST_GUARD], p = u_dat->est[EST_PLACES];
  double d_x = RoundVal((d_axi[0] - d_ori[0]) / val[VAL_SCALE], g, p);
  if (WriteValueCell(u_dat, wid[0] + wid[1] + wid[2] - val[VAL_MARGIN], d_x, d_poi)) return true;
  double d_y = RoundVal((d_axi[1] - d_ori[1]) / val[VAL_SCALE], g, p);
  if (WriteValueCell(u_dat, wid[0] + wid[1] + wid[2] + wid[3] - val[VAL_MARGIN], d_y, d_poi))
    return true;
  return RowRule(u_dat, val[VAL_ROW_HEIGHT]);
}

/* The smallest rounded diameter among the waiting holes, in *a_min.
** 1 found, 0 none waiting, -1 a failed call. */
static int FindGroupDiameter(u_dat_t *u_dat, tag_t a_obj[], int count,
                             const unsigned char pending[], double *a_min) {
  bool b_has = false; /* kept apart from the value, so a diameter 0 is a group too */
  double m = 0.0;
  for (int i_num = 0; i_num < count; i_num++) {
    if (!pending[i_num]) continue;
    double d, d_poi[3];
    if (AskHole(u_dat, a_obj, i_num, false, &d, d_poi)) return -1;
    if (!b_has || m > d) m = d;
    b_has = true;
  }
  *a_min = m;
  return b_has ? 1 : 0;
}

int WriteGroupRows(u_dat_t *u_dat, tag_t a_obj[], int count, unsigned char pending[]) {
  double m;
  int i_fnd = FindGroupDiameter(u_dat, a_obj, count, pending, &m);
  if (i_fnd <= 0) return i_fnd;

  int i_row = 0;
  for (int i_num = 0; i_num < count; i_num++) {
    if (!pending[i_num]) continue;
    double d, d_poi[3];
    if (AskHole(u_dat, a_obj, i_num, true, &d, d_poi)) return -1;
    if (m < d) continue; /* a larger hole waits for a later group */
    if (WriteRow(u_dat, a_obj, i_num, d, d_poi)) return -1;
    pending[i_num] = 0;
    i_row++;
  }
  return i_row;
}
