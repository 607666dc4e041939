/*
** Row and column rules. The table lies in the WCS's XY plane: positions
** are worked out there, from the cursor, and mapped back to absolute.
*/
#include "command/check_call.h"
#include "host/uf_model.h"
#include "table/table_draw.h"

/* Draws the line from d_sta to d_end in the rule colour. */
static bool DrawRule(u_dat_t *u_dat, const double d_sta[3], const double d_end[3]) {
  UF_CURVE_line_t c_lin;
  for (int k = 0; k < 3; k++) {
    c_lin.start_point[k] = d_sta[k];
    c_lin.end_point[k] = d_end[k];
  }
  tag_t t_lin = NULL_TAG;
  if (CHECK_CALL(UF_CURVE_create_line(&c_lin,&t_lin))) return true;
  if (CHECK_CALL(UF_OBJ_set_color(t_lin,u_dat->est[7]))) return true;
  return false;
}

bool RowRule(u_dat_t *u_dat, double dy) {
  double d_wcs[3], d_dou[3], d_end[3];
  if (CHECK_CALL(UF_CSYS_map_point(UF_CSYS_ROOT_COORDS,u_dat->tab,UF_CSYS_ROOT_WCS_COORDS,d_wcs)))
    return true;
  d_wcs[1] -= dy;
  if (CHECK_CALL(UF_CSYS_map_point(UF_CSYS_ROOT_WCS_COORDS,d_wcs,UF_CSYS_ROOT_COORDS,u_dat->tab)))
    return true;
  d_dou[0] = d_wcs[0] + u_dat->val[VAL_NUMBER_WIDTH];
  d_dou[0] += u_dat->val[VAL_DIAMETER_WIDTH];
  d_dou[0] += u_dat->val[VAL_X_WIDTH];
  d_dou[0] += u_dat->val[VAL_Y_WIDTH];
  d_dou[1] = d_wcs[1];
  d_dou[2] = d_wcs[2];
  if (CHECK_CALL(UF_CSYS_map_point(UF_CSYS_ROOT_WCS_COORDS,d_dou,UF_CSYS_ROOT_COORDS,d_end)))
    return true;
  return DrawRule(u_dat, u_dat->tab, d_end);
}

bool ColumnRule(u_dat_t *u_dat, double x) {
  double d_wcs[3], d_dou[3], d_sta[3], d_end[3];
  if (CHECK_CALL(UF_CSYS_map_point(UF_CSYS_ROOT_COORDS,u_dat->tab,UF_CSYS_ROOT_WCS_COORDS,d_wcs)))
    return true;
  d_dou[0] = d_wcs[0] + x;
  d_dou[1] = d_wcs[1];
  d_dou[2] = d_wcs[2];
  if (CHECK_CALL(UF_CSYS_map_point(UF_CSYS_ROOT_WCS_COORDS,d_dou,UF_CSYS_ROOT_COORDS,d_sta)))
    return true;
  d_dou[1] = u_dat->val[VAL_TABLE_TOP];
  if (CHECK_CALL(UF_CSYS_map_point(UF_CSYS_ROOT_WCS_COORDS,d_dou,UF_CSYS_ROOT_COORDS,d_end)))
    return true;
  return DrawRule(u_dat, d_sta, d_end);
}
