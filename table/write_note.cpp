/*
** Drafting notes. Each note starts from the part's current drafting
** preferences, read afresh, with five of them changed for this note alone;
** the part's own preferences are never written.
*/
#include <string.h>

#include "command/check_call.h"
#include "host/uf_model.h"
#include "table/table_draw.h"

/* Works out the note's origin; true when a checked call failed. */
static bool NoteOrigin(u_dat_t *u_dat, tag_t a_obj, double x, double a_cen[3], double d_roo[3]) {
  if (a_obj == NULL_TAG) {
    double d_wcs[3];
    if (CHECK_CALL(UF_CSYS_map_point(UF_CSYS_ROOT_COORDS,u_dat->tab,UF_CSYS_ROOT_WCS_COORDS,d_wcs)))
      return true;
    d_wcs[0] += x;
    d_wcs[1] -= u_dat->val[VAL_ROW_HEIGHT] / 2;
    if (CHECK_CALL(UF_CSYS_map_point(UF_CSYS_ROOT_WCS_COORDS,d_wcs,UF_CSYS_ROOT_COORDS,d_roo)))
      return true;
    return false;
  }
  if (u_dat->tag != NULL_TAG) {
    double d_map[2];
    if (CHECK_CALL(UF_VIEW_map_model_to_drawing(u_dat->tag,a_cen,d_map))) return true;
    d_roo[0] = d_map[0];
    d_roo[1] = d_map[1];
    d_roo[2] = 0.0;
    return false;
  }
  for (int k = 0; k < 3; k++) d_roo[k] = a_cen[k];
  return false;
}

/* Copies text into the note's one line, cut to the line's size. */
static void FillLine(char c_lin[MAX_LINE_BUFSIZE], const char *text) {
  size_t n = strlen(text);
  if (n > MAX_LINE_SIZE) n = MAX_LINE_SIZE;
  memcpy(c_lin, text, n);
  c_lin[n] = '\0';
}

bool WriteNote(u_dat_t *u_dat, tag_t a_obj, double x, const char *text, double a_cen[3],
               int align) {
  int i_mpi[UF_DRF_MPI_SIZE];
  double d_mpr[UF_DRF_MPR_SIZE];
  char c_rad[UF_DRF_SYMBOL_BUFSIZE], c_dia[UF_DRF_SYMBOL_BUFSIZE];
  char c_cha[1][MAX_LINE_BUFSIZE];
  double d_roo[3];
  tag_t t_not = NULL_TAG;

  if (CHECK_CALL(UF_DRF_ask_preferences(i_mpi,d_mpr,c_rad,c_dia))) return true;
  i_mpi[30] = align;
  i_mpi[87] = u_dat->est[EST_TEXT_COLOUR];
  d_mpr[44] = u_dat->val[VAL_TEXT_SIZE];
  d_mpr[45] = u_dat->val[VAL_ASPECT]; /* the aspect ratio comes before the spacing here */
  d_mpr[46] = u_dat->val[VAL_SPACING];
  if (NoteOrigin(u_dat, a_obj, x, a_cen, d_roo)) return true;
  FillLine(c_cha[0], text);
  if (CHECK_CALL(UF_DRF_create_note(1,c_cha,d_roo,0,&t_not))) return true;
  if (CHECK_CALL(UF_DRF_set_object_preferences(t_not,i_mpi,d_mpr,c_rad,c_dia))) return true;
  if (CHECK_CALL(UF_DRF_set_origin(t_not,d_roo))) return true;
  return false;
}
