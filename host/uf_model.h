/*
** Queries of the part's objects and geometry, creation of lines and
** drafting notes, display attributes: the modelling side of libufun.
*/
#ifndef QUORNE_HOST_UF_MODEL_H
#define QUORNE_HOST_UF_MODEL_H

#include "host/uf_defs.h"

#ifdef __cplusplus
extern "C" {
#endif

/* Declares C-linkage calls that query and edit a part through tags, handing results back through
   pointer arguments and using the int return for a status code. Orientation is read in steps: a
   coordinate system's tag leads to a matrix tag, and that tag to nine doubles the vector helpers
   accept. */
int UF_OBJ_ask_type_and_subtype(tag_t object, int *type, int *subtype);
int UF_OBJ_ask_name(tag_t object, char name[UF_OBJ_NAME_BUFSIZE]);
int UF_OBJ_set_color(tag_t object, int color);
int UF_DISP_set_highlight(tag_t object, int highlight);

/* The arc's centre is given in the coordinates of the arc's own matrix, so it needs rotating
   before use as an absolute point. */
int UF_CURVE_ask_arc_data(tag_t arc, UF_CURVE_arc_p_t arc_data);
int UF_CURVE_create_line(UF_CURVE_line_p_t line_data, tag_p_t line);
/* What radius and rad_data mean depends on the face type; for a cone, rad_data is the half angle
   in radians. */
int UF_MODL_ask_face_data(tag_t face, int *type, double point[3], double dir[3], double box[6],
                          double *radius, double *rad_data, int *norm_dir);

int UF_CSYS_ask_wcs(tag_p_t wcs);
int UF_CSYS_ask_matrix_of_object(tag_t object, tag_p_t matrix_id);
/* Takes the matrix tag from UF_CSYS_ask_matrix_of_object, not the coordinate system's tag. */
int UF_CSYS_ask_matrix_values(tag_t matrix_id, double matrix_values[9]);
int UF_CSYS_map_point(int input_csys, double input_point[3], int output_csys,
                      double output_point[3]);

/* Matrices are nine doubles row by row; the third row is the Z axis. */
int UF_MTX3_z_vec(const double mtx[9], double z_vec[3]);
int UF_MTX3_vec_multiply_t(const double vec[3], const double mtx[9], double vec_product[3]);

int UF_VIEW_map_model_to_drawing(tag_t view, const double model_pt[3], double map_pt[2]);
int uc6442(const char *view_name, double ref_point[3], double *scale); /* view scale */
int uc6433(const char *view_name, double matrix[9]);                   /* view orientation */

int UF_DRF_ask_preferences(int mpi[UF_DRF_MPI_SIZE], double mpr[UF_DRF_MPR_SIZE],
                           char radius_value[UF_DRF_SYMBOL_BUFSIZE],
                           char diameter_value[UF_DRF_SYMBOL_BUFSIZE]);
/* num_lines_text must not exceed the rows in text_string, since the array parameter carries no row
   count. */
int UF_DRF_create_note(int num_lines_text, char text_string[][MAX_LINE_BUFSIZE],
                       double origin_3d[3], int orientation, tag_p_t note_tag);
/* Takes the same four arrays UF_DRF_ask_preferences fills, so a caller can read them, change
   single entries and apply the set to one object. */
int UF_DRF_set_object_preferences(tag_t drf_object, int mpi[UF_DRF_MPI_SIZE],
                                  double mpr[UF_DRF_MPR_SIZE],
                                  char radius_value[UF_DRF_SYMBOL_BUFSIZE],
                                  char diameter_value[UF_DRF_SYMBOL_BUFSIZE]);
int UF_DRF_set_origin(tag_t drf_object, double origin_3d[3]);

#ifdef __cplusplus
}
#endif

#endif
