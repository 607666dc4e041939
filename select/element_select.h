/*
** The element selection: the class dialog that lets the user pick the
** holes, and its three callbacks. Only full circles and cylinders seen
** face-on (and, with a diameter limit, of that rounded diameter) pass.
*/
#ifndef QUORNE_SELECT_ELEMENT_SELECT_H
#define QUORNE_SELECT_ELEMENT_SELECT_H

#include "host/uf_defs.h"
#include "model/u_dat.h"

/* Opens the dialog. 0 with the picked array handed out (at least one tag,
** the caller releases it); else the step's result, 3 (end) or 4 (Back),
** with the array already released. */
int SelectElements(u_dat_t *a_dat, int *a_res, int *a_cnt, tag_t **a_obj);

/* Init callback: mask of arcs and cylinders, filter and selection callback. */
int ClassInit(UF_UI_selection_p_t a_sel, void *a_dat);

/* 1 accepts the candidate, 0 refuses it; a failed query sets err and accepts. */
int ClassFilter(tag_t a_obj, int type[3], void *a_dat, UF_UI_selection_p_t sel);

/* 1 closes the dialog (err is set), 0 lets it go on. */
int ClassSel(int num_sel, tag_p_t sel_objs, int num_desel, tag_p_t desel_objs, void *a_dat,
             UF_UI_selection_p_t sel);

#endif
