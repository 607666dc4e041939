/*
** The element selection and its filter. The filter compares values that
** have been through RoundVal on both sides, so equal texts compare equal;
** the order of its tests decides which queries the host is asked.
*/
#include "select/element_select.h"

#include <math.h>
#include <stddef.h>

#include "command/check_call.h"
#include "host/uf.h"
#include "host/uf_model.h"
#include "host/uf_ui.h"
#include "model/round_val.h"

/* The double nearest 2 pi: a full circle's angles differ by at least this. */
static const double full_turn = 6.283185307179586;

int ClassInit(UF_UI_selection_p_t a_sel, void *a_dat) {
  int num_tri = 2;
  UF_UI_mask_t mas_tri[2] = {{UF_circle_type, 0, 0}, {UF_cylinder_type, 0, 0}};
  if (CHECK_CALL(UF_UI_set_sel_mask(a_sel,UF_UI_SEL_MASK_CLEAR_AND_ENABLE_SPECIFIC,num_tri,mas_tri)))
    return 0;
  if (CHECK_CALL(UF_UI_set_sel_procs(a_sel,ClassFilter,ClassSel,a_dat))) return 0;
  return 1;
}

/* True when a positive limit is set and the rounded diameter differs from it. */
static bool MissesLimit(const u_dat_t *u_dat, double d_rad) {
  if (!(u_dat->val[VAL_DIAMETER_LIMIT] > 0.0)) return false;
  double d = RoundVal(2.0 * fabs(d_rad), u_dat->est[EST_GUARD], u_dat->est[EST_PLACES]);
  return d != u_dat->val[VAL_DIAMETER_LIMIT];
}

/* 1 when the rounded axis equals dir or its opposite. */
static int AxisMatches(const u_dat_t *u_dat, const double d_axi[3]) {
  double d_rnd[3];
  for (int k = 0, g = u_dat->est[EST_GUARD]; k < 3; k++) d_rnd[k] = RoundVal(d_axi[k], g, g);
  const double *dir = u_dat->dir;
  if (d_rnd[0] == dir[0] && d_rnd[1] == dir[1] && d_rnd[2] == dir[2]) return 1;
  if (d_rnd[0] == -dir[0] && d_rnd[1] == -dir[1] && d_rnd[2] == -dir[2]) return 1;
  return 0;
}

/* An arc: full circles only, then the limit, then the axis of its matrix. */
static int FilterArc(u_dat_t *u_dat, tag_t a_obj) {
  UF_CURVE_arc_t arc_dat;
  double d_mat[9];
  double d_axi[3];
  if (CHECK_CALL(UF_CURVE_ask_arc_data(a_obj,&arc_dat))) {
    u_dat->err = true;
    return 1;
  }
  if (fabs(arc_dat.end_angle - arc_dat.start_angle) < full_turn) return 0;
  if (MissesLimit(u_dat, arc_dat.radius)) return 0;
  if (CHECK_CALL(UF_CSYS_ask_matrix_values(arc_dat.matrix_tag,d_mat))) {
    u_dat->err = true;
    return 1;
  }
  UF_MTX3_z_vec(d_mat, d_axi);
  return AxisMatches(u_dat, d_axi);
}

/* A face: the limit, then the axis as the host gives it. */
static int FilterFace(u_dat_t *u_dat, tag_t a_obj) {
  int i_typ, i_nor;
  double d_poi[3], d_axi[3], d_box[6], d_rad, d_con;
  if (CHECK_CALL(UF_MODL_ask_face_data(a_obj,&i_typ,d_poi,d_axi,d_box,&d_rad,&d_con,&i_nor))) {
    u_dat->err = true;
    return 1;
  }
  if (MissesLimit(u_dat, d_rad)) return 0;
  return AxisMatches(u_dat, d_axi);
}

int ClassFilter(tag_t a_obj, int type[3], void *a_dat, UF_UI_selection_p_t sel) {
  (void)sel;
  u_dat_t *u_dat = (u_dat_t *)a_dat;
  if (type[0] == UF_circle_type) return FilterArc(u_dat, a_obj);
  return FilterFace(u_dat, a_obj);
}

int ClassSel(int num_sel, tag_p_t sel_objs, int num_desel, tag_p_t desel_objs, void *a_dat,
             UF_UI_selection_p_t sel) {
  (void)num_sel;
  (void)sel_objs;
  (void)num_desel;
  (void)desel_objs;
  (void)sel;
  return ((const u_dat_t *)a_dat)->err ? 1 : 0;
}

int SelectElements(u_dat_t *a_dat, int *a_res, int *a_cnt, tag_t **a_obj) {
  int i_res = 0;
  int i_cnt = 0;
  tag_t *p_obj = NULL;
  int i_out = 0;

  UF_UI_set_cursor_view(0);
  if (CHECK_CALL(UF_UI_select_with_class_dialog("クオルネ　要素を選択","表にする円弧や円筒を選択",UF_UI_SEL_SCOPE_WORK_PART,ClassInit,a_dat,&i_res,&i_cnt,&p_obj)))
    i_out = ELEMENT_END;  // NOLINT(bugprone-branch-clone): the dialog failing, its filter failing
  else if (a_dat->err)
    i_out = ELEMENT_END;
  else if (i_res == UF_UI_SEL_BACK)
    i_out = ELEMENT_BACK;
  else if (i_res == UF_UI_SEL_CANCEL || i_cnt < 1 || p_obj == NULL) /* NULL: a faulty host */
    i_out = ELEMENT_END; /* accepted with nothing picked ends the command, as Cancel does */

  if (i_out != 0) {
    if (p_obj != NULL) UF_free(p_obj);
    return i_out;
  }
  *a_res = i_res;
  *a_cnt = i_cnt;
  *a_obj = p_obj;
  return 0;
}
