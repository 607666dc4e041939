/*
** The element step: one selection becomes one committed batch of rows.
*/
#ifndef QUORNE_TABLE_ELEMENT_STEP_H
#define QUORNE_TABLE_ELEMENT_STEP_H

#include "model/u_dat.h"

/* 4 Back; 3 cancelled, nothing picked or a failure; else the dialog's answer. */
int ElementStep(u_dat_t *u_dat);

#endif
