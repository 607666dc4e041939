/*
** The view step: the drawing member view the hole numbers go into, or the
** WCS when the dialog is accepted without a pick.
*/
#ifndef QUORNE_SELECT_VIEW_STEP_H
#define QUORNE_SELECT_VIEW_STEP_H

#include "host/uf_defs.h"
#include "model/u_dat.h"

/* 3 done; 1 Back; 2 Cancel or a failed call; 0 view unreadable (run again). */
int ViewStep(u_dat_t *u_dat);

/* Init callback of the view dialog: only views can be picked. 1, or 0 on failure. */
int SingleInit(UF_UI_selection_p_t a_sel, void *user_data);

#endif
