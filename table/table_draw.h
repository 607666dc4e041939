/*
** The table primitives: rules and notes placed relative to the table
** cursor. Each returns true when a checked call failed (already reported).
*/
#ifndef QUORNE_TABLE_TABLE_DRAW_H
#define QUORNE_TABLE_TABLE_DRAW_H

#include "host/uf_defs.h"
#include "model/u_dat.h"

/* Moves the cursor down by dy and draws a rule across the table there. */
bool RowRule(u_dat_t *u_dat, double dy);

/* Draws the rule x right of the cursor, from its height up to val[VAL_TABLE_TOP]. */
bool ColumnRule(u_dat_t *u_dat, double x);

/* a_obj 0: text in the cell x right of the cursor, at mid-row;
** else the text at the hole centred at a_cen (on the drawing in view mode). */
bool WriteNote(u_dat_t *u_dat, tag_t a_obj, double x, const char *text, double a_cen[3], int align);

#endif
