/*
** The group writer: all rows of the smallest rounded diameter among the
** holes still waiting, in selection order.
*/
#ifndef QUORNE_TABLE_GROUP_ROWS_H
#define QUORNE_TABLE_GROUP_ROWS_H

#include "host/uf_defs.h"
#include "model/u_dat.h"

/* Rows written (0 when none was waiting), or -1 when a call failed. */
int WriteGroupRows(u_dat_t *u_dat, tag_t a_obj[], int count, unsigned char pending[]);

#endif
